#pragma once

#include "platform/fs/sharedfolder.h"

#include <QString>

// A folder of the network installation that another account made and whose
// making was cut short before it was given the shared folder's sharing: the
// other workstations cannot enter it until its maker's next start gives it
// that sharing, or its owner or an administrator does (fs::Folder::sub,
// fs::Folder::unshared).
namespace CarpetaCerrada {

// What a workstation is told of such a folder at `ruta`: whose it is, that
// it was left closed to the group, and the two ways to mend it, with the
// commands that give it the group and mode it lacks. In the language "C"
// (Spanish) or "E" (Basque); without one, the language the boxes speak now.
QString strAviso(const QString& ruta, const fs::Folder::Unshared& cerrada, const QString& idioma = QString());

// What a running workstation is told when its users folder at `ruta` can no
// longer be used: the folder as a start would meet it now (opened from the
// folder above, never through a link), told as strAviso tells it when its
// owner left it closed to the group; empty when it is not so.
QString strAvisoSiCerrada(const QString& ruta, const QString& idioma = QString());

// The name of an account or a group, or its number when the system knows none.
QString strCuenta(uid_t cuenta);
QString strGrupo(gid_t grupo);

}  // namespace CarpetaCerrada
