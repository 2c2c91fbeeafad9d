#pragma once

#include "platform/dao/dbengine.h"
#include "platform/fs/filelock.h"
#include "platform/fs/sharedfolder.h"
#include "platform/ui/dialogs.h"
#include "platform/win/userfiles.h"
#include "platform/win/workfiles.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

// What the backup manager's writing and restoring halves both use.
namespace copias {

inline void caja(const QString& texto, const QString& titulo) {
    ui::msgBox(texto, ui::Icon::Information, ui::Buttons::OK, titulo);
}

// The folder of one backup's or restore's work files, in the work folder under
// a work name (never the system's temporary folder). It is this process's own
// (0700): no other account can put a name in it. It is kept open and held
// while the operation uses it, and everything in it is reached through that
// open folder (`ruta()` leads through it), so that a co-worker who renames it
// and puts a link at its name changes nothing. It goes, with what it holds,
// when the operation ends, and a later backup, restore or start removes it
// when the operation was killed.
struct CarpetaDeTrabajo {
    fs::Folder padre;
    fs::Folder carpeta;
    QString nombre;
    // Made in the work folder as the operation opened it.
    CarpetaDeTrabajo(const fs::Folder& trabajo, const QString& nombreBase) : padre(trabajo.duplicate()) {
        if (!padre.valid()) return;
        // Made held: a tidy never removes it while it is in use.
        carpeta = padre.makeWorkFolder(win::workNameTemplate(nombreBase), &nombre);
    }
    ~CarpetaDeTrabajo() {
        if (!carpeta.valid()) return;
        // Removed by its name only while the name still leads to it; else
        // emptied through its open handle, and left for the next tidy.
        padre.removeWorkFolder(nombre, carpeta);
    }
    CarpetaDeTrabajo(const CarpetaDeTrabajo&) = delete;
    CarpetaDeTrabajo& operator=(const CarpetaDeTrabajo&) = delete;
    // Its name in the work folder, for messages.
    QString vista() const { return carpeta.valid() ? padre.pathOf(nombre) : QString(); }
    // The folder for the libraries that take a path: a path through the open folder.
    QString ruta() const {
        if (!carpeta.valid()) return QString();
        QString r = carpeta.throughHandle(QString());
        r.chop(1);
        return r;
    }
};

// A temporary file removed whatever way the step ends, with the journal and
// the lock file the database engine makes beside a file it has opened. It is
// made new in the operation's own work folder (CarpetaDeTrabajo), and kept
// open: what is written into it goes through `fd`.
struct Temporal {
    QString ruta;
    int fd = -1;
    // A new private file in `carpeta`.
    explicit Temporal(const QString& carpeta) : m_carpeta(fs::Folder::open(carpeta, fs::Kind::AsFound)) {
        fd = m_carpeta.createNew(fs::randomNames(QStringLiteral("VOVXXXXXX.TMP")), fs::Birth::privateFile(), &m_nombre);
        if (fd >= 0) ruta = carpeta + QLatin1Char('/') + m_nombre;
    }
    Temporal(const Temporal&) = delete;
    Temporal& operator=(const Temporal&) = delete;
    ~Temporal() {
        if (fd >= 0) ::close(fd);
        if (ruta.isEmpty()) return;
        // Through the folder it was made in, never by a path named again.
        m_carpeta.remove(m_nombre);
        m_carpeta.remove(m_nombre + QStringLiteral("-journal"));
        m_carpeta.remove(QFileInfo(dao::DBEngine::lockFilePath(ruta)).fileName());
    }

private:
    fs::Folder m_carpeta;
    QString m_nombre;
};

}  // namespace copias
