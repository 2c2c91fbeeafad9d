#pragma once

#include "platform/dao/busywait.h"
#include "platform/ui/dialogs.h"

// What the user sees while a database another workstation holds is waited
// for: the database's waits (platform/dao) told to the dialog layer, which
// shows, after a moment, the database, how long it has been waited for and
// may be, and a button that stops waiting (the statement then fails as one
// held beyond its wait: "in use", said where it was asked).
namespace EsperaBaseDatos {

// The wait told in the language the boxes speak now.
ui::WaitRequest Peticion(const dao::BusyWait& espera);
// Installs the database layer's busy observer for the process; the program
// does it once at its start, before it opens a database.
void Instalar();

}  // namespace EsperaBaseDatos
