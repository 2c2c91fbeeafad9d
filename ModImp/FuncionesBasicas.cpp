/*
 * Builds the print module's version text: the short overload supplies the running program's
 * version and the long one assembles the pieces.
 */
#include "ModImp/FuncionesBasicas.h"

#include "libs/printsupport/clsGestorParametros.h"
#include "platform/win/version.h"

namespace FuncionesBasicas {

QString strVersionModulo(const clsGestorParametros& p_objParametros, const QString& p_strSufijo) {
    return strVersionModulo(p_objParametros, p_strSufijo, win::programVersion());
}

QString strVersionModulo(const clsGestorParametros& p_objParametros, const QString& p_strSufijo,
                         const win::Version& p_Version) {
    // Declared outside the try so that a failure midway still returns the pieces already appended.
    QString texto;
    try {
        const QString sufijo = p_strSufijo.trimmed().isEmpty() ? QString() : QStringLiteral("-") + p_strSufijo;
        const win::Version& v = p_Version;
        texto = QStringLiteral("V%1.%2").arg(v.major).arg(v.minor);
        // With VOV off and no suffix, 3.1 revision 0 gives "V3.1 2" and revision 4 gives "V3.1.4
        // 2".
        if (v.revision > 0) texto += QStringLiteral(".%1").arg(v.revision);
        texto += QLatin1Char(' ');
        texto += p_objParametros.BooVov() ? QLatin1Char('1') : QLatin1Char('2');
        texto += sufijo;
    } catch (...) {
        // The text built so far is the answer.
    }
    return texto;
}

}  // namespace FuncionesBasicas
