#pragma once

#include "platform/vb/collection.h"

#include <QString>
#include <QVariantList>

// What the object manager's loader asks of the storage it reads definitions
// from: the rows of one query. The storage interface implements it; so does
// AlmacenConsultasDAO over an open database.
class AlmacenConsultas {
public:
    virtual ~AlmacenConsultas() = default;

    // Empties `p_Col` and fills it with the rows of the query, added without
    // key: each row a collection of the columns' values as text ("" for Null),
    // keyed by the column name upper-cased and trimmed. `p_Parametros` are
    // bound in order to the "?" marks of the text. False when the query
    // failed; the implementation has then shown its own box.
    virtual bool booCargarColeccion(const vb::CollectionPtr& p_Col, const QString& p_strSQL,
                                    const QVariantList& p_Parametros) = 0;
};
