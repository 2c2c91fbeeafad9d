#pragma once

#include "platform/vb/collection.h"
#include "platform/vb/currency.h"

#include <QString>
#include <QVariant>

// Typed reads from a collection of properties keyed by name that the caller
// hands in; the collection is never copied or changed. A missing or valueless
// property reads as "" or 0; a value that does not convert to the reader's type
// raises vb::Error 13 to the caller.
class clsColPropiedades {
public:
    void colPropiedades(const vb::CollectionPtr& valor) { m_colPropiedades = valor; }

    // The item under the key; a missing key or no collection raises vb::Error.
    QVariant Propiedad(const QVariant& p_varClave) const;
    QString strPropiedad(const QVariant& p_varClave) const;
    qint32 lngPropiedad(const QVariant& p_varClave) const;
    qint16 intPropiedad(const QVariant& p_varClave) const;
    vb::Currency curPropiedad(const QVariant& p_varClave) const;
    double dblPropiedad(const QVariant& p_varClave) const;
    // Whether an item is under the key; its value goes to p_varValor when given.
    bool booExiste(const QVariant& p_varClave, QVariant* p_varValor = nullptr) const;
    // As booExiste, and the value is neither Empty nor Null ("" is a value).
    bool booTieneValor(const QVariant& p_varClave, QVariant* p_varValor = nullptr) const;

private:
    vb::CollectionPtr m_colPropiedades;
};
