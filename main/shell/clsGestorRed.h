#pragma once

#include <QSet>
#include <QString>
#include <memory>
#include <utility>

namespace dao {
class Database;
}

// Several workstations on one shared work folder. Each running workstation holds
// a user slot (a file of the users folder locked with flock for as long as it
// runs), keeps the lock database open for shared use, and records each object it
// edits as a row of BLOQUEOS. A holder whose slot lock can be taken has gone:
// its rows are deleted, then its file. Network use is switched in the settings
// files of the program folder; when it is off every operation succeeds at once.
class clsGestorRed {
public:
    // Why the last connect failed, so that callers tell a lock database held by
    // another workstation from one that is missing or damaged.
    enum class FalloConexion { Ninguno, SinUsuario, SinRuta, EnUso, NoExiste, Danada };

    explicit clsGestorRed(const QString& carpetaPrograma);
    ~clsGestorRed();
    clsGestorRed(const clsGestorRed&) = delete;
    clsGestorRed& operator=(const clsGestorRed&) = delete;

    QString strBD_RED() const { return m_strBD_RED; }
    void strBD_RED(const QString& ruta) { m_strBD_RED = ruta; }
    QString strUsuarioenLinea() const { return m_strUsuarioenLinea; }
    void strUsuarioenLinea(const QString& nombre) { m_strUsuarioenLinea = nombre; }
    bool booConectado() const;
    bool booActivo() const;

    // Takes a slot in the users folder (the argument, trimmed in place, when not empty).
    bool booInicializar(QString& carpetaUsuarios);
    bool booConectarAccesoCompartido();
    // False when another workstation is connected; this one is then back to shared use.
    bool booConectarAccesoExclusivo();
    bool booBloquear(const QString& objeto, const QString& valor);
    void Desbloquear(const QString& objeto, const QString& valor);

    // Values kept locked while their owner uses them (a declarant whose declaration
    // list is open): dropping "all my locks" and every connect leave their rows.
    void MarcarEnUso(const QString& objeto, const QString& valor);
    void DesmarcarEnUso(const QString& objeto, const QString& valor);

    FalloConexion falloConexion() const { return m_falloConexion; }
    bool booGestionRed() const { return m_booGestionRed; }
    QString strCarpetaUsuarios() const { return m_strCarpetaUsuarios; }
    QString strFicheroConfigRed() const { return m_strFicheroConfigRed; }
    QString strFicheroUsuario() const { return m_strFicheroUsuario; }

private:
    using Par = std::pair<QString, QString>;

    void LeerConfiguracion(const QString& carpetaPrograma);
    QString strRutaUsuario(const QString& nombre) const;
    bool booCrearUsuario();
    bool booAbrirUsuario(const QString& nombre);
    bool booConectar(bool exclusivo);
    bool booAbrirBaseRed(bool exclusivo);
    void Desconectar();
    void LiberarUsuario();
    void BorrarBloqueos(const QString& usuario);
    void BorrarDondeMios(const QString& condicion, const QVariantList& valores, bool conservarEnUso);
    bool booInsertar(const QString& objeto, const QString& valor);
    bool booUsuarioEnLinea(const QString& nombre);
    QString strUsuarioBloqueo(const QString& objeto, const QString& valor);

    bool m_booGestionRed = true;
    QString m_strCarpetaUsuarios;
    QString m_strFicheroConfigRed;
    QString m_strFicheroUsuario;
    int m_fdUsuario = -1;
    std::shared_ptr<dao::Database> m_dtbRed;
    QString m_strBD_RED;
    QString m_strUsuarioenLinea;
    FalloConexion m_falloConexion = FalloConexion::Ninguno;
    QSet<Par> m_enUso;
};
