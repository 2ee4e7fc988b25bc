#pragma once

namespace mossle {

// Waits until the window system has carried out every window request the toolkit has queued so far. The
// host reads window geometry over a connection of its own; without this it could read a window's place
// from before a move the toolkit has not sent yet.
void syncWithWindowSystem();

}  // namespace mossle
