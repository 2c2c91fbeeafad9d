#pragma once

#include <QString>

// The folder of one print run: the run's working files, the copies it leaves
// for a later look, and the print module's own working files, apart from every
// other run of this user or of another (two runs at once never share a file).
//
// The run holds its folder with a lock on a file beside it for as long as this
// object lives; a later run removes every folder that nobody holds any more, so
// the last run's files stay until the next run starts. A run that ended without
// giving its folder up (killed) lets go of the lock all the same.
class CarpetaEjecucion {
public:
    // Takes a new folder below `base` (made when missing) after removing the
    // folders of the runs that have ended.
    explicit CarpetaEjecucion(const QString& base);
    ~CarpetaEjecucion();
    CarpetaEjecucion(const CarpetaEjecucion&) = delete;
    CarpetaEjecucion& operator=(const CarpetaEjecucion&) = delete;

    bool booCreada() const { return m_fd >= 0; }
    // The run's folder; empty when it could not be made (strMotivo says why).
    QString strRuta() const { return m_ruta; }
    QString strRuta(const QString& nombre) const;
    QString strMotivo() const { return m_motivo; }

    // The lock file that holds a run's folder.
    static QString strBloqueo(const QString& carpeta);

private:
    void Limpiar(const QString& base);
    bool booTomar(const QString& base);

    int m_fd = -1;
    QString m_ruta;
    QString m_motivo;
};
