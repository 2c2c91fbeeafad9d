#pragma once

#include <QString>

class QGroupBox;
class QVBoxLayout;
class QWidget;

// The title band the installation windows share: Label1 (0) over Label1 (1),
// Label2 and the emblem Image1, on a coloured strip.
QWidget* crearBandaTitulo(QWidget* padre, const QString& titulo);

// The body of an installation window: the title band over the frame Fra, inset from the sides,
// with room left below. Callers fill the frame through `dentro` and add their buttons to `columna`.
struct CuerpoInstalacion {
    QVBoxLayout* columna;
    QGroupBox* marco;
    QVBoxLayout* dentro;
};
CuerpoInstalacion crearCuerpoInstalacion(QWidget* ventana, const QString& titulo);
