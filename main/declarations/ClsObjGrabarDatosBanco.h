#pragma once

#include "libs/filing/manager/IGrabarDatosBanco.h"
#include "platform/vb/collection.h"

class GQ130_MAIN;

// The bank account of one stored declaration (NIF, year, period, counter):
// booMEM_BAS writes the instance's account into the declaration's row, and
// booBAS_MEM reads the stored account into a data set's "DEC130". Both go
// through the SQL connection "DATOS_BANCARIOS". The filing manager's payment
// notice fills the inherited members and calls booMEM_BAS.
class ClsObjGrabarDatosBanco : public IGrabarDatosBanco {
public:
    explicit ClsObjGrabarDatosBanco(GQ130_MAIN& principal) : m_principal(principal) {}

    bool booMEM_BAS() override;
    // True only when a stored row was found and moved into the data set.
    bool booBAS_MEM(const vb::CollectionPtr& p_colDatos);

private:
    GQ130_MAIN& m_principal;
};
