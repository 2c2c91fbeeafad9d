#pragma once

#include "libs/additional/writs/clsEscrito.h"

// The answer to a requirement of the tax authority: object "CONTESTACION",
// table DA_REQUERIMIENTO, print document "REQ".
class clsRequerimiento : public clsEscrito {
public:
    clsRequerimiento();
    // Runs the writ's window in one session of the component.
    void MostrarRequerimiento(const QString& p_strIdioma, const QString& p_strModelo, bool p_booPruebas) {
        Mostrar(p_strIdioma, p_strModelo, p_booPruebas);
    }
};
