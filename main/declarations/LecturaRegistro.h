#pragma once

#include "libs/database/storage/SentenciaSQL.h"
#include "platform/vb/collection.h"

#include <QString>
#include <QStringList>
#include <functional>

class GQ130_MAIN;

// What a record of the user database was read as, and the condition a save
// of it writes under. A record class reads a record through a connection and
// the storage interface keeps, for the instance it went into, the values the
// row held (as the engine holds them). A save of that record (from that
// instance, or from a window's new one built over it) writes with an UPDATE
// that also asks each field to hold still what was read: one that finds no
// such row changes nothing, and the save is refused. Whatever another
// workstation did meanwhile, however the locks between workstations stand, a
// save never writes over a change it did not see; and it costs no statement
// more than the write itself.
namespace LecturaRegistro {

// Reads the row of `conexion` for the data set's key into its instances, as
// GQ130_MAIN::booRecuperarDatosConexion does, and keeps what the row held for
// `instancia`.
bool booLeer(GQ130_MAIN& principal, const QString& conexion, const vb::CollectionPtr& datos,
             const vb::CollectionPtr& instancia);

// Makes the UPDATE of `conexion` write only where the row still holds what
// `leida` was read as (or what a save of it wrote last): every field but the
// keys and those bound to the properties `sinComparar`. False, the statement
// as it was, when nothing was kept for `leida`: it is written as it is.
bool booCondicionar(GQ130_MAIN& principal, const QString& conexion, SentenciaSQL& update,
                    const vb::CollectionPtr& leida, const QStringList& sinComparar = {});

// After a write: what the statement `escrita` (the connection's INSERT or
// UPDATE) put in the row, kept for `instancia`, so that a later save of it
// compares with what this one wrote.
void RecordarEscrito(GQ130_MAIN& principal, const QString& conexion, const SentenciaSQL& escrita, bool insercion,
                     const vb::CollectionPtr& instancia);

// Runs the body in a transaction of the user database (a write transaction
// from its first statement): committed when it succeeds, rolled back when it
// fails or raises. A caller's own transaction is joined instead.
bool booEnTransaccion(GQ130_MAIN& principal, const std::function<bool()>& cuerpo);

}  // namespace LecturaRegistro
