#pragma once

#include "libs/additional/writs/F_ESCRITO.h"

// The main window of an appeal for reconsideration: appellant and
// representative (with the bank account), the appealed act, allegations,
// documentation and the request for suspension.
class F_RECURSO : public F_ESCRITO {
    Q_OBJECT

public:
    explicit F_RECURSO(QWidget* parent = nullptr);

protected:
    void Paso(int p_intIndex) override;

private:
    void MostrarIdentificacion();
    void MostrarSuspension();
};
