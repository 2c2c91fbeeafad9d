#pragma once

#include "platform/win/version.h"

#include <QString>

class clsGestorParametros;

// The print module's own shared procedures, beside the general ones of the
// same module name.
namespace FuncionesBasicas {

// "V", major, ".", minor[, ".", revision when above 0], a blank, "1" when the
// run's VOV flag is set or "2", then "-" and the suffix when the suffix is not
// blank (kept as given). Whatever cannot be made stays out.
QString strVersionModulo(const clsGestorParametros& p_objParametros, const QString& p_strSufijo);
// The same for a given version of the program.
QString strVersionModulo(const clsGestorParametros& p_objParametros, const QString& p_strSufijo,
                         const win::Version& p_Version);

}  // namespace FuncionesBasicas
