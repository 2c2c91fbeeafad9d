#pragma once

namespace dao {

// How many write transactions the connections of this process hold open now.
// While one is open every other workstation that wants the database waits for
// it, so nothing may wait for the user meanwhile.
int openWriteTransactions();

}  // namespace dao
