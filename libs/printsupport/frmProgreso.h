#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace impresion {

// The small window of a long print-module run: a step line, a bar with its
// percentage, the overall line and a cancel button whose confirmation the run
// polls. Not the filing dialogs' window of the same name (presentacion::): this
// one belongs to the progress manager of the print module, which drives every
// part of it.
class frmProgreso : public QWidget {
    Q_OBJECT

public:
    explicit frmProgreso(QWidget* parent = nullptr);

    bool booCancelado = false;
    QString strMensajeCancelacion;
    QString strIdioma;

    // Closes the window without asking, as the manager does when released.
    void CerrarDesdePrograma();

    QLabel* lblProceso = nullptr;
    QWidget* fraEtiqueta = nullptr;
    QLabel* lblProgreso = nullptr;
    QLabel* lblPorcentajeProgreso = nullptr;
    QPushButton* cmdCancelar = nullptr;
    QLabel* lblProcesoGeneral = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void cmdCancelar_Click();

private:
    bool booConfirmarCancelacion();

    bool m_cierreDelPrograma = false;
};

}  // namespace impresion
