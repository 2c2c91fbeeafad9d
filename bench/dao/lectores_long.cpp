// The long count of the readers' race, which the test suite runs at ten
// kills: readers that only read, opening and reading while a writer is killed
// fifty times at random moments of its transactions, none failing (3027 or
// any other number) and none seeing a transaction in part: gq_dao_lectores.
#include "platform/dao/tests/carreralectores.h"

#include <QTemporaryDir>

namespace {

TEST(CarreraLectoresLarga, FiftyKillsOfAWriterMeetOnlyWholeReads) {
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    carrera::lectoresAnteUnEscritorMatado(carpeta.filePath(QStringLiteral("DA130D14.MDB")), 50);
}

}  // namespace
