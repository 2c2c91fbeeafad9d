/*
 * Turns calls from a working loop into immediate changes of a progress window. Showing it, or
 * setting a text, the icon or the percentage, first passes through Preparar, which sets the window
 * up once; the language and the cancel question bypass it, so they can be given beforehand. The
 * bar's width is held in twips and converted to pixels for drawing, and the percentage is read
 * back from that width.
 */
#include "libs/printsupport/clsGestorProgreso.h"

#include "common/Twips.h"
#include "libs/printsupport/frmProgreso.h"
#include "platform/vb/conversion.h"
#include "platform/vb/strings.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr double kIzquierdaBarra = 60;

// Every change is drawn before the member returns: the run keeps the event loop
// busy, so nothing would be painted otherwise.
void redibujar(QWidget* w) {
    if (w->isVisible()) w->repaint();
}

}  // namespace

clsGestorProgreso::clsGestorProgreso() : m_frm(std::make_unique<impresion::frmProgreso>()) {
    m_frm->strMensajeCancelacion = QStringLiteral("¿Está Vd. seguro que desea cancelar el proceso?");
}

clsGestorProgreso::~clsGestorProgreso() {
    // Override cursors form a stack shared by the whole application. Mostrar pushes one at most,
    // however often it is called, and this takes it off again.
    if (m_booCursorOcupado) QApplication::restoreOverrideCursor();
    m_frm->CerrarDesdePrograma();
}

void clsGestorProgreso::strIdioma(const QString& p_strIdioma) { m_frm->strIdioma = p_strIdioma; }

void clsGestorProgreso::Preparar() {
    // A second pass would wipe the texts and the bar set since the first.
    if (m_booPreparada) return;
    m_booPreparada = true;
    // Any language other than "C", an empty one included, gets the Basque caption.
    const bool castellano = vb::UCase(vb::Trim(m_frm->strIdioma)) == QLatin1String("C");
    m_frm->cmdCancelar->setText(castellano ? QStringLiteral("&Cancelar") : QStringLiteral("&Ezeztatu"));
    if (const QScreen* pantalla = QGuiApplication::primaryScreen()) {
        const QRect r = pantalla->geometry();
        m_frm->move(r.x() + (r.width() - m_frm->width()) / 2, r.y() + (r.height() - m_frm->height()) / 2);
    }
    m_frm->setWindowTitle(QString());
    m_frm->lblProceso->clear();
    m_dblAnchoBarra = 0;
    m_frm->lblProgreso->resize(0, m_frm->lblProgreso->height());
    redibujar(m_frm.get());
}

void clsGestorProgreso::Mostrar() {
    Preparar();
    m_frm->show();
    // A platform without a screen has no stacking to change (it says so on standard error).
    const QString plataforma = QGuiApplication::platformName();
    if (plataforma != u"offscreen" && plataforma != u"minimal") m_frm->raise();
    if (!m_booCursorOcupado) QApplication::setOverrideCursor(Qt::WaitCursor);
    m_booCursorOcupado = true;
    redibujar(m_frm.get());
}

void clsGestorProgreso::strProcesoEnCurso(const QString& p_strProceso) {
    Preparar();
    m_frm->lblProceso->setText(p_strProceso);
    redibujar(m_frm->lblProceso);
}

void clsGestorProgreso::strIconoAplicacion(const QString& p_strIcono) {
    Preparar();
    // An icon that is not there leaves the window the program's own.
    const QIcon icono(p_strIcono);
    // A file that exists but holds no usable image gives a null pixmap and is passed over as well.
    if (QFileInfo::exists(p_strIcono) && !icono.pixmap(QSize(32, 32)).isNull()) m_frm->setWindowIcon(icono);
    redibujar(m_frm.get());
}

void clsGestorProgreso::colocarPorcentaje(double p_dblIzquierda) {
    QLabel* t = m_frm->lblPorcentajeProgreso;
    t->setGeometry(QRect(Twips::aPixelesPunto(p_dblIzquierda, 210), QSize(t->width(), Twips::aPixeles(195))));
    t->show();
    t->raise();
}

void clsGestorProgreso::curProgreso(vb::Currency p_curProgreso) {
    Preparar();
    QLabel* b = m_frm->lblProgreso;
    QLabel* t = m_frm->lblPorcentajeProgreso;
    const double p = p_curProgreso.toDouble();
    // Below 0 the print module never goes; it shows as an empty bar.
    if (p <= 0) {
        b->hide();
        t->hide();
        m_dblAnchoBarra = 0;
        b->resize(0, b->height());
        t->move(b->x(), t->y());
    } else {
        // At 50 the bar is 50 * 4995 / 100 = 2497.5 twips wide; anything from 100 up fills it
        // exactly.
        m_dblAnchoBarra = p >= 100 ? m_dblAnchoTotal : p * m_dblAnchoTotal / 100;
        b->resize(Twips::aPixeles(m_dblAnchoBarra), b->height());
        b->show();
        t->setText(p >= 100 ? QStringLiteral("100%") : vb::CStr(p_curProgreso) + QLatin1Char('%'));
        // The label is fitted to its new text first, because the centring below uses its width.
        t->resize(t->fontMetrics().horizontalAdvance(t->text()), t->height());
        const double anchoTexto = Twips::aTwips(t->width());
        // The text is centred on the filled part: at 50 its middle lies at 60 + 2497.5 / 2 =
        // 1308.75 twips. Below 6 the bar is under 300 twips wide, so the text starts at the bar's
        // left edge instead of being centred.
        if (p >= 100) colocarPorcentaje(kIzquierdaBarra + m_dblAnchoTotal / 2 - anchoTexto / 2);
        else if (p < 6) colocarPorcentaje(kIzquierdaBarra);
        else colocarPorcentaje(kIzquierdaBarra + m_dblAnchoBarra / 2 - anchoTexto / 2);
    }
    redibujar(m_frm->fraEtiqueta);
}

vb::Currency clsGestorProgreso::curProgreso() {
    Preparar();
    // Works from the unrounded twips, not from pixels: 33.4 set gives 1668.33 twips and comes back
    // as 33, while 150 comes back as 100.
    return vb::Currency::fromDouble(m_dblAnchoBarra * 100 / m_dblAnchoTotal).rounded(0);
}

void clsGestorProgreso::strTituloProceso(const QString& p_strTituloProceso) {
    Preparar();
    m_frm->setWindowTitle(p_strTituloProceso);
    redibujar(m_frm.get());
}

void clsGestorProgreso::strProcesoGeneral(const QString& p_strProcesoGeneral) {
    Preparar();
    m_frm->lblProcesoGeneral->setText(p_strProcesoGeneral);
    redibujar(m_frm->lblProcesoGeneral);
}

void clsGestorProgreso::strMensajeCancelacion(const QString& p_strMensaje) {
    m_frm->strMensajeCancelacion = p_strMensaje;
}

// Just reads the window's flag; no events are processed here.
bool clsGestorProgreso::booCancelado() const { return m_frm->booCancelado; }
