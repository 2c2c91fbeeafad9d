#include "main/shell/CopiaArchivos.h"

#include "platform/fs/filelock.h"
#include "platform/dao/dbengine.h"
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

QString textoDe(int numero) { return QString::fromLocal8Bit(std::strerror(numero)); }

bool escribirTodo(int fd, const char* datos, qint64 cuantos) {
    while (cuantos > 0) {
        const ssize_t n = ::write(fd, datos, size_t(cuantos));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        datos += n;
        cuantos -= n;
    }
    return true;
}

// Writes the origin's bytes into the open file, makes them last, and gives it
// the sharing of `carpeta`, the folder it is meant for.
bool volcar(const QString& origen, int destino, const fs::Folder& carpeta, QString* error) {
    QFile entrada(origen);
    if (!entrada.open(QIODevice::ReadOnly)) {
        decir(error, entrada.errorString());
        return false;
    }
    while (!entrada.atEnd()) {
        const QByteArray bloque = entrada.read(1 << 16);
        if (bloque.isEmpty() && entrada.error() != QFile::NoError) {
            decir(error, entrada.errorString());
            return false;
        }
        if (!escribirTodo(destino, bloque.constData(), bloque.size())) {
            decir(error, textoDe(errno));
            return false;
        }
    }
    if (::fsync(destino) != 0) {
        decir(error, textoDe(errno));
        return false;
    }
    // Whatever the origin's rights (the program folder may be read-only), the
    // copy is shared as the folder it goes into.
    if (!carpeta.share(destino)) {
        decir(error, QStringLiteral("No se pueden dar a la copia los permisos de la carpeta ") + carpeta.path());
        return false;
    }
    return true;
}

// Moves `nombre` of `desde` to `nombre` of `hacia` only while that name is free
// there: 0, EEXIST when it is taken, else why it failed. Where the file system
// has no such rename (a network one), a second name is made (which refuses a
// taken name too) and the first one removed.
int ponerSiLibre(const fs::Folder& desde, const fs::Folder& hacia, const QString& nombre) {
    const QByteArray n = QFile::encodeName(nombre);
    if (::renameat2(desde.fd(), n.constData(), hacia.fd(), n.constData(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
    if (::linkat(desde.fd(), n.constData(), hacia.fd(), n.constData(), 0) != 0) return errno;
    ::unlinkat(desde.fd(), n.constData(), 0);
    return 0;
}

// A work folder of this process's own in `carpeta`, held (locked) from the
// start: a tidy that took it before the lock removed it, and another is made.
fs::Folder carpetaDeTrabajo(const fs::Folder& carpeta, QString& nombre, QString* error) {
    for (int intento = 0; intento < 20; ++intento) {
        fs::Folder trabajo = carpeta.makeWorkFolder(win::workNameTemplate(QStringLiteral("Instalar")), &nombre);
        if (!trabajo.valid()) {
            decir(error, textoDe(trabajo.error()));
            return trabajo;
        }
        const int tomado = fs::takeLock(trabajo.fd(), fs::LockKind::Exclusive);
        // A folder that cannot be locked at all (where locks are byte ranges,
        // which a folder's open cannot take) is left alone by every tidy too.
        if (tomado != 0 && tomado != EWOULDBLOCK) return trabajo;
        if (tomado == 0 && fs::stillNamed(trabajo.fd(), carpeta.fd(), QFile::encodeName(nombre).constData()))
            return trabajo;
    }
    decir(error, textoDe(EBUSY));
    return fs::Folder();
}

}  // namespace

QList<Resultado> colocar(const fs::Folder& carpeta, const QList<Pieza>& piezas, QString* error) {
    QList<Resultado> resultados(piezas.size(), Resultado::YaExistia);
    if (!carpeta.valid()) {
        decir(error, textoDe(carpeta.error()));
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
        ~Quitar() { carpeta.remove(nombre); }
    } quitar{carpeta, nombreTrabajo};

    for (const int i : std::as_const(ausentes)) {
        const int fd = trabajo.createFile(piezas[i].nombre, O_RDWR);
        if (fd < 0) {
            decir(error, textoDe(errno));
            return fallar(0);
        }
        const bool bien = volcar(piezas[i].origen, fd, carpeta, error);
        ::close(fd);
        if (!bien) return fallar(0);
        fs::atStep("install.copied", trabajo.pathOf(piezas[i].nombre));
    }
    for (int k = 0; k < ausentes.size(); ++k) {
        const int i = ausentes[k];
        const int rc = ponerSiLibre(trabajo, carpeta, piezas[i].nombre);
        if (rc == EEXIST) continue;  // placed meanwhile by another workstation: kept
        if (rc != 0) {
            decir(error, textoDe(rc));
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
    const fs::Folder carpeta = fs::Folder::open(info.absolutePath());
    return colocar(carpeta, {{origen, info.fileName()}}, error).value(0, Resultado::Fallo);
}

// Removed through its folder, with the journal and the lock file a database
// engine made beside it.
CopiaPrivada::~CopiaPrivada() {
    if (m_ruta.isEmpty() || !m_carpeta) return;
    const QString nombre = m_sujecion.name();
    m_carpeta->remove(nombre);
    m_carpeta->remove(nombre + QStringLiteral("-journal"));
    m_carpeta->remove(QFileInfo(dao::DBEngine::lockFilePath(m_ruta)).fileName());
}

void CopiaPrivada::soltar() {
    m_ruta.clear();
    m_sujecion.release();
}

CopiaPrivada copiaPrivada(const QString& origen, const QString& junto, QString* error) {
    CopiaPrivada copia;
    const QFileInfo info(junto);
    auto carpetaPropia = std::make_unique<fs::Folder>(fs::Folder::open(info.absolutePath()));
    const fs::Folder& carpeta = *carpetaPropia;
    if (!carpeta.valid()) {
        decir(error, textoDe(carpeta.error()));
        return copia;
    }
    win::WorkFileHold sujecion = win::WorkFileHold::create(carpeta, info.fileName());
    if (!sujecion.held()) {
        decir(error, textoDe(errno));
        return copia;
    }
    const QString ruta = carpeta.pathOf(sujecion.name());
    if (!volcar(origen, sujecion.fd(), carpeta, error)) {
        carpeta.remove(sujecion.name());
        return copia;
    }
    copia.m_ruta = ruta;
    copia.m_sujecion = std::move(sujecion);
    copia.m_carpeta = std::move(carpetaPropia);
    return copia;
}

}  // namespace CopiaArchivos
