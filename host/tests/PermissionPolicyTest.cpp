// The camera goes to the pet page from the application's own origin only; everything else is refused.
#include <gtest/gtest.h>

#include "core/PermissionPolicy.h"

namespace mossle {
namespace {

// Checks a table of permission requests against the verdict expected for each. A request is a
// window label, the asking page's origin and the kind of access, and the application's own origin
// is passed alongside for comparison. One row is granted, and each other row departs from it in
// just one of those three parts, so a wrongly granted row shows which part went unchecked.
const PageOrigin kOwn{"mossle", "app", -1};

struct PermissionCase {
    const char* name;
    PermissionRequest request;
    bool granted;
};

TEST(PermissionPolicy, Table) {
    // CameraAndMicrophone is refused as a whole, since the verdict is a plain yes or no and cannot
    // grant half. A granted origin has to match in scheme, host and port, letter case included.
    const PermissionCase cases[] = {
        {"the pet page's camera", {"pet", kOwn, PermissionKind::Camera}, true},
        {"the pet page's microphone", {"pet", kOwn, PermissionKind::Microphone}, false},
        {"camera and microphone together", {"pet", kOwn, PermissionKind::CameraAndMicrophone}, false},
        {"geolocation", {"pet", kOwn, PermissionKind::Geolocation}, false},
        {"notifications", {"pet", kOwn, PermissionKind::Notifications}, false},
        {"screen capture", {"pet", kOwn, PermissionKind::ScreenCapture}, false},
        {"screen capture with sound", {"pet", kOwn, PermissionKind::ScreenAndAudioCapture}, false},
        {"pointer lock", {"pet", kOwn, PermissionKind::PointerLock}, false},
        {"a kind the policy does not know", {"pet", kOwn, PermissionKind::Other}, false},
        {"the panel page's camera", {"panel", kOwn, PermissionKind::Camera}, false},
        {"a window without a label", {"", kOwn, PermissionKind::Camera}, false},
        {"another host under our scheme", {"pet", {"mossle", "evil", -1}, PermissionKind::Camera}, false},
        {"our host with a port", {"pet", {"mossle", "app", 8080}, PermissionKind::Camera}, false},
        {"a web origin", {"pet", {"https", "app", -1}, PermissionKind::Camera}, false},
        {"a file page", {"pet", {"file", "", -1}, PermissionKind::Camera}, false},
        {"an opaque origin", {"pet", {"", "", -1}, PermissionKind::Camera}, false},
        {"a scheme differing in case only", {"pet", {"Mossle", "app", -1}, PermissionKind::Camera}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(grantsPermission(c.request, kOwn), c.granted) << c.name;
}

}  // namespace
}  // namespace mossle
