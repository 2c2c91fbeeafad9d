#pragma once

#include <QString>

// Copies that never overwrite and never leave half a file behind: the bytes go
// into a new file beside the destination, which is then linked in under the
// destination's name only when that name is still free. A copy that fails
// leaves no destination, so a later start tries it again. A copy is shared as
// the folder it goes into (win::shareLikeFolder): private in the user's own
// folder, open to the group of a network installation's folder.
namespace CopiaArchivos {

enum class Resultado { Copiado, YaExistia, Fallo };

// Copies origin to destination when the destination does not exist, whatever
// the origin's rights (the program folder may be read-only). `error` says why a
// copy failed.
Resultado copiarSiAusente(const QString& origen, const QString& destino, QString* error = nullptr);

// Copies origin over a new file beside `junto` and returns its path (empty on
// failure, with `error`). The caller renames it in or removes it.
QString strCopiaPrivada(const QString& origen, const QString& junto, QString* error = nullptr);

}  // namespace CopiaArchivos
