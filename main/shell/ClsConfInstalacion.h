#pragma once

#include "common/Sustitucion.h"
#include "platform/fs/sharedfolder.h"

#include <QList>
#include <QDir>
#include <QString>
#include <optional>

class ConversorBD;

// Settles at every start where the user's data live and whether they fit the
// program. On the first start of a workstation it asks for a local or a network
// installation (and the network folder), places the network files, and records
// the answer in the settings file; then it compares the write database's layout
// version with the template's and upgrades an older one.
//
// The program folder may be read-only: a local installation works in a per-user
// folder, which receives the network files as a network folder does.
class ClsConfInstalacion {
public:
    ClsConfInstalacion(const QString& carpetaPrograma, const QString& carpetaLocal);

    ConversorBD* clsConverBD() const { return m_conversor; }
    void clsConverBD(ConversorBD* conversor) { m_conversor = conversor; }
    QString strBDVacia() const { return m_strBDVacia; }
    void strBDVacia(const QString& nombre) { m_strBDVacia = nombre; }
    // The lock database's name in the installation's folder: an upgrade is
    // refused while a workstation it shows runs.
    void strBDBloqueos(const QString& nombre) { m_strBDBloqueos = nombre; }
    QString StrFicheroINI() const { return m_strFicheroINI; }
    void StrFicheroINI(const QString& ruta) { m_strFicheroINI = ruta; }
    long lngVersionBD() const { return m_lngVersionBD; }
    void lngVersionBD(long version) { m_lngVersionBD = version; }

    bool booPrimerPuesto() const { return m_booPrimerPuesto; }
    // The user closed the installation window: the first start was cancelled
    // as asked, not failed.
    bool booCancelada() const { return m_booCancelada; }
    bool booPrimeraVez() const;
    QString strTipoInstalacion() const;
    QString strCarpetaTrabajo() const;

    void AgregarArchivosRed(const QString& ruta, const QString& clave);
    bool booCompletarInstalacion();

    // Where and under which names an upgrade keeps the old write database:
    // beside it, as <name>_V<version>, else <name>_V<version>_2, _3...
    static Sustitucion::Conservacion conservacionDe(const QString& rutaBD, long version);

    // Why the network folder `carpeta` cannot be reached, naming the entry
    // that is wrong (a link on its way that is not followed, or the first
    // level that is missing); empty when it opens or fails otherwise.
    static QString strCarpetaRedRehusada(const QString& carpeta);
    // What the file system of the network folder `carpeta` lacks of what the
    // workstations rely on there (one identity for a file's two names, owners
    // shown as they are, the modes given kept), said once with the folder;
    // empty when it lacks nothing, or when no file can be made there to see
    // (the access checks say why).
    static QString strSistemaFicherosRehusado(const QString& carpeta);

private:
    struct ArchivoRed {
        QString ruta;
        QString clave;
    };

    QString leer(const QString& clave) const;
    bool booFicheroINIUtilizable();
    bool booElegirInstalacion(bool& red, QString& carpetaRed);
    std::optional<QString> pedirCarpetaRed();
    bool booInstalarArchivosRed(const QString& carpeta, bool marcarPuesto);
    bool booAccesoArchivosRed(const QString& carpeta, const QString& titulo);
    bool booSistemaFicherosValido(const QString& carpeta, const QString& titulo);
    bool booActualizarVersion(const QString& carpetaTrabajo);
    bool booComprobarVersion(const QString& rutaBD, bool& actualizar);
    bool booAsignarValoresBD(const QString& nombre);
    bool booActualizarBD(const QString& rutaBD);
    bool booConvertirBajoUsoExclusivo(const QString& rutaBD);
    void RecuperarInterrupciones(const QString& rutaBD);
    void RecuperarBajoUsoExclusivo(const QString& rutaBD, const QStringList& bases);
    QStringList carpetasDeTrabajo(const QString& rutaBD) const;
    struct Restos {
        fs::Folder carpeta;       // the write database's folder
        bool hayViva = false;     // the write database is there, a plain file
        QStringList conservadas;  // the older versions an upgrade kept
        QStringList mismas;       // of those, the ones that are the live file
    };
    static Restos restosDe(const QString& rutaBD);
    static QString strConservadaMasReciente(const QDir& dir, const QStringList& conservadas);

    QString m_carpetaPrograma;
    QString m_carpetaLocal;
    ConversorBD* m_conversor = nullptr;
    QString m_strBDVacia;
    QString m_strBDBloqueos;
    QString m_strFicheroINI;
    long m_lngVersionBD = 0;
    bool m_booPrimerPuesto = true;
    bool m_booCancelada = false;
    QList<ArchivoRed> m_archivosRed;
    QString m_carpetaSistemaValido;  // the network folder whose file system this start found sound
};
