#pragma once

#include <QString>

// Table names of a print definition reach SQL only as plain names between
// brackets; codes always travel as bound parameters.
namespace TablaSQL {

// "[name]"; raises vb::Error 3125 (not a valid name) for a name that could
// close the brackets or end the statement.
QString strEntreCorchetes(const QString& nombre);

}  // namespace TablaSQL
