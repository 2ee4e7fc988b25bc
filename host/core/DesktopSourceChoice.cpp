#include "DesktopSourceChoice.h"

#include <sstream>

namespace mossle {

namespace {

bool namesDesktop(const std::string& list, const char* wanted) {
    std::istringstream parts(list);
    for (std::string part; std::getline(parts, part, ':');)
        if (part == wanted) return true;
    return false;
}

}  // namespace

DesktopSourceKind chooseDesktopSource(const SessionFacts& facts) {
    if (!facts.wayland) return DesktopSourceKind::XServer;
    // The compositor's own socket or bus name decides; the desktop's name only settles a session where both
    // a KWin and a GNOME Shell answer (one of them is not the compositor of this session).
    if (facts.swaySocket) return DesktopSourceKind::Sway;
    if (facts.kwinOnBus && facts.gnomeShellOnBus) {
        if (namesDesktop(facts.currentDesktop, "KDE")) return DesktopSourceKind::KWin;
        if (namesDesktop(facts.currentDesktop, "GNOME")) return DesktopSourceKind::GnomeShell;
        return DesktopSourceKind::XServer;
    }
    if (facts.kwinOnBus) return DesktopSourceKind::KWin;
    if (facts.gnomeShellOnBus) return DesktopSourceKind::GnomeShell;
    return DesktopSourceKind::XServer;
}

const char* desktopSourceName(DesktopSourceKind kind) {
    switch (kind) {
        case DesktopSourceKind::KWin: return "kwin";
        case DesktopSourceKind::GnomeShell: return "gnome";
        case DesktopSourceKind::Sway: return "sway";
        case DesktopSourceKind::XServer: break;
    }
    return "x11";
}

}  // namespace mossle
