#pragma once

#include "main/shell/SenalPuesto.h"
#include "main/shell/TenenciasPuesto.h"
#include "platform/fs/sharedfolder.h"

#include <QSet>
#include <QVariantList>
#include <functional>
#include <QString>
#include <memory>
#include <optional>
#include <utility>

#include <sys/types.h>

namespace dao {
class Database;
}
namespace vb {
class Error;
}

// Several workstations on one shared work folder. Each running workstation holds
// a user slot (a file of the users folder it made for itself, marked with its
// own file number and locked through the lock layer for as long as it runs),
// keeps the lock database open for shared use, and records each object it edits
// as a row of BLOQUEOS under its slot's name. The slot's lock is the holder's
// life: it is what every road reads, and whether a workstation is connected
// to the lock database at some moment proves nothing (it lets go of its
// connection at every connect, and keeps none when it cannot get back in).
// A slot's name can be removed by anyone who may write the users folder, so
// the name alone proves nothing:
// - the holder checks at each lock and release that its slot's name still leads
//   to its slot, and makes it again when it does not (or moves its rows to a
//   new slot when a live workstation holds the name meanwhile);
// - a holder is gone only when its slot file is there, marked as its holder's
//   own, its lock can be taken and its name leads to it, and the holder no
//   longer shows itself alive beyond its lock (its sign of life,
//   SenalPuesto.h, as this workstation has seen it): then its
//   rows are deleted, then its file. A slot that is missing or not marked
//   proves nothing: its rows stand while its holder shows itself alive. A
//   lock that is free while its holder shows itself alive did not reach: a
//   start that meets one is refused, naming the shared folder;
// - exclusive use (backup, restore, the selection) is granted only while no
//   other workstation lives, connected or not; one asked while another lives
//   is refused before this one lets its connection go;
// - a workstation keeps a row of its own under its slot's name (object
//   "PUESTO", naming its slot file's mark) from its connect to its end: a
//   name is its identity only once that row is its, so a name whose file was
//   removed under its live holder is never given to a second workstation,
//   and a file at the name proves its holder gone only when the row names it;
// - a new start never keeps a slot name under which rows stand, and clears
//   the rows of every holder proved gone (the lock table read once);
// - a row is deleted only by its holder or once its holder is proved gone:
//   the rows this workstation deletes as its own are the ones it made and
//   still holds, each named whole (object, value, its slot's name); an empty
//   name never stands for "every row". Its end, by whatever road (its close,
//   a start refused or whose slot could not be made, a connect that lost its
//   lock database or its name), is one ending that removes only those, and
//   its slot file goes only once they are gone: one that ends without
//   reaching its lock database leaves its file, unlocked and marked, as the
//   proof whoever comes next clears its rows by.
// The lock database is reached through the folder that holds it, opened once
// at the first connect and held for the whole run: the engine is given the
// database by a path through that open folder (/proc/self/fd/<n>/<name>), and
// before each lock the name is looked at in that folder, never by a path: a
// folder renamed and replaced by a link under a running workstation leads it
// nowhere else. Messages name the file by the path the user knows.
// Before each lock it checks that the lock database's name still leads to the
// database it has open: removed or damaged, it says so as a start would
// (held busy by another process, it says so; damaged only when it was read
// and found so); replaced by another lock database, it carries every row over
// and goes on there.
// Network use is switched in the settings files of the program folder; when it
// is off every operation succeeds at once.
class clsGestorRed {
public:
    // Why the last connect failed, so that callers tell a lock database held by
    // another workstation from one that is missing or damaged.
    // Ajeno: a link or a foreign file where the lock database's lock file goes.
    // Perdido: this workstation was taken for gone (stopped, asleep, cut
    // off) and another holds now what it held, or it cannot prove it does not.
    enum class FalloConexion { Ninguno, SinUsuario, SinRuta, EnUso, NoExiste, Danada, Ajeno, NoAbre, Perdido };

    explicit clsGestorRed(const QString& carpetaPrograma);
    ~clsGestorRed();
    clsGestorRed(const clsGestorRed&) = delete;
    clsGestorRed& operator=(const clsGestorRed&) = delete;

    QString strBD_RED() const { return m_strBD_RED; }
    // The folder named is opened at the next connect and held from then on.
    void strBD_RED(const QString& ruta);
    QString strUsuarioenLinea() const { return m_strUsuarioenLinea; }
    void strUsuarioenLinea(const QString& nombre) { m_strUsuarioenLinea = nombre; }
    bool booConectado() const;
    bool booActivo() const;

    // Takes a slot in the users folder (the argument, trimmed in place, when not empty).
    bool booInicializar(QString& carpetaUsuarios);
    bool booConectarAccesoCompartido();
    // False when another workstation lives (holds its slot), connected or
    // not, or the lock database cannot be had alone: this one is then back to
    // shared use where it can get back in (booConectado() says whether it
    // did; when it did not, its rows stand under its slot and the next lock
    // tries again).
    bool booConectarAccesoExclusivo();
    bool booBloquear(const QString& objeto, const QString& valor);
    void Desbloquear(const QString& objeto, const QString& valor);

    // Values kept locked while their owner uses them (a declarant whose declaration
    // list is open): dropping "all my locks" and every connect leave their rows.
    void MarcarEnUso(const QString& objeto, const QString& valor);
    void DesmarcarEnUso(const QString& objeto, const QString& valor);

    FalloConexion falloConexion() const { return m_falloConexion; }
    // Who stood in the way of the last exclusive connect refused, or of a
    // connect refused as in use: the workstation still running (its slot,
    // account, machine and since when, as far as known), or the file a
    // process that is no workstation holds locked (with its account where
    // this machine can tell), with what the office can do. Empty when not
    // known.
    QString strQuienImpide() const { return m_strQuienImpide; }
    // Whether this workstation still holds its lock on the value (made by
    // it and not found under another's name since).
    bool booRetiene(const QString& objeto, const QString& valor) const;
    // Says why the last connect or lock failed (the lock database in use,
    // missing, or damaged, or what this workstation lost), as the start says
    // it; nothing for other reasons.
    void AvisarFallo() const;

    // The fence before every write of this workstation (a lock row, or a
    // write transaction on the user's database): true when it has been
    // itself all along since it last wrote (its renewals never interrupted
    // for half a lapse or more, by the clock that counts the machine's
    // sleep; its sign its own; its connection never lost). Where any of
    // these failed it first proves, by its identity, each place and value it
    // holds; false when another holds one of them now, or it cannot be
    // proved: strPerdido() says what (lost values are let go: it then holds
    // only what it proved). Never waits for its sign's renewals.
    bool booVallar();
    QString strPerdido() const { return m_strPerdido; }
    // The fence as the user's database asks it as a write begins: raises a
    // vb::Error (dao::jet::LockedByUser) whose text says what was lost, and
    // while a value lost stays open in a window (not yet let go), what that
    // window would write.
    void VallarEscritura();
    bool booGestionRed() const { return m_booGestionRed; }
    QString strCarpetaUsuarios() const { return m_strCarpetaUsuarios; }
    QString strFicheroConfigRed() const { return m_strFicheroConfigRed; }
    QString strFicheroUsuario() const { return m_strFicheroUsuario; }

    // What a shared folder lacks for its workstations: said (in the program's
    // words, naming the folder by `ruta` and the chmod that mends it) when
    // it is written by its group and what this account makes there would
    // not be the group's (no set-group-ID, and this account's group is
    // another); empty otherwise.
    static QString strCarpetaSinGrupo(const fs::Folder& carpeta, const QString& ruta);

    // A workstation of the installation whose lock database is `rutaBDRed`
    // that shows itself alive (its sign's lock held, its process here, or
    // its sign seen renewing; the users folder beside the lock database),
    // named as a refusal names it; empty when none does. Read without
    // joining the installation, for what must be done while no workstation
    // runs (an upgrade): a lock on a file does not reach another machine
    // where the file system does not carry it, a renewal seen does. A
    // folder that cannot be read, or a sign that stopped renewing, is no
    // proof: `fallo` says why (left empty when no workstation ever ran).
    static QString strPuestoEnMarcha(const QString& rutaBDRed, QString* fallo);

private:
    using Par = std::pair<QString, QString>;

    void LeerConfiguracion(const QString& carpetaPrograma);
    QString strRutaUsuario(const QString& nombre) const;
    bool booCrearUsuario(int desde = 1);
    bool booAbrirUsuario(const QString& nombre);
    bool booComprobarUsuarioNuevo();
    bool booAsegurarUsuario();
    bool booMudarUsuario();
    bool booRenovarNombre();
    bool SoltarNombre();
    void Terminar();
    void BorrarFilasDe(const QString& nombre);
    bool booOtroVivo();
    bool booSigueVivo(const QString& nombre, QString* quien = nullptr);
    void AvisarSinCerrojos() const;
    void AvisarSlotNoCreado(const QString& ruta, int error) const;
    class Quieta;
    void PublicarPuesto();
    QString strCallada(const SenalLeida& s) const;
    std::optional<Vida> veredicto(const SenalLeida& s, bool hastaIda);
    bool booAclarar(const SenalLeida& s);
    bool booPlazaLibreAlArrancar(const QString& nombre);
    bool booNadieSinCerrojos();
    bool booNombradaPorOtro(const QString& nombre);
    bool booCarpetaNombrada(const fs::Folder& arriba, const QString& nombre) const;
    bool booReabrirCarpeta();
    void AnotarPerdidas(const QList<std::pair<Par, QString>>& perdidas, const QString& puesto);
    QString strTitularDicho(const QString& usuario);
    QString strQuienTieneFichero(int dirfd, const QString& nombre, const QString& ruta) const;
    void BorrarIdos();
    bool booReconectarCompartido();
    void AnotarFalloBD(const vb::Error& e);
    void AnotarFalloDeFila(const vb::Error& e);
    void AvisarCarpeta(int error) const;
    bool booAsegurarBase();
    bool booHayFilasDe(const QString& usuario);
    void AnotarBase();
    std::shared_ptr<dao::Database> abrirBaseRed(bool exclusivo);
    bool booTablaLegible(dao::Database& bd);
    bool booConectar(bool exclusivo);
    void Desconectar();
    void LiberarUsuario(bool quitarSlot = true);
    bool booAbrirRaiz();
    QString strNombreBase() const;
    QString strRutaMotor() const;
    QString strParaUsuario(QString texto) const;
    bool booMirarBase(struct stat& st) const;
    QString strBloqueoAjeno() const;
    bool SoltarMias(const std::function<bool(const Par&)>& cuales = {});
    void BorrarAjenasEnExclusiva();
    bool BorrarDondeMios(const QString& condicion, const QVariantList& valores, bool conservarEnUso);
    bool booInsertar(const QString& objeto, const QString& valor);
    bool booUsuarioEnLinea(const QString& nombre);
    QString strUsuarioBloqueo(const QString& objeto, const QString& valor);

    bool m_booGestionRed = true;
    QString m_strCarpetaUsuarios;
    QString m_strFicheroConfigRed;
    QString m_strFicheroUsuario;
    fs::Folder m_carpeta;  // the users folder, opened once
    fs::Folder m_arriba;   // the folder that holds it, and its name there
    QString m_strNombreCarpeta;
    int m_fdUsuario = -1;
    bool m_booUsuarioNuevo = false;  // made by this start, not yet checked against the rows
    bool m_booNombreTomado = false;  // its own row stands under the slot's name
    QString m_strMarca;              // the slot file's mark that row names
    QString m_strFila;               // that row as last written
    qint64 m_desde = 0;              // since when this workstation holds its name
    qint64 m_inicio = 0;             // since when it runs
    // Its sign of life, published before it looks for the others, and what
    // it has seen of theirs.
    std::unique_ptr<SenalPropia> m_senal;
    VigiaPuestos m_vigia;
    bool m_booArranqueDetenido = false;  // the user chose not to wait for a silent holder (told)
    QString m_strSinCerrojos;        // the live holder a slot's free lock did not show
    QString m_strQuienImpide;
    bool m_booSinPreparar = false;   // the last slot could not be made, shared or marked
    bool m_booNacimientoPerdido = false;  // the last slot made was locked by another open at once
    std::shared_ptr<dao::Database> m_dtbRed;
    QString m_strBD_RED;
    fs::Folder m_raiz;  // the folder of the lock database, held from the first connect
    QString m_strUsuarioenLinea;
    FalloConexion m_falloConexion = FalloConexion::Ninguno;
    QString m_strFallo;  // the foreign file found at a lock name, or why the lock database did not open
    // The rows this workstation holds, under its identity for this life.
    TenenciasPuesto m_tenencias;
    // The fence: in doubt since its renewals, its sign or its connection
    // failed, until a proof; lost values a window may still hold open; what
    // the last fence found.
    bool m_booEnDuda = false;
    bool m_booSinConexion = false;
    bool m_booVallando = false;
    bool m_booSinProbar = false;  // the last fence could not prove (no lock database): nothing said lost
    bool m_booMudando = false;
    QSet<Par> m_perdidasAbiertas;
    QList<std::pair<Par, QString>> m_perdidasAlConectar;
    QString m_strPerdido;
    // The names rows stand under, read once for a start's choice of its name.
    QSet<QString> m_conFilas;
    bool m_booConFilasLeidas = false;
    bool m_booArrancado = false;  // its first connect has cleared the gone holders' rows
    dev_t m_devBase = 0;
    ino_t m_inoBase = 0;
};
