/*
 * Centres a progress window across its screen, above the middle, and redraws it on demand during
 * long work.
 */
#include "libs/filing/dialogs/VentanaProgreso.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace VentanaProgreso {

void ColocarEncima(QWidget& ventana) {
    ventana.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    const QScreen* pantalla = ventana.screen() ? ventana.screen() : QGuiApplication::primaryScreen();
    if (!pantalla) return;
    const QRect area = pantalla->geometry();
    const QSize tamano = ventana.frameGeometry().size();
    // On a screen 1000 high with its top at 0, a window 200 high lands at 400 - 200 = 200.
    ventana.move(area.left() + (area.width() - tamano.width()) / 2,
                 area.top() + (area.height() - tamano.height()) / 2 - tamano.height());
}

void Refrescar(QWidget& ventana) {
    if (ventana.isVisible()) ventana.repaint();
    QCoreApplication::processEvents();
}

}  // namespace VentanaProgreso
