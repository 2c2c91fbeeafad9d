#include "main/shell/clsGestorRed.h"
#include "main/shell/CarpetaCerrada.h"

#include "common/BFG_FIC.h"
#include "common/BotonesEstandar.h"
#include "common/ErrorFichero.h"
#include "common/MensajesPrograma.h"
#include "platform/win/userfiles.h"
#include "main/shell/RutasPrograma.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/dao/jeterror.h"
#include "platform/dao/vfs.h"
#include "platform/fs/filelock.h"
#include "platform/fs/sharedfolder.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"
#include "platform/win/profile.h"

#include <QDateTime>
#include <QHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <dirent.h>
#include <optional>
#include <pwd.h>
#include <unordered_set>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

const QString kSeccionRed = QStringLiteral("Configuracion Red");
const QString kTituloAviso = QStringLiteral("Korvanko Foru Aldundia");


QString normalizar(const QString& texto) { return texto.trimmed().toUpper(); }

// The row each workstation keeps in the lock database under its own slot's
// name, for as long as it runs (object "PUESTO", the name as its value, the
// mark of its slot file as its holder): the name is its identity there, and
// a name such a row stands under is never given to a second workstation,
// whether or not its slot file is still there (anyone who may write the
// users folder can remove it). A file found at the name proves its holder
// gone only when it is the file that row names.
const QString kPuesto = QStringLiteral("PUESTO");

QByteArray enc(const QString& nombre) { return QFile::encodeName(nombre); }

bool euskera() { return BotonesEstandar::strIdiomaInstalado() == QLatin1String("E"); }
QString tituloPuesto() { return euskera() ? QStringLiteral("Sareko postua") : QStringLiteral("Puesto de red"); }

// A connect or a lock asked of a workstation that holds no slot: where its
// users folder was closed to it, whose it is and the mend, as a start says.
void avisarSinPuesto(const QString& carpetaUsuarios) {
    QString texto = CarpetaCerrada::strAvisoSiCerrada(carpetaUsuarios, BotonesEstandar::strIdiomaInstalado());
    if (texto.isEmpty())
        texto = euskera() ? QStringLiteral("Ezin da konektatu: postu hau ez dago alta emanda.")
                          : QStringLiteral("No se puede conectar si el usuario no está dado de alta.");
    ui::msgBox(texto, ui::Icon::Information, ui::Buttons::OK, tituloPuesto());
}

// A slot file holds the number of the file itself, written by the workstation
// that made it for itself: a file that names its own number is a slot and not
// a file someone else made at a removed slot's name. Only a file this process
// has just made is written.
QByteArray marca(const struct stat& st) { return QByteArray::number(qulonglong(st.st_ino)) + '\n'; }

bool booMarcar(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    const QByteArray texto = marca(st) + IdentidadPuesto::propia().texto().toUtf8() + '\n';
    const ssize_t n = ::pwrite(fd, texto.constData(), size_t(texto.size()), 0);
    if (n == texto.size()) return true;
    if (n >= 0) errno = ENOSPC;
    return false;
}

// The mark as the row under a slot's name keeps it.
QString marcaDe(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? QString::number(qulonglong(st.st_ino)) : QString();
}

// What the slot file says: its mark, then who made it (IdentidadPuesto).
QByteArray leerSlot(int fd) {
    char leido[512];
    const ssize_t n = ::pread(fd, leido, sizeof leido, 0);
    return n > 0 ? QByteArray(leido, int(n)) : QByteArray();
}

bool booMarcado(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const QByteArray texto = leerSlot(fd);
    const qsizetype fin = texto.indexOf('\n');
    return fin > 0 && texto.left(fin + 1) == marca(st);
}

// What a slot file or a workstation's own row says of its holder: the
// slot's mark, then who made it (and, in the row, since when it holds the
// name). Only said: a holder's life is told by its sign (SenalPuesto.h).
struct Testigo {
    QString marca;
    qint64 desde = 0;  // since when the workstation holds its name (ms since the epoch, by its clock)
    IdentidadPuesto quien;
};

qint64 ahora() { return QDateTime::currentMSecsSinceEpoch(); }

// A slot's row as written: "<mark> <written> <since> <who>", or the mark alone.
Testigo testigoDeFila(const QString& fila) {
    Testigo t;
    const QStringList campos = fila.split(u' ', Qt::SkipEmptyParts);
    if (campos.isEmpty()) return t;
    t.marca = campos.first();
    if (campos.size() >= 8) {
        t.desde = campos.at(2).toLongLong();
        t.quien = IdentidadPuesto::leer(campos, 3);
    }
    return t;
}

QString marcaDeFila(const QString& fila) { return fila.section(u' ', 0, 0, QString::SectionSkipEmpty); }

// The life that wrote a place's row (TenenciasPuesto), after who it is; empty
// in a row of an older program.
QString vidaDeFila(const QString& fila) { return fila.split(u' ', Qt::SkipEmptyParts).value(8); }

QString filaPuesto(const QString& marca, qint64 desde, const QString& vida) {
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(marca)
        .arg(ahora())
        .arg(desde)
        .arg(IdentidadPuesto::propia().texto(), vida);
}

Testigo testigoDeSlot(int fd) {
    Testigo t;
    const QList<QByteArray> lineas = leerSlot(fd).split('\n');
    if (lineas.isEmpty()) return t;
    t.marca = QString::fromLatin1(lineas.first());
    if (lineas.size() > 1) t.quien = IdentidadPuesto::leer(QString::fromUtf8(lineas.at(1)).split(u' ', Qt::SkipEmptyParts), 0);
    return t;
}

// Whether the holder's process runs on this machine holding its slot open:
// its process seen running (IdentidadPuesto), then, where this account may
// look at the files it has open, holding that slot. Another account's
// process whose open files this one may not see runs all the same.
ProcesoPuesto procesoDe(const Testigo& t) {
    const ProcesoPuesto proceso = procesoPuesto(t.quien);
    if (proceso != ProcesoPuesto::Vivo) return proceso;
    bool numero = false;
    const qulonglong ino = t.marca.toULongLong(&numero);
    if (!numero) return ProcesoPuesto::Desconocido;
    const QByteArray carpeta = QStringLiteral("/proc/%1/fd").arg(t.quien.pid).toLatin1();
    DIR* d = ::opendir(carpeta.constData());
    if (!d) return ProcesoPuesto::Vivo;
    bool tiene = false;
    while (const dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.') continue;
        struct stat st {};
        if (::fstatat(::dirfd(d), e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode) && qulonglong(st.st_ino) == ino) {
            tiene = true;
            break;
        }
    }
    ::closedir(d);
    return tiene ? ProcesoPuesto::Vivo : ProcesoPuesto::Muerto;
}

// The holder as a refusal names it: its slot, then its account, machine and
// since when, as far as they are known.
QString strQuien(const QString& nombre, const IdentidadPuesto& quien, qint64 desde) {
    using MensajesPrograma::Id;
    QStringList datos;
    if (quien.cuenta >= 0) {
        datos << MensajesPrograma::texto(Id::PuestoDeCuenta, {fs::accountName(uid_t(quien.cuenta))});
    }
    if (!quien.maquina.isEmpty()) datos << MensajesPrograma::texto(Id::PuestoEnMaquina, {quien.maquina});
    if (desde > 0)
        datos << MensajesPrograma::texto(Id::PuestoDesde,
                                         {QDateTime::fromMSecsSinceEpoch(desde).toString(QStringLiteral("dd/MM/yyyy HH:mm"))});
    QString texto = MensajesPrograma::texto(Id::PuestoQueTiene, {nombre});
    if (!datos.isEmpty()) texto += QStringLiteral(" (") + datos.join(QStringLiteral(", ")) + u')';
    return texto;
}

QString strQuien(const QString& nombre, const Testigo& t) { return strQuien(nombre, t.quien, t.desde); }

// A workstation as its sign names it (its place, else its sign's file while it starts).
QString strQuien(const SenalLeida& s) { return strQuien(s.puesto.isEmpty() ? s.fichero : s.puesto, s.quien, s.desde); }

// A sign not yet seen renewing, as far as it is known: its holder stopped
// giving signs (a workstation closed abnormally, stopped, or cut off from the
// folder), and when its place is free if it stays so.
QString strCalladaDe(const VigiaPuestos& vigia, const SenalLeida& s) {
    const qint64 segundos = vigia.msSinCambio(s) / 1000;
    const QString hora =
        QDateTime::currentDateTime().addMSecs(vigia.msHastaIda(s) + 999).toString(QStringLiteral("HH:mm:ss"));
    return (euskera() ? QStringLiteral("%1 duela %2 s utzi zion seinaleak emateari: modu anormalean itxi bazen, "
                                       "%3etan libre geratuko da.")
                      : QStringLiteral("%1 dejó de dar señales hace %2 s: si se cerró de forma anormal, quedará libre "
                                       "a las %3."))
        .arg(strQuien(s))
        .arg(segundos)
        .arg(hora);
}

// Opens an existing slot file of the users folder (the layer's one open of a
// plain file of a folder: never through a link, never blocking, for writing
// where it may be, as an emulated lock on a network file system is exclusive
// only through such a descriptor). -1 with errno; ELOOP for a link, EINVAL
// for a file of another kind, EMLINK for one with a second name.
int abrirSlot(const fs::Folder& carpeta, const QString& nombre) { return carpeta.openExisting(nombre); }

// Makes the slot file `nombre` for this workstation in the users folder
// (never over anything that is there), born shared as that folder shares (a
// workstation of another account of the folder's group can then prove a dead
// one gone; in a folder of the user's own it stays the user's), locked and
// marked before it has its name. -1 with errno: EEXIST when there is one,
// else why it could not be made, shared or marked.
int crearSlot(const fs::Folder& carpeta, const QString& nombre) {
    return carpeta.createNew(fs::oneName(nombre), fs::Birth::shared().held(fs::LockKind::Exclusive).filledBy(booMarcar));
}

// What a slot found by its name tells of its holder.
enum class Titular { Vivo, Ido, Dudoso };

// Looks at the slot `nombre` and, when its holder is proved gone, returns it
// locked in `fd` (the caller deletes the holder's rows, then the file). Gone:
// the file is there, marked as its holder's own, its lock is free and the
// name leads to the file locked. Held by someone: alive. Anything else (no
// file, a file nobody marked, a link) proves nothing.
// `refusal`, when given, is why the slot could not be opened (0 otherwise).
Titular mirarSlot(const fs::Folder& carpeta, const QString& nombre, int& fd, int* refusal = nullptr) {
    fd = -1;
    if (refusal) *refusal = 0;
    for (int intento = 0; intento < 3; ++intento) {
        const int abierto = abrirSlot(carpeta, nombre);
        if (abierto < 0) {
            if (refusal) *refusal = errno;
            return Titular::Dudoso;
        }
        const int error = fs::takeLock(abierto, fs::LockKind::Exclusive);
        if (error != 0) {
            ::close(abierto);
            return error == EWOULDBLOCK ? Titular::Vivo : Titular::Dudoso;
        }
        if (!fs::stillNamed(abierto, carpeta.fd(), enc(nombre).constData())) {
            ::close(abierto);
            continue;
        }
        if (!booMarcado(abierto)) {
            ::close(abierto);
            return Titular::Dudoso;
        }
        fd = abierto;
        return Titular::Ido;
    }
    return Titular::Dudoso;
}

// Removes the name `nombre` of the users folder only while it leads to the
// file open on `fd`.
void quitarSlot(const fs::Folder& carpeta, const QString& nombre, int fd) {
    if (fs::stillNamed(fd, carpeta.fd(), enc(nombre).constData())) ::unlinkat(carpeta.fd(), enc(nombre).constData(), 0);
}

// A slot that another workstation holds or that this user may not open: the
// search passes on to the next number.
bool esOcupado(int e) {
    return e == EWOULDBLOCK || e == EAGAIN || e == ESTALE || e == EACCES || e == EPERM || e == ELOOP ||
           e == EISDIR || e == ETXTBSY || e == EEXIST || e == EINVAL || e == EMLINK;
}

// A tidy that takes only what a birth was cut short in: no name of its own is a leftover.
QString sinGrupo(const QString&, const struct stat&) { return QString(); }

int numeroUsuario(const QString& nombre) { return nombre.mid(8, 4).toInt(); }

bool esNombreUsuario(const QString& nombre) {
    static const QRegularExpression patron(QStringLiteral("^Usuario_\\d{4}\\.TXT$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return patron.match(nombre).hasMatch();
}

}  // namespace

// Brings this workstation's sign up to date once this thread has worked on
// its slot or its row (a slot made again, a move, a name taken or let go).
class clsGestorRed::Quieta {
public:
    explicit Quieta(clsGestorRed& red) : m_red(red) {}
    ~Quieta() { m_red.PublicarPuesto(); }
    Quieta(const Quieta&) = delete;
    Quieta& operator=(const Quieta&) = delete;

private:
    clsGestorRed& m_red;
};

// The place this workstation's sign names: its slot as it holds it now, or
// none.
void clsGestorRed::PublicarPuesto() {
    if (!m_booGestionRed || !m_senal) return;
    if (m_fdUsuario < 0 || m_strFicheroUsuario.isEmpty()) m_senal->nombrar(QString(), QString(), 0);
    else m_senal->nombrar(m_strFicheroUsuario, marcaDe(m_fdUsuario), m_desde ? m_desde : m_inicio);
}

clsGestorRed::clsGestorRed(const QString& carpetaPrograma) {
    m_strCarpetaUsuarios = BFG_FIC::strComponerRuta(carpetaPrograma, QStringLiteral("_Usuarios"));
    LeerConfiguracion(carpetaPrograma);
}

clsGestorRed::~clsGestorRed() { Terminar(); }

// The one ending of a workstation, whatever road ends it (its close, a start
// refused for want of a slot or whose slot could not be made, a connect that
// lost its lock database or its name): nothing of it stays locked, values in
// use and its own row under its name included, and nothing else goes: only
// the rows it made and holds, each named whole. Then its lock database is
// let go, then its slot (held until its rows are gone, so that nobody takes
// it for gone meanwhile). A workstation that lost its lock database tries
// it once more; when its rows cannot be deleted there, its slot file stays,
// marked and no longer locked: the proof by which the next start, or the
// next workstation that meets one of its rows, clears them.
void clsGestorRed::Terminar() {
    m_tenencias.desmarcarTodo();
    // A slot taken from a holder proved gone, whose rows this start has not
    // cleared yet (its own row not yet under the name), still stands for them.
    const bool deUnIdo = m_fdUsuario >= 0 && !m_booUsuarioNuevo && !m_booNombreTomado;
    const bool tieneFilas = !m_tenencias.mias().isEmpty() || m_booNombreTomado;
    bool ajeno = false;  // its place is another workstation's now (taken while this one was taken for gone)
    if (!m_dtbRed && tieneFilas && m_booGestionRed && m_fdUsuario >= 0 && m_raiz.valid()) {
        m_dtbRed = abrirBaseRed(false);
        if (m_dtbRed) AnotarBase();
    }
    bool borradas = !tieneFilas;
    if (m_dtbRed) {
        // Rows carried over to a lock database that replaced this one are deleted there.
        booAsegurarBase();
        borradas = SoltarMias([](const Par&) { return true; });
        if (m_booNombreTomado) {
            const QString suya = strUsuarioBloqueo(kPuesto, m_strFicheroUsuario);
            ajeno = !suya.isEmpty() && (marcaDeFila(suya) != m_strMarca || vidaDeFila(suya) != m_tenencias.vida());
        }
        borradas = SoltarNombre() && borradas;
        try {
            m_dtbRed->Close();
        } catch (const vb::Error&) {
        }
        m_dtbRed.reset();
    }
    m_tenencias.olvidarTodo();
    LiberarUsuario(borradas && !deUnIdo && !ajeno);
    // Its sign goes last: while any of it stands, it says who it is.
    if (m_senal) m_senal->retirar();
}

void clsGestorRed::strBD_RED(const QString& ruta) {
    if (ruta == m_strBD_RED) return;
    m_strBD_RED = ruta;
    m_raiz = fs::Folder();  // the folder of the new name is opened at the next connect
}

QString clsGestorRed::strNombreBase() const { return fs::splitPath(BFG_FIC::strRutaSistema(m_strBD_RED)).name; }

// The lock database as the engine is given it: through the held folder.
QString clsGestorRed::strRutaMotor() const { return m_raiz.throughHandle(strNombreBase()); }

// A text that names a file through the held folder names it by the path the user knows.
QString clsGestorRed::strParaUsuario(QString texto) const {
    if (!m_raiz.valid()) return texto;
    const QString carpeta = fs::splitPath(m_strBD_RED).folder;
    return texto.replace(m_raiz.throughHandle(QString()), carpeta.endsWith(u'/') ? carpeta : carpeta + u'/');
}

// The folder of the lock database, opened once as it is found (in a folder
// other accounts may write no link is followed) and held for the whole run.
bool clsGestorRed::booAbrirRaiz() {
    if (m_raiz.valid()) return true;
    // Split as the system walks the path: a ".." after a link is a step.
    const QString carpeta = fs::splitPath(BFG_FIC::strRutaSistema(m_strBD_RED)).folder;
    m_raiz = fs::Folder::open(carpeta, fs::Kind::AsFound);
    if (m_raiz.valid()) return true;
    const int error = m_raiz.error();
    m_raiz = fs::Folder();
    if (error == ENOENT || error == ENOTDIR) {
        m_falloConexion = FalloConexion::NoExiste;
    } else {
        m_falloConexion = FalloConexion::NoAbre;
        m_strFallo = MensajesPrograma::texto(MensajesPrograma::Id::BDNoAbierta, {m_strBD_RED});
    }
    return false;
}

// A lock file of the lock database that another account made and this one
// may not read and write (its maker's alone, or of a group this account is
// not in) stops every open: it is named, with what this account lacks.
// Judged on one open of it that reads nothing: one its last holder removed
// meanwhile is no file there, never one refused.
QString clsGestorRed::strBloqueoAjeno() const {
    using MensajesPrograma::Id;
    const QString ruta = dao::DBEngine::lockFilePath(m_strBD_RED);
    const QByteArray nombre = enc(QFileInfo(ruta).fileName());
    if (!m_raiz.valid()) return QString();
    const int fd = ::openat(m_raiz.fd(), nombre.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return QString();
    struct stat st {};
    const auto puede = [fd](int modo) {
        if (::faccessat(fd, "", modo, AT_EACCESS | AT_EMPTY_PATH) == 0) return true;
        if (errno != EINVAL && errno != ENOSYS) return false;
        // A system that judges no descriptor: the same file through it.
        const QByteArray propio = "/proc/self/fd/" + QByteArray::number(fd);
        return ::faccessat(AT_FDCWD, propio.constData(), modo, AT_EACCESS) == 0;
    };
    const bool ajeno = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid != ::geteuid();
    const bool lee = ajeno && puede(R_OK);
    const bool escribe = ajeno && puede(W_OK);
    ::close(fd);
    if (!ajeno || (lee && escribe)) return QString();
    const Id falta = !lee && !escribe ? Id::PermisoLecturaEscritura : lee ? Id::PermisoEscritura : Id::PermisoLectura;
    return MensajesPrograma::texto(Id::SinPermisoFicheroRed, {MensajesPrograma::texto(falta), ruta}) +
           QStringLiteral("\r\n") + MensajesPrograma::texto(Id::GrupoCarpetaRed);
}

// The lock database's name as it is now in the held folder (a link is a link).
bool clsGestorRed::booMirarBase(struct stat& st) const {
    return ::fstatat(m_raiz.fd(), enc(strNombreBase()).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

void clsGestorRed::LeerConfiguracion(const QString& carpetaPrograma) {
    for (const QString& fichero : RutasPrograma::lstFicherosINI(carpetaPrograma)) {
        const QString habilitado =
            normalizar(win::profile::readString(fichero, kSeccionRed, QStringLiteral("Habilitado")));
        if (habilitado != QLatin1String("SI") && habilitado != QLatin1String("NO")) continue;
        m_booGestionRed = habilitado == QLatin1String("SI");
        const QString carpeta = win::profile::readString(fichero, kSeccionRed, QStringLiteral("Carpeta Usuarios")).trimmed();
        if (!carpeta.isEmpty()) m_strCarpetaUsuarios = carpeta;
        m_strFicheroConfigRed = fichero;
        return;
    }
}

bool clsGestorRed::booConectado() const { return !m_booGestionRed || m_dtbRed != nullptr; }

bool clsGestorRed::booActivo() const { return !m_booGestionRed || m_fdUsuario >= 0; }

QString clsGestorRed::strRutaUsuario(const QString& nombre) const {
    return BFG_FIC::strComponerRuta(m_strCarpetaUsuarios, nombre);
}

bool clsGestorRed::booInicializar(QString& carpetaUsuarios) {
    carpetaUsuarios = carpetaUsuarios.trimmed();
    if (!carpetaUsuarios.isEmpty()) m_strCarpetaUsuarios = carpetaUsuarios;
    if (m_booGestionRed) {
        // One level below the folder that holds it, reached from that
        // folder's handle and shared as it is (its bits, set-group-ID and
        // sticky ones included): the network folder's group reaches it. A link
        // or anything but a folder of the group at its name is refused.
        const QFileInfo carpeta(QDir::cleanPath(BFG_FIC::strRutaSistema(m_strCarpetaUsuarios)));
        // Made as its folder makes folders (the user's alone in a local
        // installation); the slots in it are the program's own wherever it
        // lies, never met through a link.
        const fs::Folder arriba = fs::Folder::open(carpeta.absolutePath(), fs::Kind::AsFound);
        // A shared folder where what this account makes would not be the
        // group's is said, with its mend, before anything is made there: a
        // users folder or a slot of this account's group alone would refuse
        // the others' starts.
        QString falta = strCarpetaSinGrupo(arriba, carpeta.absolutePath());
        int error = arriba.valid() ? 0 : arriba.error();
        // A level above that is a link nobody may follow (one swapped in by a
        // co-worker) is named as that level, with whose it is.
        if (!arriba.valid() && error == ELOOP && !arriba.refusedLink().isEmpty())
            falta = MensajesPrograma::strCarpetaPropiaRechazada(arriba, m_strCarpetaUsuarios,
                                                                BotonesEstandar::strIdiomaInstalado());
        if (falta.isEmpty() && arriba.valid()) {
            // What a birth killed here left (the private names a folder or a
            // file is made under before it has its own) goes at every start,
            // once nobody holds it: the users folder's birth tidies only
            // when it is made.
            arriba.removeLeftovers(sinGrupo);
            m_carpeta = arriba.sub(carpeta.fileName(), true);
            // A users folder made at this moment by another start through a
            // mount whose locks do not reach this one may have been tidied
            // away under it while it was born: the one that has the name now
            // is the one used.
            for (int vez = 0; vez < 20 && (m_carpeta.valid() ? !booCarpetaNombrada(arriba, carpeta.fileName())
                                                             : m_carpeta.error() == ENOENT);
                 ++vez) {
                if (vez > 0) ::usleep(50 * 1000);
                m_carpeta = arriba.sub(carpeta.fileName(), true);
            }
            m_arriba = arriba.duplicate();
            m_strNombreCarpeta = carpeta.fileName();
            error = m_carpeta.error();
            struct stat st {};
            if (m_carpeta.valid()) falta = strCarpetaSinGrupo(m_carpeta, m_strCarpetaUsuarios);
            // Another account's, left closed to the group by a start cut short.
            else if (const auto cerrada = m_carpeta.unshared())
                falta = CarpetaCerrada::strAviso(m_strCarpetaUsuarios, *cerrada);
            // A folder there of another sharing (made before the folder above
            // was mended), taken or not even opened by this account.
            else if ((error == EPERM || error == EACCES) && arriba.look(carpeta.fileName(), st) &&
                     S_ISDIR(st.st_mode) && (error == EPERM || (st.st_mode & 077) != 0))
                falta = MensajesPrograma::texto(MensajesPrograma::Id::CarpetaRedOtroReparto,
                                                {m_strCarpetaUsuarios, carpeta.absolutePath()});
            m_carpeta = m_carpeta.asShared();
        }
        if (!falta.isEmpty()) {
            m_carpeta = fs::Folder();
            ui::msgBox(falta, ui::Icon::Information, ui::Buttons::OK, tituloPuesto());
            return false;
        }
        if (!m_carpeta.valid()) {
            AvisarCarpeta(error);
            return false;
        }
        // A slot's birth killed before it had its name, likewise.
        m_carpeta.removeLeftovers(sinGrupo);
        // Known to the others before it looks at them: of two starts at one
        // moment, the one that looks last sees the other's sign.
        if (!m_senal) m_senal = std::make_unique<SenalPropia>();
        m_inicio = ahora();
        bool publicada = m_senal->publicar(m_carpeta);
        for (int vez = 0; vez < 20 && !publicada && errno == ENOENT && booReabrirCarpeta(); ++vez)
            publicada = m_senal->publicar(m_carpeta);
        if (!publicada) {
            AvisarSlotNoCreado(m_carpeta.pathOf(QStringLiteral("Senal_XXXXXX.TXT")), errno);
            return false;
        }
    }
    if (!booCrearUsuario()) return false;
    // Looked at again once its sign names its place: a workstation whose
    // lock this one can take while it lives shows that the locks do not
    // reach, whatever place either holds.
    if (m_booGestionRed && !booNadieSinCerrojos()) {
        LiberarUsuario();
        return false;
    }
    return booActivo();
}

// The users folder held, gone from its name (removed under this start),
// opened again as its name leads now. False when it was not gone, or the
// name leads nowhere usable.
bool clsGestorRed::booReabrirCarpeta() {
    if (!m_arriba.valid()) return false;
    // A network client may show the name a moment later than the folder.
    if (booCarpetaNombrada(m_arriba, m_strNombreCarpeta)) ::usleep(100 * 1000);
    fs::Folder otra = m_arriba.sub(m_strNombreCarpeta, true);
    if (!otra.valid()) return false;
    m_carpeta = otra.asShared();
    errno = ENOENT;
    return true;
}

// Whether the name `nombre` of `arriba` leads to the users folder held.
bool clsGestorRed::booCarpetaNombrada(const fs::Folder& arriba, const QString& nombre) const {
    struct stat nombrada {}, tenida {};
    return ::fstatat(arriba.fd(), enc(nombre).constData(), &nombrada, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstat(m_carpeta.fd(), &tenida) == 0 && nombrada.st_dev == tenida.st_dev && nombrada.st_ino == tenida.st_ino;
}

QString clsGestorRed::strCarpetaSinGrupo(const fs::Folder& carpeta, const QString& ruta) {
    struct stat st {};
    if (!carpeta.valid() || ::fstat(carpeta.fd(), &st) != 0 || !S_ISDIR(st.st_mode)) return QString();
    // Written by its group and not by all, without set-group-ID, and of a
    // group that is not this account's own: what this account makes there
    // takes its own group, which the other workstations may not reach.
    const bool delGrupo = (st.st_mode & S_IWGRP) && !(st.st_mode & S_IWOTH);
    if (!delGrupo || (st.st_mode & S_ISGID) || st.st_gid == ::getegid()) return QString();
    return MensajesPrograma::texto(MensajesPrograma::Id::CarpetaRedSinGrupo, {ruta});
}

// The users folder cannot be used: the box names it and says why.
void clsGestorRed::AvisarCarpeta(int error) const {
    const QString idioma = BotonesEstandar::strIdiomaInstalado();
    // Closed to the group by its owner: whose it is and the mend, as a start tells it.
    QString texto = error == EACCES ? CarpetaCerrada::strAvisoSiCerrada(m_strCarpetaUsuarios, idioma) : QString();
    if (texto.isEmpty() && (error == ELOOP || error == EPERM))
        texto = ErrorFichero::strNoEsDelPrograma(m_strCarpetaUsuarios, idioma);
    else if (texto.isEmpty())
        texto = (euskera() ? QStringLiteral("Ezin da erabiltzaileen karpetan idatzi: %1\r\n%2")
                           : QStringLiteral("No se puede escribir en la carpeta de usuarios: %1\r\n%2"))
                    .arg(m_strCarpetaUsuarios, ErrorFichero::strNoSePudo(ErrorFichero::Accion::Escribir, error,
                                                                          m_strCarpetaUsuarios, idioma));
    ui::msgBox(texto, ui::Icon::Information, ui::Buttons::OK, tituloPuesto());
}

bool clsGestorRed::booCrearUsuario(int desde) {
    if (!m_booGestionRed) {
        ui::msgBox((euskera() ? QStringLiteral("Aplikazioa sareko erabiltzaileen kudeaketarik gabe exekutatuko da.\r\n\r\n"
                                               "Egiaztatu konfigurazioa hemen: '")
                              : QStringLiteral("La Aplicación se ejecutará sin gestión de usuarios en Red.\r\n\r\n"
                                               "Comprobar configuración en: '")) +
                       m_strFicheroConfigRed + QStringLiteral("'."),
                   ui::Icon::Exclamation, ui::Buttons::OK, kTituloAviso);
        return true;
    }
    m_strSinCerrojos.clear();
    // A folder where no slot can ever be made is said at once, not after 9999 tries.
    if (::faccessat(m_carpeta.fd(), ".", W_OK | X_OK, AT_EACCESS) != 0) {
        AvisarCarpeta(errno);
        return false;
    }
    // Births lost one after another to a lock another open took at once are
    // not other starts racing for the same numbers but a file system that
    // does not keep a file's lock across its names: bounded, not 9999 files.
    constexpr int kNacimientosPerdidos = 16;
    int perdidos = 0;
    int reabiertas = 0;
    for (int numero = desde; numero <= 9999; ++numero) {
        const QString nombre = QStringLiteral("Usuario_%1.TXT").arg(numero, 4, 10, QLatin1Char('0'));
        if (booAbrirUsuario(nombre)) return true;
        if (!m_strSinCerrojos.isEmpty()) {
            // A workstation that lost its place passes over it to the next
            // number: said to a start, not to it.
            if (m_booMudando) {
                m_strSinCerrojos.clear();
                continue;
            }
            AvisarSinCerrojos();
            return false;
        }
        perdidos = m_booNacimientoPerdido ? perdidos + 1 : 0;
        if (perdidos >= kNacimientosPerdidos) errno = EBUSY;
        // Told already (the user chose not to wait for a silent holder, or stopped waiting).
        if (m_booArranqueDetenido) return false;
        if (m_booSinPreparar || perdidos >= kNacimientosPerdidos || !esOcupado(errno)) {
            // The users folder tidied away under this start by another's
            // through a mount whose locks do not reach: the one named now is
            // used, its sign published there again, and the search begun anew.
            if (errno == ENOENT && reabiertas < 20 && booReabrirCarpeta()) {
                ++reabiertas;
                if (m_senal && m_senal->publicar(m_carpeta)) {
                    numero = desde - 1;
                    continue;
                }
            }
            AvisarSlotNoCreado(strRutaUsuario(nombre), errno);
            return false;
        }
    }
    ui::msgBox((euskera() ? QStringLiteral("Ez dago postu libre bat ere %1 karpetan: Usuario_0001.TXT-tik "
                                           "Usuario_9999.TXT-ra bitarteko izen guztiak beste postu batzuek dauzkate "
                                           "edo ezin dira ireki.")
                          : QStringLiteral("No queda ningún puesto libre en la carpeta %1: todos los nombres de "
                                           "Usuario_0001.TXT a Usuario_9999.TXT los tienen otros puestos o no se "
                                           "pueden abrir."))
                   .arg(m_strCarpetaUsuarios),
               ui::Icon::Information, ui::Buttons::OK, tituloPuesto());
    return false;
}

void clsGestorRed::AvisarSlotNoCreado(const QString& ruta, int error) const {
    ui::msgBox((euskera() ? QStringLiteral("Ezin da sareko postu honen fitxategia sortu.\r\n")
                          : QStringLiteral("No se puede crear el fichero de este puesto de red.\r\n")) +
                   ErrorFichero::strNoSePudo(ErrorFichero::Accion::Crear, error, ruta,
                                             BotonesEstandar::strIdiomaInstalado()),
               ui::Icon::Information, ui::Buttons::OK, tituloPuesto());
}

bool clsGestorRed::booAbrirUsuario(const QString& nombre) {
    int fd = crearSlot(m_carpeta, nombre);
    // A slot that could not be made, shared or marked: no other number
    // would fare better. One whose lock another start took in the moment of
    // its birth (where the file system makes its name by a second one) is
    // that start's: the next number.
    m_booSinPreparar = fd < 0 && errno != EEXIST && errno != EWOULDBLOCK;
    m_booNacimientoPerdido = fd < 0 && errno == EWOULDBLOCK;
    if (m_booSinPreparar || m_booNacimientoPerdido) return false;
    const bool nuevo = fd >= 0;
    // A slot there is taken only from a holder proved gone (its rows go when
    // this workstation takes its name); one held, missing its mark or not a
    // file is passed over.
    if (fd < 0 && errno == EEXIST) {
        if (mirarSlot(m_carpeta, nombre, fd) != Titular::Ido) {
            errno = EWOULDBLOCK;
        } else if (!booPlazaLibreAlArrancar(nombre)) {
            // Its holder lives (its lock free here: the locks of this folder
            // do not reach from one workstation to another), may live, or the
            // user chose not to wait for it.
            ::close(fd);
            fd = -1;
            errno = EWOULDBLOCK;
        } else {
            // Its holder's identity gives way to this workstation's: whoever
            // finds the slot held names this workstation.
            booMarcar(fd);
        }
    }
    // A name some workstation's sign still names (its file removed under
    // it, or a start through a mount whose locks do not reach) is left to
    // it: the next number costs nothing.
    if (fd >= 0 && nuevo && booNombradaPorOtro(nombre)) {
        quitarSlot(m_carpeta, nombre, fd);
        ::close(fd);
        fd = -1;
        errno = EWOULDBLOCK;
    }
    if (fd < 0) return false;
    m_fdUsuario = fd;
    m_strFicheroUsuario = nombre;
    m_booUsuarioNuevo = nuevo;
    m_booNombreTomado = false;
    m_strMarca.clear();
    PublicarPuesto();
    return true;
}

// The slot's name becomes this workstation's identity in the lock database
// only once its own row stands under it: a slot this start made under a name
// that rows still stand under (its holder may be alive with its file
// removed, and will make it again), or whose row another workstation put
// first, is given up for the next. A slot taken from a holder proved gone
// takes its name with that holder's rows deleted. Needs the lock database.
bool clsGestorRed::booComprobarUsuarioNuevo() {
    while (!m_booNombreTomado) {
        const QString mia = marcaDe(m_fdUsuario);
        const QString suya = strUsuarioBloqueo(kPuesto, m_strFicheroUsuario);
        // A slot taken from a holder proved gone is that holder's name only
        // when the name's row (if any) names this very file.
        bool libre = m_booUsuarioNuevo ? suya.isEmpty() && !booHayFilasDe(m_strFicheroUsuario)
                                       : suya.isEmpty() || marcaDeFila(suya) == mia;
        if (libre && !m_booUsuarioNuevo) BorrarFilasDe(m_strFicheroUsuario);
        if (libre) {
            try {
                // Renewed from now on (a name a move leaves is renewed until then).
                const Quieta quieta(*this);
                const qint64 desde = ahora();
                const QString fila = filaPuesto(mia, desde, m_tenencias.vida());
                m_dtbRed->Execute(QStringLiteral("INSERT INTO BLOQUEOS (OBJETO,VALOR,USUARIO) VALUES (?,?,?)"),
                                  {kPuesto, m_strFicheroUsuario, fila}, dao::dbFailOnError);
                m_booNombreTomado = true;
                m_strMarca = mia;
                m_strFila = fila;
                m_desde = desde;
                break;
            } catch (const vb::Error& e) {
                if (e.number() != dao::jet::DuplicateKey) {
                    // Its own row could not be written (the lock database
                    // held by another, a full disk): said so.
                    AnotarFalloDeFila(e);
                    return false;
                }
                libre = false;
            }
        }
        const int siguiente = numeroUsuario(m_strFicheroUsuario) + 1;
        LiberarUsuario();
        if (!booCrearUsuario(siguiente)) {
            m_booConFilasLeidas = false;
            return false;
        }
    }
    m_booUsuarioNuevo = false;
    m_booConFilasLeidas = false;  // read again by the next choice
    return true;
}

// This workstation's own row under its name, put again where an exclusive
// connect or a replaced lock database lost it, and made to name its slot
// file as it is now: false when another workstation put its row under the
// name meanwhile (the name is that one's now).
bool clsGestorRed::booRenovarNombre() {
    if (!m_booNombreTomado || !m_dtbRed) return true;
    const Quieta quieta(*this);
    const QString mia = marcaDe(m_fdUsuario);
    try {
        if (mia != m_strMarca) {
            const QString fila = filaPuesto(mia, m_desde, m_tenencias.vida());
            m_dtbRed->Execute(QStringLiteral("UPDATE BLOQUEOS SET USUARIO=? WHERE OBJETO=? AND VALOR=? AND USUARIO=?"),
                              {fila, kPuesto, m_strFicheroUsuario, m_strFila}, dao::dbFailOnError);
            m_strMarca = mia;
            m_strFila = fila;
        }
        const QString fila = filaPuesto(m_strMarca, m_desde, m_tenencias.vida());
        m_dtbRed->Execute(QStringLiteral("INSERT INTO BLOQUEOS (OBJETO,VALOR,USUARIO) VALUES (?,?,?)"),
                          {kPuesto, m_strFicheroUsuario, fila}, dao::dbFailOnError);
        m_strFila = fila;
        return true;
    } catch (const vb::Error& e) {
        if (e.number() != dao::jet::DuplicateKey) return false;
        // Its row is the one this life wrote: another workstation that took
        // this place (the same file, so the same mark) has a life of its own.
        const QString suya = strUsuarioBloqueo(kPuesto, m_strFicheroUsuario);
        if (marcaDeFila(suya) != m_strMarca || vidaDeFila(suya) != m_tenencias.vida()) return false;
        m_strFila = suya;
        return true;
    }
}

// Its own row goes while it still holds its name, at its end. False when it
// could not be deleted.
bool clsGestorRed::SoltarNombre() {
    if (!m_booNombreTomado) return true;
    if (!m_dtbRed) return false;
    const Quieta quieta(*this);
    bool borrada = true;
    try {
        m_dtbRed->Execute(QStringLiteral("DELETE FROM BLOQUEOS WHERE OBJETO=? AND VALOR=? AND USUARIO=?"),
                          {kPuesto, m_strFicheroUsuario, m_strFila}, dao::dbFailOnError);
    } catch (const vb::Error&) {
        borrada = false;
    }
    m_booNombreTomado = false;
    return borrada;
}

// The rows of a holder proved gone: its locks and its row under its name.
void clsGestorRed::BorrarFilasDe(const QString& nombre) {
    BorrarDondeMios(QStringLiteral("(USUARIO=? OR substr(USUARIO,1,?)=? COLLATE NOCASE) AND USUARIO<>?"),
                    {nombre, nombre.size() + 1, nombre + u' ', m_tenencias.titular(m_strFicheroUsuario)}, false);
    BorrarDondeMios(QStringLiteral("OBJETO=? AND VALOR=?"), {kPuesto, nombre}, false);
}

// The slot's name must still lead to this workstation's slot before its rows
// are trusted: removed, it is made again (its row keeps the name this
// workstation's meanwhile); with something nobody holds at its name, that
// goes and it is made again; held by another live workstation, this one
// takes a new slot and its rows move there.
bool clsGestorRed::booAsegurarUsuario() {
    if (m_fdUsuario < 0) return false;
    const QString nombre = m_strFicheroUsuario;
    for (int intento = 0; intento < 3; ++intento) {
        if (fs::stillNamed(m_fdUsuario, m_carpeta.fd(), enc(nombre).constData())) return true;
        const int fd = crearSlot(m_carpeta, nombre);
        if (fd >= 0) {
            ::close(m_fdUsuario);
            m_fdUsuario = fd;
            // Its row names the new file from now on.
            return booRenovarNombre() || booMudarUsuario();
        }
        if (errno != EEXIST) break;
        const int otro = abrirSlot(m_carpeta, nombre);
        if (otro < 0) {
            // A link or a foreign entry at this slot's name: the name is removed, nothing followed.
            if (errno == ELOOP || errno == EINVAL || errno == EMLINK) ::unlinkat(m_carpeta.fd(), enc(nombre).constData(), 0);
            continue;
        }
        const int error = fs::takeLock(otro, fs::LockKind::Exclusive);
        if (error == EWOULDBLOCK) {
            ::close(otro);
            return booMudarUsuario();
        }
        if (error == 0) quitarSlot(m_carpeta, nombre, otro);
        ::close(otro);
    }
    return fs::stillNamed(m_fdUsuario, m_carpeta.fd(), enc(nombre).constData()) || booMudarUsuario();
}

bool clsGestorRed::booMudarUsuario() {
    const Quieta quieta(*this);
    const QString viejo = m_strFicheroUsuario;
    const int fdViejo = m_fdUsuario;
    const bool tomado = m_booNombreTomado;
    const QString marcaVieja = m_strMarca;
    const QString filaVieja = m_strFila;
    const qint64 desdeViejo = m_desde;
    m_fdUsuario = -1;
    m_strFicheroUsuario.clear();
    m_booNombreTomado = false;
    if (!booCrearUsuario() || !booComprobarUsuarioNuevo()) {
        if (m_fdUsuario >= 0) ::close(m_fdUsuario);
        m_fdUsuario = fdViejo;
        m_strFicheroUsuario = viejo;
        m_booNombreTomado = tomado;
        m_strMarca = marcaVieja;
        m_strFila = filaVieja;
        m_desde = desdeViejo;
        return false;
    }
    ::close(fdViejo);  // its name is another workstation's now
    m_tenencias.mudar(*m_dtbRed, viejo, m_strFicheroUsuario);
    // The old name's row goes with it: whoever holds the slot there may take it.
    if (tomado) {
        try {
            m_dtbRed->Execute(QStringLiteral("DELETE FROM BLOQUEOS WHERE OBJETO=? AND VALOR=? AND USUARIO=?"),
                              {kPuesto, viejo, filaVieja},
                              dao::dbFailOnError);
        } catch (const vb::Error&) {
        }
    }
    return true;
}

// Whether rows stand under the name `usuario`. The names are read once for
// a start's whole choice of its name (one pass over the lock table, however
// many rows and names it holds), not once per name tried.
bool clsGestorRed::booHayFilasDe(const QString& usuario) {
    if (!m_dtbRed) return false;
    if (!m_booConFilasLeidas) {
        m_conFilas.clear();
        try {
            auto rs = m_dtbRed->OpenRecordset(QStringLiteral("SELECT DISTINCT USUARIO FROM BLOQUEOS"),
                                              dao::dbOpenSnapshot, dao::dbReadOnly | dao::dbForwardOnly);
            for (; !rs->Eof(); rs->MoveNext())
                m_conFilas.insert(normalizar(TenenciasPuesto::puestoDe(rs->Fields(0).Value().toString())));
        } catch (const vb::Error&) {
            return true;  // unknown: the name is not taken
        }
        m_booConFilasLeidas = true;
    }
    return m_conFilas.contains(normalizar(usuario));
}

// The rows of every holder proved gone (its slot there, marked as the row
// under its name says, and nobody holding it): deleted, then its slot file.
// The names are read once, whatever the size of the lock table.
void clsGestorRed::BorrarIdos() {
    if (!m_dtbRed) return;
    QSet<QString> nombres;
    try {
        auto rs = m_dtbRed->OpenRecordset(QStringLiteral("SELECT DISTINCT USUARIO FROM BLOQUEOS WHERE OBJETO<>?"),
                                          {kPuesto}, dao::dbOpenSnapshot, dao::dbReadOnly | dao::dbForwardOnly);
        for (; !rs->Eof(); rs->MoveNext()) nombres.insert(TenenciasPuesto::puestoDe(rs->Fields(0).Value().toString()));
        auto puestos = m_dtbRed->OpenRecordset(QStringLiteral("SELECT VALOR FROM BLOQUEOS WHERE OBJETO=?"), {kPuesto},
                                               dao::dbOpenSnapshot, dao::dbReadOnly | dao::dbForwardOnly);
        for (; !puestos->Eof(); puestos->MoveNext()) nombres.insert(puestos->Fields(0).Value().toString());
    } catch (const vb::Error&) {
        return;
    }
    for (const QString& nombre : std::as_const(nombres)) {
        if (nombre == m_strFicheroUsuario || !esNombreUsuario(nombre)) continue;
        int fd = -1;
        if (mirarSlot(m_carpeta, nombre, fd) != Titular::Ido) continue;
        const QString suya = strUsuarioBloqueo(kPuesto, nombre);
        if ((suya.isEmpty() || marcaDeFila(suya) == marcaDe(fd)) && !booSigueVivo(nombre)) {
            BorrarFilasDe(nombre);
            quitarSlot(m_carpeta, nombre, fd);
        }
        ::close(fd);
    }
}

// The holder of a row as a loss names it: its place, with who it is as the
// row under that place's name says.
QString clsGestorRed::strTitularDicho(const QString& usuario) {
    const QString puesto = TenenciasPuesto::puestoDe(usuario);
    const QString fila = m_dtbRed ? strUsuarioBloqueo(kPuesto, puesto) : QString();
    QString quien = fila.isEmpty() ? MensajesPrograma::texto(MensajesPrograma::Id::PuestoQueTiene, {puesto})
                                   : strQuien(puesto, testigoDeFila(fila));
    // Said within a sentence.
    if (quien.startsWith(QLatin1String("El "))) quien[0] = u'e';
    return quien;
}

// What was lost, for the fence's report: each value with who holds it now.
void clsGestorRed::AnotarPerdidas(const QList<std::pair<Par, QString>>& perdidas, const QString& puesto) {
    using MensajesPrograma::Id;
    QStringList partes;
    if (!puesto.isEmpty()) partes << puesto;
    for (const auto& [par, titular] : perdidas) {
        m_perdidasAbiertas.insert(par);
        partes << (titular.isEmpty()
                       ? MensajesPrograma::texto(Id::PerdidoSinTitular, {par.first, par.second})
                       : MensajesPrograma::texto(Id::PerdidoConTitular, {par.first, par.second, strTitularDicho(titular)}));
    }
    if (!partes.isEmpty())
        m_strPerdido = MensajesPrograma::texto(Id::PuestoDadoPorTerminado, {partes.join(QStringLiteral("; "))});
}

// A workstation whose own renewals stopped for half a lapse or more (its
// process stopped, its machine asleep, the folder out of its reach), whose
// sign was found not its own (removed, replaced, marked gone by a looker),
// or whose connection to the lock database was lost, may have been taken
// for gone: before it writes again it proves what it holds by its identity.
// Its place is lost when another life's row stands under its name (it then
// moves to a new place, taking what it proved); a value is lost when another
// holds it or nobody does (a holder that took this one for gone cleared
// it). What was lost is let go and said once, with who holds it now.
bool clsGestorRed::booVallar() {
    m_strPerdido.clear();
    m_booSinProbar = false;
    if (!m_booGestionRed || m_booVallando || !m_senal || !m_senal->publicada()) return true;
    // Both asked every time: what they found is emptied by asking.
    const bool hueco = m_senal->tomarMayorHueco() >= senal::msLapso() / 2;
    // Looked at now too: a renewal may not have come since it was removed.
    const bool interrumpida = m_senal->tomarInterrupcion() | !m_senal->sigueSiendoPropia();
    if (hueco || interrumpida || m_booSinConexion) m_booEnDuda = true;
    if (!m_booEnDuda) return true;
    m_booVallando = true;
    struct Fin {
        bool& b;
        ~Fin() { b = false; }
    } fin{m_booVallando};
    const auto sinProbar = [this](const QString& motivo) {
        m_booSinProbar = true;
        m_strPerdido = MensajesPrograma::texto(MensajesPrograma::Id::PuestoSinComprobar, {motivo});
        return false;
    };
    // Back into the lock database where the connection was lost; the values
    // found under another's name on the way are this proof's.
    m_perdidasAlConectar.clear();
    if (!m_dtbRed && !(m_raiz.valid() && booActivo() && booConectar(false))) {
        m_perdidasAlConectar.clear();
        return sinProbar(m_strFallo.isEmpty() ? m_strBD_RED : m_strFallo);
    }
    QList<std::pair<Par, QString>> perdidas = m_perdidasAlConectar;
    m_perdidasAlConectar.clear();
    try {
        perdidas += m_tenencias.probar(*m_dtbRed);
    } catch (const vb::Error& e) {
        return sinProbar(strParaUsuario(MensajesPrograma::strMotivoBD(e, m_strBD_RED)));
    }
    QString puesto;
    if (m_booNombreTomado && m_fdUsuario >= 0) {
        const QString suya = strUsuarioBloqueo(kPuesto, m_strFicheroUsuario);
        if (!suya.isEmpty() && (marcaDeFila(suya) != m_strMarca || vidaDeFila(suya) != m_tenencias.vida())) {
            puesto = MensajesPrograma::texto(MensajesPrograma::Id::PerdidoSuPuesto,
                                             {m_strFicheroUsuario, strTitularDicho(m_strFicheroUsuario)});
            // Its place is the other's: it takes a new one, with what it
            // proved, and never touches the other's file or rows.
            m_booMudando = true;
            booMudarUsuario();
            m_booMudando = false;
        }
    }
    m_booEnDuda = false;
    m_booSinConexion = false;
    AnotarPerdidas(perdidas, puesto);
    return m_strPerdido.isEmpty();
}

void clsGestorRed::VallarEscritura() {
    using MensajesPrograma::Id;
    if (!booVallar()) {
        QString texto = m_strPerdido;
        if (!m_perdidasAbiertas.isEmpty()) texto += QStringLiteral("\r\n") + MensajesPrograma::texto(Id::PerdidoNadaGrabado);
        throw vb::Error(dao::jet::LockedByUser, texto);
    }
    if (m_perdidasAbiertas.isEmpty()) return;
    QStringList valores;
    for (const Par& par : std::as_const(m_perdidasAbiertas)) valores << par.first + u' ' + par.second;
    valores.sort();
    throw vb::Error(dao::jet::LockedByUser,
                    MensajesPrograma::texto(Id::PerdidoSigueAbierto, {valores.join(QStringLiteral(", "))}));
}

bool clsGestorRed::booConectarAccesoCompartido() { return booConectar(false); }

// Exclusive use only while no other workstation lives: asked while another
// holds its slot (connected or between two connects), it is refused before
// this one lets its connection go; as any connect, its rows but the ones in
// use go. Taken, it is looked at again (a start may have come meanwhile).
bool clsGestorRed::booConectarAccesoExclusivo() {
    m_strQuienImpide.clear();
    if (m_booGestionRed && booActivo() && booOtroVivo()) {
        if (m_dtbRed) {
            booAsegurarBase();
            SoltarMias();
        }
        m_falloConexion = FalloConexion::EnUso;
        m_strFallo.clear();
        return false;
    }
    if (booConectar(true)) return true;
    const FalloConexion motivo = m_falloConexion;
    const QString fallo = m_strFallo;
    // No workstation lives, but the lock database is held: by whom.
    if (motivo == FalloConexion::EnUso && m_strQuienImpide.isEmpty() && m_raiz.valid())
        m_strQuienImpide = strQuienTieneFichero(m_raiz.fd(), QFileInfo(dao::DBEngine::lockFilePath(m_strBD_RED)).fileName(),
                                                dao::DBEngine::lockFilePath(m_strBD_RED));
    const QString quien = m_strQuienImpide;
    booReconectarCompartido();
    // The caller wants to know why exclusive use was refused, not how the way
    // back went (booConectado() says whether it is back).
    m_falloConexion = motivo;
    m_strFallo = fallo;
    m_strQuienImpide = quien;
    return false;
}

// Back to shared use after a refused exclusive connect. Another workstation's
// exclusive connect holds the lock database alone only for the moment it
// looks at the slots: that is waited out, within a bound.
bool clsGestorRed::booReconectarCompartido() {
    for (int intento = 0;; ++intento) {
        if (booConectar(false)) return true;
        if (m_falloConexion != FalloConexion::EnUso || intento >= 40 || !booActivo()) return false;
        ::usleep(50 * 1000);
    }
}

// Whether another workstation lives: a slot of the users folder, other than
// this one's, whose lock another open holds, or any workstation's sign that
// this one has not seen gone (SenalPuesto.h): its lock held, its process
// running here, seen renewing, or not yet seen silent for a whole lapse. A
// file this account cannot open, or one of another kind, is nobody's slot.
// A slot's name proves nothing (a co-worker may have removed it under its
// live holder): the signs are read whatever the slots show. Nothing here
// reads the lock database: it holds no evidence of life.
bool clsGestorRed::booOtroVivo() {
    if (!m_carpeta.valid()) return false;
    using MensajesPrograma::Id;
    for (const QString& nombre : m_carpeta.names()) {
        if (!esNombreUsuario(nombre) || nombre == m_strFicheroUsuario) continue;
        const int fd = abrirSlot(m_carpeta, nombre);
        if (fd < 0) continue;
        const int error = fs::takeLock(fd, fs::LockKind::Exclusive);
        ::close(fd);
        if (error != EWOULDBLOCK && error != EAGAIN) continue;
        // Held: by its workstation (named by its sign or its slot), or by a
        // process that is none (a file nobody marked, or a slot whose maker
        // is gone).
        const int otro = abrirSlot(m_carpeta, nombre);
        Testigo t = otro >= 0 ? testigoDeSlot(otro) : Testigo();
        const bool marcado = otro >= 0 && booMarcado(otro);
        if (otro >= 0) ::close(otro);
        QString quien;
        for (const SenalLeida& s : m_vigia.leer(m_carpeta, m_senal ? m_senal->fichero() : QString()))
            if (s.puesto == nombre && s.marca == t.marca && m_vigia.juzgar(s) != Vida::Ida) quien = strQuien(s);
        m_strQuienImpide = !quien.isEmpty() ? MensajesPrograma::texto(Id::QuienImpidePuesto, {quien})
                           : marcado && procesoDe(t) != ProcesoPuesto::Muerto
                               ? MensajesPrograma::texto(Id::QuienImpidePuesto, {strQuien(nombre, t)})
                               : strQuienTieneFichero(m_carpeta.fd(), nombre, strRutaUsuario(nombre));
        return true;
    }
    for (const SenalLeida& s : m_vigia.leer(m_carpeta, m_senal ? m_senal->fichero() : QString())) {
        const Vida vida = m_vigia.juzgar(s);
        if (vida == Vida::Ida) {
            VigiaPuestos::quitar(m_carpeta, s);
            continue;
        }
        m_strQuienImpide = vida == Vida::Viva ? MensajesPrograma::texto(Id::QuienImpidePuesto, {strQuien(s)})
                                              : strCallada(s);
        return true;
    }
    return false;
}

// Who holds the file `nombre` of the folder `dirfd` locked (`ruta` as the
// user knows it), as a refusal says it: a workstation of this folder (a slot
// whose file names that very process), else a process that is no
// workstation, with its account where this machine can tell.
QString clsGestorRed::strQuienTieneFichero(int dirfd, const QString& nombre, const QString& ruta) const {
    using MensajesPrograma::Id;
    struct stat st {};
    if (::fstatat(dirfd, enc(nombre).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) return QString();
    const auto titular = fs::lockHolder(st.st_dev, st.st_ino);
    const IdentidadPuesto& yo = IdentidadPuesto::propia();
    if (titular && m_carpeta.valid() && !yo.arranque.isEmpty()) {
        for (const QString& slot : m_carpeta.names()) {
            if (!esNombreUsuario(slot)) continue;
            const int fd = abrirSlot(m_carpeta, slot);
            if (fd < 0) continue;
            const Testigo t = testigoDeSlot(fd);
            ::close(fd);
            if (t.quien.arranque == yo.arranque && t.quien.pid == titular->pid &&
                procesoPuesto(t.quien) == ProcesoPuesto::Vivo)
                return MensajesPrograma::texto(Id::QuienImpidePuesto, {strQuien(slot, t)});
        }
    }
    QString cuenta;
    if (titular) {
        cuenta = QStringLiteral(" (") + MensajesPrograma::texto(Id::PuestoDeCuenta, {fs::accountName(titular->uid)}) + u')';
    }
    return MensajesPrograma::texto(Id::QuienImpideFichero, {ruta, cuenta});
}

// Whether the holder of the slot `nombre` (at its name, marked, its lock
// free here) may still live, as far as this workstation has seen: a sign
// naming that place that it has not seen gone. Looked at without waiting.
// `quien` names it for a refusal.
bool clsGestorRed::booSigueVivo(const QString& nombre, QString* quien) {
    bool vivo = false;
    for (const SenalLeida& s : m_vigia.leer(m_carpeta, m_senal ? m_senal->fichero() : QString())) {
        if (s.puesto != nombre) continue;
        const Vida vida = m_vigia.juzgar(s);
        if (vida == Vida::Ida) {
            VigiaPuestos::quitar(m_carpeta, s);
            continue;
        }
        vivo = true;
        if (quien) *quien = vida == Vida::Viva ? strQuien(s) : strCallada(s);
    }
    return vivo;
}

QString clsGestorRed::strCallada(const SenalLeida& s) const { return strCalladaDe(m_vigia, s); }

// What a sign turns out to be, watched until it is known: alive (seen
// renewing, its lock held, its process running here), gone, or silent past
// three renewals. The wait (at most three renewals) is told in the wait
// window, whose button stops it (nothing then: the start is not made).
std::optional<Vida> clsGestorRed::veredicto(const SenalLeida& primera, bool hastaIda) {
    SenalLeida s = primera;
    const qint64 empezo = senal::ahoraMs();
    for (;;) {
        const Vida vida = m_vigia.juzgar(s);
        if (vida == Vida::Viva || vida == Vida::Ida) return vida;
        if (vida == Vida::Callada && !hastaIda) return vida;
        ui::WaitRequest espera;
        espera.title = tituloPuesto();
        espera.text = hastaIda
                          ? (euskera() ? QStringLiteral("%1 lanpostua libre geratu arte itxaroten: %2 s / %3 s.")
                                       : QStringLiteral("Esperando a que quede libre el puesto %1: %2 s de %3 s."))
                                .arg(s.puesto.isEmpty() ? s.fichero : s.puesto)
                                .arg(m_vigia.msSinCambio(s) / 1000)
                                .arg(senal::msLapso() / 1000)
                          : (euskera() ? QStringLiteral("%1 lanpostua martxan dagoen egiaztatzen...")
                                       : QStringLiteral("Comprobando si el puesto %1 sigue en marcha..."))
                                .arg(s.puesto.isEmpty() ? s.fichero : s.puesto);
        espera.stopCaption = euskera() ? QStringLiteral("&Utzi itxaroteari") : QStringLiteral("&Dejar de esperar");
        espera.waitedMs = int(senal::ahoraMs() - empezo);
        if (!ui::keepWaiting(espera)) return std::nullopt;
        ::usleep(useconds_t(std::clamp<qint64>(senal::periodo().count() / 5, 10, 200) * 1000));
        // Read again: gone from the folder, its workstation ended.
        bool hallada = false;
        for (const SenalLeida& otra : m_vigia.leer(m_carpeta, m_senal ? m_senal->fichero() : QString())) {
            if (otra.fichero != s.fichero) continue;
            s = otra;
            hallada = true;
        }
        if (!hallada) return Vida::Ida;
    }
}

// A sign whose holder may live beside a start that can take its locks:
// watched until known. Alive, the locks do not reach (said, naming the
// folder and the holder); gone, its sign goes; silent, the user is told when
// its place frees and may wait for it in the wait window. False when the
// start must not go on (told already).
bool clsGestorRed::booAclarar(const SenalLeida& s) {
    std::optional<Vida> vida = veredicto(s, false);
    if (vida == Vida::Callada) {
        const QString pregunta =
            strCallada(s) + QStringLiteral("\r\n\r\n") +
            (euskera() ? QStringLiteral("Libre geratu arte itxaron nahi duzu? (Ez: lanpostu hau ez da abiarazten.)")
                       : QStringLiteral("¿Desea esperar a que quede libre? (No: este puesto no se inicia.)"));
        if (ui::msgBox(pregunta, ui::Icon::Question, ui::Buttons::YesNo, tituloPuesto()) != ui::Answer::Yes) {
            m_booArranqueDetenido = true;
            return false;
        }
        vida = veredicto(s, true);
    }
    if (!vida) {
        m_booArranqueDetenido = true;
        return false;
    }
    if (*vida == Vida::Ida) {
        VigiaPuestos::quitar(m_carpeta, s);
        return true;
    }
    m_strSinCerrojos = strQuien(s);
    return false;
}

// A slot met at a start with its lock free here, marked as its holder's:
// taken only once no sign that may be its holder's stands. A sign naming it
// is watched until known (booAclarar). A workstation starting that names no
// place yet may be about to take this one: the start passes to the next
// number, which no two starts can both make.
bool clsGestorRed::booPlazaLibreAlArrancar(const QString& nombre) {
    for (const SenalLeida& s : m_vigia.leer(m_carpeta, m_senal ? m_senal->fichero() : QString())) {
        if (s.retenida && s.puesto != nombre) continue;  // its locks reach: the slot's lock says it all
        if (!s.puesto.isEmpty() && s.puesto != nombre) continue;
        const Vida vida = m_vigia.juzgar(s);
        if (vida == Vida::Ida) {
            VigiaPuestos::quitar(m_carpeta, s);
            continue;
        }
        if (s.puesto.isEmpty()) return false;
        if (s.retenida || vida == Vida::Viva) {
            m_strSinCerrojos = strQuien(s);
            return false;
        }
        if (!booAclarar(s)) return false;
    }
    return true;
}

// Whether another workstation's sign not seen gone names the place `nombre`.
bool clsGestorRed::booNombradaPorOtro(const QString& nombre) {
    for (const SenalLeida& s : m_vigia.leer(m_carpeta, m_senal ? m_senal->fichero() : QString())) {
        if (s.puesto != nombre) continue;
        if (m_vigia.juzgar(s) != Vida::Ida) return true;
        VigiaPuestos::quitar(m_carpeta, s);
    }
    return false;
}

// Every other workstation's sign once this one's names its place: one that
// names a place whose lock this start can take (or this very place) while
// it lives shows that the locks do not reach. One that names no place yet
// looks at this one after it names its own.
bool clsGestorRed::booNadieSinCerrojos() {
    m_strSinCerrojos.clear();
    for (const SenalLeida& s : m_vigia.leer(m_carpeta, m_senal ? m_senal->fichero() : QString())) {
        if (s.puesto.isEmpty() || (s.retenida && s.puesto != m_strFicheroUsuario)) continue;
        // This place's name with another file's mark: a holder whose slot
        // was removed under it, its sign put back since. Not the locks: the
        // rows under the name give it back to it at this start's connect.
        if (s.puesto == m_strFicheroUsuario && !s.marca.isEmpty() && s.marca != marcaDe(m_fdUsuario)) continue;
        if (s.puesto != m_strFicheroUsuario) {
            // Its slot held against this open: the locks reach it.
            const int fd = abrirSlot(m_carpeta, s.puesto);
            const int error = fd >= 0 ? fs::takeLock(fd, fs::LockKind::Exclusive) : ENOENT;
            if (fd >= 0) ::close(fd);
            if (error == EWOULDBLOCK || error == EAGAIN) continue;
        }
        const Vida vida = m_vigia.juzgar(s);
        if (vida == Vida::Ida) {
            VigiaPuestos::quitar(m_carpeta, s);
            continue;
        }
        if (vida == Vida::Viva || s.puesto == m_strFicheroUsuario) {
            m_strSinCerrojos = strQuien(s);
        } else if (booAclarar(s)) {
            continue;
        }
        if (!m_strSinCerrojos.isEmpty()) AvisarSinCerrojos();
        return false;
    }
    return true;
}

// A start that met a live holder's slot unlocked: this folder's locks do not
// reach between the workstations. Said once, naming the shared folder.
void clsGestorRed::AvisarSinCerrojos() const {
    const QString carpeta = QFileInfo(QDir::cleanPath(BFG_FIC::strRutaSistema(m_strCarpetaUsuarios))).absolutePath();
    ui::msgBox(MensajesPrograma::texto(MensajesPrograma::Id::CerrojosNoLlegan, {carpeta, m_strSinCerrojos}),
               ui::Icon::Exclamation, ui::Buttons::OK, tituloPuesto());
}

bool clsGestorRed::booRetiene(const QString& objeto, const QString& valor) const {
    if (!m_booGestionRed) return true;
    return m_tenencias.retiene(TenenciasPuesto::par(objeto, valor));
}

bool clsGestorRed::booConectar(bool exclusivo) {
    m_strQuienImpide.clear();
    m_falloConexion = FalloConexion::Ninguno;
    m_strFallo.clear();
    if (!m_booGestionRed) return true;
    if (!booActivo()) {
        avisarSinPuesto(m_strCarpetaUsuarios);
        m_falloConexion = FalloConexion::SinUsuario;
        return false;
    }
    // What it lost while taken for gone is said once, before it writes; the
    // connect goes on with what it proved. Without a connection the connect
    // itself is the way back in: its next write proves.
    if (m_dtbRed && !booVallar() && !m_booSinProbar)
        ui::msgBox(m_strPerdido + QStringLiteral("\r\n") +
                       MensajesPrograma::texto(MensajesPrograma::Id::PerdidoNoGuardar),
                   ui::Icon::Exclamation, ui::Buttons::OK, tituloPuesto());
    Desconectar();
    if (m_strBD_RED.trimmed().isEmpty()) {
        ui::msgBox(euskera() ? QStringLiteral("Blokeoen datu-basea adierazi behar da konektatu aurretik (strBD_RED).")
                             : QStringLiteral("Debe establecer la propiedad strBD_RED antes de utilizar la función booConectar"),
                   ui::Icon::None, ui::Buttons::OK, tituloPuesto());
        m_falloConexion = FalloConexion::SinRuta;
        return false;
    }
    // Without its connection from here on until this connect succeeds: what
    // it holds is then proved at its next write.
    const bool sinConexionAntes = m_booSinConexion;
    m_booSinConexion = true;
    if (!booAbrirRaiz()) return false;
    m_dtbRed = abrirBaseRed(exclusivo);
    if (!m_dtbRed) return false;
    AnotarBase();
    // Held alone now, nobody else connects: a workstation that started
    // meanwhile is alive all the same, and exclusive use is given back.
    if (exclusivo && booOtroVivo()) {
        try {
            m_dtbRed->Close();
        } catch (const vb::Error&) {
        }
        m_dtbRed.reset();
        m_falloConexion = FalloConexion::EnUso;
        return false;
    }
    if (!booComprobarUsuarioNuevo()) {
        // Refused (no slot name left, a slot that could not be made, or its
        // own row that could not be written: that one says why): it ends,
        // and only what it made goes.
        const FalloConexion motivo = m_falloConexion;
        const QString fallo = m_strFallo;
        Terminar();
        m_falloConexion = motivo == FalloConexion::Ninguno ? FalloConexion::SinUsuario : motivo;
        m_strFallo = fallo;
        return false;
    }
    // Exclusive use: no other workstation lives, so every row but the ones in use here is a gone holder's.
    if (exclusivo) BorrarAjenasEnExclusiva();
    else SoltarMias();
    // A start clears the rows of every holder proved gone, the lock table read once.
    if (!m_booArrancado && !exclusivo) BorrarIdos();
    m_booArrancado = true;
    // The values in use here stay locked across connects; so does this
    // workstation's own row under its name. One found under another's name
    // meanwhile is no longer this workstation's: it is said, and not kept.
    QSet<Par> perdidas;
    const QSet<Par> mias = m_tenencias.mias();
    for (const Par& par : mias) {
        try {
            booInsertar(par.first, par.second);
        } catch (const vb::Error& e) {
            if (e.number() != dao::jet::DuplicateKey) continue;  // kept: tried again at the next connect
            const QString titular = strUsuarioBloqueo(par.first, par.second);
            if (!titular.isEmpty() && !m_tenencias.esMia(titular)) perdidas.insert(par);
        }
    }
    if (m_booVallando) {
        // The fence that connects says them, with the rest it finds.
        for (const Par& par : std::as_const(perdidas)) {
            m_perdidasAlConectar.append({par, strUsuarioBloqueo(par.first, par.second)});
            m_tenencias.olvidar(par);
        }
        perdidas.clear();
    }
    for (const Par& par : std::as_const(perdidas)) {
        m_tenencias.olvidar(par);
        ui::msgBox((euskera() ? QStringLiteral("Postu honek %1 %2 blokeoa galdu du: orain %3 postuak dauka. Ez gorde "
                                               "postu honetan haren gainean egindako aldaketak.")
                              : QStringLiteral("Este puesto ha perdido el bloqueo de %1 %2: ahora lo tiene el puesto "
                                               "%3. No guarde los cambios hechos en él en este puesto."))
                       .arg(par.first, par.second, TenenciasPuesto::puestoDe(strUsuarioBloqueo(par.first, par.second))),
                   ui::Icon::Exclamation, ui::Buttons::OK, tituloPuesto());
    }
    if (!booRenovarNombre() && !booMudarUsuario()) {
        Terminar();
        m_falloConexion = FalloConexion::SinUsuario;
        return false;
    }
    m_booSinConexion = sinConexionAntes;
    return true;
}

std::shared_ptr<dao::Database> clsGestorRed::abrirBaseRed(bool exclusivo) {
    std::shared_ptr<dao::Database> bd;
    try {
        bd = dao::DBEngine().OpenDatabase(strRutaMotor(), exclusivo, false);
    } catch (const vb::Error& e) {
        m_falloConexion = e.number() == dao::jet::DatabaseInUse  ? FalloConexion::EnUso
                          : e.number() == dao::jet::FileNotFound ? FalloConexion::NoExiste
                                                                 : FalloConexion::Danada;
        if (dao::isNotProgramFile(e) || e.number() == dao::jet::LockedByOther) {
            AnotarFalloBD(e);
        } else if (m_falloConexion == FalloConexion::Danada && e.number() != dao::jet::UnrecognizedFormat) {
            // Neither held, missing nor damaged (a file this account may not
            // open, a full disk...): said as the engine's reason, in our words.
            m_falloConexion = FalloConexion::NoAbre;
            m_strFallo = strBloqueoAjeno();
            if (m_strFallo.isEmpty()) m_strFallo = strParaUsuario(MensajesPrograma::strMotivoBD(e, m_strBD_RED));
        }
        return nullptr;
    }
    // A database without a readable lock table would refuse every lock as held.
    if (!booTablaLegible(*bd)) {
        try {
            bd->Close();
        } catch (const vb::Error&) {
        }
        return nullptr;
    }
    return bd;
}

// Whether the lock table can be read; when not, why is kept: held by
// another process, a foreign file beside it, or damaged (read and found so).
bool clsGestorRed::booTablaLegible(dao::Database& bd) {
    try {
        bd.OpenRecordset(QStringLiteral("SELECT OBJETO, VALOR, USUARIO FROM BLOQUEOS WHERE 1=0"), dao::dbOpenSnapshot,
                         dao::dbReadOnly | dao::dbForwardOnly);
        return true;
    } catch (const vb::Error& e) {
        AnotarFalloBD(e);
        return false;
    }
}

// Why a row could not be written into a lock database already read and
// found the program's: as AnotarFalloBD, but never "damaged" (the engine's
// reason is said instead).
void clsGestorRed::AnotarFalloDeFila(const vb::Error& e) {
    AnotarFalloBD(e);
    if (m_falloConexion == FalloConexion::Danada) {
        m_falloConexion = FalloConexion::NoAbre;
        m_strFallo = strParaUsuario(MensajesPrograma::strMotivoBD(e, m_strBD_RED));
    }
}

// Why a statement on the lock database failed, as a connect's failure: busy
// is in use ("try again"), a link or a file of another kind beside it is
// named, and only a file the engine read and found no lock database of the
// program's is damaged; anything else in the engine's reason, in our words.
void clsGestorRed::AnotarFalloBD(const vb::Error& e) {
    m_strFallo.clear();
    if (dao::isNotProgramFile(e)) {
        // A file with another name elsewhere is said as such, in its own words.
        m_falloConexion = dao::hasOtherName(e) ? FalloConexion::NoAbre : FalloConexion::Ajeno;
        m_strFallo = strParaUsuario(dao::hasOtherName(e) ? MensajesPrograma::strMotivoBD(e, m_strBD_RED)
                                                         : dao::notProgramFilePath(e));
        return;
    }
    switch (e.number()) {
    case dao::jet::LockedByOther:
    case dao::jet::DatabaseInUse:
        m_falloConexion = FalloConexion::EnUso;
        m_strFallo = strParaUsuario(MensajesPrograma::strMotivoBD(e, m_strBD_RED));
        return;
    case dao::jet::UnrecognizedFormat:
    case dao::jet::InputTableNotFound:
    case dao::jet::TooFewParameters: m_falloConexion = FalloConexion::Danada; return;
    default:
        m_falloConexion = FalloConexion::NoAbre;
        m_strFallo = strBloqueoAjeno();
        if (m_strFallo.isEmpty()) m_strFallo = strParaUsuario(MensajesPrograma::strMotivoBD(e, m_strBD_RED));
        return;
    }
}

void clsGestorRed::AnotarBase() {
    struct stat st {};
    if (!booMirarBase(st)) return;
    m_devBase = st.st_dev;
    m_inoBase = st.st_ino;
}

// The lock database open here must still be the one its name leads to, with
// its lock table: removed, emptied or damaged under this workstation, the
// reason is kept (as a start finds it); replaced by another lock database,
// every row of the old one is carried over, so that no holder loses its lock
// to a workstation that moved first, and the new one is used from then on.
bool clsGestorRed::booAsegurarBase() {
    struct stat st {};
    if (!booMirarBase(st)) {
        m_falloConexion = errno == ENOENT ? FalloConexion::NoExiste : FalloConexion::NoAbre;
        if (m_falloConexion == FalloConexion::NoAbre)
            m_strFallo = MensajesPrograma::texto(MensajesPrograma::Id::BDNoAbierta, {m_strBD_RED});
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        // A link, a pipe or a folder at its name: named, never read.
        m_falloConexion = FalloConexion::Ajeno;
        m_strFallo = m_strBD_RED;
        return false;
    }
    if (st.st_dev == m_devBase && st.st_ino == m_inoBase) return booTablaLegible(*m_dtbRed);
    auto nueva = abrirBaseRed(false);
    if (!nueva) return false;
    // Its own row is carried over as the renewal last wrote it, and renewed
    // there from then on.
    const Quieta quieta(*this);
    QList<QVariantList> filas;
    try {
        auto rs = m_dtbRed->OpenRecordset(QStringLiteral("SELECT OBJETO, VALOR, USUARIO FROM BLOQUEOS"),
                                          dao::dbOpenSnapshot, dao::dbReadOnly | dao::dbForwardOnly);
        for (; !rs->Eof(); rs->MoveNext())
            filas << QVariantList{rs->Fields(0).Value(), rs->Fields(1).Value(), rs->Fields(2).Value()};
    } catch (const vb::Error&) {
    }
    for (const QVariantList& fila : std::as_const(filas)) {
        try {
            nueva->Execute(QStringLiteral("INSERT INTO BLOQUEOS (OBJETO,VALOR,USUARIO) VALUES (?,?,?)"), fila,
                           dao::dbFailOnError);
        } catch (const vb::Error&) {
            // Carried over already by another workstation.
        }
    }
    // The old file goes as it is: another workstation still on it keeps
    // seeing this one's rows until it moves too.
    try {
        m_dtbRed->Close();
    } catch (const vb::Error&) {
    }
    m_dtbRed = std::move(nueva);
    AnotarBase();
    // The row another workstation carried over first is its row there.
    booRenovarNombre();
    return true;
}

void clsGestorRed::AvisarFallo() const {
    // Said in the language the program speaks now: a running workstation
    // meets these as well as a start does.
    const QString idioma = BotonesEstandar::strIdiomaInstalado();
    const bool euskera = idioma == QLatin1String("E");
    QString texto;
    switch (m_falloConexion) {
    case FalloConexion::EnUso:
        // Held by another process for a moment (its write, a co-worker's
        // transaction): said as the database in use, to be tried again.
        texto = !m_strFallo.isEmpty() ? m_strFallo
                : euskera             ? QStringLiteral("Programa beste erabiltzaile batek blokeatuta dauka.")
                                      : QStringLiteral("El programa está bloqueado por otro usuario.");
        if (m_strFallo.isEmpty()) {
            // Its lock file held against every open: who holds it, as far as
            // this machine can tell (a write of another's held for a moment
            // is said as the database in use alone).
            QString quien = m_strQuienImpide;
            if (quien.isEmpty() && m_raiz.valid())
                quien = strQuienTieneFichero(m_raiz.fd(), QFileInfo(dao::DBEngine::lockFilePath(m_strBD_RED)).fileName(),
                                             dao::DBEngine::lockFilePath(m_strBD_RED));
            if (!quien.isEmpty()) texto += QStringLiteral("\r\n") + quien;
        }
        break;
    case FalloConexion::NoExiste:
        texto = (euskera ? QStringLiteral("Ez da aurkitzen blokeoen datu-basea: ")
                         : QStringLiteral("No se encuentra la base de datos de bloqueos ")) +
                m_strBD_RED;
        break;
    case FalloConexion::Danada:
        texto = euskera ? QStringLiteral("Blokeoen datu-basea (") + m_strBD_RED +
                              QStringLiteral(") hondatuta dago, edo ez da programaren blokeoen datu-basea.")
                        : QStringLiteral("La base de datos de bloqueos ") + m_strBD_RED +
                              QStringLiteral(" está dañada o no es una base de datos de bloqueos del programa.");
        break;
    case FalloConexion::Ajeno:
        texto = ErrorFichero::strNoEsDelPrograma(m_strFallo, idioma);
        break;
    case FalloConexion::NoAbre:
        texto = m_strFallo;
        break;
    case FalloConexion::Perdido:
        ui::msgBox(m_strFallo, ui::Icon::Exclamation, ui::Buttons::OK, tituloPuesto());
        return;
    default:
        return;
    }
    ui::msgBox(texto, ui::Icon::Information, ui::Buttons::OK, kTituloAviso);
}

// A connect's first step: its rows but those in use (and its own row under
// its name) go, and the lock database is let go.
void clsGestorRed::Desconectar() {
    if (m_dtbRed) {
        booAsegurarBase();
        SoltarMias();
        try {
            m_dtbRed->Close();
        } catch (const vb::Error&) {
        }
        m_dtbRed.reset();
    }
}

void clsGestorRed::LiberarUsuario(bool quitar) {
    if (m_fdUsuario >= 0) {
        // Removed while still locked, and only while the name leads to this
        // slot: whoever opens the name afterwards makes a new file, never one
        // this workstation is about to let go of, and a name another
        // workstation holds now stays its. Kept (only let go) while rows may
        // stand under its name: it proves their holder gone.
        if (quitar) quitarSlot(m_carpeta, m_strFicheroUsuario, m_fdUsuario);
        ::close(m_fdUsuario);
        m_fdUsuario = -1;
    }
    m_strFicheroUsuario.clear();
    m_booUsuarioNuevo = false;
    m_booNombreTomado = false;
    m_strMarca.clear();
    m_strFila.clear();
    m_desde = 0;
    PublicarPuesto();
}

bool clsGestorRed::BorrarDondeMios(const QString& condicion, const QVariantList& valores, bool conservarEnUso) {
    if (!m_dtbRed) return false;
    QString sql = QStringLiteral("DELETE FROM BLOQUEOS WHERE ") + condicion;
    QVariantList parametros = valores;
    // Its own row is kept as the renewal last wrote it.
    const Quieta quieta(*this);
    if (conservarEnUso) {
        for (const Par& par : m_tenencias.enUso()) {
            sql += QStringLiteral(" AND NOT (OBJETO=? AND VALOR=? AND USUARIO=?)");
            parametros << par.first << par.second << m_tenencias.titular(m_strFicheroUsuario);
        }
        if (m_booNombreTomado) {
            sql += QStringLiteral(" AND NOT (OBJETO=? AND VALOR=? AND USUARIO=?)");
            parametros << kPuesto << m_strFicheroUsuario << m_strFila;
        }
    }
    try {
        m_dtbRed->Execute(sql, parametros, dao::dbFailOnError);
        return true;
    } catch (const vb::Error&) {
        return false;
    }
}

// The rows this workstation made and holds that `cuales` picks (those not
// in use when none is given), in one statement on its identity: a row
// another life wrote stays, whatever place it names. Without a name it holds
// none. False when they could not be deleted.
bool clsGestorRed::SoltarMias(const std::function<bool(const Par&)>& cuales) {
    return m_tenencias.soltar(m_dtbRed.get(), m_strFicheroUsuario, cuales);
}

// Exclusive use, granted only while no other slot is held: every holder but
// this workstation is gone (a slot of a live one would be held, whether or
// not it is connected); only its values in use and its own row under its
// name stay. Only a workstation whose name is its own (its row stands under
// it) empties the table.
void clsGestorRed::BorrarAjenasEnExclusiva() {
    if (m_booNombreTomado && !m_strFicheroUsuario.isEmpty()) BorrarDondeMios(QStringLiteral("1=1"), {}, true);
    m_tenencias.quedarseEnUso();
}

bool clsGestorRed::booInsertar(const QString& objeto, const QString& valor) {
    m_tenencias.insertar(*m_dtbRed, m_strFicheroUsuario, {objeto, valor});
    return true;
}

bool clsGestorRed::booBloquear(const QString& objetoDado, const QString& valorDado) {
    if (!m_booGestionRed) return true;
    const QString objeto = normalizar(objetoDado);
    QString valor = normalizar(valorDado);
    if (objeto.isEmpty()) {
        ui::msgBox(euskera() ? QStringLiteral("Blokeatu nahi den objektua adierazi behar da.")
                             : QStringLiteral("Debe especificar el Objeto que desea bloquear."),
                   ui::Icon::Exclamation, ui::Buttons::OK, tituloPuesto());
        return true;
    }
    if (valor.isEmpty()) valor = QStringLiteral("-");
    m_strUsuarioenLinea.clear();
    m_strQuienImpide.clear();
    // A lock is a write: refused, with what was lost, by a workstation that
    // was taken for gone and lost what it held (AvisarFallo says it).
    if (!booVallar()) {
        m_falloConexion = FalloConexion::Perdido;
        m_strFallo = m_strPerdido + QStringLiteral("\r\n") + MensajesPrograma::texto(MensajesPrograma::Id::PerdidoNoGuardar);
        return false;
    }
    // A workstation that could not get back in after a connect tries again
    // (its rows stood meanwhile under its slot); failing, the reason is kept.
    if (!m_dtbRed && !(m_raiz.valid() && booActivo() && booConectar(false))) return false;
    m_falloConexion = FalloConexion::Ninguno;
    m_strFallo.clear();
    if (!booAsegurarBase()) return false;
    if (!booAsegurarUsuario()) {
        m_falloConexion = FalloConexion::SinUsuario;
        avisarSinPuesto(m_strCarpetaUsuarios);
        return false;
    }
    for (int intento = 0; intento < 3; ++intento) {
        try {
            return booInsertar(objeto, valor);
        } catch (const vb::Error& e) {
            if (e.number() != dao::jet::DuplicateKey) {
                // The lock database would not take the row (held busy, a
                // file refused beside it, a full disk...): said in the
                // program's words, naming the file the user knows.
                AnotarFalloDeFila(e);
                return false;
            }
        }
        const QString titular = strUsuarioBloqueo(objeto, valor);
        if (m_tenencias.esMia(titular)) {
            m_tenencias.anotar({objeto, valor});
            return true;
        }
        // Its holder let go between the insert and the look: tried once more.
        if (titular.isEmpty()) continue;
        // A holder proved gone has lost its rows: tried again. One that lives
        // is named as its own row tells it (its slot alone where it has none).
        const QString puesto = TenenciasPuesto::puestoDe(titular);
        if (booUsuarioEnLinea(puesto)) {
            const QString fila = strUsuarioBloqueo(kPuesto, puesto);
            m_strQuienImpide = MensajesPrograma::texto(MensajesPrograma::Id::QuienImpidePuesto,
                                                       {fila.isEmpty() ? puesto : strQuien(puesto, testigoDeFila(fila))});
            return false;
        }
    }
    return false;
}

QString clsGestorRed::strUsuarioBloqueo(const QString& objeto, const QString& valor) {
    try {
        auto rs = m_dtbRed->OpenRecordset(QStringLiteral("SELECT USUARIO FROM BLOQUEOS WHERE OBJETO=? AND VALOR=?"),
                                          {objeto, valor}, dao::dbOpenSnapshot, dao::dbReadOnly | dao::dbForwardOnly);
        if (rs->RecordCount() < 1) return QString();
        return rs->Fields(0).Value().toString();
    } catch (const vb::Error&) {
        return QString();
    }
}

bool clsGestorRed::booUsuarioEnLinea(const QString& nombre) {
    m_strUsuarioenLinea.clear();
    // Only a slot file name of ours is looked for in the users folder.
    if (!esNombreUsuario(nombre)) {
        m_strUsuarioenLinea = nombre;
        return true;
    }
    int fd = -1;
    int rechazo = 0;
    if (nombre == m_strFicheroUsuario || mirarSlot(m_carpeta, nombre, fd, &rechazo) != Titular::Ido) {
        m_strUsuarioenLinea = nombre;
        // A holder's slot someone gave another name elsewhere proves nothing
        // of its holder, so its locks stand: said, with the slot's name, so
        // that whoever looks after the folder can find the link.
        if (rechazo == fs::kOtherName) {
            m_falloConexion = FalloConexion::NoAbre;
            m_strFallo = ErrorFichero::strOtroNombre(strRutaUsuario(nombre), BotonesEstandar::strIdiomaInstalado());
        }
        return true;
    }
    // A file at the name that is not the one its row names proves nothing
    // of the name's holder.
    const QString suya = strUsuarioBloqueo(kPuesto, nombre);
    if (!suya.isEmpty() && marcaDeFila(suya) != marcaDe(fd)) {
        ::close(fd);
        m_strUsuarioenLinea = nombre;
        return true;
    }
    // Its lock is free here, but its holder still shows itself alive (the
    // locks do not reach it): it keeps what it holds.
    if (booSigueVivo(nombre)) {
        ::close(fd);
        m_strUsuarioenLinea = nombre;
        return true;
    }
    // Holding its slot, no one can take the number until its file is gone:
    // the dead holder's rows go first (its own row under the name with
    // them), so whoever reuses the number keeps its own.
    BorrarFilasDe(nombre);
    quitarSlot(m_carpeta, nombre, fd);
    ::close(fd);
    return false;
}

// Only this workstation's own rows go: another's lock on the same value stays.
void clsGestorRed::Desbloquear(const QString& objetoDado, const QString& valorDado) {
    if (!m_booGestionRed) return;
    const QString objeto = normalizar(objetoDado);
    const QString valor = normalizar(valorDado);
    const auto cuales = [&](const Par& par) {
        if (objeto.isEmpty() && valor.isEmpty()) return !m_tenencias.enUso().contains(par);
        if (valor.isEmpty()) return par.first == objeto && !m_tenencias.enUso().contains(par);
        return par == Par{objeto, valor};
    };
    // What a window let go of that was lost meanwhile no longer stops a write.
    m_perdidasAbiertas.removeIf([&](const Par& par) { return cuales(par); });
    if (!m_dtbRed && !m_booSinConexion) return;
    // Letting go writes too: a workstation taken for gone first says what it
    // lost (and lets it go), and never deletes what another holds now.
    if (!booVallar()) {
        m_perdidasAbiertas.removeIf([&](const Par& par) { return cuales(par); });
        ui::msgBox(m_strPerdido, ui::Icon::Exclamation, ui::Buttons::OK, tituloPuesto());
    }
    if (!m_dtbRed) return;
    // Rows follow a slot that had to move, and a lock database replaced
    // meanwhile is the one they are deleted from.
    booAsegurarBase();
    booAsegurarUsuario();
    SoltarMias(cuales);
}

void clsGestorRed::MarcarEnUso(const QString& objeto, const QString& valor) {
    m_tenencias.marcarEnUso(TenenciasPuesto::par(objeto, valor));
}

void clsGestorRed::DesmarcarEnUso(const QString& objeto, const QString& valor) {
    m_tenencias.desmarcarEnUso(TenenciasPuesto::par(objeto, valor));
    m_perdidasAbiertas.remove(TenenciasPuesto::par(objeto, valor));
}

QString clsGestorRed::strPuestoEnMarcha(const QString& rutaBDRed, QString* fallo) {
    if (fallo) fallo->clear();
    // The users folder beside the lock database, as a start makes it.
    const QString carpeta = BFG_FIC::strComponerRuta(fs::splitPath(BFG_FIC::strRutaSistema(rutaBDRed)).folder,
                                                     QStringLiteral("_Usuarios"));
    const fs::Folder usuarios = fs::Folder::open(carpeta, fs::Kind::AsFound).asShared();
    if (!usuarios.valid()) {
        // No users folder yet: no workstation ever ran.
        if (usuarios.error() != ENOENT && fallo)
            *fallo = ErrorFichero::strNoSePudo(ErrorFichero::Accion::Leer, usuarios.error(), carpeta,
                                               BotonesEstandar::strIdiomaInstalado());
        return QString();
    }
    // Each sign watched until it is known: its lock held, its process
    // running here or its sign renewing is a workstation at work; one seen
    // unchanged for a lapse is a gone one's. The wait is told in the wait
    // window; stopped, a sign not yet known is no proof of an end.
    VigiaPuestos vigia;
    QList<SenalLeida> senales = vigia.leer(usuarios);
    const qint64 empezo = senal::ahoraMs();
    while (!senales.isEmpty()) {
        QList<SenalLeida> inciertas;
        for (const SenalLeida& s : std::as_const(senales)) {
            switch (vigia.juzgar(s)) {
            case Vida::Viva: return strQuien(s);
            case Vida::Ida: VigiaPuestos::quitar(usuarios, s); break;
            case Vida::Callada:
            case Vida::Incierta: inciertas << s; break;
            }
        }
        if (inciertas.isEmpty()) break;
        ui::WaitRequest espera;
        espera.title = tituloPuesto();
        espera.text = (euskera() ? QStringLiteral("%1 lanpostua martxan dagoen egiaztatzen...")
                                 : QStringLiteral("Comprobando si el puesto %1 sigue en marcha..."))
                          .arg(inciertas.first().puesto.isEmpty() ? inciertas.first().fichero : inciertas.first().puesto);
        espera.stopCaption = euskera() ? QStringLiteral("&Utzi itxaroteari") : QStringLiteral("&Dejar de esperar");
        espera.waitedMs = int(senal::ahoraMs() - empezo);
        if (!ui::keepWaiting(espera)) {
            if (fallo) *fallo = strCalladaDe(vigia, inciertas.first());
            return QString();
        }
        ::usleep(useconds_t(std::clamp<qint64>(senal::periodo().count() / 5, 10, 200) * 1000));
        QList<SenalLeida> otra;
        for (const SenalLeida& s : vigia.leer(usuarios))
            for (const SenalLeida& i : std::as_const(inciertas))
                if (s.fichero == i.fichero) otra << s;
        senales = otra;
    }
    return QString();
}
