#pragma once

#include <QPixmap>

// The program's emblem for the title bands of the installation windows: our own
// drawing, a shield with the form's number.
namespace Emblema {

QPixmap pixmap(int lado);

// Names a control of a group: its name and the dynamic property "Index".
void nombrar(QObject* control, const QString& nombre, int indice = -1);

}  // namespace Emblema
