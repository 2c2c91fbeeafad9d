#pragma once

#include <QString>

// The description of the error being handled, for the format converters' error
// lists: a run-time error's own, a library exception's text, or the run time's
// description of error 0 for anything else. Only valid inside a catch handler.
QString strDescripcionErrorActual();
