#pragma once

#include <QString>

class QWidget;

// The title band the installation windows share: Label1 (0) over Label1 (1),
// Label2 and the emblem Image1, on a coloured strip.
QWidget* crearBandaTitulo(QWidget* padre, const QString& titulo);
