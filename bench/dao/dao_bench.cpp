// Prints the time of N inserts and N point selects done through the database
// layer and with the raw SQLite C API, and the ratio of the two: a first
// round apart, then rounds taking turns.
#include "bench/veces.h"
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
    veces::Lado insert, select;
};

void throughLayer(Times& t, const QString& path, int rows) {
    auto db = dao::DBEngine().CreateDatabase(path);
    db->Execute(QString::fromUtf8(schema));
    t.insert.medir([&] {
        db->BeginTrans();
        for (int i = 0; i < rows; ++i) {
            db->Execute(QStringLiteral("INSERT INTO PERSONAS (ID, NIF, NOMBRE, IMPORTE) VALUES (?, ?, ?, ?)"),
                        {i, nifOf(i), QStringLiteral("Nombre número %1").arg(i), i * 1.25});
        }
        db->CommitTrans();
    });
    double sum = 0;
    t.select.medir([&] {
        for (int i = 0; i < rows; ++i) {
            const int id = int((i * 7919LL) % rows);
            auto rs = db->OpenRecordset(QStringLiteral("SELECT NIF, NOMBRE, IMPORTE FROM PERSONAS WHERE ID = ?"), {id},
                                        dao::dbOpenSnapshot, dao::dbReadOnly + dao::dbForwardOnly);
            sum += rs->value(2).toDouble() + rs->value(1).toString().size() + rs->value(0).toString().size();
        }
    });
    if (sum < 0) std::puts("");
}

void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// The same work as a careful C program would do it: statements prepared once,
// values bound, text copied out into Qt strings as the layer's callers get them.
void raw(Times& t, const QString& path, int rows) {
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), db);
    check(sqlite3_exec(db, "PRAGMA foreign_keys = ON; PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr), db);
    check(sqlite3_exec(db, schema, nullptr, nullptr, nullptr), db);
    t.insert.medir([&] {
        sqlite3_stmt* insert = nullptr;
        check(sqlite3_prepare_v2(db, "INSERT INTO PERSONAS (ID, NIF, NOMBRE, IMPORTE) VALUES (?, ?, ?, ?)", -1, &insert,
                                 nullptr),
              db);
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
    });
    double sum = 0;
    t.select.medir([&] {
        sqlite3_stmt* select = nullptr;
        check(sqlite3_prepare_v2(db, "SELECT NIF, NOMBRE, IMPORTE FROM PERSONAS WHERE ID = ?", -1, &select, nullptr), db);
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
    });
    sqlite3_close(db);
    if (sum < 0) std::puts("");
}

}  // namespace

int main(int argc, char** argv) {
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    // A first round apart (cold), then five, each a new database a side,
    // taking turns and alternating which side goes first.
    Times frioLayer, frioRaw, layer, crudo;
    throughLayer(frioLayer, dir.filePath(QStringLiteral("layer0.db")), rows);
    raw(frioRaw, dir.filePath(QStringLiteral("raw0.db")), rows);
    for (int i = 1; i <= 5; ++i) {
        const QString l = dir.filePath(QStringLiteral("layer%1.db").arg(i));
        const QString r = dir.filePath(QStringLiteral("raw%1.db").arg(i));
        if (i % 2) {
            throughLayer(layer, l, rows);
            raw(crudo, r, rows);
        } else {
            raw(crudo, r, rows);
            throughLayer(layer, l, rows);
        }
    }
    std::printf("%d rows; 5 rounds after a first, taking turns (alternating which side goes first): median (min-max)\n"
                "raw: statements prepared once, values bound, texts copied out into Qt strings\n",
                rows);
    veces::informeFrio("insert, first round", frioLayer.insert, frioRaw.insert, "raw");
    veces::informeFrio("select, first round", frioLayer.select, frioRaw.select, "raw");
    veces::informe("insert", layer.insert, crudo.insert, "raw");
    veces::informe("select", layer.select, crudo.select, "raw");
    return 0;
}
