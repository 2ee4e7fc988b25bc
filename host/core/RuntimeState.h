#pragma once
// The host's only shared mutable state, behind one lock. A holder that leaves by an exception poisons
// the lock: every later command that needs the state fails instead of working on half-written state.
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <string>

#include "Result.h"

namespace mossle {

inline constexpr const char* kPoisonedLockText = "poisoned lock: another task failed inside";

struct PetGeometryKey {
    std::uint64_t displayId = 0;
    double scale = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const PetGeometryKey&) const = default;
};

struct RuntimeState {
    std::optional<PetGeometryKey> geometry;
    std::string projection;          // 280-byte bitmap once a mask was accepted
    std::string panelPage;           // "", "menu" or "updates"
    bool dragging = false;
    std::optional<bool> clickThrough;  // none: nothing applied yet, or must be applied again
};

class SharedRuntimeState {
public:
    class Guard {
    public:
        Guard(SharedRuntimeState& owner) : owner_(owner), lock_(owner.mutex_), exceptions_(std::uncaught_exceptions()) {}
        ~Guard() {
            if (std::uncaught_exceptions() > exceptions_) owner_.poisoned_ = true;
        }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        RuntimeState* operator->() { return &owner_.state_; }
        RuntimeState& operator*() { return owner_.state_; }

    private:
        SharedRuntimeState& owner_;
        std::unique_lock<std::mutex> lock_;
        int exceptions_;
    };

    // For bodies that return nothing.
    template <class F>
    Status update(F&& body) {
        Guard guard(*this);
        if (poisoned_) return fail(kPoisonedLockText);
        body(*guard);
        return okStatus();
    }

    // Locks for a longer section; check `poisoned()` right after taking it.
    Guard lock() { return Guard(*this); }
    bool poisoned() const { return poisoned_; }

private:
    std::mutex mutex_;
    RuntimeState state_;
    bool poisoned_ = false;
};

}  // namespace mossle
