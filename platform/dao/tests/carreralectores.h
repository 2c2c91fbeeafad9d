#pragma once

// Readers that only read while a writer is killed at random moments of its
// transactions, for the database layer's tests (a few kills) and the bench's
// long count (fifty).
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/dao/recordset.h"
#include "platform/testmain/testsupport.h"
#include "platform/vb/error.h"

#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStringList>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

namespace carrera {

constexpr int kFilasPorTransaccion = 20;

// The database `bd` (not there yet) made with the tables of the helper's
// spillwriter; then `rounds` times a spillwriter is started and killed at a
// random moment, while a thread opens the database read-only and reads it
// again and again (twice an open). No read may fail, with any number, nor
// see a transaction in part.
inline void lectoresAnteUnEscritorMatado(const QString& bd, int rounds) {
    dao::DBEngine().CreateDatabase(bd)->ExecuteScript(QStringLiteral(
                     "CREATE TABLE MOVIMIENTOS (TRANSACCION INTEGER, LINEA INTEGER, TEXTO TEXT,"
                     " PRIMARY KEY (TRANSACCION, LINEA));"
                     "CREATE TABLE CONTADOR (VALOR INTEGER); INSERT INTO CONTADOR VALUES (0);"
                     "CREATE TABLE FILAS (ID INTEGER PRIMARY KEY, VALOR INTEGER, TEXTO TEXT);"
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                     "INSERT INTO FILAS SELECT i, 0, hex(randomblob(400)) FROM n;"));
    // One statement, one read: the counter, the transactions and rows it
    // stands for, and the rows every transaction sets to its number.
    const QString read = QStringLiteral(
        "SELECT (SELECT VALOR FROM CONTADOR), (SELECT COUNT(DISTINCT TRANSACCION) FROM MOVIMIENTOS),"
        " (SELECT COUNT(*) FROM MOVIMIENTOS), (SELECT MIN(VALOR) FROM FILAS), (SELECT MAX(VALOR) FROM FILAS)");
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::mutex found;
    std::map<long, int> errors;  // number -> how many
    QStringList torn;
    std::thread reader([&] {
        const dao::DBEngine own;
        while (!stop.load()) {
            try {
                auto db = own.OpenDatabase(bd, false, true);
                for (int again = 0; again < 2; ++again) {
                    auto rs = db->OpenRecordset(read, dao::dbOpenSnapshot);
                    const long long c = rs->value(0).toLongLong();
                    if (rs->value(1).toLongLong() != c || rs->value(2).toLongLong() != c * kFilasPorTransaccion ||
                        rs->value(3).toLongLong() != c || rs->value(4).toLongLong() != c) {
                        const std::lock_guard<std::mutex> lock(found);
                        torn.append(QStringLiteral("%1 %2 %3 %4 %5")
                                        .arg(c)
                                        .arg(rs->value(1).toLongLong())
                                        .arg(rs->value(2).toLongLong())
                                        .arg(rs->value(3).toLongLong())
                                        .arg(rs->value(4).toLongLong()));
                    }
                    ++reads;
                }
            } catch (const vb::Error& e) {
                const std::lock_guard<std::mutex> lock(found);
                ++errors[e.number()];
                ++reads;
            }
        }
    });
    auto stopReader = qScopeGuard([&] {
        stop = true;
        reader.join();
    });
    int hot = 0;
    for (int round = 0; round < rounds; ++round) {
        QProcess writer;
        writer.start(QStringLiteral(GQ_DAO_HELPER), {QStringLiteral("spillwriter"), bd});
        ASSERT_TRUE(writer.waitForStarted(-1));
        ASSERT_TRUE(writer.waitForReadyRead(-1)) << "the writer never committed";
        QThread::usleep(QRandomGenerator::global()->bounded(40000));
        ::kill(pid_t(writer.processId()), SIGKILL);
        ASSERT_TRUE(writer.waitForFinished(-1));
        if (QFileInfo(bd + "-journal").size() > 0) ++hot;
        // The reader meets what the kill left before the next writer starts.
        const int before = reads.load();
        ASSERT_TRUE(testsupport::waitUntil([&] { return reads.load() >= before + 4; }, "the reader read after the kill"));
    }
    stopReader.dismiss();
    stop = true;
    reader.join();
    QStringList said;
    for (const auto& [number, count] : errors) said.append(QStringLiteral("%1 x%2").arg(number).arg(count));
    EXPECT_TRUE(errors.empty()) << said.join(", ").toStdString();
    EXPECT_TRUE(torn.isEmpty()) << torn.join("; ").toStdString();
    std::printf("%d reads, %d kills left a journal behind\n", reads.load(), hot);
}

}  // namespace carrera
