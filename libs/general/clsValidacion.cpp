/*
 * Keeps a value and the flags of its analysis, where each getter also requires the level above it:
 * a value or province reads as correct only while the format does, and the format only while there
 * is a value.
 */
#include "libs/general/clsValidacion.h"

QString clsValidacion::strValor() const {
    return m_booValor_Iniciado ? m_strValor : QString();
}

void clsValidacion::strValor(const QString& valor) {
    // The same text, already analysed, keeps its outcome.
    if (valor == m_strValor && m_booValor_Iniciado && !m_booValor_Cambiado) return;
    m_strValor = valor;
    booFormato_Correcto(false);
    m_intError = 0;
    if (!m_strValor.isEmpty()) {
        m_booValor_Iniciado = true;
        m_booValor_Cambiado = true;
    } else {
        m_booValor_Iniciado = false;
    }
}

bool clsValidacion::booFormato_Correcto() const {
    return m_booValor_Iniciado && m_booFormato_Correcto;
}

// Withdrawing the format withdraws the correct value too, so a later correct format cannot bring
// back an old result.
void clsValidacion::booFormato_Correcto(bool v) {
    m_booFormato_Correcto = v;
    if (!v) booValor_Correcto(false);
}

bool clsValidacion::booValor_Correcto() const {
    return booFormato_Correcto() && m_booValor_Correcto;
}

void clsValidacion::booValor_Correcto(bool v) {
    m_booValor_Correcto = v;
    // A false outcome keeps the number, which may already tell the reason.
    if (v) m_intError = 0;
}

bool clsValidacion::booProvincia_Correcto() const {
    return booFormato_Correcto() && m_booProvincia_Correcto;
}

void clsValidacion::booProvincia_Correcto(bool v) {
    m_booProvincia_Correcto = v;
    if (v) m_intError = 0;
}
