#pragma once
// Which page may use which device or browser permission. Only the camera is ever granted, only to the pet page,
// and only while that page comes from the application's own origin; every other request is refused.
#include <string>

namespace mossle {

enum class PermissionKind {
    Camera,
    Microphone,
    CameraAndMicrophone,
    Geolocation,
    Notifications,
    ScreenCapture,
    ScreenAndAudioCapture,
    PointerLock,
    Other,
};

// A page's security origin: scheme, host and port (-1 when the URL names none).
struct PageOrigin {
    std::string scheme;
    std::string host;
    int port = -1;

    bool operator==(const PageOrigin&) const = default;
};

struct PermissionRequest {
    std::string window;  // label of the window whose page asks ("pet", "panel")
    PageOrigin origin;   // origin of the frame that asks
    PermissionKind kind;
};

// True exactly for the pet page's camera (video only) from `ownOrigin`.
bool grantsPermission(const PermissionRequest& request, const PageOrigin& ownOrigin);

}  // namespace mossle
