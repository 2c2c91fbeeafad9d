/*
 * Drives a modeless progress window whose settings live in plain fields and reach the controls
 * only while m_cargado is true. Mostrar leads to Cargar, which copies the stored texts, limits and
 * timer settings into the controls. A step then passes through MoverBarra, which changes m_valor
 * alone, and Dibujar, which paints it. Descargar, closing and rejecting all end in Descargado,
 * after which steps are ignored until the next Mostrar.
 */
#include "libs/filing/dialogs/F_AVANCE.h"

#include "common/Twips.h"
#include "libs/filing/dialogs/VentanaProgreso.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <limits>

namespace {

using Twips::Colocar;

}  // namespace

F_AVANCE::F_AVANCE(QWidget* parent) : QDialog(parent) {
    CrearControles();
    Inicializar();
}

void F_AVANCE::CrearControles() {
    setObjectName(QStringLiteral("F_AVANCE"));
    setWindowTitle(QStringLiteral("Korvanko Foru Aldundia"));
    setModal(false);
    setFixedSize(Twips::aPixeles(4740, 1545));
    m_lblTitulo = new QLabel(this);
    m_lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont negrita = m_lblTitulo->font();
    negrita.setBold(true);
    m_lblTitulo->setFont(negrita);
    Colocar(m_lblTitulo, 90, 150, 4485, 255);
    m_lblMensaje = new QLabel(this);
    m_lblMensaje->setObjectName(QStringLiteral("lblMensaje"));
    m_lblMensaje->setWordWrap(true);
    Colocar(m_lblMensaje, 180, 600, 3015, 375);
    m_cmdCancelar = new QPushButton(this);
    m_cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    Colocar(m_cmdCancelar, 3360, 570, 1125, 435);
    // The click leaves the window open. The flag stays up until the caller lowers it or Clear
    // runs, and a new Mostrar does not reset it.
    connect(m_cmdCancelar, &QPushButton::clicked, this, [this] { m_cancelarPulsado = true; });
    m_pgb = new QProgressBar(this);
    m_pgb->setObjectName(QStringLiteral("Pgb"));
    m_pgb->setTextVisible(false);
    m_pgb->setRange(m_barraMinimo, m_barraMaximo);
    Colocar(m_pgb, 0, 1170, 4740, 375);
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &F_AVANCE::Timer_Timer);
}

void F_AVANCE::Inicializar() {
    m_minimo = 1;
    m_maximo = 100;
    m_incremento = 1;
    m_habilitarCancelar = false;
    m_visibleCancelar = true;
    m_autoReverse = false;
    m_autoIncremento = false;
    m_segundos = 0.3;
    m_cancelarPulsado = false;
    m_titulo.clear();
    m_cancelar.clear();
    m_mensaje.clear();
    // Steps and text setters stop reaching the controls from here until the next Cargar. The bar's
    // own limits and value are left alone, since AplicarLimites sets them at each load.
    m_cargado = false;
}

void F_AVANCE::Clear() {
    Inicializar();
}

void F_AVANCE::strTitulo(const QString& texto) {
    m_titulo = texto;
    if (!m_cargado) return;
    m_lblTitulo->setText(texto);
    VentanaProgreso::Refrescar(*this);
}

void F_AVANCE::strCancelar(const QString& texto) {
    m_cancelar = texto;
    if (!m_cargado) return;
    m_cmdCancelar->setText(texto);
    VentanaProgreso::Refrescar(*this);
}

void F_AVANCE::strMensaje(const QString& texto) {
    m_mensaje = texto;
    if (!m_cargado) return;
    m_lblMensaje->setText(texto);
    VentanaProgreso::Refrescar(*this);
}

void F_AVANCE::Mostrar() {
    show();
    Cargar();
}

void F_AVANCE::Cargar() {
    m_cargado = true;
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Its texts are set before it is shown again and painted once below.
    m_lblMensaje->setText(m_mensaje);
    m_lblTitulo->setText(m_titulo);
    m_cmdCancelar->setText(m_cancelar);
    if (!isVisible()) show();  // changing the window's flags hides it
    m_cmdCancelar->setEnabled(m_habilitarCancelar);
    m_cmdCancelar->setVisible(m_visibleCancelar);
    AplicarLimites();
    m_timer->stop();
    if (m_autoIncremento) {
        // Seconds become whole milliseconds with the fraction cut off: 0.3 gives 300 and 1.2345
        // gives 1234.
        m_timer->setInterval(int(std::trunc(m_segundos * 1000.0)));
        m_timer->start();
    }
    VentanaProgreso::Refrescar(*this);
    VentanaProgreso::ColocarEncima(*this);
}

void F_AVANCE::AplicarLimites() {
    // The bar refuses a minimum not below its maximum and a maximum not above its minimum.
    if (m_minimo < m_barraMaximo) m_barraMinimo = m_minimo;
    // The minimum was judged against the previous load's maximum, the maximum is judged against
    // the minimum just settled. With a bar of 0 to 100, asking for 50 and 20 gives 50 to 100.
    if (m_maximo > m_barraMinimo) m_barraMaximo = m_maximo;
    m_valor = m_barraMinimo;
    MostrarValor();
}

void F_AVANCE::MostrarValor() {
    m_pgb->setRange(m_barraMinimo, m_barraMaximo);
    m_pgb->setValue(m_valor);
}

void F_AVANCE::Avanzar(const QString& p_strMensaje) {
    Incrementar(m_incremento, p_strMensaje);
}

void F_AVANCE::Incrementar(qint32 p_lngValor, const QString& p_strMensaje) {
    if (!m_cargado) return;
    MoverBarra(p_lngValor);
    Dibujar(p_strMensaje);
}

void F_AVANCE::MoverBarra(qint32 p_lngValor) {
    if (!m_cargado) return;
    // A full bar restarts before the step is added: on a bar of 1 to 100 standing at 100, a step
    // of 1 shows 2.
    if (m_valor >= m_barraMaximo && m_autoReverse) m_valor = m_barraMinimo;
    if (m_valor < m_barraMaximo) {
        // The sum is made in double so that two large qint32 values cannot overflow. On a bar of 1
        // to 100, 98 plus 5 stops at 100, while 1 minus 5 falls below the minimum and leaves the
        // value as it was.
        double n = std::round(double(m_valor) + double(p_lngValor));
        if (n >= m_barraMaximo) n = m_barraMaximo;
        if (n >= m_barraMinimo) m_valor = qint32(n);
    }
}

void F_AVANCE::Dibujar(const QString& p_strMensaje) {
    if (!m_cargado) return;
    // The message and the bar are drawn together, once.
    if (p_strMensaje != QLatin1String(VentanaProgreso::kMensajeSinCambio)) {
        m_mensaje = p_strMensaje;
        m_lblMensaje->setText(p_strMensaje);
    }
    MostrarValor();
    VentanaProgreso::Refrescar(*this);
}

void F_AVANCE::Descargar(bool p_booAvanceRapido) {
    if (p_booAvanceRapido && m_cargado) {
        m_cmdCancelar->setEnabled(false);
        // These two are settings, so they stay off for the next Mostrar unless the caller sets
        // them again.
        m_autoReverse = false;
        m_autoIncremento = false;
        // The bar goes to its end in the window's own steps, drawn once at the
        // end: a repaint per step took seconds over a long run. A step that does
        // not raise the value (an increment below 1) would never end.
        const qint32 antes = m_valor;
        while (m_valor < m_barraMaximo) {
            double n = std::round(double(m_valor) + double(m_incremento));
            if (n >= m_barraMaximo) n = m_barraMaximo;
            if (n < m_barraMinimo || qint32(n) <= m_valor) break;
            m_valor = qint32(n);
        }
        if (m_valor != antes) {
            MostrarValor();
            VentanaProgreso::Refrescar(*this);
        }
    }
    // hide() sends no close event and does not call reject(), so Descargado has to be called here.
    hide();
    Descargado();
}

void F_AVANCE::Descargado() {
    m_cargado = false;
    m_timer->stop();
}

void F_AVANCE::Timer_Timer() {
    if (m_autoIncremento) Avanzar(QLatin1String(VentanaProgreso::kMensajeSinCambio));
}

void F_AVANCE::closeEvent(QCloseEvent* event) {
    Descargado();
    QDialog::closeEvent(event);
}

// Escape arrives here without a close event, so both ways out call Descargado. Running it twice
// does no harm, and neither way raises m_cancelarPulsado.
void F_AVANCE::reject() {
    Descargado();
    QDialog::reject();
}
