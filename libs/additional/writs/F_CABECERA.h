#pragma once

#include "platform/vb/collection.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class ctlTextBox;
class clsEscrito;

// The header of a requirement answer (F_CAB_REQ) or of a rectification writ
// (F_CAB_REC): one design with the parameters of each. The body, the concept
// (and its model), the year and the period, and the requirement number; on
// Aceptar the writ class validates the header and stores it.
class F_CABECERA : public QDialog {
    Q_OBJECT

public:
    struct Parametros {
        const char* pantalla;          // window and screen name
        const char* objeto;            // the writ object
        const char* prefijo;           // its properties' prefix
        const char* conexion;          // stored on Aceptar
        bool numeroRequerimiento;      // txt(2) and lblCab(2)
        int ancho;                     // client width in twips
        int anchoOrgano;               // width of txt(0)
        int izquierdaPeriodo;          // left of cbo(2) and its label
        const char* tituloInicializar;
        const char* tituloMEM_PAN;
        int etiquetaEjercicio;         // index of the year's label
        int etiquetaPeriodo;           // index of the period's label
        bool encoger;                  // without year and period the window shrinks
        const char* tituloCombos;
    };

    F_CABECERA(const Parametros& p_Parametros, QWidget* parent);
    ~F_CABECERA() override;

    bool booAceptar = false;

    void Inicializar(clsEscrito* p_objClase, const QString& p_strIdioma, const QString& p_strModelo, bool p_booAlta);

    ctlTextBox* txt(int i) const { return m_txt[i]; }
    QComboBox* cbo(int i) const { return m_cbo[i]; }
    QPushButton* cmd(int i) const { return m_cmd[i]; }
    QLabel* lblCab(int i) const { return m_lbl[i]; }

protected:
    // A window that lays out its controls itself (the act window) builds them
    // into the members below and then calls Conectar.
    F_CABECERA(const Parametros& p_Parametros, bool p_booDisenoPropio, QWidget* parent);
    void Conectar();
    void showEvent(QShowEvent* evento) override;
    // The body on load: prefilled and locked (the act window decides by model).
    virtual void CargarOrgano();

    QString prop(const char* sufijo) const { return QString::fromLatin1(m_par.prefijo) + QString::fromLatin1(sufijo); }
    void Cargar();
    void cbo_Click(int p_intIndex);
    void booPAN_MEM(const vb::CollectionPtr& p_colDatos);
    void booMEM_PAN(const vb::CollectionPtr& p_colDatos);
    void Refrescar();
    void Aceptar();
    void crearControles();

protected:
    Parametros m_par;
    clsEscrito* m_clase = nullptr;
    QString m_pantalla, m_idioma = QStringLiteral("C"), m_modelo, m_concepto, m_ejercicio, m_periodo;
    bool m_alta = false;
    bool m_cargada = false;
    QGroupBox* m_fra = nullptr;
    ctlTextBox* m_txt[5] = {};
    QLabel* m_lbl[8] = {};
    QComboBox* m_cbo[3] = {};
    QPushButton* m_cmd[2] = {};
};

class F_CAB_REQ : public F_CABECERA {
public:
    explicit F_CAB_REQ(QWidget* parent = nullptr);
};

class F_CAB_REC : public F_CABECERA {
public:
    explicit F_CAB_REC(QWidget* parent = nullptr);
};
