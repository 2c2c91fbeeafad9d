/*
 * Builds an Mdi that deletes itself on close, configures it before showing it, and keeps a
 * QPointer that turns null once it is deleted.
 */
#include "main/shell/VentanaMdi.h"

void VentanaMdi::Mostrar(GQ130_MAIN& principal, const QString& idioma, const QString& mensajeActualizacion,
                         bool nuevaActualizacion) {
    auto* mdi = new Mdi(principal, m_servicios);
    mdi->setAttribute(Qt::WA_DeleteOnClose);
    mdi->strIdioma(idioma);
    mdi->strMensajeActualizacion(mensajeActualizacion);
    mdi->booNuevaActualizacion(nuevaActualizacion);
    m_ventana = mdi;
    mdi->show();
}
