// The records the install tree keeps beside the version folders: the trial of a new version and the note
// of a version switched back. A damaged or foreign file is refused, never taken half; a record that is read
// is written back as the same record, and the launcher's decision on it always answers.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "core/InstallTrial.h"
#include "core/RolledBackVersion.h"

using namespace mossle;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzzing::inputText(data, size);

    if (const auto trial = parseTrialRecord(text)) {
        const std::string written = trialRecordText(*trial);
        const auto again = parseTrialRecord(written);
        FUZZ_EXPECT(again && trialRecordText(*again) == written, written);
        // The launcher asks with the clock's seconds: the past, today, a clock far ahead.
        for (const std::int64_t now : {std::int64_t{0}, std::int64_t{1'700'000'000}, std::int64_t{1} << 40})
            (void)decideLaunch(*trial, trial->candidate, now);
    }

    if (const auto note = parseRolledBackVersion(text)) {
        const std::string written = rolledBackVersionText(*note);
        const auto again = parseRolledBackVersion(written);
        FUZZ_EXPECT(again && rolledBackVersionText(*again) == written, written);
        (void)trialFailureText(note->failure, note->detail);
        (void)isWithheldOffer("0.3.0", *note);
    }
    return 0;
}
