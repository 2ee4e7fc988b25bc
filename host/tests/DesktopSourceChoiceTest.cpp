// Which source of desktop facts a session gets.
#include <gtest/gtest.h>

#include "core/DesktopSourceChoice.h"

namespace mossle {
namespace {

// An X11 session gets the X server whatever else is there. On Wayland a source must really answer;
// the desktop's name only decides when both shells do.
TEST(DesktopSourceChoice, Sessions) {
    using K = DesktopSourceKind;
    // The facts in order: a Wayland session, a sway socket, the desktop's name, KWin answering,
    // GNOME Shell answering. The name may be a list such as "ubuntu:GNOME", of which one entry has
    // to match. Where nothing fits, the X server is the fallback.
    struct Case {
        const char* name;
        SessionFacts facts;
        K kind;
    } cases[] = {
        {"an X11 session, KWin on the bus", {false, false, "KDE", true, false}, K::XServer},
        {"an X11 session with a stale SWAYSOCK", {false, true, "", false, false}, K::XServer},
        {"Plasma on Wayland", {true, false, "KDE", true, false}, K::KWin},
        {"GNOME on Wayland", {true, false, "GNOME", false, true}, K::GnomeShell},
        {"Ubuntu's GNOME", {true, false, "ubuntu:GNOME", false, true}, K::GnomeShell},
        {"sway", {true, true, "sway", false, false}, K::Sway},
        {"weston", {true, false, "weston", false, false}, K::XServer},
        {"both shells answering, a GNOME session", {true, false, "ubuntu:GNOME", true, true}, K::GnomeShell},
        {"both shells answering, a Plasma session", {true, false, "KDE", true, true}, K::KWin},
        {"both shells answering, no name", {true, false, "", true, true}, K::XServer},
        {"a desktop name alone is no compositor", {true, false, "GNOME", false, false}, K::XServer},
    };
    for (const auto& c : cases) EXPECT_EQ(chooseDesktopSource(c.facts), c.kind) << c.name;
}

}  // namespace
}  // namespace mossle
