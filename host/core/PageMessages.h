#pragma once
// What the host does with a page's message once it has the message's texts in UTF-8: the size limit, the
// nesting limit and the JSON, then the command (or the event for another window), answered as an envelope.
#include <functional>
#include <string>

#include "CommandTable.h"
#include "HostServices.h"

namespace mossle {

// A page calls command `name` with the JSON text of its argument object. `accepted` runs once the message has
// passed its limits and parsed, just before the command runs.
std::string answerCommand(CommandTable& commands, const std::string& name, const std::string& argsJson,
                          const std::function<void()>& accepted = {});

// A page sends `event` with the JSON text of its payload to the window labelled `window`.
std::string answerRelay(HostServices& services, const std::string& window, const std::string& event,
                        const std::string& payloadJson);

}  // namespace mossle
