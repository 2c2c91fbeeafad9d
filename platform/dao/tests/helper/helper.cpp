// A second process for the database layer's tests.
//
//   gq_dao_helper hold <database> shared|exclusive|readonly
//     Opens the database, prints "OPEN" or "ERROR <number>", then keeps it open
//     until its standard input ends.
//   gq_dao_helper writer <database> <rows per transaction>
//     Writes transactions without end: each inserts that many rows under the
//     next transaction number and sets the counter row to that number, then
//     prints "COMMITTED <number>". Meant to be killed.
//   gq_dao_helper openloop <database> <count>
//     Prints "READY", waits for a line, then opens the database for shared use
//     and closes it that many times; prints "IN-USE <n> OTHER <n>": how many
//     opens failed as in use, and how many for any other reason.
//   gq_dao_helper execute <database> <SQL>
//     Runs the statement and commits it, prints "DONE" or "ERROR <number>".
//   gq_dao_helper spillwriter <database>
//     As writer, 20 rows a transaction, and each transaction also sets every
//     row of FILAS (more than the page cache holds, so that changed pages
//     reach the file before the commit) to its number. Meant to be killed.
//   gq_dao_helper check <database> rw|ro
//     Opens the database (read-write or read-only) and prints
//     "C <counter> T <transactions> N <rows> MIN <least FILAS> MAX <greatest FILAS> I <integrity>",
//     then, read-write, writes once more (a change of nothing) and closes;
//     "ERROR <number> <description>" on a failure.
//   gq_dao_helper noproc none|forged <decoy folder> <database> <SQL>
//     In a mount namespace of its own: /proc unmounted (none), or a tmpfs
//     at /proc whose /proc/self/fd/N links all lead to the decoy folder
//     (forged); then runs the statement as execute does. Prints
//     "SKIP <reason>" where no such namespace can be had.
//   gq_dao_helper dieatbirth <database> <SQL>
//     Runs the statement and kills itself the moment a file of the engine's
//     (its journal) has been made, before the engine uses it.
//   gq_dao_helper dieincommit <database> <SQL>
//     Runs the statement in one transaction with a page cache too small to
//     hold it, so that changed pages reach the file before the commit, and
//     kills itself inside the commit: the journal is left hot.
#include "platform/dao/dbengine.h"
#include "platform/dao/recordset.h"
#include "platform/fs/sharedfolder.h"
#include "platform/testmain/muerteencommit.h"
#include "platform/vb/error.h"

#include <QFile>
#include <QString>

#include <csignal>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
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

int spillWriter(const QString& path) {
    auto db = dao::DBEngine().OpenDatabase(path);
    long long next = db->OpenRecordset(QStringLiteral("SELECT VALOR FROM CONTADOR"), dao::dbOpenSnapshot)->value(0).toLongLong() + 1;
    for (;; ++next) {
        db->BeginTrans();
        for (int i = 0; i < 20; ++i) {
            db->Execute(QStringLiteral("INSERT INTO MOVIMIENTOS (TRANSACCION, LINEA, TEXTO) VALUES (?, ?, ?)"),
                        {QVariant(qlonglong(next)), i, QStringLiteral("línea %1 de la transacción %2").arg(i).arg(next)});
        }
        db->Execute(QStringLiteral("UPDATE FILAS SET VALOR = ?"), {QVariant(qlonglong(next))});
        db->Execute(QStringLiteral("UPDATE CONTADOR SET VALOR = ?"), {QVariant(qlonglong(next))});
        db->CommitTrans();
        std::printf("COMMITTED %lld\n", next);
        std::fflush(stdout);
    }
}

int check(const QString& path, bool readOnly) {
    try {
        auto db = dao::DBEngine().OpenDatabase(path, false, readOnly);
        const auto one = [&](const char* sql) {
            return db->OpenRecordset(QString::fromUtf8(sql), dao::dbOpenSnapshot)->value(0).toString().toStdString();
        };
        std::printf("C %s T %s N %s MIN %s MAX %s I %s\n", one("SELECT VALOR FROM CONTADOR").c_str(),
                    one("SELECT COUNT(DISTINCT TRANSACCION) FROM MOVIMIENTOS").c_str(),
                    one("SELECT COUNT(*) FROM MOVIMIENTOS").c_str(), one("SELECT MIN(VALOR) FROM FILAS").c_str(),
                    one("SELECT MAX(VALOR) FROM FILAS").c_str(), one("PRAGMA integrity_check").c_str());
        if (!readOnly) db->Execute(QStringLiteral("UPDATE CONTADOR SET VALOR = VALOR"));
        db->Close();
    } catch (const vb::Error& e) {
        std::printf("ERROR %ld %s\n", e.number(), e.description().toStdString().c_str());
    }
    std::fflush(stdout);
    return 0;
}

int openLoop(const QString& path, int count) {
    std::printf("READY\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    int inUse = 0, other = 0;
    for (int i = 0; i < count; ++i) {
        try {
            dao::DBEngine().OpenDatabase(path)->Close();
        } catch (const vb::Error& e) {
            ++(e.number() == 3356 ? inUse : other);
        }
    }
    std::printf("IN-USE %d OTHER %d\n", inUse, other);
    std::fflush(stdout);
    return 0;
}

int execute(const QString& path, const char* sql) {
    try {
        auto db = dao::DBEngine().OpenDatabase(path);
        db->Execute(QString::fromUtf8(sql));
        db->Close();
    } catch (const vb::Error& e) {
        std::printf("ERROR %ld %s\n", e.number(), e.description().toStdString().c_str());
        return 1;
    }
    std::printf("DONE\n");
    return 0;
}

int withoutProc(const std::string& mode, const char* decoy, const QString& path, const char* sql) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        std::printf("SKIP no mount namespace of its own: %s\n", std::strerror(errno));
        return 0;
    }
    if (::umount2("/proc", MNT_DETACH) != 0 && errno != EINVAL) {
        std::printf("SKIP /proc cannot be unmounted: %s\n", std::strerror(errno));
        return 0;
    }
    if (mode == "forged") {
        if (::mount("tmpfs", "/proc", "tmpfs", 0, "mode=0755") != 0 || ::mkdir("/proc/self", 0755) != 0 ||
            ::mkdir("/proc/self/fd", 0755) != 0) {
            std::printf("SKIP no tmpfs at /proc: %s\n", std::strerror(errno));
            return 0;
        }
        for (int fd = 0; fd < 1024; ++fd) {
            if (::symlink(decoy, ("/proc/self/fd/" + std::to_string(fd)).c_str()) != 0) return 3;
        }
    } else if (::access("/proc/self/fd", F_OK) == 0) {
        std::printf("SKIP /proc is still there\n");
        return 0;
    }
    std::fflush(stdout);
    const int result = execute(path, sql);
    // /proc back for what runs at the exit (LeakSanitizer reads the
    // process's threads there): the trial is over.
    if (mode == "forged") ::umount2("/proc", MNT_DETACH);
    ::mount("proc", "/proc", "proc", 0, nullptr);
    return result;
}

int dieAtBirth(const QString& path, const char* sql) {
    fs::setStepHook([](const char* step, const QString&) {
        if (std::strcmp(step, "dao.born") == 0) ::raise(SIGKILL);
    });
    return execute(path, sql);
}

int dieInCommit(const QString& path, const char* sql) {
    testsupport::dieInsideCommit(path, sql);
    return 1;  // reached only when the statements could not run
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "hold") == 0) return hold(QString::fromLocal8Bit(argv[2]), argv[3]);
    if (argc >= 4 && std::strcmp(argv[1], "writer") == 0)
        return writer(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    if (argc >= 3 && std::strcmp(argv[1], "spillwriter") == 0) return spillWriter(QString::fromLocal8Bit(argv[2]));
    if (argc >= 4 && std::strcmp(argv[1], "check") == 0)
        return check(QString::fromLocal8Bit(argv[2]), std::strcmp(argv[3], "ro") == 0);
    if (argc >= 4 && std::strcmp(argv[1], "openloop") == 0) return openLoop(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    if (argc >= 4 && std::strcmp(argv[1], "execute") == 0) return execute(QString::fromLocal8Bit(argv[2]), argv[3]);
    if (argc >= 6 && std::strcmp(argv[1], "noproc") == 0)
        return withoutProc(argv[2], argv[3], QString::fromLocal8Bit(argv[4]), argv[5]);
    if (argc >= 4 && std::strcmp(argv[1], "dieatbirth") == 0) return dieAtBirth(QString::fromLocal8Bit(argv[2]), argv[3]);
    if (argc >= 4 && std::strcmp(argv[1], "dieincommit") == 0) return dieInCommit(QString::fromLocal8Bit(argv[2]), argv[3]);
    std::fprintf(stderr, "usage: gq_dao_helper hold|writer <database> <mode>\n");
    return 2;
}
