// Prints the time of saving existing declarants and declarations through
// their record classes, each save its own transaction on a database on disk
// as a window's save is, against the same saves made the way they were made
// before a save asked the stored record to hold still what was read: the same
// statements from the same connections, run through the same storage
// interface, without that condition and without keeping what was written.
// Taken in turns, several rounds.
#include "bench/veces.h"
#include "libs/database/sql/clsGestorConexSQL.h"
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "libs/errors/clsGestorErrores.h"
#include "libs/errors/clsListaErrores.h"
#include "libs/messages/clsGestorMensajes.h"
#include "libs/objects/clsgestorObjetos.h"
#include "libs/validation130/clsGesVal130.h"
#include "main/declarations/clsDeclaracion.h"
#include "main/declarations/clsDeclarante.h"
#include "main/shell/GQ130_MAIN.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/ui/scriptedhandler.h"
#include "platform/vb/currency.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// An odd number of rounds has one middle value, so the median can be the time of a real round:
// here the 26th of 51 in order.
constexpr int kRondas = 51;

// Pads the number to eight digits and adds a fixed X: 7 gives "00000007X". The filling and the
// later reading both build their keys here, so a change to the format reaches both.
QString nifDe(int i) { return QStringLiteral("%1X").arg(i, 8, 10, QLatin1Char('0')); }

// Adds one person, one declarant and one declaration for each number from 0 to filas - 1, tied
// together by the NIF. The tables must already be in the file at ruta, since only rows are
// inserted.
void llenar(const QString& ruta, int filas) {
    auto bd = dao::DBEngine().OpenDatabase(ruta);
    // One transaction holds the whole filling, so it is committed once and not row by row; none of
    // this is timed.
    bd->BeginTrans();
    for (int i = 0; i < filas; ++i) {
        bd->Execute(QStringLiteral("INSERT INTO PERSONAS (NIF, NOMBRE) VALUES (?, ?)"),
                    {nifDe(i), QStringLiteral("DECLARANTE NUMERO %1").arg(i)});
        bd->Execute(QStringLiteral("INSERT INTO DECLARANTES (NIF, ENTIDAD, SUCURSAL, DC, CUENTA, CODIBAN) "
                                   "VALUES (?, '2100', '0813', '61', '0123456789', 'ES7921000813610123456789')"),
                    {nifDe(i)});
        // The year 2015, the period 2T and the counter i + 1 are the key the declarations are read
        // by in main, so both places must change together. The amounts agree with each other: 5 %
        // of 10000 is 500.
        bd->Execute(QStringLiteral("INSERT INTO [DECLARACION 130] (NIF, EJERCICIO, PERIODO, CONTADOR, IDIOMA, "
                                   "GP1_RENDIMIENTO, GP1_PORCENTAJE, GP1_IMPORTE_PF, GP1_CUOTA, GP10_TOTAL) "
                                   "VALUES (?, 2015, '2T', ?, 'C', 10000, 5, 500, 500, 500)"),
                    {nifDe(i), i + 1});
    }
    bd->CommitTrans();
    // Closed here because main opens the same file again through its own storage interface.
    bd->Close();
}

// Exits at once with code 2, while a failed setup returns 1 from main. The locals of main are not
// destroyed on this path, so the temporary folder stays on disk, and a transaction still open is
// never committed.
void fallar(const char* que) {
    std::fprintf(stderr, "%s\n", que);
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin when the application object is built, so this has to come
    // before it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int porRonda = argc > 1 ? std::atoi(argv[1]) : 10;
    ui::ScriptedHandler respuestas;
    respuestas.setLenient(true);
    ui::ScopedHandler ambito(respuestas);
    // On the disk the build lies on, as a user's database is: every commit synced.
    QTemporaryDir carpeta(QDir::currentPath() + QStringLiteral("/gq_save_bench-XXXXXX"));
    const QString programa = QStringLiteral(GQ_PROGRAM_DIR);
    const QString usuario = carpeta.filePath(QStringLiteral("DA130D14.MDB"));
    const QString lectura = programa + QStringLiteral("/DU130R14.MDB");
    QFile::copy(programa + QStringLiteral("/DA130D14.MDB"), usuario);
    // QFile::copy carries the permissions of its source over, so a read-only source would give a
    // copy that can't be saved to.
    QFile::setPermissions(usuario, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Two sets of records, one for each side: a side's saves never meet the other's.
    llenar(usuario, 2 * porRonda);

    GQ130_MAIN p(programa, carpeta.filePath(QStringLiteral("local")), GQ130_MAIN::Servicios{});
    p.objBDLectura = std::make_shared<clsInterfazAlmacDAO36>();
    p.objBDEscritura = std::make_shared<clsInterfazAlmacDAO36>();
    p.objGestorMensajes = std::make_shared<clsGestorMensajes>();
    p.objGestorObjetos = std::make_shared<clsgestorObjetos>();
    p.objGestorConexSQL = std::make_shared<clsGestorConexSQL>();
    p.objGestorErrores = std::make_shared<clsGestorErrores>();
    // The table names and the path of the reading database are given before booInicializar is
    // called on this object below.
    p.objGestorErrores->strTablaErrores("LISTA_ERRORES");
    p.objGestorErrores->strTablaMaestroObjetos("MAESTRO_OBJETOS");
    p.objGestorErrores->strTablaObjetos("OBJETOS");
    p.objGestorErrores->strBDL(lectura);
    p.objGesVal130 = std::make_shared<clsGesVal130>(false);
    // The order matters: the object definitions and the connections are loaded through
    // objBDLectura, so it connects first, and the validation is handed the object manager once
    // that is loaded. The first step that fails stops the rest.
    if (!p.objBDLectura->booConectar(lectura, false, true, GQ130_MAIN::EJERCICIO) ||
        !p.objBDEscritura->booConectar(usuario, false, false, GQ130_MAIN::EJERCICIO) ||
        !p.objGestorMensajes->booInicializar(lectura, "CON", "CON", GQ130_MAIN::EJERCICIO) ||
        !p.objGestorObjetos->booCargarGestorObjetos(p.objBDLectura->Dtb(), "OBJETOS") ||
        !p.objGestorErrores->booInicializar(GQ130_MAIN::EJERCICIO) ||
        !p.objGesVal130->booInicializar(p.objGestorObjetos, "DECLARANTE", "DEC130") ||
        !p.objGestorConexSQL->booCargarConexiones(*p.objBDLectura))
        return 1;
    clsgestorObjetos& objetos = *p.objGestorObjetos;
    clsGestorConexSQL& conex = *p.objGestorConexSQL;
    clsInterfazAlmacDAO36& almacen = *p.objBDEscritura;
    clsDeclarante declarante(p);
    clsDeclaracion declaracion(p);

    // Each record read once, as the list reads it before a window opens:
    // the first set for the saves as made before, the second for the program's.
    struct Registro {
        vb::CollectionPtr datos;  // "DECLARANTE", and "DEC130" for a declaration
    };
    std::vector<Registro> declarantes, declaraciones;
    for (int i = 0; i < 2 * porRonda; ++i) {
        auto instancia = vb::Collection::create();
        if (!declarante.booBAS_MEM(instancia, nifDe(i))) fallar("declarant not read");
        auto d = vb::Collection::create();
        // The key is the object's name, by which the lambdas below fetch the instance again to
        // change it or check its lengths.
        d->Add(instancia, QStringLiteral("DECLARANTE"));
        declarantes.push_back({d});
        auto dec = vb::Collection::create();
        // The declaration is read with its declarant's instance, and both then go into one
        // collection for saving.
        if (!declaracion.booBAS_MEM(dec, instancia, 2015, QStringLiteral("2T"), i + 1)) fallar("declaration not read");
        auto c = vb::Collection::create();
        c->Add(dec, QStringLiteral("DEC130"));
        c->Add(instancia, QStringLiteral("DECLARANTE"));
        declaraciones.push_back({c});
    }

    // Raised once before each side's round and never reset, so the records of one round share a
    // value that none of them has held before. The first round writes 10001 over the stored 10000.
    int vuelta = 0;
    // Each save writes a value of its own, so that every one changes its row.
    const auto cambiarDeclarante = [&](const vb::CollectionPtr& datos) {
        objetos.AsignarValor(QStringLiteral("DECLARANTE"), QStringLiteral("NOMBRE"),
                             QStringLiteral("NOMBRE CAMBIADO %1").arg(vuelta), datos->collection(QStringLiteral("DECLARANTE")));
    };
    const auto cambiarDeclaracion = [&](const vb::CollectionPtr& datos) {
        // Only this amount changes; the quota and the total keep their 500, as nothing here
        // recalculates them.
        objetos.AsignarValor(QStringLiteral("DEC130"), QStringLiteral("GP1_RENDIMIENTO"),
                             QVariant::fromValue(vb::Currency::fromDouble(10000.0 + vuelta)),
                             datos->collection(QStringLiteral("DEC130")));
    };

    // Before: the length check, both statements in one transaction.
    const auto declaranteAntes = [&] {
        for (int i = 0; i < porRonda; ++i) {
            const vb::CollectionPtr& datos = declarantes[size_t(i)].datos;
            cambiarDeclarante(datos);
            const auto lista = p.objGestorErrores->objCrearListaErrores();
            if (!p.objGesVal130->booLongitudesDeclarante(datos->collection(QStringLiteral("DECLARANTE")), *lista))
                fallar("lengths");
            auto sentencias = vb::Collection::create();
            bool bien = conex.booGenerarUPDATE(QStringLiteral("DATOS_PERSONA"), datos, objetos, sentencias);
            // The call stands before && so that the second statement is generated even if the
            // first failed, and bien still keeps the earlier failure.
            bien = conex.booGenerarUPDATE(QStringLiteral("DATOS_DECLARANTE"), datos, objetos, sentencias) && bien;
            dao::Database& bd = *almacen.Dtb();
            bd.BeginTrans();
            // Item 1 is the person's statement and item 2 the declarant's, in the order generated
            // above. They are fetched only if both were built. The last argument is true inside
            // this transaction opened by hand, and false in declaracionAntes, which opens none.
            bien = bien && almacen.booEjecutarSQL(clsGestorConexSQL::Sentencia(sentencias->Item(1)), true, true) &&
                   almacen.booEjecutarSQL(clsGestorConexSQL::Sentencia(sentencias->Item(2)), true, true);
            if (!bien) fallar("declarant not saved (before)");
            bd.CommitTrans();
        }
    };
    const auto declaranteAhora = [&] {
        // The second half of the records: with 10 a round, 10 to 19, while the side before takes 0
        // to 9. They are not read again between rounds, and this save requires the stored record
        // to hold still what was read, so no other code may write these rows.
        for (int i = porRonda; i < 2 * porRonda; ++i) {
            const vb::CollectionPtr& datos = declarantes[size_t(i)].datos;
            cambiarDeclarante(datos);
            bool importacion = false;
            if (!declarante.booMEM_BAS(datos, false, QStringLiteral("C"), importacion))
                fallar("declarant not saved");
        }
    };
    // Before: the one statement on its own.
    const auto declaracionAntes = [&] {
        for (int i = 0; i < porRonda; ++i) {
            const vb::CollectionPtr& datos = declaraciones[size_t(i)].datos;
            cambiarDeclaracion(datos);
            auto sentencias = vb::Collection::create();
            // A declaration takes a single statement, so only item 1 is run and no transaction is
            // opened around it.
            if (!conex.booGenerarUPDATE(QStringLiteral("DATOS_DEC130"), datos, objetos, sentencias) ||
                !almacen.booEjecutarSQL(clsGestorConexSQL::Sentencia(sentencias->Item(1)), true, false))
                fallar("declaration not saved (before)");
        }
    };
    const auto declaracionAhora = [&] {
        for (int i = porRonda; i < 2 * porRonda; ++i) {
            const vb::CollectionPtr& datos = declaraciones[size_t(i)].datos;
            cambiarDeclaracion(datos);
            if (!declaracion.booMEM_BAS(datos, false, QStringLiteral("C"))) fallar("declaration not saved");
        }
    };

    std::printf("%d saves a round, each its own transaction on %s; %d rounds each side, taking turns "
                "(alternating which goes first): median (min-max) of a round\n",
                porRonda, qPrintable(carpeta.path()), kRondas);
    veces::Lado nuestro, base;
    // Each lambda raises vuelta before saving, whichever side goes first, so no two rounds write
    // the same value. The program's side is passed first and the side before second, the order
    // informe is given them in as well.
    veces::alternar(kRondas, nuestro, [&] { ++vuelta; declaranteAhora(); }, base, [&] { ++vuelta; declaranteAntes(); });
    veces::informe("save a declarant", nuestro, base, "before");
    // New sides, so that the times of declarations don't mix with those of declarants.
    veces::Lado nuestra, anterior;
    veces::alternar(kRondas, nuestra, [&] { ++vuelta; declaracionAhora(); }, anterior,
                    [&] { ++vuelta; declaracionAntes(); });
    veces::informe("save a declaration", nuestra, anterior, "before");
    // Nobody sees a box offscreen, so one recorded at any point since the start makes the run end
    // with code 2, even though the figures are already printed.
    if (!respuestas.messages().empty()) fallar("a box was shown");
    return 0;
}
