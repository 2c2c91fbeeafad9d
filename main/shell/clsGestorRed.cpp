#include "main/shell/clsGestorRed.h"

#include "common/BFG_FIC.h"
#include "main/shell/RutasPrograma.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/dao/jeterror.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"
#include "platform/win/profile.h"
#include "platform/win/userfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kSeccionRed = QStringLiteral("Configuracion Red");
const QString kTituloAviso = QStringLiteral("Korvanko Foru Aldundia");

QString tituloPrograma() { return QCoreApplication::applicationName(); }

QString normalizar(const QString& texto) { return texto.trimmed().toUpper(); }

// Opens the slot file (creating it when asked) and takes its lock without
// waiting. The lock only counts when the path still names the locked file
// afterwards: a departing holder deletes its file before letting go of it, and a
// file deleted meanwhile belongs to nobody. Returns the descriptor, or -1 with
// errno set (EWOULDBLOCK: someone holds it; ESTALE: it was replaced meanwhile).
int tomarCerrojo(const QString& ruta, bool crear) {
    const QByteArray nombre = QFile::encodeName(ruta);
    int fd = crear ? ::open(nombre.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_CREAT | O_EXCL, 0666) : -1;
    // A slot file made here is shared as the users folder is: a workstation of
    // another account must be able to take it once this one has died.
    if (fd >= 0) win::shareLikeFolder(ruta);
    else fd = ::open(nombre.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | (crear ? O_CREAT : 0), 0666);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return -1;
    }
    struct stat abierto {};
    struct stat enRuta {};
    if (::fstat(fd, &abierto) != 0 || ::lstat(nombre.constData(), &enRuta) != 0 || abierto.st_dev != enRuta.st_dev ||
        abierto.st_ino != enRuta.st_ino) {
        ::close(fd);
        errno = ESTALE;
        return -1;
    }
    return fd;
}

// A slot that another workstation holds or that this user may not open: the
// search passes on to the next number.
bool esOcupado(int e) {
    return e == EWOULDBLOCK || e == EAGAIN || e == ESTALE || e == EACCES || e == EPERM || e == ELOOP ||
           e == EISDIR || e == ETXTBSY;
}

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
    // One level, shared as the folder above it is: the network folder's group reaches it.
    const QString carpeta = BFG_FIC::strRutaSistema(m_strCarpetaUsuarios);
    if (m_booGestionRed && QDir().mkdir(carpeta)) win::shareLikeFolder(carpeta);
    if (!booCrearUsuario()) return false;
    return booActivo();
}

bool clsGestorRed::booCrearUsuario() {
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
    for (int numero = 1; numero <= 9999; ++numero) {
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
    const int fd = tomarCerrojo(strRutaUsuario(nombre), true);
    if (fd < 0) return false;
    m_fdUsuario = fd;
    m_strFicheroUsuario = nombre;
    return true;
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
    if (!booAbrirBaseRed(exclusivo)) {
        Desconectar();
        return false;
    }
    BorrarBloqueos(exclusivo ? QString() : m_strFicheroUsuario);
    return true;
}

bool clsGestorRed::booAbrirBaseRed(bool exclusivo) {
    try {
        m_dtbRed = dao::DBEngine().OpenDatabase(m_strBD_RED, exclusivo, false);
    } catch (const vb::Error& e) {
        m_falloConexion = e.number() == dao::jet::DatabaseInUse  ? FalloConexion::EnUso
                          : e.number() == dao::jet::FileNotFound ? FalloConexion::NoExiste
                                                                 : FalloConexion::Danada;
        return false;
    }
    // A database without a readable lock table would refuse every lock as held.
    try {
        m_dtbRed->OpenRecordset(QStringLiteral("SELECT OBJETO, VALOR, USUARIO FROM BLOQUEOS WHERE 1=0"),
                                dao::dbOpenSnapshot, dao::dbReadOnly | dao::dbForwardOnly);
    } catch (const vb::Error&) {
        m_falloConexion = FalloConexion::Danada;
        return false;
    }
    return true;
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
        // Deleted while still locked: whoever opens the name afterwards makes a new
        // file, never one this workstation is about to let go of.
        ::unlink(QFile::encodeName(strRutaUsuario(m_strFicheroUsuario)).constData());
        ::close(m_fdUsuario);
        m_fdUsuario = -1;
    }
    m_strFicheroUsuario.clear();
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

void clsGestorRed::BorrarBloqueos(const QString& usuario) {
    if (usuario.isEmpty()) BorrarDondeMios(QStringLiteral("1=1"), {}, true);
    else BorrarDondeMios(QStringLiteral("USUARIO=?"), {usuario}, true);
}

bool clsGestorRed::booInsertar(const QString& objeto, const QString& valor) {
    m_dtbRed->Execute(QStringLiteral("INSERT INTO BLOQUEOS (OBJETO,VALOR,USUARIO)  VALUES (?,?,?)"),
                      {objeto, valor, m_strFicheroUsuario}, dao::dbFailOnError);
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
    try {
        return booInsertar(objeto, valor);
    } catch (const vb::Error& e) {
        if (e.number() != dao::jet::DuplicateKey) return false;
    }
    const QString titular = strUsuarioBloqueo(objeto, valor);
    if (normalizar(titular) == normalizar(m_strFicheroUsuario)) return true;
    if (titular.isEmpty()) return false;
    if (booUsuarioEnLinea(titular)) return false;
    try {
        return booInsertar(objeto, valor);
    } catch (const vb::Error&) {
        return false;
    }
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
    const QString ruta = strRutaUsuario(nombre);
    for (int intento = 0; intento < 3; ++intento) {
        const int fd = tomarCerrojo(ruta, true);
        if (fd < 0) {
            if (errno == ESTALE) continue;
            break;
        }
        // Holding its slot, no one can take the number until its file is gone:
        // the dead holder's rows go first, so whoever reuses the number keeps its own.
        BorrarDondeMios(QStringLiteral("USUARIO=?"), {nombre}, false);
        ::unlink(QFile::encodeName(ruta).constData());
        ::close(fd);
        return false;
    }
    m_strUsuarioenLinea = nombre;
    return true;
}

void clsGestorRed::Desbloquear(const QString& objetoDado, const QString& valorDado) {
    if (!m_booGestionRed || !m_dtbRed) return;
    const QString objeto = normalizar(objetoDado);
    const QString valor = normalizar(valorDado);
    if (objeto.isEmpty() && valor.isEmpty()) BorrarBloqueos(m_strFicheroUsuario);
    else if (valor.isEmpty())
        BorrarDondeMios(QStringLiteral("OBJETO=? AND USUARIO=?"), {objeto, m_strFicheroUsuario}, true);
    else BorrarDondeMios(QStringLiteral("OBJETO=? AND VALOR=?"), {objeto, valor}, false);
}

void clsGestorRed::MarcarEnUso(const QString& objeto, const QString& valor) {
    m_enUso.insert({normalizar(objeto), normalizar(valor).isEmpty() ? QStringLiteral("-") : normalizar(valor)});
}

void clsGestorRed::DesmarcarEnUso(const QString& objeto, const QString& valor) {
    m_enUso.remove({normalizar(objeto), normalizar(valor).isEmpty() ? QStringLiteral("-") : normalizar(valor)});
}
