// Messages from the pages, as the host takes them once they are UTF-8: the size and nesting limits, the JSON,
// each command's argument decoding and checks, and the answer's envelope. One line is one message:
//
//   <command> <argument JSON>          a command call (`place_pet {"x":1,"y":2}`)
//   ><window> <event> <payload JSON>   an event for another window (`>panel pet-status {}`)
//
// The commands run against a desktop in memory, one after the other, so one message can prepare the next
// (a saved copy is read back, a mask is then used by a snapshot). A saved copy reads back whole, and a window
// shape that is taken fits X11's rectangles.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "core/CommandTable.h"
#include "core/PageMessages.h"
#include "tests/FakeHostServices.h"

using namespace mossle;

namespace {

std::pair<std::string, std::string> splitWord(std::string_view line) {
    const auto space = line.find(' ');
    if (space == std::string_view::npos) return {std::string(line), ""};
    return {std::string(line.substr(0, space)), std::string(line.substr(space + 1))};
}

// Every answer is an envelope: {"ok":true,"value":…} or {"ok":false,"error":"<some text>"}.
Json checkedEnvelope(const std::string& text) {
    const Json answer = Json::parse(text, nullptr, false);
    FUZZ_EXPECT(answer.is_object() && answer.contains("ok") && answer["ok"].is_boolean(), text);
    if (answer["ok"].get<bool>())
        FUZZ_EXPECT(answer.size() == 2 && answer.contains("value"), text);
    else
        FUZZ_EXPECT(answer.size() == 2 && answer.contains("error") && answer["error"].is_string() &&
                        !answer["error"].get<std::string>().empty(),
                    text);
    return answer;
}

// What a page saved is what it reads back: the durable copy keeps the revision and every field.
void checkSavedCopyReadsBack(CommandTable& commands, const std::string& argsJson) {
    const Json args = Json::parse(argsJson);
    const Json loaded = checkedEnvelope(answerCommand(commands, "load_settings", "{}"));
    FUZZ_EXPECT(loaded["ok"].get<bool>(), loaded.dump());
    const Json& copy = loaded["value"];
    FUZZ_EXPECT(copy.is_object() && copy["settings"] == args["settings"] &&
                    copy["revision"].get<double>() == args["revision"].get<double>(),
                "saved " + argsJson + "\nread back " + copy.dump());
}

// A shape that is taken stays within X11's 16-bit rectangles, each one with an area.
void checkShape(const std::optional<WindowShape>& shape, const std::string& argsJson) {
    if (!shape) return;
    for (const auto& r : *shape)
        FUZZ_EXPECT(r.x >= 0 && r.y >= 0 && r.width > 0 && r.height > 0 && r.x + r.width <= kMaxShapeCoordinate &&
                        r.y + r.height <= kMaxShapeCoordinate,
                    argsJson);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    testing::FakeHostServices services;
    services.windows = {{11, 77, 0, Rect{10, 20, 300, 200}}, {12, 77, 0, Rect{-50, 900, 4000, 100}}};
    SharedRuntimeState shared;
    CommandTable commands(services, shared);

    for (const auto line : fuzzing::splitParts(fuzzing::inputText(data, size), "\n")) {
        if (line.starts_with('>')) {
            const auto [window, rest] = splitWord(line.substr(1));
            const auto [event, payload] = splitWord(rest);
            checkedEnvelope(answerRelay(services, window, event, payload));
            continue;
        }
        const auto [name, args] = splitWord(line);
        const Json answer = checkedEnvelope(answerCommand(commands, name, args));
        if (!answer["ok"].get<bool>()) continue;
        if (name == "save_settings") checkSavedCopyReadsBack(commands, args);
        if (name == "set_pet_shape") checkShape(services.petShape, args);
        if (name == "set_panel_shape") checkShape(services.panelShape, args);
    }
    return 0;
}
