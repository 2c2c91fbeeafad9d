#pragma once

#include "platform/vb/collection.h"

#include <QString>

// The loader of delimited text files into keyed collections of records. It never
// shows a box: what goes wrong is added, as text, to the caller's error list.
namespace BFG_COL {

// Reads the file's lines (ANSI text; CR LF, CR or LF ends a line; empty lines are
// skipped) into records, splitting each line at the first character of
// `separador`, every field trimmed. With `cabecera` the first line names the
// fields and each record's values are keyed by those names. A record can be
// filtered on one field, keyed by "K_" and a counter field, and grouped under
// "K_" and a group field (a field name, or its 1-based position without a
// header) into one collection per group, the file being ordered by that field.
// Gives the records, or the groups, or no collection after the first error.
vb::CollectionPtr colCargarFicheroGenerico(const QString& fichero, const QString& separador,
                                           const QString& campoGrupo, bool cabecera,
                                           const QString& campoContador, bool contadorNumerico,
                                           const QString& campoFiltro, const QString& valorFiltro,
                                           const vb::CollectionPtr& errores);

// Keys the record's values by the header's names, in order; values beyond the
// header's count are dropped.
void IndexarValores(const vb::CollectionPtr& registro, const vb::CollectionPtr& cabecera,
                    const vb::CollectionPtr& errores);

}  // namespace BFG_COL
