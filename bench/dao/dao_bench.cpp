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

#include <sys/wait.h>
#include <unistd.h>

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

// A side's first round in a process of its own, as a user's first statements
// are: both sides start from the same untouched process. Run one after the
// other in one process, the side that went first paid alone the growth of the
// process's heap and of the engine's page cache, which the other found made
// (some 100 ms of 100,000 inserts: the first side's cold insert came out 1.5
// times the other's, whichever side it was).
template <typename F>
Times inOwnProcess(F&& round) {
    int out[2];
    if (::pipe(out) != 0) std::exit(1);
    const pid_t child = ::fork();
    if (child < 0) std::exit(1);
    if (child == 0) {
        ::close(out[0]);
        Times t;
        round(t);
        const double v[4] = {t.insert.pared.mediana(), t.insert.proceso.mediana(), t.select.pared.mediana(),
                             t.select.proceso.mediana()};
        const bool written = ::write(out[1], v, sizeof v) == ssize_t(sizeof v);
        ::_exit(written ? 0 : 1);
    }
    ::close(out[1]);
    double v[4] = {};
    const bool read = ::read(out[0], v, sizeof v) == ssize_t(sizeof v);
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::exit(1);
    Times t;
    t.insert.pared.agregar(v[0]);
    t.insert.proceso.agregar(v[1]);
    t.select.pared.agregar(v[2]);
    t.select.proceso.agregar(v[3]);
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    // A first round apart (cold), each side's in a process of its own, then
    // five, each a new database a side, taking turns and alternating which
    // side goes first.
    Times layer, crudo;
    const Times frioLayer =
        inOwnProcess([&](Times& t) { throughLayer(t, dir.filePath(QStringLiteral("layer0.db")), rows); });
    const Times frioRaw = inOwnProcess([&](Times& t) { raw(t, dir.filePath(QStringLiteral("raw0.db")), rows); });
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
    std::printf("%d rows; a first round each in a process of its own, then 5 rounds taking turns (alternating which "
                "side goes first): median (min-max)\n"
                "raw: statements prepared once, values bound, texts copied out into Qt strings\n",
                rows);
    veces::informeFrio("insert, first round", frioLayer.insert, frioRaw.insert, "raw");
    veces::informeFrio("select, first round", frioLayer.select, frioRaw.select, "raw");
    veces::informe("insert", layer.insert, crudo.insert, "raw");
    veces::informe("select", layer.select, crudo.select, "raw");
    return 0;
}
