/*
 * Shows a borderless window with four labels over a painted landscape while other work goes on.
 * The first show event runs Cargar, which copies the texts into the labels; after that strMensaje
 * keeps the last line current. An event filter on the whole application records the open dialogs
 * and blocking windows in m_preguntas, hides the splash for the first and shows it again after the
 * last, with m_cedida marking that the hiding was its own. Descargar ends this cycle and closes
 * the window.
 */
#include "libs/screens/F_INICIO.h"

#include "common/Twips.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace {

// Position and size are in twips. The label is a child of the given widget, which deletes it, and
// wraps its text unless the caller turns that off.
QLabel* etiqueta(QWidget* padre, const char* nombre, int x, int y, int ancho, int alto, Qt::Alignment alineacion,
                 const QString& texto) {
    auto* l = new QLabel(texto, padre);
    l->setObjectName(QString::fromLatin1(nombre));
    l->setGeometry(QRect(Twips::aPixelesPunto(x, y), Twips::aPixeles(ancho, alto)));
    l->setAlignment(alineacion | Qt::AlignTop);
    l->setWordWrap(true);
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

QFont fuente(const char* familia, double puntos, const QFont& base) {
    QFont f = base;
    f.setFamily(QString::fromLatin1(familia));
    f.setPointSizeF(puntos);
    return f;
}

}  // namespace

F_INICIO::F_INICIO(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_lblCaption(etiqueta(this, "lblCaption", 90, 0, 4035, 345, Qt::AlignHCenter,
                            QStringLiteral("Korvanko Foru Aldundia"))),
      m_lblAplicacion(etiqueta(this, "lblAplicacion", 105, 480, 4035, 1830, Qt::AlignHCenter,
                               QStringLiteral("APLICACION"))),
      m_lblEjercicio(etiqueta(this, "lblEjercicio", 90, 2310, 4035, 330, Qt::AlignHCenter, QStringLiteral("Ejercicio"))),
      m_lblMensaje(etiqueta(this, "lblMensaje", 15, 5265, 4245, 195, Qt::AlignLeft, QStringLiteral("Mensaje ..."))) {
    setObjectName(QStringLiteral("F_INICIO"));
    setFixedSize(Twips::aPixeles(4320, 5565));
    // In the middle of the screen from the start: a window already shown is
    // placed where the window manager put it, whatever it is asked then.
    if (const QScreen* pantalla = QGuiApplication::primaryScreen())
        move(pantalla->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    m_lblCaption->setFont(fuente("MS Sans Serif", 18, font()));
    m_lblAplicacion->setFont(fuente("Arial", 14.25, font()));
    m_lblEjercicio->setFont(fuente("Arial", 14.25, font()));
    m_lblCaption->setWordWrap(false);
    m_lblEjercicio->setWordWrap(false);
    m_lblMensaje->setWordWrap(false);
    // Every box and dialog of the program is seen here as it is shown and hidden.
    qApp->installEventFilter(this);
}

// Receives the events of every object in the application, so the event type is tested first and
// the result is false on all paths: the filter watches and lets each event go on to its target.
bool F_INICIO::eventFilter(QObject* objeto, QEvent* evento) {
    const QEvent::Type tipo = evento->type();
    if ((tipo != QEvent::Show && tipo != QEvent::Hide) || m_descargada) return false;
    auto* ventana = qobject_cast<QWidget*>(objeto);
    if (!ventana || ventana == this || !ventana->isWindow()) return false;
    // What asks: a box or dialog, or any window that blocks the others.
    if (!qobject_cast<QDialog*>(ventana) && ventana->windowModality() == Qt::NonModal) return false;
    // A window destroyed while listed leaves a null pointer, which would keep the list from
    // becoming empty and the splash from returning.
    m_preguntas.removeIf([](const QPointer<QWidget>& p) { return p.isNull(); });
    if (tipo == QEvent::Show) {
        if (!m_preguntas.contains(ventana)) m_preguntas.append(ventana);
        // With a dialog open and a message box over it, the dialog hides the splash and the box
        // finds it hidden already. Closing the box leaves one entry; closing the dialog empties
        // the list and the splash returns. A splash that was not visible to begin with leaves
        // m_cedida false and is not brought up.
        if (isVisible()) {
            m_cedida = true;
            hide();
        }
    } else {
        m_preguntas.removeAll(ventana);
        if (m_preguntas.isEmpty() && m_cedida) {
            m_cedida = false;
            show();
        }
    }
    return false;
}

void F_INICIO::showEvent(QShowEvent* evento) {
    // Later shows, such as the return after a dialog, keep the message line as it was.
    if (!m_cargada) Cargar();
    QWidget::showEvent(evento);
}

void F_INICIO::Cargar() {
    // Set before the work because strMensaje, below, runs pending events, and one of them may show
    // the window again.
    m_cargada = true;
    m_lblCaption->setText(m_caption);
    // Our stand-in for the designed face is wider: the line shrinks until it fits.
    QFont f = m_lblCaption->font();
    // From 18 points in steps of 0.5, at most 20 steps; at 8 points it stops even if the text is
    // still too wide.
    while (QFontMetrics(f).horizontalAdvance(m_caption) > m_lblCaption->width() && f.pointSizeF() > 8) {
        f.setPointSizeF(f.pointSizeF() - 0.5);
        m_lblCaption->setFont(f);
    }
    m_lblAplicacion->setText(m_aplicacion);
    m_lblEjercicio->setText(m_ejercicio);
    strMensaje(QStringLiteral("Iniciando Aplicación"));
}

// Pending events run inside this call, so timers, input and dialogs may act before it returns. A
// text set before the first show is replaced by the one Cargar sets.
void F_INICIO::strMensaje(const QString& v) {
    m_lblMensaje->setText(v + QStringLiteral(" ..."));
    if (m_lblMensaje->isVisible()) m_lblMensaje->repaint();
    // The caller goes on working without returning to the event loop.
    QCoreApplication::processEvents();
}

QString F_INICIO::strLineaMensaje() const { return m_lblMensaje->text(); }

void F_INICIO::Descargar() {
    // The flags change before close, so the hide event it causes, or a dialog closing later,
    // cannot bring the splash back.
    m_descargada = true;
    m_cedida = false;
    qApp->removeEventFilter(this);
    close();
}

// Our own background: a pale sky over rolling green hills, a sun, and a
// framed message strip at the foot.
void F_INICIO::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QLinearGradient cielo(r.topLeft(), r.bottomLeft());
    cielo.setColorAt(0.0, QColor(0xFF, 0xFF, 0xFF));
    cielo.setColorAt(0.55, QColor(0xDD, 0xEB, 0xF7));
    cielo.setColorAt(1.0, QColor(0xC4, 0xDA, 0xEE));
    p.fillRect(r, cielo);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF6, 0xD3, 0x6B));
    p.drawEllipse(QPointF(r.width() * 0.78, r.height() * 0.56), r.width() * 0.09, r.width() * 0.09);

    const double base = r.height() * 0.70;
    const QColor verdes[] = {QColor(0x9C, 0xC8, 0x8A), QColor(0x6F, 0xA8, 0x62), QColor(0x4E, 0x8A, 0x48)};
    for (int i = 0; i < 3; ++i) {
        QPainterPath colina;
        // Each hill starts 6% of the height lower than the one before and is filled to the bottom
        // edge, so the nearer, darker ones must be drawn last.
        const double y = base + i * r.height() * 0.06;
        colina.moveTo(0, y);
        colina.cubicTo(r.width() * (0.25 + 0.1 * i), y - r.height() * 0.08, r.width() * (0.55 - 0.1 * i),
                       y + r.height() * 0.05, r.width(), y - r.height() * 0.03);
        colina.lineTo(r.width(), r.height());
        colina.lineTo(0, r.height());
        colina.closeSubpath();
        p.setBrush(verdes[i]);
        p.drawPath(colina);
    }

    // The strip starts 4 pixels above the message label and reaches the foot, hence the 4 added to
    // the height. Its alpha of 220 lets a little of the hills through.
    const QRectF franja(0, m_lblMensaje->y() - 4, r.width(), r.height() - m_lblMensaje->y() + 4);
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawRect(franja);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.setBrush(Qt::NoBrush);
    // Half a pixel inwards, so that the one-pixel pen falls wholly inside the window.
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
}
