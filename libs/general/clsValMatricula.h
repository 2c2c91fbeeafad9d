#pragma once

#include "libs/general/clsValidacion.h"

#include "platform/vb/collection.h"

#include <QString>

// Analyses the text of a Spanish vehicle registration: a letter prefix, a run
// of digits and a letter suffix, with an optional separator after the prefix
// and after the digits; it recognises the national numbering (four digits and
// three letters, alone or after "E", "R" or "C") and the provincial ones, whose
// prefix must be a known province. Members are in the published interface
// order; properties are a getter and a setter of the same name.
class clsValMatricula {
public:
    clsValMatricula();

    QString strMatriculaS() const;
    QString strMatricula() const;
    qint16 intNum_Car_Prefijo() const { return booFmt_Correcto() ? m_intNum_Car_Prefijo : 0; }
    qint16 intNum_Digitos() const { return booFmt_Correcto() ? m_intNum_Digitos : 0; }
    qint16 intNum_Car_Sufijo() const { return booFmt_Correcto() ? m_intNum_Car_Sufijo : 0; }
    void strSeparadores_Validos(const QString& v);
    QString strSeparadores_Validos() const { return m_strSeparadores_Validos; }
    QString strFormato() const { return m_strFormato; }
    QString strProvincia() const { return m_strProvincia; }
    QString strPrefijo() const { return booFmt_Correcto() ? m_strPrefijo : QString(); }
    bool booFmt_Correcto() const { return m_objValidacion.booFormato_Correcto(); }
    bool booVal_Correcto() const { return m_objValidacion.booValor_Correcto(); }
    bool booHay_Separador() const { return booFmt_Correcto() && m_booHay_Separador; }
    bool booHay_Espacio_Sufijo() const { return booFmt_Correcto() && m_booHay_Espacio_Sufijo; }
    bool booHay_Espacio_Prefijo() const { return booFmt_Correcto() && m_booHay_Espacio_Prefijo; }
    QString strDigitos() const { return booFmt_Correcto() ? m_strDigitos : QString(); }
    QString strSeparador() const { return booFmt_Correcto() ? m_strSeparador : QString(); }
    QString strSufijo() const { return booFmt_Correcto() ? m_strSufijo : QString(); }
    void strValor(const QString& valor);
    QString strValor() const { return m_objValidacion.strValor(); }
    qint16 intError() const { return m_objValidacion.intError(); }

private:
    void Iniciar_Propiedades();
    bool Analizar();
    int Analizar_Prefijo(int inicio);
    int Analizar_Digitos(int inicio);
    int Analizar_Sufijo(int inicio);
    bool Validar();
    bool ValidarProvincia();
    QString formatoNacional() const;
    QString formatoProvincial() const;

    clsValidacion m_objValidacion;
    vb::CollectionPtr m_provincias = vb::Collection::create();
    QString m_strSeparadores_Validos = QStringLiteral("-");
    bool m_booFallo = false;
    qint16 m_intNum_Car_Prefijo = 0;
    QString m_strPrefijo;
    bool m_booHay_Espacio_Prefijo = false;
    qint16 m_intNum_Digitos = 0;
    QString m_strDigitos;
    qint16 m_intNum_Car_Sufijo = 0;
    QString m_strSufijo;
    bool m_booHay_Espacio_Sufijo = false;
    bool m_booHay_Separador = false;
    QString m_strSeparador = QStringLiteral("0");
    QString m_strFormato;
    QString m_strProvincia;
};
