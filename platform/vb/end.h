#pragma once

#include <functional>

namespace vb {

// VB's End: the program stops at once. It goes through a hook so that a test
// can record it (or throw) instead of losing the test program; the default
// hook exits the process with code 0.
[[noreturn]] void End();

using EndHook = std::function<void()>;
// Installs a hook and returns the previous one. End() never returns to its
// caller: after a hook that returns, it exits; a test hook records and throws.
EndHook setEndHook(EndHook hook);

// Installs a hook for a scope (tests).
class ScopedEndHook {
public:
    explicit ScopedEndHook(EndHook hook) : m_previous(setEndHook(std::move(hook))) {}
    ~ScopedEndHook() { setEndHook(std::move(m_previous)); }
    ScopedEndHook(const ScopedEndHook&) = delete;
    ScopedEndHook& operator=(const ScopedEndHook&) = delete;

private:
    EndHook m_previous;
};

}  // namespace vb
