#pragma once
// What the launcher does besides starting Mossle: the autostart entry, and taking over a version that
// `cmake --install` has just put in place.
#include <filesystem>
#include <string_view>

#include "InstallTree.h"

namespace mossle {

// What menus and autostart run: <prefix>/bin/mossle (the launcher, which goes through `current`).
std::filesystem::path launchCommand(const InstallTree& tree);

// Writes or removes $XDG_CONFIG_HOME/autostart/com.mossle.desktop-pet.desktop.
Status setAutostart(const InstallTree& tree, bool on);

// Makes `version` current (the replaced one is kept as previous) and writes the applications-menu entry.
// `prefix` is the prefix as the installed files will see it: under a staging folder (DESTDIR, a package
// build) the tree is not where it will run from, and the entry must name <prefix>/bin/mossle.
Status adoptInstalledVersion(const InstallTree& tree, std::string_view version, const std::filesystem::path& prefix);

}  // namespace mossle
