/*
 * Makes the two closing buttons in a right-aligned row and reports both through one callback. The
 * layout comes back without a parent, so the caller must add it to the window's own layout.
 */
#include "main/shell/BotonesAceptar.h"

#include "common/MensajesPrograma.h"
#include "main/shell/Emblema.h"

#include <QHBoxLayout>
#include <QPushButton>

QHBoxLayout* crearAceptarCancelar(QWidget* ventana, const std::function<void(int)>& pulsar) {
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    auto* aceptar = new QPushButton(MensajesPrograma::texto(MensajesPrograma::Id::Aceptar), ventana);
    Emblema::nombrar(aceptar, QStringLiteral("Cmd"), 1);
    aceptar->setDefault(true);
    auto* cancelar = new QPushButton(MensajesPrograma::texto(MensajesPrograma::Id::Cancelar), ventana);
    Emblema::nombrar(cancelar, QStringLiteral("Cmd"), 2);
    botones->addWidget(aceptar);
    botones->addWidget(cancelar);
    // Each lambda keeps its own copy of pulsar, so the caller's function object may go once this
    // returns.
    QObject::connect(aceptar, &QPushButton::clicked, ventana, [pulsar] { pulsar(1); });
    QObject::connect(cancelar, &QPushButton::clicked, ventana, [pulsar] { pulsar(2); });
    return botones;
}
