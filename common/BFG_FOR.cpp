/*
 * Converts amounts between database text, vb::Currency and the text shown on screen. A text is cut
 * into sign, integer and decimal digits, these are rounded to the unit's places and joined into an
 * amount, and the way back passes through database text before the screen text is built. Unit "E"
 * keeps two decimals and other units round to whole numbers. The functions keep no state between
 * calls. Those that return an amount give zero on failure, while their boo counterparts report the
 * failure separately.
 */
#include "common/BFG_FOR.h"

#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"

namespace {

QString titulo(const char* procedimiento) {
    return QStringLiteral("Funciones generales de conversión de formatos:") + QLatin1String(procedimiento);
}

// QChar::isDigit would also accept the digits of other scripts, which the subtraction of u'0'
// further down would turn into wrong values.
bool esDigito(QChar c) { return c >= u'0' && c <= u'9'; }

// Takes a leading "+" or "-" off the text (a blank in its place, trimmed away).
QString quitarSigno(QString& texto) {
    // An empty result means that there was no sign. Just one character is taken off; a second sign
    // stays in the text.
    if (texto.isEmpty() || (texto[0] != u'+' && texto[0] != u'-')) return QString();
    const QString signo = texto.left(1);
    texto = texto.mid(1).trimmed();
    return signo;
}

// Integer and decimal parts around position k (0-based), or the whole text as
// the integer part when there is no separator.
void partirEn(const QString& texto, qsizetype k, QString& entero, QString& decimales) {
    if (k < 0) {
        entero = texto;
        decimales = QStringLiteral("0");
        return;
    }
    // The added zeros keep both parts from being empty: ".5" gives "0" and "50", and "5." gives
    // "05" and "0". limpiarPartes then removes those that are not needed.
    entero = u'0' + texto.left(k);
    decimales = texto.mid(k + 1) + u'0';
}

void limpiarPartes(QString& entero, QString& decimales) {
    // Separators must go before the zeros are trimmed, so that "01.234" becomes "01234" and then
    // "1234".
    entero = BFG_FOR::strEliminarCerosIzquierda(BFG_FOR::strEliminarCaracteresNoNumericos(entero));
    decimales = BFG_FOR::strEliminarCerosDerecha(BFG_FOR::strEliminarCaracteresNoNumericos(decimales));
}

qint32 textoALong(const QString& texto) { return vb::CLng(QVariant(texto)); }

bool esCero(const QString& digitos) { return vb::Val(digitos) == 0; }

// Surplus decimals are cut, not rounded, so the value must be rounded beforehand. For two places
// "5" becomes "50" and "567" becomes "56".
QString ajustarDecimales(const QString& decimales, qint16 numDecimales) {
    return decimales.size() > numDecimales ? decimales.left(numDecimales)
                                           : decimales.leftJustified(numDecimales, u'0');
}

// The screen text of a plain database number ("-1234.5": an optional "-", up
// to fourteen whole digits and up to fifteen decimals after a point), worked
// out on its digits in one pass. It is what reading the text into an amount
// rounded to the unit's places and writing that amount for the screen give:
// decimals rounded half up on the first dropped digit, the sign after
// rounding, "." between thousands, "," and two decimals unless the unit is
// "P", and nothing for a zero amount. Any other text takes the general road.
bool pantallaDeTextoPlano(const QString& texto, const QString& unidad, QString& pantalla) {
    const qsizetype n = texto.size();
    const QChar* c = texto.constData();
    qsizetype i = 0;
    const bool negativo = n > 0 && c[0] == u'-';
    if (negativo) ++i;
    // The digits are counted before they are read: a run longer than the
    // amount holds is the general road's, which reports it.
    const qsizetype inicioEntero = i;
    for (; i < n && esDigito(c[i]); ++i) {}
    const qsizetype cifrasEntero = i - inicioEntero;
    // Fourteen digits fit in a Currency, and multiplied by 100 they are still far below the limit
    // of a qint64, so the sums below cannot overflow.
    if (cifrasEntero == 0 || cifrasEntero > 14) return false;
    qint64 entero = 0;
    for (qsizetype k = inicioEntero; k < i; ++k) entero = entero * 10 + (c[k].unicode() - u'0');
    qsizetype inicioDecimales = i, finDecimales = i;
    if (i < n) {
        // Returning false means only that this text is not for the short way; a comma, a blank or
        // a leading "+" ends up here.
        if (c[i] != u'.') return false;
        inicioDecimales = ++i;
        for (; i < n && esDigito(c[i]); ++i) {}
        finDecimales = i;
        if (i < n || finDecimales == inicioDecimales || finDecimales - inicioDecimales > 15) return false;
    }
    while (finDecimales > inicioDecimales && c[finDecimales - 1] == u'0') --finDecimales;
    // Positions past the last decimal read as 0, so "12.5" gives 5, 0 and 0 without any padding.
    const auto decimal = [&](qsizetype k) { return inicioDecimales + k < finDecimales ? c[inicioDecimales + k].unicode() - u'0' : 0; };
    // The amount in hundredths (unit "E") or in units (any other).
    const bool euros = unidad == u"E";
    // Rounding looks at one digit, with no floating point involved. "1234.565" in unit "E" gives
    // 123400 + 50 + 6 + 1 = 123457 hundredths, shown as "1.234,57"; in unit "P" it gives 1235.
    qint64 importe = 0;
    if (euros)
        importe = entero * 100 + decimal(0) * 10 + decimal(1) + (decimal(2) >= 5 ? 1 : 0);
    else
        importe = entero + (decimal(0) >= 5 ? 1 : 0);
    // Tested after rounding, so "-0.004" in unit "E" comes out empty and not as "-0,00". True
    // tells the caller that the empty text is the answer.
    if (importe == 0) {
        pantalla.clear();
        return true;
    }
    const qint64 unidades = euros ? importe / 100 : importe;
    const QString cifras = QString::number(unidades);
    pantalla.clear();
    pantalla.reserve(cifras.size() + cifras.size() / 3 + 4);
    if (negativo) pantalla += u'-';
    for (qsizetype k = 0; k < cifras.size(); ++k) {
        // A point goes in wherever the digits still to come are a multiple of three: in "1234567"
        // before the 2 and the 5. The test on k keeps one from leading a number such as "123".
        if (k > 0 && (cifras.size() - k) % 3 == 0) pantalla += u'.';
        pantalla += cifras[k];
    }
    if (unidad == u"P") return true;
    // A unit other than "E" and "P" has been rounded to whole numbers but still shows ",00".
    const int centimos = euros ? int(importe % 100) : 0;
    pantalla += u',';
    pantalla += QChar(u'0' + centimos / 10);
    pantalla += QChar(u'0' + centimos % 10);
    return true;
}

}  // namespace

namespace BFG_FOR {

// Cuts at the last separator, and earlier ones vanish with the other characters that are not
// digits. With a comma, "-1.234,50" gives "-", "1234" and "5". An empty text gives "+", "0" and
// "0", so callers always receive usable parts.
void voidTrocearNumero(QString texto, QString& signo, QString& entero, QString& decimales,
                       const QString& separador) {
    signo = QStringLiteral("+");
    entero = QStringLiteral("0");
    decimales = QStringLiteral("0");
    texto = texto.trimmed();
    if (texto.isEmpty()) return;
    const QString leido = quitarSigno(texto);
    if (!leido.isEmpty()) signo = leido;
    // A separator of other than one character is never found.
    const qsizetype k = separador.size() == 1 ? texto.lastIndexOf(separador[0]) : -1;
    partirEn(texto, k, entero, decimales);
    limpiarPartes(entero, decimales);
}

// Unlike voidTrocearNumero, absent parts stay empty and zeros are not trimmed. "1.234" has one
// point and no comma and gives "1" and "234"; "1.234.567" has two points, so they are skipped and
// the integer part is "1234567".
void voidTrocearNumeroAutomatico(QString texto, QString& signo, QString& entero, QString& decimales) {
    signo.clear();
    entero.clear();
    decimales.clear();
    texto = texto.trimmed();
    if (texto.isEmpty()) return;
    // A comma always separates decimals; a single point only without one.
    const QChar separador = !texto.contains(u',') && texto.count(u'.') == 1 ? u'.' : u',';
    if (texto[0] == u'+' || texto[0] == u'-') signo = texto.left(1);
    bool enDecimales = false;
    for (QChar c : texto) {
        if (esDigito(c))
            (enDecimales ? decimales : entero).append(c);
        else if (c == separador)
            enDecimales = true;
    }
}

// The last remaining character is kept, so "000" gives "0"; an empty text stays empty.
QString strEliminarCerosDerecha(const QString& texto) {
    qsizetype n = texto.size();
    while (n > 1 && texto[n - 1] == u'0') --n;
    return texto.left(n);
}

QString strEliminarCerosIzquierda(const QString& texto) {
    qsizetype i = 0;
    while (texto.size() - i > 1 && texto[i] == u'0') ++i;
    return texto.mid(i);
}

bool booCrearCurrency(const QString& signo, const QString& entero, const QString& decimales,
                      const QString& unidad, vb::Currency& importe) {
    return ui::trapErrors(titulo("curCrearCurrency"), false, [&] {
        const qint16 lugares = unidad == u"E" ? 2 : 0;
        vb::Currency total;
        if (!entero.isEmpty()) total = vb::CCur(QVariant(entero.trimmed()));
        // The rounded decimals may amount to a whole unit, which the sum carries over: "12" and
        // "999" in unit "E" give 12 + 1.00 = 13.
        total += vb::CCur(strRedondearDecimales(decimales, lugares));
        // The sign is applied after rounding, so halves move away from zero on both sides. The
        // amount is assigned only here, and a failure earlier leaves the caller's variable as it
        // was.
        importe = signo == u"-" ? -total : total;
        return true;
    });
}

// A failure gives zero here, the same as a real zero; booCrearCurrency is the one that tells them
// apart.
vb::Currency curCrearCurrency(const QString& signo, const QString& entero, const QString& decimales,
                              const QString& unidad) {
    vb::Currency importe;
    return booCrearCurrency(signo, entero, decimales, unidad, importe) ? importe : vb::Currency();
}

// Returns the decimals as a fraction of one. With two places "5" is filled up to "50" and gives
// 0.50, while "567" gives 56 plus one, or 0.57.
double strRedondearDecimales(const QString& digitos, qint16 lugares) {
    return ui::trapErrors(titulo("strRedondearDecimales"), 0.0, [&] {
        const qsizetype largo = digitos.size();
        qint32 h = 0;
        if (largo == lugares) {
            h = textoALong(digitos);
        } else if (largo < lugares) {
            h = textoALong(digitos + QString(lugares - largo, u'0'));
        } else {
            // With no places there are no digits to convert, so the kept part is set to 0
            // directly.
            const qint32 corte = lugares == 0 ? 0 : textoALong(digitos.left(lugares));
            const QString resto = digitos.mid(lugares);
            // The dropped digits against a half of their own length: half up.
            const bool sube = vb::CDbl(QVariant(resto)) >= 5 * lngPotencia(10, qint16(resto.size() - 1));
            h = sube ? corte + 1 : corte;
        }
        return h / lngPotencia(10, lugares);
    });
}

// Multiplies recursively in double, so the result may go beyond 32 bits. A negative exponent gives
// 0, not a fraction.
double lngPotencia(qint32 base, qint16 exponente) {
    if (exponente < 0) return 0;
    if (exponente == 0) return 1;
    return base * lngPotencia(base, qint16(exponente - 1));
}

QString strFormalizarValorBaseDatos(QString texto) {
    texto = texto.trimmed();
    if (texto.isEmpty()) return QStringLiteral("0");
    const QString signo = quitarSigno(texto) == u"-" ? QStringLiteral("-") : QString();
    if (texto.isEmpty()) return QStringLiteral("0");
    // The last character that is not a digit is taken as the decimal separator, whichever it is.
    // "1.234,50" becomes "1234.5", but "1.234" stays as one unit and 234 thousandths.
    qsizetype k = texto.size() - 1;
    while (k >= 0 && esDigito(texto[k])) --k;
    QString entero, decimales;
    partirEn(texto, k, entero, decimales);
    limpiarPartes(entero, decimales);
    // Zero decimals are left out, and a zero loses its sign: "-0,00" gives "0". The result is
    // never empty, which lets strCurrencyVAL_BAS use an empty text for failure.
    if (decimales == u"0") return entero == u"0" ? QStringLiteral("0") : signo + entero;
    return signo + entero + u'.' + decimales;
}

// A text without digits gives "0", so the trimming and conversion that follow always have a digit
// to work on.
QString strEliminarCaracteresNoNumericos(const QString& texto) {
    QString digitos;
    for (QChar c : texto)
        if (esDigito(c)) digitos.append(c);
    return digitos.isEmpty() ? QStringLiteral("0") : digitos;
}

bool booBAS_VAL(const QString& texto, const QString& unidad, vb::Currency& importe) {
    QString signo, entero, decimales;
    // The text is normalised first, so the point is the only separator that can occur here,
    // whatever the original used.
    voidTrocearNumero(strFormalizarValorBaseDatos(texto), signo, entero, decimales, QStringLiteral("."));
    return booCrearCurrency(signo, entero, decimales, unidad, importe);
}

vb::Currency curBAS_VAL(const QString& texto, const QString& unidad) {
    vb::Currency importe;
    return booBAS_VAL(texto, unidad, importe) ? importe : vb::Currency();
}

QString strCurrencyVAL_BAS(vb::Currency importe, const QString& unidad) {
    vb::Currency redondeado;
    // Rounds by writing the amount as text and reading it back in the unit: 12.345 in "E" becomes
    // 12.35.
    if (!booBAS_VAL(importe.toInvariantString().trimmed(), unidad, redondeado)) return QString();
    return strFormalizarValorBaseDatos(redondeado.toInvariantString().trimmed());
}

QString strCurrencyVAL_PAN(vb::Currency importe, const QString& unidad) {
    const QString baseDatos = strCurrencyVAL_BAS(importe, unidad);
    if (baseDatos.isEmpty()) return QString();
    QString signo, entero, decimales;
    voidTrocearNumero(baseDatos, signo, entero, decimales, QStringLiteral("."));
    // The amount is already rounded at this point, so cutting to two decimals loses nothing.
    return StrValorPantalla(signo, entero, decimales, unidad == u"P" ? 0 : 2, true);
}

QString strCurrencyBAS_PAN(const QString& texto, const QString& unidad) {
    QString pantalla;
    // The short way and the conversion below must give the same text for the same input; a change
    // in rounding or layout has to be made in both.
    if (pantallaDeTextoPlano(texto, unidad, pantalla)) return pantalla;
    vb::Currency importe;
    if (!booBAS_VAL(texto, unidad, importe)) return QString();
    return strCurrencyVAL_PAN(importe, unidad);
}

QString StrValorPantalla(const QString& signo, const QString& entero, const QString& decimales,
                         qint16 numDecimales, bool separadorMiles) {
    return ui::trapErrors(titulo("StrValorPantalla"), QString(), [&] {
        const QString menos = signo == u"-" ? QStringLiteral("-") : QString();
        QString digitos = strEliminarCerosIzquierda(strCeroSiVacio(entero));
        const bool enteroCero = esCero(digitos);
        if (separadorMiles) digitos = strIncorporarSeparadoresDeMiles(digitos, QStringLiteral("."));
        // Without decimals only the integer part decides whether the amount is zero; "0" and "7"
        // give an empty text.
        if (numDecimales <= 0) return enteroCero ? QString() : menos + digitos;
        const QString fraccion = strEliminarCerosDerecha(strCeroSiVacio(decimales));
        if (enteroCero && esCero(fraccion)) return QString();
        // "-", "1234567" and "5" with two places give "-1.234.567,50".
        return menos + digitos + u',' + ajustarDecimales(fraccion, numDecimales);
    });
}

QString strCeroSiVacio(const QString& texto) {
    const QString recortado = texto.trimmed();
    return recortado.isEmpty() ? QStringLiteral("0") : recortado;
}

QString strIncorporarSeparadoresDeMiles(const QString& texto, const QString& separador) {
    const QString recortado = texto.trimmed();
    QString resultado;
    int contados = 0;
    for (qsizetype i = recortado.size() - 1; i >= 0; --i) {
        resultado.prepend(recortado[i]);
        // Counts from the right; the test on i avoids a separator before the first digit, so
        // "123456" gives "123.456".
        if (++contados == 3 && i > 0) {
            resultado.prepend(separador);
            contados = 0;
        }
    }
    return resultado;
}

qint32 lngBAS_VAL(const QString& texto) {
    return ui::trapErrors(titulo("lngBAS_VAL"), qint32(0), [&] {
        const QString recortado = texto.trimmed();
        // A text that is empty or not a number gives 0 quietly, without going through the error
        // trap.
        if (recortado.isEmpty() || !vb::IsNumeric(QVariant(recortado))) return qint32(0);
        return vb::CLng(QVariant(recortado));
    });
}

double lngPAN_VAL(const QString& texto) {
    return ui::trapErrors(titulo("lngPAN_VAL"), 0.0, [&] { return double(lngBAS_VAL(texto)); });
}

}  // namespace BFG_FOR
