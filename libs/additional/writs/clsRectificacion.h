#pragma once

#include "libs/additional/writs/clsEscrito.h"

// The rectification writ: object "RECTIFICACION", table DA_RECTIFICACION,
// print document "REC".
class clsRectificacion : public clsEscrito {
public:
    clsRectificacion();
    void MostrarRectificacion(const QString& p_strIdioma, const QString& p_strModelo, bool p_booPruebas) {
        Mostrar(p_strIdioma, p_strModelo, p_booPruebas);
    }
};
