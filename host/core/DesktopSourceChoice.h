#pragma once
// Where the host takes the facts about other windows, the pointer and full-screen state from. The host is an
// X11 client everywhere; on a Wayland session XWayland shows it only the X11 windows and an X pointer that
// stops where native windows begin, so a compositor that can tell more is asked instead.
#include <string>

namespace mossle {

enum class DesktopSourceKind { XServer, KWin, GnomeShell, Sway };

struct SessionFacts {
    bool wayland = false;          // WAYLAND_DISPLAY is set (or the session type says so)
    bool swaySocket = false;       // SWAYSOCK names sway's IPC socket
    std::string currentDesktop;    // XDG_CURRENT_DESKTOP, e.g. "KDE", "GNOME", "ubuntu:GNOME", "sway"
    bool kwinOnBus = false;        // org.kde.KWin is on the session bus
    bool gnomeShellOnBus = false;  // org.gnome.Shell is on the session bus
};

// An X11 session, or a Wayland compositor that offers nothing (weston), keeps the X server.
DesktopSourceKind chooseDesktopSource(const SessionFacts& facts);

const char* desktopSourceName(DesktopSourceKind kind);

}  // namespace mossle
