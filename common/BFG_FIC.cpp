#include "common/BFG_FIC.h"

#include "common/ErrorFichero.h"
#include "platform/fs/sharedfolder.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/strings.h"
#include "platform/win/codepage.h"
#include "platform/win/folders.h"
#include "platform/win/tempfiles.h"
#include "platform/win/userfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace BFG_FIC {

namespace {

const QString TITULO_MODULO = QStringLiteral("Funciones generales de ficheros");

QString titulo(const char* procedimiento) {
    return TITULO_MODULO + QLatin1Char(':') + QLatin1String(procedimiento);
}

bool empiezaPorRaiz(const QString& ruta) { return ruta.startsWith(SEPARADOR); }

void copiar(const QString& origen, const QString& destino, bool duradera) {
    QFile entrada(strRutaSistema(origen));
    if (!entrada.open(QIODevice::ReadOnly)) throw ErrorFichero::desdeFichero(entrada);
    const QFileInfo infoDestino(strRutaSistema(destino));
    const bool nuevo = !infoDestino.exists();
    if (!nuevo) {
        // Copying a file onto itself would empty it before reading it.
        if (infoDestino.canonicalFilePath() == QFileInfo(entrada.fileName()).canonicalFilePath())
            throw ErrorFichero::desdeErrno(EACCES, destino);
        if (!infoDestino.isWritable()) throw ErrorFichero::desdeErrno(EACCES, destino);
    }
    const auto volcar = [&](QFileDevice& salida) {
        while (!entrada.atEnd()) {
            const QByteArray bloque = entrada.read(1 << 16);
            if (bloque.isEmpty() && entrada.error() != QFileDevice::NoError)
                throw ErrorFichero::desdeFichero(entrada);
            if (salida.write(bloque) != bloque.size()) throw ErrorFichero::desdeFichero(salida);
        }
    };
    if (duradera) {
        // Written aside, put on the disk and renamed at the end: a failed copy, or
        // one cut short by a crash, never leaves half a file.
        // A new file is given its folder's sharing (never more; private where
        // that cannot be given) before it has its name; one written over keeps
        // the mode it had.
        QSaveFile salida(strRutaSistema(destino));
        if (!salida.open(QIODevice::WriteOnly)) throw ErrorFichero::desdeFichero(salida);
        if (nuevo && !win::shareLikeFolder(salida.fileName(), salida.handle())) fs::makePrivate(salida.handle());
        volcar(salida);
        if (!salida.commit()) throw ErrorFichero::desdeFichero(salida);
        return;
    }
    // A work file: written in place without waiting for the disk; a failed copy
    // takes away what it wrote.
    QFile salida(strRutaSistema(destino));
    if (!salida.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw ErrorFichero::desdeFichero(salida);
    try {
        volcar(salida);
        if (!salida.flush()) throw ErrorFichero::desdeFichero(salida);
    } catch (...) {
        salida.remove();
        throw;
    }
    salida.close();
    if (salida.error() != QFileDevice::NoError) {
        const vb::Error e = ErrorFichero::desdeFichero(salida);
        salida.remove();
        throw e;
    }
    // A new copy is shared as the folder it goes into, never more; one written
    // over keeps the mode it had.
    if (nuevo) win::shareLikeFolder(salida.fileName());
}

}  // namespace

// --- Separators ------------------------------------------------------------------

bool booEsSeparador(QChar c) { return c == u'/' || c == u'\\'; }

int intUltimoSeparador(const QString& ruta) {
    for (int i = int(ruta.size()) - 1; i >= 0; --i)
        if (booEsSeparador(ruta.at(i))) return i;
    return -1;
}

QString strRutaSistema(const QString& ruta) {
    QString r = ruta;
    r.replace(u'\\', SEPARADOR);
    return r;
}

// --- Taking a path apart and putting one together ----------------------------------

QString strExtraerRuta(const QString& ruta, bool quitarBarrasExtremos) {
    const QString t = vb::Trim(ruta);
    const int i = intUltimoSeparador(t);
    const QString carpeta = i >= 0 ? vb::Trim(t.left(i + 1)) : QString();
    return quitarBarrasExtremos ? strQuitarBarrasExtremos(carpeta) : carpeta;
}

QString strExtraerNombreFichero(const QString& ruta) {
    const QString t = vb::Trim(ruta);
    const int i = intUltimoSeparador(t);
    if (i < 0) return t;
    return vb::Trim(t.mid(i + 1));
}

QString strExtraerExtension(const QString& ruta) {
    const QString nombre = strExtraerNombreFichero(ruta);
    const auto punto = nombre.lastIndexOf(u'.');
    if (punto < 0 || punto == nombre.size() - 1) return QString();
    return nombre.mid(punto + 1);
}

QString strExtraerNombreSinExtension(const QString& ruta) {
    const QString nombre = strExtraerNombreFichero(ruta);
    const auto punto = nombre.lastIndexOf(u'.');
    if (punto < 0) return nombre;
    return vb::Trim(nombre.left(punto));
}

QString strComponerRuta(const QString& carpeta, const QString& nombreFichero) {
    QString c = vb::Trim(carpeta);
    QString n = vb::Trim(nombreFichero);
    if (c.isEmpty()) return n;
    if (!booEsSeparador(c.back())) c += SEPARADOR;
    if (!n.isEmpty() && booEsSeparador(n.front())) n = vb::Trim(n.mid(1));
    return c + n;
}

QString strQuitarBarrasExtremos(const QString& ruta) {
    QString r = ruta;
    if (r.isEmpty()) return r;
    // The root of a rooted path is kept: without it the path would name another folder.
    const bool raiz = empiezaPorRaiz(r);
    if (!raiz && booEsSeparador(r.front())) r[0] = u' ';
    if (booEsSeparador(r.back()) && !(raiz && r.size() == 1)) r[r.size() - 1] = u' ';
    return vb::Trim(r);
}

QString strCambiarExtension(const QString& ruta, const QString& extension) {
    const QString r = vb::Trim(ruta);
    return strComponerRuta(strExtraerRuta(r, false),
                           strExtraerNombreSinExtension(r) + QLatin1Char('.') + vb::Trim(extension));
}

QString strCarpetaPadre(const QString& ruta) {
    QString r = ruta;
    if (r.isEmpty()) return QString();
    if (booEsSeparador(r.back())) {
        if (r == QString(SEPARADOR)) return QString();
        r[r.size() - 1] = u' ';
        return strCarpetaPadre(vb::Trim(r));
    }
    const int i = intUltimoSeparador(r);
    if (i == 0 && empiezaPorRaiz(r)) return QString(SEPARADOR);
    if (i <= 0) return QString();
    QString padre = r.left(i);
    while (!padre.isEmpty() && booEsSeparador(padre.back()) && padre.size() > 1) padre.chop(1);
    return padre;
}

// --- System folders, short names and temporary names --------------------------------

QString strDirectorioWindows() { return vb::Trim(win::windowsFolder()); }

QString strDirectorioSystem() { return vb::Trim(win::systemFolder()); }

QString strDirectorioTemporal() {
    QString carpeta = vb::Trim(win::GetTempPath());
    if (!carpeta.isEmpty() && !booEsSeparador(carpeta.back())) carpeta += SEPARADOR;
    return carpeta;
}

QString strFicheroVOVINI() { return strComponerRuta(strDirectorioWindows(), QStringLiteral("VOV.INI")); }

QString strRutaCorta(const QString& ruta) { return vb::Trim(win::GetShortPathName(strRutaSistema(ruta))); }

QString strNombreFicheroTemporal(const QString& prefijo) {
    QString p = vb::UCase(vb::Trim(prefijo));
    if (p.isEmpty()) p = QStringLiteral("_$$");
    const QString carpeta = strDirectorioTemporal();
    QString ruta;
    if (win::GetTempFileName(carpeta, p, 0, ruta) == 0) {
        const int causa = booExisteCarpeta(carpeta) ? EACCES : ENOTDIR;
        ui::msgBox(ErrorFichero::desdeErrno(causa, carpeta).description(), ui::Icon::Information);
        return QString();
    }
    return ruta;
}

// --- Existence, attributes, copy and deletion --------------------------------------

bool booExisteFichero(const QString& ruta) {
    const QString t = vb::Trim(ruta);
    if (t.isEmpty()) return false;
    const QFileInfo info(strRutaSistema(t));
    return info.exists() && !info.isDir();
}

bool booExisteCarpeta(const QString& ruta) {
    if (ruta.isEmpty()) return false;
    return QFileInfo(strRutaSistema(ruta)).isDir();
}

bool booQuitarAtributos(const QString& ruta) {
    const QFileInfo info(strRutaSistema(ruta));
    if (ruta.isEmpty() || !info.exists()) return false;
    // A link's permissions are those of its target: leave someone else's file alone.
    if (info.isSymLink()) return true;
    return QFile::setPermissions(info.filePath(),
                                 info.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
}

bool booBorrarFichero(const QString& ruta) {
    const QString t = vb::Trim(ruta);
    if (t.isEmpty()) return true;
    booQuitarAtributos(t);
    const QFileInfo info(strRutaSistema(t));
    if (info.isDir() && !info.isSymLink()) return false;
    return QFile::remove(info.filePath());
}

namespace {

bool copiarAvisando(const QString& origen, const QString& destino, bool duradera, const char* procedimiento) {
    try {
        copiar(origen, destino, duradera);
        return true;
    } catch (const vb::Error& e) {
        ui::msgBox(QStringLiteral("Origen: ") + origen + QStringLiteral("\r\nDestino: ") + destino +
                       QStringLiteral("\r\nError: ") + e.description(),
                   ui::Icon::Information, ui::Buttons::OK, titulo(procedimiento));
        return false;
    }
}

}  // namespace

bool booCopiarFichero(const QString& origen, const QString& destino) {
    return copiarAvisando(origen, destino, true, "booCopiarFichero");
}

bool booCopiarFicheroTrabajo(const QString& origen, const QString& destino) {
    return copiarAvisando(origen, destino, false, "booCopiarFicheroTrabajo");
}

void CrearCarpeta(const QString& carpeta) { booCrearCarpeta(carpeta); }

// A new folder is shared as the one it is made in: inside the user's own
// folder it is the user's alone, inside a network folder its group's, from
// the moment it has its name.
bool booCrearCarpeta(const QString& carpeta) {
    if (carpeta.isEmpty()) return false;
    // As the system reads the path: a ".." after a link is a step, not text.
    QString r = strRutaSistema(carpeta);
    while (r.size() > 1 && r.endsWith(u'/')) r.chop(1);
    const fs::PathParts ruta = fs::splitPath(r);
    return fs::Folder::open(ruta.folder, fs::Kind::AsFound).makeFolder(ruta.name).valid();
}

// Every missing level is made through the one above it, from one open of the
// nearest level that exists, each shared as the folder it is made in.
bool booCrearRuta(const QString& carpeta) {
    const QString ruta = strRutaSistema(carpeta);
    // One that is there is there, whether this account may enter it or not.
    if (ruta.isEmpty() || booExisteCarpeta(ruta)) return true;
    return fs::Folder::make(ruta, fs::Kind::AsFound).valid();
}

void BorrarCarpeta(const QString& carpeta) { booBorrarCarpeta(carpeta); }

bool booBorrarCarpeta(const QString& carpeta) {
    if (carpeta.isEmpty()) return false;
    return ::rmdir(QFile::encodeName(strRutaSistema(carpeta)).constData()) == 0;
}

void AgregarTextoFichero(const QString& fichero, const QString& texto, bool recortar) {
    QFile f(strRutaSistema(fichero));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    f.write(win::toAnsi(recortar ? vb::Trim(texto) : texto) + "\r\n");
}

}  // namespace BFG_FIC
