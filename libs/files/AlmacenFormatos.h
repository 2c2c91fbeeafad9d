#pragma once

#include "platform/vb/collection.h"

#include <QString>
#include <QVariantList>

// Where the file processor reads a format table from: the storage interface of
// the definitions database implements it, and so does AlmacenFormatosDAO over
// an open database. The processor writes every statement with "?" marks for
// its values and hands the values apart, to be bound, never pasted in.
class AlmacenFormatos {
public:
    virtual ~AlmacenFormatos() = default;

    // Appends to p_Datos one collection per row, in the statement's order, the
    // row's values keyed by column name. An empty result is a success. On
    // failure the implementation shows its own box and answers False.
    virtual bool booRecuperarDatosSQL(const QString& p_strSQL, const QVariantList& p_Parametros,
                                      vb::Collection& p_Datos) = 0;
};
