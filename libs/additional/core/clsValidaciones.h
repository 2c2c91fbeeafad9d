#pragma once

#include "platform/vb/collection.h"

#include <QString>

class clsgestorObjetos;

// The checks the writ classes apply before a writ is stored or printed. Each
// rule reads the writ's instance through the object manager, appends what it
// finds to the caller's error collection as an error item {"COD", "OBJ",
// "CMP1", "CMP2", "TIP"} ("TIP" "GRV" grave, "AVI" a warning; also the message
// group of "COD"), names in `p_strProp` the property to focus, and answers
// True when the writ passes. No state of its own.
class clsValidaciones {
public:
    explicit clsValidaciones(clsgestorObjetos& p_GestorObjetos) : m_objetos(p_GestorObjetos) {}

    // Every mandatory property (of the screen `p_strForm` only, when one is
    // named) holds a value; at most one error item, the first in definition order.
    bool booCamposObligatorios(const QString& p_strObjeto, QString& p_strProp, const QString& p_strForm,
                               const vb::CollectionPtr& p_colDatos, const vb::CollectionPtr& p_colErrores);
    bool booCampoObligatorio(const QString& p_strObjeto, const QString& p_strProp, const vb::CollectionPtr& p_colDatos,
                             const vb::CollectionPtr& p_colErrores);
    // The taxpayer's NIF (checked even when blank) or the representative's
    // (a blank one passes).
    bool booNIF_Correcto(const QString& p_strObjeto, QString& p_strProp, const vb::CollectionPtr& p_colDatos,
                         const vb::CollectionPtr& p_colErrores, bool p_booContribuyente);
    // The appeal's bank account is empty (all parts emptied) or valid (its
    // IBAN group then computed).
    bool booDatosBancarios_Correctos(const QString& p_strObjeto, QString& p_strProp,
                                     const vb::CollectionPtr& p_colDatos, const vb::CollectionPtr& p_colErrores);
    bool booAlegDocRellenas(const QString& p_strObjeto, QString& p_strProp, const vb::CollectionPtr& p_colDatos,
                            const vb::CollectionPtr& p_colErrores);
    // The representative's data are complete or absent.
    bool booDatosRepresentanteCorrectos(const QString& p_strObjeto, QString& p_strProp,
                                        const vb::CollectionPtr& p_colDatos, const vb::CollectionPtr& p_colErrores);
    // Exactly one kind of appealed act is marked.
    bool booActoRecurrido(QString& p_strProp, const vb::CollectionPtr& p_colDatos,
                          const vb::CollectionPtr& p_colErrores);

    // The prefixes and properties of each writ object.
    static QString strPrefijoContribuyente(const QString& p_strObjeto);
    static QString strPrefijoRepresentante(const QString& p_strObjeto);

private:
    bool booCampoRepresentante(const QString& propiedad, const QString& objeto, const vb::CollectionPtr& datos,
                               const vb::CollectionPtr& errores);
    static void AnadirError(qint32 codigo, const QString& objeto, const QString& tipo,
                            const vb::CollectionPtr& errores, const QString& campo1 = QString(),
                            const QString& campo2 = QString());
    bool booExisteDatoRepresentante(const QString& objeto, const QString& prefijo, const vb::CollectionPtr& datos);

    QString texto(const QString& objeto, const QString& propiedad, const vb::CollectionPtr& datos);
    void asignar(const QString& objeto, const QString& propiedad, const QString& valor, const vb::CollectionPtr& datos);

    clsgestorObjetos& m_objetos;
};
