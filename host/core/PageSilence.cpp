#include "PageSilence.h"

namespace mossle {

bool PageSilence::hungAt(double now) {
    if (!lastHeard_ || now - *lastHeard_ < limitSeconds()) return false;
    lastHeard_.reset();  // once: the renderer is ended now, and the reloaded page counts afresh
    return true;
}

}  // namespace mossle
