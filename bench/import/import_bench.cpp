// A 10,000-record file of a parent and a child entity through the wizard's
// reading pass and import run into a host's table. No program of the project
// hosts the wizard (the main program's part of the import is the import
// marks); the host here is the bench's own and stores each record as the
// program stores a row: a statement with its values through the storage
// interface (clsInterfazAlmacDAO36::booEjecutarSQL), the whole run in one
// transaction of its database. The test host's definitions database and the
// records' layout (libs/import/tests/fixtura.h) make the data, not the road.
// The wizard runs against the same file read, taken apart as the format lays
// its records out and written by raw prepared inserts through the SQLite C API
// in one transaction. Each side
// runs several times into a fresh database, taking turns and alternating which
// goes first; median (min-max) are printed, and the rows of both sides are
// compared at the end (same rows, same values, same types). The headline is
// the user's whole import (reading pass and import run) against the raw side;
// the first run of each side is printed apart (it also pays for the first use
// of the toolkit's windows and fonts). Besides the wall time, the processor
// time of the thread is given for each part: on a busy machine it moves less.
// With GQ_BENCH_CADA set, each run's processor times are printed as well.
// Argument: [runs] (default 7).
#include "libs/import/F_IMPORTAR.h"
#include "libs/database/storage/SentenciaSQL.h"
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "libs/import/tests/fixtura.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/vb/error.h"
#include "platform/ui/scriptedhandler.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kParejas = 5000;

// Processor time of this thread, in microseconds.
qint64 cpu() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// Wall and processor microseconds of one part.
struct Tiempo {
    qint64 pared = 0, proceso = 0;
};

qint64 mediana(std::vector<qint64> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

[[noreturn]] void fallar(const char* que, sqlite3* db) {
    std::fprintf(stderr, "%s: %s\n", que, db ? sqlite3_errmsg(db) : "");
    std::exit(1);
}

// The host: what it is handed checked for its key, and stored as the program
// stores a row, through the storage interface, in table DATOS of its own
// database; the import run is one transaction.
class AnfitrionAlmacen : public AppImportacion {
public:
    explicit AnfitrionAlmacen(const QString& ruta) {
        auto db = dao::DBEngine().CreateDatabase(ruta);
        db->Execute(QStringLiteral("CREATE TABLE DATOS (ENTIDAD TEXT, V1 TEXT, V2 TEXT, V3 TEXT, PADRE_V1 TEXT, "
                                   "SUSTITUIR INTEGER)"));
        db->Close();
        if (!m_almacen.booConectar(ruta, false, false, 2015)) throw vb::Error(3044, ruta);
    }
    clsInterfazAlmacDAO36& almacen() { return m_almacen; }

    void CargarFormato(QString&) override {}
    bool booRechazarTodo() const override { return false; }
    void booRechazarTodo(bool) override {}
    bool booIdentificarRegistrosEspeciales(QString&, QString&, bool, QString&) override { return false; }
    bool booValidar(vb::Collection& datos, const QString& entidad, clsGesImportacion&, QString&, QString&,
                    bool& rechazo, bool& existe, vb::Collection&) override {
        rechazo = existe = false;
        return !datos.collection(entidad)->Item(QStringLiteral("K_1")).toString().trimmed().isEmpty();
    }
    void IniciarImportacion() override { m_almacen.Dtb()->BeginTrans(); }
    void TerminarImportacion(bool confirmar) override {
        if (confirmar) m_almacen.Dtb()->CommitTrans();
        else m_almacen.Dtb()->Rollback();
    }
    bool booImportar(vb::Collection& datos, const QString& entidad, vb::Collection&, QString&, bool&, bool& sustituir,
                     bool, vb::Collection&) override {
        const vb::CollectionPtr mac = datos.collection(entidad);
        const auto valor = [&](const QString& clave) { return mac->Exists(clave) ? mac->Item(clave).toString() : QString(); };
        const QString padre = datos.Count() > 1 ? datos.collection(2)->Item(QStringLiteral("K_1")).toString() : QString();
        const SentenciaSQL insertar(QStringLiteral("INSERT INTO DATOS VALUES (?, ?, ?, ?, ?, ?)"),
                                    {entidad, valor(QStringLiteral("K_1")), valor(QStringLiteral("K_2")),
                                     valor(QStringLiteral("K_3")), padre, sustituir ? 1 : 0});
        qint32 error = 0;
        if (!m_almacen.booEjecutarSQL(insertar, false, false, &error))
            throw vb::Error(error, QStringLiteral("the host could not store the record"));
        return true;
    }

private:
    clsInterfazAlmacDAO36 m_almacen;
};

// The raw side: the data file read whole and taken apart by the format's
// places (texts in capitals, as the import stores them), a table of the
// host's columns, the same rows bound as the host binds them (texts, a
// parent's own parent as an empty text, the flag as an integer), in one
// transaction. Returns the time of the reading, the inserts and their commit.
Tiempo insertarCrudo(const QString& ruta, const QString& datos) {
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(ruta).constData(), &db) != SQLITE_OK) fallar("open", db);
    sqlite3_exec(db, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
    if (sqlite3_exec(db, "CREATE TABLE DATOS (ENTIDAD TEXT, V1 TEXT, V2 TEXT, V3 TEXT, PADRE_V1 TEXT, SUSTITUIR INTEGER)",
                     nullptr, nullptr, nullptr) != SQLITE_OK)
        fallar("create", db);
    QElapsedTimer reloj;
    reloj.start();
    const qint64 cpu0 = cpu();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insertar = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT INTO DATOS VALUES (?, ?, ?, ?, ?, ?)", -1, &insertar, nullptr) != SQLITE_OK)
        fallar("prepare", db);
    const auto fila = [&](const QString& entidad, const QString& v1, const QString& v2, const QString& v3,
                          const QString& padre) {
        int k = 1;
        for (const QString& v : {entidad, v1, v2, v3, padre}) {
            const QByteArray u = v.toUtf8();
            sqlite3_bind_text(insertar, k++, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        }
        sqlite3_bind_int(insertar, 6, 0);
        if (sqlite3_step(insertar) != SQLITE_DONE) fallar("insert", db);
        sqlite3_reset(insertar);
    };
    QFile fichero(datos);
    if (!fichero.open(QIODevice::ReadOnly)) fallar("read", db);
    const QString texto = QString::fromLatin1(fichero.readAll());
    int leidas = 0;
    for (const QStringView linea : QStringView(texto).split(u"\r\n", Qt::SkipEmptyParts)) {
        const QString codigo = linea.mid(3, 5).toString();
        if (linea.startsWith(u"PAD"))
            fila(QStringLiteral("PADRE"), codigo, linea.mid(8, 20).toString().toUpper(), linea.mid(28, 6).toString(),
                 QString());
        else if (linea.startsWith(u"HIJ"))
            fila(QStringLiteral("HIJO"), codigo, linea.mid(8, 4).toString(), linea.mid(12, 10).toString().toUpper(),
                 codigo);
        else
            fallar("record", db);
        ++leidas;
    }
    if (leidas != 2 * kParejas) fallar("records", db);
    sqlite3_finalize(insertar);
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) fallar("commit", db);
    const Tiempo t{reloj.nsecsElapsed() / 1000, cpu() - cpu0};
    sqlite3_close(db);
    return t;
}

// Rows of one table that the other lacks, both ways, values and types compared.
int diferencias(const QString& crudo, const QString& host) {
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(crudo).constData(), &db) != SQLITE_OK) fallar("open", db);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "ATTACH ?1 AS h", -1, &s, nullptr) != SQLITE_OK) fallar("attach", db);
    const QByteArray rutaHost = host.toUtf8();
    sqlite3_bind_text(s, 1, rutaHost.constData(), int(rutaHost.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(s) != SQLITE_DONE) fallar("attach", db);
    sqlite3_finalize(s);
    const char* sql =
        "WITH a AS (SELECT ENTIDAD, V1, V2, V3, PADRE_V1, SUSTITUIR, typeof(V1) || typeof(V2) || typeof(V3) || "
        "typeof(PADRE_V1) || typeof(SUSTITUIR) AS t FROM main.DATOS), "
        "b AS (SELECT ENTIDAD, V1, V2, V3, PADRE_V1, SUSTITUIR, typeof(V1) || typeof(V2) || typeof(V3) || "
        "typeof(PADRE_V1) || typeof(SUSTITUIR) AS t FROM h.DATOS) "
        "SELECT (SELECT count(*) FROM (SELECT * FROM a EXCEPT SELECT * FROM b)) + "
        "(SELECT count(*) FROM (SELECT * FROM b EXCEPT SELECT * FROM a)) + "
        "abs((SELECT count(*) FROM a) - (SELECT count(*) FROM b))";
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK || sqlite3_step(s) != SQLITE_ROW)
        fallar("compare", db);
    const int n = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    // A few of them, to see what differs.
    const char* muestra =
        "SELECT * FROM (SELECT 'raw ', * FROM (SELECT * FROM a EXCEPT SELECT * FROM b) LIMIT 3) UNION ALL "
        "SELECT * FROM (SELECT 'host', * FROM (SELECT * FROM b EXCEPT SELECT * FROM a) LIMIT 3)";
    const QByteArray consulta = QByteArray(sql).left(QByteArray(sql).indexOf("SELECT (SELECT")) + muestra;
    if (n > 0 && sqlite3_prepare_v2(db, consulta.constData(), -1, &s, nullptr) == SQLITE_OK) {
        for (int k = 0; k < 6 && sqlite3_step(s) == SQLITE_ROW; ++k) {
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                const auto* t = sqlite3_column_text(s, c);
                std::fprintf(stderr, "%s[%s]", c ? " " : "", t ? reinterpret_cast<const char*>(t) : "NULL");
            }
            std::fputc('\n', stderr);
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int veces = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    ui::ScriptedHandler respuestas;
    respuestas.setLenient();
    ui::setHandler(&respuestas);
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("DEF.MDB"));
    fixtura::CrearDefiniciones(base);
    QStringList lineas;
    for (int i = 0; i < kParejas; ++i)
        lineas << fixtura::Padre(QString::number(i), QStringLiteral("Padre"), i)
               << fixtura::Hijo(QString::number(i), 1, QStringLiteral("Hijo"));
    const QString datos = dir.filePath(QStringLiteral("datos.txt"));
    {
        QFile f(datos);
        if (!f.open(QIODevice::WriteOnly)) return 1;
        f.write(lineas.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    }

    auto g = std::make_unique<clsGesImportacion>();
    g->StrFicheroINI = dir.filePath(QStringLiteral("g.ini"));
    g->booAgregarFormato(QStringLiteral("A"), base, QStringLiteral("FTO_A"), QStringLiteral("A"), false);
    g->booInicializar(base);

    std::vector<qint64> abrir, lectura, importacion, usuario, asistente, crudo;
    std::vector<qint64> cpuLectura, cpuImportacion, cpuUsuario, cpuAsistente, cpuCrudo;
    Tiempo frioUsuario, frioCrudo;
    QString rutaHost, rutaCruda;
    int filas = 0;
    int vez = 0;
    // The wizard of one run, its parts kept unless it is the cold first run.
    const auto programa = [&](bool frio) {
        rutaHost = dir.filePath(QStringLiteral("HOST%1.MDB").arg(vez));
        auto host = std::make_shared<AnfitrionAlmacen>(rutaHost);
        g->objAppImportacion = host;
        QElapsedTimer reloj;
        reloj.start();
        const qint64 c0 = cpu();
        qint64 t1 = 0, t2 = 0, t3 = 0, c1 = 0, c2 = 0, c3 = 0;
        {
            F_IMPORTAR w;
            w.objGesImportacion(g.get());
            w.Form_Load();
            qobject_cast<QLineEdit*>(w.control(QStringLiteral("txt"), 0))->setText(datos);
            t1 = reloj.nsecsElapsed();
            c1 = cpu();
            w.cmd_Click(1);
            t2 = reloj.nsecsElapsed();
            c2 = cpu();
            w.cmd_Click(1);
            w.cmd_Click(1);
            t3 = reloj.nsecsElapsed();
            c3 = cpu();
            if (w.lngPaso() != 3) std::exit(1);
        }
        const qint64 t4 = reloj.nsecsElapsed();
        const qint64 c4 = cpu();
        if (qEnvironmentVariableIsSet("GQ_BENCH_CADA"))
            std::printf("run %d: processor time of the reading pass %lld us, of the import run %lld us\n", vez,
                        static_cast<long long>(c2 - c1), static_cast<long long>(c3 - c2));
        if (frio) {
            frioUsuario = {(t3 - t1) / 1000, c3 - c1};
        } else {
            cpuLectura.push_back(c2 - c1);
            cpuImportacion.push_back(c3 - c2);
            cpuUsuario.push_back(c3 - c1);
            cpuAsistente.push_back(c4 - c0);
            abrir.push_back(t1 / 1000);
            lectura.push_back((t2 - t1) / 1000);
            importacion.push_back((t3 - t2) / 1000);
            usuario.push_back((t3 - t1) / 1000);
            asistente.push_back(t4 / 1000);
        }
        filas = host->almacen().Dtb()->OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM DATOS"))->value(0).toInt();
        g->objAppImportacion.reset();
        host->almacen().CerrarBD();
    };
    const auto raw = [&](bool frio) {
        rutaCruda = dir.filePath(QStringLiteral("RAW%1.MDB").arg(vez));
        const Tiempo t = insertarCrudo(rutaCruda, datos);
        if (frio) {
            frioCrudo = t;
        } else {
            crudo.push_back(std::max<qint64>(t.pared, 1));
            cpuCrudo.push_back(std::max<qint64>(t.proceso, 1));
        }
    };
    // The first run of each side apart (it pays for the first use of the
    // toolkit's windows and fonts); then the runs, taking turns and
    // alternating which side goes first.
    programa(true);
    raw(true);
    for (vez = 1; vez <= veces; ++vez) {
        if (vez % 2) {
            programa(false);
            raw(false);
        } else {
            raw(false);
            programa(false);
        }
    }
    const int distintas = diferencias(rutaCruda, rutaHost);
    const auto ms = [](const std::vector<qint64>& v) {
        std::vector<qint64> o = v;
        std::sort(o.begin(), o.end());
        return QStringLiteral("%1 (%2-%3)")
            .arg(double(o[o.size() / 2]) / 1000.0, 0, 'f', 1)
            .arg(double(o.front()) / 1000.0, 0, 'f', 1)
            .arg(double(o.back()) / 1000.0, 0, 'f', 1)
            .toStdString();
    };
    const double rawMs = double(mediana(crudo));
    const double rawCpu = double(mediana(cpuCrudo));
    std::printf("records: %d, host rows: %d, rows differing from the raw side's: %d; %d runs after a first, taking "
                "turns (alternating which goes first): median (min-max) ms\n",
                2 * kParejas, filas, distintas, veces);
    std::printf("raw: the same file read, split as the format lays its records out and inserted by prepared "
                "statements in one transaction\n");
    std::printf("import (reading pass + import run): %s, processor %s\n", ms(usuario).c_str(), ms(cpuUsuario).c_str());
    std::printf("raw reading, splitting and inserts: %s, processor %s\n", ms(crudo).c_str(), ms(cpuCrudo).c_str());
    std::printf("ratio, import / raw: wall %.2f, processor %.2f\n", double(mediana(usuario)) / rawMs,
                double(mediana(cpuUsuario)) / rawCpu);
    std::printf("first run apart (cold): import %.1f ms, processor %.1f ms; raw %.1f ms, processor %.1f ms; "
                "ratio wall %.2f, processor %.2f\n",
                double(frioUsuario.pared) / 1000.0, double(frioUsuario.proceso) / 1000.0,
                double(frioCrudo.pared) / 1000.0, double(frioCrudo.proceso) / 1000.0,
                double(frioUsuario.pared) / double(std::max<qint64>(frioCrudo.pared, 1)),
                double(frioUsuario.proceso) / double(std::max<qint64>(frioCrudo.proceso, 1)));
    std::printf("parts: window open %s; reading pass %s (processor %s); import run %s (processor %s); "
                "whole wizard %s (processor %s, ratio %.2f)\n",
                ms(abrir).c_str(), ms(lectura).c_str(), ms(cpuLectura).c_str(), ms(importacion).c_str(),
                ms(cpuImportacion).c_str(), ms(asistente).c_str(), ms(cpuAsistente).c_str(),
                double(mediana(cpuAsistente)) / rawCpu);
    return filas == 2 * kParejas && distintas == 0 ? 0 : 1;
}
