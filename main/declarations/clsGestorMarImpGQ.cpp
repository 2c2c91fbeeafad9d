/*
 * Deletes import marks from the user database, either those of one identifier or those that begin
 * with it, and reports the outcome as a bool.
 */
#include "main/declarations/clsGestorMarImpGQ.h"

#include "platform/dao/database.h"
#include "platform/ui/dialogs.h"

bool clsGestorMarImpGQ::booDesMarcar(const QString& p_strIdentificador, dao::Database& p_Dtb,
                                     bool p_booTodosLosQueComiencenPor) {
    return ui::trapErrors(QStringLiteral("booDesMarcar"), false, [&] {
        const QString id = p_strIdentificador.trimmed().toUpper();
        // With the prefix form, an empty identifier would compare zero characters with an empty
        // text and so match every mark.
        if (id.isEmpty()) return true;
        if (p_booTodosLosQueComiencenPor)
            // A prefix compared as text, so that wildcard characters in the identifier match only themselves.
            p_Dtb.Execute(QStringLiteral("DELETE FROM MARCAS_IMPORTACION WHERE UPPER(SUBSTR(IDENTIFICADOR, 1, ?)) = ?"),
                          {id.length(), id});
        else
            p_Dtb.Execute(QStringLiteral("DELETE FROM MARCAS_IMPORTACION WHERE IDENTIFICADOR = ?"), {id});
        return true;
    });
}
