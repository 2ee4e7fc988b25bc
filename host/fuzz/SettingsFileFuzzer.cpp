// The durable settings file as the host reads it at start (it may be damaged, cut short or foreign). A copy
// that is read, and that the host would save again (its settings within the size limit once written out:
// "5E5" is written as "500000.0"), is written as the same copy: reading the written text gives the revision
// and every field again.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "core/SettingsCopy.h"

using namespace mossle;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzzing::inputText(data, size));
    const auto copy = settingsFromFileText(text);
    if (!copy) return 0;
    FUZZ_EXPECT(copy->settings.is_object(), text);
    if (copy->settings.dump().size() > kMaxSettingsBytes) return 0;
    const std::string written = settingsFileText(*copy);
    const auto again = settingsFromFileText(written);
    FUZZ_EXPECT(again && again->revision == copy->revision && again->settings == copy->settings,
                "read " + text + "\nwritten " + written);
    FUZZ_EXPECT(settingsFileText(*again) == written, written);
    return 0;
}
