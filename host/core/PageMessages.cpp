/*
 * Takes a page's message through its limits and the parser, then hands it to the command table or
 * to another window. A failure on the way returns at once as an error envelope, so the later steps
 * see only parsed values.
 */
#include "PageMessages.h"

#include "Envelope.h"
#include "MessageLimits.h"

namespace mossle {

namespace {

Result<Json> parsePageJson(const std::string& text, const std::string& what) {
    if (auto depth = checkJsonDepth(text); !depth) return depth.takeError();
    // With exceptions off, bad text gives a discarded value instead of a throw.
    Json value = Json::parse(text, nullptr, false);
    if (value.is_discarded()) return fail(what + ": not valid JSON");
    return value;
}

}  // namespace

std::string answerCommand(CommandTable& commands, const std::string& name, const std::string& argsJson,
                          const std::function<void()>& accepted) {
    // The limit holds for the sum, so a huge name counts as much as huge arguments.
    if (auto size = checkMessageSize(name.size() + argsJson.size()); !size) return envelopeText(size.takeError());
    auto args = parsePageJson(argsJson, "invalid args for command `" + shortenedForError(name) + "`");
    if (!args) return envelopeText(args.takeError());
    // A refused message never gets here; a command that fails afterwards has still been accepted.
    if (accepted) accepted();
    return envelopeText(commands.invoke(name, *args));
}

std::string answerRelay(HostServices& services, const std::string& window, const std::string& event,
                        const std::string& payloadJson) {
    if (auto size = checkMessageSize(window.size() + event.size() + payloadJson.size()); !size)
        return envelopeText(size.takeError());
    auto payload = parsePageJson(payloadJson, "invalid event payload");
    if (!payload) return envelopeText(payload.takeError());
    const Status sent = services.sendEvent(window, event, *payload);
    if (!sent) return envelopeText(sent.takeError());
    // A sent event has no result to pass on, so success is a null.
    return envelopeText(Json(nullptr));
}

}  // namespace mossle
