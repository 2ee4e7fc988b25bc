#pragma once
// The X11 platform with the session's better source of desktop facts in front of it (see DesktopSource.h):
// windows and the pointer from the compositor where it has reported them, everything else (the left button,
// input regions, task-bar states) from the X server as before.
#include <memory>

#include "DesktopPlatform.h"
#include "DesktopSource.h"

namespace mossle {

class SessionDesktopPlatform final : public DesktopPlatform {
public:
    // `source` may be null: the X server alone then.
    SessionDesktopPlatform(std::unique_ptr<DesktopPlatform> x11, std::unique_ptr<DesktopSource> source)
        : x11_(std::move(x11)), source_(std::move(source)) {}

    DesktopSource* source() const { return source_.get(); }

    Result<PointerState> pointer() override;
    std::vector<RawWindow> windowList(double unitScale) override;
    void setFramePassesInput(std::uintptr_t nativeWindow, bool passes) override;
    void keepOffTaskbar(std::uintptr_t nativeWindow) override { x11_->keepOffTaskbar(nativeWindow); }
    void useAccessoryActivationPolicy() override { x11_->useAccessoryActivationPolicy(); }
    std::string surfaceIdPrefix() const override;
    std::vector<std::string> desktopNotes() const override;

private:
    std::unique_ptr<DesktopPlatform> x11_;
    std::unique_ptr<DesktopSource> source_;
};

// Chooses the session's source (core/DesktopSourceChoice.h) and opens it; null for the X server, or when
// the chosen one cannot be opened (the reason goes to stderr).
std::unique_ptr<DesktopSource> openSessionDesktopSource();

}  // namespace mossle
