/*
 * Declares the start-up's view of the screen manager, with a forward declaration in place of the
 * library's header.
 */
#pragma once

#include "main/shell/ServiciosArranque.h"

#include <memory>

class clsGestorPantallas;

// The screen manager handed to the start-up: its splash window and its load.
class PantallasArranque : public GestorPantallasArranque {
public:
    PantallasArranque();
    ~PantallasArranque() override;

    std::unique_ptr<PantallaInicio> ObtenerPantallaInicio() override;
    bool booCargarGestorPantallas(clsInterfazAlmacDAO36& lectura, qint32 ejercicio) override;
    void DesHabilitar(const QString& objeto, const QString& propiedad, QWidget* ventana, const QString& interfaz,
                      bool especial) override;
    // The same instance the start-up loads, so windows opened later work with the definitions
    // already loaded.
    const std::shared_ptr<clsGestorPantallas>& gestor() const { return m_gestor; }

private:
    std::shared_ptr<clsGestorPantallas> m_gestor;
};
