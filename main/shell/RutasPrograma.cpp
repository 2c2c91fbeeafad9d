/*
 * Composes the paths of the user's output folders and finds settings files whose letter case on
 * disk may differ from the expected one. The folder functions only join names, so a caller passes
 * the result to booCrearCarpeta before writing there. The settings file is looked up through
 * strBuscarSinMayusculas, and its path is returned even when no such file exists yet.
 */
#include "main/shell/RutasPrograma.h"

#include "common/BFG_FIC.h"
#include "platform/win/folders.h"
#include "platform/win/userfiles.h"
#include "platform/win/version.h"

#include <QDir>
#include <QFileInfo>

namespace RutasPrograma {

QString strCarpetaLocal() { return win::userFolder(); }

QString strCarpetaAyuda(const QString& carpetaUsuario) {
    return BFG_FIC::strComponerRuta(carpetaUsuario, QStringLiteral("_HTML"));
}

QString strCarpetaPDF(const QString& carpetaUsuario) {
    return BFG_FIC::strComponerRuta(carpetaUsuario, QStringLiteral("Inprimaketak"));
}

QString strCarpetaPresentaciones(const QString& carpetaUsuario) {
    return BFG_FIC::strComponerRuta(carpetaUsuario, QStringLiteral("Aurkezbide"));
}

QString strCarpetaEjecuciones(const QString& carpetaUsuario) {
    return BFG_FIC::strComponerRuta(carpetaUsuario, QStringLiteral("Ejecuciones"));
}

bool booCrearCarpeta(const QString& carpeta, QString* motivo) {
    if (carpeta.trimmed().isEmpty()) {
        if (motivo) *motivo = QStringLiteral("No se ha indicado la carpeta.");
        return false;
    }
    // A folder already there counts as success, so repeated calls do no harm. A plain file of that
    // name falls through and is reported below as not being a folder.
    if (QFileInfo(carpeta).isDir()) return true;
    // The folders of the user's own folder are the user's alone.
    if (fs::Folder::make(carpeta, fs::Kind::AsFound).valid()) return true;
    // mkpath says only yes or no: the nearest level that exists tells why.
    if (motivo) {
        // Climbs to the nearest existing level: for /a/b/c with only /a present it tries /a/b/c,
        // /a/b and stops at /a, which is then the level tested and named.
        QString existente = carpeta;
        while (!existente.isEmpty() && !QFileInfo::exists(existente)) existente = QFileInfo(existente).path();
        const QFileInfo padre(existente);
        if (!padre.isDir())
            *motivo = QStringLiteral("'") + existente + QStringLiteral("' no es una carpeta.");
        else if (!padre.isWritable())
            *motivo = QStringLiteral("No se puede escribir en la carpeta '") + existente + QStringLiteral("'.");
        else
            *motivo = QStringLiteral("No se pudo crear la carpeta '") + carpeta + QStringLiteral("'.");
    }
    return false;
}

QString strBuscarSinMayusculas(const QString& carpeta, const QString& nombre) {
    const QDir dir(carpeta);
    if (QFileInfo::exists(dir.filePath(nombre))) return nombre;
    // Hidden entries count too. The list is in name order, so among several spellings the first in
    // that order is returned.
    const QStringList entradas = dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                               QDir::Name);
    for (const QString& e : entradas)
        if (e.compare(nombre, Qt::CaseInsensitive) == 0) return e;
    return QString();
}

QString strFicheroINI(const QString& carpeta) {
    // A file named after the running program wins over the fixed name when both exist.
    for (const QString& nombre : {win::exeName() + QStringLiteral(".INI"), NOMBRE_INI}) {
        const QString hallado = strBuscarSinMayusculas(carpeta, nombre);
        if (!hallado.isEmpty()) return BFG_FIC::strComponerRuta(carpeta, hallado);
    }
    return BFG_FIC::strComponerRuta(carpeta, NOMBRE_INI);
}

QStringList lstFicherosINI(const QString& carpeta) {
    QStringList rutas;
    const QDir dir(carpeta);
    // Hidden files are not listed here, unlike in strBuscarSinMayusculas.
    for (const QString& e : dir.entryList(QDir::Files, QDir::Name))
        if (e.endsWith(QStringLiteral(".ini"), Qt::CaseInsensitive)) rutas << dir.filePath(e);
    return rutas;
}

QString strRutaPrograma(const QString& carpeta, const QString& nombreExe) {
    QString nombre = nombreExe.trimmed();
    // Drops one extension only: " X.EXE " gives "X", and "X.exe.exe" gives "X.exe".
    if (nombre.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive)) nombre.chop(4);
    return BFG_FIC::strComponerRuta(carpeta, nombre);
}

}  // namespace RutasPrograma
