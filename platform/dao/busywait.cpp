#include "platform/dao/busywait.h"

#include <mutex>
#include <utility>

namespace dao {

namespace {

std::mutex observerMutex;
BusyObserver& installed() {
    static BusyObserver observer;
    return observer;
}

}  // namespace

void setBusyObserver(BusyObserver observer) {
    const std::lock_guard<std::mutex> lock(observerMutex);
    installed() = std::move(observer);
}

bool detail::keepWaiting(const BusyWait& wait) {
    BusyObserver observer;
    {
        const std::lock_guard<std::mutex> lock(observerMutex);
        observer = installed();
    }
    return observer ? observer(wait) : true;
}

}  // namespace dao
