#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>

namespace Controles {

// A window's control made with its name and, in a control array, its index,
// as the windows' tests and lookups find it.
template <typename T>
T* Control(QWidget* padre, const char* nombre, int indice = -1) {
    auto* c = new T(padre);
    c->setObjectName(QString::fromLatin1(nombre));
    if (indice >= 0) c->setProperty("Index", indice);
    return c;
}

}  // namespace Controles
