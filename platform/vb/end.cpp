/*
 * Runs the installed hook, if there is one, then exits; a mutex guards the shared hook.
 */
#include "platform/vb/end.h"

#include <cstdlib>
#include <mutex>

namespace vb {

namespace {

std::mutex& guard() {
    static std::mutex m;
    return m;
}

EndHook& hook() {
    static EndHook h;
    return h;
}

}  // namespace

void End() {
    EndHook current;
    {
        // Copies the hook and unlocks before running it, so that a hook may itself call setEndHook
        // without deadlock.
        std::lock_guard lock(guard());
        current = hook();
    }
    if (current) current();
    std::exit(0);
}

EndHook setEndHook(EndHook h) {
    std::lock_guard lock(guard());
    EndHook previous = std::move(hook());
    hook() = std::move(h);
    return previous;
}

}  // namespace vb
