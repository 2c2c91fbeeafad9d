#pragma once

#include "libs/additional/writs/F_ESCRITO.h"

// The main window of a requirement answer: header, persons, allegations and
// documentation. The rectification writ's window (F_RECTIF) is the same with
// its own names.
class F_REQUER : public F_ESCRITO {
    Q_OBJECT

public:
    explicit F_REQUER(QWidget* parent = nullptr);

protected:
    F_REQUER(const Nombres& p_Nombres, bool p_booRectificacion, QWidget* parent);
    void Paso(int p_intIndex) override;

private:
    void MostrarCabecera();
    bool m_rectificacion;
};

class F_RECTIF : public F_REQUER {
    Q_OBJECT

public:
    explicit F_RECTIF(QWidget* parent = nullptr);
};
