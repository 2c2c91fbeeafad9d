#pragma once

#include <QString>

// Files replaced so that an interruption at any moment leaves the old file or
// the new one under the name, never a part of either: the new bytes are written
// beside the name, flushed, and renamed over it.
namespace Sustitucion {

// A new private file beside `junto` holding a copy of `origen`; empty when it
// could not be made: `error` says why when no name could be had, else the
// copy's own box has said it.
QString strCopiaJunto(const QString& origen, const QString& junto, QString* error);
// A new private, empty file beside `junto`; empty on failure, with `error`.
QString strNuevoJunto(const QString& junto, QString* error = nullptr);
// Removes a private file and what the database engine leaves beside it.
void BorrarCopia(const QString& ruta);
// Renames `nueva` over `destino`; when `conservar` is not empty the file it
// replaces is kept under that name first. False with `error` otherwise, with
// `destino` untouched.
bool booSustituir(const QString& nueva, const QString& destino, const QString& conservar, QString* error);
// The first free name carpeta/base + n + extension, n counting from 1.
QString strPrimerLibre(const QString& carpeta, const QString& base, const QString& extension);

}  // namespace Sustitucion
