#include "common/Sustitucion.h"

#include "common/BFG_FIC.h"
#include "platform/dao/dbengine.h"
#include "platform/win/userfiles.h"
#include "platform/win/workfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Sustitucion {
namespace {

QByteArray nativo(const QString& ruta) { return QFile::encodeName(BFG_FIC::strRutaSistema(ruta)); }

QString textoErrno(int numero) { return QString::fromLocal8Bit(std::strerror(numero)); }

}  // namespace

QString strNuevoJunto(const QString& junto, QString* error) {
    const QFileInfo info(BFG_FIC::strRutaSistema(junto));
    // The engine names a lock file after the text before the last dot: the
    // unique part goes first so that each private file has its own. The
    // program's work name lets whatever finds it left behind remove it.
    QTemporaryFile f(win::workFileTemplate(info.absoluteFilePath()));
    f.setAutoRemove(false);
    if (!f.open()) {
        if (error) *error = f.errorString() + QStringLiteral("\r\n") + info.absolutePath();
        return QString();
    }
    f.close();
    // It becomes the file it is made beside: shared as that folder is (a
    // network installation's databases stay open to its workstations).
    win::shareLikeFolder(f.fileName());
    return f.fileName();
}

QString strCopiaJunto(const QString& origen, const QString& junto, QString* error) {
    const QString copia = strNuevoJunto(junto, error);
    if (copia.isEmpty()) return QString();
    if (BFG_FIC::booCopiarFichero(origen, copia)) return copia;
    BorrarCopia(copia);
    return QString();
}

void BorrarCopia(const QString& ruta) {
    const QString sistema = BFG_FIC::strRutaSistema(ruta);
    QFile::remove(sistema);
    QFile::remove(sistema + QStringLiteral("-journal"));
    QFile::remove(dao::DBEngine::lockFilePath(sistema));
}

bool booSustituir(const QString& nueva, const QString& destino, const QString& conservar, QString* error) {
    const QByteArray destinoNativo = nativo(destino);
    if (!conservar.isEmpty() && QFileInfo::exists(BFG_FIC::strRutaSistema(destino))) {
        win::makeFolderLikeParent(QFileInfo(BFG_FIC::strRutaSistema(conservar)).absolutePath());
        // A second name for the same bytes: the earlier file is kept without a
        // moment in which the destination's name is missing.
        if (::link(destinoNativo.constData(), nativo(conservar).constData()) != 0 &&
            !BFG_FIC::booCopiarFichero(destino, conservar)) {
            if (error) *error = QStringLiteral("No se puede conservar '") + destino + QStringLiteral("' como '") +
                                conservar + QStringLiteral("'.");
            return false;
        }
        win::syncFolderOf(BFG_FIC::strRutaSistema(conservar));
    }
    if (::rename(nativo(nueva).constData(), destinoNativo.constData()) != 0) {
        const int numero = errno;
        if (error) *error = textoErrno(numero) + QStringLiteral("\r\n") + destino;
        return false;
    }
    win::syncFolderOf(BFG_FIC::strRutaSistema(destino));
    return true;
}

QString strPrimerLibre(const QString& carpeta, const QString& base, const QString& extension) {
    for (int n = 1;; ++n) {
        const QString nombre = carpeta + QLatin1Char('/') + base + QString::number(n) + extension;
        const QFileInfo info(BFG_FIC::strRutaSistema(nombre));
        if (!info.exists() && !info.isSymLink()) return nombre;
    }
}

}  // namespace Sustitucion
