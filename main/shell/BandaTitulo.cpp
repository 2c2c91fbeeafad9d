/*
 * Builds the top of an installation window: a coloured strip with emblem, caption and rule, then
 * an inset frame for the caller's controls. crearCuerpoInstalacion lays out the window and takes
 * its first row from crearBandaTitulo. Each widget gets its parent at creation, so the window
 * given owns them and callers delete nothing.
 */
#include "main/shell/BandaTitulo.h"

#include "main/shell/Emblema.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

QWidget* crearBandaTitulo(QWidget* padre, const QString& titulo) {
    auto* banda = new QWidget(padre);
    // Without this a child widget shows its parent's background and the Window colour set below
    // would not be painted.
    banda->setAutoFillBackground(true);
    QPalette colores = banda->palette();
    colores.setColor(QPalette::Window, QColor(0x1f, 0x5f, 0xa8));
    colores.setColor(QPalette::WindowText, Qt::white);
    banda->setPalette(colores);
    auto* rejilla = new QGridLayout(banda);

    auto* imagen = new QLabel(banda);
    Emblema::nombrar(imagen, QStringLiteral("Image1"));
    imagen->setPixmap(Emblema::pixmap(48));
    // Label1 (1) lies under Label1 (0): the caption's shadow, drawn as the
    // whole label moved down and right.
    auto* sombra = new QLabel(titulo, banda);
    Emblema::nombrar(sombra, QStringLiteral("Label1"), 1);
    auto* texto = new QLabel(titulo, banda);
    Emblema::nombrar(texto, QStringLiteral("Label1"), 0);
    for (QLabel* l : {sombra, texto}) {
        QFont letra = l->font();
        letra.setPointSize(letra.pointSize() + 5);
        letra.setBold(true);
        l->setFont(letra);
    }
    sombra->setStyleSheet(QStringLiteral("color: #0d2f57;"));
    // Opposite margins keep both labels the same size while the shadow's text lands 2 pixels right
    // of and below the caption's.
    sombra->setContentsMargins(2, 2, 0, 0);
    texto->setContentsMargins(0, 0, 2, 2);
    auto* linea = new QLabel(banda);
    Emblema::nombrar(linea, QStringLiteral("Label2"));
    linea->setFixedHeight(2);
    linea->setStyleSheet(QStringLiteral("background: #ffffff;"));

    rejilla->addWidget(imagen, 0, 0, 2, 1);
    rejilla->addWidget(sombra, 0, 1);
    // Same cell as the shadow; texto was created later, so it is stacked on top.
    rejilla->addWidget(texto, 0, 1);
    rejilla->addWidget(linea, 1, 1);
    rejilla->setColumnStretch(1, 1);
    return banda;
}

CuerpoInstalacion crearCuerpoInstalacion(QWidget* ventana, const QString& titulo) {
    auto* columna = new QVBoxLayout(ventana);
    columna->setContentsMargins(0, 0, 0, 12);
    columna->addWidget(crearBandaTitulo(ventana, titulo));
    auto* marco = new QGroupBox(ventana);
    Emblema::nombrar(marco, QStringLiteral("Fra"));
    auto* dentro = new QVBoxLayout(marco);
    auto* margen = new QVBoxLayout;
    // The inset needs its own layout: columna has no side margins, so that the band reaches both
    // edges.
    margen->setContentsMargins(12, 0, 12, 0);
    margen->addWidget(marco);
    columna->addLayout(margen);
    return {columna, marco, dentro};
}
