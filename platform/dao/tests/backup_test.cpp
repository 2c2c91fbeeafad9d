// The online backup of an open database into a file of the caller's.

#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/dao/jeterror.h"
#include "platform/testmain/testsupport.h"
#include "platform/vb/error.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sqlite3.h>

using testsupport::readFile;
using testsupport::TempFolder;

namespace {

// Counts through an open of its own, so a copy that the layer cannot open throws here and fails
// the test.
int filas(const QString& ruta) {
    auto db = dao::DBEngine().OpenDatabase(ruta, false, true);
    auto rs = db->OpenRecordset("SELECT COUNT(*) FROM T", dao::dbOpenSnapshot);
    const int n = rs->value(0).toInt();
    rs->Close();
    db->Close();
    return n;
}

// Whatever the source's journal mode (a WAL log holding the last commits
// included), the copy holds every committed row, is told page by page to
// its end, and is one whole file in the rollback-journal mode.
TEST(BackupTo, CopiesEveryCommittedRowWhateverTheJournalModeAndTellsItsProgress) {
    for (bool wal : {false, true}) {
        SCOPED_TRACE(wal ? "WAL" : "rollback journal");
        TempFolder dir;
        const QString origen = dir.path("origen.mdb");
        {
            auto db = dao::DBEngine().CreateDatabase(origen);
            db->Execute("CREATE TABLE T (ID INTEGER PRIMARY KEY, B BLOB)");
            // 6000 rows of 1000 random bytes make about 6 MB, enough for the copy to take several
            // steps and report progress more than once.
            db->Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
                        "INSERT INTO T (B) SELECT randomblob(1000) FROM n");
            db->Close();
        }
        // This second connection stays open until the backup is done. SQLite checkpoints and
        // removes the WAL when the last connection closes, so closing it earlier would leave no
        // log to copy from.
        sqlite3* otra = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(origen).constData(), &otra, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        if (wal) {
            // With automatic checkpoints off, later commits stay in the log instead of moving into
            // the main file.
            ASSERT_EQ(sqlite3_exec(otra, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;", nullptr, nullptr,
                                   nullptr),
                      SQLITE_OK);
        }
        // These two rows bring the total to 6002. In the WAL case a copy of the main file alone
        // would miss them and count 6000.
        ASSERT_EQ(sqlite3_exec(otra, "INSERT INTO T (B) VALUES (x'01'), (x'02')", nullptr, nullptr, nullptr), SQLITE_OK);
        if (wal) { ASSERT_GT(QFileInfo(origen + "-wal").size(), 0); }

        const QString copia = dir.path("copia.mdb");
        std::vector<std::pair<qint64, qint64>> avance;
        auto db = dao::DBEngine().OpenDatabase(origen, false, true);
        db->BackupTo(copia, copia, [&](qint64 hecho, qint64 total) { avance.emplace_back(hecho, total); });
        db->Close();
        sqlite3_close(otra);
        ASSERT_GE(avance.size(), 2u);  // more than one step
        // Progress must strictly grow: a repeated or falling page count fails here, and the last
        // report must have reached its total.
        for (size_t i = 1; i < avance.size(); ++i) EXPECT_GT(avance[i].first, avance[i - 1].first);
        EXPECT_EQ(avance.back().first, avance.back().second);
        EXPECT_EQ(filas(copia), 6002);
        // Byte 18 of the SQLite header is the write version: 1 means rollback journal, 2 means
        // WAL.
        EXPECT_EQ(readFile(copia).at(18), 1);
        EXPECT_FALSE(QFileInfo::exists(copia + "-wal"));
    }
}

TEST(BackupTo, ATargetThatCannotBeWrittenIsNamedAsTheCallerKnowsIt) {
    TempFolder dir;
    const QString origen = dir.path("origen.mdb");
    // The temporary Database is let go at the end of this statement, before the file is opened
    // again below.
    dao::DBEngine().CreateDatabase(origen)->Execute("CREATE TABLE T (A TEXT)");
    auto db = dao::DBEngine().OpenDatabase(origen, false, true);
    try {
        // The folder "falta" is never created, so the target cannot be opened. The second argument
        // differs from the real path, which shows that the error carries the caller's name for the
        // file and not the path.
        db->BackupTo(dir.path("falta/copia.mdb"), "la copia");
        ADD_FAILURE() << "copied";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number(), dao::jet::CannotOpenFile);
        EXPECT_EQ(dao::errorFile(e), "la copia");
    }
}

}  // namespace
