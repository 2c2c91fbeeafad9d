#pragma once

#include "platform/vb/collection.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class clsImpresoraActual;

// The options of one run of the presentation road: place and date of signature,
// copies, the output (a printer, or a PDF file to open once generated), preview
// and the marks of the printed form. In print mode it asks for the form's print
// options; in internet mode for the printing of the e-filing's information sheet.
// Everything it collects lives in fifteen text parameters (strValorParametro);
// six of them are remembered in "VOV.INI" of the Windows folder.
class F_IMPRESORA : public QDialog {
    Q_OBJECT
public:
    // `sondaPdf` answers whether a PDF can be written (asked once, now).
    explicit F_IMPRESORA(std::shared_ptr<clsImpresoraActual> impresora = nullptr,
                         const std::function<bool()>& sondaPdf = nullptr, QWidget* parent = nullptr);
    ~F_IMPRESORA() override;

    QString strIdioma() const { return m_idioma; }
    void strIdioma(const QString& v) { m_idioma = v; }
    bool booImpresion() const { return m_impresion; }
    void booImpresion(bool v) { m_impresion = v; }
    bool booHabilDeudaAplaza() const { return m_deudaAplaza; }
    void booHabilDeudaAplaza(bool v) { m_deudaAplaza = v; }
    bool booHabilCompleSustit() const { return m_compleSustit; }
    void booHabilCompleSustit(bool v) { m_compleSustit = v; }
    bool booHabilImpHojasInternas() const { return m_hojasInternas; }
    void booHabilImpHojasInternas(bool v) { m_hojasInternas = v; }
    bool booAdministracion() const { return m_administracion; }
    void booAdministracion(bool v) { m_administracion = v; }
    bool booHabilPrevisualizacion() const { return m_previsualizacion; }
    void booHabilPrevisualizacion(bool v) { m_previsualizacion = v; }
    QString strFicPDF() const { return m_ficPDF; }
    void strFicPDF(const QString& v) { m_ficPDF = v; }
    bool booAceptarPulsado() const { return m_aceptarPulsado; }
    void booAceptarPulsado(bool v) { m_aceptarPulsado = v; }
    vb::CollectionPtr colMensajes() const { return m_mensajes; }
    void colMensajes(const vb::CollectionPtr& v) { m_mensajes = v; }

    QString strValorParametro(const QString& p_strParametro) const;
    void strValorParametro(const QString& p_strParametro, const QString& p_strValor);

    // Loads the dialog and shows it modally through the dialog layer. Only an
    // Aceptar whose checks passed leaves booAceptarPulsado true.
    void Mostrar();
    void Form_Load();
    void LeerOpcionesINI();
    void GuardarOpcionesINI();
    void MEM_PAN();
    void PAN_MEM();
    bool booValidarDatos();
    QString strTextoMensaje(int n) const;
    void cmd_Click(int index);

    // Any close but a passing Aceptar leaves booAceptarPulsado false.
    void reject() override;

    // The window's client height in twips, as the layout left it.
    int lngAltoTwips() const { return m_altoTwips; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CrearControles();
    void CrearParametros();
    void ColocarDiseno();
    void Disposicion();
    void Textos();
    void CargarImpresoras();
    void Habilitacion();
    void optOpcionImp_Click(int index);
    void Elegir(int index);
    void Desmarcar(int index);
    void chk_Click(int index);
    bool booDatoObligatorio(const QString& clave, QWidget* control);
    void Avisar(int n);
    void Subir(QWidget* control, int twips);
    bool castellano() const;

    std::shared_ptr<clsImpresoraActual> m_impresora;
    QString m_idioma = QStringLiteral("C");
    bool m_impresion = true;
    bool m_deudaAplaza = false;
    bool m_compleSustit = false;
    bool m_hojasInternas = false;
    bool m_administracion = true;
    bool m_previsualizacion = true;
    QString m_ficPDF;
    bool m_aceptarPulsado = false;
    vb::CollectionPtr m_mensajes;
    vb::CollectionPtr m_parametros;
    bool m_pdf = false;
    bool m_cargando = false;
    int m_altoTwips = 3810;

    QFrame* m_fra[8] = {};
    QLabel* m_lbl[6] = {};
    QLineEdit* m_txt[4] = {};
    QLineEdit* m_txtFichero;
    QLabel* m_lblInternet;
    QRadioButton* m_opt[2] = {};
    QComboBox* m_cboImpresoras;
    QCheckBox* m_chkPreVi;
    QLineEdit* m_txtFicPDF;
    QCheckBox* m_chkPDF;
    QPushButton* m_cmd[2] = {};
    QCheckBox* m_chk[5] = {};
    QPushButton* m_cmdImagen[2] = {};
};
