#pragma once
// Interning the atoms an X11 class names properties and states by.
#include <xcb/xcb.h>

#include <initializer_list>
#include <string_view>

#include "core/Result.h"

namespace mossle::xcb {

// An atom's name and where its number goes.
struct AtomName {
    xcb_atom_t* atom;
    std::string_view name;
};

// Interns every name in one round trip and stores each number; fails when any of them gets no answer.
Status internAtoms(xcb_connection_t* c, std::initializer_list<AtomName> names);

}  // namespace mossle::xcb
