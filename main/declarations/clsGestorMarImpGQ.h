#pragma once

#include <QString>

namespace dao {
class Database;
}

// The import marks of the user database: the identifiers that came in through
// a data import. Only the unmarking that the declarants need lives here until
// the import library takes this class over.
class clsGestorMarImpGQ {
public:
    // Deletes the marks of the identifier (trimmed, upper-cased; with
    // `p_booTodosLosQueComiencenPor` every mark beginning with it). An empty
    // identifier does nothing. Errors: a box titled "booDesMarcar".
    bool booDesMarcar(const QString& p_strIdentificador, dao::Database& p_Dtb,
                      bool p_booTodosLosQueComiencenPor = false);
};
