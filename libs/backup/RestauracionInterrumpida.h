#pragma once

#include "common/Sustitucion.h"

#include <QString>
#include <QStringList>

// A restore replaces the program's database in two steps: it keeps the live
// file under a second name in "_bak" beside it, then renames the new file
// over the live name. Cut between the two, it leaves the live file (the data
// before the restore, whole) with a second name in "_bak", which no open of
// the program's files accepts. Whoever comes next, the next restore or the
// next start, undoes it here, the one step that knows the restore's own kept
// names: the second name goes, and the live file is left as it is.
namespace RestauracionInterrumpida {

// Where a restore keeps the database `nombreBD` ("DA130D14.MDB") it replaces:
// "_bak" beside it, under the first of <name>1.BAK, <name>2.BAK... free at
// the moment it is kept.
Sustitucion::Conservacion conservacion(const QString& nombreBD);

// The kept names in "_bak" of the database `rutaBD` that are still the live
// file itself, looked at through the folder's handle without following a
// link ("_bak" only as a folder of the group). No lock is taken: a restore
// under way elsewhere shows the same.
QStringList pendientes(const QString& rutaBD);

// Undoes what an interrupted restore left: the kept names that are still the
// live file go. Only while nobody else uses the database: the database's
// exclusive use is taken for the moment of the step, and when another
// process holds it (another workstation's restore may be between its two
// steps) nothing is done. The names removed.
QStringList deshacer(const QString& rutaBD);
// The same for a caller that holds the database's exclusive use itself.
QStringList deshacerBajoUsoExclusivo(const QString& rutaBD);

// What a backup or restore killed before its work folder had its name left
// in the folder `carpeta` it works in: the folder under the private name it
// is made under first ("." before its work name), and what any birth there
// was cut short in. Removed once nobody holds it, so that a start may run it
// whatever else is there. The number of entries removed.
int quitarNacimientosCortados(const QString& carpeta);

}  // namespace RestauracionInterrumpida
