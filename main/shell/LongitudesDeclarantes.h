#pragma once

#include "libs/database/sql/clsGestorConexSQL.h"

#include <QSet>
#include <QString>
#include <vector>

class GQ130_MAIN;
namespace dao {
class Database;
}

// The one check of the declarants' values that come from outside (last
// year's database, a restored copy, a NIF change's source, a declarant opened
// from the database): the texts of the persons and declarants tables longer
// than their fields, as the definitions give them. Every read and save cuts
// such a text to its field, so each road refuses or reports it before that
// can happen, naming the declarant and the field.
namespace LongitudesDeclarantes {

using Hallazgos = std::vector<clsGestorConexSQL::TextoLargo>;

// Every declarant's over-long texts in `bd`.
Hallazgos todos(const GQ130_MAIN& principal, dao::Database& bd);
// Those of the rows of `nif` alone (none for an empty NIF).
Hallazgos delNif(const GQ130_MAIN& principal, dao::Database& bd, const QString& nif);
// The NIFs the findings belong to, trimmed and in capitals.
QSet<QString> nifs(const Hallazgos& hallazgos);
// `cabecera`, then one line a finding in the language: the NIF, the field's
// description, the text's length and the field's.
QString strTexto(const GQ130_MAIN& principal, const QString& cabecera, const Hallazgos& hallazgos, const QString& idioma);
// The program's message of this check by its number, in the language.
QString strMensaje(const GQ130_MAIN& principal, int codigo, const QString& idioma);

}  // namespace LongitudesDeclarantes
