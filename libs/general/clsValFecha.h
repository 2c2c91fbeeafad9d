#pragma once

#include "libs/general/clsValidacion.h"

#include <QString>
#include <QVariant>

// The order of the parts of a typed date. A caller may hand in any number, as
// the published interface allows: the fixed type makes every one a value.
enum tipFormatoFecha : qint32 { tipffDDMMAAAA = 0, tipffaaaammdd = 1 };

// Takes a date typed as text, splits it into day, month and year, completes a
// short year with its century, checks that the date exists within a range of
// years and gives it back in fixed layouts. Members are in the published
// interface order; properties are a getter and a setter of the same name.
class clsValFecha {
public:
    // How a two-digit year gets its century. The general library reads years up
    // to the year after the reference year as this century; the filing library's
    // copy only those up to the reference year itself.
    enum class ReglaSiglo { General, Archivo };

    // anoReferencia 0 takes the reference year from the system date.
    explicit clsValFecha(ReglaSiglo regla = ReglaSiglo::General, int anoReferencia = 0);

    qint16 intDia() const;
    QString strFechaS_ddmmaa(const QString& p_strSeparador = QString()) const;
    QString strFechaS_ddmmaaaa(const QString& p_strSeparador = QString()) const;
    QString strFechaS_aammdd(const QString& p_strSeparador = QString()) const;
    QString strFechaS_aaaammdd(const QString& p_strSeparador = QString()) const;
    QString strFecha_ddmmaa() const;
    QString strFecha_ddmmaaaa() const;
    QString strFecha() const;
    QString strFechaS() const;
    QVariant strFecha_aammdd() const;
    QString strFecha_aaaammdd() const;
    qint16 intNum_Digitos_Dia() const;
    qint16 intNum_Digitos_Mes() const;
    qint16 intNum_Digitos_Ano() const;
    qint16 intMes() const;
    qint16 intAno() const;
    qint16 intAno_con_siglo() const;
    void strSeparadores_Validos(const QString& v);
    void Formato(tipFormatoFecha v);
    QString strSeparadores_Validos() const { return m_strSeparadores_Validos; }
    tipFormatoFecha Formato() const { return m_Formato; }
    qint16 intAno_Menor_Valido() const { return m_intAno_Menor_Valido; }
    qint16 intAno_Mayor_Valido() const { return m_intAno_Mayor_Valido; }
    void intAno_Mayor_Valido(qint16 v);
    void intAno_Menor_Valido(qint16 v);
    QString strDia() const;
    bool booFmt_Correcto() const { return m_objValidacion.booFormato_Correcto(); }
    bool booVal_Correcto() const { return m_objValidacion.booValor_Correcto(); }
    bool booHay_Separador() const;
    QString strMes() const;
    QString strSeparador() const;
    QString strAno() const;
    QString strMes_mm() const;
    QString strDia_dd() const;
    QString strAno_aaaa() const;
    QString strAno_aa() const;
    QString strAno_con_Siglo() const;
    void strValor(const QString& valor);
    QString strValor() const { return m_objValidacion.strValor(); }
    qint16 intError() const { return m_objValidacion.intError(); }

    // The Gregorian rule, as the validator applies it (the year 0 is not a leap year).
    static bool booAno_Bisiesto(int ano);
    // The year of the system date when it is after 2000, else 2020.
    static int anoReferenciaSistema();

private:
    struct Parte {
        qint16 digitos = 0;
        QString texto;
        qint16 numero = 0;
    };
    enum class Lugar { Primera, Media, Ultima };

    void Iniciar_Propiedades();
    bool Analizar();
    int leerParte(Parte& parte, int maxDigitos, Lugar lugar, int pos, qint16 error);
    void Asignar_Siglo_Ano();
    bool Validar_Fecha();
    void reanalyse();
    QString separatorFor(const QString& p_strSeparador) const;
    QString joined(const QString& a, const QString& b, const QString& c, const QString& sep) const;

    ReglaSiglo m_regla;
    int m_anoReferencia;
    clsValidacion m_objValidacion;
    QString m_strSeparadores_Validos = QStringLiteral("/-.");
    tipFormatoFecha m_Formato = tipffDDMMAAAA;
    qint16 m_intAno_Menor_Valido = 1500;
    qint16 m_intAno_Mayor_Valido = 2500;
    Parte m_dia, m_mes, m_ano;
    bool m_booHay_Separador = false;
    QString m_strSeparador = QStringLiteral("0");
    qint16 m_intAno_con_siglo = 0;
    QString m_strAno_con_Siglo;
};
