#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// A modeless progress window with a bar between a minimum and a maximum, an
// optional step by a timer, an optional restart at the end and a fast finish
// when it is closed. Its values are kept while it is not shown and taken over
// each time it is shown; steps made while it is not shown are lost. The cancel
// button only raises booCancelarPulsado: the operation decides whether to stop.
class F_AVANCE : public QDialog {
    Q_OBJECT
public:
    explicit F_AVANCE(QWidget* parent = nullptr);

    qint32 lngMinimo() const { return m_minimo; }
    void lngMinimo(qint32 v) { m_minimo = v; }
    qint32 lngMaximo() const { return m_maximo; }
    void lngMaximo(qint32 v) { m_maximo = v; }
    qint32 lngIncremento() const { return m_incremento; }
    void lngIncremento(qint32 v) { m_incremento = v; }
    bool booHabilitarCancelar() const { return m_habilitarCancelar; }
    void booHabilitarCancelar(bool v) { m_habilitarCancelar = v; }
    bool booVisibleCancelar() const { return m_visibleCancelar; }
    void booVisibleCancelar(bool v) { m_visibleCancelar = v; }
    bool booAutoReverse() const { return m_autoReverse; }
    void booAutoReverse(bool v) { m_autoReverse = v; }
    bool booAutoIncremento() const { return m_autoIncremento; }
    void booAutoIncremento(bool v) { m_autoIncremento = v; }
    double dblSegundos() const { return m_segundos; }
    void dblSegundos(double v) { m_segundos = v; }
    bool booCancelarPulsado() const { return m_cancelarPulsado; }
    void booCancelarPulsado(bool v) { m_cancelarPulsado = v; }

    void strTitulo(const QString& texto);
    void strCancelar(const QString& texto);
    void strMensaje(const QString& texto);

    // Shows the window without waiting and runs its load sequence.
    void Mostrar();
    void Avanzar(const QString& p_strMensaje);
    void Incrementar(qint32 p_lngValor, const QString& p_strMensaje);
    // For a caller that draws the window at its own pace over many quick
    // steps: MoverBarra moves the bar as Incrementar does, drawing nothing;
    // Dibujar shows the message and the bar as they stand (Incrementar is
    // the two in one).
    void MoverBarra(qint32 p_lngValor);
    void Dibujar(const QString& p_strMensaje);
    // Closes the window; with p_booAvanceRapido the bar first runs to its maximum.
    void Descargar(bool p_booAvanceRapido);
    // Back to the values of creation; the controls keep their last picture.
    void Clear();

    bool booCargado() const { return m_cargado; }
    // The bar's value, minimum and maximum as shown.
    qint32 lngValorBarra() const { return m_valor; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void Inicializar();
    void CrearControles();
    void Cargar();
    void AplicarLimites();
    void MostrarValor();
    void Descargado();
    void Timer_Timer();

    QLabel* m_lblTitulo;
    QLabel* m_lblMensaje;
    QPushButton* m_cmdCancelar;
    QProgressBar* m_pgb;
    QTimer* m_timer;

    qint32 m_minimo, m_maximo, m_incremento;
    bool m_habilitarCancelar, m_visibleCancelar, m_autoReverse, m_autoIncremento, m_cancelarPulsado;
    double m_segundos;
    QString m_titulo, m_cancelar, m_mensaje;
    bool m_cargado = false;
    // The bar as the control holds it: it refuses a maximum not above its minimum.
    qint32 m_barraMinimo = 0, m_barraMaximo = 100, m_valor = 0;
};
