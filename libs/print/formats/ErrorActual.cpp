/*
 * Forwards the error being handled, falling back on error 0's standard description.
 */
#include "libs/print/formats/ErrorActual.h"

#include "platform/vb/error.h"
#include "platform/vb/erroractual.h"

QString strDescripcionErrorActual() { return vb::descripcionErrorActual(vb::Error::standardDescription(0)); }
