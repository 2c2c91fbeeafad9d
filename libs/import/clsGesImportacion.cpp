/*
 * Collects what the import wizard needs and runs it. Formats, query lists, messages and entities
 * come from databases opened read-only for the length of one call, and are kept in the manager's
 * keyed collections. The wizard gets a plain pointer to the manager, so the manager has to outlive
 * it. Failures inside a guarded step come back as false, so a caller checks each result before
 * going on to show the window.
 */
#include "libs/import/clsGesImportacion.h"

#include "common/BFG_BAS.h"
#include "common/BFG_FIC.h"
#include "common/BFG_FINI.h"
#include "libs/filing/dialogs/F_AVANCE.h"
#include "libs/import/F_IMPORTAR.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/strings.h"
#include "platform/win/folders.h"

#include <QCoreApplication>
#include <QThread>

namespace {

// The second argument asks for shared access and the third for read-only, so loading definitions
// never changes them.
std::shared_ptr<dao::Database> abrirLectura(const QString& ruta) {
    return dao::DBEngine().OpenDatabase(ruta, false, true);
}

}  // namespace

// The settings file starts out beside the program. The field is public, so a caller can point it
// elsewhere before the first setting is read or written.
clsGesImportacion::clsGesImportacion()
    : StrFicheroINI(BFG_FIC::strComponerRuta(win::programFolder(), QStringLiteral("Gestor Importaciones.INI"))) {}

clsGesImportacion::~clsGesImportacion() {
    // An exception that left a destructor would end the program, so whatever the release throws is
    // dropped here.
    try {
        Liberar();
    } catch (...) {
    }
}

void clsGesImportacion::Liberar() {
    QCoreApplication::processEvents();
    QThread::msleep(100);
    // Both texts are fetched first because objGestorMensajes is itself among the members let go
    // further down.
    const QString titulo = objGestorMensajes->strMensaje(QStringLiteral("M_DESCARGA"));
    const QString cancelar = objGestorMensajes->strMensaje(QStringLiteral("M_CANCELAR"));
    F_AVANCE avance;
    avance.strTitulo(titulo);
    avance.strCancelar(cancelar);
    avance.lngMinimo(1);
    avance.lngMaximo(100);
    avance.lngIncremento(1);
    avance.booAutoIncremento(true);
    avance.booAutoReverse(true);
    avance.Mostrar();
    // The members are dropped while the progress window is up, and that window is taken down last.
    colFormatosImportacion.reset();
    colEntidades.reset();
    objGestorMensajes.reset();
    colListas.reset();
    objArbolErrores.reset();
    objAppImportacion.reset();
    m_ventana.clear();
    avance.Descargar(true);
}

bool clsGesImportacion::booAgregarListaCOL(const vb::CollectionPtr& p_Lista, const QString& p_strNombre) {
    const bool ok = ui::trapErrors(QStringLiteral("Agregar Lista COL"), false, [&] {
        // The key is upper-cased and trimmed, so " clientes " is stored under "CLIENTES".
        colListas->Add(p_Lista, vb::Trim(p_strNombre.toUpper()));
        return true;
    });
    if (!ok) ui::msgBox(QStringLiteral("Error al agregar la lista '%1'").arg(p_strNombre));
    return ok;
}

bool clsGesImportacion::booAgregarListaSQL(const QString& p_strSQL, const QString& p_strBD,
                                           const QString& p_strNombre) {
    std::shared_ptr<dao::Database> db;
    const bool abierta = ui::trapErrors(QStringLiteral("Agregar Lista SQL"), false, [&] {
        db = abrirLectura(p_strBD);
        return true;
    });
    // db is still null when the open failed, so the function has to leave before it reaches Close.
    if (!abierta) return false;
    auto filas = vb::Collection::create();
    // A query that fails is reported by the query routine; nothing is added then.
    const bool leida = BFG_BAS::booConsultaBaseDatos(db, filas, p_strSQL);
    // The result waits for Close, so the database is closed whether the query or the adding
    // failed.
    const bool ok = leida && booAgregarListaCOL(filas, p_strNombre);
    db->Close();
    return ok;
}

// strNombre, strIdioma and strModelo are read during this call, so they must be set beforehand.
// With the default strNombre the message table is IMPORTACION_MENSAJES.
bool clsGesImportacion::booInicializar(const QString& p_strBDL) {
    std::shared_ptr<dao::Database> db;
    const bool abierta = ui::trapErrors(QStringLiteral("Inicializar"), false, [&] {
        db = abrirLectura(p_strBDL);
        return true;
    });
    if (!abierta) return false;
    objGestorMensajes->strTabla(strNombre + QStringLiteral("_MENSAJES"));
    objGestorMensajes->strIdioma(strIdioma);
    bool ok = objGestorMensajes->booCargar(db);
    // Entities are loaded only once the messages are in. A failure of either still falls through
    // to Close.
    if (ok) ok = booCargarEntidades(db);
    db->Close();
    objArbolErrores->strModelo(strModelo);
    return ok;
}

bool clsGesImportacion::booAgregarFormato(const QString& p_strNombre, const QString& p_strBDL,
                                          const QString& p_strTablaFormato, const QString& p_strDescripcion,
                                          bool p_booEditable, const QString& p_strAvisoFormato) {
    auto formato = std::make_shared<clsFtoImportacion>();
    bool cargado = false;
    const bool ok = ui::trapErrors(QStringLiteral("Agregar Formato"), false, [&] {
        auto db = abrirLectura(p_strBDL);
        cargado = formato->objGesFicheros->booFormatos_Cargar(db, p_strTablaFormato);
        db->Close();
        // A table that did not load counts as handled: returning true here keeps the second box
        // below from appearing, and the final "ok && cargado" still gives the caller false.
        if (!cargado) return true;
        formato->strNombre = vb::Trim(p_strNombre.toUpper());
        formato->strFichero = p_strTablaFormato;
        formato->strDescripcion = p_strDescripcion;
        formato->booEditable = p_booEditable;
        formato->strNotaAviso = p_strAvisoFormato;
        // The format joins the collection as the last act, after its fields are filled, so a
        // failure earlier on leaves no half-made entry in the list.
        colFormatosImportacion->Add(QVariant::fromValue(formato), formato->strNombre);
        return true;
    });
    if (!ok)
        ui::msgBox(QStringLiteral("Error al agregar el formato '%1' - %2.->%3")
                       .arg(p_strDescripcion, p_strNombre, p_strTablaFormato));
    // A format table that did not load was reported by the processor; the format is not there.
    return ok && cargado;
}

// Works in two passes. The first builds the entities in the order of ORDEN; the second links them,
// which needs all of them present because an entity may name one that comes later in that order. A
// failure stops the load, and entities added before it stay in colEntidades.
bool clsGesImportacion::booCargarEntidades(const std::shared_ptr<dao::Database>& p_Dtb) {
    auto filas = vb::Collection::create();
    if (!BFG_BAS::booConsultaBaseDatos(p_Dtb, filas,
                                       QStringLiteral("SELECT * FROM IMPORTACION_ENTIDADES ORDER BY ORDEN")))
        return false;
    for (const QVariant& v : *filas) {
        auto entidad = std::make_shared<clsEntidad>();
        entidad->strIdioma = strIdioma;
        const bool ok = entidad->booCargar(*vb::toCollection(v)) &&
                        ui::trapErrors(QStringLiteral("Cargar Entidades"), false, [&] {
                            colEntidades->Add(QVariant::fromValue(entidad), entidad->strNombre);
                            return true;
                        });
        if (!ok) {
            ui::msgBox(QStringLiteral("Error al cargar la entidad '%1'").arg(entidad->strNombre));
            return false;
        }
    }
    return ui::trapErrors(QStringLiteral("Cargar Entidades"), false, [&] {
        for (const QVariant& v : *colEntidades) {
            const EntidadPtr e = v.value<EntidadPtr>();
            // Turns each association round: if A lists B among its associates, B receives A's name
            // as a dependent, with that name as both value and key.
            for (const QVariant& asociada : *e->colEntidadesAsociadas) {
                const EntidadPtr otra = colEntidades->Item(asociada.toString()).value<EntidadPtr>();
                otra->colEntidadesDependientes->Add(e->strNombre, e->strNombre);
            }
        }
        return true;
    });
}

void clsGesImportacion::MostrarVentana() {
    ui::trapErrorsVoid(QStringLiteral("MostrarVentana"), [&] {
        F_IMPORTAR ventana;
        ventana.strIdioma(strIdioma);
        ventana.objGesImportacion(this);
        // Set before Mostrar so that objVentana and PreguntaSiNo reach the window while it runs.
        // The window lives on this stack frame; should an exception skip the clear below, the
        // QPointer empties itself when the window is destroyed.
        m_ventana = &ventana;
        ventana.Mostrar();
        m_ventana.clear();
    });
}

QString clsGesImportacion::strParametroIni(const QString& p_strNombre) const {
    return BFG_FINI::strLeerValorINI(StrFicheroINI, QStringLiteral("Importacion"), p_strNombre, QString());
}

void clsGesImportacion::strParametroIni(const QString& p_strNombre, const QString& p_strValor) {
    BFG_FINI::EscribirValorINI(StrFicheroINI, QStringLiteral("Importacion"), p_strNombre, p_strValor);
}

qint32 clsGesImportacion::lngNumeroEntidad(const QString& p_strNombre) const {
    const QString buscado = vb::Trim(p_strNombre.toUpper());
    // Positions start at 1 to match objEntidad, which leaves 0 free to mean "not found". The first
    // match wins.
    for (qsizetype i = 1; i <= colEntidades->Count(); ++i)
        if (vb::Trim(objEntidad(i)->strNombre.toUpper()) == buscado) return qint32(i);
    return 0;
}

F_IMPORTAR* clsGesImportacion::objVentana() const { return m_ventana.data(); }

qint32 clsGesImportacion::PreguntaSiNo(const QString& p_strMensaje) {
    // Outside MostrarVentana there is no window to ask through, so no box appears and the answer
    // is 0.
    if (!m_ventana) return 0;
    return m_ventana->MensajeSiNo(p_strMensaje);
}

EntidadPtr clsGesImportacion::objEntidad(qsizetype p_lngPosicion) const {
    if (p_lngPosicion < 1 || p_lngPosicion > colEntidades->Count()) return nullptr;
    return colEntidades->Item(p_lngPosicion).value<EntidadPtr>();
}

// The name goes to the collection as given, without the trimming that lngNumeroEntidad does. An
// unknown name gives nullptr.
EntidadPtr clsGesImportacion::objEntidad(const QString& p_strNombre) const {
    const auto v = colEntidades->find(p_strNombre);
    return v ? v->value<EntidadPtr>() : nullptr;
}

// Positions follow the order in which the formats were registered.
FtoImportacionPtr clsGesImportacion::objFormato(qsizetype p_lngPosicion) const {
    if (p_lngPosicion < 1 || p_lngPosicion > colFormatosImportacion->Count()) return nullptr;
    return colFormatosImportacion->Item(p_lngPosicion).value<FtoImportacionPtr>();
}
