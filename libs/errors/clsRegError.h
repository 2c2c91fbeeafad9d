#pragma once

#include "libs/errors/clsCampoRegError.h"
#include "libs/errors/clsPropiedadesError.h"
#include "platform/vb/collection.h"

#include <QMetaType>
#include <QString>
#include <memory>

class clsGestorErrores;

// One finding of an error list: the error code (always one with a
// definition), the object and field it concerns with their indexes and
// values, an optional second field, a complementary text, whether it is meant
// to be shown, and the caller's extra values. Callers read the members
// directly; the texts come from the definitions of the manager they pass.
//
// Language: "E" (exactly) is Basque, anything else Spanish.
class clsRegError {
public:
    qint32 lngCodigo = 0;
    QString strObjeto;
    qint32 lngObjetoNdx = 0;
    QString strTextoComplementario;
    bool booMostrar = true;
    CampoRegErrorPtr objCampo = std::make_shared<clsCampoRegError>();
    CampoRegErrorPtr objCampoAdicional = std::make_shared<clsCampoRegError>();
    vb::CollectionPtr colValoresAdicionales;

    // The text for a message box: "Campo: <field>", a carriage return and the
    // error text (with ". " and the complementary text), or "Error: "/"Aviso: "
    // and the error text for the generic fields. A real field's name is written
    // into p_strCampo (left alone otherwise). "" after a box titled "strMsgBox".
    QString strMsgBox(const clsGestorErrores& p_GE, const QString& p_strIdioma, QString& p_strCampo) const;

    // The field's description (none for a generic or blank field), the error
    // text with the complementary text, and the stored type.
    void ObtenerPartesError(const clsGestorErrores& p_GE, const QString& p_strIdioma, QString& p_strDescripcionCampo,
                            QString& p_strDescripcionError, QString& p_strTipo) const;

    PropiedadesErrorPtr objPropiedades(const clsGestorErrores& p_GE, const QString& p_strIdioma) const;

private:
    QString strTextoCampo(const QString& objeto, const QString& campo, const clsGestorErrores& ge,
                          const QString& idioma) const;
    QString strTextoObjeto(const QString& objeto, const clsGestorErrores& ge, const QString& idioma) const;
};

using RegErrorPtr = std::shared_ptr<clsRegError>;
Q_DECLARE_METATYPE(RegErrorPtr)
