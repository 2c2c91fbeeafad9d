// A writer process killed at random moments of its transactions: every time,
// the database must be sound, hold every committed transaction whole and
// nothing of the one that was cut short.
#include "daofixture.h"
#include "cuentasmuerte.h"
#include "carreralectores.h"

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
        ASSERT_TRUE(writer.waitForStarted(-1));
        ASSERT_TRUE(writer.waitForReadyRead(-1)) << "the writer never committed";
        QThread::usleep(QRandomGenerator::global()->bounded(40000));
        ::kill(pid_t(writer.processId()), SIGKILL);
        ASSERT_TRUE(writer.waitForFinished(-1));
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
        ASSERT_TRUE(writer.waitForFinished(-1));
        ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit) << "the writer did not die inside its commit";
        ASSERT_TRUE(QFileInfo(path() + "-journal").size() > 0) << "no hot journal was left";

        auto db = engine.OpenDatabase(path(), false, readOnly);
        EXPECT_EQ(number(*db, "SELECT SUM(VALOR) FROM FILAS"), 3000LL * 3001 / 2);
        EXPECT_EQ(db->OpenRecordset("PRAGMA integrity_check")->value(0).toString(), "ok");
        db->Close();
        EXPECT_FALSE(QFileInfo::exists(path() + "-journal"));
    }
}

// Readers that only read, opening and reading while a writer is killed at
// random moments of its transactions (changed pages reach the file before
// each commit, so a kill inside one leaves its journal hot, met by a
// read-only open or by a read after it): every read sees one committed
// transaction whole, and none fails, with 3027 or any other number. Ten
// kills here; the bench's long count runs fifty (gq_dao_lectores).
TEST_F(DaoTest, ReadOnlyReadsMeetingAWriterKilledAtAnyMomentSeeOnlyCommittedTransactions) {
    carrera::lectoresAnteUnEscritorMatado(path(), 10);
}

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
    muerte::CarpetaPegajosa carpeta;
    ASSERT_TRUE(carpeta.make());
    const QString& db = carpeta.db;
    long long committed = 0;
    int journalsLeft = 0;
    for (int round = 0; round < kMuertes; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round));
        QProcess writer;
        carpeta.start(writer, muerte::kEscritor, {"spillwriter", db});
        ASSERT_TRUE(writer.waitForStarted(-1));
        ASSERT_TRUE(writer.waitForReadyRead(-1)) << "the writer never committed";
        QThread::usleep(QRandomGenerator::global()->bounded(120000));
        ::kill(pid_t(writer.processId()), SIGKILL);
        ASSERT_TRUE(writer.waitForFinished(-1));
        const long long reported = lastReported(writer);
        ASSERT_GE(reported, committed);
        struct stat journal {};
        if (::stat(QFile::encodeName(db + "-journal").constData(), &journal) == 0 && journal.st_size > 0) {
            EXPECT_EQ(journal.st_uid, muerte::kEscritor);
            ++journalsLeft;
        }

        const QStringList seen = carpeta.check(muerte::kOtro, round % 2 == 1);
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
    muerte::CarpetaPegajosa carpeta;
    ASSERT_TRUE(carpeta.make());
    QProcess writer;
    carpeta.start(writer, muerte::kEscritor, {"dieincommit", carpeta.db, "UPDATE FILAS SET VALOR = VALOR + 100000"});
    ASSERT_TRUE(writer.waitForFinished(-1));
    ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit) << "the writer did not die inside its commit";
    const QString journal = carpeta.db + "-journal";
    ASSERT_GT(QFileInfo(journal).size(), 0) << "no hot journal was left";
    ASSERT_EQ(::chmod(QFile::encodeName(journal).constData(), 0600), 0);
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "read-write");
        const QString seen = carpeta.check(muerte::kOtro, readOnly).join(u' ');
        EXPECT_TRUE(seen.startsWith("ERROR 3051 ")) << seen.toStdString();
        EXPECT_TRUE(seen.contains("'" + QString::number(muerte::kEscritor) + "'")) << seen.toStdString();
        EXPECT_TRUE(seen.contains(journal)) << seen.toStdString();
        EXPECT_FALSE(seen.contains("disco")) << seen.toStdString();
    }
    const QStringList own = carpeta.check(muerte::kEscritor, false);
    ASSERT_EQ(own.size(), 12) << own.join(u' ').toStdString();
    EXPECT_EQ(own.at(7), "0");
    EXPECT_EQ(own.at(9), "0");
    EXPECT_EQ(own.at(11), "ok");
    EXPECT_EQ(carpeta.check(muerte::kOtro, false).size(), 12);
}

// The journal is born with its final mode and group (muerte::journalsBornFinal):
// ten kills a folder here; fifty, by hand, in bench/dao (gq_dao_kills).
TEST(CuentasMuerte, AJournalIsBornWithItsDatabasesModeWhateverTheWritersUmask) { muerte::journalsBornFinal(10); }

// A journal another account left closed to this one (made under umask 077,
// empty: nothing to take back) is told by its own name and its owner's
// account, never as the database beside it; once that account has written
// (its journal emptied or gone), the other writes again.
TEST(CuentasMuerte, AJournalClosedToThisAccountIsToldByItsNameAndOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "a second account is needed: the test runs two through setpriv when run as root";
    if (QStandardPaths::findExecutable("setpriv").isEmpty()) GTEST_SKIP() << "setpriv is needed to run the two accounts";
    for (const mode_t modo : {mode_t(02770), mode_t(03770)}) {
        SCOPED_TRACE("folder " + std::to_string(modo));
        muerte::CarpetaPegajosa carpeta(modo);
        ASSERT_TRUE(carpeta.make());
        const QString journal = carpeta.db + "-journal";
        const int fd = ::open(QFile::encodeName(journal).constData(), O_CREAT | O_EXCL | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
        ASSERT_EQ(::chown(QFile::encodeName(journal).constData(), muerte::kEscritor, muerte::kGrupo), 0);
        QProcess p;
        carpeta.start(p, muerte::kOtro, {"execute", carpeta.db, "UPDATE CONTADOR SET VALOR = VALOR + 1"});
        ASSERT_TRUE(p.waitForFinished(-1));
        const QString seen = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        EXPECT_TRUE(seen.startsWith("ERROR 3051 ")) << seen.toStdString();
        EXPECT_TRUE(seen.contains("'" + journal + "'")) << seen.toStdString();
        EXPECT_TRUE(seen.contains("'" + QString::number(muerte::kEscritor) + "'")) << seen.toStdString();
        EXPECT_EQ(carpeta.check(muerte::kEscritor, false).size(), 12);
        EXPECT_EQ(carpeta.check(muerte::kOtro, false).size(), 12);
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
    muerte::CarpetaPegajosa carpeta(02770);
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
        carpeta.start(writer, muerte::kEscritor, {"dieatbirth", carpeta.db, "UPDATE FILAS SET VALOR = VALOR + 1"});
        ASSERT_TRUE(writer.waitForFinished(-1));
        EXPECT_EQ(writer.exitStatus(), QProcess::CrashExit) << writer.readAllStandardOutput().toStdString();
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(compartida + "/GQ130N14.MDB-journal").constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0660u);
        EXPECT_EQ(st.st_gid, muerte::kGrupo);
        EXPECT_EQ(QDir(compartida).entryList({".~*"}, QDir::AllEntries | QDir::Hidden), QStringList());
        const QStringList seen = carpeta.check(muerte::kOtro, false);
        ASSERT_EQ(seen.size(), 12) << seen.join(u' ').toStdString();
        EXPECT_EQ(seen.at(11), "ok");
    }
}
