#pragma once

#include "platform/vb/collection.h"

#include <QDialog>
#include <QString>
#include <memory>
#include <vector>

class GQ130_MAIN;
class QLabel;
class QPushButton;
class clsDeclarante;
class clsGestorPantallas;
class ctlTextBox;

// The window in which a declarant is entered or modified. The screen manager
// binds its boxes to the properties of "DECLARANTE"; the window itself splits
// the IBAN into its six screen parts and joins them again, keeps the old-style
// account parts in step with the IBAN, refuses a NIF already in use as soon as
// the box is left, and saves through the declarant record.
//
// The opener sets strIdioma and, for a modification, puts the declarant in
// Datos under "DECLARANTE"; Mostrar loads it and returns once it has closed,
// and then booAceptar and DatosGrabados tell whether a save succeeded.
class F_DECLARANTE : public QDialog {
    Q_OBJECT
public:
    F_DECLARANTE(GQ130_MAIN& principal, clsGestorPantallas* pantallas, QWidget* parent = nullptr);
    ~F_DECLARANTE() override;

    QString strIdioma = QStringLiteral("C");
    QString strNombre = QStringLiteral("F_DECLARANTE");
    vb::CollectionPtr Datos = vb::Collection::create();
    vb::CollectionPtr DatosGrabados;
    bool booActivo = false;
    bool booAceptar = false;

    // Loads the window and waits, through the dialog layer, until it closes.
    void Mostrar();
    void Cargar();

    ctlTextBox* txt(int indice) const;
    QPushButton* cmd(int indice) const { return m_cmd[indice]; }
    QPushButton* cmdL() const { return m_cmdL; }

    void cmd_Click(int indice);
    void cmdL_Click();
    void txt_LostFocus(int indice);

public slots:
    void reject() override;
    void done(int resultado) override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void Construir();
    bool booMEM_PAN(const vb::CollectionPtr& datos);
    bool booPAN_MEM(const vb::CollectionPtr& datos);
    void ComprobarNifExistente();
    void Enfocar(const QString& propiedad);
    // A modification: the declarant's stored texts longer than their fields,
    // told as the window loads; each is kept with the value the window was
    // given for it, which is cut.
    void ComprobarLongitudesGuardadas();
    // False when a text stored too long would be saved cut and the user did
    // not agree to it (the box of that value then has the focus).
    bool booCortesAceptados(const vb::CollectionPtr& datos);
    void AvisarPegadoLargo(qsizetype largo, qint32 admitidos);

    GQ130_MAIN& m_principal;
    clsGestorPantallas* m_pantallas;
    std::unique_ptr<clsDeclarante> m_declarante;
    bool m_booAlta = false;
    bool m_booActivado = false;
    bool m_booCambios = false;
    bool m_booCambioNif = false;
    QPushButton* m_cmd[2] = {nullptr, nullptr};
    QPushButton* m_cmdL = nullptr;
    QLabel* m_lblTitulo = nullptr;
    struct TextoCortado {
        QString propiedad, descripcion, cortado;
        qsizetype longitud = 0;
        qint32 admitida = 0;
    };
    std::vector<TextoCortado> m_cortados;
};
