#pragma once

#include "platform/vb/collection.h"

#include <QDialog>
#include <QString>
#include <memory>

class QPushButton;
class QTreeWidget;
class clsGesMSG;
class clsListView;

namespace MotorImpresion {

class clsManejadorControles;

// The pages of a document, one row each (position, sheet number, description):
// in selection mode the user ticks pages, otherwise chooses one. The caller
// fills the public members, runs Mostrar and reads the answer; the window pages
// nothing itself. A row's position (from 1) is the page number callers use.
class F_LISTA_PAGINAS : public QDialog {
    Q_OBJECT
public:
    explicit F_LISTA_PAGINAS(QWidget* parent = nullptr);
    ~F_LISTA_PAGINAS() override;

    bool booModoSeleccion = false;
    // One page property list per page; unset leaves the list empty.
    vb::CollectionPtr colPaginas;
    std::shared_ptr<clsGesMSG> objGesMensajes;
    QString strTituloAlternativo;
    // In (single choice): the row to preselect, 0 for the first. Out: the row chosen.
    qint32 lngPaginaSeleccionada = 0;
    // Out (selection mode): the ticked rows, ascending.
    vb::CollectionPtr colPaginasSeleccionadas;
    bool booAceptar = false;

    // Loads the window and runs it modally through the dialog layer.
    void Mostrar();
    void cmd_Click(int Index);
    void lvPaginas_DblClick();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CrearControles();
    void Form_Load();
    void Form_Activate();
    void CargarPaginas();
    QString strMensaje(const QString& codigo) const;

    QTreeWidget* m_lvPaginas;
    QPushButton* m_cmd[2];
    std::unique_ptr<clsManejadorControles> m_manejador;
    std::unique_ptr<clsListView> m_lista;
    bool m_cargada = false;
    bool m_primeraVez = false;
};

}  // namespace MotorImpresion
