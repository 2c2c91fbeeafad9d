/*
 * Texts live in one collection keyed by language code and made by the first Add that gets a code;
 * until then the reads answer 0 or "".
 */
#include "libs/general/clsTextoIdioma.h"

#include "platform/vb/strings.h"

void clsTextoIdioma::Add(const QString& p_strIdioma, const QString& p_strTexto) {
    // An empty code would store a text nobody could ask for again.
    if (p_strIdioma.isEmpty()) return;
    if (!m_colTextos) m_colTextos = vb::Collection::create();
    // The first text wins: after "C" is stored, adding "c" changes nothing.
    if (m_colTextos->Exists(p_strIdioma)) return;
    m_colTextos->Add(vb::Trim(p_strTexto), p_strIdioma);
}

qint16 clsTextoIdioma::intCount() const { return m_colTextos ? qint16(m_colTextos->Count()) : qint16(0); }

QString clsTextoIdioma::strTexto(const QString& p_strIdioma) const {
    if (!m_colTextos) return QString();
    const auto texto = m_colTextos->find(p_strIdioma);
    return texto ? texto->toString() : QString();
}
