#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;

// Asks, after a declaration was prepared for filing by internet, whether to
// open the e-filing service's page in the browser. The user can switch the
// question off for good; the switches and the pages' addresses are settings of
// section "Aurkezbide".
class F_AURKEZBIDE : public QDialog {
    Q_OBJECT
public:
    explicit F_AURKEZBIDE(QWidget* parent = nullptr);

    bool booActivo = true;
    bool booSiPulsado = false;

    // True only when the user answered yes (and the page was asked to open).
    bool booConectarAurkezbide(const QString& p_strIdioma, const QString& p_strMensajePregunta,
                               const QString& p_strMensajeCheck, const QString& p_strMensajeAviso,
                               const QString& p_strFicheroConfiguracion);
    void Form_Load();
    void cmd_Click(int index);

    static QString strDireccionCas();
    static QString strDireccionEus();

protected:
    void done(int resultado) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QString strLeer(const QString& clave, const QString& defecto) const;

    QString m_fichero;
    QString m_pregunta = QStringLiteral("¿Desea Acceder a la página de Aurkezbide para realizar la transmisión de la declaración?");
    QString m_textoCheck = QStringLiteral("No volver a preguntar.");
    QString m_aviso = QStringLiteral("Para transmitir por Internet, debe estar dado de alta en el sistema Aurkezbide");
    QString m_idioma = QStringLiteral("C");
    QString m_wwwCas = strDireccionCas();
    QString m_wwwEus = strDireccionEus();
    bool m_conCheck = true;

    QLabel* m_lblPregunta;
    QLabel* m_img;
    QPushButton* m_cmd[2];
    QLabel* m_lblAviso;
    QCheckBox* m_chk;
    QLabel* m_lblCheck;
};
