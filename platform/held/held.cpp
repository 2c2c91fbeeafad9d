#include "platform/held/held.h"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace held {

namespace {

std::atomic<int> g_count{0};

std::mutex& waitingLock() {
    static std::mutex m;
    return m;
}

std::vector<std::function<void()>>& waiting() {
    static std::vector<std::function<void()>> w;
    return w;
}

// Taken first: what runs may take and let go again, and ask for more.
void runWaiting() {
    std::vector<std::function<void()>> now;
    {
        const std::lock_guard<std::mutex> guard(waitingLock());
        now.swap(waiting());
    }
    for (const auto& then : now) then();
}

}  // namespace

void take() { g_count.fetch_add(1, std::memory_order_acq_rel); }

void letGo() {
    if (g_count.fetch_sub(1, std::memory_order_acq_rel) == 1) runWaiting();
}

int count() { return g_count.load(std::memory_order_acquire); }

void whenLetGo(std::function<void()> then) {
    if (count() == 0) {
        then();
        return;
    }
    {
        const std::lock_guard<std::mutex> guard(waitingLock());
        waiting().push_back(std::move(then));
    }
    // Let go meanwhile: nobody else will run it.
    if (count() == 0) runWaiting();
}

}  // namespace held
