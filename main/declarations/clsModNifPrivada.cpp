/*
 * Sets up the window and the engine behind a change of a declarant's NIF, and answers the window's
 * callbacks. The constructor points the engine at its tables and the window at its database file
 * and at this object; ModificarNif then loads and shows the window. The window holds both the
 * language and the engine, so ModificarNif and the two callbacks need it to exist.
 */
#include "main/declarations/clsModNifPrivada.h"

#include "common/BFG_FIC.h"
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "main/shell/GQ130_MAIN.h"
#include "main/shell/LongitudesDeclarantes.h"
#include "platform/dao/database.h"
#include "platform/ui/dialogs.h"

clsModNifPrivada::clsModNifPrivada(GQ130_MAIN& principal, clsGestorPantallas* pantallas, bool compilacionPruebas)
    : m_principal(principal) {
    // A window that cannot be built leaves frmNif null and ends the setup, so frmNif has to be
    // tested before ModificarNif is called.
    ui::trapErrorsVoid(QString(), [&] { frmNif = std::make_unique<F_NIF>(pantallas, compilacionPruebas); });
    if (!frmNif) return;
    ui::trapErrorsVoid(QString(), [&] {
        clsModNifPublica& motor = frmNif->objModNifPublica;
        motor.booAgregarTabla(QStringLiteral("DECLARANTES"), QStringLiteral("NIF"));
        motor.strTablaPersonas = QStringLiteral("PERSONAS");
        motor.strCampoNifPersonas = QStringLiteral("NIF");
        motor.strCampoNombrePersonas = QStringLiteral("NOMBRE");
    });
    // This has a trap of its own, so that a failure in the engine's setup does not keep the path
    // from being set.
    ui::trapErrorsVoid(QString(), [&] {
        frmNif->strBaseDatos = BFG_FIC::strComponerRuta(m_principal.strCarpetaTrabajo(), QStringLiteral("DA130D14.MDB"));
    });
    frmNif->objModNifPrivada = this;
}

clsModNifPrivada::~clsModNifPrivada() {
    // The window is destroyed after this body and holds a plain pointer to this object, so the
    // pointer is cleared first.
    if (frmNif) frmNif->objModNifPrivada = nullptr;
}

void clsModNifPrivada::ModificarNif() {
    frmNif->Cargar();
    ui::execDialog(*frmNif);
}

bool clsModNifPrivada::booCargarMensajes() {
    return ui::trapErrors(QStringLiteral("Cargar Mensajes"), false, [&] {
        // The language comes from the window, so it has to be set there before the messages are
        // loaded.
        const QString idioma = strIdioma();
        frmNif->objModNifPublica.strMSG_NifCoincidente = m_principal.strObtenerMensaje(QStringLiteral("NIF"), 1, idioma);
        frmNif->objModNifPublica.strMSG_DeseaContinuar = m_principal.strObtenerMensaje(QStringLiteral("NIF"), 2, idioma);
        frmNif->strMSG_NoSeModificoNif = m_principal.strObtenerMensaje(QStringLiteral("VAL"), 19, idioma);
        frmNif->strMSG_NifIncorrecto = m_principal.strObtenerMensaje(QStringLiteral("VAL"), 7, idioma);
        return true;
    });
}

// The first check that fails sets the message and skips the rest; on success p_strMensaje stays as
// it came.
bool clsModNifPrivada::booValidarNif(const QString& p_strTabla, const QString& p_strNif, QString& p_strMensaje) {
    return ui::trapErrors(QStringLiteral("Validar Nif"), false, [&] {
        if (p_strTabla != QLatin1String("DECLARANTES")) {
            p_strMensaje = QStringLiteral("No se puede modificar Nif del objeto '") + p_strTabla + QStringLiteral("'.");
            return false;
        }
        // Compared trimmed and upper-cased, so that " x0000000t " is refused too.
        if (p_strNif.trimmed().toUpper() == QLatin1String("X0000000T")) {
            p_strMensaje = m_principal.strObtenerMensaje(QStringLiteral("PAN"), 70, strIdioma());
            return false;
        }
        if (booExisteNifDeclarante(p_strNif)) {
            p_strMensaje = m_principal.strObtenerMensaje(QStringLiteral("CLS"), 3, strIdioma());
            return false;
        }
        // The change carries the declarant's rows, or a person's already under
        // the new NIF, over whole: a text too long for its field is corrected
        // first, never cut on the way.
        dao::Database& bd = *m_principal.objBDEscritura->Dtb();
        LongitudesDeclarantes::Hallazgos largos = LongitudesDeclarantes::delNif(m_principal, bd, frmNif->strNifActual());
        // The findings of both NIFs go into one text: one under the old NIF and two under the new
        // give a list of three.
        const LongitudesDeclarantes::Hallazgos delNuevo = LongitudesDeclarantes::delNif(m_principal, bd, p_strNif);
        largos.insert(largos.end(), delNuevo.begin(), delNuevo.end());
        if (largos.empty()) return true;
        p_strMensaje = LongitudesDeclarantes::strTexto(
            m_principal, LongitudesDeclarantes::strMensaje(m_principal, 4, strIdioma()), largos, strIdioma());
        return false;
    });
}

bool clsModNifPrivada::booExisteNifDeclarante(const QString& nif) {
    return ui::trapErrors(QStringLiteral("Existe Nif Declarante"), false, [&] {
        auto filas = vb::Collection::create();
        if (!m_principal.objBDEscritura->booRecuperarDatosSQL(
                SentenciaSQL(QStringLiteral("SELECT NIF FROM DECLARANTES WHERE NIF = ?"), {nif}), filas))
            return false;
        return filas->Count() > 0;
    });
}
