#pragma once

#include <QString>

namespace vb {

// The description of the exception being handled: a run-time error's own, a
// library exception's text, or `otro` for anything else. Call it only inside a
// catch handler.
QString descripcionErrorActual(const QString& otro = QStringLiteral("Error desconocido"));

}  // namespace vb
