#pragma once

#include <QString>

struct VARGLOBAL;
class IEscrito;

// The additional-data component's module of procedures. A session opens the
// component's databases and managers around one show of a writ.
namespace PRINCIPAL {

// The codes of the writs, which are also their print documents' codes.
inline constexpr const char* kRequerimiento = "REQ";
inline constexpr const char* kRectificacion = "REC";
inline constexpr const char* kRecurso = "REP";

// Opens the session into `p_Globales`: write database, definitions database
// (_DA/DEZ14.MDB, read-only), messages, screens, objects, SQL connections and
// the print engine started for the writ's document `p_strTipo` (revision 1
// with the test flag), then the writ's period manager reads the main
// program's lists. False after any failure, when everything the start opened
// has been released again (so a later exclusive use of the user database is
// not kept out); a missing read-database path is said in a box.
bool booInicializarSesion(VARGLOBAL& p_Globales, bool p_booPruebas, const QString& p_strTipo,
                          const QString& p_strIdioma, IEscrito& p_objClase);

// Releases every manager of the session; harmless when there is none.
void FinalizarSesion(VARGLOBAL& p_Globales);

}  // namespace PRINCIPAL
