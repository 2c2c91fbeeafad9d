/*
 * Opens a session's databases and managers in dependency order and releases them again. One error
 * flag runs through the start: the first failing step sets it and the later steps are skipped, so
 * none works on a manager that failed to load. The write database comes first, then the
 * definitions, which feed the managers and the print engine, and last the period manager, which
 * also reads the main program's database. A failed start goes through the same release as a normal
 * end, so FinalizarSesion must cope with a half-built session.
 */
#include "common/BFG_FIC.h"
#include "libs/additional/core/IEscrito.h"
#include "libs/additional/core/PRINCIPAL.h"
#include "libs/additional/core/VARGLOBAL.h"
#include "libs/additional/core/clsGestorPeriodos.h"
#include "libs/database/sql/clsGestorConexSQL.h"
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "libs/messages/clsGestorMensajes.h"
#include "libs/objects/clsgestorObjetos.h"
#include "libs/print/core/ClsProcesadorImpresion.h"
#include "libs/screens/clsGestorPantallas.h"
#include "platform/ui/dialogs.h"
#include "platform/win/version.h"

namespace {

// Handed to each database connection and to the message and screen managers, so they have to agree
// on it.
constexpr qint32 kEjercicio = 2014;

QString ruta(const VARGLOBAL& g, const char* relativa) {
    return BFG_FIC::strComponerRuta(g.strCarpetaComponente, QString::fromLatin1(relativa));
}

// One step of the start: runs only while nothing has failed; a step that
// answers False or raises fails the start, and the start goes on to the end.
template <typename F>
void paso(bool& error, F&& cuerpo) {
    if (error) return;
    // The fallback False makes a raised error and a False answer count the same.
    if (!ui::trapErrors(QStringLiteral("Inicializar"), false, std::forward<F>(cuerpo))) error = true;
}

// A read that raises gives an empty text, so the caller handles it like a path that was not set.
QString leer(const char* titulo, const std::function<QString()>& lectura) {
    return ui::trapErrors(QString::fromLatin1(titulo), QString(), lectura);
}

bool booIniciarMotor(VARGLOBAL& g, bool pruebas, const QString& tipo, const QString& idioma) {
    // The engine is placed in the session before it starts, so a failed start still leaves it
    // where FinalizarSesion can clear its temporary folders. The definitions database must already
    // be connected, as its handle is passed on.
    g.objProcesadorImpresion = std::make_unique<ClsProcesadorImpresion>();
    const win::Version version = win::programVersion();
    return g.objProcesadorImpresion->booIniciar(
        g.objBDDefiniciones->Dtb(), idioma, tipo, ruta(g, "_DA/_WMF"), QStringLiteral("DA14"), version.major,
        version.minor, pruebas ? 1 : 0, QStringLiteral("MI_DEFIMP_DOCUMENTOS"), QStringLiteral("MI_DEFIMP_PAGINAS"),
        QStringLiteral("MI_DEFIMP_CAMPOS"), QStringLiteral("MI_DEFIMP_LISTAS"), QStringLiteral("MI_MENSAJES_PROIMP"),
        QStringLiteral("PARTIDAS MAESTRO"));
}

// The managers, in the order the session creates them.
void cargarGestores(VARGLOBAL& g, bool& error, bool pruebas, const QString& tipo, const QString& idioma,
                    const QString& escritura) {
    // Both database objects are created outside their steps, so they exist even after a failure;
    // the other managers are created inside theirs and stay unset if an earlier step failed.
    g.objBDEscritura = std::make_unique<clsInterfazAlmacDAO36>();
    paso(error, [&] { return g.objBDEscritura->booConectar(escritura, false, false, kEjercicio); });
    const QString definiciones = ruta(g, "_DA/DEZ14.MDB");
    g.objBDDefiniciones = std::make_unique<clsInterfazAlmacDAO36>();
    paso(error, [&] { return g.objBDDefiniciones->booConectar(definiciones, false, true, kEjercicio); });
    // The message manager is given the file's path, while the object manager and the print engine
    // work on the connection already open.
    paso(error, [&] {
        g.objGestorMensajes = std::make_unique<clsGestorMensajes>();
        return g.objGestorMensajes->booInicializar(definiciones, QStringLiteral("CON"), QStringLiteral("CON"),
                                                   kEjercicio);
    });
    paso(error, [&] {
        g.objGestorPantallas = std::make_unique<clsGestorPantallas>();
        return g.objGestorPantallas->booCargarGestorPantallas(*g.objBDDefiniciones, kEjercicio);
    });
    paso(error, [&] {
        g.objGestorObjetos = std::make_unique<clsgestorObjetos>();
        return g.objGestorObjetos->booCargarGestorObjetos(g.objBDDefiniciones->Dtb(), QStringLiteral("OBJETOS"));
    });
    paso(error, [&] {
        g.objGestorConexSQL = std::make_unique<clsGestorConexSQL>();
        return g.objGestorConexSQL->booCargarConexiones(*g.objBDDefiniciones);
    });
    paso(error, [&] { return booIniciarMotor(g, pruebas, tipo, idioma); });
}

}  // namespace

namespace PRINCIPAL {

bool booInicializarSesion(VARGLOBAL& p_Globales, bool p_booPruebas, const QString& p_strTipo,
                          const QString& p_strIdioma, IEscrito& p_objClase) {
    bool error = false;
    QString escritura = leer("Inicializar", [&] { return p_objClase.strBDEscrituraPA(); });
    // A path of blanks counts as missing: "  " leads to _DA/DAW14.MDB in the component's folder.
    if (escritura.trimmed().isEmpty()) escritura = ruta(p_Globales, "_DA/DAW14.MDB");
    cargarGestores(p_Globales, error, p_booPruebas, p_strTipo, p_strIdioma, escritura);

    // Asked for even when an earlier step failed, so a missing path is still reported; opening the
    // database is then skipped.
    const QString programa = leer("Inicializar", [&] { return p_objClase.strBDProgramaAyuda(); });
    if (programa.isEmpty()) {
        // The text is a literal because the message manager may not exist at this point.
        ui::msgBox(QStringLiteral("Falta pasar el parámetro de la base de datos"));
        error = true;
    } else {
        // The main program's read database is open only while the period
        // manager copies its lists.
        clsInterfazAlmacDAO36 objBDProgramaAyuda;
        paso(error, [&] { return objBDProgramaAyuda.booConectar(programa, false, true, kEjercicio); });
        // Inicializar gives no answer to test, so this step fails only if it raises.
        paso(error, [&] {
            p_objClase.objPeriodo().Inicializar(objBDProgramaAyuda, *p_Globales.objBDDefiniciones, p_strIdioma);
            return true;
        });
    }
    // A failed start releases what it opened: the write database left open
    // would keep a later backup or NIF change from using it exclusively.
    if (error) FinalizarSesion(p_Globales);
    return !error;
}

void FinalizarSesion(VARGLOBAL& p_Globales) {
    auto soltar = [](auto& gestor) {
        try {
            gestor.reset();
        } catch (...) {
        }
    };
    // The managers loaded from the definitions go before the database itself. Resetting an empty
    // pointer does nothing, which allows a second call or one after a partial start.
    soltar(p_Globales.objGestorPantallas);
    soltar(p_Globales.objGestorObjetos);
    soltar(p_Globales.objGestorConexSQL);
    soltar(p_Globales.objBDDefiniciones);
    soltar(p_Globales.objBDEscritura);
    // The engine removes its own temporary folders, so this must come before its release; the
    // pointer is empty if the start failed earlier. An error here is swallowed and the releases
    // below still run.
    try {
        if (p_Globales.objProcesadorImpresion) p_Globales.objProcesadorImpresion->DestruirCarpetasTemporales();
    } catch (...) {
    }
    soltar(p_Globales.objProcesadorImpresion);
    soltar(p_Globales.objGestorMensajes);
}

}  // namespace PRINCIPAL
