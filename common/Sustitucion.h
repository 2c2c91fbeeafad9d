#pragma once

#include "platform/win/workfiles.h"

#include <QString>

#include <functional>

// Files replaced so that an interruption at any moment leaves the old file or
// the new one under the name, never a part of either: the new bytes are written
// beside the name, flushed, and renamed over it.
//
// The file beside the name is made new (never through a link) and held from
// the moment it exists by the caller's `sujeto`, so that no tidy takes it for
// one a killed run left, and so that the rename can tell that the name still
// leads to it. The destination's folder is opened once and everything in it
// (and in the folder the old file is kept in) is reached through that open:
// in a shared folder no name is composed twice, and no name is chosen first
// and used afterwards.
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

// Where the file a replacement takes the place of is kept: in the folder
// `subcarpeta` of the destination's folder (none: that folder itself; made
// with its sharing when missing, and never through a link), under the first of
// nombre(1), nombre(2)... that is free at the moment the kept name is made.
struct Conservacion {
    QString subcarpeta;
    std::function<QString(int)> nombre;
    bool activa() const { return bool(nombre); }
};

// A new private file beside `junto` holding a copy of `origen` (read without
// following a link); empty when it could not be made: `error` says why when no
// name could be had, else the copy's own box has said it.
QString strCopiaJunto(const QString& origen, const QString& junto, QString* error,
                      win::WorkFileHold* sujeto = nullptr);
// A new, empty file beside `junto`; empty on failure, with `error`.
QString strNuevoJunto(const QString& junto, QString* error = nullptr, win::WorkFileHold* sujeto = nullptr,
                      Reparto reparto = Reparto::ComoCarpeta);
// Removes a private file this run made, held by `sujeto` (only while its name
// still leads to it), and what the database engine leaves beside it.
void BorrarCopia(const QString& ruta, const win::WorkFileHold& sujeto);
// Renames `nueva` over `destino`; with `conservar`, the file it replaces is
// kept first (a second name of it, or a copy of it where that file is another
// account's or the file system has no second names), its path in `conservada`.
// False with `error` (the program's words, naming the file) otherwise, with
// `destino` untouched and nothing kept. With `sujeto`, only while `nueva`
// still leads to the file it holds. A destination another account made in a
// sticky folder, which the system would refuse to replace, is refused before
// anything is kept.
bool booSustituir(const QString& nueva, const QString& destino, const Conservacion& conservar, QString* error,
                  const win::WorkFileHold* sujeto = nullptr, QString* conservada = nullptr);
// The same for two files of one folder the caller holds: `nueva` and
// `destino` are names in `carpeta`, and everything is done through that open.
bool booSustituirEn(const fs::Folder& carpeta, const QString& nueva, const QString& destino,
                    const Conservacion& conservar, QString* error, QString* conservada = nullptr);
inline bool booSustituir(const QString& nueva, const QString& destino, QString* error,
                         const win::WorkFileHold* sujeto = nullptr) {
    return booSustituir(nueva, destino, Conservacion{}, error, sujeto);
}

}  // namespace Sustitucion
