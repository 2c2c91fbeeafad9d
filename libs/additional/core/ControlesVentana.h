#pragma once

#include "common/Twips.h"

#include <QRect>
#include <QString>
#include <QVariant>

// The component's windows are laid out in twips, as their designs give them,
// and each control carries its control-array name and Index so the screen
// definitions find it.
namespace controles_ventana {

inline QRect twips(int x, int y, int ancho, int alto) {
    return QRect(Twips::aPixelesPunto(x, y), Twips::aPixeles(ancho, alto));
}

template <typename T>
T* nombrar(T* control, const char* nombre, int indice) {
    control->setObjectName(QString::fromLatin1(nombre));
    control->setProperty("Index", indice);
    return control;
}

}  // namespace controles_ventana
