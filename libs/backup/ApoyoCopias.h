#pragma once

#include "platform/dao/dbengine.h"
#include "platform/ui/dialogs.h"

#include <QFile>
#include <QString>
#include <QTemporaryFile>

// What the backup manager's writing and restoring halves both use.
namespace copias {

inline void caja(const QString& texto, const QString& titulo) {
    ui::msgBox(texto, ui::Icon::Information, ui::Buttons::OK, titulo);
}

// A temporary file removed whatever way the step ends, with the journal and
// the lock file the database engine makes beside a file it has opened. It is
// made in a work folder of the backup's own (never the system's temporary
// folder), which the program's next start removes after a killed run.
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
