#pragma once

#include "common/clsMiniGesObj.h"

#include <QString>
#include <QVariant>

// The print engine's own typed-object manager: the common one, whose property
// definition takes the separator from the type when asked with "SIN_DEFINIR"
// and reads Boolean defaults from "S" and "X", with readers of a property's
// default and possible values, a value written for SQL text, the check of the
// mandatory values and the showing of one error record.
namespace MotorImpresion {

class clsMiniGesObj : public ::clsMiniGesObj {
public:
    // The caller's separator is never changed; an empty field name becomes
    // the property's name and the caller's variable receives it.
    bool booAgregarPropiedad(QString p_strObjeto, QString p_strPropiedad, QString p_strDescripcion, QString p_strTipo,
                             bool p_booObligatorio, const QString& p_strValorDefecto, QString& p_strCampoBD,
                             const QString& p_strSeparadorBD);

    // The value as SQL text, to stand between the property's separators: a
    // text with its apostrophes doubled, a number with a decimal point, "S"
    // or "" for a Boolean.
    QString strValorSQL(const vb::CollectionPtr& p_colValores, QString p_strObjeto, QString p_strPropiedad);
    // By name or by 1-based position; a currency or Boolean in its regional text.
    QString strPropiedadValorDefecto(const QString& p_strObjeto, const QVariant& p_varPropiedad);
    // The property's own list: what the caller adds goes into the definition.
    vb::CollectionPtr colValoresPosibles(const QString& p_strObjeto, const QString& p_strPropiedad);
    bool booAgregarValorPosible(const QString& p_strObjeto, const QString& p_strPropiedad, const QString& p_strCodigo,
                                const QString& p_strDescripcion);
    // Empties the list, then adds "Falta dato obligatorio." for every mandatory
    // value that is empty (a text) or zero (an amount or whole number).
    bool booValidarDatosObligatorios(const QString& p_strObjeto, const vb::CollectionPtr& p_colValores,
                                     vb::CollectionPtr& p_colErrores);
    void AgregarError(const QString& p_strCampo, const QString& p_strDescripcion, const QString& p_strError,
                      vb::CollectionPtr& p_colErrores);
    void MostrarError(const QString& p_strTitulo, const vb::CollectionPtr& p_Error);
};

}  // namespace MotorImpresion
