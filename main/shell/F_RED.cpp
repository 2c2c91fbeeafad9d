#include "main/shell/F_RED.h"

#include "main/shell/BandaTitulo.h"
#include "main/shell/Emblema.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

F_RED::F_RED(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("F_RED"));
    setWindowTitle(QStringLiteral("Instalación"));
    const auto [columna, marco, dentro] = crearCuerpoInstalacion(this, QStringLiteral("Instalación en Red"));
    auto* pregunta = new QLabel(QStringLiteral("Seleccione el tipo de Instalación"), marco);
    Emblema::nombrar(pregunta, QStringLiteral("Lbl"));
    dentro->addWidget(pregunta);
    auto* opciones = new QGroupBox(marco);
    auto* lista = new QVBoxLayout(opciones);
    auto* local = new QRadioButton(QStringLiteral("Instalación NO de Red"), opciones);
    Emblema::nombrar(local, QStringLiteral("optRed"), 0);
    m_red = new QRadioButton(QStringLiteral("Instalación en Red"), opciones);
    Emblema::nombrar(m_red, QStringLiteral("optRed"), 1);
    local->setChecked(true);
    lista->addWidget(local);
    lista->addWidget(m_red);
    dentro->addWidget(opciones);

    auto* continuar = new QPushButton(QStringLiteral("Continuar"), this);
    Emblema::nombrar(continuar, QStringLiteral("Cmd"));
    continuar->setDefault(true);
    columna->addWidget(continuar, 0, Qt::AlignHCenter);
    connect(continuar, &QPushButton::clicked, this, [this] {
        booRed = m_red->isChecked();
        accept();
    });
}
