/*
 * Carries out the shared work of the writ windows on the managers held in VARGLOBAL, so a session
 * has to be open first. Data moves as keyed collections: rows are read into object instances,
 * single properties go in and out through the object manager, and findings end in message boxes.
 * Except in CompletarDatosPersona and booHayImpresora, an error is trapped and the caller gets the
 * fallback value, or its reference arguments as they stood by then. The flag p_booAlta links the
 * calls: once it is False, the next store updates instead of inserting.
 */
#include "libs/additional/core/PRINCIPAL_procedimientos.h"

#include "common/ControlesFormulario.h"
#include "common/ctlTextBox.h"
#include "libs/additional/core/F_LISTA.h"
#include "libs/additional/core/IEscrito.h"
#include "libs/additional/core/VARGLOBAL.h"
#include "libs/database/sql/clsGestorConexSQL.h"
#include "libs/database/storage/SentenciaSQL.h"
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "libs/messages/clsGestorMensajes.h"
#include "libs/objects/clsgestorObjetos.h"
#include "libs/screens/clsGestorPantallas.h"
#include "platform/print/printers.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"

#include <QWidget>

namespace PRINCIPAL {

bool booRecuperarDatosConexion(VARGLOBAL& g, const QString& p_strConexion, const vb::CollectionPtr& p_colDatos) {
    return ui::trapErrors(QStringLiteral("Recuperar datos conexion"), false, [&] {
        auto sentencias = vb::Collection::create();
        if (!g.objGestorConexSQL->booGenerarSELECT(p_strConexion, p_colDatos, *g.objGestorObjetos, sentencias))
            return false;
        auto filas = vb::Collection::create();
        // Only the first generated statement is run; these collections count from 1, as do the
        // rows read below.
        if (!g.objBDEscritura->booRecuperarValoresSQL(clsGestorConexSQL::Sentencia(sentencias->Item(1)), filas))
            return false;
        // An empty result is an ordinary False, so it is tested before row 1 is asked for.
        if (filas->Count() == 0) return false;
        g.objGestorConexSQL->booBAS_MEM(p_strConexion, filas->collection(1), p_colDatos, *g.objGestorObjetos);
        return true;
    });
}

void MostrarError(VARGLOBAL& g, const vb::CollectionPtr& p_colErrores, const QString& p_strObjeto,
                  const QString& p_strIdioma, const QString& p_strTitulo, QString& p_strCampo, bool p_booPregunta,
                  bool& p_booRespuesta) {
    ui::trapErrorsVoid(QStringLiteral("Mostrar Error"), [&] {
        // The collection must hold at least one finding; later ones are not shown.
        const auto item = p_colErrores->collection(1);
        QString texto = g.objGestorMensajes->strMensaje(item->Item("TIP").toString(),
                                                        vb::CLng(item->Item("COD")), p_strIdioma);
        const QString campo = item->Item("CMP1").toString();
        if (!campo.isEmpty())
            texto += QStringLiteral(":\n") + g.objGestorObjetos->strDescripcion(p_strObjeto, campo, p_strIdioma);
        // Set before the box opens, on both paths, and emptied when the finding names no property,
        // so no earlier name lingers.
        p_strCampo = campo;
        if (!p_booPregunta) {
            ui::msgBox(texto, ui::Icon::Information, ui::Buttons::OK, p_strTitulo);
            return;
        }
        // No leaves p_booRespuesta as it came in, so the caller must set it to False beforehand.
        if (ui::msgBox(texto, ui::Icon::Question, ui::Buttons::YesNo, p_strTitulo) == ui::Answer::Yes)
            p_booRespuesta = true;
    });
}

void CompletarDatosPersona(const vb::CollectionPtr& p_colPersona) {
    // After this, reading one of these twelve keys cannot miss. A key already present keeps its
    // value, even an empty one, and other keys stay untouched. The collection itself must not be
    // null.
    for (const char* clave : {"NIF", "NOM", "VIA", "NUM", "PISO", "CPO", "MUN", "PRO", "TEL", "EMAIL", "ESC", "PTA"}) {
        if (!p_colPersona->Exists(QString::fromLatin1(clave))) p_colPersona->Add(QString(), QString::fromLatin1(clave));
    }
}

QString strDescripcionPeriodo(VARGLOBAL& g, const QString& p_strOrden, const QString& p_strIdioma) {
    return ui::trapErrors(QStringLiteral("Descripción período"), QString(), [&] {
        // A placeholder can stand for a value but not for a column name, so the column is joined
        // into the statement from one of two literals and the order goes as a parameter. Any
        // language other than "E" reads TXTCAS.
        const QString columna = p_strIdioma == QLatin1String("E") ? QStringLiteral("TXTEUS") : QStringLiteral("TXTCAS");
        auto filas = vb::Collection::create();
        const SentenciaSQL sql(QStringLiteral("SELECT ") + columna + QStringLiteral(" FROM LISTA_PERIODOS WHERE ORDEN = ?"),
                               {vb::Val(p_strOrden)});
        if (!g.objBDDefiniciones->booRecuperarDatosSQL(sql, filas) || filas->Count() == 0) return QString();
        return filas->collection(1)->Item(1).toString();
    });
}

void RecuperarTexto(VARGLOBAL& g, QString& p_strTexto, const QString& p_strObjeto, const QString& p_strPropiedad,
                    IEscrito& p_objClase, bool& p_booAlta) {
    ui::trapErrorsVoid(QStringLiteral("Guardar Texto"), [&] {
        auto datos = vb::Collection::create();
        // The flag is only ever cleared here: when no writ is found it keeps the caller's value.
        if (p_objClase.booBAS_MEM(datos)) p_booAlta = false;
        QVariant valor = QString();
        // The instance is read whatever booBAS_MEM answered, so the class has to leave one under
        // p_strObjeto for a new writ too; a default text comes from there.
        g.objGestorObjetos->RecuperarValor(p_strObjeto, p_strPropiedad, valor, datos->collection(p_strObjeto));
        p_strTexto = valor.toString();
    });
}

void GuardarTexto(VARGLOBAL& g, const QString& p_strTexto, const QString& p_strConexion, const QString& p_strObjeto,
                  const QString& p_strPropiedad, IEscrito& p_objClase, const QString& p_strIdioma, bool& p_booAlta) {
    ui::trapErrorsVoid(QStringLiteral("Guardar Texto"), [&] {
        auto datos = vb::Collection::create();
        auto objeto = vb::Collection::create();
        // The data set holds a fresh instance with just this one property assigned, not the stored
        // writ, so p_strConexion must name the connection meant for that text.
        p_objClase.booNuevo(objeto);
        datos->Add(objeto, p_strObjeto);
        g.objGestorObjetos->AsignarValor(p_strObjeto, p_strPropiedad, p_strTexto, objeto);
        // A store that answers False leaves p_booAlta alone, so a new writ is still inserted at
        // the next attempt.
        if (p_objClase.booMEM_BAS(datos, p_strIdioma, p_strConexion, p_booAlta, false)) p_booAlta = false;
    });
}

void RecuperarDatos(VARGLOBAL& g, const vb::CollectionPtr& p_colPersona, IVentanaEscrito& p_frmOrigen,
                    IEscrito& p_objClase, bool& p_booAlta, const QString& p_strIdioma) {
    ui::trapErrorsVoid(QStringLiteral("Recuperar Datos"), [&] {
        QWidget* origen = p_frmOrigen.ventana();
        const QString nombre = origen->objectName();
        // A null collection, an empty one or one without the key gives an empty NIF; the pointer
        // is tested first.
        const QString nif = p_colPersona && p_colPersona->Count() > 0 && p_colPersona->Exists(QStringLiteral("NIF"))
                                ? p_colPersona->Item("NIF").toString()
                                : QString();
        adicional::F_LISTA lista(g, origen);
        // The window's objectName selects the kind of writ, so renaming one of these windows would
        // leave all three flags False.
        lista.Inicializar(nombre == QLatin1String("F_RECTIF"), nombre == QLatin1String("F_REQUER"),
                          nombre == QLatin1String("F_RECURSO"), nif, origen->windowTitle(), p_strIdioma);
        ui::execDialog(lista);
        const qint32 secuencia = lista.lngSecuencia;
        // The window receives the number even when nothing was chosen, while the class changes
        // only for a number above 0. With 0, the class keeps its number and both flags stay as
        // they were; with 7, class and window both hold 7 and later stores update that writ.
        p_frmOrigen.lngSecuencia(secuencia);
        if (secuencia <= 0) return;
        p_objClase.lngSecuencia(secuencia);
        p_objClase.booPrimeraVez(false);
        p_booAlta = false;
    });
}

void MostrarValor(VARGLOBAL& g, QWidget* p_frm, const QString& p_strPropiedad, const QString& p_strValor,
                  const QString& p_strInterfaz, const QString& p_strObjeto, bool p_booForzar, bool p_booSustituir) {
    ui::trapErrorsVoid(QStringLiteral("Mostrar Valor"), [&] {
        QObject* control = nullptr;
        // A failed lookup and a null control are treated alike: error 91, Visual Basic's "object
        // variable not set", is raised and ends the procedure in the trap.
        if (!g.objGestorPantallas->booObtenerReferenciaControl(p_frm, p_strInterfaz, p_strObjeto, p_strPropiedad,
                                                                control) ||
            !control)
            throw vb::Error::standard(91);
        auto* caja = qobject_cast<ctlTextBox*>(control);
        const QString actual = caja ? caja->Text() : ControlesFormulario::Valor(control);
        // Blanks count as empty: a box holding two spaces is filled, one holding "12" is kept
        // unless a flag is set. Either flag has the same effect here.
        if (!actual.trimmed().isEmpty() && !p_booForzar && !p_booSustituir) return;
        if (caja) caja->Text(p_strValor);
        else ControlesFormulario::Valor(control, p_strValor);
    });
}

bool booHayImpresora(VARGLOBAL& g, const QString& p_strIdioma) {
    // The message manager is used only when no printer is found.
    if (print::printers::any()) return true;
    const auto texto = [&](qint32 codigo) { return g.objGestorMensajes->strMensaje(QStringLiteral("PAN"), codigo, p_strIdioma); };
    ui::msgBox(texto(28), ui::Icon::Information, ui::Buttons::OK, texto(24));
    return false;
}

}  // namespace PRINCIPAL
