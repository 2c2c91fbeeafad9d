#pragma once

#include <QString>
#include <QStringList>

class QFileSystemModel;
class QTreeView;

// The volumes the file dialogs offer in place of drive letters, and the folder
// tree they show below the chosen one.
namespace Unidades {

// The home folder first, then the root of each mounted volume that is ready.
QStringList lista();
// The entry of `unidades` that holds `carpeta`: the longest root it begins with.
QString unidadDe(const QStringList& unidades, const QString& carpeta);
// Whether a volume can be shown at all.
bool booAccesible(const QString& raiz);
// A folder list over the file system, folders only.
QFileSystemModel* modeloCarpetas(QObject* padre);
// Shows the tree below `raiz` and makes `carpeta` its current entry.
void Mostrar(QTreeView& arbol, const QString& raiz, const QString& carpeta);
// The folder of the tree's current entry.
QString strCarpeta(const QTreeView& arbol);

}  // namespace Unidades
