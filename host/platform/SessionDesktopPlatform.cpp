/*
 * Puts the compositor's facts in front of those of the X server and picks the compositor source
 * for the session. Windows and the pointer's position come from the source once it has reported
 * them, and from X until then. The choice is made from environment variables and, where these do
 * not settle it, from the names registered on the session bus. A source that cannot be opened
 * leaves X alone in charge.
 */
#include "SessionDesktopPlatform.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <cstdio>

#include "GnomeShellDesktopSource.h"
#include "KWinDesktopSource.h"
#include "SwayDesktopSource.h"
#include "core/DesktopSourceChoice.h"

namespace mossle {

Result<PointerState> SessionDesktopPlatform::pointer() {
    // The button always from X: a press on the pet goes to its X window, and so does the drag after it.
    auto state = x11_->pointer();
    // A failed X read is returned as it is, even when the source knows the position, because the
    // button state would be missing.
    if (!state || !source_) return state;
    // XWayland's pointer stops where native windows begin; the compositor's is the real one. Compositor
    // coordinates are XWayland's pixels.
    if (const auto at = source_->pointer()) state.value().position = *at;
    return state;
}

// Falls back to X only while the source has no list; a reported but empty list is returned as
// empty.
std::vector<RawWindow> SessionDesktopPlatform::windowList(double unitScale) {
    if (source_)
        if (auto windows = source_->windows()) {
            std::vector<RawWindow> raw = rawWindowsOf(*windows);
            // A scale of zero or less counts as 1, which keeps the division below defined.
            const double unit = unitScale > 0 ? unitScale : 1;
            // Pixels become units: at scale 2, x 200 and width 800 give 100 and 400. Windows
            // without bounds are left as they are.
            for (RawWindow& w : raw)
                if (w.bounds) *w.bounds = Rect{w.bounds->x / unit, w.bounds->y / unit, w.bounds->width / unit, w.bounds->height / unit};
            return raw;
        }
    return x11_->windowList(unitScale);
}

void SessionDesktopPlatform::setFramePassesInput(std::uintptr_t nativeWindow, bool passes) {
    x11_->setFramePassesInput(nativeWindow, passes);
    // The source is told as well as X, and its result is not needed because the X setting has
    // already been made.
    if (source_) source_->setPetPassesInput(nativeWindow, passes);
}

std::string SessionDesktopPlatform::surfaceIdPrefix() const {
    // The same test as in windowList(), so the prefix names whichever side supplies the windows,
    // for example `gnome-`.
    if (source_ && source_->windows()) return source_->name() + "-";
    return x11_->surfaceIdPrefix();
}

std::vector<std::string> SessionDesktopPlatform::desktopNotes() const {
    if (!source_) return {};
    if (std::string note = source_->userNote(); !note.empty()) return {note};
    return {};
}

std::unique_ptr<DesktopSource> openSessionDesktopSource() {
    SessionFacts facts;
    facts.wayland = qEnvironmentVariableIsSet("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland";
    facts.swaySocket = !qEnvironmentVariableIsEmpty("SWAYSOCK");
    facts.currentDesktop = qgetenv("XDG_CURRENT_DESKTOP").toStdString();
    // The bus is asked only for a Wayland session without a sway socket; otherwise both bus facts
    // keep their defaults.
    if (facts.wayland && !facts.swaySocket) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.isConnected()) {
            auto registered = [&](const char* name) {
                const auto reply = bus.interface()->isServiceRegistered(QString::fromUtf8(name));
                // A failed query counts as not registered.
                return reply.isValid() && reply.value();
            };
            facts.kwinOnBus = registered("org.kde.KWin");
            facts.gnomeShellOnBus = registered("org.gnome.Shell");
        }
    }
    const DesktopSourceKind kind = chooseDesktopSource(facts);
    // Starts as an error because a Result needs some content; each case that goes on past the
    // switch replaces it.
    Result<std::unique_ptr<DesktopSource>> opened = fail("");
    switch (kind) {
        // X was chosen rather than fallen back to, so nothing is printed.
        case DesktopSourceKind::XServer: return nullptr;
        case DesktopSourceKind::KWin: {
            auto kwin = KWinDesktopSource::open();
            // The concrete pointer is moved into a Result of the base type, or the error is
            // carried over for the message below.
            opened = kwin ? Result<std::unique_ptr<DesktopSource>>(std::move(kwin).value()) : kwin.takeError();
            break;
        }
        case DesktopSourceKind::GnomeShell: {
            auto gnome = GnomeShellDesktopSource::open();
            opened = gnome ? Result<std::unique_ptr<DesktopSource>>(std::move(gnome).value()) : gnome.takeError();
            break;
        }
        case DesktopSourceKind::Sway: {
            auto sway = SwayDesktopSource::open(qgetenv("SWAYSOCK"));
            opened = sway ? Result<std::unique_ptr<DesktopSource>>(std::move(sway).value()) : sway.takeError();
            break;
        }
    }
    if (!opened) {
        std::fprintf(stderr, "Mossle: the %s desktop source is not available (%s); the X server's windows are used\n",
                     desktopSourceName(kind), opened.error().c_str());
        return nullptr;
    }
    std::fprintf(stderr, "Mossle: desktop facts from %s\n", desktopSourceName(kind));
    return std::move(opened).value();
}

}  // namespace mossle
