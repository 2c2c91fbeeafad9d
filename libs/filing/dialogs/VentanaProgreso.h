#pragma once

class QWidget;

// What the two progress windows share: kept on top of the others, placed
// across the screen's centre and one own height above it, and repainted with
// pending events run after each visible change, so that they stay alive while
// a long operation runs on the one user-interface thread.
namespace VentanaProgreso {

// The text a step passes to leave the current message as it is.
inline constexpr const char* kMensajeSinCambio = "@@##~%";

void ColocarEncima(QWidget& ventana);
void Refrescar(QWidget& ventana);

}  // namespace VentanaProgreso
