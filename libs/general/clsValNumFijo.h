#pragma once

#include "libs/general/clsValidacion.h"

#include <QString>

// Checks a fixed-width identifier: an optional leading type character, seven
// digits and a control letter worked out from the digits. Short values may be
// completed with zeros. Members are in the published interface order;
// properties are a getter and a setter of the same name.
class clsValNumFijo {
public:
    qint16 intError() const { return m_objValidacion.intError(); }
    QString strValor() const { return m_objValidacion.strValor(); }
    bool booValCorrecto() const { return m_objValidacion.booValor_Correcto(); }
    bool booAutoFormato() const { return m_booAutoFormato; }
    void booAutoFormato(bool v) { m_booAutoFormato = v; }
    bool booFmtCorrecto() const { return m_objValidacion.booFormato_Correcto(); }
    QString strLetraControl() const { return booFmtCorrecto() ? m_strLetraControl : QString(); }
    void strValor(const QString& valor);
    QString strTipo() const { return m_strTipo; }

    // The control letter of seven digits.
    static QString strCalcularLetra(const QString& sieteDigitos);

private:
    QString completed(const QString& v) const;
    bool checkFormat();
    void checkValue();

    clsValidacion m_objValidacion;
    bool m_booAutoFormato = false;
    QString m_strTipo;
    QString m_strLetraControl;
};
