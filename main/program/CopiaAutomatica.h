#pragma once

#include <QDateTime>
#include <QString>

// The automatic backup that the start runs (the program CSA): one more copy
// of the write database added to an archive of the last few copies.
//
// The settings file the start hands over names the archive (section "CSA",
// key "ArchivoCSA") and the database (section "CSA_AGREGAR", key "Archivo").
// The database is read as one committed moment of it, through the database
// layer's snapshot, while other workstations may be using it, and is never
// changed. The copy must pass the engine's integrity check before it goes in.
// The archive is a ZIP: each copy an entry named after the database and the
// moment it was taken ("DA130D14_20150401_093000_123.MDB"), dated so, the
// oldest ones let go beyond `kCopias`. The new archive is written whole into
// a work file beside the old one, read back and checked, and only then
// renamed over it: whatever way a run ends, the archive is the one before it
// or the one after. Two runs on one archive (two workstations starting at the
// same time) take turns on the archive's lock; one that waits too long gives
// up and says so.
namespace CopiaAutomatica {

// How many copies the archive keeps.
inline constexpr int kCopias = 5;
// How long a run waits for the archive another run holds, and for a write to
// the database under way: the start waits for the run, so neither is long.
inline constexpr int kEsperaMs = 3000;

struct Resultado {
    bool ok = false;
    // For the user, in the program's words and language ("" when ok).
    QString mensaje;
    // The name of the copy added.
    QString entrada;
};

// One run with the settings file `ini`, in the language it names
// (section "Opciones", key "Idioma": "E" Basque, else Spanish).
Resultado agregarCopia(const QString& ini);
// One run: a copy of `baseDatos` taken at `momento` added to `archivo`.
Resultado agregarCopia(const QString& archivo, const QString& baseDatos, const QDateTime& momento,
                       const QString& idioma = QStringLiteral("C"), int copias = kCopias);

// The language a settings file names, as agregarCopia(ini) reads it.
QString strIdioma(const QString& ini);

}  // namespace CopiaAutomatica
