// A second process for the database layer's tests.
//
//   gq_dao_helper hold <database> shared|exclusive|readonly
//     Opens the database, prints "OPEN" or "ERROR <number>", then keeps it open
//     until its standard input ends.
//   gq_dao_helper writer <database> <rows per transaction>
//     Writes transactions without end: each inserts that many rows under the
//     next transaction number and sets the counter row to that number, then
//     prints "COMMITTED <number>". Meant to be killed.
//   gq_dao_helper dieincommit <database> <SQL>
//     Runs the statement in one transaction with a page cache too small to
//     hold it, so that changed pages reach the file before the commit, and
//     kills itself inside the commit: the journal is left hot.
#include "platform/dao/dbengine.h"
#include "platform/vb/error.h"

#include <QFile>
#include <QString>

#include <csignal>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace {

int hold(const QString& path, const std::string& mode) {
    std::shared_ptr<dao::Database> db;
    try {
        db = dao::DBEngine().OpenDatabase(path, mode == "exclusive", mode == "readonly");
    } catch (const vb::Error& e) {
        std::printf("ERROR %ld\n", e.number());
        std::fflush(stdout);
        return 0;
    }
    std::printf("OPEN\n");
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    db->Close();
    return 0;
}

int writer(const QString& path, int rowsPerTransaction) {
    auto db = dao::DBEngine().OpenDatabase(path);
    auto last = db->OpenRecordset(QStringLiteral("SELECT VALOR FROM CONTADOR"), dao::dbOpenSnapshot);
    long long next = last->value(0).toLongLong() + 1;
    for (;; ++next) {
        db->BeginTrans();
        for (int i = 0; i < rowsPerTransaction; ++i) {
            db->Execute(QStringLiteral("INSERT INTO MOVIMIENTOS (TRANSACCION, LINEA, TEXTO) VALUES (?, ?, ?)"),
                        {QVariant(qlonglong(next)), i, QStringLiteral("línea %1 de la transacción %2").arg(i).arg(next)});
        }
        db->Execute(QStringLiteral("UPDATE CONTADOR SET VALOR = ?"), {QVariant(qlonglong(next))});
        db->CommitTrans();
        std::printf("COMMITTED %lld\n", next);
        std::fflush(stdout);
    }
}

int dieInCommit(const QString& path, const char* sql) {
    auto db = dao::DBEngine().OpenDatabase(path);  // holds the database's use as the program does
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    sqlite3_exec(handle, "PRAGMA cache_size = 1", nullptr, nullptr, nullptr);
    sqlite3_commit_hook(
        handle,
        [](void*) -> int {
            std::raise(SIGKILL);
            return 0;
        },
        nullptr);
    if (sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return 1;
    if (sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return 1;
    sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
    return 1;  // never reached: the commit kills the process
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "hold") == 0) return hold(QString::fromLocal8Bit(argv[2]), argv[3]);
    if (argc >= 4 && std::strcmp(argv[1], "writer") == 0)
        return writer(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    if (argc >= 4 && std::strcmp(argv[1], "dieincommit") == 0) return dieInCommit(QString::fromLocal8Bit(argv[2]), argv[3]);
    std::fprintf(stderr, "usage: gq_dao_helper hold|writer <database> <mode>\n");
    return 2;
}
