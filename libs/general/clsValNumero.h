#pragma once

#include "libs/general/clsValidacion.h"

#include <QString>

#include <optional>

// Analyses a text as a decimal number: an optional sign, integer digits, an
// optional decimal separator and decimal digits, and hands out its parts. A
// wrong form gives an error number. Members are in the published interface
// order; properties are a getter and a setter of the same name.
class clsValNumero {
public:
    clsValNumero();

    // The integer digits grouped in thousands; the separator is the first character
    // of the argument, "." when it is omitted, none when it is empty.
    QString strEntero_con_miles(const std::optional<QString>& p_strSeparador_de_miles = std::nullopt) const;
    qint16 intError() const { return m_objValidacion.intError(); }
    bool booVal_Correcto() const { return m_objValidacion.booValor_Correcto(); }
    bool booFmt_Correcto() const { return m_objValidacion.booFormato_Correcto(); }
    QString strValor() const { return m_objValidacion.strValor(); }
    bool booEs_Cero() const { return booFmt_Correcto() && m.booEs_Cero; }
    bool booEs_Decimal() const { return booFmt_Correcto() && m.booEs_Decimal; }
    QString strSeparador_Decimal() const { return booFmt_Correcto() ? m.strSeparador_Decimal : QString(); }
    double dblValor_Entero() const { return booFmt_Correcto() ? m.dblValor_Entero : 0.0; }
    double dblValor_Numerico() const { return booFmt_Correcto() ? m.dblValor_Numerico : 0.0; }
    double dblValor_Decimal() const { return booFmt_Correcto() ? m.dblValor_Decimal : 0.0; }
    QString strValor_Entero() const { return booFmt_Correcto() ? m.strValor_Entero : QString(); }
    QString strValor_Decimal() const { return booEs_Decimal() ? m.strValor_Decimal : QString(); }
    qint16 intNum_Enteros() const { return booFmt_Correcto() ? m.intNum_Enteros : 0; }
    qint16 intNum_Decimales() const { return booFmt_Correcto() ? m.intNum_Decimales : 0; }
    QString strSigno() const { return booTiene_Signo() ? m.strSigno : QString(); }
    bool booNegativo() const { return booFmt_Correcto() && m.booNegativo; }
    bool booPositivo() const { return booFmt_Correcto() && m.booPositivo; }
    qint16 intNum_Ceros_Izquierda() const { return booFmt_Correcto() ? m.intNum_Ceros_Izquierda : 0; }
    bool booTiene_Signo() const { return booFmt_Correcto() && m.booTiene_Signo; }
    void strValor(const QString& valor);
    void strSeparadores_Decimales_Validos(const QString& v);
    QString strSeparadores_Decimales_Validos() const { return m_strSeparadores_Decimales_Validos; }

private:
    struct Resultado {
        bool booTiene_Signo = false;
        QString strSigno = QStringLiteral(" ");
        bool booPositivo = false;
        bool booNegativo = false;
        qint16 intNum_Ceros_Izquierda = 0;
        qint16 intNum_Enteros = 0;
        double dblValor_Entero = 0;
        QString strValor_Entero;
        bool booEs_Decimal = false;
        QString strSeparador_Decimal = QStringLiteral(" ");
        qint16 intNum_Decimales = 0;
        double dblValor_Decimal = 0;
        QString strValor_Decimal;
        bool booEs_Cero = false;
        double dblValor_Numerico = 0;
    };

    bool Analizar();
    qsizetype readSign(const QString& s);
    qsizetype readInteger(const QString& s, qsizetype pos);
    bool readDecimals(const QString& s, qsizetype pos);
    void finish();

    clsValidacion m_objValidacion;
    QString m_strSeparadores_Decimales_Validos = QStringLiteral(".,");
    Resultado m;
};
