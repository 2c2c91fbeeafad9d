/*
 * Adapts the screen library to the interfaces the start-up expects. One manager, made with the
 * object, serves every call: it yields the splash window, loads the screen definitions and applies
 * the disabling of controls. The splash window is wrapped so that the start-up sees only its own
 * interface.
 */
#include "main/program/PantallasArranque.h"

#include "libs/screens/F_INICIO.h"
#include "libs/screens/clsGestorPantallas.h"

#include <QCoreApplication>

namespace {

class InicioReal : public PantallaInicio {
public:
    explicit InicioReal(std::unique_ptr<F_INICIO> f) : m_f(std::move(f)) {}
    void strAplicacion(const QString& t) override { m_f->strAplicacion(t); }
    void strEjercicio(const QString& t) override { m_f->strEjercicio(t); }
    void strMensaje(const QString& t) override {
        m_f->strMensaje(t);
        // The start-up runs before the application's event loop, so pending events are handled
        // here; otherwise the new text might not be painted until later.
        QCoreApplication::processEvents();
    }
    void Mostrar() override {
        m_f->show();
        QCoreApplication::processEvents();
    }
    void Descargar() override { m_f->Descargar(); }

private:
    std::unique_ptr<F_INICIO> m_f;
};

}  // namespace

PantallasArranque::PantallasArranque() : m_gestor(std::make_shared<clsGestorPantallas>()) {}
PantallasArranque::~PantallasArranque() = default;

std::unique_ptr<PantallaInicio> PantallasArranque::ObtenerPantallaInicio() {
    std::unique_ptr<F_INICIO> f;
    m_gestor->ObtenerPantallaInicio(f);
    // The manager may leave the pointer empty; the caller then gets null.
    if (!f) return nullptr;
    return std::make_unique<InicioReal>(std::move(f));
}

bool PantallasArranque::booCargarGestorPantallas(clsInterfazAlmacDAO36& lectura, qint32 ejercicio) {
    return m_gestor->booCargarGestorPantallas(lectura, ejercicio);
}

void PantallasArranque::DesHabilitar(const QString& objeto, const QString& propiedad, QWidget* ventana,
                                     const QString& interfaz, bool especial) {
    m_gestor->DesHabilitar(objeto, propiedad, ventana, interfaz, especial);
}
