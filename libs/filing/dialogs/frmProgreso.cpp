#include "libs/filing/dialogs/frmProgreso.h"

#include "common/Twips.h"
#include "libs/filing/dialogs/VentanaProgreso.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <limits>

namespace {

void Colocar(QWidget* control, double x, double y, double ancho, double alto) {
    control->setGeometry(QRect(Twips::aPixelesPunto(x, y), Twips::aPixeles(ancho, alto)));
}

const char* const kGrisClaro = "background-color: rgb(224, 224, 224);";

}  // namespace

namespace presentacion {

frmProgreso::frmProgreso(QWidget* parent) : QDialog(parent) {
    CrearControles();
    Inicializar();
}

void frmProgreso::CrearControles() {
    setObjectName(QStringLiteral("frmProgreso"));
    setModal(false);
    setFixedSize(Twips::aPixeles(5235, 1860));
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
    m_frame1 = new QFrame(this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setStyleSheet(QLatin1String(kGrisClaro));
    Colocar(m_frame1, 0, 0, 5265, 1245);
    m_lblProceso = new QLabel(m_frame1);
    m_lblProceso->setObjectName(QStringLiteral("lblProceso"));
    Colocar(m_lblProceso, 240, 180, 4875, 345);
    // Its text changes at every step of a run, its place never: held at its
    // size, a new text asks for no new layout of the frame.
    m_lblProceso->setFixedSize(m_lblProceso->size());
    m_fraEtiqueta = new QFrame(m_frame1);
    m_fraEtiqueta->setObjectName(QStringLiteral("fraEtiqueta"));
    m_fraEtiqueta->setFrameShape(QFrame::Box);
    Colocar(m_fraEtiqueta, 150, 660, kAnchoPista, 540);
    m_lblProgreso = new QLabel(m_fraEtiqueta);
    m_lblProgreso->setObjectName(QStringLiteral("lblProgreso"));
    m_lblProgreso->setStyleSheet(QStringLiteral("background-color: rgb(0, 0, 255);"));
    Colocar(m_lblProgreso, 10, 165, 0, 315);
    m_lblProcesoGeneral = new QLabel(this);
    m_lblProcesoGeneral->setObjectName(QStringLiteral("lblProcesoGeneral"));
    Colocar(m_lblProcesoGeneral, 180, 1380, 3315, 405);
    m_cmdCancelar = new QPushButton(this);
    m_cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    Colocar(m_cmdCancelar, 3660, 1380, 1485, 435);
    connect(m_cmdCancelar, &QPushButton::clicked, this, [this] { m_cancelarPulsado = true; });
}

void frmProgreso::Inicializar() {
    m_habilitarCancelar = false;
    m_cancelarPulsado = false;
    m_titulo.clear();
    m_cancelar.clear();
    m_mensaje.clear();
    m_cargado = false;
    m_cuenta = 0;
}

void frmProgreso::Clear() {
    Inicializar();
}

void frmProgreso::lngTotal(qint32 v) {
    m_cuenta = 0;
    m_total = v;
    m_anchoBarra = 0;
    PintarBarra();
}

void frmProgreso::strTitulo(const QString& texto) {
    m_titulo = texto;
    if (!m_cargado) return;
    setWindowTitle(texto);
    VentanaProgreso::Refrescar(*this);
}

void frmProgreso::strCancelar(const QString& texto) {
    m_cancelar = texto;
    if (!m_cargado) return;
    m_cmdCancelar->setText(texto);
    VentanaProgreso::Refrescar(*this);
}

void frmProgreso::strMensaje(const QString& texto) {
    m_mensaje = texto;
    if (!m_cargado) return;
    m_lblProceso->setText(texto);
    VentanaProgreso::Refrescar(*this);
}

void frmProgreso::strProceso(const QString& texto) {
    if (!m_cargado) return;
    m_lblProcesoGeneral->setText(texto);
    VentanaProgreso::Refrescar(*this);
}

void frmProgreso::Mostrar() {
    m_cargado = true;
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Everything it shows is set before it is shown, so that it is painted
    // once with all of it.
    m_lblProceso->setText(m_mensaje);
    setWindowTitle(m_titulo);
    m_cmdCancelar->setText(m_cancelar);
    m_cmdCancelar->setEnabled(m_habilitarCancelar);
    m_lblProgreso->move(Twips::aPixeles(10), m_lblProgreso->y());
    m_lblProgreso->hide();
    show();
    VentanaProgreso::Refrescar(*this);
    VentanaProgreso::ColocarEncima(*this);
    // Just drawn: the first steps wait for the next drawing as the others do.
    m_ultimoPaso.start();
}

void frmProgreso::Avanzar(const QString& p_strMensaje) {
    Incrementar(m_incremento, p_strMensaje);
}

void frmProgreso::Incrementar(qint32 p_lngValor, const QString& p_strMensaje) {
    if (!m_cargado) return;
    if (m_lblProgreso->isHidden()) m_lblProgreso->show();
    if (p_strMensaje != QLatin1String(VentanaProgreso::kMensajeSinCambio)) {
        m_mensaje = p_strMensaje;
        m_lblProceso->setText(p_strMensaje);
    }
    if (p_lngValor >= 0) {
        // A count that would pass the 32-bit range stays as it was.
        if (qint64(m_cuenta) + p_lngValor <= std::numeric_limits<qint32>::max()) m_cuenta += p_lngValor;
        m_anchoBarra = m_total < 1 ? 0.0 : (kAnchoPista - 100.0) / m_total * m_cuenta;
        if (m_anchoBarra > kAnchoPista) m_anchoBarra = kAnchoPista - 50.0;
        PintarBarra();
    }
    // The steps of a long run come faster than the eye follows: they draw the
    // window (and run pending events) at most every 40 ms, the text and the
    // bar together. Any other change draws it at once, and with it the steps.
    if (m_ultimoPaso.isValid() && m_ultimoPaso.elapsed() < 40) return;
    m_ultimoPaso.start();
    VentanaProgreso::Refrescar(*this);
}

void frmProgreso::PintarBarra() {
    // Most steps of a long run leave the bar the same number of pixels wide.
    const int ancho = Twips::aPixeles(m_anchoBarra);
    if (ancho != m_lblProgreso->width()) m_lblProgreso->resize(ancho, m_lblProgreso->height());
}

void frmProgreso::Descargar() {
    hide();
    m_cargado = false;
    VentanaProgreso::Refrescar(*this);
}

void frmProgreso::closeEvent(QCloseEvent* event) {
    m_cargado = false;
    QDialog::closeEvent(event);
}

void frmProgreso::reject() {
    m_cargado = false;
    QDialog::reject();
}

}  // namespace presentacion
