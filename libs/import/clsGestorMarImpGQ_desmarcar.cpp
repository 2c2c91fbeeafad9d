// Unmarking lives in a file of its own: the declarants' library still carries
// its own copy of this one member, and a program that links both libraries
// must find it in one object only.
#include "libs/import/clsGestorMarImpGQ.h"

#include "platform/dao/database.h"
#include "platform/ui/dialogs.h"

bool clsGestorMarImpGQ::booDesMarcar(const QString& p_strIdentificador, dao::Database& p_Dtb,
                                     bool p_booTodosLosQueComiencenPor) {
    return ui::trapErrors(QStringLiteral("booDesMarcar"), false, [&] {
        const QString id = strNormalizar(p_strIdentificador);
        if (id.isEmpty()) return true;
        if (p_booTodosLosQueComiencenPor)
            // A prefix compared as text, so that wildcard characters in the identifier match only themselves.
            return booEjecutar(p_Dtb,
                               QStringLiteral("DELETE FROM MARCAS_IMPORTACION WHERE UPPER(SUBSTR(IDENTIFICADOR, 1, ?)) = ?"),
                               {id.length(), id});
        return booEjecutar(p_Dtb, QStringLiteral("DELETE FROM MARCAS_IMPORTACION WHERE IDENTIFICADOR = ?"), {id});
    });
}
