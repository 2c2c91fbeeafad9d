// Prints the time of N inserts and N point selects done through the database
// layer and with the raw SQLite C API, and the ratio of the two.
#include "platform/dao/dbengine.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace {

const char* schema = "CREATE TABLE PERSONAS (ID INTEGER PRIMARY KEY, NIF TEXT, NOMBRE TEXT, IMPORTE REAL)";

QString nifOf(int i) { return QStringLiteral("%1X").arg(i, 8, 10, QLatin1Char('0')); }

struct Times {
    qint64 insertNs = 0;
    qint64 selectNs = 0;
};

Times throughLayer(const QString& path, int rows) {
    Times t;
    auto db = dao::DBEngine().CreateDatabase(path);
    db->Execute(QString::fromUtf8(schema));
    QElapsedTimer timer;
    timer.start();
    db->BeginTrans();
    for (int i = 0; i < rows; ++i) {
        db->Execute(QStringLiteral("INSERT INTO PERSONAS (ID, NIF, NOMBRE, IMPORTE) VALUES (?, ?, ?, ?)"),
                    {i, nifOf(i), QStringLiteral("Nombre número %1").arg(i), i * 1.25});
    }
    db->CommitTrans();
    t.insertNs = timer.nsecsElapsed();
    timer.restart();
    double sum = 0;
    for (int i = 0; i < rows; ++i) {
        const int id = int((i * 7919LL) % rows);
        auto rs = db->OpenRecordset(QStringLiteral("SELECT NIF, NOMBRE, IMPORTE FROM PERSONAS WHERE ID = ?"), {id},
                                    dao::dbOpenSnapshot, dao::dbReadOnly + dao::dbForwardOnly);
        sum += rs->value(2).toDouble() + rs->value(1).toString().size() + rs->value(0).toString().size();
    }
    t.selectNs = timer.nsecsElapsed();
    if (sum < 0) std::puts("");
    return t;
}

void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// The same work as a careful C program would do it: statements prepared once,
// values bound, text copied out into Qt strings as the layer's callers get them.
Times raw(const QString& path, int rows) {
    Times t;
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), db);
    check(sqlite3_exec(db, "PRAGMA foreign_keys = ON; PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr), db);
    check(sqlite3_exec(db, schema, nullptr, nullptr, nullptr), db);
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO PERSONAS (ID, NIF, NOMBRE, IMPORTE) VALUES (?, ?, ?, ?)", -1, &insert, nullptr), db);
    check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
    for (int i = 0; i < rows; ++i) {
        const QByteArray nif = nifOf(i).toUtf8();
        const QByteArray name = QStringLiteral("Nombre número %1").arg(i).toUtf8();
        sqlite3_bind_int64(insert, 1, i);
        sqlite3_bind_text(insert, 2, nif.constData(), int(nif.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 4, i * 1.25);
        check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_finalize(insert);
    t.insertNs = timer.nsecsElapsed();
    timer.restart();
    sqlite3_stmt* select = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT NIF, NOMBRE, IMPORTE FROM PERSONAS WHERE ID = ?", -1, &select, nullptr), db);
    double sum = 0;
    for (int i = 0; i < rows; ++i) {
        sqlite3_bind_int64(select, 1, (i * 7919LL) % rows);
        if (sqlite3_step(select) == SQLITE_ROW) {
            const QString nif = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                                                  sqlite3_column_bytes(select, 0));
            const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 1)),
                                                   sqlite3_column_bytes(select, 1));
            sum += sqlite3_column_double(select, 2) + name.size() + nif.size();
        }
        sqlite3_reset(select);
    }
    sqlite3_finalize(select);
    t.selectNs = timer.nsecsElapsed();
    sqlite3_close(db);
    if (sum < 0) std::puts("");
    return t;
}

void print(const char* what, qint64 layerNs, qint64 rawNs, int rows) {
    std::printf("%-8s layer %8.1f ms  raw %8.1f ms  ratio %.2f  (%.2f us per row through the layer)\n", what,
                layerNs / 1e6, rawNs / 1e6, double(layerNs) / double(rawNs), layerNs / 1e3 / rows);
}

}  // namespace

int main(int argc, char** argv) {
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    const Times r = raw(dir.filePath(QStringLiteral("raw.db")), rows);
    const Times l = throughLayer(dir.filePath(QStringLiteral("layer.db")), rows);
    std::printf("%d rows\n", rows);
    print("insert", l.insertNs, r.insertNs, rows);
    print("select", l.selectNs, r.selectNs, rows);
    print("total", l.insertNs + l.selectNs, r.insertNs + r.selectNs, rows);
    return 0;
}
