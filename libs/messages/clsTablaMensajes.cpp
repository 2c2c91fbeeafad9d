/*
 * Keeps the Spanish and Basque texts of a group in one keyed collection and finds them again by
 * the same key. Adding and looking up both build it with strClave, from the padded code and the
 * language letter, so any spelling of the language leads to one of two entries per code. Failures
 * reach the user as boxes, and the caller sees only false or an empty text.
 */
#include "libs/messages/clsTablaMensajes.h"

#include "platform/ui/dialogs.h"

#include <cstdlib>

QString clsTablaMensajes::strLetraIdioma(const QString& p_strIdioma) {
    return p_strIdioma.trimmed().toUpper() == QLatin1String("E") ? QStringLiteral("E") : QStringLiteral("C");
}

QString clsTablaMensajes::strCodigo(qint32 p_lngCodigo) {
    // Widened first, because the absolute value of -2147483648 does not fit in 32 bits.
    const qint64 valor = p_lngCodigo;
    const QString digitos = QStringLiteral("%1").arg(std::llabs(valor), 6, 10, QLatin1Char('0'));
    return valor < 0 ? QLatin1Char('-') + digitos : digitos;
}

QString clsTablaMensajes::strClave(qint32 p_lngIndice, const QString& p_strIdioma) {
    return QStringLiteral("K_") + strCodigo(p_lngIndice) + QLatin1Char('_') + strLetraIdioma(p_strIdioma);
}

void clsTablaMensajes::Inicializar() {
    m_strNombre.clear();
    colMensajes.Clear();
}

bool clsTablaMensajes::booAgregarMensaje(qint32 p_lngIndice, const QString& p_strMensaje_CAS,
                                         const QString& p_strMensaje_EUS) {
    const QString titulo = QStringLiteral("Agregar Mensaje");
    const bool cas = ui::trapErrors(titulo, false, [&] {
        colMensajes.Add(p_strMensaje_CAS, strClave(p_lngIndice, QStringLiteral("C")));
        return true;
    });
    // Trapped apart from the Spanish text, so this one is still tried when that one fails.
    const bool eus = ui::trapErrors(titulo, false, [&] {
        colMensajes.Add(p_strMensaje_EUS, strClave(p_lngIndice, QStringLiteral("E")));
        return true;
    });
    return cas && eus;
}

QString clsTablaMensajes::strMensaje(qint32 p_lngIndice, const QString& p_strIdioma) const {
    if (const auto texto = colMensajes.find(strClave(p_lngIndice, p_strIdioma))) return texto->toString();
    ui::msgBox(QStringLiteral("No se encuentra el mensaje número '") + QString::number(p_lngIndice) +
                   QStringLiteral("':'") + p_strIdioma + QStringLiteral("' en la tabla '") + m_strNombre +
                   QLatin1Char('\''),
               ui::Icon::Exclamation, ui::Buttons::OK, QStringLiteral("Mensaje"));
    return QString();
}
