#pragma once

#include "platform/vb/collection.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class GQ130_MAIN;
class QCheckBox;
class QLabel;
class QPushButton;
class clsDeclaracion;
class clsGestorPantallas;
class ctlTextBox;

// The entry window of one form-130 declaration. The screen manager binds its
// boxes to the properties of "DEC130" (and its data labels to the declarant);
// the window recomputes the derived boxes whenever a changed box is left, and
// saves on Aceptar, or before printing or making the filing file, after which
// it hands the saved data set to the presentation.
//
// The opener sets strIdioma, booAlta and Datos ("DECLARANTE" and "DEC130");
// Mostrar loads it and returns once it has closed; DatosGrabados then holds the
// data set last saved, with its counter.
class F_DECLARACION130 : public QDialog {
    Q_OBJECT
public:
    F_DECLARACION130(GQ130_MAIN& principal, clsGestorPantallas* pantallas, QWidget* parent = nullptr);
    ~F_DECLARACION130() override;

    QString strIdioma = QStringLiteral("C");
    QString strNombre = QStringLiteral("F_DECLARACION130");
    vb::CollectionPtr Datos = vb::Collection::create();
    vb::CollectionPtr DatosGrabados;
    bool booAlta = false;
    bool booAceptado = false;
    bool booActivo = false;
    // The presentation of the saved declaration, "P" print or PDF, "I" filing file.
    std::function<void(const vb::CollectionPtr& datos, const QString& tipo)> Presentar;

    void Mostrar();
    void Cargar();
    void cmd_Click(int indice);
    void txt_LostFocus(int indice);

    ctlTextBox* txt(int indice) const;
    QPushButton* cmd(int indice) const { return m_cmd[indice]; }

public slots:
    void reject() override;
    void done(int resultado) override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void Construir();
    void MemoriaAPantalla(const vb::CollectionPtr& datos);
    vb::CollectionPtr PantallaAMemoria();
    QString strDescripcionPeriodo(const QString& codigo) const;
    QString strCodigoPeriodo(const QString& descripcion) const;

    GQ130_MAIN& m_principal;
    clsGestorPantallas* m_pantallas;
    std::unique_ptr<clsDeclaracion> m_declaracion;
    bool m_booCambiado = false;
    QPushButton* m_cmd[4] = {};
};
