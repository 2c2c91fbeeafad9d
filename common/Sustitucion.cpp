#include "common/Sustitucion.h"

#include "common/BFG_FIC.h"
#include "platform/dao/dbengine.h"
#include "platform/dao/jeterror.h"
#include "platform/fs/filelock.h"
#include "platform/fs/sharedfolder.h"
#include "platform/ui/dialogs.h"
#include "platform/win/userfiles.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Sustitucion {
namespace {

QByteArray nativo(const QString& ruta) { return QFile::encodeName(BFG_FIC::strRutaSistema(ruta)); }

QString textoErrno(int numero) { return QString::fromLocal8Bit(std::strerror(numero)); }

// The copy's failure told as the program's copies tell theirs; a link or
// another kind of file at the original's name as none of the program's.
void avisar(const QString& origen, const QString& destino, int numero) {
    const QString motivo = (numero == ELOOP || numero == EMLINK || numero == EINVAL || numero == EISDIR)
                               ? dao::notProgramFileError(origen).description()
                               : textoErrno(numero);
    ui::msgBox(QStringLiteral("Origen: ") + origen + QStringLiteral("\r\nDestino: ") + destino +
                   QStringLiteral("\r\nError: ") + motivo,
               ui::Icon::Information, ui::Buttons::OK, QStringLiteral("Funciones generales de ficheros:booCopiarFichero"));
}

}  // namespace

QString strNuevoJunto(const QString& junto, QString* error, win::WorkFileHold* sujeto, Reparto reparto) {
    const QFileInfo info(BFG_FIC::strRutaSistema(junto));
    const fs::Folder carpeta = fs::Folder::openNamed(info.absolutePath());
    // The engine names a lock file after the text before the last dot: the
    // unique part goes first so that each private file has its own. The
    // program's work name lets whatever finds it left behind remove it.
    win::WorkFileHold hecho = win::WorkFileHold::create(carpeta, info.fileName());
    if (!hecho.held()) {
        if (error) *error = textoErrno(carpeta.valid() ? errno : carpeta.error()) + QStringLiteral("\r\n") + info.absolutePath();
        return QString();
    }
    struct stat anterior {};
    const bool sustituye = carpeta.look(info.fileName(), anterior) && S_ISREG(anterior.st_mode);
    bool repartido = true;
    if (reparto == Reparto::ComoCarpeta) repartido = carpeta.share(hecho.fd());
    else if (sustituye) repartido = fs::takeModeOf(hecho.fd(), anterior);
    if (!repartido) {
        if (error) *error = textoErrno(errno) + QStringLiteral("\r\n") + carpeta.pathOf(hecho.name());
        carpeta.remove(hecho.name());
        return QString();
    }
    const QString ruta = carpeta.pathOf(hecho.name());
    if (sujeto) *sujeto = std::move(hecho);
    return ruta;
}

QString strCopiaJunto(const QString& origen, const QString& junto, QString* error, win::WorkFileHold* sujeto) {
    win::WorkFileHold propio;
    win::WorkFileHold& hecho = sujeto ? *sujeto : propio;
    const QString copia = strNuevoJunto(junto, error, &hecho);
    if (copia.isEmpty()) return QString();
    // The original is read without following a link; the copy is written
    // through the descriptor that holds it, never reopened by its name.
    const QFileInfo info(BFG_FIC::strRutaSistema(origen));
    const fs::Folder carpeta = fs::Folder::openNamed(info.absolutePath());
    const int entrada = carpeta.openFile(info.fileName(), O_RDONLY);
    if (entrada < 0) avisar(origen, copia, errno);
    const bool bien = entrada >= 0 && fs::copyContents(entrada, hecho.fd()) && ::fsync(hecho.fd()) == 0;
    const int numero = errno;
    if (entrada >= 0) ::close(entrada);
    if (bien) return copia;
    if (entrada >= 0) avisar(origen, copia, numero);
    BorrarCopia(copia);
    hecho.release();
    return QString();
}

void BorrarCopia(const QString& ruta) {
    const QString sistema = BFG_FIC::strRutaSistema(ruta);
    // Names removed as they are: a link is unlinked, never followed.
    const fs::Folder carpeta = fs::Folder::open(QFileInfo(sistema).absolutePath());
    const QString nombre = QFileInfo(sistema).fileName();
    for (const QString& n : {nombre, nombre + QStringLiteral("-journal"), QFileInfo(dao::DBEngine::lockFilePath(sistema)).fileName()}) {
        struct stat st {};
        if (carpeta.look(n, st) && !S_ISDIR(st.st_mode)) carpeta.remove(n);
    }
}

bool booSustituir(const QString& nueva, const QString& destino, const QString& conservar, QString* error,
                  const win::WorkFileHold* sujeto) {
    const QByteArray destinoNativo = nativo(destino);
    if (sujeto && (!sujeto->held() || !fs::stillNamed(sujeto->fd(), AT_FDCWD, nativo(nueva).constData()))) {
        if (error) *error = QStringLiteral("'") + nueva + QStringLiteral("' ya no es el fichero que se escribió.");
        return false;
    }
    if (!conservar.isEmpty() && QFileInfo::exists(BFG_FIC::strRutaSistema(destino))) {
        win::makeFolderLikeParent(QFileInfo(BFG_FIC::strRutaSistema(conservar)).absolutePath());
        // A second name for the same bytes: the earlier file is kept without a
        // moment in which the destination's name is missing. link() gives the
        // name itself a second name, never what a link there leads to.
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
