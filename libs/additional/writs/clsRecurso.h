#pragma once

#include "libs/additional/writs/clsEscrito.h"

// The appeal for reconsideration: object "RECURSO", table DA_RECURSO, print
// document "REP". Beside the family's rules it checks the appellant's bank
// account and the single appealed act, and derives the print flags.
class clsRecurso : public clsEscrito {
public:
    clsRecurso();
    void MostrarRecurso(const QString& p_strIdioma, const QString& p_strModelo, bool p_booPruebas) {
        strModelo = p_strModelo;
        Mostrar(p_strIdioma, p_strModelo, p_booPruebas);
    }
    // The flags become "X" or "" for printing; the body is kept for an
    // assessment of models 200, 220 and 208 that is not a settlement.
    void ObtenerValoresCalculados(const vb::CollectionPtr& p_colDatos, const QString& p_strIdioma) override;
    // The model last shown (the tests set it without a show).
    void Modelo(const QString& p_strModelo) { strModelo = p_strModelo; }

private:
    void BooleanToCheck(const QString& p_strPropiedad, const vb::CollectionPtr& p_colObjeto);
    QString strModelo;
};
