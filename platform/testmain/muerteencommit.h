#pragma once

// A writer killed inside its commit, as a power cut or a kill would stop the
// program: it holds the database's use as the program does, runs the
// statements in one transaction with a page cache too small to hold it (so
// that changed pages reach the file), and kills itself with SIGKILL inside the
// commit. What it leaves is a hot journal. Run it in a child process.
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"

#include <QFile>
#include <QString>

#include <csignal>
#include <sqlite3.h>

namespace testsupport {

// Returns only when the statements could not run: the commit kills the process.
inline bool dieInsideCommit(const QString& path, const char* sql) {
    auto use = dao::DBEngine().OpenDatabase(path);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return false;
    sqlite3_exec(db, "PRAGMA cache_size = 1", nullptr, nullptr, nullptr);
    sqlite3_commit_hook(
        db,
        [](void*) -> int {
            std::raise(SIGKILL);
            return 0;
        },
        nullptr);
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return false;
}

}  // namespace testsupport
