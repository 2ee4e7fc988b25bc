#pragma once
// What `mossle` was asked to do on its command line. Both the installed bin/mossle (the launcher) and the
// program itself read their arguments through this one parser, so they agree on every option.
//
// Arguments that are not Mossle's own are left for Qt and the web engine (for instance `-platform xcb`
// or a Chromium switch): they only go with a plain start.
#include <string>
#include <string_view>
#include <vector>

#include "Result.h"

namespace mossle {

enum class CommandAction {
    Start,      // start the pet (the default)
    Help,       // print the usage and exit
    Version,    // print the version and exit
    Uninstall,  // remove a per-user install (and with `purge` the user's data)
    Autostart,  // write or remove the autostart entry
    Installed,  // run by the install rules: make a version current (not for users)
};

struct CommandLine {
    CommandAction action = CommandAction::Start;
    bool purge = false;                   // Uninstall: remove the user's data too
    bool autostartOn = false;             // Autostart: on or off
    std::string installedVersion;         // Installed: the version just put in place
    std::string installedPrefix;          // Installed: the prefix as the installed files will see it
    bool afterUpdate = false;             // Start: the restart into a new version after an update
    std::vector<std::string> passedOn;    // Start: arguments for Qt and the web engine
};

// The arguments without the program name. Fails with a usage text for a malformed or conflicting line.
Result<CommandLine> parseCommandLine(const std::vector<std::string>& arguments);

// The options a user can give, as `--help` lists them and the man page describes them.
struct OptionHelp {
    std::string_view names;        // "-h, --help"
    std::string_view description;
};
const std::vector<OptionHelp>& userOptions();

std::string usageText();
std::string versionText(std::string_view version);

// The exit status of a malformed command line (the usual one for usage errors).
inline constexpr int kUsageExitStatus = 2;

}  // namespace mossle
