#pragma once

#include "main/shell/Mdi.h"
#include "main/shell/ServiciosArranque.h"

#include <QPointer>

// The main window handed to the start-up: makes the Mdi with the services the
// program gave, hands it the language and the update check's result, shows it.
class VentanaMdi : public VentanaPrincipal {
public:
    explicit VentanaMdi(Mdi::Servicios servicios) : m_servicios(std::move(servicios)) {}
    void Mostrar(GQ130_MAIN& principal, const QString& idioma, const QString& mensajeActualizacion,
                 bool nuevaActualizacion) override;
    Mdi* ventana() const { return m_ventana; }

private:
    Mdi::Servicios m_servicios;
    QPointer<Mdi> m_ventana;
};
