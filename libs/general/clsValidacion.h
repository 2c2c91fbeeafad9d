#pragma once

#include <QString>

// The value under analysis and the outcome of its analysis, shared by the
// validators that analyse a typed value in steps. Each validator owns one.
// Assigning a new value resets the outcome, a correct value clears the error
// number, and nothing reads as correct until a value has been given.
// Properties are a getter and a setter of the same name.
class clsValidacion {
public:
    QString strValor() const;
    void strValor(const QString& valor);

    bool booValor_Iniciado() const { return m_booValor_Iniciado; }
    void booValor_Iniciado(bool v) { m_booValor_Iniciado = v; }
    bool booValor_Cambiado() const { return m_booValor_Cambiado; }
    void booValor_Cambiado(bool v) { m_booValor_Cambiado = v; }

    bool booFormato_Correcto() const;
    void booFormato_Correcto(bool v);
    bool booValor_Correcto() const;
    void booValor_Correcto(bool v);
    bool booProvincia_Correcto() const;
    void booProvincia_Correcto(bool v);

    qint16 intError() const { return m_intError; }
    void intError(qint16 v) { m_intError = v; }
    qint16 intTag() const { return m_intTag; }
    void intTag(qint16 v) { m_intTag = v; }
    QString strTag() const { return m_strTag; }
    void strTag(const QString& v) { m_strTag = v; }

private:
    QString m_strValor;
    bool m_booValor_Iniciado = false;
    bool m_booValor_Cambiado = false;
    bool m_booFormato_Correcto = false;
    bool m_booValor_Correcto = false;
    bool m_booProvincia_Correcto = false;
    qint16 m_intError = 0;
    qint16 m_intTag = 0;
    QString m_strTag;
};
