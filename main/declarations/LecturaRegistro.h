#pragma once

#include "platform/vb/collection.h"

#include <QList>
#include <QString>
#include <functional>

class GQ130_MAIN;

// What a record of the user database was read as, and the look a save takes
// at it before it writes. A record class reads a record through a connection
// and the storage interface keeps the row read for the instance it went into;
// a save of that record (from that instance, or from a window's new one
// built over it) first reads the row again, in its own write transaction, and
// writes only when the row still holds what was read. Whatever another
// workstation did meanwhile (however the locks between workstations stand),
// a save never writes over a change it did not see.
namespace LecturaRegistro {

enum class Estado {
    Igual,       // the row holds what was read
    Cambiado,    // another value, or the row is gone
    SinLectura,  // nothing was kept for the instance: nothing to compare
    Fallo,       // the row could not be read (its box said why)
};

// Reads the row of `conexion` for the data set's key into its instances, as
// GQ130_MAIN::booRecuperarDatosConexion does, and keeps it for `instancia`.
bool booLeer(GQ130_MAIN& principal, const QString& conexion, const vb::CollectionPtr& datos,
             const vb::CollectionPtr& instancia);

// The stored row of `conexion` for the key of the data set against what
// `leida` was read as. The fields at the places `sinComparar` (from 1, in the
// connection's order) are not looked at.
Estado Comparar(GQ130_MAIN& principal, const QString& conexion, const vb::CollectionPtr& datos,
                const vb::CollectionPtr& leida, const QList<qsizetype>& sinComparar = {});

// After a write: the row as it is now stored, kept for `instancia`, so that a
// later save of it compares with what this one wrote.
void Recordar(GQ130_MAIN& principal, const QString& conexion, const vb::CollectionPtr& datos,
              const vb::CollectionPtr& instancia);

// Runs the body in a transaction of the user database (a write transaction
// from its first statement): committed when it succeeds, rolled back when it
// fails or raises. A caller's own transaction is joined instead.
bool booEnTransaccion(GQ130_MAIN& principal, const std::function<bool()>& cuerpo);

}  // namespace LecturaRegistro
