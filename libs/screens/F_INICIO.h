#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// The splash window shown while the program starts: the tax authority, the
// application and the fiscal year, and a message line naming the step being
// run. The three texts are read when the window is first shown; setting them
// afterwards changes nothing on the screen. No title bar, buttons or taskbar
// entry.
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

protected:
    void showEvent(QShowEvent* evento) override;
    void paintEvent(QPaintEvent* evento) override;

private:
    void Cargar();

    QString m_caption = QStringLiteral("Korvanko Foru Aldundia");
    QString m_aplicacion;
    QString m_ejercicio;
    bool m_cargada = false;
    QLabel* m_lblCaption;
    QLabel* m_lblAplicacion;
    QLabel* m_lblEjercicio;
    QLabel* m_lblMensaje;
};
