#pragma once

#include "platform/dao/dbengine.h"
#include "platform/ui/dialogs.h"
#include "platform/win/userfiles.h"
#include "platform/win/workfiles.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <optional>

// What the backup manager's writing and restoring halves both use.
namespace copias {

inline void caja(const QString& texto, const QString& titulo) {
    ui::msgBox(texto, ui::Icon::Information, ui::Buttons::OK, titulo);
}

// The folder of one backup's or restore's work files, in the work folder under
// a work name (never the system's temporary folder): held while the operation
// uses it, removed with what it holds when it ends, and found and removed by a
// later start, backup or restore when the operation was killed.
struct CarpetaDeTrabajo {
    QTemporaryDir dir;
    std::optional<win::WorkFileHold> sujeta;
    CarpetaDeTrabajo(const QString& trabajo, const QString& nombre)
        : dir(win::workFileTemplate(trabajo + QLatin1Char('/') + nombre)) {
        if (!dir.isValid()) return;
        // Shared as the work folder is: another workstation's account may
        // have to remove it after this one was killed.
        win::shareLikeFolder(dir.path());
        sujeta.emplace(dir.path());
    }
    QString ruta() const { return dir.isValid() ? dir.path() : QString(); }
};

// A temporary file removed whatever way the step ends, with the journal and
// the lock file the database engine makes beside a file it has opened. It is
// made in the operation's own work folder (CarpetaDeTrabajo).
struct Temporal {
    QString ruta;
    // A new private file in `carpeta`.
    explicit Temporal(const QString& carpeta) : ruta(nuevoEn(carpeta)) {}
    Temporal(const Temporal&) = delete;
    Temporal& operator=(const Temporal&) = delete;
    ~Temporal() {
        if (ruta.isEmpty()) return;
        QFile::remove(ruta);
        QFile::remove(ruta + QStringLiteral("-journal"));
        QFile::remove(dao::DBEngine::lockFilePath(ruta));
    }

private:
    static QString nuevoEn(const QString& carpeta) {
        QTemporaryFile f(carpeta + QStringLiteral("/VOVXXXXXX.TMP"));
        f.setAutoRemove(false);
        if (!f.open()) return QString();
        f.close();
        return f.fileName();
    }
};

}  // namespace copias
