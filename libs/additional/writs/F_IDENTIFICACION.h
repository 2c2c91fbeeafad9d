#pragma once

#include "libs/additional/writs/F_CABECERA.h"

class QCheckBox;

// The appealed act of an appeal: the header design with the seven kinds of
// act, the settlement or file number and the amount. For models 200, 220 and
// 208 the body stays editable unless the act is a settlement.
class F_IDENTIFICACION : public F_CABECERA {
    Q_OBJECT

public:
    explicit F_IDENTIFICACION(QWidget* parent = nullptr);

    QCheckBox* chk(int i) const { return m_chk[i]; }
    QLabel* lbl(int i) const { return m_lbl[i]; }

protected:
    void CargarOrgano() override;

private:
    static bool booModeloEspecial(const QString& p_strModelo);
    void chk_Click(int p_intIndex);
    QCheckBox* m_chk[7] = {};
};
