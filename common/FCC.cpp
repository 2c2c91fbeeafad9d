// Whole numbers, texts and booleans in their screen and database forms, and the
// dispatchers that choose the conversion by the value's kind.
#include "common/FCC.h"

#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/variant.h"

#include <algorithm>

namespace {

const QString kFecha = QStringLiteral("FECHA");
const QString kHora = QStringLiteral("HORA");

// Makes format names, type codes and S/N texts comparable whatever their case or outer blanks: "
// fecha " matches kFecha.
QString normalizado(const QString& texto) { return texto.trimmed().toUpper(); }

void avisarTipoNoTratable(const QString& tipo) {
    ui::msgBox(QStringLiteral("Variable de tipo no tratable '") + tipo + u'\'', ui::Icon::Information,
               ui::Buttons::OK, QString());
}

// A date or time field with a length gets its memory form; other texts are cut.
// Lengths count characters, not UTF-16 units: a character outside the basic
// plane counts one and is never split by a cut.
qsizetype caracteres(const QString& texto) {
    // Walks UTF-16 units but counts a surrogate pair once: "a", one emoji and "b" are four units
    // and give 3. A lone surrogate counts as one.
    qsizetype n = 0;
    for (qsizetype i = 0; i < texto.size(); ++i, ++n)
        if (texto.at(i).isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) ++i;
    return n;
}

QString primeros(const QString& texto, qsizetype longitud) {
    // i advances in units while n counts characters, so the cut falls at a whole character: with
    // longitud 2, "a", an emoji and "b" stop at i = 3, keeping "a" and the full pair.
    qsizetype i = 0;
    for (qsizetype n = 0; n < longitud && i < texto.size(); ++n, ++i)
        if (texto.at(i).isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) ++i;
    return texto.left(i);
}

QString textoConFormato(const QString& recortado, int longitud, const QString& formatoGenerico) {
    const QString formato = normalizado(formatoGenerico);
    // Dates and times are normalised whatever the length says, and a text that is no acceptable
    // date or time comes back empty.
    if (formato == kFecha) return FCC::strFormatearFecha(recortado);
    if (formato == kHora) return FCC::strFormatearHora(recortado);
    // The cut can leave a blank at the end, hence the second trim: "AB CD" at 3 gives "AB " and
    // then "AB".
    if (caracteres(recortado) > longitud) return primeros(recortado, longitud).trimmed();
    return recortado;
}

// The leading number of a text rounded half to even; overflow reaches the caller.
qint32 leerEntero(const QString& texto) { return vb::CLng(vb::Val(texto)); }

}  // namespace

namespace FCC {

QString strLNG_PAN_Long(qint32 valor, int longitud, bool mostrarCero, bool separadorMiles, bool rellenarCeros,
                        bool cerosDerecha, bool cerosIzquierda) {
    // A negative length counts as 0, which switches the filling off below.
    longitud = std::max(longitud, 0);
    // Decided before any filling, so a zero that is not to be shown stays empty and never becomes
    // "00000".
    if (valor == 0 && !mostrarCero) return QString();
    QString texto = QString::number(valor);
    if (rellenarCeros && longitud > 0) {
        // A code: the digits alone, cut or filled to the length. The left fill
        // comes first, so with both flags the right one finds nothing to do.
        texto = QString::number(qAbs(qint64(valor)));
        // The leading digits are the ones kept: 12345 at length 3 gives "123".
        if (texto.size() > longitud) texto.truncate(longitud);
        // 42 at length 5 becomes "00042" here, or "42000" with the right fill alone; with neither
        // flag it stays "42".
        if (cerosIzquierda) texto = texto.rightJustified(longitud, u'0');
        if (cerosDerecha) texto = texto.leftJustified(longitud, u'0');
    }
    // Grouping runs over the filled digits and comes last, so the points add to the length:
    // "00042" becomes "00.042".
    return separadorMiles ? strPonerSeparadoresMiles(texto) : texto;
}

QString strLNG_PAN_Long(qint32 valor, int longitud, bool mostrarCero, bool separadorMiles, bool rellenarCeros) {
    return strLNG_PAN_Long(valor, longitud, mostrarCero, separadorMiles, rellenarCeros, false, rellenarCeros);
}

qint32 lngPAN_MEM_Long(const QString& texto) {
    // A number beyond 32 bits is reported under this title and read as 0, so the caller cannot
    // tell it from a typed zero.
    return ui::trapErrors(QStringLiteral("PAN->MEM (long)"), qint32(0), [&] { return leerEntero(texto); });
}

qint32 lngBAS_MEM_Long(const QString& texto, int longitud) {
    return ui::trapErrors(QStringLiteral("(long) BAS -> MEM"), qint32(0), [&] {
        // The text is cut before it is read, so digits past the length do not count: "12345" at 3
        // reads as 123. A length of 0 or less cuts nothing.
        const QString recortado = strBAS_MEM_String(texto, longitud, QStringLiteral("TXT"));
        return recortado.isEmpty() ? qint32(0) : leerEntero(recortado);
    });
}

QString strMEM_PAN_String(const QString& texto, int longitud, const QString& formatoGenerico, bool rellenarCeros,
                          bool cerosDerecha, bool cerosIzquierda) {
    const QString recortado = texto.trimmed();
    // Without a length the format is ignored too: a FECHA text comes back merely trimmed.
    if (longitud <= 0) return recortado;
    const QString formato = normalizado(formatoGenerico);
    // Dates and times leave here, before the filling, so they are never padded with zeros.
    if (formato == kFecha || formato == kHora || caracteres(recortado) > longitud)
        return textoConFormato(recortado, longitud, formato);
    // The empty test is needed because booSoloDigitos accepts an empty text, which would otherwise
    // become a row of zeros.
    if (recortado.isEmpty() || caracteres(recortado) == longitud || !rellenarCeros || !booSoloDigitos(recortado))
        return recortado;
    // The fill is made once and put on each side the flags ask for.
    const QString ceros(longitud - recortado.size(), u'0');
    // With both flags the result is longer than the length: "12" at 4 gives "001200".
    return (cerosIzquierda ? ceros : QString()) + recortado + (cerosDerecha ? ceros : QString());
}

QString strMEM_PAN_String(const QString& texto, int longitud, const QString& formatoGenerico) {
    return strMEM_PAN_String(texto, longitud, formatoGenerico, false, false, false);
}

QString strPAN_MEM_String(const QString& texto, int longitud, const QString& formatoGenerico) {
    const QString recortado = texto.trimmed();
    return longitud > 0 ? textoConFormato(recortado, longitud, formatoGenerico) : recortado;
}

QString strBAS_MEM_String(const QString& texto, int longitud, const QString& tipoBaseDatos) {
    const QString recortado = texto.trimmed();
    // A FEC text is turned from the database order to the memory order whatever the length, and is
    // empty unless it has ten characters and makes an acceptable date.
    if (normalizado(tipoBaseDatos) == u"FEC") return strFechaBAS_MEM(recortado);
    if (longitud > 0 && longitud < caracteres(recortado)) return primeros(recortado, longitud).trimmed();
    return recortado;
}

bool booSoloDigitos(const QString& texto) {
    // True for an empty text, so callers that need at least one digit test for that themselves.
    // Only ASCII 0 to 9 pass; digits of other scripts do not.
    return std::all_of(texto.begin(), texto.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString strMEM_PAN_Boolean(bool valor) { return valor ? QStringLiteral("S") : QStringLiteral("N"); }

// Anything but S, in either case and with blanks around it, is false, the empty text included.
bool booPAN_MEM_Boolean(const QString& texto) { return normalizado(texto) == u"S"; }

bool booBAS_MEM_Boolean(const QString& texto) {
    return normalizado(strBAS_MEM_String(texto, 0, QStringLiteral("TXT"))) == u"S";
}

QString strMEM_PAN(const QVariant& valor, int longitud, int decimales, bool mostrarCero, bool rellenarCeros,
                   bool separadorMiles, const QString& formatoGenerico, bool cerosIzquierda, bool cerosDerecha) {
    return ui::trapErrors(QStringLiteral("MEM->PAN"), QString(), [&] {
        switch (vb::VarType(valor)) {
        case vb::vbLong:
            // The two zero flags change places here: this function receives the left one first,
            // strLNG_PAN_Long the right one. Both are bool, so the compiler would not notice a
            // swap.
            return strLNG_PAN_Long(valor.toInt(), longitud, mostrarCero, separadorMiles, rellenarCeros,
                                   cerosDerecha, cerosIzquierda);
        case vb::vbCurrency:
            return strMEM_PAN_Currency(valor.value<vb::Currency>(), separadorMiles, decimales, mostrarCero);
        case vb::vbString:
            return strMEM_PAN_String(valor.toString(), longitud, formatoGenerico, rellenarCeros, cerosDerecha,
                                     cerosIzquierda);
        case vb::vbBoolean:
            return strMEM_PAN_Boolean(valor.toBool());
        default:
            // A kind with no conversion is announced by its number and shown as an empty text.
            avisarTipoNoTratable(QString::number(vb::VarType(valor)));
            return QString();
        }
    });
}

QVariant PAN_MEM(QString& texto, const QString& tipoMemoria, int longitud, int decimales,
                 const QString& formatoGenerico, bool puntoAComa, bool permitirNegativo) {
    return ui::trapErrors(QStringLiteral("PAN->MEM"), QVariant(), [&]() -> QVariant {
        // Writes to the caller's variable, so the trimmed text remains there even when the
        // conversion fails.
        texto = texto.trimmed();
        const QString tipo = normalizado(tipoMemoria);
        if (tipo == u"CUR") {
            // The amount reader skips points, so "12.5" would read as 125 without this step; with
            // it the text is "12,5".
            if (puntoAComa) texto = strPuntoAComa(texto);
            vb::Currency importe;
            if (!booPAN_MEM_Currency(texto, decimales, importe)) return QVariant();
            // A forbidden negative is stored as zero, not rejected: the result is a value, never
            // Empty.
            if (importe < vb::Currency() && !permitirNegativo) importe = vb::Currency();
            return QVariant::fromValue(importe);
        }
        if (tipo == u"LNG") {
            // Unlike an amount, an unreadable whole number arrives here as 0, and that 0 is
            // returned as a value.
            const qint32 numero = lngPAN_MEM_Long(texto);
            return numero < 0 && !permitirNegativo ? 0 : numero;
        }
        if (tipo == u"STR") return strPAN_MEM_String(texto, longitud, formatoGenerico);
        if (tipo == u"BOO") return booPAN_MEM_Boolean(texto);
        avisarTipoNoTratable(tipoMemoria);
        // An unknown type is announced, and the trimmed text is still returned as the value.
        return texto;
    });
}

QString strMEM_BAS(const QVariant& valor, int n) {
    return ui::trapErrors(QStringLiteral("MEM->BAS"), QString(), [&] {
        switch (vb::VarType(valor)) {
        case vb::vbLong:
            // Zero becomes the empty text because it is not to be shown; n has no effect, as the
            // length matters only when filling.
            return strLNG_PAN_Long(valor.toInt(), n, false, false, false).trimmed();
        case vb::vbCurrency:
            return strMEM_BAS_Currency(valor.value<vb::Currency>(), n).trimmed();
        case vb::vbString:
            // The format is empty, so a memory date is only trimmed and cut to n; putting it in
            // database order is the work of strFechaMEM_BAS.
            return strMEM_PAN_String(valor.toString(), n, QString()).trimmed();
        case vb::vbBoolean:
            return strMEM_PAN_Boolean(valor.toBool());
        default:
            avisarTipoNoTratable(QString::number(vb::VarType(valor)));
            return QString();
        }
    });
}

}  // namespace FCC
