#pragma once

namespace dao {

// How many write transactions the connections of this process hold open now.
// While one is open every other workstation that wants the database waits for
// it, so nothing may wait for the user meanwhile.
int openWriteTransactions();

// Called by whoever ends the last write transaction of the process (a commit,
// a rollback or the close of a database that held one), once the engine has
// let go: what was kept to be told afterwards is told there. One hook for the
// process; the dialog layer installs it.
using AfterWriteTransactions = void (*)();
void setAfterWriteTransactions(AfterWriteTransactions hook);

}  // namespace dao
