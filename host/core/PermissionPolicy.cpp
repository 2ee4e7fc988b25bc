/*
 * Kind, window label and origin must all match, so a combined CameraAndMicrophone request is
 * refused too.
 */
#include "PermissionPolicy.h"

#include "HostServices.h"

namespace mossle {

bool grantsPermission(const PermissionRequest& request, const PageOrigin& ownOrigin) {
    return request.kind == PermissionKind::Camera && request.window == kPetLabel && request.origin == ownOrigin;
}

}  // namespace mossle
