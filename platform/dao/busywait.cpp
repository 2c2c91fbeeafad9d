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

// The outermost operation open on this thread.
thread_local std::shared_ptr<WaitOperation::State> current;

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

WaitOperation::State* detail::currentOperation() { return current.get(); }

WaitOperation::WaitOperation(const QString& undone) {
    if (!current) {
        current = std::make_shared<State>();
        m_outermost = true;
    }
    m_state = current;
    // An operation within one that says nothing of its own says, while it
    // lasts, what a stop leaves undone.
    if (m_state->undone.isEmpty() && !undone.isEmpty()) {
        m_state->undone = undone;
        m_saysUndone = true;
    }
}

WaitOperation::~WaitOperation() {
    if (m_outermost) current.reset();
    else if (m_saysUndone) m_state->undone.clear();
}

bool WaitOperation::stopped() const { return m_state->stopped; }

bool WaitOperation::gaveUp() const { return m_state->gaveUp; }

}  // namespace dao
