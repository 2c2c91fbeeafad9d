/*
 * Keeps named texts and writes them into strings in place of their tokens. strReemplazarVariables
 * works on a copy and takes the variables one after another, trying for each the plain token, then
 * the plus offset, then the minus offset. The offsets go through reemplazarDesplazamiento, which
 * asks booDesplazamientoNumerico whether the offset counts. A value put in becomes part of the
 * text that later steps search.
 */
#include "libs/database/storage/clsGestorVariables.h"

#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"
#include "platform/vb/regional.h"

#include <QRegularExpression>

#include <cmath>

namespace {

const QString kInicio = QStringLiteral("{$");
const QString kFin = QStringLiteral("$}");

// An offset counts when it is an optionally signed decimal number, with the
// user's decimal separator, blanks around it allowed. Anything else (letters,
// exponents, grouping) leaves the token as it is.
bool booDesplazamientoNumerico(const QString& texto, double& valor) {
    const QString decimal = QRegularExpression::escape(QString(vb::regional().decimal));
    // The pattern is compiled once per thread and again only when the decimal separator changes.
    // The separator is escaped because a bare "." would match any character.
    static thread_local QString patronDe;
    static thread_local QRegularExpression patron;
    if (patronDe != decimal) {
        patron = QRegularExpression(QStringLiteral("^\\s*([+-]?\\d+(?:%1\\d+)?)\\s*$").arg(decimal));
        patronDe = decimal;
    }
    const auto encaje = patron.match(texto);
    if (!encaje.hasMatch()) return false;
    QString numero = encaje.captured(1);
    numero.replace(vb::regional().decimal, QLatin1Char('.'));
    valor = numero.toDouble();
    return true;
}

}  // namespace

bool clsGestorVariables::booAgregarVariable(const QString& p_strNombre, const QString& p_strValor) {
    return ui::trapErrors(QStringLiteral("booAgregarVariable"), false, [&] {
        colVariables.Add(p_strValor, p_strNombre.trimmed().toUpper());
        return true;
    });
}

QString clsGestorVariables::strReemplazarVariables(const QString& p_strCadena) const {
    QString trabajo = p_strCadena;
    bool fallo = false;
    for (auto it = colVariables.begin(); it != colVariables.end(); ++it) {
        const Variable variable{it.key(), it->toString()};
        // The null character stands for the plain token, without offset.
        for (const QChar signo : {QChar(), QChar(u'+'), QChar(u'-')}) {
            // Without both marks no token can be left; the next variable meets
            // the same test, so such a text comes back unchanged.
            if (!trabajo.contains(kInicio) || !trabajo.contains(kFin)) break;
            if (signo.isNull()) {
                trabajo.replace(kInicio + variable.nombre + kFin, variable.valor, Qt::CaseSensitive);
                continue;
            }
            // Each offset step is trapped by itself, so the loop goes on after a failure; one
            // failure is enough to discard the whole working copy at the end.
            const bool bien = ui::trapErrors(QStringLiteral("strReemplazarVariables"), false, [&] {
                reemplazarDesplazamiento(trabajo, variable, signo);
                return true;
            });
            fallo = fallo || !bien;
        }
    }
    return fallo ? p_strCadena : trabajo;
}

void clsGestorVariables::reemplazarDesplazamiento(QString& texto, const Variable& variable, QChar signo) {
    const QString inicio = kInicio + variable.nombre + signo;
    const qsizetype p = texto.indexOf(inicio, 0, Qt::CaseSensitive);
    if (p < 0) return;
    const qsizetype q = texto.indexOf(kFin, p + 1, Qt::CaseSensitive);
    if (q < 0) return;
    const QString token = texto.mid(p, q + kFin.size() - p);
    QString desplazamiento = token;
    // With EJERCICIO at 2015, "{$EJERCICIO-1$}" loses "{$EJERCICIO-" and "$}", leaving "1", and
    // the token becomes "2014".
    desplazamiento.remove(inicio, Qt::CaseSensitive).remove(kFin, Qt::CaseSensitive);
    double n = 0;
    if (!booDesplazamientoNumerico(desplazamiento, n)) return;
    const double base = vb::Val(variable.valor);
    const double resultado = signo == QLatin1Char('+') ? base + n : base - n;
    // Checked before the replacement, so an overflow leaves the text untouched by this step.
    if (!std::isfinite(n) || !std::isfinite(resultado)) throw vb::Error::standard(vb::err::Overflow);
    texto.replace(token, vb::CStr(resultado), Qt::CaseSensitive);
}
