#include "platform/dao/busywait.h"

#include <QThread>

#include <mutex>
#include <utility>
#include <vector>

namespace dao {

namespace {

std::mutex observerMutex;
BusyObserver& installed() {
    static BusyObserver observer;
    return observer;
}

// The outermost operations open on this thread, one for each level of event
// loop that opened one: work run by a loop entered within an operation (a
// box's) is none of that operation's.
struct Open {
    std::shared_ptr<WaitOperation::State> state;
    int loopLevel = 0;
};
thread_local std::vector<Open> open;

int loopLevel() { return QThread::currentThread()->loopLevel(); }

std::shared_ptr<WaitOperation::State> current() {
    return !open.empty() && open.back().loopLevel == loopLevel() ? open.back().state : nullptr;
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

WaitOperation::State* detail::currentOperation() { return current().get(); }

WaitOperation::WaitOperation(const QString& undone) {
    m_state = current();
    if (!m_state) {
        m_state = std::make_shared<State>();
        open.push_back({m_state, loopLevel()});
        m_outermost = true;
    }
    // An operation within one that says nothing of its own says, while it
    // lasts, what a stop leaves undone.
    if (m_state->undone.isEmpty() && !undone.isEmpty()) {
        m_state->undone = undone;
        m_saysUndone = true;
    }
}

WaitOperation::~WaitOperation() {
    if (m_outermost && !open.empty() && open.back().state == m_state) open.pop_back();
    else if (m_saysUndone) m_state->undone.clear();
}

bool WaitOperation::stopped() const { return m_state->stopped; }

bool WaitOperation::gaveUp() const { return m_state->gaveUp; }

}  // namespace dao
