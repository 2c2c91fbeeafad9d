#include "common/Sustitucion.h"

#include "common/BFG_FIC.h"
#include "common/BotonesEstandar.h"
#include "common/ErrorFichero.h"
#include "platform/dao/dbengine.h"
#include "platform/fs/filelock.h"
#include "platform/fs/sharedfolder.h"
#include "platform/ui/dialogs.h"
#include "platform/win/userfiles.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Sustitucion {
namespace {

QString idioma() { return BotonesEstandar::strIdiomaInstalado(); }

QByteArray enc(const QString& nombre) { return QFile::encodeName(nombre); }

// The copy's failure told in the program's words, naming the file that failed.
void avisar(const QString& texto) {
    const bool eu = idioma() == QLatin1String("E");
    ui::msgBox(texto, ui::Icon::Information, ui::Buttons::OK,
               eu ? QStringLiteral("Fitxategia kopiatu") : QStringLiteral("Copiar fichero"));
}

// Gives the destination `nombre` of `carpeta` (its open descriptor `fd`, found
// a plain file of one name) a kept name in `guardar`: the first of
// nombres(1), nombres(2)... that is free when it is made, never one looked at
// first and used afterwards. A second name where the file is this account's
// (so that whoever may remove it can), else, and where the file system has
// no second names, a copy of this account's own born with the folder's
// sharing. The name made in `hecho`, and what it leads to in `quedo`; false
// with errno (EBUSY when the destination's name led elsewhere meanwhile).
bool booConservarEn(const fs::Folder& carpeta, const QString& nombre, int fd, const fs::Folder& guardar,
                    const std::function<QString(int)>& nombres, QString& hecho, struct stat& quedo) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    const fs::Names intentos = [&nombres](int i) { return i < 9999 ? nombres(i + 1) : QString(); };
    if (st.st_uid == ::geteuid()) {
        hecho = carpeta.linkToFree(nombre, guardar, intentos);
        if (!hecho.isEmpty()) {
            if (::fstatat(guardar.fd(), enc(hecho).constData(), &quedo, AT_SYMLINK_NOFOLLOW) == 0 &&
                quedo.st_dev == st.st_dev && quedo.st_ino == st.st_ino)
                return true;
            // The name led to another file than the one found: that one is
            // not kept under a name of ours.
            if (quedo.st_ino != 0) ::unlinkat(guardar.fd(), enc(hecho).constData(), 0);
            hecho.clear();
            errno = EBUSY;
            return false;
        }
        if (errno != EOPNOTSUPP && errno != EPERM && errno != EXDEV) return false;
    }
    const int copia = guardar.createCopy(fd, intentos, fs::Birth::shared(), &hecho);
    if (copia < 0) return false;
    const bool bien = ::fstat(copia, &quedo) == 0;
    ::close(copia);
    return bien;
}

}  // namespace

QString strNuevoJunto(const QString& junto, QString* error, win::WorkFileHold* sujeto, Reparto reparto) {
    const fs::PathParts info = fs::splitPath(BFG_FIC::strRutaSistema(junto));
    const fs::Folder carpeta = fs::Folder::open(info.folder, fs::Kind::AsFound);
    // Born with the mode it keeps: the folder's sharing, or the user's alone
    // (the mode of the file it replaces). The engine names a lock file after
    // the text before the last dot: the unique part goes first so that each
    // private file has its own. The program's work name lets whatever finds
    // it left behind remove it. Only a file of this account's lends its mode:
    // another account may have given its own any mode at all.
    struct stat anterior {};
    const bool hallado = carpeta.look(info.name, anterior);
    const fs::Birth nacimiento = reparto == Reparto::ComoCarpeta ? fs::Birth::shared()
                                                                 : fs::Birth::replacing(hallado ? &anterior : nullptr);
    win::WorkFileHold hecho = win::WorkFileHold::create(carpeta, info.name, nacimiento);
    if (!hecho.held()) {
        // Told of the file the user named (the work name is the program's own).
        const int numero = errno;
        if (error) *error = ErrorFichero::strNoSePudoEn(ErrorFichero::Accion::Crear, carpeta, numero, junto, idioma());
        return QString();
    }
    const QString ruta = carpeta.pathOf(hecho.name());
    if (sujeto) *sujeto = std::move(hecho);
    return ruta;
}

QString strCopiaJunto(const QString& origen, const QString& junto, QString* error, win::WorkFileHold* sujeto) {
    // The original is read as its folder's kind reads it; the copy is born whole,
    // with the sharing of the folder it is made in, before it has its name.
    const fs::PathParts info = fs::splitPath(BFG_FIC::strRutaSistema(origen));
    const fs::Folder carpetaOrigen = fs::Folder::open(info.folder, fs::Kind::AsFound);
    const int entrada = carpetaOrigen.openExisting(info.name, fs::Use::Read);
    if (entrada < 0) {
        const int numero = errno;
        avisar(ErrorFichero::strNoSePudoEn(ErrorFichero::Accion::Leer, carpetaOrigen, numero, origen, idioma()));
        return QString();
    }
    const fs::PathParts destino = fs::splitPath(BFG_FIC::strRutaSistema(junto));
    const fs::Folder carpeta = fs::Folder::open(destino.folder, fs::Kind::AsFound);
    win::WorkFileHold hecho = win::WorkFileHold::createCopy(carpeta, destino.name, entrada, fs::Birth::shared());
    const int numero = errno;
    ::close(entrada);
    (void)error;  // every failure has had its box
    if (!hecho.held()) {
        // The copy is what could not be made or written (its folder refused,
        // a full disk): told of the file it was to replace, where the user
        // finds it.
        avisar(ErrorFichero::strNoSePudoEn(ErrorFichero::Accion::Escribir, carpeta, numero, junto, idioma()));
        return QString();
    }
    const QString ruta = carpeta.pathOf(hecho.name());
    if (sujeto) *sujeto = std::move(hecho);
    return ruta;
}

void BorrarCopia(const QString& ruta, const win::WorkFileHold& sujeto) {
    const QString sistema = BFG_FIC::strRutaSistema(ruta);
    // Through the folder the copy was made in; only a copy held by nobody is
    // looked for by its path, split as the system walks it (a ".." after a
    // link leads above the link's target, where the engine made its files).
    const fs::PathParts partes = fs::splitPath(sistema);
    const fs::Folder porRuta = sujeto.folder().valid() ? fs::Folder() : fs::Folder::open(partes.folder, fs::Kind::AsFound);
    const fs::Folder& carpeta = sujeto.folder().valid() ? sujeto.folder() : porRuta;
    const QString& nombre = partes.name;
    // The file itself only while its name leads to what this run made; what
    // the engine made beside it carries the same work name. A link is
    // unlinked, never followed.
    if (sujeto.held() && fs::stillNamed(sujeto.fd(), carpeta.fd(), enc(nombre).constData())) carpeta.remove(nombre);
    for (const QString& n : {nombre + QStringLiteral("-journal"), QFileInfo(dao::DBEngine::lockFilePath(sistema)).fileName()}) {
        struct stat st {};
        if (win::isWorkFileName(n) && carpeta.look(n, st) && !S_ISDIR(st.st_mode)) carpeta.remove(n);
    }
}

namespace {

// Renames `deNueva` of `desde` over `deDestino` of `carpeta`, both folders as
// the caller holds them; `nueva` and `destino` name the two files in what is
// said.
bool sustituir(const fs::Folder& desde, const QString& deNueva, const QString& nueva, const fs::Folder& carpeta,
               const QString& deDestino, const QString& destino, const Conservacion& conservar, QString* error,
               const win::WorkFileHold* sujeto, QString* conservada) {
    const auto fallo = [&](const QString& texto) {
        if (error) *error = texto;
        return false;
    };
    const QByteArray nombreNueva = enc(deNueva), nombreDestino = enc(deDestino);
    if (!carpeta.valid()) return fallo(ErrorFichero::strNoSePudo(ErrorFichero::Accion::Sustituir, carpeta.error(), destino, idioma()));
    if (!desde.valid()) return fallo(ErrorFichero::strNoSePudo(ErrorFichero::Accion::Leer, desde.error(), nueva, idioma()));
    if (sujeto && (!sujeto->held() || !fs::stillNamed(sujeto->fd(), desde.fd(), nombreNueva.constData())))
        return fallo(ErrorFichero::strYaNoEsElEscrito(nueva, idioma()));

    struct stat enCarpeta {}, actual {};
    const bool hayDestino = carpeta.look(deDestino, actual);
    // In a sticky folder only the account that made a file (or owns the
    // folder) may replace it: refused before anything is kept.
    if (hayDestino && ::fstat(carpeta.fd(), &enCarpeta) == 0 && (enCarpeta.st_mode & S_ISVTX) &&
        actual.st_uid != ::geteuid() && enCarpeta.st_uid != ::geteuid())
        return fallo(ErrorFichero::strDeOtraCuenta(destino, idioma()));
    // The file replaced is kept through the descriptor of the one found at
    // the destination's name, a plain file of one name.
    fs::Folder bak;
    const fs::Folder* guardar = &carpeta;
    QString hecho;
    struct stat quedo {};
    int viejo = -1;
    const auto cerrar = qScopeGuard([&] {
        if (viejo >= 0) ::close(viejo);
    });
    // A failure takes away only the kept name this run made, while it still
    // leads to what was kept.
    const auto quitarConservada = [&] {
        if (hecho.isEmpty()) return;
        const QByteArray n = enc(hecho);
        struct stat st {};
        if (::fstatat(guardar->fd(), n.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == quedo.st_dev &&
            st.st_ino == quedo.st_ino)
            ::unlinkat(guardar->fd(), n.constData(), 0);
        hecho.clear();
    };
    if (conservar.activa() && hayDestino) {
        viejo = carpeta.openExisting(deDestino, fs::Use::Read);
        if (viejo < 0) return fallo(ErrorFichero::strNoSePudo(ErrorFichero::Accion::Conservar, errno, destino, idioma()));
        if (!conservar.subcarpeta.isEmpty()) {
            bak = carpeta.sub(conservar.subcarpeta, true);
            if (!bak.valid())
                return fallo(ErrorFichero::strNoSePudo(ErrorFichero::Accion::Conservar, bak.error(),
                                                       carpeta.pathOf(conservar.subcarpeta), idioma()));
            guardar = &bak;
        }
        if (!booConservarEn(carpeta, deDestino, viejo, *guardar, conservar.nombre, hecho, quedo))
            return fallo(ErrorFichero::strNoSePudo(ErrorFichero::Accion::Conservar, errno, destino, idioma()));
        guardar->sync();
    }
    if (viejo >= 0 && !fs::stillNamed(viejo, carpeta.fd(), nombreDestino.constData())) {
        quitarConservada();
        return fallo(ErrorFichero::strYaNoEsElEscrito(destino, idioma()));
    }
    fs::atStep("replace.renaming", carpeta.pathOf(deDestino));
    if (::renameat(desde.fd(), nombreNueva.constData(), carpeta.fd(), nombreDestino.constData()) != 0) {
        const int numero = errno;
        quitarConservada();
        return fallo(ErrorFichero::strNoSePudo(ErrorFichero::Accion::Sustituir, numero, destino, idioma()));
    }
    carpeta.sync();
    if (conservada && !hecho.isEmpty()) *conservada = guardar->pathOf(hecho);
    return true;
}

}  // namespace

bool booSustituir(const QString& nueva, const QString& destino, const Conservacion& conservar, QString* error,
                  const win::WorkFileHold* sujeto, QString* conservada) {
    const QFileInfo infoDestino(BFG_FIC::strRutaSistema(destino)), infoNueva(BFG_FIC::strRutaSistema(nueva));
    // The new file's folder is the one it was made in, held with it; the
    // destination's is that same open when they are one folder.
    const bool misma = infoNueva.absolutePath() == infoDestino.absolutePath();
    const bool tenida = sujeto && sujeto->folder().valid();
    const fs::Folder porRutaDestino =
        tenida && misma ? fs::Folder() : fs::Folder::open(infoDestino.absolutePath(), fs::Kind::AsFound);
    const fs::Folder& carpeta = tenida && misma ? sujeto->folder() : porRutaDestino;
    const fs::Folder porRutaNueva =
        tenida || misma ? fs::Folder() : fs::Folder::open(infoNueva.absolutePath(), fs::Kind::AsFound);
    const fs::Folder& desde = tenida ? sujeto->folder() : misma ? carpeta : porRutaNueva;
    return sustituir(desde, infoNueva.fileName(), nueva, carpeta, infoDestino.fileName(), destino, conservar, error,
                     sujeto, conservada);
}

bool booSustituirEn(const fs::Folder& carpeta, const QString& nueva, const QString& destino,
                    const Conservacion& conservar, QString* error, QString* conservada) {
    return sustituir(carpeta, nueva, carpeta.pathOf(nueva), carpeta, destino, carpeta.pathOf(destino), conservar, error,
                     nullptr, conservada);
}

}  // namespace Sustitucion
