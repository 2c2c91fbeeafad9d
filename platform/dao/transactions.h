#pragma once

#include <QString>

#include <functional>

namespace dao {

// How many write transactions the connections of this process hold open now.
// While one is open every other workstation that wants the database waits for
// it, so nothing may wait for the user meanwhile.
int openWriteTransactions();

// A write transaction's end, by whatever road (a commit, a rollback, the close
// or destruction of its database, the engine's rolling it back by itself on a
// failure), is reported once the engine has let go of its lock, to the layer
// both this layer and the dialog layer stand on (platform/held), where what
// was kept to be told afterwards waits for it.

// What is asked as a write begins on a database opened for writing (a write
// transaction's BeginTrans, or a statement that writes outside a
// transaction), before anything is written: it may refuse by raising a
// vb::Error, and then nothing is written and the statement or BeginTrans
// fails with that error. `path` is the database as its opener named it. One
// for the process, replaceable; none by default (an empty one removes it).
using WriteGuard = std::function<void(const QString& path)>;
void setWriteGuard(WriteGuard guard);

}  // namespace dao
