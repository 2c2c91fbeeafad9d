#pragma once

#include "platform/vb/collection.h"

#include <QDialog>
#include <QString>

class IEscrito;
class QGroupBox;
class QLabel;
class QPushButton;
class ctlTextBox;
struct VARGLOBAL;

// The two persons of a writ: the taxpayer (the appellant) and an optional
// representative, and for the appeal the appellant's bank account. Shows the
// values the main program handed over until a person of the writ is stored,
// the stored writ afterwards; on Aceptar it validates through the writ class
// and stores both persons and the writ row in one transaction.
class F_PERSONAS : public QDialog {
    Q_OBJECT

public:
    explicit F_PERSONAS(VARGLOBAL& p_Globales, QWidget* parent = nullptr);
    ~F_PERSONAS() override;

    bool booAceptar = false;

    void Inicializar(IEscrito* p_objClase, const QString& p_strObjeto, const QString& p_strIdioma, bool p_booAlta,
                     const QString& p_strConPer, const QString& p_strConRep, const QString& p_strConMod,
                     const QString& p_strNombre, const QString& p_strCabPer, const QString& p_strCabRep,
                     bool p_booDatosBancarios, const vb::CollectionPtr& p_colRecurrente,
                     const vb::CollectionPtr& p_colRepresentante);

    ctlTextBox* txt(int i) const { return m_txt[i]; }
    QPushButton* cmd(int i) const { return m_cmd[i]; }
    QLabel* lbl(int i) const;

    // The postal code as memory keeps it: a number below 10 as "0" and the
    // number, then zeros on the right up to five characters.
    static QString strCodigoPostalMemoria(const QString& p_strValor);
    // The postal code as its box leaves it: empty for 0, else zeros on the left up to five.
    static QString strCodigoPostalCaja(const QString& p_strValor);

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void crearControles();
    void Cargar();
    void booMEM_PAN();
    void CargarDatosPersona(bool p_booRepresentante);
    void booPAN_MEM(const vb::CollectionPtr& p_colDatos);
    void FormatearCodigoPostal(const vb::CollectionPtr& p_colDatos, const QString& p_strPropiedad);
    void txt_LostFocus(int p_intIndex);
    void Aceptar();
    bool GuardarPersona(const vb::CollectionPtr& p_colDatos);
    bool booExistePersona(const QString& p_strNif, bool& p_booExiste);

    VARGLOBAL& g;
    IEscrito* m_clase = nullptr;
    QString m_objeto, m_idioma = QStringLiteral("C"), m_conPer, m_conRep, m_conMod, m_pantalla, m_cabPer, m_cabRep;
    bool m_alta = false;
    bool m_bancarios = false;
    vb::CollectionPtr m_recurrente, m_representante;
    bool m_cargada = false;

    QGroupBox* m_fra[3] = {};
    ctlTextBox* m_txt[28] = {};
    QPushButton* m_cmd[2] = {};
};
