/*
 * Resolves atom names to the server's numbers in two passes over one list, pairing replies with
 * names by position.
 */
#include "XcbAtoms.h"

#include <cstdint>
#include <vector>

#include "XcbReplies.h"

namespace mossle::xcb {

Status internAtoms(xcb_connection_t* c, std::initializer_list<AtomName> names) {
    std::vector<xcb_intern_atom_cookie_t> cookies;
    // The 0 asks the server to create a name it does not know yet.
    for (const AtomName& entry : names)
        cookies.push_back(xcb_intern_atom(c, 0, static_cast<std::uint16_t>(entry.name.size()), entry.name.data()));
    std::size_t i = 0;
    for (const AtomName& entry : names) {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookies[i++], nullptr));
        // Atoms stored before the failure keep their numbers.
        if (!reply) return fail("cannot read X atoms");
        *entry.atom = reply->atom;
    }
    return okStatus();
}

}  // namespace mossle::xcb
