#pragma once

#include <QString>

// A run asked to stop from outside: the desktop ending the session (TERM, HUP)
// or Ctrl-C when started by hand (INT). The handlers only note the signal; the
// run looks at each of its steps, ends as a cancelled run does (its log closed,
// its folder removed) and says which signal stopped it.
namespace Parada {

// Installs the handlers for TERM, INT and HUP.
void Instalar();
// The signal that asked the run to stop; 0 while none has.
int intSenal();
// "SIGTERM", "SIGINT", "SIGHUP" or the number.
QString strNombre(int p_intSenal);

}  // namespace Parada
