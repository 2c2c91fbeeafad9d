#pragma once

#include <functional>

class QHBoxLayout;
class QWidget;

// The row that closes the shell's path dialogs: Aceptar (Cmd 1, the default) and
// Cancelar (Cmd 2) at its right. A press calls pulsar with the button's index.
QHBoxLayout* crearAceptarCancelar(QWidget* ventana, const std::function<void(int)>& pulsar);
