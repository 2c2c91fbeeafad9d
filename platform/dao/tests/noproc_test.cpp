// The engine's files are the held folder's whatever /proc is: a database is
// opened and written where /proc is not mounted, and where a file system put
// at /proc leads every /proc/self/fd/N to a decoy folder nothing reaches the
// decoy. Run in a second process with a mount namespace of its own.
#include "daofixture.h"

#include "platform/dao/database.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray enc(const QString& p) { return QFile::encodeName(p); }

TEST_F(DaoTest, ADatabaseIsOpenedAndWrittenInItsOwnFolderWhateverProcIs) {
    if (::geteuid() != 0) GTEST_SKIP() << "a mount namespace of its own needs root";
    makeDatabase()->Close();
    struct Case {
        const char* proc;  // the helper's mode: /proc unmounted, or forged
        mode_t folder;     // the database's folder: the user's own, or the group's
    } const cases[] = {
        {"none", 0700}, {"none", 02770}, {"forged", 0700}, {"forged", 02770},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string what = std::string(c.proc) + " " + std::to_string(c.folder);
        SCOPED_TRACE(what);
        const QString real = path(QStringLiteral("real%1").arg(n)), decoy = path(QStringLiteral("decoy%1").arg(n++));
        for (const QString& folder : {real, decoy}) {
            ASSERT_TRUE(QDir().mkpath(folder));
            ASSERT_EQ(::chmod(enc(folder).constData(), c.folder), 0);
            ASSERT_TRUE(QFile::copy(path(), folder + "/DA130D14.MDB"));
        }
        const QByteArray decoyBytes = testsupport::readFile(decoy + "/DA130D14.MDB");
        QProcess p;
        p.start(QStringLiteral(GQ_DAO_HELPER), {"noproc", c.proc, decoy, real + "/DA130D14.MDB",
                                                "INSERT INTO PERSONAS VALUES ('11111111H', 'ESCRITO')"});
        ASSERT_TRUE(p.waitForFinished(-1));
        const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        if (out.startsWith("SKIP ")) GTEST_SKIP() << out.toStdString();
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(out, "DONE") << err.toStdString();
        // Under the sanitizers, the helper is checked to its end.
        EXPECT_FALSE(err.contains(QLatin1String("Sanitizer"))) << err.toStdString();
        EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
        auto db = engine.OpenDatabase(real + "/DA130D14.MDB", false, true);
        EXPECT_EQ(db->OpenRecordset("SELECT COUNT(*) FROM PERSONAS WHERE NOMBRE = 'ESCRITO'", dao::dbOpenSnapshot)
                      ->value(0)
                      .toInt(),
                  1);
        db->Close();
        // Nothing reached the decoy: not a byte, not a journal, not a lock file.
        EXPECT_TRUE(testsupport::readFile(decoy + "/DA130D14.MDB") == decoyBytes) << "the decoy database was written";
        EXPECT_EQ(QDir(decoy).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{"DA130D14.MDB"});
    }
}

}  // namespace
