#pragma once

#include "platform/vb/collection.h"

#include <QDialog>
#include <QString>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class clsGesMSG;

namespace MotorImpresion {

// How draft copies of the document on screen are to be printed: the printer,
// the copies and the pages (the one on screen, all, or a typed list of pages
// and ranges such as "1, 5, 4-8", which the page picker can fill). The caller
// fills the public members, runs Mostrar and, when booAceptar, prints
// lngCopias times each page of colPaginas in order; the window prints nothing.
class F_OPCIMP : public QDialog {
    Q_OBJECT
public:
    explicit F_OPCIMP(QWidget* parent = nullptr);
    ~F_OPCIMP() override;

    qint32 lngPaginaMax = 0;
    qint32 lngPaginaMin = 0;
    qint32 lngPaginaActual = 0;
    vb::CollectionPtr colPaginasDocumento;
    std::shared_ptr<clsGesMSG> objGestorMensajes;
    // In: the printer to preselect, "" for the default one. Out: the printer chosen.
    QString strImpresora;
    // Out: the pages in the order chosen, a page chosen twice listed twice.
    vb::CollectionPtr colPaginas;
    qint32 lngCopias = 0;
    bool booAceptar = false;

    // Loads the window and runs it modally through the dialog layer.
    void Mostrar();
    // Whether a printer is installed; when none is, the user is told so under
    // `titulo`, in the language of `mensajes`, before any options are asked for.
    static bool booHayImpresora(const clsGesMSG* mensajes, const QString& titulo);
    void cmd_Click(int Index);
    void cmdRango_Click();
    void optOpciones_Click(int Index);
    // Cancel and the close box: nothing accepted, no pages.
    void reject() override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void CrearControles();
    void Form_Load();
    void CargarImpresoras();
    qint32 intOpcionSeleccionada() const;
    bool booAgregarIntervalo(const QString& texto);
    bool booObtenerPagina(const QString& texto, qint32& pagina) const;
    void AgregarRango(qint32 desde, qint32 hasta);

    bool m_cargada = false;
    bool m_impresoraSeleccionada = false;
    bool m_paginasValidas = false;
    QComboBox* m_cboImpresoras;
    QLineEdit* m_txtCopias;
    QRadioButton* m_optOpciones[3];
    QLineEdit* m_txtRango;
    QLabel* m_lblRango;
    QPushButton* m_cmdRango;
    QLabel* m_lbl[2];
    QPushButton* m_cmd[2];
};

}  // namespace MotorImpresion
