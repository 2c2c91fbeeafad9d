#pragma once

#include "common/clsListView.h"

#include <QTreeWidget>
#include "common/clsManejadorControles.h"
#include "platform/vb/collection.h"

#include <QList>
#include <QSet>
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class clsGesPresentacion;

// The selection screen: the declarations of the filing manager's query in a
// list, filter boxes above it, and the commands that print them, put them into
// an electronic filing file or change the payment method of one. The list never
// sorts: the order is the query's, and each row carries its own position in
// colDeclaraciones, so the rows chosen on screen are the declarations shown.
class F_SELECCION : public QDialog {
    Q_OBJECT
public:
    explicit F_SELECCION(QWidget* parent = nullptr);
    ~F_SELECCION() override;

    bool booActivo = true;
    clsGesPresentacion* objGesPresentacion = nullptr;

    void Form_Load();
    void CargarLista();
    void RecargarCombos();
    void cboSeleccion_Click(int index);
    void cmd_Click(int index);
    void cmdImprimirLista_Click();
    // The list printed on the library's current printer (Courier New 8, landscape).
    void ImprimirLista();
    QString strLineaTitulos() const;
    QString strLineaDeclaracion(const vb::CollectionPtr& p_colFila) const;
    bool booEnProceso() const { return m_enProceso; }
    // Esc closes it as the close box does (refused during a run).
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CrearControles();
    void InicializarPantalla();
    // Each column as wide as its heading and its texts (a width kept in the
    // user's settings stays as kept), the last one taking the room left over;
    // done at each load, as the rows shown change.
    void AjustarColumnas();
    // The rows selected on screen, as positions in colDeclaraciones (from 1).
    QList<qint32> colIndicesSeleccionados() const;
    void Presentar(const QString& tipo);
    void CambiarFormaPago();
    bool booAdmiteCopias();
    // False, after telling the user why, when no printer is installed.
    bool booHayImpresora();

    QTreeWidget* m_lst;
    QList<QComboBox*> m_cbo;
    QList<QLabel*> m_lblCombo;
    QLabel* m_lbl[5];
    QPushButton* m_cmd[5];
    QPushButton* m_cmdSelAll;
    QPushButton* m_cmdImprimirLista;
    QWidget* m_fra;
    clsListView m_lista;
    clsManejadorControles m_manejador;
    QSet<int> m_anchosGuardados;  // columns whose width came from the user's settings
    bool m_cargando = false;
    bool m_enProceso = false;
};
