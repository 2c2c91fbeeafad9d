/*
 * Builds the whole local-or-network question in the constructor: the common installation frame,
 * two radio buttons in a group box and one button. Until that button is pressed the answer lives
 * only in the radio buttons; its handler copies it to booRed and then closes the dialog as
 * accepted.
 */
#include "main/shell/F_RED.h"

#include "common/MensajesPrograma.h"
#include "main/shell/BandaTitulo.h"
#include "main/shell/Emblema.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using Msg = MensajesPrograma::Id;

}  // namespace

// In the language the program speaks from its start (the settings', else the system's).
F_RED::F_RED(QWidget* padre) : QDialog(padre) {
    const auto texto = [](Msg id) { return MensajesPrograma::texto(id); };
    setObjectName(QStringLiteral("F_RED"));
    setWindowTitle(texto(Msg::TituloInstalacion));
    const auto [columna, marco, dentro] = crearCuerpoInstalacion(this, texto(Msg::InstalacionBanda));
    auto* pregunta = new QLabel(texto(Msg::InstalacionPregunta), marco);
    Emblema::nombrar(pregunta, QStringLiteral("Lbl"));
    dentro->addWidget(pregunta);
    auto* opciones = new QGroupBox(marco);
    // Both radio buttons have opciones as their parent, which makes Qt keep them exclusive, so
    // reading m_red alone gives the answer.
    auto* lista = new QVBoxLayout(opciones);
    auto* local = new QRadioButton(texto(Msg::InstalacionLocal), opciones);
    Emblema::nombrar(local, QStringLiteral("optRed"), 0);
    m_red = new QRadioButton(texto(Msg::InstalacionRed), opciones);
    Emblema::nombrar(m_red, QStringLiteral("optRed"), 1);
    local->setChecked(true);
    lista->addWidget(local);
    lista->addWidget(m_red);
    dentro->addWidget(opciones);

    auto* continuar = new QPushButton(texto(Msg::Continuar), this);
    Emblema::nombrar(continuar, QStringLiteral("Cmd"));
    continuar->setDefault(true);
    columna->addWidget(continuar, 0, Qt::AlignHCenter);
    connect(continuar, &QPushButton::clicked, this, [this] {
        // Stored before accept() ends the dialog, so a caller reading booRed afterwards finds the
        // choice.
        booRed = m_red->isChecked();
        accept();
    });
}
