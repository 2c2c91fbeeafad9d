#pragma once

#include "platform/vb/collection.h"

#include <QString>
#include <QVariant>

// A collection that remembers beside each item the key it was added under.
// Keys compare without regard to letter case; an item added without a key has
// the key "". Every member fails silently: a repeated key adds nothing, a missing
// key or position removes nothing and reads as Empty, "" or 0.
//
// Keys and positions stay in step with the items through every removal: each
// item carries its own key, and a key's position is where its item is now.
class clsColeccion {
public:
    // Appends the item, under the key unless the key is blank.
    void Add(const QVariant& p_varItem, const QString& p_strClave = QString());
    // The items in order, for walking them (empty before the first Add).
    const vb::Collection& NewEnum() const;
    vb::Collection::const_iterator begin() const { return NewEnum().begin(); }
    vb::Collection::const_iterator end() const { return NewEnum().end(); }
    // Removes the item under that key (a text) or at that position (a number,
    // from 1), keyed or not, with its key.
    void Remove(const QVariant& p_varClave);
    // The item under that key or at that position; Empty when missing.
    QVariant Item(const QVariant& p_varClave) const;
    QVariant operator[](const QVariant& p_varClave) const { return Item(p_varClave); }
    // The key of the item at that position, as it was given; "" when missing.
    QString strClave(qint32 p_lngIndice) const;
    // The position of the item under that key; 0 when missing.
    qint32 lngIndice(const QString& p_strClave) const;
    qint32 lngCount() const;
    // Forgets every item; the collection is made again on the next Add.
    void Clear();

private:
    vb::CollectionPtr m_colElementos;
};
