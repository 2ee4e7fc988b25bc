#pragma once
// What panels and docks reserve along the edges of the screen, from which each display's work area follows
// (core/WorkAreas). One implementation per platform.
#include "core/Result.h"
#include "core/WorkAreas.h"

namespace mossle {

class ReservedAreas {
public:
    virtual ~ReservedAreas() = default;
    virtual Reservations reservations() = 0;
};

}  // namespace mossle
