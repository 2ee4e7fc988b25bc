#pragma once
#include <QString>

namespace mossle {

// Keeps inside the data directory what the toolkit and its libraries would otherwise make for themselves in a
// session that lacks them (a bare X session, a container, a test desktop):
// - no XDG_RUNTIME_DIR: Qt would fall back to a folder of its own under /tmp; the pet uses `<data>/runtime`;
// - no session bus (no DBUS_SESSION_BUS_ADDRESS, no bus in the runtime folder): libdbus would start a bus daemon
//   of its own (dbus-launch --autolaunch), which outlives the pet and writes under ~/.dbus; the pet goes without
//   a bus instead (the tray icon then uses the X11 system tray).
// Variables the session sets are left as they are. Must run before the application object and the web engine
// start, so that both (and the engine's processes) see the result.
void keepSessionWithin(const QString& dataDirectory);

}  // namespace mossle
