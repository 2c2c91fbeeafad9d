#include "common/ErrorFichero.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>

namespace ErrorFichero {

vb::Error desdeErrno(int numeroErrno, const QString& ruta) {
    switch (numeroErrno) {
    case ENOENT:
        return vb::Error(vb::err::FileNotFound, QStringLiteral("No se encontró el archivo"), ruta);
    case ENOTDIR:
        return vb::Error(vb::err::PathNotFound, QStringLiteral("No se encontró la ruta de acceso"), ruta);
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return vb::Error(vb::err::PermissionDenied, QStringLiteral("Permiso denegado"), ruta);
    case EEXIST:
        return vb::Error(vb::err::FileAlreadyExists, QStringLiteral("El archivo ya existe"), ruta);
    case ENOSPC:
        return vb::Error(61, QStringLiteral("Disco lleno"), ruta);
    case EISDIR:
        return vb::Error(75, QStringLiteral("Error de acceso a la ruta o el archivo"), ruta);
    default:
        return vb::Error(57, QStringLiteral("Error de E/S en el dispositivo"), ruta);
    }
}

vb::Error desdeFichero(const QFileDevice& fichero) {
    switch (fichero.error()) {
    case QFileDevice::OpenError: {
        // QFile keeps no errno; what is on disk tells the cases apart.
        const QFileInfo info(fichero.fileName());
        if (info.isDir()) return desdeErrno(EISDIR, fichero.fileName());
        if (info.exists()) return desdeErrno(EACCES, fichero.fileName());
        if (!info.absoluteDir().exists()) return desdeErrno(ENOTDIR, fichero.fileName());
        return desdeErrno(ENOENT, fichero.fileName());
    }
    case QFileDevice::PermissionsError:
        return desdeErrno(EACCES, fichero.fileName());
    case QFileDevice::ResourceError:
        return desdeErrno(ENOSPC, fichero.fileName());
    default:
        return desdeErrno(EIO, fichero.fileName());
    }
}

QString strNoEsDelPrograma(const QString& ruta, const QString& idioma) {
    if (idioma.compare(QLatin1String("E"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("'") + ruta +
               QStringLiteral("' fitxategia ez da programarena: esteka bat edo beste mota bateko fitxategi bat da. "
                              "Ez da ireki, ezta aldatu ere.");
    return QStringLiteral("El fichero '") + ruta +
           QStringLiteral("' no es un fichero del programa: es un enlace o un fichero de otra clase. "
                          "No se ha abierto ni modificado.");
}

}  // namespace ErrorFichero
