#include "main/shell/clsGestorRed.h"

#include "common/BFG_FIC.h"
#include "common/BotonesEstandar.h"
#include "common/ErrorFichero.h"
#include "main/shell/RutasPrograma.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/dao/jeterror.h"
#include "platform/fs/filelock.h"
#include "platform/fs/sharedfolder.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"
#include "platform/win/profile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kSeccionRed = QStringLiteral("Configuracion Red");
const QString kTituloAviso = QStringLiteral("Korvanko Foru Aldundia");

QString tituloPrograma() { return QCoreApplication::applicationName(); }

QString normalizar(const QString& texto) { return texto.trimmed().toUpper(); }

constexpr int kEsperaNacimiento = 200;  // ms: a slot just made is locked by its maker at once

// A slot file holds the number of the file itself, written by the workstation
// that made it for itself: a file that names its own number is a slot and not
// a file someone else made at a removed slot's name. Only a file this process
// has just made is written.
QByteArray marca(const struct stat& st) { return QByteArray::number(qulonglong(st.st_ino)) + '\n'; }

bool booMarcar(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    const QByteArray texto = marca(st);
    return ::pwrite(fd, texto.constData(), size_t(texto.size()), 0) == texto.size();
}

bool booMarcado(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    char leido[64];
    const ssize_t n = ::pread(fd, leido, sizeof leido, 0);
    return n > 0 && QByteArray(leido, int(n)) == marca(st);
}

// Opens an existing slot file without following a link, for writing where it
// may be (an emulated lock on a network file system is exclusive only through
// such a descriptor). -1 with errno; EINVAL for a file of another kind.
int abrirSlot(const QByteArray& nombre) {
    int fd = ::open(nombre.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(nombre.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// Makes the slot file `nombre` for this workstation (never over anything that
// is there), marks it and locks it. -1 with errno (EEXIST: there is one).
// It is shared as the users folder `carpeta` is (on the descriptor, never by
// name), so that a workstation of another account of the folder's group can
// prove a dead one gone; in a folder of the user's own it stays the user's.
int crearSlot(const QByteArray& nombre, const QString& carpeta) {
    const int fd = ::open(nombre.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    fs::Folder::openNamed(carpeta).share(fd);
    // Whoever looks at it meanwhile finds it unmarked and lets it be at once.
    const int error = fs::takeLock(fd, fs::LockKind::Exclusive, std::chrono::milliseconds(kEsperaNacimiento));
    if (error != 0 || !booMarcar(fd) || !fs::stillNamed(fd, AT_FDCWD, nombre.constData())) {
        if (error == 0 && fs::stillNamed(fd, AT_FDCWD, nombre.constData())) ::unlink(nombre.constData());
        ::close(fd);
        errno = error != 0 ? error : ESTALE;
        return -1;
    }
    return fd;
}

// What a slot found by its name tells of its holder.
enum class Titular { Vivo, Ido, Dudoso };

// Looks at the slot `nombre` and, when its holder is proved gone, returns it
// locked in `fd` (the caller deletes the holder's rows, then the file). Gone:
// the file is there, marked as its holder's own, its lock is free and the
// name leads to the file locked. Held by someone: alive. Anything else (no
// file, a file nobody marked, a link) proves nothing.
Titular mirarSlot(const QByteArray& nombre, int& fd) {
    fd = -1;
    for (int intento = 0; intento < 3; ++intento) {
        const int abierto = abrirSlot(nombre);
        if (abierto < 0) return Titular::Dudoso;
        const int error = fs::takeLock(abierto, fs::LockKind::Exclusive);
        if (error != 0) {
            ::close(abierto);
            return error == EWOULDBLOCK ? Titular::Vivo : Titular::Dudoso;
        }
        if (!fs::stillNamed(abierto, AT_FDCWD, nombre.constData())) {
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

// A slot that another workstation holds or that this user may not open: the
// search passes on to the next number.
bool esOcupado(int e) {
    return e == EWOULDBLOCK || e == EAGAIN || e == ESTALE || e == EACCES || e == EPERM || e == ELOOP ||
           e == EISDIR || e == ETXTBSY || e == EEXIST || e == EINVAL;
}

int numeroUsuario(const QString& nombre) { return nombre.mid(8, 4).toInt(); }

bool esNombreUsuario(const QString& nombre) {
    static const QRegularExpression patron(QStringLiteral("^Usuario_\\d{4}\\.TXT$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return patron.match(nombre).hasMatch();
}

}  // namespace

clsGestorRed::clsGestorRed(const QString& carpetaPrograma) {
    m_strCarpetaUsuarios = BFG_FIC::strComponerRuta(carpetaPrograma, QStringLiteral("_Usuarios"));
    LeerConfiguracion(carpetaPrograma);
}

clsGestorRed::~clsGestorRed() {
    // At the end nothing of this workstation stays locked, values in use included.
    m_enUso.clear();
    Desconectar();
    LiberarUsuario();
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
    // One level, shared as the folder above it is (its bits, set-group-ID and
    // sticky ones included): the network folder's group reaches it.
    if (m_booGestionRed) {
        const QFileInfo carpeta(QDir::cleanPath(BFG_FIC::strRutaSistema(m_strCarpetaUsuarios)));
        fs::Folder::openNamed(carpeta.absolutePath()).makeFolder(carpeta.fileName());
    }
    if (!booCrearUsuario()) return false;
    return booActivo();
}

bool clsGestorRed::booCrearUsuario(int desde) {
    if (!m_booGestionRed) {
        ui::msgBox(QStringLiteral("La Aplicación se ejecutará sin gestión de usuarios en Red.\r\n\r\n"
                                  "Comprobar configuración en: '") +
                       m_strFicheroConfigRed + QStringLiteral("'."),
                   ui::Icon::Exclamation, ui::Buttons::OK, kTituloAviso);
        return true;
    }
    // A folder where no slot can ever be made is said at once, not after 9999 tries.
    const QByteArray carpeta = QFile::encodeName(m_strCarpetaUsuarios);
    if (::access(carpeta.constData(), W_OK | X_OK) != 0) {
        ui::msgBox(QStringLiteral("No se puede escribir en la carpeta de usuarios: ") + m_strCarpetaUsuarios +
                       QStringLiteral("\r\n") + QString::fromLocal8Bit(std::strerror(errno)),
                   ui::Icon::Information, ui::Buttons::OK, QStringLiteral("Crear Usuario"));
        return false;
    }
    for (int numero = desde; numero <= 9999; ++numero) {
        const QString nombre = QStringLiteral("Usuario_%1.TXT").arg(numero, 4, 10, QLatin1Char('0'));
        if (booAbrirUsuario(nombre)) return true;
        if (!esOcupado(errno)) {
            ui::msgBox(QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral("\r\n") + strRutaUsuario(nombre),
                       ui::Icon::Information, ui::Buttons::OK, QStringLiteral("Crear Usuario"));
            return false;
        }
    }
    return false;
}

bool clsGestorRed::booAbrirUsuario(const QString& nombre) {
    const QByteArray ruta = QFile::encodeName(strRutaUsuario(nombre));
    int fd = crearSlot(ruta, m_strCarpetaUsuarios);
    const bool nuevo = fd >= 0;
    // A slot there is taken only from a holder proved gone (its rows go with
    // the connect); one held, missing its mark or not a file is passed over.
    if (fd < 0 && errno == EEXIST && mirarSlot(ruta, fd) != Titular::Ido) errno = EWOULDBLOCK;
    if (fd < 0) return false;
    m_fdUsuario = fd;
    m_strFicheroUsuario = nombre;
    m_booUsuarioNuevo = nuevo;
    return true;
}

// A slot this start made under a name that rows still stand under is given up
// for the next: that name's holder may be alive with its file removed, and
// will make it again. Needs the lock database.
bool clsGestorRed::booComprobarUsuarioNuevo() {
    while (m_booUsuarioNuevo && booHayFilasDe(m_strFicheroUsuario)) {
        const int siguiente = numeroUsuario(m_strFicheroUsuario) + 1;
        LiberarUsuario();
        if (!booCrearUsuario(siguiente)) return false;
    }
    m_booUsuarioNuevo = false;
    return true;
}

// The slot's name must still lead to this workstation's slot before its rows
// are trusted: removed, it is made again; with something nobody holds at its
// name, that goes and it is made again; held by another live workstation,
// this one takes a new slot and its rows move there.
bool clsGestorRed::booAsegurarUsuario() {
    if (m_fdUsuario < 0) return false;
    const QByteArray ruta = QFile::encodeName(strRutaUsuario(m_strFicheroUsuario));
    for (int intento = 0; intento < 3; ++intento) {
        if (fs::stillNamed(m_fdUsuario, AT_FDCWD, ruta.constData())) return true;
        const int fd = crearSlot(ruta, m_strCarpetaUsuarios);
        if (fd >= 0) {
            ::close(m_fdUsuario);
            m_fdUsuario = fd;
            return true;
        }
        if (errno != EEXIST) break;
        const int otro = abrirSlot(ruta);
        if (otro < 0) {
            // A link or a foreign entry at this slot's name: the name is removed, nothing followed.
            if (errno == ELOOP || errno == EINVAL) ::unlink(ruta.constData());
            continue;
        }
        const int error = fs::takeLock(otro, fs::LockKind::Exclusive);
        if (error == EWOULDBLOCK) {
            ::close(otro);
            return booMudarUsuario();
        }
        if (error == 0 && fs::stillNamed(otro, AT_FDCWD, ruta.constData())) ::unlink(ruta.constData());
        ::close(otro);
    }
    return fs::stillNamed(m_fdUsuario, AT_FDCWD, ruta.constData()) || booMudarUsuario();
}

bool clsGestorRed::booMudarUsuario() {
    const QString viejo = m_strFicheroUsuario;
    const int fdViejo = m_fdUsuario;
    m_fdUsuario = -1;
    m_strFicheroUsuario.clear();
    if (!booCrearUsuario() || !booComprobarUsuarioNuevo()) {
        if (m_fdUsuario >= 0) ::close(m_fdUsuario);
        m_fdUsuario = fdViejo;
        m_strFicheroUsuario = viejo;
        return false;
    }
    ::close(fdViejo);  // its name is another workstation's now
    // A slot taken over belonged to a holder proved gone: its rows go.
    BorrarDondeMios(QStringLiteral("USUARIO=?"), {m_strFicheroUsuario}, false);
    for (const Par& par : std::as_const(m_mias)) {
        try {
            m_dtbRed->Execute(QStringLiteral("UPDATE BLOQUEOS SET USUARIO=? WHERE OBJETO=? AND VALOR=? AND USUARIO=?"),
                              {m_strFicheroUsuario, par.first, par.second, viejo}, dao::dbFailOnError);
        } catch (const vb::Error&) {
        }
    }
    return true;
}

bool clsGestorRed::booHayFilasDe(const QString& usuario) {
    if (!m_dtbRed) return false;
    try {
        auto rs = m_dtbRed->OpenRecordset(QStringLiteral("SELECT USUARIO FROM BLOQUEOS WHERE USUARIO=?"), {usuario},
                                          dao::dbOpenSnapshot, dao::dbReadOnly | dao::dbForwardOnly);
        return !rs->Eof();
    } catch (const vb::Error&) {
        return true;  // unknown: the name is not taken
    }
}

bool clsGestorRed::booConectarAccesoCompartido() { return booConectar(false); }

bool clsGestorRed::booConectarAccesoExclusivo() {
    if (booConectar(true)) return true;
    const FalloConexion motivo = m_falloConexion;
    booConectar(false);
    // The caller wants to know why exclusive use was refused, not how the way back went.
    m_falloConexion = motivo;
    return false;
}

bool clsGestorRed::booConectar(bool exclusivo) {
    m_falloConexion = FalloConexion::Ninguno;
    if (!m_booGestionRed) return true;
    if (!booActivo()) {
        ui::msgBox(QStringLiteral("No se puede conectar si el usuario no está dado de alta."), ui::Icon::Information,
                   ui::Buttons::OK, tituloPrograma());
        m_falloConexion = FalloConexion::SinUsuario;
        return false;
    }
    Desconectar();
    if (m_strBD_RED.trimmed().isEmpty()) {
        ui::msgBox(QStringLiteral("Debe establecer la propiedad strBD_RED antes de utilizar la función booConectar"),
                   ui::Icon::None, ui::Buttons::OK, tituloPrograma());
        m_falloConexion = FalloConexion::SinRuta;
        return false;
    }
    m_dtbRed = abrirBaseRed(exclusivo);
    if (!m_dtbRed) return false;
    AnotarBase();
    if (!booComprobarUsuarioNuevo()) {
        Desconectar();
        m_falloConexion = FalloConexion::SinUsuario;
        return false;
    }
    // Exclusive use: nobody else is connected, so every row but the ones in use here is a gone holder's.
    BorrarBloqueos(exclusivo ? QString() : m_strFicheroUsuario);
    // The values in use here stay locked across connects, even where another
    // workstation's exclusive connect emptied the table meanwhile.
    for (const Par& par : std::as_const(m_mias)) {
        try {
            booInsertar(par.first, par.second);
        } catch (const vb::Error&) {
            // Still there.
        }
    }
    return true;
}

std::shared_ptr<dao::Database> clsGestorRed::abrirBaseRed(bool exclusivo) {
    std::shared_ptr<dao::Database> bd;
    try {
        bd = dao::DBEngine().OpenDatabase(m_strBD_RED, exclusivo, false);
    } catch (const vb::Error& e) {
        m_falloConexion = e.number() == dao::jet::DatabaseInUse  ? FalloConexion::EnUso
                          : e.number() == dao::jet::FileNotFound ? FalloConexion::NoExiste
                                                                 : FalloConexion::Danada;
        if (dao::isNotProgramFile(e)) {
            m_falloConexion = FalloConexion::Ajeno;
            m_strFallo = dao::notProgramFilePath(e);
        }
        return nullptr;
    }
    // A database without a readable lock table would refuse every lock as held.
    if (!booTablaLegible(*bd)) {
        m_falloConexion = FalloConexion::Danada;
        try {
            bd->Close();
        } catch (const vb::Error&) {
        }
        return nullptr;
    }
    return bd;
}

bool clsGestorRed::booTablaLegible(dao::Database& bd) {
    try {
        bd.OpenRecordset(QStringLiteral("SELECT OBJETO, VALOR, USUARIO FROM BLOQUEOS WHERE 1=0"), dao::dbOpenSnapshot,
                         dao::dbReadOnly | dao::dbForwardOnly);
        return true;
    } catch (const vb::Error&) {
        return false;
    }
}

void clsGestorRed::AnotarBase() {
    struct stat st {};
    if (::lstat(QFile::encodeName(m_strBD_RED).constData(), &st) != 0) return;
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
    if (::lstat(QFile::encodeName(m_strBD_RED).constData(), &st) != 0) {
        m_falloConexion = errno == ENOENT ? FalloConexion::NoExiste : FalloConexion::Danada;
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        m_falloConexion = FalloConexion::Danada;
        return false;
    }
    if (st.st_dev == m_devBase && st.st_ino == m_inoBase) {
        if (booTablaLegible(*m_dtbRed)) return true;
        m_falloConexion = FalloConexion::Danada;
        return false;
    }
    auto nueva = abrirBaseRed(false);
    if (!nueva) return false;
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
        texto = euskera ? QStringLiteral("Programa beste erabiltzaile batek blokeatuta dauka.")
                        : QStringLiteral("El programa está bloqueado por otro usuario.");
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
    default:
        return;
    }
    ui::msgBox(texto, ui::Icon::Information, ui::Buttons::OK, kTituloAviso);
}

void clsGestorRed::Desconectar() {
    Desbloquear(QString(), QString());
    if (m_dtbRed) {
        try {
            m_dtbRed->Close();
        } catch (const vb::Error&) {
        }
        m_dtbRed.reset();
    }
}

void clsGestorRed::LiberarUsuario() {
    if (m_fdUsuario >= 0) {
        // Removed while still locked, and only while the name leads to this
        // slot: whoever opens the name afterwards makes a new file, never one
        // this workstation is about to let go of, and a name another
        // workstation holds now stays its.
        const QByteArray ruta = QFile::encodeName(strRutaUsuario(m_strFicheroUsuario));
        if (fs::stillNamed(m_fdUsuario, AT_FDCWD, ruta.constData())) ::unlink(ruta.constData());
        ::close(m_fdUsuario);
        m_fdUsuario = -1;
    }
    m_strFicheroUsuario.clear();
    m_booUsuarioNuevo = false;
}

void clsGestorRed::BorrarDondeMios(const QString& condicion, const QVariantList& valores, bool conservarEnUso) {
    if (!m_dtbRed) return;
    QString sql = QStringLiteral("DELETE FROM BLOQUEOS WHERE ") + condicion;
    QVariantList parametros = valores;
    if (conservarEnUso) {
        for (const Par& par : m_enUso) {
            sql += QStringLiteral(" AND NOT (OBJETO=? AND VALOR=? AND USUARIO=?)");
            parametros << par.first << par.second << m_strFicheroUsuario;
        }
    }
    try {
        m_dtbRed->Execute(sql, parametros, dao::dbFailOnError);
    } catch (const vb::Error&) {
    }
}

// Every row of this workstation but those in use (all rows but those, with
// exclusive use).
void clsGestorRed::BorrarBloqueos(const QString& usuario) {
    if (usuario.isEmpty()) BorrarDondeMios(QStringLiteral("1=1"), {}, true);
    else BorrarDondeMios(QStringLiteral("USUARIO=?"), {usuario}, true);
    m_mias.intersect(m_enUso);
}

bool clsGestorRed::booInsertar(const QString& objeto, const QString& valor) {
    m_dtbRed->Execute(QStringLiteral("INSERT INTO BLOQUEOS (OBJETO,VALOR,USUARIO)  VALUES (?,?,?)"),
                      {objeto, valor, m_strFicheroUsuario}, dao::dbFailOnError);
    m_mias.insert({objeto, valor});
    return true;
}

bool clsGestorRed::booBloquear(const QString& objetoDado, const QString& valorDado) {
    if (!m_booGestionRed) return true;
    const QString objeto = normalizar(objetoDado);
    QString valor = normalizar(valorDado);
    if (objeto.isEmpty()) {
        ui::msgBox(QStringLiteral("Debe especificar el Objeto que desea bloquear."), ui::Icon::Exclamation,
                   ui::Buttons::OK, QStringLiteral("Red"));
        return true;
    }
    if (valor.isEmpty()) valor = QStringLiteral("-");
    m_strUsuarioenLinea.clear();
    if (!m_dtbRed) return false;
    m_falloConexion = FalloConexion::Ninguno;
    if (!booAsegurarBase()) return false;
    if (!booAsegurarUsuario()) {
        m_falloConexion = FalloConexion::SinUsuario;
        ui::msgBox(QStringLiteral("No se puede conectar si el usuario no está dado de alta."), ui::Icon::Information,
                   ui::Buttons::OK, tituloPrograma());
        return false;
    }
    for (int intento = 0; intento < 3; ++intento) {
        try {
            return booInsertar(objeto, valor);
        } catch (const vb::Error& e) {
            if (e.number() != dao::jet::DuplicateKey) return false;
        }
        const QString titular = strUsuarioBloqueo(objeto, valor);
        if (normalizar(titular) == normalizar(m_strFicheroUsuario)) {
            m_mias.insert({objeto, valor});
            return true;
        }
        // Its holder let go between the insert and the look: tried once more.
        if (titular.isEmpty()) continue;
        // A holder proved gone has lost its rows: tried again.
        if (booUsuarioEnLinea(titular)) return false;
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
    const QByteArray ruta = QFile::encodeName(strRutaUsuario(nombre));
    int fd = -1;
    if (mirarSlot(ruta, fd) != Titular::Ido) {
        m_strUsuarioenLinea = nombre;
        return true;
    }
    // Holding its slot, no one can take the number until its file is gone:
    // the dead holder's rows go first, so whoever reuses the number keeps its own.
    BorrarDondeMios(QStringLiteral("USUARIO=?"), {nombre}, false);
    if (fs::stillNamed(fd, AT_FDCWD, ruta.constData())) ::unlink(ruta.constData());
    ::close(fd);
    return false;
}

// Only this workstation's own rows go: another's lock on the same value stays.
void clsGestorRed::Desbloquear(const QString& objetoDado, const QString& valorDado) {
    if (!m_booGestionRed || !m_dtbRed) return;
    // Rows follow a slot that had to move, and a lock database replaced
    // meanwhile is the one they are deleted from.
    booAsegurarBase();
    booAsegurarUsuario();
    const QString objeto = normalizar(objetoDado);
    const QString valor = normalizar(valorDado);
    if (objeto.isEmpty() && valor.isEmpty()) {
        BorrarBloqueos(m_strFicheroUsuario);
    } else if (valor.isEmpty()) {
        BorrarDondeMios(QStringLiteral("OBJETO=? AND USUARIO=?"), {objeto, m_strFicheroUsuario}, true);
        for (auto it = m_mias.begin(); it != m_mias.end();)
            it = it->first == objeto && !m_enUso.contains(*it) ? m_mias.erase(it) : std::next(it);
    } else {
        BorrarDondeMios(QStringLiteral("OBJETO=? AND VALOR=? AND USUARIO=?"), {objeto, valor, m_strFicheroUsuario},
                        false);
        m_mias.remove({objeto, valor});
    }
}

void clsGestorRed::MarcarEnUso(const QString& objeto, const QString& valor) {
    m_enUso.insert({normalizar(objeto), normalizar(valor).isEmpty() ? QStringLiteral("-") : normalizar(valor)});
}

void clsGestorRed::DesmarcarEnUso(const QString& objeto, const QString& valor) {
    m_enUso.remove({normalizar(objeto), normalizar(valor).isEmpty() ? QStringLiteral("-") : normalizar(valor)});
}
