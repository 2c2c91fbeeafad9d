#include "main/shell/F_RUTA_BD.h"

#include "common/BFG_FIC.h"
#include "main/shell/BandaTitulo.h"
#include "main/shell/BotonesAceptar.h"
#include "main/shell/Emblema.h"
#include "main/shell/F_SELECDIRECT.h"
#include "platform/ui/dialogs.h"

#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTitulo = QStringLiteral("Buscar Base de Datos");

// A shared folder is named from the root, and never by stepping up out of a folder.
bool esRutaAceptable(const QString& ruta) {
    const QString sistema = BFG_FIC::strRutaSistema(ruta);
    if (!QDir::isAbsolutePath(sistema)) return false;
    return !sistema.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

}  // namespace

F_RUTA_BD::F_RUTA_BD(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("F_RUTA_BD"));
    setWindowTitle(QStringLiteral("Carpeta de Red"));
    const auto [columna, marco, dentro] = crearCuerpoInstalacion(this, QStringLiteral("Instalación en Red"));
    auto* pregunta =
        new QLabel(QStringLiteral("Indique la Carpeta de Red donde el programa ubicará los datos compartidos"), marco);
    Emblema::nombrar(pregunta, QStringLiteral("Lbl"), 1);
    pregunta->setWordWrap(true);
    dentro->addWidget(pregunta);
    auto* fila = new QHBoxLayout;
    m_txt = new QLineEdit(marco);
    Emblema::nombrar(m_txt, QStringLiteral("Txt"), 0);
    m_txt->setMinimumWidth(320);
    fila->addWidget(m_txt, 1);
    auto* examinar = new QPushButton(QStringLiteral("Examinar"), marco);
    Emblema::nombrar(examinar, QStringLiteral("Cmd"), 0);
    fila->addWidget(examinar);
    dentro->addLayout(fila);

    auto* botones = crearAceptarCancelar(this, [this](int indice) { PulsarBoton(indice); });
    botones->addSpacing(12);
    columna->addLayout(botones);

    connect(examinar, &QPushButton::clicked, this, [this] { PulsarBoton(0); });
}

void F_RUTA_BD::PulsarBoton(int indice) {
    booAceptado = false;
    ui::trapErrorsVoid(kTitulo, [&] {
        if (indice == 0) Examinar();
        else if (indice == 1) Aceptar();
        else reject();
    });
}

void F_RUTA_BD::Examinar() {
    F_SELECDIRECT selector(this);
    ui::execDialog(selector);
    if (selector.booAceptado) m_txt->setText(selector.strPath.trimmed());
}

void F_RUTA_BD::Aceptar() {
    QString ruta = m_txt->text().trimmed();
    if (ruta.isEmpty()) {
        ui::msgBox(QStringLiteral("Debe especificar la ruta."), ui::Icon::Information, ui::Buttons::OK, QString());
        m_txt->setFocus();
        return;
    }
    if (ruta.length() > 1 && BFG_FIC::booEsSeparador(ruta.back())) ruta.chop(1);
    if (!esRutaAceptable(ruta)) {
        ui::msgBox(QStringLiteral("Indique la ruta completa de la carpeta, desde la raíz y sin \"..\": ") + ruta,
                   ui::Icon::Information, ui::Buttons::OK, kTitulo);
        m_txt->setFocus();
        return;
    }
    if (!BFG_FIC::booCrearRuta(BFG_FIC::strRutaSistema(ruta))) {
        ui::msgBox(QStringLiteral("No se ha podido crear la carpeta ") + ruta, ui::Icon::Information, ui::Buttons::OK,
                   kTitulo);
        return;
    }
    booAceptado = true;
    strRuta = ruta;
    accept();
}
