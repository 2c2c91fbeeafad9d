// Use of one database by two processes: the second is a real process
// (gq_dao_helper) that opens the database and keeps it until told to let go.
#include "daofixture.h"

#include "platform/dao/database.h"
#include "platform/dao/jeterror.h"
#include "platform/dao/recordset.h"

#include <QFile>
#include <QProcess>

#include <sys/stat.h>

namespace jet = dao::jet;

namespace {

class OtherProcess {
public:
    // Opens the database in the other process: "OPEN" or "ERROR <number>".
    QString open(const QString& path, const QString& mode) {
        m_process.start(QStringLiteral(GQ_DAO_HELPER), {QStringLiteral("hold"), path, mode});
        if (!m_process.waitForStarted(10000)) return QStringLiteral("not started");
        while (!m_process.canReadLine() && m_process.waitForReadyRead(10000)) {
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    // Closes the database there and waits for the process to end.
    void close() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000)) m_process.kill();
        m_process.waitForFinished(10000);
    }
    ~OtherProcess() { close(); }

private:
    QProcess m_process;
};

}  // namespace

TEST_F(DaoTest, SharedOpensCoexistAcrossProcesses) {
    auto mine = makeDatabase();
    OtherProcess other;
    ASSERT_EQ(other.open(path(), "shared"), "OPEN");
    auto second = engine.OpenDatabase(path());
    EXPECT_NO_THROW(mine->Execute("INSERT INTO PERSONAS VALUES ('A', 'x')"));
    OtherProcess reader;
    EXPECT_EQ(reader.open(path(), "readonly"), "OPEN");
}

TEST_F(DaoTest, ExclusiveOpenIsRefusedWhileAnotherProcessHasItOpen) {
    makeDatabase()->Close();
    OtherProcess other;
    ASSERT_EQ(other.open(path(), "shared"), "OPEN");
    EXPECT_EQ(errorOf([&] { engine.OpenDatabase(path(), true); }), jet::DatabaseInUse);
    EXPECT_EQ(errorOf([&] { engine.OpenDatabase(path(), true, true); }), jet::DatabaseInUse);
    other.close();
    auto db = engine.OpenDatabase(path(), true);
    EXPECT_TRUE(db->isExclusive());
}

TEST_F(DaoTest, ExclusiveHolderKeepsEveryoneElseOut) {
    makeDatabase()->Close();
    OtherProcess holder;
    ASSERT_EQ(holder.open(path(), "exclusive"), "OPEN");
    for (const char* mode : {"shared", "readonly", "exclusive"}) {
        OtherProcess other;
        EXPECT_EQ(other.open(path(), mode), QString("ERROR %1").arg(jet::DatabaseInUse)) << mode;
    }
    EXPECT_EQ(errorOf([&] { engine.OpenDatabase(path()); }), jet::DatabaseInUse);
    holder.close();
    EXPECT_NO_THROW(engine.OpenDatabase(path()));
}

TEST_F(DaoTest, TwoOpensInOneProcessExcludeEachOtherToo) {
    auto db = makeDatabase(QString::fromUtf8(schema), true);
    EXPECT_EQ(errorOf([&] { engine.OpenDatabase(path()); }), jet::DatabaseInUse);
    db->Close();
    auto shared = engine.OpenDatabase(path());
    EXPECT_EQ(errorOf([&] { engine.OpenDatabase(path(), true); }), jet::DatabaseInUse);
    EXPECT_NO_THROW(engine.OpenDatabase(path()));  // a second shared open of its own
}

// A definitions database is only read: reading it leaves no lock file beside
// it, and where one is there the reader shares it as any other open does.
TEST_F(DaoTest, ASharedReadOnlyOpenMakesNoLockFileButSharesOneThatIsThere) {
    // Its last holder gone, the lock file is gone with it.
    makeDatabase()->Close();
    const QString lock = dao::DBEngine::lockFilePath(path());
    EXPECT_FALSE(QFile::exists(lock));
    {
        auto db = engine.OpenDatabase(path(), false, true);
        EXPECT_EQ(db->OpenRecordset("SELECT COUNT(*) FROM PERSONAS", dao::dbOpenSnapshot)->value(0).toInt(), 0);
        EXPECT_FALSE(QFile::exists(lock));
        OtherProcess reader;
        EXPECT_EQ(reader.open(path(), "readonly"), "OPEN");
        EXPECT_FALSE(QFile::exists(lock));
    }
    // While a writer holds one, a reader holds it like anyone, and it stays
    // for as long as anybody does.
    auto writer = engine.OpenDatabase(path());
    ASSERT_TRUE(QFile::exists(lock));
    OtherProcess reader;
    ASSERT_EQ(reader.open(path(), "readonly"), "OPEN");
    writer->Close();
    EXPECT_TRUE(QFile::exists(lock));
    EXPECT_EQ(errorOf([&] { engine.OpenDatabase(path(), true); }), jet::DatabaseInUse);
    reader.close();
    EXPECT_FALSE(QFile::exists(lock));
    EXPECT_NO_THROW(engine.OpenDatabase(path(), true));
}

// The lock file an open makes takes its database's mode, whatever the
// process's mask, as the engine's journal does: every account that may open a
// shared database may take its lock, whoever opened it first.
TEST_F(DaoTest, ALockFileTakesItsDatabasesMode) {
    makeDatabase()->Close();
    const QString lock = dao::DBEngine::lockFilePath(path());
    for (const int modo : {0660, 0600, 0644}) {
        SCOPED_TRACE(modo);
        // The last holder removes the lock file: it is looked at while held.
        EXPECT_FALSE(QFile::exists(lock));
        ::chmod(QFile::encodeName(path()).constData(), mode_t(modo));
        const mode_t antes = ::umask(077);
        auto abierta = engine.OpenDatabase(path());
        ::umask(antes);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(lock).constData(), &st), 0);
        EXPECT_EQ(int(st.st_mode & 07777), modo);
        abierta->Close();
    }
}
