#include "main/shell/CopiaArchivos.h"

#include "platform/win/userfiles.h"
#include "platform/win/workfiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace CopiaArchivos {

namespace {

void decir(QString* error, const QString& texto) {
    if (error) *error = texto;
}

// Writes the origin's bytes into the open temporary file.
bool volcar(const QString& origen, QTemporaryFile& destino, QString* error) {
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
        if (destino.write(bloque) != bloque.size()) {
            decir(error, destino.errorString());
            return false;
        }
    }
    if (!destino.flush() || ::fsync(destino.handle()) != 0) {
        decir(error, destino.errorString());
        return false;
    }
    // Whatever the origin's rights (the program folder may be read-only), the
    // copy is shared as the folder it goes into: the user's own folder keeps it
    // for the user alone, a network folder opens it to the workstations' group.
    if (!win::shareLikeFolder(destino.fileName())) {
        decir(error, QStringLiteral("No se pueden dar a la copia los permisos de la carpeta ") +
                         QFileInfo(destino.fileName()).absolutePath());
        return false;
    }
    return true;
}

}  // namespace

Resultado copiarSiAusente(const QString& origen, const QString& destino, QString* error) {
    if (QFileInfo(destino).exists() || QFileInfo(destino).isSymLink()) return Resultado::YaExistia;
    QTemporaryFile temporal(win::workFileTemplate(destino));
    if (!temporal.open()) {
        decir(error, temporal.errorString());
        return Resultado::Fallo;
    }
    if (!volcar(origen, temporal, error)) return Resultado::Fallo;
    // link() refuses an existing name: whoever placed the destination meanwhile keeps it.
    if (::link(QFile::encodeName(temporal.fileName()).constData(), QFile::encodeName(destino).constData()) != 0) {
        if (errno == EEXIST) return Resultado::YaExistia;
        decir(error, QString::fromLocal8Bit(std::strerror(errno)));
        return Resultado::Fallo;
    }
    return Resultado::Copiado;
}

QString strCopiaPrivada(const QString& origen, const QString& junto, QString* error) {
    QTemporaryFile temporal(win::workFileTemplate(junto));
    if (!temporal.open()) {
        decir(error, temporal.errorString());
        return QString();
    }
    if (!volcar(origen, temporal, error)) return QString();
    temporal.setAutoRemove(false);
    return temporal.fileName();
}

}  // namespace CopiaArchivos
