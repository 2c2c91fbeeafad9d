#pragma once

#include "platform/vb/collection.h"

#include <QDialog>
#include <QString>
#include <QVector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The window in which a user types the parameters of a print-module run by
// hand: one row per parameter definition, labelled with its key. What was
// accepted is remembered in "~FicPar.ini" in the user's own folder, which then
// serves as the run's parameters file.
class frmCargarParametros : public QDialog {
    Q_OBJECT

public:
    explicit frmCargarParametros(QWidget* parent = nullptr);

    // "~FicPar.ini" in the user's own folder (win::userFolder).
    static QString strFicheroRecordado();

    // The parameter definitions, in order (rows keyed by column name).
    vb::CollectionPtr colPlantillaForm;
    // A row with nothing remembered shows its default.
    bool booValdef = false;
    // The window was left with Aceptar.
    bool booAceptar = false;
    // The entry file.
    QString strFicheroINI;
    // Aceptar could not keep every value in the entry file: the window closed
    // and the run must not go on with what the file holds.
    bool booNoGuardado = false;
    // What Aceptar took, each under its parameter's name.
    vb::CollectionPtr colValores;

    // Builds the rows and sizes the window; False (after a box) when it cannot.
    bool booCrearControles();

    // Window sizes in twips: the height that the rows ask for, never less than
    // what keeps both buttons below the logo.
    static int intAltoTwips(int p_intFilas);

private slots:
    void cmdAceptar_Click();
    void cmdCancelar_Click();
    void cmdEscogerFichero_Click();

private:
    struct Fila {
        QWidget* entrada;  // text box or printer list
        QLineEdit* texto;  // the text box, when the row has one
        QPushButton* boton;  // the browse button, hidden unless the row names a file
    };

    void crearPlantillas();
    void crearFila(const vb::CollectionPtr& def, int fila, int arriba);
    QString strRecordado(const vb::CollectionPtr& def) const;
    void colocar(QWidget* control, int izquierda, int arriba, int ancho, int alto);

    QVector<Fila> m_filas;
    QPushButton* m_cmdAceptar = nullptr;
    QPushButton* m_cmdCancelar = nullptr;
};
