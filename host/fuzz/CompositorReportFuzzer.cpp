// Reports of the KWin script and the GNOME Shell extension, as the host takes them from the session bus.
// What a report gives is within the documented ranges, and the same report applied a second time changes
// nothing.
#include <cmath>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "core/CompositorReport.h"

using namespace mossle;

namespace {

bool usable(double v) { return std::isfinite(v) && std::abs(v) <= kMaxReportedCoordinate; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzzing::inputText(data, size);
    auto report = parseCompositorReport(text);
    if (!report) return 0;
    if (report->windows) {
        FUZZ_EXPECT(report->windows->size() <= kMaxReportedWindows, std::to_string(report->windows->size()));
        for (const auto& w : *report->windows)
            FUZZ_EXPECT(usable(w.frame.x) && usable(w.frame.y) && usable(w.frame.width) && usable(w.frame.height) &&
                            w.frame.width >= 0 && w.frame.height >= 0,
                        std::string(text));
        (void)rawWindowsOf(*report->windows);
        for (const double scale : {1.0, 2.0, 0.5}) (void)activeWindowOf(*report->windows, 1234, scale);
    }
    if (report->pointer) FUZZ_EXPECT(usable(report->pointer->x) && usable(report->pointer->y), std::string(text));

    CompositorFacts facts;
    (void)applyReport(facts, *report);
    const ReportChanges again = applyReport(facts, *report);
    FUZZ_EXPECT(!again.windows && !again.activeWindow && !again.pointer, "the same report changed the facts again");
    return 0;
}
