/*
 * Keeps a control's settings as a short list of name and value pairs. WriteProperty decides
 * through iguales whether a value differs from its default and so deserves a place; reading,
 * writing and asking all find their entry through posicion.
 */
#include "main/list/clsBolsaPropiedades.h"

#include "platform/vb/error.h"

namespace {

bool esValorSimple(const QVariant& valor) {
    switch (valor.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QString:
        return true;
    default:
        return false;
    }
}

// An invalid value equals only another invalid one, and a text only a text, so "0" and 0 differ.
// The rest compare as doubles, which makes true equal to 1.
bool iguales(const QVariant& a, const QVariant& b) {
    if (!a.isValid() || !b.isValid()) return a.isValid() == b.isValid();
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.typeId() == b.typeId() && a.toString() == b.toString();
    return a.toDouble() == b.toDouble();
}

}  // namespace

// A linear search giving the zero-based place, or -1 when the name is not kept.
qsizetype clsBolsaPropiedades::posicion(const QString& nombre) const {
    for (qsizetype i = 0; i < m_valores.size(); ++i)
        if (m_valores.at(i).first.compare(nombre, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant clsBolsaPropiedades::ReadProperty(const QString& nombre, const QVariant& porDefecto) const {
    const qsizetype i = posicion(nombre);
    return i < 0 ? porDefecto : m_valores.at(i).second;
}

void clsBolsaPropiedades::WriteProperty(const QString& nombre, const QVariant& valor, const QVariant& porDefecto) {
    // An invalid value passes this check and is kept when its default is a valid one.
    if (valor.isValid() && !esValorSimple(valor)) throw vb::Error::standard(vb::err::TypeMismatch);
    const qsizetype i = posicion(nombre);
    if (iguales(valor, porDefecto)) {
        if (i >= 0) m_valores.removeAt(i);
    } else if (i >= 0) {
        // The entry keeps its place in the list but takes the spelling of this latest write.
        m_valores[i] = {nombre, valor};
    } else {
        m_valores.append({nombre, valor});
    }
}

bool clsBolsaPropiedades::booContiene(const QString& nombre) const { return posicion(nombre) >= 0; }

QStringList clsBolsaPropiedades::Nombres() const {
    QStringList nombres;
    for (const auto& v : m_valores) nombres << v.first;
    return nombres;
}
