#pragma once

#include <QDialog>
#include <QString>

#include "platform/vb/collection.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class clsRecurso;

// The guarantee offered with an appeal's request to suspend the appealed act:
// three boxes, stored through "RECURSO_SOLICITUD" into the appeal's row.
class F_SOL_SUSPENSION : public QDialog {
    Q_OBJECT

public:
    explicit F_SOL_SUSPENSION(QWidget* parent = nullptr);
    ~F_SOL_SUSPENSION() override;

    bool booAceptar = false;

    void Inicializar(clsRecurso* p_objRecurso, const QString& p_strIdioma, bool p_booAlta);

    QCheckBox* chk(int i) const { return m_chk[i]; }
    QPushButton* cmd(int i) const { return m_cmd[i]; }

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void Cargar();
    void Aceptar();
    void booPAN_MEM(const vb::CollectionPtr& p_colDatos);

    clsRecurso* m_recurso = nullptr;
    QString m_idioma = QStringLiteral("C");
    bool m_alta = false;
    QString m_pantalla;
    bool m_cargada = false;
    QGroupBox* m_fra = nullptr;
    QLabel* m_lbl[4] = {};
    QCheckBox* m_chk[4] = {};
    QPushButton* m_cmd[2] = {};
};
