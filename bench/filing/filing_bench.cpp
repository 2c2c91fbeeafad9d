// Prints the time of loading N declarations of LST03 through the filing manager
// (statement built from the fields, rows as keyed collections, amounts in screen
// form), the time of reading the same rows straight from SQLite, and the ratio:
// the first load apart (each side opens its connection, kept open after), then
// several more taking turns with SQLite, alternating which goes first, as median (min-max) of the wall clock
// and of the processor time.
#include "bench/veces.h"
#include "libs/filing/manager/F_SELECCION.h"
#include "libs/filing/manager/clsGesPresentacion.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>
#include <cstdlib>

namespace {

// A box would wait for a user who is not there: print it and go on.
class ImprimirCajas : public ui::Handler {
public:
    ui::Answer messageBox(const ui::MessageRequest& r) override {
        std::fprintf(stderr, "box %s: %s\n", qPrintable(r.title), qPrintable(r.text));
        return ui::Answer::OK;
    }
    std::optional<QString> inputBox(const ui::InputRequest&) override { return std::nullopt; }
    int execDialog(QDialog&) override { return 0; }
};

QString Crear(const QString& ruta, const QString& sql) {
    auto db = dao::DBEngine().CreateDatabase(ruta);
    db->ExecuteScript(sql);
    db->Close();
    return ruta;
}

QString Datos(const QString& ruta, int n) {
    QString sql = QStringLiteral(
        "CREATE TABLE LST03 (NIF TEXT, NOMBRE TEXT, EJERCICIO INTEGER, PER_COD TEXT, PERIODO TEXT,"
        " DES_PERIODO_CAS TEXT, DES_PERIODO_EUS TEXT, CONTADOR INTEGER, GP10_TOTAL REAL, ENT_DECLARANTE TEXT,"
        " ENTIDAD TEXT, SUCURSAL TEXT, DC TEXT, CUENTA TEXT, CODIBAN TEXT, DESTINO TEXT, DES_DESTINO_CAS TEXT,"
        " DES_DESTINO_EUS TEXT);");
    for (int i = 0; i < n; ++i) {
        sql += QStringLiteral("INSERT INTO LST03 VALUES ('%1X', 'Declarante %1', 2014, '%2T', '%2', 'Trimestre',"
                              " 'Hiruhilekoa', %1, %3, '2095', '2095', '0001', '00', '0123456789', NULL, 'P',"
                              " 'Presentada', 'Aurkeztua');")
                   .arg(i)
                   .arg(i % 4 + 1)
                   .arg(i * 1.25 - 500);
    }
    return Crear(ruta, sql);
}

// The plain way: the rows read with a prepared statement on a connection kept
// open between loads, as the filing manager keeps its own, each cell decoded
// into a text and the rows held until the next load.
struct Directo {
    sqlite3* db = nullptr;
    std::vector<std::vector<QString>> filas;
    ~Directo() { sqlite3_close(db); }
    void cargar(const QString& ruta, const QString& sql) {
        if (!db) sqlite3_open_v2(ruta.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr);
        std::vector<std::vector<QString>> nuevas;
        const int columnas = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<QString>& f = nuevas.emplace_back();
            f.reserve(size_t(columnas));
            for (int c = 0; c < columnas; ++c)
                f.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                              sqlite3_column_bytes(st, c)));
        }
        sqlite3_finalize(st);
        filas = std::move(nuevas);
        if (filas.empty()) std::exit(1);
    }
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ImprimirCajas cajas;
    ui::setHandler(&cajas);
    const int n = argc > 1 ? std::atoi(argv[1]) : 10000;
    QTemporaryDir dir;
    const QString def = dir.filePath(QStringLiteral("DU130R14.MDB"));
    {
        auto db = dao::DBEngine().CreateDatabase(def);
        for (const char* fichero : {"schema.sql", "presentacion.sql"}) {
            QFile f(QStringLiteral(GQ_SOURCE_DIR "/data/DU130R14/") + QString::fromLatin1(fichero));
            f.open(QIODevice::ReadOnly);
            db->ExecuteScript(QString::fromUtf8(f.readAll()));
        }
        db->Close();
    }
    const QString datos = Datos(dir.filePath(QStringLiteral("DA130D14.MDB")), n);

    clsGesPresentacion g;
    g.strBD(datos);
    g.strConsulta(QStringLiteral("LST03"));
    g.strFicConfiguracion(dir.filePath(QStringLiteral("bench.ini")));
    if (!g.booCargarConfiguracion(def)) return 1;
    const QString sql = g.strSQL_SELECT();
    // The first load apart, each side once; then nine runs each side,
    // taking turns so that a busy moment of the machine falls on both.
    // Both sides open their connection on the first load and keep it open.
    Directo directo;
    veces::Lado primeroGestor, primeroDirecto;
    primeroGestor.medir([&] { g.booCargarDeclaraciones(); });
    primeroDirecto.medir([&] { directo.cargar(datos, sql); });
    constexpr int kVeces = 9;
    veces::Lado gestor, sqlite;
    veces::alternar(kVeces, gestor, [&] { g.booCargarDeclaraciones(); }, sqlite, [&] { directo.cargar(datos, sql); });
    std::printf("declarations %lld; SQLite: the same statement on a connection kept open, each cell a text, "
                "the rows held\n",
                static_cast<long long>(g.colDeclaraciones()->Count()));
    veces::informeFrio("first load: filing manager", primeroGestor, primeroDirecto, "SQLite");
    veces::informe("next loads: filing manager", gestor, sqlite, "SQLite");
    QElapsedTimer t;
    t.restart();
    auto filas = vb::Collection::create();
    BFG_BAS::booConsultaBaseDatos(g.dtbW(), filas, sql);
    const double consulta = t.nsecsElapsed() / 1e6;
    std::printf("the rows alone through the shared query procedure: %.1f ms\n", consulta);
    F_SELECCION pantalla;
    pantalla.objGesPresentacion = &g;
    pantalla.Form_Load();
    t.restart();
    pantalla.CargarLista();
    std::printf("refilling the selection screen's list: %.1f ms\n", t.nsecsElapsed() / 1e6);
    return 0;
}
