// Amounts in their screen, database and file forms.
#include "common/FCC.h"

#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace {

const QString kDemasiadoGrande = QStringLiteral("Importe demasiado grande");
// The largest whole amount a currency value holds.
constexpr qint64 kMaximoEntero = std::numeric_limits<qint64>::max() / vb::Currency::Scale;

bool esDigito(QChar c) { return c >= u'0' && c <= u'9'; }

// Keeps the number of decimals a valid index for the five-entry tables kUnidad and kDivisor.
int acotarDecimales(int decimales) { return std::clamp(decimales, 0, 4); }

// A run of digits as a 64-bit integer; false when it does not fit.
bool leerDigitos(const QString& digitos, qint64& valor) {
    // On failure valor holds the digits read so far, so it has meaning only when the result is
    // true.
    valor = 0;
    for (QChar c : digitos) {
        const int d = c.unicode() - u'0';
        // Tested before multiplying, since signed overflow is undefined. With valor at
        // 922337203685477580 a further 7 still fits (the bound is that same number), while an 8
        // lowers the bound by one and is refused.
        if (valor > (std::numeric_limits<qint64>::max() - d) / 10) return false;
        valor = valor * 10 + d;
    }
    return true;
}

// The integer part of an amount; false when it lies beyond the currency range.
bool leerParteEntera(const QString& entero, vb::Currency& parte) {
    // An empty part is a valid zero, and must be caught before booSoloDigitos, which would accept
    // it as well.
    if (entero.isEmpty()) {
        parte = vb::Currency();
        return true;
    }
    // A stray character is an error, caught by the trap in booFormarCurrency; a number that is too
    // large is a plain false, so that the caller can show its own message.
    if (!FCC::booSoloDigitos(entero)) throw vb::Error::standard(vb::err::TypeMismatch);
    qint64 valor = 0;
    // Two limits: the digits may overflow 64 bits, or fit there and still be too large once
    // multiplied by the currency scale.
    if (!leerDigitos(entero, valor) || valor > kMaximoEntero) return false;
    parte = vb::Currency::fromWhole(valor);
    return true;
}

// The decimal digits read as a whole number and divided by ten once per digit.
vb::Currency leerFraccion(const QString& decimales) {
    if (decimales.isEmpty()) return vb::Currency();
    if (!FCC::booSoloDigitos(decimales)) throw vb::Error::standard(vb::err::TypeMismatch);
    qint64 valor = 0;
    if (!leerDigitos(decimales, valor)) throw vb::Error::standard(vb::err::Overflow);
    vb::Currency fraccion = vb::Currency::fromWhole(valor);
    // One division per digit, not per significant digit, keeps the leading zeros: "05" is 5, then
    // 0.5, then 0.05.
    for (qsizetype i = 0; i < decimales.size(); ++i) fraccion = fraccion / 10;
    return fraccion;
}

bool booRedondear(vb::Currency importe, int decimales, vb::Currency& resultado) {
    // An amount without more decimals than the rounding keeps is already rounded.
    static constexpr qint64 kUnidad[] = {10000, 1000, 100, 10, 1};
    // raw() counts ten-thousandths. 12.5 is 125000, a multiple of the unit 1000 for one decimal,
    // so it returns unchanged without entering the trap; 12.3456 to two decimals leaves 56 over
    // 100 and goes on to be rounded.
    if (importe.raw() % kUnidad[acotarDecimales(decimales)] == 0) {
        resultado = importe;
        return true;
    }
    return ui::trapErrors(QStringLiteral("Redondear"), false, [&] {
        // resultado is assigned only once the rounding has succeeded, so a failure leaves the
        // caller's value as it was.
        resultado = importe == vb::Currency() ? importe
                                              : importe.rounded(acotarDecimales(decimales),
                                                                vb::Rounding::HalfAwayFromZero);
        return true;
    });
}

// An amount already rounded, written out: its sign when below zero, its whole
// digits (grouped by three with `miles` unless that is NUL) and, after the
// separator, the first `decimales` (0 to 4) of its four decimal digits.
// Written from the end into a buffer and made a text once.
QString textoImporte(vb::Currency redondeado, int decimales, QChar separador, QChar miles) {
    // The caller must have rounded the amount to the same decimals and kept them within 0 to 4:
    // further digits are dropped here, not rounded.
    const qint64 bruto = redondeado.raw();
    // Negated as unsigned because the lowest 64-bit value has no positive signed counterpart.
    const quint64 magnitud = bruto < 0 ? quint64(0) - quint64(bruto) : quint64(bruto);
    // Sign, 15 whole digits and 4 separators between them, separator and 4 decimals.
    char16_t texto[32];
    char16_t* const fin = texto + std::size(texto);
    char16_t* p = fin;
    if (decimales > 0) {
        static constexpr quint64 kDivisor[] = {10000, 1000, 100, 10, 1};
        // For two decimals, 12.05 has 500 ten-thousandths, and 500 / 100 is 5.
        quint64 fraccion = magnitud % quint64(vb::Currency::Scale) / kDivisor[decimales];
        // Runs exactly once per decimal, whatever is left of the fraction, so 5 with two decimals
        // is written "05".
        for (int i = 0; i < decimales; ++i, fraccion /= 10) *--p = char16_t(u'0' + fraccion % 10);
        *--p = separador.unicode();
    }
    quint64 entero = magnitud / quint64(vb::Currency::Scale);
    int cifras = 0;
    // Tested at the end so that an amount below one still gets its zero: "0,50".
    do {
        // The separator goes in just before the fourth, seventh and later digits, so none is left
        // hanging in front of the number.
        if (cifras > 0 && cifras % 3 == 0 && !miles.isNull()) *--p = miles.unicode();
        *--p = char16_t(u'0' + entero % 10);
        entero /= 10;
        ++cifras;
    } while (entero != 0);
    // The sign comes from the rounded amount: -0.004 to two decimals is zero by now and shows no
    // minus.
    if (bruto < 0) *--p = u'-';
    // QString copies the characters, which is necessary because the buffer ends with this
    // function.
    return QString(reinterpret_cast<const QChar*>(p), fin - p);
}

QString textoBaseDatos(vb::Currency importe, int decimales) {
    // The screen's text without thousands separators, a point for its comma.
    decimales = acotarDecimales(decimales);
    // Tested before rounding, so only an exact zero is empty: 0.004 to two decimals is written
    // "0.00".
    if (importe == vb::Currency()) return QString();
    vb::Currency redondeado;
    if (!booRedondear(importe, decimales, redondeado)) return QString();
    return textoImporte(redondeado, decimales, u'.', QChar());
}

}  // namespace

namespace FCC {

QString strSeparadorDecimal() { return QStringLiteral(","); }

// Takes whichever of comma and point the decimal separator leaves free, so the two cannot
// coincide.
QString strSeparadorMiles() { return strSeparadorDecimal() == u'.' ? QStringLiteral(",") : QStringLiteral("."); }

void SepararNumeroEnPartes(const QString& texto, const QString& separador, QString& signo, QString& entero,
                           QString& decimales, int maxDecimales) {
    QString numero = texto.trimmed();
    // The parts are built in locals and handed over at the end, so an output may be the same
    // variable as texto or separador.
    QString s, e, d;
    if (!numero.isEmpty() && (numero[0] == u'-' || numero[0] == u'+')) {
        s = numero[0];
        numero[0] = u' ';
    }
    bool enDecimales = false;
    for (QChar c : numero) {
        // With "," as separator, "1.234,56" gives "1234" and "56". A second separator changes
        // nothing: "1,2,3" gives "1" and "23".
        if (esDigito(c))
            (enDecimales ? d : e).append(c);
        else if (QString(c) == separador)
            enDecimales = true;
    }
    if (s == u'+') s.clear();
    if (e.isEmpty()) e = QStringLiteral("0");
    if (d.isEmpty()) d = QStringLiteral("0");
    // With maxDecimales at 0 or below, all the decimals stay.
    if (maxDecimales > 0 && d.size() > maxDecimales) d.truncate(maxDecimales);
    signo = s;
    entero = e;
    decimales = d;
}

bool booFormarCurrency(const QString& signo, const QString& entero, const QString& decimales,
                       vb::Currency& importe) {
    // Tells the range failure apart from errors the trap has already reported, so each failure
    // shows a single message.
    bool demasiadoGrande = false;
    const bool ok = ui::trapErrors(QStringLiteral("Formar Currency"), false, [&] {
        vb::Currency total;
        if (!leerParteEntera(entero.trimmed(), total)) {
            demasiadoGrande = true;
            return false;
        }
        total += leerFraccion(decimales.trimmed());
        // The sign applies to the sum, as both parts are positive: "-1,5" is -(1 + 0.5). This is
        // also the only write to importe, after everything that can fail.
        importe = signo.trimmed() == u'-' ? -total : total;
        return true;
    });
    if (demasiadoGrande) ui::msgBox(kDemasiadoGrande, ui::Icon::Information, ui::Buttons::OK, QString());
    return ok;
}

vb::Currency curFormarCurrency(const QString& signo, const QString& entero, const QString& decimales) {
    vb::Currency importe;
    // A caller that must tell a failure from a true zero needs booFormarCurrency instead.
    return booFormarCurrency(signo, entero, decimales, importe) ? importe : vb::Currency();
}

vb::Currency curRedondear(vb::Currency importe, int decimales) {
    vb::Currency resultado;
    // Halves move away from zero: to two decimals 2.345 gives 2.35 and -2.345 gives -2.35.
    return booRedondear(importe, decimales, resultado) ? resultado : vb::Currency();
}

QString strPonerSeparadoresMiles(const QString& texto) {
    QString digitos = texto.trimmed();
    QString signo;
    if (digitos.startsWith(u'+')) {
        digitos = digitos.mid(1).trimmed();
    } else if (digitos.startsWith(u'-')) {
        signo = QStringLiteral("-");
        digitos = digitos.mid(1).trimmed();
    }
    const QString separador = strSeparadorMiles();
    QString resultado;
    // Copies from the right so that the groups are counted from the units. Every character counts
    // towards a group, so only whole digits belong in the text, not a decimal part.
    for (qsizetype i = digitos.size() - 1, copiados = 0; i >= 0; --i, ++copiados) {
        if (copiados > 0 && copiados % 3 == 0) resultado.prepend(separador);
        resultado.prepend(digitos[i]);
    }
    return signo + resultado;
}

QString strMEM_PAN_Currency(vb::Currency importe, bool separadorMiles, int decimales, bool mostrarCero) {
    decimales = acotarDecimales(decimales);
    // The zero test looks at the amount received: -0.004 still shows as 0,00.
    if (importe == vb::Currency() && !mostrarCero) return QString();
    vb::Currency redondeado;
    // An amount that cannot be rounded shows as an empty text, after the trap's message.
    if (!booRedondear(importe, decimales, redondeado)) return QString();
    // Each separator is one character.
    return textoImporte(redondeado, decimales, strSeparadorDecimal().at(0),
                        separadorMiles ? strSeparadorMiles().at(0) : QChar());
}

bool booPAN_MEM_Currency(const QString& texto, int decimales, vb::Currency& importe) {
    const QString numero = texto.trimmed();
    // An erased field is a valid zero, not a failure.
    if (numero.isEmpty()) {
        importe = vb::Currency();
        return true;
    }
    QString signo, entero, fraccion;
    // Decimals past the fourth are cut before the rounding: "1,23456" is 1.2345 even when four
    // decimals are asked for.
    SepararNumeroEnPartes(numero, strSeparadorDecimal(), signo, entero, fraccion, 4);
    vb::Currency leido;
    if (!booFormarCurrency(signo, entero, fraccion, leido)) return false;
    return booRedondear(leido, decimales, importe);
}

vb::Currency curPAN_MEM_Currency(const QString& texto, int decimales) {
    vb::Currency importe;
    return booPAN_MEM_Currency(texto, decimales, importe) ? importe : vb::Currency();
}

QString strMEM_BAS_Currency(vb::Currency importe, int decimales) { return textoBaseDatos(importe, decimales); }

QString strMEM_FIC_Currency(vb::Currency importe, int decimales) { return textoBaseDatos(importe, decimales); }

bool booBAS_MEM_Currency(const QString& texto, int decimales, vb::Currency& importe) {
    QString numero = texto.toUpper().trimmed();
    if (numero.isEmpty()) {
        importe = vb::Currency();
        return true;
    }
    const qsizetype punto = numero.lastIndexOf(u'.');
    // The screen reader skips points, so without this swap "12.50" would read as 1250. Earlier
    // points are left to be skipped: "1.234.50" reads as 1234.50.
    if (punto >= 0) numero.replace(punto, 1, strSeparadorDecimal());
    return booPAN_MEM_Currency(numero, decimales, importe);
}

vb::Currency curBAS_MEM_Currency(const QString& texto, int decimales) {
    vb::Currency importe;
    return booBAS_MEM_Currency(texto, decimales, importe) ? importe : vb::Currency();
}

QString strPuntoAComa(const QString& texto) {
    // A comma means the decimals are already marked, and several points are taken as grouping, so
    // both texts stay as they are. A lone point is always taken as decimal, even in "1.234".
    if (texto.contains(u',') || texto.count(u'.') != 1) return texto;
    return QString(texto).replace(u'.', u',');
}

QString strQuitarPuntoDecimal(const QString& texto) {
    const qsizetype punto = texto.indexOf(u'.');
    if (punto < 0) return QString();
    // Later points stay: "1.234.5" becomes "1234.5".
    return QString(texto).remove(punto, 1);
}

}  // namespace FCC
