#include "main/shell/CopiaArchivos.h"

#include "common/BotonesEstandar.h"
#include "common/ErrorFichero.h"
#include "common/MensajesPrograma.h"
#include "platform/dao/dbengine.h"
#include "platform/fs/filelock.h"
#include "platform/fs/sharedfolder.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace CopiaArchivos {

namespace {

void decir(QString* error, const QString& texto) {
    if (error) *error = texto;
}

QString idioma() { return BotonesEstandar::strIdiomaInstalado(); }

QString textoDe(int numero, const QString& ruta) {
    return ErrorFichero::strNoSePudo(ErrorFichero::Accion::Crear, numero, ruta, idioma());
}

// The origin opened for reading as a file of a folder of `kind`: the
// program's folder as its administrator made it (links and files of several
// names are read), or the installation's (in a shared folder never through a
// link at its name, and only a plain file of one name there: the name may
// have been made to lead to another of the user's files); -1 with `error`
// saying why.
int abrirOrigen(const QString& origen, fs::Kind kind, QString* error) {
    const QFileInfo info(origen);
    const fs::Folder carpeta = fs::Folder::open(info.absolutePath(), kind);
    const int entrada = carpeta.openExisting(info.fileName(), fs::Use::Read);
    if (entrada < 0)
        decir(error, ErrorFichero::strNoSePudo(ErrorFichero::Accion::Leer, carpeta.valid() ? errno : carpeta.error(),
                                               origen, idioma()));
    return entrada;
}

// Whatever the origin's rights (the program folder may be read-only), the
// copy is shared as the folder it goes into, on its descriptor.
// The installation's files take the folder's sharing, its group's read and
// write; accounts outside the group get them only where they may also write
// the folder (an installation open to all): one that may only read it could
// read the data and never use the installation.
bool compartir(int fd, const fs::Folder& carpeta, const QString& ruta, QString* error) {
    struct stat st {}, deCarpeta {};
    if (carpeta.share(fd) && ::fstat(fd, &st) == 0 && ::fstat(carpeta.fd(), &deCarpeta) == 0 &&
        ((deCarpeta.st_mode & S_IWOTH) || (st.st_mode & S_IRWXO) == 0 || ::fchmod(fd, st.st_mode & 07770) == 0))
        return true;
    decir(error, ErrorFichero::strNoSePudo(ErrorFichero::Accion::Compartir, errno, ruta, idioma()));
    return false;
}

// Moves `nombre` of `desde` to `nombre` of `hacia` only while that name is free
// there: 0, EEXIST when it is taken, else why it failed.
int ponerSiLibre(const fs::Folder& desde, const fs::Folder& hacia, const QString& nombre) {
    return desde.renameFree(nombre, hacia, nombre) ? 0 : errno;
}

// A work folder of this process's own in `carpeta`, held (locked) from the
// start: a tidy that took it before the lock removed it, and another is made.
fs::Folder carpetaDeTrabajo(const fs::Folder& carpeta, QString& nombre, QString* error) {
    // Said by the folder it was to be made in: its own name is the
    // program's, never one the user knows.
    const auto noCreada = [&] { decir(error, MensajesPrograma::texto(MensajesPrograma::Id::CarpetaTrabajoInstalacion, {carpeta.path()})); };
    for (int intento = 0; intento < 20; ++intento) {
        fs::Folder trabajo = carpeta.makeWorkFolder(win::workNameTemplate(QStringLiteral("Instalar")), &nombre);
        if (!trabajo.valid()) {
            noCreada();
            return trabajo;
        }
        const int tomado = fs::takeLock(trabajo.fd(), fs::LockKind::Exclusive);
        // A folder that cannot be locked at all (where locks are byte ranges,
        // which a folder's open cannot take) is left alone by every tidy too.
        if (tomado != 0 && tomado != EWOULDBLOCK) return trabajo;
        if (tomado == 0 && fs::stillNamed(trabajo.fd(), carpeta.fd(), QFile::encodeName(nombre).constData()))
            return trabajo;
        // Not held under its name: removed while its name still leads to it
        // (a tidy's taking it leaves nothing to remove), never left behind.
        carpeta.removeWorkFolder(nombre, trabajo);
    }
    noCreada();
    return fs::Folder();
}

}  // namespace

QList<Resultado> colocar(const fs::Folder& carpeta, const QList<Pieza>& piezas, QString* error) {
    QList<Resultado> resultados(piezas.size(), Resultado::YaExistia);
    if (!carpeta.valid()) {
        decir(error, textoDe(carpeta.error(), carpeta.path()));
        resultados.fill(Resultado::Fallo);
        return resultados;
    }
    QList<int> ausentes;
    for (int i = 0; i < piezas.size(); ++i) {
        struct stat st {};
        if (!carpeta.look(piezas[i].nombre, st)) ausentes << i;
    }
    if (ausentes.isEmpty()) return resultados;
    const auto fallar = [&](int desde) {
        for (int k = desde; k < ausentes.size(); ++k) resultados[ausentes[k]] = Resultado::Fallo;
        return resultados;
    };
    QString nombreTrabajo;
    const fs::Folder trabajo = carpetaDeTrabajo(carpeta, nombreTrabajo, error);
    if (!trabajo.valid()) return fallar(0);
    // Removed on every way out; what was put in is no longer in it.
    struct Quitar {
        const fs::Folder& carpeta;
        const QString& nombre;
        const fs::Folder& trabajo;
        ~Quitar() { carpeta.removeWorkFolder(nombre, trabajo); }
    } quitar{carpeta, nombreTrabajo, trabajo};

    for (const int i : std::as_const(ausentes)) {
        // Copied whole into this process's own folder, where nobody else
        // meets it, and only then given the sharing of the folder it goes to.
        const int entrada = abrirOrigen(piezas[i].origen, fs::Kind::Program, error);
        if (entrada < 0) return fallar(0);
        const int fd = trabajo.createCopy(entrada, fs::oneName(piezas[i].nombre), fs::Birth::privateFile());
        const int numero = errno;
        ::close(entrada);
        if (fd < 0) {
            // What could not be made is the copy, at the name it goes to; the
            // origin was read.
            decir(error, textoDe(numero, carpeta.pathOf(piezas[i].nombre)));
            return fallar(0);
        }
        const bool bien = compartir(fd, carpeta, trabajo.pathOf(piezas[i].nombre), error);
        ::close(fd);
        if (!bien) return fallar(0);
        fs::atStep("install.copied", trabajo.pathOf(piezas[i].nombre));
    }
    for (int k = 0; k < ausentes.size(); ++k) {
        const int i = ausentes[k];
        const int rc = ponerSiLibre(trabajo, carpeta, piezas[i].nombre);
        if (rc == EEXIST) continue;  // placed meanwhile by another workstation: kept
        if (rc != 0) {
            decir(error, textoDe(rc, carpeta.pathOf(piezas[i].nombre)));
            return fallar(k);
        }
        carpeta.sync();
        resultados[i] = Resultado::Copiado;
        fs::atStep("install.placed", carpeta.pathOf(piezas[i].nombre));
    }
    return resultados;
}

Resultado copiarSiAusente(const QString& origen, const QString& destino, QString* error) {
    const QFileInfo info(destino);
    const fs::Folder carpeta = fs::Folder::open(info.absolutePath(), fs::Kind::AsFound);
    return colocar(carpeta, {{origen, info.fileName()}}, error).value(0, Resultado::Fallo);
}

// Removed through its folder (the copy itself only while its name leads to
// it), with the journal and the lock file a database engine made beside it.
CopiaPrivada::~CopiaPrivada() {
    if (m_ruta.isEmpty() || !m_carpeta) return;
    const QString nombre = m_sujecion.name();
    struct stat st {};
    const bool nuestra = m_carpeta->look(nombre, st) && S_ISREG(st.st_mode) &&
                         ((m_sujecion.held() && fs::stillNamed(m_sujecion.fd(), m_carpeta->fd(), QFile::encodeName(nombre).constData())) ||
                          (m_verificada && st.st_dev == m_dev && st.st_ino == m_ino));
    if (nuestra) m_carpeta->remove(nombre);
    quitarAlrededor();
}

void CopiaPrivada::quitarAlrededor() {
    const QString nombre = m_sujecion.name();
    m_carpeta->remove(nombre + QStringLiteral("-journal"));
    m_carpeta->remove(QFileInfo(dao::DBEngine::lockFilePath(m_carpeta->pathOf(nombre))).fileName());
}

bool CopiaPrivada::booCompartir(QString* error) {
    if (!m_carpeta) return false;
    // The copy itself, through the descriptor it was born with, while its
    // name still leads to it: nothing is read by name right after the
    // writes made through the engine. Else what its name leads to now (a
    // converter may have put a file of its own there): shared only when it
    // is a plain file of one name of this account's, opened without
    // following a link.
    const QByteArray nombre = QFile::encodeName(m_sujecion.name());
    const int fd = m_sujecion.held() && fs::stillNamed(m_sujecion.fd(), m_carpeta->fd(), nombre.constData())
                       ? ::fcntl(m_sujecion.fd(), F_DUPFD_CLOEXEC, 0)
                       : m_carpeta->openExisting(m_sujecion.name(), fs::Use::Read);
    if (fd < 0 || !fs::ownFile(fd)) {
        decir(error, ErrorFichero::strNoSePudo(ErrorFichero::Accion::Compartir, fd < 0 ? errno : EPERM, m_ruta, idioma()));
        if (fd >= 0) ::close(fd);
        return false;
    }
    struct stat st {};
    const bool bien = ::fstat(fd, &st) == 0 && compartir(fd, *m_carpeta, m_ruta, error);
    ::close(fd);
    if (bien) {
        m_verificada = true;
        m_dev = st.st_dev;
        m_ino = st.st_ino;
    }
    return bien;
}

void CopiaPrivada::soltar() {
    if (m_carpeta && !m_ruta.isEmpty()) quitarAlrededor();
    m_ruta.clear();
    m_sujecion.release();
}

CopiaPrivada copiaPrivada(const QString& origen, fs::Kind origenEn, const QString& junto, QString* error) {
    CopiaPrivada copia;
    const QFileInfo info(junto);
    auto carpetaPropia = std::make_unique<fs::Folder>(fs::Folder::open(info.absolutePath(), fs::Kind::AsFound));
    const fs::Folder& carpeta = *carpetaPropia;
    if (!carpeta.valid()) {
        decir(error, textoDe(carpeta.error(), carpeta.path()));
        return copia;
    }
    // Born whole, private until the caller has made it what it shares (booCompartir).
    const int entrada = abrirOrigen(origen, origenEn, error);
    if (entrada < 0) return copia;
    win::WorkFileHold sujecion = win::WorkFileHold::createCopy(carpeta, info.fileName(), entrada);
    const int numero = errno;
    ::close(entrada);
    if (!sujecion.held()) {
        decir(error, ErrorFichero::strNoSePudo(ErrorFichero::Accion::Copiar, numero, origen, idioma()));
        return copia;
    }
    const QString ruta = carpeta.pathOf(sujecion.name());
    copia.m_ruta = ruta;
    copia.m_sujecion = std::move(sujecion);
    copia.m_carpeta = std::move(carpetaPropia);
    return copia;
}

}  // namespace CopiaArchivos
