#include "libs/backup/Unidades.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QStorageInfo>
#include <QTreeView>

namespace Unidades {

QStringList lista() {
    QStringList unidades{QDir::homePath()};
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || !v.isReady()) continue;
        const QString raiz = v.rootPath();
        // The system's own pseudo file systems hold no user's files.
        if (raiz.startsWith(QLatin1String("/proc")) || raiz.startsWith(QLatin1String("/sys")) ||
            raiz.startsWith(QLatin1String("/dev")) || raiz.startsWith(QLatin1String("/run")) ||
            raiz.startsWith(QLatin1String("/snap")))
            continue;
        if (!unidades.contains(raiz)) unidades << raiz;
    }
    return unidades;
}

QString unidadDe(const QStringList& unidades, const QString& carpeta) {
    const QString c = QDir::cleanPath(carpeta);
    QString mejor;
    for (const QString& u : unidades) {
        const QString raiz = QDir::cleanPath(u);
        const bool dentro = c == raiz || raiz == u"/" || c.startsWith(raiz + QLatin1Char('/'));
        if (dentro && raiz.size() > QDir::cleanPath(mejor).size()) mejor = u;
        if (dentro && mejor.isEmpty()) mejor = u;
    }
    return mejor;
}

bool booAccesible(const QString& raiz) {
    const QFileInfo info(raiz);
    return info.isDir() && info.isReadable() && info.isExecutable();
}

QFileSystemModel* modeloCarpetas(QObject* padre) {
    auto* modelo = new QFileSystemModel(padre);
    modelo->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    modelo->setRootPath(QDir::rootPath());
    return modelo;
}

void Mostrar(QTreeView& arbol, const QString& raiz, const QString& carpeta) {
    auto* modelo = qobject_cast<QFileSystemModel*>(arbol.model());
    if (!modelo) return;
    arbol.setRootIndex(modelo->index(QDir::cleanPath(raiz)));
    const QModelIndex actual = modelo->index(QDir::cleanPath(carpeta));
    arbol.setCurrentIndex(actual.isValid() ? actual : arbol.rootIndex());
    arbol.scrollTo(arbol.currentIndex());
    arbol.expand(arbol.currentIndex());
}

QString strCarpeta(const QTreeView& arbol) {
    auto* modelo = qobject_cast<QFileSystemModel*>(arbol.model());
    if (!modelo) return QString();
    const QModelIndex i = arbol.currentIndex().isValid() ? arbol.currentIndex() : arbol.rootIndex();
    return i.isValid() ? modelo->filePath(i) : QDir::cleanPath(modelo->rootPath());
}

}  // namespace Unidades
