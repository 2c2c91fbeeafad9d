#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;

namespace presentacion {

// A modeless progress window that counts steps toward a known total and draws
// its bar as a coloured label in a track. Its texts are kept while it is not
// shown and applied each time it is shown; steps made while it is not shown are
// lost. The cancel button only raises booCancelarPulsado.
class frmProgreso : public QDialog {
    Q_OBJECT
public:
    explicit frmProgreso(QWidget* parent = nullptr);

    bool booHabilitarCancelar() const { return m_habilitarCancelar; }
    void booHabilitarCancelar(bool v) { m_habilitarCancelar = v; }
    qint32 lngIncremento() const { return m_incremento; }
    void lngIncremento(qint32 v) { m_incremento = v; }
    bool booCancelarPulsado() const { return m_cancelarPulsado; }
    void booCancelarPulsado(bool v) { m_cancelarPulsado = v; }
    qint32 lngTotal() const { return m_total; }
    // Starts a new count toward the total, with an empty bar.
    void lngTotal(qint32 v);

    void strTitulo(const QString& texto);
    void strCancelar(const QString& texto);
    void strMensaje(const QString& texto);
    // The general process line, only while the window is shown; not kept.
    void strProceso(const QString& texto);

    void Mostrar();
    void Avanzar(const QString& p_strMensaje);
    void Incrementar(qint32 p_lngValor, const QString& p_strMensaje);
    void Descargar();
    void Clear();

    bool booCargado() const { return m_cargado; }
    qint32 lngCuenta() const { return m_cuenta; }
    // The bar's width and the track's, in twips.
    double dblAnchoBarra() const { return m_anchoBarra; }
    static constexpr double kAnchoPista = 4995;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void CrearControles();
    void Inicializar();
    void PintarBarra();

    QFrame* m_frame1;
    QLabel* m_lblProceso;
    QFrame* m_fraEtiqueta;
    QLabel* m_lblProgreso;
    QLabel* m_lblProcesoGeneral;
    QPushButton* m_cmdCancelar;

    bool m_habilitarCancelar = false;
    qint32 m_incremento = 0;
    bool m_cancelarPulsado = false;
    qint32 m_total = 0;
    qint32 m_cuenta = 0;
    QElapsedTimer m_ultimoPaso;  // when a step last drew the window
    QString m_titulo, m_cancelar, m_mensaje;
    bool m_cargado = false;
    double m_anchoBarra = 0;
};

}  // namespace presentacion
