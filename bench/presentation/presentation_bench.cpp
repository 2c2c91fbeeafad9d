// Prints the time a print run of many declarations chosen on the selection
// screen takes to prepare its data file (each declarant and declaration
// loaded, recomputed, validated and written as records), against the raw
// SQLite reads of the same rows and columns with the same bank-data writes the
// road makes and the same data file written into a run's folder, as the road
// writes and moves it, on a connection kept open as the program keeps its
// own; beside it, the raw reads alone (a lower bound). The program folder has
// no print module, so the run stops where it would start it. The run starts
// with the selection screen on screen, as in the program. The first run of
// each side apart; then several, taking turns and alternating which side goes
// first: median (min-max) of the wall clock and processor time.
// gq_presentation_bench [declarations] [file to keep a copy of the data file in] [runs]
#include "bench/veces.h"
#include "libs/database/sql/clsGestorConexSQL.h"
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "libs/errors/clsGestorErrores.h"
#include "libs/files/clsProcesadorFicheros.h"
#include "libs/filing/dialogs/F_IMPRESORA.h"
#include "libs/filing/manager/F_SELECCION.h"
#include "libs/filing/manager/clsGesPresentacion.h"
#include "libs/messages/clsGestorMensajes.h"
#include "libs/objects/clsgestorObjetos.h"
#include "libs/validation130/clsGesVal130.h"
#include "main/declarations/ClsPresentacion.h"
#include "main/shell/GQ130_MAIN.h"
#include "platform/dao/dbengine.h"
#include "platform/print/printers.h"
#include "platform/ui/scriptedhandler.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <vector>

namespace {

const char kLetras[] = "TRWAGMYFPDXBNJZSQVHLCKE";

QString nifDe(int i) {
    const int numero = 10000000 + i;
    return QString::number(numero) + QLatin1Char(kLetras[numero % 23]);
}

void llenar(const QString& ruta, int filas) {
    auto bd = dao::DBEngine().OpenDatabase(ruta);
    bd->BeginTrans();
    for (int i = 0; i < filas; ++i) {
        bd->Execute(QStringLiteral("INSERT INTO PERSONAS (NIF, NOMBRE) VALUES (?, ?)"),
                    {nifDe(i), QStringLiteral("GARCIA PEREZ NUMERO%1").arg(i)});
        bd->Execute(QStringLiteral("INSERT INTO DECLARANTES (NIF, ENTIDAD, SUCURSAL, DC, CUENTA, CODIBAN) VALUES "
                                   "(?, '2077', '0024', '00', '3102575766', 'ES7620770024003102575766')"),
                    {nifDe(i)});
        bd->Execute(QStringLiteral("INSERT INTO [DECLARACION 130] (NIF, EJERCICIO, PERIODO, CONTADOR, GP1_RENDIMIENTO, "
                                   "GP1_PORCENTAJE, GP5_RENDIMIENTO, GP5_PORCENTAJE, GP2_PORCENTAJE, GP7_PORCENTAJE, "
                                   "GP8_PORCENTAJE, GP10_TOTAL) VALUES (?, 2015, '2T', ?, ?, 5, 18000, 2, 20, 0.5, 0.25, 0)"),
                    {nifDe(i), i + 1, 10000 + i});
    }
    bd->CommitTrans();
    bd->Close();
}

// The same reads the road makes, raw: for each declaration chosen (its keys
// taken from the selection already in memory, as the road takes them) the
// person, the declarant and the declaration, the same columns through the same
// statements, each value read as text, all under one read lock (the fast
// way: no lock taken and dropped per statement). With `actualizar` each
// declaration's bank data is also written as the road writes it for a paper
// filing, all in one transaction.
struct Clave {
    QByteArray nif;
    int ejercicio = 0;
    QByteArray periodo;
    int contador = 0;
};

// The raw side's connection, opened before the runs and kept open between
// them as the program keeps its own; its statements prepared on first use and
// kept, as the program's are in its cache.
class Crudo {
public:
    explicit Crudo(const QString& ruta) {
        if (sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            std::exit(1);
    }
    ~Crudo() {
        for (sqlite3_stmt* st : {persona, declarante, declaracion, banco}) sqlite3_finalize(st);
        sqlite3_close(db);
    }
    void operator()(const std::vector<Clave>& claves, bool actualizar);

private:
    sqlite3* db = nullptr;
    sqlite3_stmt* persona = nullptr;
    sqlite3_stmt* declarante = nullptr;
    sqlite3_stmt* declaracion = nullptr;
    sqlite3_stmt* banco = nullptr;
};

void Crudo::operator()(const std::vector<Clave>& claves, bool actualizar) {
    qint64 n = 0;
    if (!persona) {
        sqlite3_prepare_v2(db, "SELECT [NIF], [NOMBRE] FROM [PERSONAS] WHERE [NIF]=?", -1, &persona, nullptr);
        sqlite3_prepare_v2(db, "SELECT [CODIBAN], [CUENTA], [DC], [ENTIDAD], [NIF], [SUCURSAL] FROM [DECLARANTES] "
                           "WHERE [NIF]=?", -1, &declarante, nullptr);
        sqlite3_prepare_v2(db,
                           "SELECT [COMPLEMENTARIA], [CONTADOR], [EJERCICIO], [GP10_TOTAL], [GP1_ANIO], [GP1_CUOTA], "
                           "[GP1_IMPORTE_PF], [GP1_PORCENTAJE], [GP1_RENDIMIENTO], [GP1_RETENCION], [GP2_CUOTA], "
                           "[GP2_IMPORTE_PF], [GP2_PORCENTAJE], [GP2_RENDIMIENTO], [GP2_RETENCION], [GP5_CUOTA], "
                           "[GP5_IMPORTE_PF], [GP5_PORCENTAJE], [GP5_RENDIMIENTO], [GP5_RETENCION], [GP7_CUOTA], "
                           "[GP7_IMPORTE_PF], [GP7_PORCENTAJE], [GP7_RENDIMIENTO], [GP7_RETENCION], [GP8_IMPORTE_PF], "
                           "[GP8_PORCENTAJE], [GP8_RENDIMIENTO], [IDIOMA], [NIF], [PERIODO] FROM [DECLARACION 130] "
                           "WHERE [CONTADOR]=? AND [EJERCICIO]=? AND [NIF]=? AND [PERIODO]=?",
                           -1, &declaracion, nullptr);
        sqlite3_prepare_v2(db, "UPDATE [DECLARACION 130] SET [CODIBAN]=?, [CUENTA]=?, [DC]=?, [ENTIDAD]=?, [SUCURSAL]=? "
                           "WHERE [CONTADOR]=? AND [EJERCICIO]=? AND [NIF]=? AND [PERIODO]=?",
                           -1, &banco, nullptr);
    }
    const auto leer = [&](sqlite3_stmt* st) {
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const unsigned char* v = sqlite3_column_text(st, c);
                n += v && QString::fromUtf8(reinterpret_cast<const char*>(v)).size() > 0;
            }
        sqlite3_reset(st);
    };
    const auto texto = [](sqlite3_stmt* st, int i, const QByteArray& v) {
        sqlite3_bind_text(st, i, v.constData(), int(v.size()), SQLITE_STATIC);
    };
    sqlite3_exec(db, actualizar ? "BEGIN IMMEDIATE" : "BEGIN", nullptr, nullptr, nullptr);
    for (const Clave& k : claves) {
        texto(persona, 1, k.nif);
        leer(persona);
        texto(declarante, 1, k.nif);
        leer(declarante);
        if (actualizar) {
            for (int i = 1; i <= 5; ++i) sqlite3_bind_null(banco, i);  // the road's empty bank data
            sqlite3_bind_int(banco, 6, k.contador);
            sqlite3_bind_int(banco, 7, k.ejercicio);
            texto(banco, 8, k.nif);
            texto(banco, 9, k.periodo);
            if (sqlite3_step(banco) != SQLITE_DONE) std::exit(1);
            sqlite3_reset(banco);
        }
        sqlite3_bind_int(declaracion, 1, k.contador);
        sqlite3_bind_int(declaracion, 2, k.ejercicio);
        texto(declaracion, 3, k.nif);
        texto(declaracion, 4, k.periodo);
        leer(declaracion);
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) std::exit(1);
    if (n == 0) std::exit(1);
}

// The data file's bytes written as the road writes its work file and then
// moved into the run's folder over the last run's copy.
void escribirDatos(const QString& carpeta, const QByteArray& bytes) {
    const QString trabajo = carpeta + QStringLiteral("/trabajo.tmp");
    QFile f(trabajo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(bytes) != bytes.size() || !f.flush()) std::exit(1);
    f.close();
    if (std::rename(QFile::encodeName(trabajo).constData(),
                    QFile::encodeName(carpeta + QStringLiteral("/VOVDAT.TXT")).constData()) != 0)
        std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir carpeta;
    qputenv("GQ130_WINDOWS_DIR", QFile::encodeName(carpeta.filePath(QStringLiteral("windows"))));
    qputenv("GQ130_TEMP_DIR", QFile::encodeName(carpeta.filePath(QStringLiteral("temp"))));
    QDir().mkpath(carpeta.filePath(QStringLiteral("windows")));
    QDir().mkpath(carpeta.filePath(QStringLiteral("temp")));
    QApplication app(argc, argv);
    const int filas = argc > 1 ? std::atoi(argv[1]) : 1000;
    ui::ScriptedHandler respuestas;
    respuestas.setLenient(true);
    ui::ScopedHandler ambito(respuestas);
    print::printers::ScopedStandIns impresoras({{QStringLiteral("Laser"), carpeta.filePath(QStringLiteral("l.pdf"))}},
                                               QStringLiteral("Laser"));
    const QString instalado = QStringLiteral(GQ_PROGRAM_DIR);
    const QString programa = carpeta.filePath(QStringLiteral("programa"));
    QDir().mkpath(programa);
    QFile::link(instalado + QStringLiteral("/DU130R14.MDB"), programa + QStringLiteral("/DU130R14.MDB"));
    const QString usuario = carpeta.filePath(QStringLiteral("DA130D14.MDB"));
    const QString lectura = programa + QStringLiteral("/DU130R14.MDB");
    QFile::copy(instalado + QStringLiteral("/DA130D14.MDB"), usuario);
    QFile::setPermissions(usuario, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    llenar(usuario, filas);

    GQ130_MAIN p(programa, carpeta.filePath(QStringLiteral("local")), GQ130_MAIN::Servicios{});
    p.objBDLectura = std::make_shared<clsInterfazAlmacDAO36>();
    p.objBDEscritura = std::make_shared<clsInterfazAlmacDAO36>();
    p.objGestorMensajes = std::make_shared<clsGestorMensajes>();
    p.objGestorObjetos = std::make_shared<clsgestorObjetos>();
    p.objGestorConexSQL = std::make_shared<clsGestorConexSQL>();
    p.objGestorErrores = std::make_shared<clsGestorErrores>();
    p.objProcesadorFicheros = std::make_shared<clsProcesadorFicheros>();
    p.colListas = vb::Collection::create();
    if (!p.objBDLectura->booConectar(lectura, false, true, GQ130_MAIN::EJERCICIO) ||
        !p.objBDEscritura->booConectar(usuario, false, false, GQ130_MAIN::EJERCICIO) ||
        !p.objGestorMensajes->booInicializar(lectura, "CON", "CON", GQ130_MAIN::EJERCICIO) ||
        !p.objGestorObjetos->booCargarGestorObjetos(p.objBDLectura->Dtb(), "OBJETOS") ||
        !p.objGestorConexSQL->booCargarConexiones(*p.objBDLectura) || !p.booCargarListas() ||
        !p.objProcesadorFicheros->booFormatos_Cargar(p.objBDLectura->Dtb(), "MI_FORMATO_ENTRADA"))
        return 1;
    p.objGestorErrores->strTablaErrores("LISTA_ERRORES");
    p.objGestorErrores->strTablaMaestroObjetos("MAESTRO_OBJETOS");
    p.objGestorErrores->strTablaObjetos("OBJETOS");
    p.objGestorErrores->strBDL(lectura);
    if (!p.objGestorErrores->booInicializar(GQ130_MAIN::EJERCICIO)) return 1;
    p.objGesVal130 = std::make_shared<clsGesVal130>(false);
    if (!p.objGesVal130->booInicializar(p.objGestorObjetos, "DECLARANTE", "DEC130")) return 1;

    ClsPresentacion presentacion(p);
    clsGesPresentacion gestor;
    gestor.strBD(usuario);
    gestor.strConsulta(QStringLiteral("LST03"));
    gestor.strFicConfiguracion(carpeta.filePath(QStringLiteral("GQ130_2014.ini")));
    gestor.objPresentacion(&presentacion);
    if (!gestor.booCargarConfiguracion(lectura) || !gestor.booCargarDeclaraciones()) return 1;
    const vb::CollectionPtr elegidas = gestor.colDeclaraciones();
    if (elegidas->Count() != filas) return 2;

    const auto elegirImpresora = [&] {
        respuestas.answerDialog([](QDialog& d) {
            auto& o = static_cast<F_IMPRESORA&>(d);
            o.show();
            for (QLineEdit* e : o.findChildren<QLineEdit*>(QStringLiteral("Txt")))
                if (e->property("Index").toInt() == 0) e->setText(QStringLiteral("BILBAO"));
            for (QRadioButton* r : o.findChildren<QRadioButton*>(QStringLiteral("optOpcionImp")))
                if (r->property("Index").toInt() == 1) r->click();
            for (QPushButton* b : o.findChildren<QPushButton*>(QStringLiteral("cmd")))
                if (b->property("Index").toInt() == 0) b->click();
            return d.result();
        });
    };
    // The run starts from the selection screen, on screen with its list as
    // the user chose from it: the program's windows, their fonts and glyphs
    // are loaded before the run, as the raw side's pages are.
    F_SELECCION seleccion;
    seleccion.objGesPresentacion = &gestor;
    seleccion.Form_Load();
    seleccion.show();
    QCoreApplication::processEvents();
    seleccion.repaint();
    QCoreApplication::processEvents();
    std::vector<Clave> claves;
    for (qsizetype i = 1; i <= elegidas->Count(); ++i) {
        const vb::CollectionPtr fila = elegidas->collection(i);
        claves.push_back({fila->Item(QStringLiteral("NIF")).toString().toUtf8(),
                          fila->Item(QStringLiteral("EJERCICIO")).toInt(),
                          fila->Item(QStringLiteral("PER_COD")).toString().toUtf8(),
                          fila->Item(QStringLiteral("CONTADOR")).toInt()});
    }
    // The run leaves a copy of its data file beside the user's run folders.
    const auto datosDeLaEjecucion = [&] {
        QDirIterator hallado(carpeta.filePath(QStringLiteral("local")), {QStringLiteral("VOVDAT.TXT")}, QDir::Files,
                             QDirIterator::Subdirectories);
        if (!hallado.hasNext()) return QByteArray();
        QFile f(hallado.next());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QString carpetaCruda = carpeta.filePath(QStringLiteral("crudo"));
    QDir().mkpath(carpetaCruda);
    const int corridas = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    Crudo crudo(usuario);
    veces::Lado nuestro, crudoEscrito, crudoLeido, nuestroFrio, crudoFrio;
    QByteArray bytes;
    QStringList datos;
    const auto presentar = [&](veces::Lado& lado) {
        elegirImpresora();
        bool refrescar = false;
        lado.medir([&] { presentacion.booRealizarPresentacion(elegidas, QStringLiteral("P"), refrescar, gestor); });
        bytes = datosDeLaEjecucion();
        datos = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        if (datos.filter(QRegularExpression(QStringLiteral("^R01"))).size() != filas) {
            std::fprintf(stderr, "the data file holds %lld records, not %d blocks\n", qint64(datos.size()), filas);
            std::exit(3);
        }
    };
    const auto escrito = [&](veces::Lado& lado) {
        lado.medir([&] {
            crudo(claves, true);
            escribirDatos(carpetaCruda, bytes);
        });
    };
    // The first run of each side apart (cold: the program's first print run
    // loads what later runs find ready); then runs taking turns, alternating
    // which side goes first.
    presentar(nuestroFrio);
    escrito(crudoFrio);
    for (int vez = 0; vez < corridas; ++vez) {
        if (vez % 2 == 0) {
            presentar(nuestro);
            escrito(crudoEscrito);
            crudoLeido.medir([&] { crudo(claves, false); });
        } else {
            crudoLeido.medir([&] { crudo(claves, false); });
            escrito(crudoEscrito);
            presentar(nuestro);
        }
    }
    if (argc > 2) {
        QFile copia(QString::fromLocal8Bit(argv[2]));
        if (!copia.open(QIODevice::WriteOnly | QIODevice::Truncate) || copia.write(bytes) != bytes.size()) return 4;
    }
    gestor.Cerrar();
    std::printf("%d declarations, %lld records, a data file of %lld KB; %d runs each side after a first, taking "
                "turns (alternating which goes first): median (min-max)\n"
                "raw: the same reads, bank-data writes and data file on a connection kept open, the file's "
                "bytes as the program made them (its checks, sums and records are its work alone: a lower "
                "bound); raw reads alone (a lower bound)\n",
                filas, qint64(datos.size()), qint64(bytes.size() / 1024), corridas);
    veces::informeFrio("prepare the data file, first run", nuestroFrio, crudoFrio, "raw (lower bound)");
    veces::informe("prepare the data file", nuestro, crudoEscrito, "raw (lower bound)");
    veces::informe("", nuestro, crudoLeido, "raw reads alone (lower bound)");
    return 0;
}
