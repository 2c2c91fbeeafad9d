#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace dao {

// A statement waiting for a database another process holds (its write under
// way): the database as its opener named it, how long has been waited and
// how long may be before the statement fails with 3218. Within an operation
// (WaitOperation) both count every wait of the operation: the time is the
// sum of its waits so far, the limit the operation's whole.
struct BusyWait {
    QString file;
    int waitedMs = 0;
    int limitMs = 0;
};

// Told, every few milliseconds of such a wait, on the thread that waits; it
// answers whether to go on waiting: false gives the wait up, and the
// statement fails with 3218, marked as stopped by the user
// (`isWaitStopped`, jeterror.h). A replaceable hook of the process (no
// observer: the wait is quiet), which a program with windows installs to show
// that it waits, on what, and to let the user stop waiting. It is called from
// within the engine's call: it must run no statement of its own. What it runs
// meanwhile (an event loop's queued calls) cannot either: a statement on the
// connection that waits, or a Close of its database, fails with 3218, and a
// Database let go there closes its connection only after the wait.
using BusyObserver = std::function<bool(const BusyWait&)>;
void setBusyObserver(BusyObserver observer);

// One thing the user asked for (a list's read, a save), which may make
// several statements wait, on one connection or more, while it lives on this
// thread. Its waits are one wait: one limit for them all (the limit of the
// connection that waits first), the time waited adding up from one to the
// next, and once one is given up (stopped by the user or its time over) every
// later wait of the operation fails at once, untold, as that one did.
// Operations opened within one join the outermost; work that an event loop
// entered meanwhile runs (a box's) is none of it. `undone` says, in the
// user's words, what a stop leaves undone ("the declarant was not saved");
// a stopped statement's error carries it (`waitStoppedUndone`).
class WaitOperation {
public:
    explicit WaitOperation(const QString& undone = QString());
    ~WaitOperation();
    WaitOperation(const WaitOperation&) = delete;
    WaitOperation& operator=(const WaitOperation&) = delete;

    // Whether the user stopped one of the operation's waits.
    bool stopped() const;
    // Whether a wait of the operation was given up, stopped or out of time.
    bool gaveUp() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
    bool m_outermost = false;
    bool m_saysUndone = false;
};

namespace detail {
// The installed observer's answer (true when none is installed).
bool keepWaiting(const BusyWait& wait);
// The operation open on this thread (nullptr when none is).
WaitOperation::State* currentOperation();
}  // namespace detail

// What an operation's waits share.
struct WaitOperation::State {
    int waitedMs = 0;  // before this wait, in the operation
    int limitMs = -1;  // the operation's, once a wait has set it
    bool gaveUp = false;
    bool stopped = false;
    QString undone;
};

}  // namespace dao
