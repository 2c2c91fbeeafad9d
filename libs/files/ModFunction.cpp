/*
 * Pads text and numbers to fixed widths, reads whole numbers from text, and tells when a sequence
 * of records enters a new section. Both number readers share one rounding and 32-bit range check.
 */
#include "libs/files/ModFunction.h"

#include "platform/vb/conversion.h"
#include "platform/vb/error.h"
#include "platform/vb/rounding.h"

#include <QRegularExpression>

namespace ModFunction {

QString strRellenarTexto(qint16 ancho, const QString& texto, bool cortar) {
    if (ancho < 0) return texto;
    if (texto.size() > ancho) return cortar ? texto.left(ancho) : texto;
    return texto + QString(ancho - texto.size(), QLatin1Char(' '));
}

QString strRellenarNumero(qint32 valor, qint16 ancho) {
    // Zero counts as no digits, so in width 4 it gives four blanks, while 37 gives two blanks and
    // "37".
    const QString digitos = valor == 0 ? QString() : QString::number(valor);
    if (ancho < 0) return digitos;
    if (digitos.size() > ancho) return digitos.left(ancho);
    return QString(ancho - digitos.size(), QLatin1Char(' ')) + digitos;
}

namespace {
long entero32(double v) {
    // Ties go to the even number: 2.5 gives 2, 3.5 gives 4. The range is checked after rounding.
    const double r = vb::roundTo(v, 0, vb::Rounding::HalfEven);
    if (r > 2147483647.0 || r < -2147483648.0) throw vb::Error(vb::err::Overflow, QStringLiteral("Desbordamiento"));
    return long(r);
}
}  // namespace

long lngNumeroColumna(const QString& texto) {
    // The whole text must be a plain number: "1,5" or "1e3" gives 0.
    static const QRegularExpression numero(QStringLiteral("^ *[+-]?(\\d+(\\.\\d*)?|\\.\\d+) *$"));
    if (!numero.match(texto).hasMatch()) return 0;
    return entero32(texto.trimmed().toDouble());
}

long lngNumeroInicial(const QString& texto) { return entero32(vb::Val(texto)); }

// The caller keeps the state between records. Starting from " ", the classes INI, X, X, FIR return
// true, true, false, true.
bool booNuevaSeccion(const QString& clase, QString& estado) {
    const bool ini = clase == QLatin1String("INI");
    const bool fir = clase == QLatin1String("FIR");
    if (estado == QLatin1String("I")) {
        if (ini || fir) return false;
        estado = QStringLiteral("D");
        return true;
    }
    if (estado == QLatin1String("D")) {
        if (ini) estado = QStringLiteral("I");
        if (fir) estado = QStringLiteral(" ");
        return ini || fir;
    }
    // Outside a declaration only its opening record starts one.
    if (ini) estado = QStringLiteral("I");
    return ini;
}

}  // namespace ModFunction
