#pragma once

#include "platform/fs/sharedfolder.h"

#include <QString>

// The folder of one print run: the run's working files and the print module's
// own working files, apart from every other run of this user or of another (two
// runs at once never share a file). What a run leaves for a later look, the
// copies of its work files, lies beside the runs' folders, in the base: one set,
// the last run's, each copy whole.
//
// The run holds its folder with a lock on a file beside it until the run ends
// (Terminar, at the latest when this object goes), and then removes the folder
// and its lock: nothing of the run but its copies outlives it. A run that could
// not (killed) lets go of the lock all the same, and the next run removes every
// folder that nobody holds any more.
class CarpetaEjecucion {
public:
    // Takes a new folder below `base` (made when missing) after removing the
    // folders of the runs that have ended.
    explicit CarpetaEjecucion(const QString& base);
    // Terminar.
    ~CarpetaEjecucion();
    CarpetaEjecucion(const CarpetaEjecucion&) = delete;
    CarpetaEjecucion& operator=(const CarpetaEjecucion&) = delete;

    bool booCreada() const { return m_fd >= 0; }
    // The run's folder; empty when it could not be made (strMotivo says why).
    QString strRuta() const { return m_ruta; }
    QString strRuta(const QString& nombre) const;
    QString strMotivo() const { return m_motivo; }

    // Puts the work file in the base as the copy `nombre`, for the user alone,
    // in place of the copy of that name an earlier run left. The file goes in
    // by one rename from the run's folder (a file from elsewhere is copied
    // there first): a reader, or another run ending at once, finds either the
    // old copy or the new one whole, never part of one. When it cannot go in,
    // the earlier copy stays and the work file goes all the same. False when
    // the copy is not in place.
    bool booGuardarCopia(const QString& trabajo, const QString& nombre);

    // Ends the run: removes its folder with whatever is in it, then its lock
    // file while still holding it, and lets go. Once only; the folder's paths
    // are empty afterwards.
    void Terminar();

    // The lock file that holds a run's folder.
    static QString strBloqueo(const QString& carpeta);

private:
    void Limpiar();
    bool booTomar();

    int m_fd = -1;
    // The base, opened once, and the run's folder in it, open from its
    // making: everything of the run is reached through these two.
    fs::Folder m_padre;
    fs::Folder m_carpeta;
    QString m_base;
    QString m_ruta;
    QString m_motivo;
};
