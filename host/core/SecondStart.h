#pragma once
// A second start of the application on the same data directory does not run a second pet: it asks the
// running one to show itself, and the running pet waves and opens its menu at the character.
#include <string>

#include "Geometry.h"
#include "HostServices.h"
#include "RuntimeState.h"

namespace mossle {

// The middle of the character's silhouette on the screen (desktop pixels): the centre of the cells the
// projection bitmap covers, or the window's centre while there is no silhouette yet.
Point characterMiddle(const std::string& projection, const WindowGeometry& pet);

// The running pet's answer to a second start: it waves, and its menu opens at the character. Fails with the
// first failing operation's text.
Status greetSecondStart(HostServices& services, SharedRuntimeState& shared);

}  // namespace mossle
