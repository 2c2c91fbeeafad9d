// A writer process killed at random moments of its transactions: every time,
// the database must be sound, hold every committed transaction whole and
// nothing of the one that was cut short.
#include "daofixture.h"

#include <QDir>
#include <QFile>

#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int rowsPerTransaction = 20;

long long lastReported(QProcess& writer) {
    long long last = -1;
    for (const QByteArray& line : writer.readAllStandardOutput().split('\n')) {
        if (line.startsWith("COMMITTED ")) last = line.mid(10).toLongLong();
    }
    return last;
}

long long number(dao::Database& db, const QString& sql) {
    return db.OpenRecordset(sql, dao::dbOpenSnapshot)->value(0).toLongLong();
}

}  // namespace

TEST_F(DaoTest, KilledWriterLeavesOnlyWholeCommittedTransactions) {
    makeDatabase(QStringLiteral(
                     "CREATE TABLE MOVIMIENTOS (TRANSACCION INTEGER, LINEA INTEGER, TEXTO TEXT,"
                     " PRIMARY KEY (TRANSACCION, LINEA));"
                     "CREATE TABLE CONTADOR (VALOR INTEGER); INSERT INTO CONTADOR VALUES (0);"))
        ->Close();
    long long committed = 0;
    for (int round = 0; round < 50; ++round) {
        QProcess writer;
        writer.start(QStringLiteral(GQ_DAO_HELPER),
                     {QStringLiteral("writer"), path(), QString::number(rowsPerTransaction)});
        ASSERT_TRUE(writer.waitForStarted(10000));
        ASSERT_TRUE(writer.waitForReadyRead(10000)) << "the writer never committed";
        QThread::usleep(QRandomGenerator::global()->bounded(40000));
        ::kill(pid_t(writer.processId()), SIGKILL);
        ASSERT_TRUE(writer.waitForFinished(10000));
        const long long reported = lastReported(writer);
        ASSERT_GT(reported, committed);

        auto db = engine.OpenDatabase(path());  // rolls back what the writer left half done
        ASSERT_EQ(db->OpenRecordset("PRAGMA integrity_check")->value(0).toString(), "ok");
        const long long counter = number(*db, "SELECT VALOR FROM CONTADOR");
        // A commit may have landed just before the kill without being reported.
        ASSERT_GE(counter, reported);
        ASSERT_LE(counter, reported + 1);
        EXPECT_EQ(number(*db, "SELECT COUNT(DISTINCT TRANSACCION) FROM MOVIMIENTOS"), counter);
        EXPECT_EQ(number(*db, "SELECT MAX(TRANSACCION) FROM MOVIMIENTOS"), counter);
        EXPECT_EQ(number(*db, "SELECT COUNT(*) FROM MOVIMIENTOS"), counter * rowsPerTransaction);
        committed = counter;
    }
}

// A writer killed inside its commit, after changed pages reached the file: the
// journal is hot. Every later open, the read-only ones included, finds the data
// of the last committed transaction; the journal is gone after the first.
TEST_F(DaoTest, JournalLeftHotByAWriterKilledInItsCommitIsRolledBackByEveryKindOfOpen) {
    for (const bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "read-only open" : "read-write open");
        QFile::remove(path());
        makeDatabase(QStringLiteral(
                         "CREATE TABLE FILAS (ID INTEGER PRIMARY KEY, VALOR INTEGER, TEXTO TEXT);"
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                         "INSERT INTO FILAS SELECT i, i, hex(randomblob(60)) FROM n;"))
            ->Close();
        QProcess writer;
        writer.start(QStringLiteral(GQ_DAO_HELPER),
                     {QStringLiteral("dieincommit"), path(), QStringLiteral("UPDATE FILAS SET VALOR = VALOR + 100000")});
        ASSERT_TRUE(writer.waitForFinished(30000));
        ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit) << "the writer did not die inside its commit";
        ASSERT_TRUE(QFileInfo(path() + "-journal").size() > 0) << "no hot journal was left";

        auto db = engine.OpenDatabase(path(), false, readOnly);
        EXPECT_EQ(number(*db, "SELECT SUM(VALOR) FROM FILAS"), 3000LL * 3001 / 2);
        EXPECT_EQ(db->OpenRecordset("PRAGMA integrity_check")->value(0).toString(), "ok");
        db->Close();
        EXPECT_FALSE(QFileInfo::exists(path() + "-journal"));
    }
}

namespace {

constexpr gid_t kGrupo = 61000;
constexpr uid_t kEscritor = 61001, kOtro = 61002;

// A sticky folder of the group (3770) holding a database of the writer's
// account that the group may write, with a table larger than the page cache:
// a transaction that sets all of FILAS writes changed pages into the file
// before its commit.
struct CarpetaPegajosa {
    explicit CarpetaPegajosa(mode_t modo = 03770) : modo(modo) {}
    mode_t modo;  // the shared folder's: sticky (3770) or not (2770)
    bool umaskCerrada = false;  // the helper runs under umask 077
    QTemporaryDir raiz{QStringLiteral("/tmp/gq130-muerte-XXXXXX")};
    QString db;
    QString ayudante = testsupport::forOtherAccounts(QStringLiteral(GQ_DAO_HELPER));
    QString setpriv = QStandardPaths::findExecutable("setpriv");

    bool make() {
        if (!raiz.isValid() || ayudante.isEmpty() || ::chmod(QFile::encodeName(raiz.path()).constData(), 0755) != 0)
            return false;
        const QString carpeta = raiz.filePath("compartida");
        if (!QDir().mkdir(carpeta) || ::chown(QFile::encodeName(carpeta).constData(), 0, kGrupo) != 0 ||
            ::chmod(QFile::encodeName(carpeta).constData(), modo) != 0)
            return false;
        db = carpeta + "/GQ130N14.MDB";
        {
            auto hecha = dao::DBEngine().CreateDatabase(db);
            hecha->ExecuteScript(QStringLiteral(
                "CREATE TABLE MOVIMIENTOS (TRANSACCION INTEGER, LINEA INTEGER, TEXTO TEXT, PRIMARY KEY (TRANSACCION, LINEA));"
                "CREATE TABLE CONTADOR (VALOR INTEGER); INSERT INTO CONTADOR VALUES (0);"
                "CREATE TABLE FILAS (ID INTEGER PRIMARY KEY, VALOR INTEGER, TEXTO TEXT);"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                "INSERT INTO FILAS SELECT i, 0, hex(randomblob(400)) FROM n;"));
        }
        return ::chown(QFile::encodeName(db).constData(), kEscritor, kGrupo) == 0 &&
               ::chmod(QFile::encodeName(db).constData(), 0660) == 0;
    }
    // The helper run as `cuenta`, a member of the group.
    void start(QProcess& p, uid_t cuenta, const QStringList& args) const {
        if (umaskCerrada) p.setChildProcessModifier([] { ::umask(077); });
        p.start(setpriv, QStringList{QString("--reuid=%1").arg(cuenta), QString("--regid=%1").arg(cuenta),
                                     QString("--groups=%1").arg(kGrupo), "--", ayudante} +
                             args);
    }
    // What the helper's check prints, run as `cuenta`, split in words.
    QStringList check(uid_t cuenta, bool readOnly) const {
        QProcess p;
        start(p, cuenta, {"check", db, readOnly ? "ro" : "rw"});
        if (!p.waitForFinished(60000)) return {"TIMEOUT"};
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(u' ');
    }
};

}  // namespace

// A workstation of one account killed at random moments of its writes in a
// sticky shared folder, where the journal it leaves is its own and no other
// account may remove it: every time, a workstation of another account of the
// group opens the database (read-write or read-only) with the killed write
// rolled back, every committed one whole, and writes on, without the first
// starting again.
TEST(CuentasMuerte, AWriteKilledInAStickyFolderIsRolledBackByAnotherAccount) {
    if (::geteuid() != 0) GTEST_SKIP() << "a second account is needed: the test runs two through setpriv when run as root";
    if (QStandardPaths::findExecutable("setpriv").isEmpty()) GTEST_SKIP() << "setpriv is needed to run the two accounts";
    constexpr int kMuertes = 50;
    CarpetaPegajosa carpeta;
    ASSERT_TRUE(carpeta.make());
    const QString& db = carpeta.db;
    long long committed = 0;
    int journalsLeft = 0;
    for (int round = 0; round < kMuertes; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round));
        QProcess writer;
        carpeta.start(writer, kEscritor, {"spillwriter", db});
        ASSERT_TRUE(writer.waitForStarted(10000));
        ASSERT_TRUE(writer.waitForReadyRead(30000)) << "the writer never committed";
        QThread::usleep(QRandomGenerator::global()->bounded(120000));
        ::kill(pid_t(writer.processId()), SIGKILL);
        ASSERT_TRUE(writer.waitForFinished(10000));
        const long long reported = lastReported(writer);
        ASSERT_GE(reported, committed);
        struct stat journal {};
        if (::stat(QFile::encodeName(db + "-journal").constData(), &journal) == 0 && journal.st_size > 0) {
            EXPECT_EQ(journal.st_uid, kEscritor);
            ++journalsLeft;
        }

        const QStringList seen = carpeta.check(kOtro, round % 2 == 1);
        ASSERT_EQ(seen.size(), 12) << seen.join(u' ').toStdString();
        const long long counter = seen.at(1).toLongLong();
        // A commit may have landed just before the kill without being reported.
        ASSERT_GE(counter, reported);
        ASSERT_LE(counter, reported + 1);
        EXPECT_EQ(seen.at(3).toLongLong(), counter);
        EXPECT_EQ(seen.at(5).toLongLong(), counter * 20);
        EXPECT_EQ(seen.at(7).toLongLong(), counter) << "a part of the killed write stayed";
        EXPECT_EQ(seen.at(9).toLongLong(), counter) << "a part of the killed write stayed";
        EXPECT_EQ(seen.at(11), "ok");
        committed = counter;
    }
    // The kills met the writes where they had left a journal.
    EXPECT_GT(journalsLeft, kMuertes / 4);
}

// Where the journal a killed write left is its account's alone (this one may
// not write it), the other account is refused in the program's words: which
// account's workstation must start once, and the journal; never a disk
// error. That workstation then starts with the write taken back.
TEST(CuentasMuerte, AJournalOnlyItsAccountMayWriteNamesTheAccountThatMustStart) {
    if (::geteuid() != 0) GTEST_SKIP() << "a second account is needed: the test runs two through setpriv when run as root";
    if (QStandardPaths::findExecutable("setpriv").isEmpty()) GTEST_SKIP() << "setpriv is needed to run the two accounts";
    CarpetaPegajosa carpeta;
    ASSERT_TRUE(carpeta.make());
    QProcess writer;
    carpeta.start(writer, kEscritor, {"dieincommit", carpeta.db, "UPDATE FILAS SET VALOR = VALOR + 100000"});
    ASSERT_TRUE(writer.waitForFinished(30000));
    ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit) << "the writer did not die inside its commit";
    const QString journal = carpeta.db + "-journal";
    ASSERT_GT(QFileInfo(journal).size(), 0) << "no hot journal was left";
    ASSERT_EQ(::chmod(QFile::encodeName(journal).constData(), 0600), 0);
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "read-write");
        const QString seen = carpeta.check(kOtro, readOnly).join(u' ');
        EXPECT_TRUE(seen.startsWith("ERROR 3051 ")) << seen.toStdString();
        EXPECT_TRUE(seen.contains("'" + QString::number(kEscritor) + "'")) << seen.toStdString();
        EXPECT_TRUE(seen.contains(journal)) << seen.toStdString();
        EXPECT_FALSE(seen.contains("disco")) << seen.toStdString();
    }
    const QStringList own = carpeta.check(kEscritor, false);
    ASSERT_EQ(own.size(), 12) << own.join(u' ').toStdString();
    EXPECT_EQ(own.at(7), "0");
    EXPECT_EQ(own.at(9), "0");
    EXPECT_EQ(own.at(11), "ok");
    EXPECT_EQ(carpeta.check(kOtro, false).size(), 12);
}

// The journal is born with its final mode and group: a writer under umask 077
// killed at random around its transactions, in a sticky and in a plain group
// folder, never leaves a journal the other account cannot use, and the other
// account's next save works every time.
static void journalsBornFinal(int kMuertes) {
    if (::geteuid() != 0) GTEST_SKIP() << "a second account is needed: the test runs two through setpriv when run as root";
    if (QStandardPaths::findExecutable("setpriv").isEmpty()) GTEST_SKIP() << "setpriv is needed to run the two accounts";
    for (const mode_t modo : {mode_t(02770), mode_t(03770)}) {
        SCOPED_TRACE("folder " + std::to_string(modo));
        CarpetaPegajosa carpeta(modo);
        carpeta.umaskCerrada = true;
        ASSERT_TRUE(carpeta.make());
        const QByteArray journal = QFile::encodeName(carpeta.db + "-journal");
        // Killed the moment the journal has its name: it has its final mode already.
        {
            QProcess writer;
            carpeta.start(writer, kEscritor, {"dieatbirth", carpeta.db, "UPDATE FILAS SET VALOR = VALOR + 1"});
            ASSERT_TRUE(writer.waitForFinished(30000));
            EXPECT_EQ(writer.exitStatus(), QProcess::CrashExit)
                << "the writer did not die at the journal's birth: " << writer.readAllStandardOutput().toStdString();
            struct stat st {};
            ASSERT_EQ(::stat(journal.constData(), &st), 0) << "no journal was left";
            EXPECT_EQ(st.st_mode & 07777, 0660u);
            EXPECT_EQ(st.st_gid, kGrupo);
            EXPECT_EQ(carpeta.check(kOtro, false).size(), 12);
        }
        for (int round = 0; round < kMuertes; ++round) {
            SCOPED_TRACE("kill " + std::to_string(round));
            QProcess writer;
            carpeta.start(writer, kEscritor, {"spillwriter", carpeta.db});
            ASSERT_TRUE(writer.waitForStarted(10000));
            ASSERT_TRUE(writer.waitForReadyRead(30000))
                << "the writer never committed: " << writer.readAllStandardError().toStdString();
            QThread::usleep(QRandomGenerator::global()->bounded(50000));
            ::kill(pid_t(writer.processId()), SIGKILL);
            ASSERT_TRUE(writer.waitForFinished(10000));
            struct stat st {};
            if (::stat(journal.constData(), &st) == 0) {
                EXPECT_EQ(st.st_mode & 07777, 0660u);
                EXPECT_EQ(st.st_gid, kGrupo);
            }
            const QStringList seen = carpeta.check(kOtro, false);
            ASSERT_EQ(seen.size(), 12) << seen.join(u' ').toStdString();
            EXPECT_EQ(seen.at(11), "ok");
        }
    }
}

TEST(CuentasMuerte, AJournalIsBornWithItsDatabasesModeWhateverTheWritersUmask) { journalsBornFinal(10); }
// The long count, run by hand (--gtest_also_run_disabled_tests).
TEST(CuentasMuerte, DISABLED_AJournalIsBornWithItsDatabasesModeUnderFiftyKillsInEachFolder) { journalsBornFinal(50); }

// A journal another account left closed to this one (made under umask 077,
// empty: nothing to take back) is told by its own name and its owner's
// account, never as the database beside it; once that account has written
// (its journal emptied or gone), the other writes again.
TEST(CuentasMuerte, AJournalClosedToThisAccountIsToldByItsNameAndOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "a second account is needed: the test runs two through setpriv when run as root";
    if (QStandardPaths::findExecutable("setpriv").isEmpty()) GTEST_SKIP() << "setpriv is needed to run the two accounts";
    for (const mode_t modo : {mode_t(02770), mode_t(03770)}) {
        SCOPED_TRACE("folder " + std::to_string(modo));
        CarpetaPegajosa carpeta(modo);
        ASSERT_TRUE(carpeta.make());
        const QString journal = carpeta.db + "-journal";
        const int fd = ::open(QFile::encodeName(journal).constData(), O_CREAT | O_EXCL | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
        ASSERT_EQ(::chown(QFile::encodeName(journal).constData(), kEscritor, kGrupo), 0);
        QProcess p;
        carpeta.start(p, kOtro, {"execute", carpeta.db, "UPDATE CONTADOR SET VALOR = VALOR + 1"});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString seen = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        EXPECT_TRUE(seen.startsWith("ERROR 3051 ")) << seen.toStdString();
        EXPECT_TRUE(seen.contains("'" + journal + "'")) << seen.toStdString();
        EXPECT_TRUE(seen.contains("'" + QString::number(kEscritor) + "'")) << seen.toStdString();
        EXPECT_EQ(carpeta.check(kEscritor, false).size(), 12);
        EXPECT_EQ(carpeta.check(kOtro, false).size(), 12);
    }
}

// On a file system that makes no file without a name and renames only by
// replacing (a FUSE mount behaving as the network ones do), the journal is
// born under a private name: a writer killed the moment it has its name
// leaves it with its final mode and group, no private name beside it, and
// the other account saves at once (the count of names its client shows a
// moment old is read again before a second name is refused).
TEST(CuentasMuerte, AJournalBornOnANetworkLikeFileSystemIsFinalAndOfOneName) {
    if (::geteuid() != 0) GTEST_SKIP() << "a second account is needed: the test runs two through setpriv when run as root";
    const QString bindfs = QStandardPaths::findExecutable("bindfs");
    if (QStandardPaths::findExecutable("setpriv").isEmpty() || bindfs.isEmpty())
        GTEST_SKIP() << "setpriv and bindfs are needed";
    CarpetaPegajosa carpeta(02770);
    carpeta.umaskCerrada = true;
    ASSERT_TRUE(carpeta.make());
    const QString compartida = QFileInfo(carpeta.db).path();
    const QString red = carpeta.raiz.filePath("red");
    ASSERT_TRUE(QDir().mkdir(red));
    if (QProcess::execute(bindfs, {"-o", "allow_other", compartida, red}) != 0)
        GTEST_SKIP() << "bindfs could not mount here (no /dev/fuse?)";
    struct Desmontar {
        QString red;
        ~Desmontar() { QProcess::execute("fusermount", {"-u", red}); }
    } desmontar{red};
    carpeta.db = red + "/GQ130N14.MDB";
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round));
        // The empty journal the last kill left goes: each round makes its own.
        QFile::remove(compartida + "/GQ130N14.MDB-journal");
        QProcess writer;
        carpeta.start(writer, kEscritor, {"dieatbirth", carpeta.db, "UPDATE FILAS SET VALOR = VALOR + 1"});
        ASSERT_TRUE(writer.waitForFinished(30000));
        EXPECT_EQ(writer.exitStatus(), QProcess::CrashExit) << writer.readAllStandardOutput().toStdString();
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(compartida + "/GQ130N14.MDB-journal").constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0660u);
        EXPECT_EQ(st.st_gid, kGrupo);
        EXPECT_EQ(QDir(compartida).entryList({".~*"}, QDir::AllEntries | QDir::Hidden), QStringList());
        const QStringList seen = carpeta.check(kOtro, false);
        ASSERT_EQ(seen.size(), 12) << seen.join(u' ').toStdString();
        EXPECT_EQ(seen.at(11), "ok");
    }
}
