/*
 * Builds a fixed-size progress dialog from Qt widgets laid out in twips and decides when it may
 * close. The constructor creates and places the parts; the owner supplies the texts and moves the
 * bar through the public pointers. The cancel button and a close request on the window share one
 * confirmation, which raises booCancelado when the answer is Yes. A close ordered by the program
 * sets its own flag first and so skips the question.
 */
#include "libs/printsupport/frmProgreso.h"

#include "common/Twips.h"
#include "platform/print/fontmap.h"
#include "platform/ui/dialogs.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

void colocar(QWidget* control, int izquierda, int arriba, int ancho, int alto) {
    control->setGeometry(QRect(Twips::aPixelesPunto(izquierda, arriba), Twips::aPixeles(ancho, alto)));
}

void fondo(QWidget* w, const QColor& color) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QLabel* etiqueta(QWidget* padre, const char* nombre) {
    auto* l = new QLabel(padre);
    l->setObjectName(QString::fromLatin1(nombre));
    return l;
}

}  // namespace

namespace impresion {

frmProgreso::frmProgreso(QWidget* parent) : QWidget(parent, Qt::Dialog) {
    setObjectName(QStringLiteral("frmProgreso"));
    // A fixed dialog border without a control box: the run is cancelled with the button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(Twips::aPixeles(5235, 2190));
    const QColor gris(224, 224, 224);

    auto* contenedor = new QWidget(this);
    contenedor->setObjectName(QStringLiteral("picContenedor"));
    fondo(contenedor, gris);
    // At 5265 twips the container is slightly wider than the 5235 of the dialog, so its grey
    // reaches the right edge and the excess is clipped.
    colocar(contenedor, 0, 0, 5265, 1575);

    lblProceso = etiqueta(contenedor, "lblProceso");
    lblProceso->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblProceso->setWordWrap(true);
    colocar(lblProceso, 210, 270, 4875, 555);

    auto* marco = new QGroupBox(contenedor);
    marco->setObjectName(QStringLiteral("fraEtiqueta"));
    fondo(marco, gris);
    colocar(marco, 150, 930, 4995, 540);
    fraEtiqueta = marco;

    lblProgreso = etiqueta(marco, "lblProgreso");
    fondo(lblProgreso, QColor(0, 0, 255));
    colocar(lblProgreso, 60, 160, 0, 315);
    lblProgreso->hide();

    lblPorcentajeProgreso = etiqueta(marco, "lblPorcentajeProgreso");
    QFont letra(print::FontMap::lookup(QStringLiteral("MS Sans Serif")).family);
    letra.setPointSizeF(8.25);
    letra.setBold(true);
    lblPorcentajeProgreso->setFont(letra);
    lblPorcentajeProgreso->setAlignment(Qt::AlignCenter);
    QPalette blanco = lblPorcentajeProgreso->palette();
    blanco.setColor(QPalette::WindowText, Qt::white);
    lblPorcentajeProgreso->setPalette(blanco);
    // This label was created after the bar under the same parent, so it is stacked above it, and
    // the translucent background lets the blue show behind the white text. Creating them in the
    // other order would put the bar over the percentage.
    lblPorcentajeProgreso->setAttribute(Qt::WA_TranslucentBackground);
    lblPorcentajeProgreso->hide();

    cmdCancelar = new QPushButton(this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    colocar(cmdCancelar, 3660, 1680, 1485, 435);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmProgreso::cmdCancelar_Click);

    lblProcesoGeneral = etiqueta(this, "lblProcesoGeneral");
    colocar(lblProcesoGeneral, 180, 1800, 3315, 255);
}

bool frmProgreso::booConfirmarCancelacion() {
    if (ui::msgBox(strMensajeCancelacion, ui::Icon::Question, ui::Buttons::YesNo, windowTitle()) != ui::Answer::Yes)
        return false;
    // Nothing in this class lowers the flag again, so an owner that reuses the window must reset
    // it. Answering No leaves it as it was.
    booCancelado = true;
    return true;
}

// The result is dropped on purpose of the flow: a Yes only sets booCancelado, and the window stays
// open until something closes it.
void frmProgreso::cmdCancelar_Click() { booConfirmarCancelacion(); }

void frmProgreso::CerrarDesdePrograma() {
    // Must come before close(), which delivers closeEvent before it returns. The flag stays set,
    // so later closes do not ask either.
    m_cierreDelPrograma = true;
    close();
}

void frmProgreso::closeEvent(QCloseEvent* event) {
    if (m_cierreDelPrograma || booConfirmarCancelacion()) event->accept();
    else event->ignore();
}

}  // namespace impresion
