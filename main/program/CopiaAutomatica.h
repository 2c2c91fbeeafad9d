#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// The automatic backup that the start runs (the program CSA): one more copy
// of the write database added to an archive of the last few copies.
//
// The settings file the start hands over names the archive (section "CSA",
// key "ArchivoCSA") and the database (section "CSA_AGREGAR", key "Archivo").
// The archive's name is met by the file layer's rule for links: a link the
// user could have put there (in a folder nobody else may change, or the
// user's own) is followed, and the copies go where it leads; one a co-worker
// could have put is refused and named. The database is read as one committed
// moment of it, through the engine's online backup whatever its journal
// mode, while other workstations may be using it, and is never changed. The
// copy must pass the engine's integrity check before it goes in.
// The archive is a ZIP: each copy an entry named after the database and the
// moment it was taken, in universal time ("DA130D14_20150401_073000_123Z.MDB"),
// dated so, the oldest ones let go beyond `kCopias`. A run knows its own
// copies by that name (in plain UTF-8; the older names in local time without
// the "Z" too) and that date (the archive's, to two seconds, in whatever
// time zone its maker's clock kept), never by its own clock: the newest are
// those the archive holds last, as they were added. Every such copy is read
// back before a new one goes in: one that no longer matches its checksum or
// its recorded size could not be restored, so it is dropped, said by its
// name, and not counted among the copies kept; one that is no database, or
// a second entry of one name, is not a copy.
// Whatever else the archive holds is never read: it is copied by its raw
// bytes, as it was (encrypted, a checksum or size that does not hold, a name
// in any bytes), into an archive of its own beside it
// ("GQ130_2014_apartadas_<moment>.zip"), named in the message, and the next
// run does not meet it; one whose bytes are not in the file at all is named
// and left out. No entry keeps the new copy out. An archive whose central
// directory disagrees with its entries is read entry by entry all the same:
// the copies that read back are kept, and the message says so; one that
// cannot be read at all is set aside whole under a new name beside it
// ("GQ130_2014_danado_<moment>.csa") and a new one begun, as the message
// says. The new archive is written into a work
// file beside the old one (the copies kept carried over as they are stored,
// the new one packed from its file: nothing is held whole in memory), read
// back and checked, and only then renamed over it: whatever way a run ends,
// the archive is the one before it or the one after. Two runs on one archive
// (two workstations starting at the same time) take turns on the archive's
// lock; one that waits too long gives up and says so. A message names at
// most `kNombradas` entries, each on one short line, and is bounded whole.
namespace CopiaAutomatica {

// How many copies the archive keeps.
inline constexpr int kCopias = 5;
// How many entries set aside a message names (the rest are counted).
inline constexpr int kNombradas = 10;
// How long a run waits for the archive another run holds, and for a write to
// the database under way: the start waits for the run, so neither is long.
inline constexpr int kEsperaMs = 3000;

struct Resultado {
    bool ok = false;
    // For the user, in the program's words and language: why no copy was
    // added, or, with ok, the damaged copies that were dropped; "" when all
    // went well and there is nothing to tell.
    QString mensaje;
    // The name of the copy added.
    QString entrada;
    // The copies found damaged and dropped, by their names.
    QStringList descartadas;
    // How many entries that were not this database's copies were set aside,
    // and the archive beside this one they went into.
    int apartadas = 0;
    QString apartado;
};

// How far a run is, in percent, told as it goes (the copy of the database
// and the writing of the archive take the time).
using Avance = std::function<void(int porcentaje)>;

// One run with the settings file `ini`, in the language it names
// (section "Opciones", key "Idioma": "E" Basque, else Spanish; none named,
// the system's, as the start speaks it).
Resultado agregarCopia(const QString& ini, const Avance& avance = {});
// One run: a copy of `baseDatos` taken at `momento` added to `archivo`.
Resultado agregarCopia(const QString& archivo, const QString& baseDatos, const QDateTime& momento,
                       const QString& idioma = QStringLiteral("C"), int copias = kCopias, const Avance& avance = {});

// The language a settings file names, as agregarCopia(ini) reads it.
QString strIdioma(const QString& ini);

// What a run has to tell, kept for a start that may no longer wait for it:
// the file `fichero` (the start names it, in the user's own folder), one
// record a run: the moment the run began (ISO 8601) and the mark its start
// gave it (`marca`) on its first line, its message after it; records apart
// by a line holding a form feed. What earlier runs left there that no start
// took stays before it (the newest, so much of it). False (errno) when it
// could not be written.
bool guardarResultado(const QString& fichero, const QDateTime& inicio, const QString& mensaje,
                      const QString& marca = QString());

}  // namespace CopiaAutomatica
