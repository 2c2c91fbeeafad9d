/*
 * Turns failed file operations into two things: vb::Error objects for code that raises them, and
 * sentences in Spanish or Basque for the user. On the error side, desdeFichero works out an errno
 * value and leaves the mapping to desdeErrno. On the message side, strNoSePudoEn first decides
 * whether the folder or the file is to blame, then strNoSePudo chooses between a refusal text and
 * a sentence built from verbo and motivo, and logs it. The language "E", in either case, gives
 * Basque, and any other value Spanish.
 */
#include "common/ErrorFichero.h"

#include "common/MensajesPrograma.h"
#include "platform/fs/sharedfolder.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

#include <QDebug>

#include <cerrno>
#include <cstring>

namespace ErrorFichero {

// Several errno values share one error number, so the cause cannot be told back from the result.
// Values not listed, EIO among them, become error 57. The path travels in the error as its third
// argument.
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

// Call it only after a failure: a file without an error would also come out as error 57, through
// the default branch.
vb::Error desdeFichero(const QFileDevice& fichero) {
    switch (fichero.error()) {
    case QFileDevice::OpenError: {
        // QFile keeps no errno; what is on disk tells the cases apart.
        const QFileInfo info(fichero.fileName());
        // The order matters: exists() is true for a folder too, so the folder is tested first. A
        // file that is there but did not open counts as permission denied. With /datos/x/a.ini and
        // no folder x, the result is ENOTDIR, path not found; with the folder there, ENOENT, file
        // not found.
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
        // Read and write failures come here, and desdeErrno turns EIO into error 57.
        return desdeErrno(EIO, fichero.fileName());
    }
}

// The text says that the file was neither opened nor changed, so it fits only a refusal made
// before either.
QString strNoEsDelPrograma(const QString& ruta, const QString& idioma) {
    if (idioma.compare(QLatin1String("E"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("'") + ruta +
               QStringLiteral("' fitxategia ez da programarena: esteka bat edo beste mota bateko fitxategi bat da. "
                              "Ez da ireki, ezta aldatu ere.");
    return QStringLiteral("El fichero '") + ruta +
           QStringLiteral("' no es un fichero del programa: es un enlace o un fichero de otra clase. "
                          "No se ha abierto ni modificado.");
}

// Makes the same promise as strNoEsDelPrograma, that nothing was opened or changed.
QString strOtroNombre(const QString& ruta, const QString& idioma) {
    if (idioma.compare(QLatin1String("E"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("'") + ruta +
               QStringLiteral("' fitxategiak beste izen bat du beste karpeta batean: norbaitek estekatu du. "
                              "Ez da ireki, ezta aldatu ere.");
    return QStringLiteral("El fichero '") + ruta +
           QStringLiteral("' tiene otro nombre en otra carpeta: alguien lo ha enlazado. "
                          "No se ha abierto ni modificado.");
}

QString strRechazado(int numero, const QString& ruta, const QString& idioma) {
    return numero == EMLINK ? strOtroNombre(ruta, idioma) : strNoEsDelPrograma(ruta, idioma);
}

namespace {

bool euskera(const QString& idioma) { return idioma.compare(QLatin1String("E"), Qt::CaseInsensitive) == 0; }

// The words are infinitives that fit the sentence in strNoSePudo. The switch has no default, so a
// compiler can warn when a new Accion lacks its verb; the empty text after it serves only a value
// outside the enumeration.
QString verbo(Accion accion, bool eu) {
    switch (accion) {
    case Accion::Leer: return eu ? QStringLiteral("irakurri") : QStringLiteral("leer");
    case Accion::Escribir: return eu ? QStringLiteral("idatzi") : QStringLiteral("escribir");
    case Accion::Crear: return eu ? QStringLiteral("sortu") : QStringLiteral("crear");
    case Accion::Copiar: return eu ? QStringLiteral("kopiatu") : QStringLiteral("copiar");
    case Accion::Sustituir: return eu ? QStringLiteral("ordeztu") : QStringLiteral("sustituir");
    case Accion::Conservar: return eu ? QStringLiteral("gorde") : QStringLiteral("conservar");
    case Accion::Compartir:
        return eu ? QStringLiteral("karpetaren baimenekin partekatu") : QStringLiteral("compartir con los permisos de la carpeta");
    }
    return QString();
}

// Gives the end of the sentence, after the colon, without capital or full stop. The numbers that
// mean a refused file do not get here, as strNoSePudo handles them first.
QString motivo(int numero, bool eu) {
    switch (numero) {
    case EACCES: return eu ? QStringLiteral("erabiltzaile honek ez du baimenik") : QStringLiteral("este usuario no tiene permiso");
    case EPERM: return eu ? QStringLiteral("sistemak ez dio erabiltzaile honi uzten") : QStringLiteral("el sistema no se lo permite a este usuario");
    case ENOSPC:
    case EDQUOT: return eu ? QStringLiteral("diskoa beteta dago") : QStringLiteral("el disco está lleno");
    case ENOENT: return eu ? QStringLiteral("ez dago") : QStringLiteral("no existe");
    case EEXIST: return eu ? QStringLiteral("badago jada") : QStringLiteral("ya existe");
    case EROFS: return eu ? QStringLiteral("diskoa irakurtzeko bakarrik da") : QStringLiteral("el disco es solo de lectura");
    case EWOULDBLOCK: return eu ? QStringLiteral("beste programa bat erabiltzen ari da") : QStringLiteral("otro programa lo está usando");
    // The file layer's word for a name taken away or changed under it (a
    // birth's name removed again and again, a name changed between a link
    // and its check): said as what happened.
    case EBUSY:
        return eu ? QStringLiteral("norbaitek haren izena kendu edo aldatu du egiten ari zen bitartean")
                  : QStringLiteral("alguien ha quitado o cambiado su nombre mientras se hacía");
    default: return eu ? QStringLiteral("sarrera edo irteera errorea gertatu da") : QStringLiteral("ha habido un error de entrada o salida");
    }
}

}  // namespace

QString strNoSePudo(Accion accion, int numero, const QString& ruta, const QString& idioma) {
    const bool eu = euskera(idioma);
    // A refused file gets its own full text, without the action. Otherwise EACCES on reading
    // /d/a.ini gives "No se puede leer el fichero '/d/a.ini': este usuario no tiene permiso." The
    // three values go in by one arg call, so a "%2" within the path is not taken for a place to
    // fill.
    const QString dicho =
        numero == ELOOP || numero == EINVAL || numero == EISDIR || numero == EMLINK || numero == ENOTDIR || numero == ENXIO
            ? strRechazado(numero, ruta, idioma)
        : eu ? QStringLiteral("Ezin da '%1' fitxategia %2: %3.").arg(ruta, verbo(accion, eu), motivo(numero, eu))
             : QStringLiteral("No se puede %2 el fichero '%1': %3.").arg(ruta, verbo(accion, eu), motivo(numero, eu));
    // The log says first what the user reads, then the system's own words.
    qWarning().noquote() << dicho + QStringLiteral(" [") + QString::fromLocal8Bit(std::strerror(numero)) + u']';
    return dicho;
}

// Without an open folder, numero does not tell the real cause, so the folder's own error takes its
// place.
QString strNoSePudoEn(Accion accion, const fs::Folder& carpeta, int numero, const QString& ruta, const QString& idioma) {
    if (carpeta.valid()) return strNoSePudo(accion, numero, ruta, idioma);
    // This text names the link instead of ruta and returns without passing through strNoSePudo, so
    // its log line is not written. When the folder does not know which link it refused, ELOOP goes
    // on below and gives the refusal text for ruta.
    if (carpeta.error() == ELOOP && !carpeta.refusedLink().isEmpty())
        return MensajesPrograma::texto(idioma, MensajesPrograma::Id::EnlaceNoSeguido, {carpeta.refusedLink()});
    return strNoSePudo(accion, carpeta.error(), ruta, idioma);
}

// The sentence ends by saying that nothing was changed, so it must be used before any replacing or
// removing has taken effect. Unlike strNoSePudo, it logs nothing.
QString strDeOtraCuenta(const QString& ruta, const QString& idioma) {
    if (euskera(idioma))
        return QStringLiteral("'%1' fitxategia beste kontu batek sortu zuen, eta karpeta honetan sortu zuen kontuak "
                              "bakarrik ordez edo ezaba dezake. Ez da ezer aldatu.")
            .arg(ruta);
    return QStringLiteral("El fichero '%1' lo creó otra cuenta, y en esta carpeta solo la cuenta que lo creó puede "
                          "sustituirlo o borrarlo. No se ha cambiado nada.")
        .arg(ruta);
}

// Only builds the text: the caller must already have found that the name leads to another file or
// to none, and must have left things as they were, as the sentence says.
QString strYaNoEsElEscrito(const QString& ruta, const QString& idioma) {
    if (euskera(idioma))
        return QStringLiteral("'%1' ez da jada idatzi zen fitxategia: norbaitek kendu edo ordeztu du. Ez da ezer aldatu.")
            .arg(ruta);
    return QStringLiteral("'%1' ya no es el fichero que se escribió: alguien lo ha quitado o sustituido. No se ha "
                          "cambiado nada.")
        .arg(ruta);
}

}  // namespace ErrorFichero
