#pragma once

#include <QDialog>

class clsGesMsgSencillo;

// How to reach the tax authority with questions: telephones with their hours,
// a web form, e-mail and three web links, in Spanish or Basque. Clicking an
// address opens it with the desktop's opener. The telephone numbers and
// addresses are settings (section "Contactos" of the settings file) with
// placeholder defaults.
class F_ATTCON : public QDialog {
public:
    explicit F_ATTCON(QWidget* padre = nullptr);
    ~F_ATTCON() override;

    QString strIdioma = QStringLiteral("C");
    QString strFicheroINI;

    // Sets every caption in the language, as loading the window does.
    void CargarMensajesPantalla();
    // A click on a control of the window, by name and index.
    void Pulsar(const QString& control, int indice);

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString dato(const char* clave, const char* defecto) const;
    void Abrir(const QString& direccion);

    std::unique_ptr<clsGesMsgSencillo> m_textos;
    bool m_cargada = false;
};
