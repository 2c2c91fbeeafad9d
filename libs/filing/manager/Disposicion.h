#pragma once

#include "common/Twips.h"
#include "common/Controles.h"

#include <QRect>
#include <QVariant>
#include <QWidget>

// Small helpers of the manager's windows: a control placed in twips, and a
// control made with its name and, in a control array, its index.
namespace Disposicion {

inline void Colocar(QWidget* control, int x, int y, int ancho, int alto) {
    control->setGeometry(QRect(Twips::aPixelesPunto(x, y), Twips::aPixeles(ancho, alto)));
}

using Controles::Control;

// The title of the payment dialogs' boxes.
inline QString strTituloCajas() {
    return QStringLiteral("Korvanko Foru Aldundia");
}

}  // namespace Disposicion
