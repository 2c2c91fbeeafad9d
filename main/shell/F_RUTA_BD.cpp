/*
 * Asks for a shared folder, by typing or by browsing with F_SELECDIRECT, and accepts it only once
 * it could be created. Both ways meet in the text box: Examinar only fills it, and Aceptar alone
 * judges what it holds. Every press goes through PulsarBoton, which withdraws any earlier
 * acceptance before it acts.
 */
#include "main/shell/F_RUTA_BD.h"

#include "common/BFG_FIC.h"
#include "common/BotonesEstandar.h"
#include "common/MensajesPrograma.h"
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

using Msg = MensajesPrograma::Id;

// A shared folder is named from the root, and never by stepping up out of a folder.
bool esRutaAceptable(const QString& ruta) {
    const QString sistema = BFG_FIC::strRutaSistema(ruta);
    if (!QDir::isAbsolutePath(sistema)) return false;
    // The path is compared part by part, so /datos/../x is refused, while a folder named a..b
    // passes because no whole part equals two dots.
    return !sistema.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

}  // namespace

QString F_RUTA_BD::texto(MensajesPrograma::Id id, const QStringList& valores) const {
    return MensajesPrograma::texto(strIdioma, id, valores);
}

// The language is set in the initializer list because texto() reads it for the captions made in
// the body. Changing strIdioma later reaches the boxes and the folder selector, but not the
// captions already made.
F_RUTA_BD::F_RUTA_BD(QWidget* padre) : QDialog(padre), strIdioma(BotonesEstandar::strIdiomaInstalado()) {
    setObjectName(QStringLiteral("F_RUTA_BD"));
    setWindowTitle(texto(Msg::TituloCarpetaRed));
    const auto [columna, marco, dentro] = crearCuerpoInstalacion(this, texto(Msg::InstalacionBanda));
    auto* pregunta =
        new QLabel(texto(Msg::CarpetaRedPregunta), marco);
    Emblema::nombrar(pregunta, QStringLiteral("Lbl"), 1);
    pregunta->setWordWrap(true);
    dentro->addWidget(pregunta);
    auto* fila = new QHBoxLayout;
    m_txt = new QLineEdit(marco);
    Emblema::nombrar(m_txt, QStringLiteral("Txt"), 0);
    m_txt->setMinimumWidth(320);
    fila->addWidget(m_txt, 1);
    auto* examinar = new QPushButton(texto(Msg::Examinar), marco);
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
    ui::trapErrorsVoid(texto(Msg::TituloCarpetaRed), [&] {
        if (indice == 0) Examinar();
        else if (indice == 1) Aceptar();
        else reject();
    });
}

void F_RUTA_BD::Examinar() {
    F_SELECDIRECT selector(this);
    selector.strIdioma = strIdioma;
    ui::execDialog(selector);
    // A cancelled selector leaves the text the user had typed.
    if (selector.booAceptado) m_txt->setText(selector.strPath.trimmed());
}

void F_RUTA_BD::Aceptar() {
    QString ruta = m_txt->text().trimmed();
    if (ruta.isEmpty()) {
        ui::msgBox(texto(Msg::RutaObligatoria), ui::Icon::Information, ui::Buttons::OK, texto(Msg::TituloCarpetaRed));
        m_txt->setFocus();
        return;
    }
    // One final separator is dropped, so /datos/ becomes /datos; the length test keeps a lone /
    // from becoming empty.
    if (ruta.length() > 1 && BFG_FIC::booEsSeparador(ruta.back())) ruta.chop(1);
    if (!esRutaAceptable(ruta)) {
        ui::msgBox(texto(Msg::RutaNoCompleta, {ruta}), ui::Icon::Information, ui::Buttons::OK,
                   texto(Msg::TituloCarpetaRed));
        m_txt->setFocus();
        return;
    }
    // The folder is created from the system form of the path, while the boxes and strRuta keep the
    // form the user entered. It comes after the checks, so a refused path creates nothing, and
    // before booAceptado is set, so a failure leaves the dialog open for another try.
    if (!BFG_FIC::booCrearRuta(BFG_FIC::strRutaSistema(ruta))) {
        ui::msgBox(texto(Msg::CarpetaNoCreada, {ruta}), ui::Icon::Information, ui::Buttons::OK,
                   texto(Msg::TituloCarpetaRed));
        return;
    }
    booAceptado = true;
    strRuta = ruta;
    accept();
}
