#pragma once

#include "platform/vb/collection.h"

#include <QMetaType>
#include <QString>
#include <memory>

// One field of a user-defined file description: where it lies in the record,
// its type ("TXT" or "NUM"), whether it is a key of its format, and the INI
// section it is kept in ("Formato01_Campo03").
class clsFPCampo {
public:
    QString strNombre;
    QString strDescripcionCAS;
    QString strDescripcionEUS = QStringLiteral("@");
    QString strTipo = QStringLiteral("TXT");
    qint32 lngPosicionInicial = 0;
    qint32 lnglongitud = 0;
    qint32 lngLongitudMaxima = -1;
    QString strValorDefecto;
    QString strTag;
    bool booImportable = false;
    bool booModificable = true;
    bool booObligatorio = false;
    bool booClave = false;
    qint32 lngContador = 0;
    qint32 lngNumero = 0;

    // Writes the fourteen keys of the field as number p_lngNumero of the format
    // whose section is p_strClaveFormato. Loading reads them back, with the
    // defaults of a missing key, and keeps the default in its comparison form.
    bool booGuardar(const QString& p_strFichero, const QString& p_strClaveFormato, qint32 p_lngNumero) const;
    bool booCargar(const QString& p_strFichero, const QString& p_strClaveFormatoINI, qint32 p_lngNumero);

    // The field's text in the record; empty when the record does not reach it.
    QString strExtraerValor(const QString& p_strRegistro) const;
    // The form in which values are compared: a "NUM" value's number without
    // leading zeros, a "TXT" value upper-cased and trimmed, "" for other types.
    QString strValorClave(const QString& p_strValor) const;
    bool booValidar(const QString& p_strValor, bool& p_booErrorObligatorio, bool& p_booErrorTipo) const;
    // The field's value in p_colValores (by name) fitted to its length.
    QString strObtenerValorSalida(const vb::Collection& p_colValores) const;
    // Items 3 to 13 of the field's listing row.
    void ObtenerDatosCampo(vb::Collection& p_colValores) const;

    qint32 lngPosicionFinal() const { return lngPosicionInicial + lnglongitud - 1; }

    // "Formato01" + "_Campo" + the number with at least two digits.
    static QString strClaveCampoINI(const QString& p_strClaveFormato, qint32 p_lngNumero);

private:
    bool booComprobarValorNumerico(const QString& p_strValor, QString& p_strDigitos, bool& p_booCeros) const;
    static QString strValorColeccion(const vb::Collection& p_colValores, const QString& p_strNombre);
};

using FPCampoPtr = std::shared_ptr<clsFPCampo>;
Q_DECLARE_METATYPE(FPCampoPtr)
