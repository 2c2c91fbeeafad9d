#pragma once

#include "platform/vb/collection.h"

#include <QString>

class clsGesPresentacion;

// The main program's presentation object as the selection screen calls it back.
// The main program implements it; the filing manager only keeps it.
class IPresentacion {
public:
    virtual ~IPresentacion() = default;
    // Checks the chosen declaration rows for a run of kind "I" (e-filing) or "P"
    // (print); each failed check adds a text to p_colErrores.
    virtual bool booValidarSeleccion(const vb::CollectionPtr& p_colFilas, const QString& p_strTipo,
                                     const vb::CollectionPtr& p_colErrores) = 0;
    // Runs the whole presentation road for the rows; p_booRefrescar is set once the
    // declarations were stamped, so that the screen reloads its list.
    virtual bool booRealizarPresentacion(const vb::CollectionPtr& p_colFilas, const QString& p_strTipo,
                                         bool& p_booRefrescar, clsGesPresentacion& p_objGesPresentacion) = 0;
    // Offers the change of payment method of one declaration row.
    virtual bool booModificarFormaPago(clsGesPresentacion& p_objGesPresentacion, const vb::CollectionPtr& p_colFila) = 0;
};
