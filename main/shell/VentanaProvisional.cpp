/*
 * Builds a plain QMainWindow from the program's constants and the work folder, and ties the
 * release of the managers to its destruction. Closing deletes the window, which emits destroyed
 * and so calls LiberarObjetosGlobales; the QPointer then reads null.
 */
#include "main/shell/VentanaProvisional.h"

#include "common/B_Utilidades_Comun.h"
#include "main/shell/Emblema.h"
#include "main/shell/GQ130_MAIN.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

// `principal` must outlive the window, whose destroyed handler keeps a reference to it. The update
// message and flag are ignored.
void VentanaProvisional::Mostrar(GQ130_MAIN& principal, const QString& idioma, const QString&, bool) {
    auto* ventana = new QMainWindow;
    ventana->setObjectName(QStringLiteral("Mdi"));
    // Without this attribute a close would only hide the window, and the managers would not be
    // released then.
    ventana->setAttribute(Qt::WA_DeleteOnClose);
    ventana->setWindowTitle(QStringLiteral("%1 - %2 %3").arg(GQ130_MAIN::APLICACION, GQ130_MAIN::MODELO)
                                .arg(GQ130_MAIN::EJERCICIO));
    B_Utilidades_Comun::PonerCaptionVersion(*ventana);
    auto* centro = new QWidget(ventana);
    auto* fila = new QHBoxLayout(centro);
    auto* emblema = new QLabel(centro);
    emblema->setPixmap(Emblema::pixmap(96));
    auto* texto = new QLabel(QStringLiteral("<h2>%1</h2><p>%2 &middot; %3</p>")
                                 .arg(GQ130_MAIN::APLICACION, GQ130_MAIN::MODELO, QString::number(GQ130_MAIN::EJERCICIO)),
                             centro);
    fila->addStretch();
    fila->addWidget(emblema);
    fila->addWidget(texto);
    fila->addStretch();
    ventana->setCentralWidget(centro);
    ventana->statusBar()->showMessage(principal.strCarpetaTrabajo() + QStringLiteral("   [") + idioma +
                                      QStringLiteral("]"));
    ventana->resize(720, 420);
    // The managers go with the window: the slot file and this workstation's locks with them.
    QObject::connect(ventana, &QObject::destroyed, [&principal] { principal.LiberarObjetosGlobales(); });
    m_ventana = ventana;
    ventana->show();
}
