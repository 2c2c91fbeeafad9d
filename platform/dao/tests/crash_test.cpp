// A writer process killed at random moments of its transactions: every time,
// the database must be sound, hold every committed transaction whole and
// nothing of the one that was cut short.
#include "daofixture.h"

#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <csignal>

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
