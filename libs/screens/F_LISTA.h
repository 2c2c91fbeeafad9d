#pragma once

#include "common/clsManejadorControles.h"
#include "platform/vb/collection.h"

#include <QDialog>
#include <QString>

class FlexGrid;
class QPushButton;
class QRadioButton;

// The pick list: entries of a list of codes with descriptions in a two-column
// grid, code and description in the user's language, with entries hidden or
// restricted by code, the caller's code selected, and re-sorting by code or
// description. The caller sets the members, calls Cargar and runs the dialog;
// after it closes, booAceptar tells whether the user accepted and strCodigo
// and strDescripcion hold the entry picked.
//
// An entry is a collection with "CODIGO", "DES_CAS" and "DES_EUS".
class F_LISTA : public QDialog {
    Q_OBJECT

public:
    explicit F_LISTA(QWidget* parent = nullptr);
    ~F_LISTA() override;

    // Window size in twips; 0 keeps the designed size.
    qint32 lngAlto = 0;
    qint32 lngAncho = 0;
    QString strTitulo = QStringLiteral("Korvanko Foru Aldundia");
    // Captions of the two order options; blank for the default ones.
    QString strDescripcionOption1;
    QString strDescripcionOption2;
    // "E" Basque, anything else Spanish.
    QString strIdioma = QStringLiteral("C");
    vb::CollectionPtr Lista;
    bool booAceptar = false;
    // In: the code to select; out: the code picked.
    QString strCodigo;
    QString strDescripcion;
    // Codes not shown; when the show list is given, only its codes are shown.
    vb::CollectionPtr colDatosAOcultar;
    vb::CollectionPtr colDatosAMostrar;
    bool booOrdenable = true;

    // Lays the window out from the members (the window's load).
    void Cargar();

    FlexGrid* grdLista() const { return m_grid; }
    QRadioButton* opt(int i) const { return m_opt[i]; }
    QPushButton* cmd(int i) const { return m_cmd[i]; }

    void Aceptar();
    void reject() override;

protected:
    // The extended window passes its own design.
    struct Diseno {
        QSize ventana;
        QRect grid, opt0, opt1, cmd0, cmd1;
        const char* fuenteOpciones;
        double puntosOpciones;
    };
    F_LISTA(const Diseno& diseno, QWidget* parent);

    void resizeEvent(QResizeEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    // The extended window shows the selected entry's description.
    virtual void RefrescarDescripcion() {}
    virtual void RegistrarControles();

    clsManejadorControles m_manejador;

private:
    static Diseno disenoSimple();
    void crearControles(const Diseno& diseno);
    void textos();
    void llenar();
    bool mostrada(const QString& codigo) const;
    void seleccionarFilaCompleta(qint32 fila);
    void cambioSeleccion();
    void ordenar(int columna);

    FlexGrid* m_grid = nullptr;
    QRadioButton* m_opt[2] = {nullptr, nullptr};
    QPushButton* m_cmd[2] = {nullptr, nullptr};
    QString m_claveDescripcion = QStringLiteral("DES_CAS");
    bool m_cargada = false;
    qint32 m_mostradas = 0;
};
