#pragma once
// The host's commands as data: name -> (argument decoding, then the command's own checks and effect).
#include <functional>
#include <string>
#include <vector>

#include "Arguments.h"
#include "HostServices.h"
#include "RuntimeState.h"

namespace mossle {

class CommandTable {
public:
    CommandTable(HostServices& services, SharedRuntimeState& shared);

    // Runs one command; the answer is its JSON result or its error text. Never throws.
    Result<Json> invoke(const std::string& name, const Json& args);
    std::vector<std::string> names() const;

private:
    using Handler = std::function<Result<Json>(const Arguments&)>;
    struct Entry {
        std::string name;
        Handler run;
    };

    Result<Json> desktopSnapshot(const Arguments&);
    Result<Json> windowSurfaces(const Arguments&);
    Result<Json> placePet(const Arguments&);
    Result<Json> resizePet(const Arguments&);
    Result<Json> showPet(const Arguments&);
    Result<Json> setTopmost(const Arguments&);
    Result<Json> setDragging(const Arguments&);
    Result<Json> setProjection(const Arguments&);
    Result<Json> showPanel(const Arguments&);
    Result<Json> hidePanel(const Arguments&);
    Result<Json> panelPage(const Arguments&);
    Result<Json> petCommand(const Arguments&);
    Result<Json> saveSettings(const Arguments&);
    Result<Json> loadSettings(const Arguments&);
    Result<Json> reportUnreadableSettings(const Arguments&);
    Result<Json> quit(const Arguments&);
    Result<Json> setPetShape(const Arguments&);
    Result<Json> setPanelShape(const Arguments&);
    Result<Json> compositorRunning(const Arguments&);
    Result<Json> desktopNotes(const Arguments&);

    HostServices& services_;
    SharedRuntimeState& shared_;
    std::vector<Entry> entries_;
    std::string settingsKeptAs_;  // where an unreadable settings file went, once `load_settings` found one
};

}  // namespace mossle
