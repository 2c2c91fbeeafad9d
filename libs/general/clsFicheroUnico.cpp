#include "libs/general/clsFicheroUnico.h"

#include "common/BFG_FIC.h"
#include "common/FuncionesBasicas.h"
#include "platform/fs/filelock.h"
#include "platform/vb/conversion.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <exception>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FB = FuncionesBasicas;

namespace {

// Codes of more digits than a 64-bit count can run through are not offered.
constexpr int kMaximoDigitos = 18;
// How often one code is tried again when its file was swapped under us.
constexpr int kReintentos = 100;

QByteArray rutaNativa(const QString& ruta) { return QFile::encodeName(BFG_FIC::strRutaSistema(ruta)); }

// The descriptor still names the file at the path: nobody deleted or replaced
// it between our open and our lock.
bool mismoFichero(int fd, const QByteArray& ruta) { return fs::stillNamed(fd, AT_FDCWD, ruta.constData()); }

bool esFicheroNormal(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

bool existeEntrada(const QByteArray& ruta) {
    struct stat st {};
    return ::lstat(ruta.constData(), &st) == 0;
}

qint64 potenciaDeDiez(int exponente) {
    qint64 p = 1;
    while (exponente-- > 0) p *= 10;
    return p;
}

}  // namespace

clsFicheroUnico::~clsFicheroUnico() { booBorrar(); }

void clsFicheroUnico::strFileExt(const QString& valor) {
    if (FB::booStrVacio(valor) || valor == QStringLiteral(".")) return;
    m_strFileExt = valor.startsWith(u'.') ? valor : QStringLiteral(".") + valor;
}

void clsFicheroUnico::strPath(const QString& valor) {
    if (FB::booStrVacio(valor)) return;
    m_strPath = FB::strAddBS(valor);
}

QString clsFicheroUnico::rutaCompleta() const { return m_strPath + m_strFileName; }

// Windows' share-deny open is the reservation the name relies on; Linux has no
// such open, so the file is created or opened without emptying it, and only
// once our exclusive lock holds is it emptied, as opening it for output did.
clsFicheroUnico::Intento clsFicheroUnico::intentarTomar(const QString& ruta) {
    const QByteArray r = rutaNativa(ruta);
    // No link is followed, and a special file never blocks the open.
    const int fd = ::open(r.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    if (fd < 0) {
        // A name that exists but cannot be written goes to the next code; when
        // no new file can be made, no later code can be made either.
        return existeEntrada(r) ? Intento::Ocupado : Intento::SinSitio;
    }
    if (!esFicheroNormal(fd) || fs::takeLock(fd, fs::LockKind::Exclusive) != 0) {
        ::close(fd);
        return Intento::Ocupado;
    }
    if (!mismoFichero(fd, r)) {
        ::close(fd);
        return Intento::Reintentar;
    }
    if (::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return Intento::Ocupado;
    }
    m_fichero = fd;
    return Intento::Tomado;
}

QString clsFicheroUnico::strCrear(const std::optional<QVariant>& p_strPath,
                                  const std::optional<QVariant>& p_strPrefijo,
                                  const std::optional<QVariant>& p_intLongitud,
                                  const std::optional<QVariant>& p_strFileExt,
                                  const std::optional<QVariant>& p_intCodigoInicio) {
    if (m_booAbierto) return QString();
    try {
        if (p_strPath) strPath(vb::CStr(*p_strPath));
        if (p_strPrefijo) m_strPrefijo = vb::CStr(*p_strPrefijo);
        if (p_intLongitud) m_intLongitud = vb::CInt(*p_intLongitud);
        if (p_strFileExt) strFileExt(vb::CStr(*p_strFileExt));
        qint64 codigo = p_intCodigoInicio ? vb::CLng(*p_intCodigoInicio) : 0;

        if (FB::booStrVacio(m_strPath) || !QFileInfo(BFG_FIC::strRutaSistema(m_strPath)).isDir())
            return QString();
        const int digitos = m_intLongitud - int(m_strPrefijo.size());
        if (m_intLongitud == 0 || digitos < 1 || digitos > kMaximoDigitos) return QString();

        const qint64 maximo = potenciaDeDiez(digitos) - 1;
        for (; codigo <= maximo; ++codigo) {
            const QString texto = FB::strAlinNumeroDer(QString::number(codigo), qint16(digitos), QStringLiteral("0"));
            const QString nombre = m_strPrefijo + texto + m_strFileExt;
            const QString completa = m_strPath + nombre;
            Intento intento = intentarTomar(completa);
            for (int i = 0; intento == Intento::Reintentar && i < kReintentos; ++i) intento = intentarTomar(completa);
            if (intento == Intento::SinSitio) return QString();
            if (intento != Intento::Tomado) continue;
            m_strCodigo = texto;
            m_strFileName = nombre;
            m_booAbierto = true;
            return completa;
        }
    } catch (const std::exception&) {
        // An argument of the wrong type: no name.
    }
    return QString();
}

bool clsFicheroUnico::booCerrar() {
    if (!m_booAbierto) return false;
    ::close(m_fichero);
    m_fichero = -1;
    m_booAbierto = false;
    return true;
}

bool clsFicheroUnico::booBorrar() {
    if (m_strFileName.isEmpty()) {
        booCerrar();
        return false;
    }
    const QByteArray r = rutaNativa(rutaCompleta());
    if (m_booAbierto) {
        // Deleted while still held, so nobody can take the name in between.
        const bool borrado = mismoFichero(m_fichero, r) && ::unlink(r.constData()) == 0;
        booCerrar();
        return borrado;
    }
    // Closed earlier: someone else may hold that name now; only a file nobody
    // holds is ours to delete.
    // Opened for writing where it may be: an emulated lock on a network file
    // system is exclusive only through such a descriptor.
    int fd = ::open(r.constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) fd = ::open(r.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    const bool borrado = esFicheroNormal(fd) && fs::takeLock(fd, fs::LockKind::Exclusive) == 0 &&
                         mismoFichero(fd, r) && ::unlink(r.constData()) == 0;
    ::close(fd);
    return borrado;
}
