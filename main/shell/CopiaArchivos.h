#pragma once

#include "platform/fs/sharedfolder.h"
#include "platform/win/workfiles.h"

#include <QList>
#include <QString>

#include <memory>

#include <sys/types.h>

// Copies that never overwrite and never leave half a file behind. The bytes go
// into a file of the program's own work (held from the moment it exists, so
// that no tidy takes it for a killed run's), made new in the destination's
// folder and written through its descriptor only; it takes the folder's
// sharing on that descriptor (private in the user's own folder, open to the
// group of a network installation's folder) and is then put under the
// destination's name only while that name is free. A copy that fails or is
// cut short leaves no destination, so a later start tries it again.
namespace CopiaArchivos {

enum class Resultado { Copiado, YaExistia, Fallo };

// One file to place: where its bytes come from, and its name in the folder.
struct Pieza {
    QString origen;
    QString nombre;
};

// Places in `carpeta` the pieces whose names are free there, whole and in the
// order given. All of them are first copied into a work folder of this
// process's own (0700) inside `carpeta`, so that nobody else can touch them
// there, and only then put in one after another, each under its name only
// while that name is free: whoever placed a piece meanwhile keeps it. A run
// cut at any moment leaves a prefix of the pieces in place, and the work
// folder for the next tidy. The answer has one result a piece: Copiado when
// this call placed it, YaExistia when it was there. On a failure nothing more
// is placed, the failing piece is Fallo (and those after it too), with `error`
// saying why. The step hook (fs::atStep) hears "install.copied" after each
// piece copied into the work folder, and "install.placed" after each placed.
QList<Resultado> colocar(const fs::Folder& carpeta, const QList<Pieza>& piezas, QString* error = nullptr);

// Copies origin, a file of the program's folder, to destination when the
// destination does not exist, whatever the origin's rights (the program
// folder may be read-only; its files may be links or have several names, as
// its administrator installed them). `error` says why a copy failed.
Resultado copiarSiAusente(const QString& origen, const QString& destino, QString* error = nullptr);

// A private copy of a file beside another, held for as long as this object lives:
// the caller renames it in (and then `soltar`s it) or lets it go, and it is
// removed with what a database engine made beside it.
class CopiaPrivada {
public:
    CopiaPrivada() = default;
    ~CopiaPrivada();
    CopiaPrivada(CopiaPrivada&&) noexcept = default;
    CopiaPrivada& operator=(CopiaPrivada&&) noexcept = default;
    CopiaPrivada(const CopiaPrivada&) = delete;
    CopiaPrivada& operator=(const CopiaPrivada&) = delete;

    // Its path; empty when it could not be made.
    const QString& ruta() const { return m_ruta; }
    // The folder it was made in, as it was opened then, and its name there.
    const fs::Folder& carpeta() const { return *m_carpeta; }
    const QString& nombre() const { return m_sujecion.name(); }
    // Gives what the copy's name leads to (the copy, or a file a converter
    // put there in its place) the sharing of the folder it is in, once it
    // holds what it is to share (a copy is private until then): only a plain
    // file of one name of this account's, on its own descriptor.
    bool booCompartir(QString* error);
    // The copy was renamed in: only what the engine made beside it is removed.
    void soltar();

private:
    void quitarAlrededor();
    friend CopiaPrivada copiaPrivada(const QString&, fs::Kind, const QString&, QString*);
    std::unique_ptr<fs::Folder> m_carpeta;
    QString m_ruta;
    win::WorkFileHold m_sujecion;
    bool m_verificada = false;  // booCompartir found and shared the file at its name
    dev_t m_dev = 0;
    ino_t m_ino = 0;
};

// Copies origin, read as a file of a folder of `origenEn` (the program's
// folder, or the installation's as it is found), into a new work file beside
// `junto`, private to this account.
CopiaPrivada copiaPrivada(const QString& origen, fs::Kind origenEn, const QString& junto, QString* error = nullptr);

}  // namespace CopiaArchivos
