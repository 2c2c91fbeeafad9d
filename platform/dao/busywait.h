#pragma once

#include <QString>
#include <functional>

namespace dao {

// A statement waiting for a database another process holds (its write under
// way): the database as its opener named it, how long the statement has
// waited and how long it may wait before it fails with 3218.
struct BusyWait {
    QString file;
    int waitedMs = 0;
    int limitMs = 0;
};

// Told, every few milliseconds of such a wait, on the thread that waits; it
// answers whether to go on waiting: false gives the wait up, and the
// statement fails with 3218 as one that waited its whole time. A
// replaceable hook of the process (no observer: the wait is quiet), which a
// program with windows installs to show that it waits, on what, and to let
// the user stop waiting.
using BusyObserver = std::function<bool(const BusyWait&)>;
void setBusyObserver(BusyObserver observer);

namespace detail {
// The installed observer's answer (true when none is installed).
bool keepWaiting(const BusyWait& wait);
}  // namespace detail

}  // namespace dao
