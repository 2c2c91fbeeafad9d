/*
 * Keeps message rows under a key built from type and code, and looks up one language's text in a
 * row. Adding and looking up share the key builder, so case and outer blanks make no difference.
 */
#include "libs/printsupport/clsTablaMensajes.h"

#include "platform/ui/dialogs.h"
#include "platform/vb/strings.h"

namespace KZM14_GMI {

clsTablaMensajes::clsTablaMensajes() : m_filas(vb::Collection::create()) {}

QString clsTablaMensajes::strClaveMensaje(const QString& p_strTipo, const QString& p_strCodigo) {
    // For example, type " e" and code "12 " give "K_E_12".
    return QStringLiteral("K_") + vb::UCase(vb::Trim(p_strTipo)) + QLatin1Char('_') + vb::UCase(vb::Trim(p_strCodigo));
}

// This puts a new collection in place, whereas Inicializar empties the one already held.
void clsTablaMensajes::Clear() { m_filas = vb::Collection::create(); }

void clsTablaMensajes::Inicializar() {
    // Positions start at 1 and close up after a removal, so the first is removed until none is
    // left; an error ends this silently.
    try {
        while (m_filas->Count() > 0) m_filas->Remove(1);
    } catch (...) {
    }
}

bool clsTablaMensajes::booAgregarMensaje(const QString& p_strTipoMensaje, const QString& p_strCodigoMensaje,
                                         const vb::CollectionPtr& p_Mensaje) {
    return ui::trapErrors(QStringLiteral("Agregar Mensaje"), false, [&] {
        m_filas->Add(p_Mensaje, strClaveMensaje(p_strTipoMensaje, p_strCodigoMensaje));
        return true;
    });
}

QString clsTablaMensajes::strMensaje(const QString& p_strTipo, const QString& p_strCodigo,
                                     const QString& p_strIdioma) const {
    const auto fila = m_filas->find(strClaveMensaje(p_strTipo, p_strCodigo));
    const auto aviso = [&] {
        ui::msgBox(QStringLiteral("No se encuentra el mensaje Tipo: '") + p_strTipo + QStringLiteral("', Código: '") +
                       p_strCodigo + QStringLiteral("'"),
                   ui::Icon::Exclamation, ui::Buttons::OK, QStringLiteral("Mensaje"));
        return QString();
    };
    // The row is checked before the language, so a missing message warns even for an unknown
    // language, which otherwise gives empty text without a box.
    if (!fila) return aviso();
    QString columna;
    if (p_strIdioma == QLatin1String("C")) columna = strCampoCas;
    else if (p_strIdioma == QLatin1String("E")) columna = strCampoEus;
    else return QString();
    const auto texto = fila->value<vb::CollectionPtr>()->find(columna);
    if (!texto) return aviso();
    return texto->toString();
}

}  // namespace KZM14_GMI
