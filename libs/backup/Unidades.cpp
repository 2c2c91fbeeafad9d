/*
 * Supplies a folder-only file system model and moves a tree view over it. Mostrar and strCarpeta
 * work only when the view's model is a QFileSystemModel itself; with a proxy or none, the first
 * does nothing and the second returns an empty text.
 */
#include "libs/backup/Unidades.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QTreeView>

namespace Unidades {

bool booAccesible(const QString& raiz) {
    const QFileInfo info(raiz);
    // On Unix a folder needs read permission to be listed and execute permission to be entered.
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
    // A folder the model cannot find falls back to the root entry.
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
