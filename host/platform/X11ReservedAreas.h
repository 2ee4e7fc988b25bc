#pragma once
#include <memory>
#include <optional>

#include "ReservedAreas.h"

namespace mossle {

// The struts of the window manager's clients and its work area, read over an xcb connection of its own and
// kept until a property they come from changes (the connection hears those changes and is read on demand).
class X11ReservedAreas final : public ReservedAreas {
public:
    // Fails when no X display can be opened.
    static Result<std::unique_ptr<X11ReservedAreas>> open();
    ~X11ReservedAreas() override;

    Reservations reservations() override;

private:
    struct Connection;
    explicit X11ReservedAreas(std::unique_ptr<Connection> connection);
    bool changedSinceLastRead();
    Reservations read();

    std::unique_ptr<Connection> x_;
    std::optional<Reservations> cached_;
};

}  // namespace mossle
