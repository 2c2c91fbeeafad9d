/*
 * Reads two-language messages from a database table into memory, keyed by code, and puts them on a
 * window and its controls. booCargar fills the collection, strMensaje finds the entry by code and
 * then the text by m_idioma, and both forms of CargarMensajes take their texts through strMensaje.
 * Since an entry holds both texts, a change of language needs no new load, just another
 * CargarMensajes. Load the table first: a code that is not found brings up a box for each control
 * that uses it.
 */
#include "common/clsGesMSG.h"

#include "common/BFG_COL.h"
#include "common/ControlesFormulario.h"
#include "common/PasosConAviso.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/strings.h"

#include <QCoreApplication>
#include <QWidget>

namespace CF = ControlesFormulario;

namespace {

// The code after the prefix ("MSG:", "TTT:") of a trimmed, upper-cased text; "" without it.
QString codigoTrasPrefijo(const QString& texto, const QString& prefijo) {
    if (!texto.startsWith(prefijo)) return QString();
    return vb::UCase(vb::Trim(texto.mid(prefijo.size())));
}

}  // namespace

clsGesMSG::clsGesMSG() : m_mensajes(vb::Collection::create()) {}

bool clsGesMSG::booCargar(const BFG_BAS::DatabasePtr& p_Dtb) {
    PasosConAviso paso{QString()};
    // colMensajes can set the collection to null, so a missing one is replaced here.
    if (!m_mensajes) m_mensajes = vb::Collection::create();
    while (m_mensajes->Count() > 0 && !paso.fallo()) paso([&] { m_mensajes->Remove(1); });
    const QString sql = QStringLiteral("SELECT %1,%2,%3 FROM %4").arg(m_campoCas, m_campoEus, m_campoCodigo, m_tabla);
    auto filas = vb::Collection::create();
    // The old messages are removed before the query, so a failed one does not bring them back.
    if (!BFG_BAS::booConsultaBaseDatos(p_Dtb, filas, sql, 0, QString(), false, false)) return false;
    for (const QVariant& item : *filas) {
        paso([&] {
            const vb::CollectionPtr fila = vb::toCollection(item);
            auto mensaje = vb::Collection::create();
            mensaje->Add(fila->Item(m_campoCas), QStringLiteral("C"));
            mensaje->Add(fila->Item(m_campoEus), QStringLiteral("E"));
            m_mensajes->Add(mensaje, fila->Item(m_campoCodigo).toString());
        });
        // Stops at the first row that fails; the rows before it stay loaded.
        if (paso.fallo()) break;
    }
    return !paso.fallo();
}

QString clsGesMSG::strMensaje(const QString& p_strCodigo) {
    if (m_mensajes)
        if (const auto mensaje = m_mensajes->find(p_strCodigo))
            if (const auto texto = vb::toCollection(*mensaje)->find(m_idioma)) return texto->toString();
    ui::msgBox(QStringLiteral("No se pudo encontrar el mensaje '%1' en el idioma '%2'.").arg(p_strCodigo, m_idioma),
               ui::Icon::Information, ui::Buttons::OK, QCoreApplication::applicationName());
    return QString();
}

void clsGesMSG::CargarMensajes(QWidget* p_Form, const QString& p_strCodigoCaption,
                               bool p_booCargarMensajesConPrefijoMSG) {
    if (!p_strCodigoCaption.isEmpty() && p_Form) p_Form->setWindowTitle(strMensaje(p_strCodigoCaption));
    for (QObject* control : CF::Controles(p_Form)) {
        auto paso = PasosConAviso::silenciosos();
        // A tag " msg:tit_nombre " becomes "MSG:TIT_NOMBRE" here and "TIT_NOMBRE" once the prefix
        // is off; if the prefix is required and missing, the code is "" and the caption stays.
        const QString etiqueta = vb::UCase(vb::Trim(CF::Tag(control)));
        const QString codigo = p_booCargarMensajesConPrefijoMSG ? codigoTrasPrefijo(etiqueta, QStringLiteral("MSG:"))
                                                                : etiqueta;
        if (!codigo.isEmpty()) {
            const QString texto = strMensaje(codigo);
            paso([&] { CF::Caption(control, texto.isEmpty() ? codigo : texto); });
        }
        QString ayuda;
        // If the tool tip cannot be read, the loop goes on to the next control.
        if (!paso([&] { ayuda = vb::UCase(vb::Trim(CF::ToolTipText(control))); })) continue;
        if (!ayuda.startsWith(QLatin1String("TTT:"))) continue;
        const QString codigoAyuda = codigoTrasPrefijo(ayuda, QStringLiteral("TTT:"));
        const QString texto = strMensaje(codigoAyuda);
        paso([&] { CF::ToolTipText(control, texto.isEmpty() ? codigoAyuda : texto); });
    }
}

void clsGesMSG::CargarMensajes(QWidget* p_Form, const QString& p_strCodigoCaption) {
    if (!p_strCodigoCaption.isEmpty() && p_Form) p_Form->setWindowTitle(strMensaje(p_strCodigoCaption));
    for (QObject* control : CF::Controles(p_Form)) {
        // The tag is used as written, with no trimming or upper-casing, unlike in the other form.
        const QString etiqueta = CF::Tag(control);
        if (etiqueta.isEmpty()) continue;
        const QString texto = strMensaje(etiqueta);
        PasosConAviso::silenciosos()([&] { CF::Caption(control, texto); });
    }
}
