#pragma once

#include "libs/additional/core/IEscrito.h"
#include "libs/additional/core/clsImpresion.h"
#include "libs/additional/writs/clsEscrito.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/collection.h"

#include <QDialog>
#include <QString>
#include <vector>

class QGroupBox;
class QLabel;
class QPushButton;

// The main window of a writ: a hub whose step buttons open the writ's
// sub-windows in a suggested order (each enables the next), a print button, an
// exit button and a button that reopens a stored writ. The window stores
// nothing itself; printing reads the stored writ back. The kinds differ in their
// steps (F_REQUER, F_RECTIF, F_RECURSO).
class F_ESCRITO : public QDialog, public IVentanaEscrito {
    Q_OBJECT

public:
    // The names one kind of writ uses.
    struct Nombres {
        const char* pantalla;            // the window's and its screen definition's name
        const char* titulo;              // design caption
        const char* objeto;              // the writ object
        const char* firma;               // place-and-date property, set for printing only
        const char* alegacion;           // allegations: property, connection
        const char* conexionAlegacion;
        const char* documentacion;       // documentation: property, connection
        const char* conexionDocumentacion;
        const char* conexionPersona;     // persons window: taxpayer's, representative's and writ's connections
        const char* conexionRepresentante;
        const char* conexionEscrito;
        const char* pantallaPersonas;
        const char* prefijoPersona;
        const char* prefijoRepresentante;
        bool datosBancarios;
        const char* tituloInicializar;
        std::vector<const char*> etiquetas;  // design captions of the steps' labels
    };

    ~F_ESCRITO() override;

    // The writ classes' window factory: the window of kind W, run modally.
    template <typename W>
    static clsEscrito::FabricaVentana Fabrica() {
        return [](clsEscrito& clase, const vb::CollectionPtr& contribuyente, const vb::CollectionPtr& representante,
                  const QString& idioma, const QString& modelo) {
            W ventana;
            ventana.Inicializar(clase, contribuyente, representante, idioma, modelo);
            ui::execDialog(ventana);
        };
    }

    // The writ class, its person values, the language ("C"/"E") and the model.
    void Inicializar(clsEscrito& p_objClase, const vb::CollectionPtr& p_colContribuyente,
                     const vb::CollectionPtr& p_colRepresentante, const QString& p_strIdioma,
                     const QString& p_strModelo);

    QWidget* ventana() override { return this; }
    void lngSecuencia(qint32 p_lngSecuencia) override { m_lngSecuencia = p_lngSecuencia; }
    qint32 lngSecuencia() const { return m_lngSecuencia; }
    // True while the writ has no row yet.
    bool booAlta() const { return m_alta; }

    QPushButton* cmd(int i) const { return m_cmd.at(size_t(i)); }
    QLabel* lbl(int i) const { return m_lbl.at(size_t(i)); }
    int intImprimir() const { return m_pasos; }
    int intSalir() const { return m_pasos + 1; }
    int intAbrir() const { return m_pasos + 2; }

    // Click on cmd(index).
    void cmd_Click(int p_intIndex);
    void ImprimirDocumento();

protected:
    F_ESCRITO(const Nombres& p_Nombres, QWidget* parent);
    void showEvent(QShowEvent* evento) override;

    // The step buttons, 0 to the number of labels less one.
    virtual void Paso(int p_intIndex) = 0;
    void Habilitar(int p_intDesde, int p_intHasta);
    // The persons window; True when accepted.
    bool MostrarDatosIdentificativos();
    void MostrarTexto(bool p_booAlegacion);

    const Nombres& m_nombres;
    const int m_pasos;
    clsEscrito* m_clase = nullptr;
    vb::CollectionPtr m_contribuyente, m_representante;
    QString m_idioma = QStringLiteral("C"), m_modelo;
    bool m_alta = true;

private:
    void Cargar();
    void RecuperarDatos();

    qint32 m_lngSecuencia = 0;
    bool m_cargada = false;
    clsImpresion m_impresion;
    QGroupBox* m_fra = nullptr;
    std::vector<QPushButton*> m_cmd;
    std::vector<QLabel*> m_lbl;
};
