#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;

// The splash window shown while the program starts: the tax authority, the
// application and the fiscal year, and a message line naming the step being
// run. The three texts are read when the window is first shown; setting them
// afterwards changes nothing on the screen. No title bar, buttons or taskbar
// entry. It stays above the program's other windows, but gives way to
// anything that asks: while a box or dialog of the program is shown, the
// splash is hidden, and it comes back once the last of them is gone.
class F_INICIO : public QWidget {
    Q_OBJECT

public:
    explicit F_INICIO(QWidget* parent = nullptr);

    QString strCaption() const { return m_caption; }
    void strCaption(const QString& v) { m_caption = v; }
    QString strAplicacion() const { return m_aplicacion; }
    void strAplicacion(const QString& v) { m_aplicacion = v; }
    QString strEjercicio() const { return m_ejercicio; }
    void strEjercicio(const QString& v) { m_ejercicio = v; }
    // The message line becomes the text, a blank and "...", repainted at once.
    void strMensaje(const QString& v);
    // Closes the window.
    void Descargar();

    // The message line as shown (for the program's log and tests).
    QString strLineaMensaje() const;

    // Whether it is hidden now because something asks.
    bool booCedida() const { return m_cedida; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void paintEvent(QPaintEvent* evento) override;

private:
    void Cargar();

    QString m_caption = QStringLiteral("Korvanko Foru Aldundia");
    QString m_aplicacion;
    QString m_ejercicio;
    bool m_cargada = false;
    bool m_cedida = false;
    bool m_descargada = false;
    // The boxes and dialogs shown now, which the splash has given way to.
    QList<QPointer<QWidget>> m_preguntas;
    QLabel* m_lblCaption;
    QLabel* m_lblAplicacion;
    QLabel* m_lblEjercicio;
    QLabel* m_lblMensaje;
};
