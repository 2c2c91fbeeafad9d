#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class clsGesPresentacion;

// The sort order of the selection screen's list: the sortable fields not yet
// used on the left, the order on the right, first key first. Every move changes
// the filing manager's colOrden at once.
class F_ORDEN : public QDialog {
    Q_OBJECT
public:
    explicit F_ORDEN(QWidget* parent = nullptr);

    bool booDatosModificados = false;
    clsGesPresentacion* objGesPresentacion = nullptr;

    void Mostrar();
    void Form_Load();
    void cmd_Click(int index);

private:
    void LlenarListas();

    QLabel* m_lbl[2];
    QListWidget* m_lst[2];
    QPushButton* m_cmd[4];
    QPushButton* m_cmdSalir;
};
