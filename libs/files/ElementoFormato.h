#pragma once

#include "platform/vb/collection.h"

#include <QString>
#include <memory>

class clsInformeErrores;

// What a record format holds in its element list: a plain field ("CAMPO") or a
// table of repeated fields ("TABLA"). The format walks its elements and asks
// each the same questions; the answers differ by kind.
class ElementoFormato {
public:
    virtual ~ElementoFormato() = default;

    // Whether the element is a plain field: asked for every element of every
    // record built or read, so it is known without a virtual call.
    bool booEsCampo() const { return m_booEsCampo; }

    virtual QString strTipoObjeto() const = 0;
    // The element's key in the format: the field's or the table's name.
    virtual QString strNombreElemento() const = 0;
    // Characters the element takes in a record.
    virtual long lngLongitudReal() const = 0;

    virtual bool booVerificarRegistro(const QString& p_strRegistro, long p_lngFila, vb::Collection& p_Errores,
                                      clsInformeErrores* p_objInforme, bool p_booValidarNum) const = 0;
    virtual bool booLstbox_Maestro(vb::Collection& p_Datos, vb::Collection& p_colLst,
                                   QString& p_strObjeto) const = 0;

protected:
    explicit ElementoFormato(bool p_booEsCampo = false) : m_booEsCampo(p_booEsCampo) {}

private:
    bool m_booEsCampo;
};

using ElementoPtr = std::shared_ptr<ElementoFormato>;
// A shared pointer moves as its bytes: a QVariant holds it inside itself.
Q_DECLARE_TYPEINFO(ElementoPtr, Q_RELOCATABLE_TYPE);

// Elements travel inside vb::Collection items, as the format's element list is one.
QVariant elementoToVariant(const ElementoPtr& elemento);
ElementoPtr elementoFromVariant(const QVariant& value);

Q_DECLARE_METATYPE(ElementoPtr)
