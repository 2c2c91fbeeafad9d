#pragma once

#include "platform/vb/collection.h"

#include <QString>

// A small list of values under names (names and values upper-cased and
// trimmed; names compared without regard to case).
class clsIdentificacion {
public:
    // False, after a box titled "Agregar Clave", when the name is present;
    // the first value stays.
    bool booAgregarClave(const QString& p_strCampo, const QString& p_strValorCampo);
    // "" after a box titled "Valor Clave" when the name is not present.
    QString strValorClave(const QString& p_strCampo) const;

private:
    vb::CollectionPtr colValoresClave = vb::Collection::create();
};
