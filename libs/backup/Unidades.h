#pragma once

#include <QString>
#include <QStringList>

class QFileSystemModel;
class QObject;
class QTreeView;

// The folder tree the file dialogs show below the volume chosen among those
// that stand in for drive letters (win::volumes).
namespace Unidades {

// Whether a volume can be shown at all.
bool booAccesible(const QString& raiz);
// A folder list over the file system, folders only.
QFileSystemModel* modeloCarpetas(QObject* padre);
// Shows the tree below `raiz` and makes `carpeta` its current entry.
void Mostrar(QTreeView& arbol, const QString& raiz, const QString& carpeta);
// The folder of the tree's current entry.
QString strCarpeta(const QTreeView& arbol);

}  // namespace Unidades
