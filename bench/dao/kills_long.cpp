// The long count of the journal's birth under kills, which the test suite runs
// at ten kills a folder: a writer under umask 077 killed at random fifty
// times in a plain group folder (2770) and fifty in a sticky one (3770); the
// other account's next save works every time. Run as root (two accounts
// through setpriv): gq_dao_kills [--gtest_repeat=N].
#include "platform/dao/tests/cuentasmuerte.h"

namespace {

TEST(CuentasMuerteLargo, AJournalIsBornWithItsDatabasesModeUnderFiftyKillsInEachFolder) { muerte::journalsBornFinal(50); }

}  // namespace
