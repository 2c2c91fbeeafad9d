#pragma once

#include "platform/vb/collection.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct VARGLOBAL;

// The filing print dialog has the same name: the component's lives in its
// own namespace, so that a program may hold both.
namespace adicional {

// The writ's print options: place and date of signature, copies and printer.
// Place, copies and printer are remembered in the shared VOV.INI of the
// Windows folder, section "OPCIONES IMPRESION", as the filing print dialog
// remembers them.
class F_IMPRESORA : public QDialog {
    Q_OBJECT

public:
    explicit F_IMPRESORA(VARGLOBAL& p_Globales, QWidget* parent = nullptr);
    ~F_IMPRESORA() override;

    QString strIdioma = QStringLiteral("C");
    bool booAdministracion = true;
    bool booAceptarPulsado = false;

    // "LOC", "FEC", "IMP", "INT", "ADM".
    QString strValorParametro(const QString& p_strParametro) const;
    void strValorParametro(const QString& p_strParametro, const QString& p_strValor);

    QLineEdit* txt(int i) const { return m_txt[i]; }
    QComboBox* cboImpresoras() const { return m_impresoras; }
    QPushButton* Cmd(int i) const { return m_cmd[i]; }
    QLabel* Lbl(int i) const { return m_lbl[i]; }

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Cargar();
    void LeerOpcionesINI();
    void GuardarOpcionesINI();
    void MostrarValores();
    void RecuperarValores();
    bool booValidarDatos();
    bool booDatoObligatorio(const QString& p_strParametro, QWidget* p_Control);
    void Aceptar();
    void aviso(const QString& p_strTexto, QWidget* p_Foco);

    VARGLOBAL& g;
    vb::CollectionPtr m_parametros;
    QString m_fechaIncorrecta, m_sinCopias;
    bool m_cargada = false;
    QLineEdit* m_txt[4] = {};
    QComboBox* m_impresoras = nullptr;
    QLabel* m_lbl[5] = {};
    QPushButton* m_cmd[2] = {};
};

}  // namespace adicional
