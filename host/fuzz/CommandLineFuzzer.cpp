// The command line of `mossle` (the launcher and the program read it alike): the arguments, separated by
// zero bytes. A plain start hands every argument that is not Mossle's own on to Qt and the web engine, in
// order; nothing is lost and nothing of Mossle's own is passed on.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/CommandLine.h"

using namespace mossle;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments;
    if (size > 0)
        for (const auto part : fuzzing::splitParts(fuzzing::inputText(data, size), std::string_view("\0", 1)))
            arguments.emplace_back(part);
    const auto line = parseCommandLine(arguments);
    if (!line) {
        FUZZ_EXPECT(!line.error().empty(), "a refused command line without a reason");
        return 0;
    }
    if (line->action != CommandAction::Start) {
        FUZZ_EXPECT(line->passedOn.empty(), "arguments passed on with another action than a start");
        return 0;
    }
    std::vector<std::string> notOurs;
    for (const auto& argument : arguments)
        if (argument != "--after-update") notOurs.push_back(argument);
    FUZZ_EXPECT(line->passedOn == notOurs, "a start passes on " + std::to_string(line->passedOn.size()) + " of " +
                                               std::to_string(notOurs.size()) + " arguments that are not Mossle's");
    return 0;
}
