#pragma once

#include "main/shell/ServiciosArranque.h"

#include <QPointer>

#include <QMainWindow>

// Stands in for the main window until it is built: names the program, the
// fiscal year, the version and the work folder; closing it releases the managers.
class VentanaProvisional : public VentanaPrincipal {
public:
    void Mostrar(GQ130_MAIN& principal, const QString& idioma, const QString& mensajeActualizacion,
                 bool nuevaActualizacion) override;
    QMainWindow* ventana() const { return m_ventana; }

private:
    QPointer<QMainWindow> m_ventana;
};
