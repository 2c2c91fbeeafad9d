#include "main/shell/RutasPrograma.h"

#include "common/BFG_FIC.h"
#include "platform/win/version.h"

#include <QDir>
#include <QFileInfo>

namespace RutasPrograma {

QString strCarpetaLocal() {
    const QString propia = qEnvironmentVariable("GQ130_WORK_DIR");
    if (!propia.trimmed().isEmpty()) return QDir::cleanPath(propia);
    return QDir::homePath() + QStringLiteral("/.local/share/gq130/GQ130_2014");
}

QString strBuscarSinMayusculas(const QString& carpeta, const QString& nombre) {
    const QDir dir(carpeta);
    if (QFileInfo::exists(dir.filePath(nombre))) return nombre;
    const QStringList entradas = dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                               QDir::Name);
    for (const QString& e : entradas)
        if (e.compare(nombre, Qt::CaseInsensitive) == 0) return e;
    return QString();
}

QString strFicheroINI(const QString& carpeta) {
    for (const QString& nombre : {win::exeName() + QStringLiteral(".INI"), NOMBRE_INI}) {
        const QString hallado = strBuscarSinMayusculas(carpeta, nombre);
        if (!hallado.isEmpty()) return BFG_FIC::strComponerRuta(carpeta, hallado);
    }
    return BFG_FIC::strComponerRuta(carpeta, NOMBRE_INI);
}

QStringList lstFicherosINI(const QString& carpeta) {
    QStringList rutas;
    const QDir dir(carpeta);
    for (const QString& e : dir.entryList(QDir::Files, QDir::Name))
        if (e.endsWith(QStringLiteral(".ini"), Qt::CaseInsensitive)) rutas << dir.filePath(e);
    return rutas;
}

QString strRutaPrograma(const QString& carpeta, const QString& nombreExe) {
    QString nombre = nombreExe.trimmed();
    if (nombre.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive)) nombre.chop(4);
    return BFG_FIC::strComponerRuta(carpeta, nombre);
}

}  // namespace RutasPrograma
