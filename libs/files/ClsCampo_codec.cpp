// The field's codec: from a value to the field's text, and checks of the text
// that a record holds. The codec never rounds: a value that does not fit is
// refused and the field gets its zero text.
#include "libs/files/ClsCampo.h"
#include "libs/files/ClsCampo_tipos.h"
#include "libs/files/clsInformeErrores.h"

#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

#include <algorithm>
#include <optional>

namespace {

// Only the ten ASCII digits count. QChar::isDigit would also accept digits of other scripts, which
// the checks and formatters here must refuse.
bool esDigito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// An empty text passes, and so does one with nothing from `desde` on, so a caller that needs at
// least one digit has to test the size first, as booEsNumeroConSigno does.
bool todoDigitos(QStringView t, qsizetype desde = 0) {
    for (qsizetype i = desde; i < t.size(); ++i)
        if (!esDigito(t[i])) return false;
    return true;
}

// VB's Trim: blanks only, tabs stay.
QString recortarBlancos(const QString& t) {
    // `a` stops at `b`, so a text made of blanks alone gives an empty one instead of reading past
    // its end.
    qsizetype a = 0, b = t.size();
    while (a < b && t[a] == QLatin1Char(' ')) ++a;
    while (b > a && t[b - 1] == QLatin1Char(' ')) --b;
    return t.mid(a, b - a);
}

// Room for a body made on its own; a record being built keeps the room its
// builder gave it (reserving per field there would regrow it every time).
void reservar(QString& texto, qsizetype n) {
    if (texto.isEmpty() && n > 0) texto.reserve(n);
}

// Room for n more characters at the end of the text: where they start.
QChar* alargar(QString& texto, qsizetype n) {
    // The new characters hold no set value after the resize, so the caller must write all n of
    // them. The pointer is good only until the text changes size again.
    const qsizetype desde = texto.size();
    texto.resize(desde + n);
    return texto.data() + desde;
}

// Gives the place after the last character copied, so that calls can be chained: zeros, then
// digits, then whatever follows.
QChar* copiar(QStringView v, QChar* destino) { return std::copy(v.begin(), v.end(), destino); }

void agregarCeros(QString& texto, qsizetype n) {
    // Callers pass differences such as a length less the sign, which may be zero or negative.
    // Nothing is added then.
    if (n <= 0) return;
    const qsizetype desde = texto.size();
    texto.resize(desde + n);
    std::fill(texto.data() + desde, texto.data() + desde + n, QLatin1Char('0'));
}

// Tabs and line ends never reach a field: taken out of the value, which is
// copied into `limpio` only when it holds one.
const QString& sinSaltos(const QString& valor, QString& limpio) {
    // The result refers either to `valor` or to `limpio`, so both must outlive its use. A value
    // without tabs or line ends, the common case, costs one pass and no copy.
    for (const QChar c : valor) {
        if (c == QChar(9) || c == QChar(10) || c == QChar(13)) {
            limpio = valor;
            limpio.remove(QChar(9)).remove(QChar(10)).remove(QChar(13));
            return limpio;
        }
    }
    return valor;
}

// True for an empty view as well. strFormatearValorNumerico relies on this to accept an empty
// unsigned value as zero.
bool soloDigitos(QStringView t) {
    for (const QChar c : t)
        if (!esDigito(c)) return false;
    return true;
}

// recortarBlancos without a new text.
QStringView sinBlancos(const QString& t) {
    // The view points into `t`, which must stay alive and unchanged while the view is in use.
    qsizetype a = 0, b = t.size();
    while (a < b && t[a] == QLatin1Char(' ')) ++a;
    while (b > a && t[b - 1] == QLatin1Char(' ')) --b;
    return QStringView(t).mid(a, b - a);
}

// Builds the refusal text by looking up the format code and putting the value and the field's name
// into its two gaps. For FTO_NUM, value 'A1' and field X it gives: Valor incorrecto 'A1' para el
// campo numérico sin signo 'X'.
QString mensajeRechazo(const QString& tipo, const QString& valor, const QString& nombre) {
    struct Texto {
        const char* tipo;
        const char* antes;
        const char* despues;
    };
    // The system's own wording, typos included.
    static const Texto textos[] = {
        {"FTO_TXT", "Intenta asignar un valor erróneo '", "' en un campo de texto '"},
        {"FTO_NUM", "Valor incorrecto '", "' para el campo numérico sin signo '"},
        {"FTO_NUM+-", "Valor incorrecto '", "' para campo numérico con signo '"},
        {"FTO_NUMN", "Valor incorreco '", "' para campo tipo NUMN '"},
        {"FTO_DEC3", "Valor incorrecto '", "' para campo con 3 decimales y signo '"},
        {"FTO_DEC3+", "Valor incorrecto  '", "' para campo con 3 decimales sin signo '"},
        {"FTO_CENT", "Valor incorrecto '", "' para campo en centieuros sin signo '"},
        {"FTO_CENT+-", "Valor incorrecto '", "' para campo en centieuros con signo '"},
        {"FTO_CENT3", "Valor incorrecto '", "' para campo en milieuros sin signo '"},
        {"FTO_CENT3+-", "Valor incorrecto '", "' para campo en milieuros con signo '"},
    };
    for (const auto& t : textos) {
        if (tipo != QLatin1String(t.tipo)) continue;
        QString m = QString::fromUtf8(t.antes) + valor + QString::fromUtf8(t.despues) + nombre + QLatin1Char('\'');
        if (tipo == QLatin1String("FTO_TXT")) m += QLatin1Char('.');
        return m;
    }
    // A format code that is not in the table gets no wording, so its message is empty.
    return QString();
}

}  // namespace

// ---------------------------------------------------------------------------
// Number helpers

bool ClsCampo::booEsNumerico(const QString& p_strTexto) { return todoDigitos(p_strTexto); }

// An empty text counts as digits here, so a numeric field with no body raises no content finding
// in booVerificarRegistro.
bool ClsCampo::booSoloDigitos(QStringView p_strTexto) { return todoDigitos(p_strTexto); }

bool ClsCampo::booEsNumeroConSigno(QStringView p_strTexto) {
    // A sign needs at least one digit behind it: "+0" passes, "+" and "" do not.
    if (p_strTexto.size() < 2) return false;
    const QChar c = p_strTexto[0];
    return (c == QLatin1Char('+') || c == QLatin1Char('-')) && todoDigitos(p_strTexto, 1);
}

// Wider than what strFormatearValorNumN writes: the first place may also hold N, a blank or a
// plain digit, while the codec itself writes + or - there. "N0015", " 0015" and "00015" all pass.
bool ClsCampo::booEsNumeroNumN(QStringView p_strTexto) {
    if (p_strTexto.size() < 2) return false;
    const QChar c = p_strTexto[0];
    const bool primero = c == QLatin1Char('N') || c == QLatin1Char('+') || c == QLatin1Char('-') ||
                         c == QLatin1Char(' ') || esDigito(c);
    return primero && todoDigitos(p_strTexto, 1);
}

// The point must stand just before the last p_intDecimales digits. For "+0012.345" with 3
// decimals, p = 9 - 3 = 6, so index 5 must be the point, index 0 a sign and the rest digits. When
// p is below 2 there is no place for a point, and only the sign and the digits are looked at. An
// empty text passes.
bool ClsCampo::booEsDecimalConSigno(QStringView p_strTexto, int p_intDecimales) {
    const qsizetype p = p_strTexto.size() - p_intDecimales;  // 1-based place of the point
    for (qsizetype i = 0; i < p_strTexto.size(); ++i) {
        const QChar c = p_strTexto[i];
        if (i == 0) {
            if (c != QLatin1Char('+') && c != QLatin1Char('-')) return false;
        } else if (p >= 2 && i == p - 1) {
            if (c != QLatin1Char('.')) return false;
        } else if (!esDigito(c)) {
            return false;
        }
    }
    return true;
}

// The same rule without a sign, so the point may come first. For "0012.345" with 3 decimals, p = 8
// - 3 = 5 and index 4 must be the point. An empty text passes.
bool ClsCampo::booEsDecimalSinSigno(QStringView p_strTexto, int p_intDecimales) {
    const qsizetype p = p_strTexto.size() - p_intDecimales;
    for (qsizetype i = 0; i < p_strTexto.size(); ++i) {
        const QChar c = p_strTexto[i];
        if (p >= 1 && i == p - 1) {
            if (c != QLatin1Char('.')) return false;
        } else if (!esDigito(c)) {
            return false;
        }
    }
    return true;
}

// Turns the leading zeros into blanks and trims them off. The last character is never touched, so
// "007" gives "7" and "000" gives "0", not an empty text. Blanks already at either end go too.
QString ClsCampo::strQuitarCerosIzquierda(const QString& p_strTexto) {
    QString t = p_strTexto;
    for (qsizetype i = 0; i + 1 < t.size() && t[i] == QLatin1Char('0'); ++i) t[i] = QLatin1Char(' ');
    return recortarBlancos(t);
}

// The mirror of strQuitarCerosIzquierda, for decimals: "500" gives "5". The first character is
// kept, so "000" gives "0".
QString ClsCampo::strQuitarCerosDerecha(const QString& p_strTexto) {
    QString t = p_strTexto;
    for (qsizetype i = t.size() - 1; i > 0 && t[i] == QLatin1Char('0'); --i) t[i] = QLatin1Char(' ');
    return recortarBlancos(t);
}

// Splits a number into sign, integer digits and decimals without the zeros that add nothing. With
// "." as separator, "-0012.50" gives "-", "12" and "5". An empty number is accepted and gives
// three empty parts.
bool ClsCampo::booDescomponerNumero(const QString& p_strNumero, const QString& p_strSeparador, QString& p_strSigno,
                                    QString& p_strEntero, QString& p_strDecimal) {
    // The outputs are emptied before the number is read, so none of them may be the same text as
    // p_strNumero.
    p_strSigno.clear();
    p_strEntero.clear();
    p_strDecimal.clear();
    bool separador = false;
    bool ok = true;
    for (qsizetype i = 0; i < p_strNumero.size() && ok; ++i) {
        const QChar c = p_strNumero[i];
        if (esDigito(c)) {
            (separador ? p_strDecimal : p_strEntero) += c;
        } else if (c == QLatin1Char('+') || c == QLatin1Char('-')) {
            // A sign is taken in the first place only; anywhere else it ends the reading as a
            // failure.
            if (i == 0) p_strSigno = c;
            else ok = false;
        } else if (p_strSeparador.size() == 1 && c == p_strSeparador.front() && !separador) {
            // Only a separator of exactly one character is recognised, and only once: with ".",
            // the second point of "1.2.3" falls through to the failure below.
            separador = true;
        } else {
            ok = false;
        }
    }
    // Done on failure too, so after a false result the parts hold what was read before the
    // character that was refused.
    p_strEntero = strQuitarCerosIzquierda(p_strEntero);
    p_strDecimal = strQuitarCerosDerecha(p_strDecimal);
    return ok;
}

// ---------------------------------------------------------------------------
// Formatters of the body

bool ClsCampo::booFormatoDecimal(const QString& p_strTipo, FormatoDecimal& p_Formato) {
    struct Fila {
        const char* tipo;
        FormatoDecimal formato;
    };
    // Each triple gives the decimals, whether a sign is written, and whether the point is implied.
    // An implied point takes no place in the text: 12.50 with two decimals ends in "1250".
    static const Fila filas[] = {
        {"FTO_DEC3", {3, true, false}},  {"FTO_DEC3+", {3, false, false}}, {"FTO_CENT", {2, false, true}},
        {"FTO_CENT+-", {2, true, true}}, {"FTO_CENT3", {3, false, true}},  {"FTO_CENT3+-", {3, true, true}},
    };
    for (const auto& f : filas) {
        if (p_strTipo == QLatin1String(f.tipo)) {
            p_Formato = f.formato;
            return true;
        }
    }
    // p_Formato is left as it was for a kind that is not decimal, so the result must be looked at
    // before the format is used.
    return false;
}

// What is left of the real length after the decimals, the sign and a written point. With a real
// length of 9 and 3 decimals, signed with a written point: 9 - 3 - 2 = 4, as in "+0012.345". An
// implied point gives its place back to the integer part. strFormatearValorDecimal works out its
// `b` the same way, so the two must change together.
long ClsCampo::lngDigitosEnteros() const {
    bool conocido = false;
    FormatoDecimal f;
    if (!booFormatoDecimal(strTipoFormateoSilencioso(conocido), f)) return 32767;
    return lngLongRealCampo() - f.decimales - (f.signo ? 2 : 1) + (f.puntoImplicito ? 1 : 0);
}

// The formatters append the body to p_strTexto: the record builder hands
// them the record itself.
bool ClsCampo::strFormatearValorTexto(const QString& p_strValor, QString& p_strTexto) const {
    const QStringView v = sinBlancos(p_strValor);
    const qsizetype longitud = m_intLongCampo;
    // Text is cut, not refused: with length 5, "ABCDEFG" gives "ABCDE". This formatter returns
    // true on every path.
    if (v.size() >= longitud) {
        const QStringView cabe = longitud < 0 ? v : v.first(longitud);
        // When nothing was trimmed or cut and there is no destination text yet, the value is
        // assigned whole, which shares its data instead of copying the characters.
        if (p_strTexto.isNull() && cabe.size() == p_strValor.size()) p_strTexto = p_strValor;
        else p_strTexto.append(cabe);
        return true;
    }
    // `inicio` matters because the destination may already hold other fields: the length is
    // counted from there, not from the start of the text. With length 5, "AB" adds "AB" and three
    // blanks.
    const qsizetype inicio = p_strTexto.size();
    reservar(p_strTexto, longitud);
    p_strTexto.append(v);
    const qsizetype desde = p_strTexto.size();
    p_strTexto.resize(inicio + longitud);
    std::fill(p_strTexto.data() + desde, p_strTexto.data() + inicio + longitud, QLatin1Char(' '));
    return true;
}

// Adds exactly the declared length when the value fits, the sign being counted in it. Signed with
// length 6, "-42" misses 6 - (1 + 2) = 3 places and gives "-00042". A value that is refused adds
// "+00000" and returns false.
bool ClsCampo::strFormatearValorNumerico(const QString& p_strValor, bool p_booSigno, QString& p_strTexto) const {
    // The text is made once, straight from the value's characters: a field of
    // every record passes here.
    const long longitud = m_intLongCampo;
    const QStringView v = sinBlancos(p_strValor);
    QChar signo;
    QStringView digitos = v;
    bool valido = true;
    if (p_booSigno) {
        signo = QLatin1Char('+');
        // An empty value is a zero and not an error, in both forms. A sign without digits is
        // refused just below.
        if (v.isEmpty()) {
            digitos = u"0";
        } else if (v[0] == QLatin1Char('+') || v[0] == QLatin1Char('-')) {
            signo = v[0];
            digitos = v.mid(1);
            valido = !digitos.isEmpty();
        }
    }
    valido = valido && soloDigitos(digitos);
    while (digitos.size() > 1 && digitos[0] == QLatin1Char('0')) digitos = digitos.mid(1);
    // Counted after the leading zeros are dropped, so zeros alone never make a value too long:
    // "000123" fits a length of 5 as "00123".
    const long faltan = longitud - ((p_booSigno ? 1 : 0) + long(digitos.size()));
    reservar(p_strTexto, longitud);
    if (!valido || faltan < 0) {
        if (p_booSigno) p_strTexto += QLatin1Char('+');
        agregarCeros(p_strTexto, p_booSigno ? longitud - 1 : longitud);
        return false;
    }
    // `digitos` still points into p_strValor while the destination grows, so the value and the
    // destination must not be the same text.
    QChar* p = alargar(p_strTexto, (p_booSigno ? 1 : 0) + faltan + digitos.size());
    if (p_booSigno) *p++ = signo;
    copiar(digitos, std::fill_n(p, faltan, QLatin1Char('0')));
    return true;
}

bool ClsCampo::strFormatearValorNumN(const QString& p_strValor, QString& p_strTexto) const {
    QString v = recortarBlancos(p_strValor);
    // The empty case has to come first, because the lines below read v[0].
    if (v.isEmpty()) v = QStringLiteral("+0");
    // N is another way of writing minus, and a value without a sign becomes positive. With length
    // 6, "N15" gives "-00015" and "15" gives "+00015".
    if (v[0] == QLatin1Char('N')) v[0] = QLatin1Char('-');
    else if (v[0] != QLatin1Char('+') && v[0] != QLatin1Char('-')) v.prepend(QLatin1Char('+'));
    return strFormatearValorNumerico(v, true, p_strTexto);
}

bool ClsCampo::strFormatearValorDecimal(const QString& p_strValor, int p_intDecimales, QString& p_strTexto,
                                        bool p_booSigno, bool p_booPuntoImplicito) const {
    // As booDescomponerNumero splits the value (a sign first, the integer
    // digits, one point, the decimals), read in place without making texts.
    const long b = lngLongRealCampo() - p_intDecimales - (p_booSigno ? 2 : 1) + (p_booPuntoImplicito ? 1 : 0);
    // The zero text has the same layout as a good value. With b = 4, a sign, a written point and 3
    // decimals it is "+0000.000". It returns false so that each refusal below is a single return.
    const auto cero = [&] {
        if (p_booSigno) p_strTexto += QLatin1Char('+');
        agregarCeros(p_strTexto, b);
        if (!p_booPuntoImplicito) p_strTexto += QLatin1Char('.');
        agregarCeros(p_strTexto, p_intDecimales);
        return false;
    };
    // Must come before the writing below, which takes b as a count of places.
    if (b < 0) return cero();

    // The value is not trimmed here, unlike in the text and number formatters, so a blank anywhere
    // in it leads to a refusal.
    const QStringView valor(p_strValor);
    qsizetype i = 0;
    QChar signo;
    if (!valor.isEmpty() && (valor[0] == QLatin1Char('+') || valor[0] == QLatin1Char('-'))) signo = valor[i++];
    const qsizetype inicioEntero = i;
    while (i < valor.size() && esDigito(valor[i])) ++i;
    QStringView entero = valor.mid(inicioEntero, i - inicioEntero);
    QStringView decimales;
    // The point is always ".", whatever the locale. Both sides of it may be empty: ".5" and "5."
    // are read, and an empty value gives zeros.
    if (i < valor.size() && valor[i] == QLatin1Char('.')) {
        const qsizetype inicioDecimal = ++i;
        while (i < valor.size() && esDigito(valor[i])) ++i;
        decimales = valor.mid(inicioDecimal, i - inicioDecimal);
    }
    // Reading stopped before the end, at something like a comma, a letter, a blank or a second
    // point.
    if (i < valor.size()) return cero();
    while (entero.size() > 1 && entero[0] == QLatin1Char('0')) entero = entero.mid(1);
    while (decimales.size() > 1 && decimales.back() == QLatin1Char('0')) decimales.chop(1);
    // Measured without the idle zeros, so with 3 decimals "1.5000" fits as 1.500 while "1.2345" is
    // refused rather than rounded.
    if (decimales.size() > p_intDecimales || entero.size() > b) return cero();
    // A signed kind gets + when the value has no sign. An unsigned kind drops a + but refuses any
    // -, even that of "-0".
    if (p_booSigno) {
        if (signo.isNull()) signo = QLatin1Char('+');
    } else if (signo == QLatin1Char('-')) {
        return cero();
    }
    reservar(p_strTexto, b + p_intDecimales + 2);
    // The size is exact, and the steps below fill every place. "12.5" with b = 4, a sign and 3
    // decimals gives "+0012.500". With b = 7, no sign, an implied point and 2 decimals it gives
    // "000001250".
    QChar* p = alargar(p_strTexto, (p_booSigno ? 1 : 0) + b + (p_booPuntoImplicito ? 0 : 1) + p_intDecimales);
    if (p_booSigno) *p++ = signo;
    p = copiar(entero, std::fill_n(p, b - entero.size(), QLatin1Char('0')));
    if (!p_booPuntoImplicito) *p++ = QLatin1Char('.');
    std::fill_n(copiar(decimales, p), p_intDecimales - decimales.size(), QLatin1Char('0'));
    return true;
}

// Starts from a null text, which lets strFormatearValorTexto share the value's data when the kind
// has no prefix.
QString ClsCampo::strFormatearValorFichero(const QString& p_strValor, bool p_booMostrarMensaje,
                                           QString& p_strMensaje) const {
    QString texto;
    AgregarValorFichero(texto, p_strValor, p_booMostrarMensaje, p_strMensaje);
    return texto;
}

void ClsCampo::AgregarValorFichero(QString& p_strDestino, const QString& p_strValor, bool p_booMostrarMensaje,
                                   QString& p_strMensaje) const {
    p_strMensaje.clear();
    // Declared here and not in an inner block because `valor` may refer to it until the end of the
    // method.
    QString limpio;
    const QString& valor = sinSaltos(p_strValor, limpio);
    // The body is chosen by the kind's place, known since the definition was
    // read; an unknown kind formats as text after its notice.
    const campo_tipos::TipoCampo* tipo = m_intTipo >= 0 ? &campo_tipos::kTipos[size_t(m_intTipo)] : nullptr;
    if (tipo && tipo->prefijo[0] != '\0') p_strDestino.append(QLatin1String(tipo->prefijo));
    // Where the body begins, so that a failure can take the body away and leave the prefix and the
    // earlier fields of the record alone.
    const qsizetype cuerpoDesde = p_strDestino.size();
    bool hecho = false;
    try {
        if (!tipo) strTipoFormateo();
        bool aceptado = true;
        using campo_tipos::Cuerpo;
        switch (tipo ? tipo->cuerpo : Cuerpo::Texto) {
        case Cuerpo::Numero: aceptado = strFormatearValorNumerico(valor, false, p_strDestino); break;
        case Cuerpo::NumeroConSigno: aceptado = strFormatearValorNumerico(valor, true, p_strDestino); break;
        case Cuerpo::NumN: aceptado = strFormatearValorNumN(valor, p_strDestino); break;
        case Cuerpo::Decimal:
            aceptado =
                strFormatearValorDecimal(valor, tipo->decimales, p_strDestino, tipo->signo, tipo->puntoImplicito);
            break;
        case Cuerpo::Texto: aceptado = strFormatearValorTexto(valor, p_strDestino); break;
        }
        // Set before the message is made or shown: if that step throws, the finished body stays in
        // the record.
        hecho = true;
        // The formatter has already written the zero text, so all that remains is to tell of the
        // refusal.
        if (!aceptado) {
            p_strMensaje =
                mensajeRechazo(QString::fromLatin1(tipo ? tipo->formateo : "FTO_TXT"), valor, m_strNombreCampo);
            if (p_booMostrarMensaje)
                ui::msgBox(p_strMensaje, ui::Icon::Information, ui::Buttons::OK,
                           QStringLiteral("Formatear Valor Fichero"));
        }
    } catch (...) {
        // As when the body was made apart: a body that failed half made leaves none.
        if (!hecho) p_strDestino.truncate(cuerpoDesde);
        // The exception ends here and does not reach the caller. The suffix is still added below,
        // so a failed body leaves prefix and suffix with nothing between them.
        ui::reportCurrentException(QStringLiteral("Formatear Valor"));
    }
    if (tipo && tipo->sufijo[0] != '\0') p_strDestino.append(QLatin1String(tipo->sufijo));
}

// ---------------------------------------------------------------------------
// Records

QString ClsCampo::strExtraerValor(const QString& p_strRegistro, long p_lngFila) const {
    // Places are 1-based, and zero or less means the field has no place for this row. A field at
    // 11 with real length 3 takes the characters at indexes 10 to 12.
    const long inicio = lngPosicionInicial(p_lngFila);
    if (inicio <= 0 || inicio > p_strRegistro.size()) return QString();
    // A field inside the record is copied straight from its place; the
    // edges (a field running past the end, one that is the whole record)
    // go as mid gives them.
    const qsizetype desde = inicio - 1;
    const qsizetype largo = lngLongRealCampo();
    if (largo > 0 && desde + largo <= p_strRegistro.size() && largo < p_strRegistro.size())
        return QString(p_strRegistro.constData() + desde, largo);
    // A record that ends inside the field gives what there is: with 12 characters, a field at 11
    // of length 5 gives 2.
    return p_strRegistro.mid(desde, largo);
}

// The view is valid only while p_strRegistro lives unchanged. Use strExtraerValor to keep the
// value longer.
QStringView ClsCampo::vistaValor(const QString& p_strRegistro, long p_lngFila) const {
    const long inicio = lngPosicionInicial(p_lngFila);
    if (inicio <= 0 || inicio > p_strRegistro.size()) return {};
    return QStringView(p_strRegistro).mid(inicio - 1, lngLongRealCampo());
}

bool ClsCampo::BooAsignarValor(QString& p_strRegistro, const QString& p_strValor, long p_lngFila,
                               bool p_booMostrarMensaje, QString& p_strMensaje) const {
    p_strMensaje.clear();
    return ui::trapErrors(QStringLiteral("Asignar Valor"), false, [&] {
        const long inicio = lngPosicionInicial(p_lngFila);
        if (inicio <= 0)
            throw vb::Error(vb::err::InvalidProcedureCall, QStringLiteral("Llamada a procedimiento no válida"));
        const long final_ = lngPosicionFinal(p_lngFila);
        // Both ends are copied before the record is overwritten. With inicio 5 and final_ 8,
        // places 1 to 4 and those from 8 on are kept, and the new text goes between them.
        const QString antes = p_strRegistro.left(inicio - 1);
        const QString despues = final_ <= p_strRegistro.size() ? p_strRegistro.mid(final_ - 1) : QString();
        // A refused value still puts the field's zero text in the record and the method still
        // returns true, so a caller must look at p_strMensaje to learn of the refusal.
        const QString texto = strFormatearValorFichero(p_strValor, p_booMostrarMensaje, p_strMensaje);
        p_strRegistro = antes + texto + despues;
        return true;
    });
}

void ClsCampo::AnotarHallazgo(const QString& p_strLinea, long p_lngFila,
                              const QString& p_strValor, long p_lngError, const QString& p_strNota,
                              vb::Collection& p_Errores, clsInformeErrores* p_objInforme) const {
    p_Errores.Add(p_strLinea);
    // The report is optional and may be null. The line in p_Errores is added either way.
    if (p_objInforme)
        p_objInforme->AgregarNota(*this, p_lngFila, p_strValor, p_lngError, p_strNota, QStringLiteral("@"));
}

bool ClsCampo::booVerificarRegistro(const QString& p_strRegistro, long p_lngFila, vb::Collection& p_Errores,
                                    clsInformeErrores* p_objInforme, bool p_booValidarNum) const {
    return ui::trapErrors(QStringLiteral("Verificar Registro_Campo"), false, [&] {
        // Findings pile up: no check stops the ones after it, so one field can add several lines,
        // and `ok` turns false with the first.
        bool ok = true;
        // The field's text is looked at in place; the texts of a finding are
        // made only when there is one, most fields of most records being sound.
        const long inicioTexto = lngPosicionInicial(p_lngFila);
        const bool fuera = inicioTexto <= 0 || inicioTexto > p_strRegistro.size();
        const QStringView bruto =
            fuera ? QStringView() : QStringView(p_strRegistro).mid(inicioTexto - 1, lngLongRealCampo());
        // A row the field cannot stand in is told of twice, as when the place was asked for again.
        const long inicio = m_booEnTabla && p_lngFila <= 0 ? lngPosicionInicial(p_lngFila) : inicioTexto;
        // Called only from a finding. It copies the same stretch that `bruto` views, so the two
        // must use the same bounds.
        auto brutoTexto = [&] { return fuera ? QString() : p_strRegistro.mid(inicioTexto - 1, lngLongRealCampo()); };
        // The error number tells the kind of finding: 1 for a missing mandatory value, 2 for wrong
        // content, 3 for a wrong prefix or suffix.
        auto hallazgo = [&](const QString& linea, const QString& valor, long tipoError, const QString& nota) {
            AnotarHallazgo(linea, p_lngFila, valor, tipoError, nota, p_Errores, p_objInforme);
            ok = false;
        };
        // Empty here means that the record has no characters at the field's place. A mandatory
        // field filled with blanks does not count as missing.
        if (m_booObligatorio && bruto.isEmpty())
            hallazgo(QStringLiteral("El campo ") + m_strNombreCampo + QStringLiteral("es obligatorio. No tiene valor."),
                     brutoTexto(), 1, QStringLiteral("Falta dato obligatorio"));

        // The kind's texts read from its table, as the field's own members give them.
        const campo_tipos::TipoCampo* clase = m_intTipo >= 0 ? &campo_tipos::kTipos[size_t(m_intTipo)] : nullptr;
        const QLatin1String prefijo(clase ? clase->prefijo : "");
        const QLatin1String sufijo(clase ? clase->sufijo : "");
        // The body is taken by the declared length, after the prefix. With a prefix of 1 character
        // and length 5 it is indexes 1 to 5 of `bruto`, and shorter if the record ends early.
        const QStringView cuerpo = bruto.mid(prefijo.size(), m_intLongCampo);
        auto cuerpoTexto = [&] { return brutoTexto().mid(prefijo.size(), m_intLongCampo); };
        auto posicion = [&] { return m_strNombreCampo + QLatin1Char(' ') + QString::number(inicio); };
        // A field that lies outside the record also fails here, and at the suffix, if its kind has
        // them.
        if (bruto.left(prefijo.size()) != prefijo)
            hallazgo(QStringLiteral("El prefijo de campo no es correcto ") + posicion(), cuerpoTexto(), 3,
                     QStringLiteral("El prefijo del campo no es correcto"));
        if ((sufijo.isEmpty() ? QStringView() : bruto.right(sufijo.size())) != sufijo)
            hallazgo(QStringLiteral("El sufijo de campo no es correcto ") + posicion(), cuerpoTexto(), 3,
                     QStringLiteral("El sufijo del campo no es correcto"));

        // An unknown kind is told of and checked as text.
        const QLatin1String tipo(clase ? clase->formateo : (strTipoFormateo(), "FTO_TXT"));
        struct Contenido {
            bool valido;
            const char* linea;
            const char* nota;
        };
        // Stays empty for kinds whose content is not checked: text, the kinds with an implied
        // point, and plain NUM when the caller did not ask for it.
        std::optional<Contenido> c;
        if (tipo == QLatin1String("FTO_NUM")) {
            // p_booValidarNum affects the NUM type code alone. Any other code that is formatted as
            // FTO_NUM is checked regardless.
            if (m_strTipoCampo != QLatin1String("NUM") || p_booValidarNum)
                c = Contenido{booSoloDigitos(cuerpo), "Contenido Alfanumerico en un Campo numérico ",
                              "Contenido incorrecto en campo numérico"};
        } else if (tipo == QLatin1String("FTO_NUM+-")) {
            c = Contenido{booEsNumeroConSigno(cuerpo), "Contenido Erroneo en un Campo numérico con signo",
                          "Contenido incorrecto en campo numérico con signo"};
        } else if (tipo == QLatin1String("FTO_NUMN")) {
            c = Contenido{booEsNumeroNumN(cuerpo), "Contenido Erroneo en un Campo numérico con signo",
                          "Contenido incorrecto en campo numérico con signo"};
        } else if (tipo == QLatin1String("FTO_DEC3")) {
            c = Contenido{booEsDecimalConSigno(cuerpo, 3), "Contenido Erroneo en un Campo numérico con 3 decimales",
                          "Contenido incorrecto en campo numérico con 3 decimales"};
        } else if (tipo == QLatin1String("FTO_DEC3+")) {
            c = Contenido{booEsDecimalSinSigno(cuerpo, 3), "Contenido Erroneo en un Campo numérico con 3 decimales",
                          "Contenido incorrecto en campo numérico con 3 decimales sin signo"};
        }
        // The texts are UTF-8 literals with accents, hence fromUtf8. `posicion` adds the field's
        // name and its place to the line.
        if (c && !c->valido)
            hallazgo(QString::fromUtf8(c->linea) + posicion(), cuerpoTexto(), 2, QString::fromUtf8(c->nota));
        return ok;
    });
}
