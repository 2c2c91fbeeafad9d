/*
 * Type codes are trimmed and upper-cased, then compared with the manager's constants. Validation
 * accepts just the full forms, while the three type tests share one helper that also takes a short
 * form.
 */
#include "libs/errors/clsDefError.h"

#include "libs/errors/clsGestorErrores.h"
#include "platform/ui/dialogs.h"

bool clsDefError::booValidarTipoError(QString& p_strTipo) const {
    return ui::trapErrors(QStringLiteral("Validar Tipo Error"), false, [&] {
        p_strTipo = p_strTipo.trimmed().toUpper();
        return p_strTipo == clsGestorErrores::strCodigoGRAVE() || p_strTipo == clsGestorErrores::strCodigoAVISO() ||
               p_strTipo == clsGestorErrores::strCodigoMENSAJE();
    });
}

bool clsDefError::booValidarTipoError(const QString& p_strTipo) const {
    // The copy leaves the caller's text untouched and, being non-const, selects the reference
    // overload; passing p_strTipo itself would recurse.
    QString tipo = p_strTipo;
    return booValidarTipoError(tipo);
}

namespace {
// Only tipo is normalised, so corto must be upper case: " avi " becomes "AVI" and matches.
bool booTipoEs(const QString& tipo, const QString& completo, const char* corto) {
    const QString t = tipo.trimmed().toUpper();
    return t == completo || t == QLatin1String(corto);
}
}  // namespace

bool clsDefError::booEsAviso(const clsGestorErrores& p_objGesErrores) const {
    return booTipoEs(strTipo, p_objGesErrores.strCodigoAVISO(), "AVI");
}

bool clsDefError::booEsGrave(const clsGestorErrores& p_objGesErrores) const {
    return booTipoEs(strTipo, p_objGesErrores.strCodigoGRAVE(), "GRV");
}

bool clsDefError::booEsMensaje(const clsGestorErrores& p_objGesErrores) const {
    return booTipoEs(strTipo, p_objGesErrores.strCodigoMENSAJE(), "MEN");
}
