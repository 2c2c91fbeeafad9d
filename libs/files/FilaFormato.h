#pragma once

#include "platform/vb/collection.h"

#include <QString>
#include <QVariant>

// A row of a format table as the fields and tables read it: every value as
// text (a Null as an empty text) under its column name trimmed and upper-cased.
namespace FilaFormato {

// A database value as text: numbers with a "." decimal point and no grouping,
// whatever the regional settings, so that a length or an order reads the same
// on every machine.
QString strTexto(const QVariant& p_varValor);

// The row brought to that form, whatever form the storage delivered it in.
vb::CollectionPtr colTextos(const vb::Collection& p_Fila);

}  // namespace FilaFormato
