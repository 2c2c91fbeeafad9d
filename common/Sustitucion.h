#pragma once

#include "platform/win/workfiles.h"

#include <QString>

// Files replaced so that an interruption at any moment leaves the old file or
// the new one under the name, never a part of either: the new bytes are written
// beside the name, flushed, and renamed over it.
//
// The file beside the name is made new (never through a link) and held from
// the moment it exists by the caller's `sujeto`, so that no tidy takes it for
// one a killed run left, and so that the rename can tell that the name still
// leads to it.
namespace Sustitucion {

// Who may read the new file.
enum class Reparto {
    // As the folder it is made in shares what is made there: a network
    // installation's databases stay open to its workstations.
    ComoCarpeta,
    // A file the user asked for (a backup): the owner's alone (0600), or, when
    // it replaces a file, that file's mode.
    Privado,
};

// A new private file beside `junto` holding a copy of `origen` (read without
// following a link); empty when it could not be made: `error` says why when no
// name could be had, else the copy's own box has said it.
QString strCopiaJunto(const QString& origen, const QString& junto, QString* error,
                      win::WorkFileHold* sujeto = nullptr);
// A new, empty file beside `junto`; empty on failure, with `error`.
QString strNuevoJunto(const QString& junto, QString* error = nullptr, win::WorkFileHold* sujeto = nullptr,
                      Reparto reparto = Reparto::ComoCarpeta);
// Removes a private file and what the database engine leaves beside it.
void BorrarCopia(const QString& ruta);
// Renames `nueva` over `destino`; when `conservar` is not empty the file it
// replaces is kept under that name first. False with `error` otherwise, with
// `destino` untouched. With `sujeto`, only while `nueva` still leads to the
// file it holds.
bool booSustituir(const QString& nueva, const QString& destino, const QString& conservar, QString* error,
                  const win::WorkFileHold* sujeto = nullptr);
// The first free name carpeta/base + n + extension, n counting from 1.
QString strPrimerLibre(const QString& carpeta, const QString& base, const QString& extension);

}  // namespace Sustitucion
