/*
 * Gives the rest of the program small independent helpers for system folders and settings files,
 * for aligning, splitting and replacing texts, for rounding, and for emptying collections and
 * changing code pages. They keep no state between calls; what a call changes beyond its result
 * goes through reference arguments, such as the list of pieces, the replacement count or the
 * collection pointer. Texts are measured in UTF-16 units, and a negative length generally means no
 * alignment. Failures mostly come back as a plain value, zero, empty or the input itself, but
 * replacing text can throw an overflow.
 */
#include "common/FuncionesBasicas.h"

#include "common/BFG_FIC.h"
#include "platform/vb/error.h"
#include "platform/vb/strings.h"
#include "platform/win/codepage.h"
#include "platform/win/folders.h"
#include "platform/win/profile.h"
#include "platform/win/system.h"
#include "platform/win/tempfiles.h"

#include <QFileInfo>

#include <cmath>
#include <limits>

namespace FuncionesBasicas {

namespace {

// VB passes "" to the profile functions, never a null pointer: a null QString
// would ask for a list of names instead of a value.
QString noNulo(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

// Uses only the first character of con, which must not be empty; the callers test that before
// coming here.
QString relleno(qsizetype cuantos, const QString& con) { return QString(cuantos, con.at(0)); }

// The end at which the digits rest; the padding goes on the opposite one.
enum class Lado { Derecha, Izquierda };

QString alinearNumero(const QString& numero, qint16 longitud, const QString& con, Lado lado) {
    QString signo, cifras = numero;
    qsizetype hueco = longitud;
    if (!numero.isEmpty() && (numero.front() == u'+' || numero.front() == u'-')) {
        signo = numero.left(1);
        cifras = numero.mid(1);
        // The sign takes one place and stays in front of the padding: "-5" at length 4 with "0"
        // gives "-005" aligned right and "-500" aligned left.
        hueco = longitud - 1;
    }
    if (cifras.size() < hueco) {
        // With nothing to pad with, a short number stays short.
        if (!con.isEmpty()) {
            const QString r = relleno(hueco - cifras.size(), con);
            cifras = lado == Lado::Derecha ? r + cifras : cifras + r;
        }
    } else if (hueco >= 0) {
        // Too many digits lose those far from the chosen side: "12345" at 3 gives "345" aligned
        // right and "123" aligned left. A sign with length 0 makes hueco -1, and the digits are
        // then left whole.
        cifras = lado == Lado::Derecha ? cifras.right(hueco) : cifras.left(hueco);
    }
    return signo + cifras;
}

}  // namespace

// --- Platform ---------------------------------------------------------------------------

void Parar(qint32 milisegundos) {
    // The test matters because the wait is unsigned: -1 would turn into 4294967295 milliseconds.
    if (milisegundos > 0) win::Sleep(quint32(milisegundos));
}

QString strGetTempPath() { return BFG_FIC::strDirectorioTemporal(); }

QString strGetWindowsDirectory() { return win::windowsFolder(); }

QString strGetSystemDirectory() { return win::systemFolder(); }

QString strGetComputerName() { return win::computerName(); }

QString strGetShortFileName(const QString& ruta) {
    if (booStrVacio(ruta)) return QString();
    // When the platform has no short form the path comes back as received.
    const QString corta = win::GetShortPathName(BFG_FIC::strRutaSistema(ruta));
    return corta.isEmpty() ? ruta : corta;
}

bool booExisteFile(const QString& ruta) {
    if (booStrVacio(ruta)) return false;
    // True for folders as well as files, as QFileInfo::exists makes no distinction.
    return QFileInfo::exists(BFG_FIC::strRutaSistema(ruta));
}

// --- Settings files -------------------------------------------------------------------

qint16 INI_intLeerSeccion(const QString& fichero, const QString& seccion, QStringList& claves) {
    // The key is deliberately null here, without noNulo, since that is how the names of the
    // section's keys are requested.
    const QString lista = win::getPrivateProfileString(noNulo(seccion), QString(), QStringLiteral(""),
                                                       4096, noNulo(fichero));
    // The names come separated by NUL characters. When there are none the result is 0, yet claves
    // still holds one empty entry, so callers should go by the count and not by the list's size.
    return intTrocear(lista, QString(QChar(0)), claves);
}

QString INI_strLeerString(const QString& fichero, const QString& seccion, const QString& clave,
                          const QString& defecto) {
    return win::getPrivateProfileString(noNulo(seccion), noNulo(clave), noNulo(defecto), 255, noNulo(fichero));
}

qint16 INI_intEscribirString(const QString& fichero, const QString& seccion, const QString& clave,
                             const QString& valor) {
    // To the Windows function a null value means deleting the key and a null key deleting the
    // section; noNulo makes sure that an empty text is written instead.
    return win::WritePrivateProfileString(noNulo(seccion), noNulo(clave), noNulo(valor), noNulo(fichero)) ? 1 : 0;
}

// --- Texts --------------------------------------------------------------------------------

bool booStrVacio(const QString& texto) { return vb::Trim(texto).isEmpty(); }

QString strAddBS(const QString& ruta) {
    QString r = vb::Trim(ruta);
    // The empty test must come first because back() needs a character. A blank path therefore
    // becomes the separator alone.
    if (r.isEmpty() || !BFG_FIC::booEsSeparador(r.back())) r += BFG_FIC::SEPARADOR;
    return r;
}

QString strAlinNumeroDer(const QString& numero, qint16 longitud, const QString& con) {
    return alinearNumero(numero, longitud, con, Lado::Derecha);
}

QString strAlinNumeroIzq(const QString& numero, qint16 longitud, const QString& con) {
    return alinearNumero(numero, longitud, con, Lado::Izquierda);
}

QString strAlinCadenaIzq(const QString& texto, qint16 longitud, const QString& con) {
    // A negative length means no alignment at all, while 0 gives an empty text.
    if (longitud < 0) return texto;
    if (texto.size() >= longitud) return texto.left(longitud);
    return con.isEmpty() ? texto : texto + relleno(longitud - texto.size(), con);
}

QString strAlinCadenaCen(const QString& texto, qint16 longitud, const QString& con) {
    if (longitud < 0) return texto;
    if (texto.size() >= longitud) return texto.left(longitud);
    if (con.isEmpty()) return texto;
    const qsizetype faltan = longitud - texto.size();
    // Half the gap, halves to the even number, goes after the text.
    qsizetype despues = faltan / 2;
    // A gap of 3 puts 1 before and 2 after (1.5 goes to 2); a gap of 5 puts 3 before and 2 after
    // (2.5 goes to 2).
    if (faltan % 2 == 1 && despues % 2 == 1) ++despues;
    return relleno(faltan - despues, con) + texto + relleno(despues, con);
}

QString strAlinCadenaDer(const QString& texto, qint16 longitud, const QString& con) {
    if (longitud < 0) return texto;
    // Keeps the end of a long text, where the left and centred forms keep its beginning.
    if (texto.size() >= longitud) return texto.right(longitud);
    return con.isEmpty() ? texto : relleno(longitud - texto.size(), con) + texto;
}

qint16 intTrocear(const QString& texto, const QString& separador, QStringList& piezas) {
    // Whatever the list held is discarded, and it always leaves with at least one entry, even when
    // the count is 0.
    piezas = QStringList{QString()};
    if (texto.isEmpty()) return 0;
    if (separador.isEmpty()) {
        piezas = QStringList{texto};
        return 1;
    }
    qint16 cuenta = 0;
    qsizetype desde = 0;  // just after the last separator
    // A separator at the very end adds no empty piece: "a;b;" gives 2 pieces, while "a;;b" gives 3
    // with an empty one in the middle. Splitting stops at 32767 pieces, the most the result can
    // count, and the rest of the text is dropped.
    while (desde < texto.size() && cuenta < std::numeric_limits<qint16>::max()) {
        qsizetype hallado = texto.indexOf(separador, desde);
        // The end of the text acts as a last separator, which also takes desde past the end and
        // finishes the loop.
        if (hallado < 0) hallado = texto.size();
        const QString pieza = texto.mid(desde, hallado - desde);
        if (cuenta == 0) piezas[0] = pieza; else piezas.append(pieza);
        ++cuenta;
        desde = hallado + separador.size();
    }
    return cuenta;
}

QString strSustituirString(const QString& texto, const QString& buscado, const QString& reemplazo,
                           bool mayusculasMinusculas, qint16& cuenta) {
    if (texto.isEmpty()) return QString();
    // cuenta is the number of replacements allowed on entry; 0 allows none, and a negative value
    // sets no limit except the overflow below.
    if (buscado.isEmpty() || cuenta == 0) return texto;
    const Qt::CaseSensitivity modo = mayusculasMinusculas ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QString r = texto;
    qsizetype desde = 0;
    for (;;) {
        const qsizetype p = r.indexOf(buscado, desde, modo);
        if (p >= 0) {
            r.replace(p, buscado.size(), reemplazo);
            // The search resumes after the inserted text; otherwise replacing "a" with "aa" would
            // find its own result for ever.
            desde = p + reemplazo.size();
        }
        // Only a negative start gets this far: from -1, the 32768th pass would take the count
        // below what 16 bits hold.
        if (cuenta == std::numeric_limits<qint16>::min()) throw vb::Error(vb::err::Overflow, QStringLiteral("Desbordamiento"));
        // Falls once per pass, the last one that finds nothing included: starting at 5 with two
        // matches, the caller gets back 2.
        --cuenta;
        if (p < 0 || cuenta == 0) break;
    }
    return r;
}

// --- Numbers -----------------------------------------------------------------------------

double dblMax(double a, double b) { return a >= b ? a : b; }

double dblMin(double a, double b) { return a > b ? b : a; }

double dblRound(double valor, qint16 decimales) {
    // A whole number has nothing to round unless decimales is negative, when tens or hundreds are
    // rounded: 1260 with -2 gives 1300.
    if (std::trunc(valor) == valor && decimales >= 0) return valor;
    const double factor = decimales == 0 ? 1.0 : std::pow(10.0, decimales);
    const double escalado = valor * factor;
    // A scale or product outside the range of a double, or a value that is not a number, gives 0
    // instead of spreading through later sums.
    if (!std::isfinite(factor) || !std::isfinite(escalado) || factor == 0.0) return 0.0;
    double entero = std::floor(escalado);
    // Halves go up, towards the larger number, not away from zero: 2.5 gives 3, but -2.5 has floor
    // -3 with 0.5 over and gives -2.
    if (escalado - entero >= 0.5) entero += 1.0;
    const double resultado = entero / factor;
    return std::isfinite(resultado) ? resultado : 0.0;
}

double dblTruncar(double valor, qint16 decimales) {
    if (std::trunc(valor) == valor) return valor;
    const double factor = std::pow(10.0, decimales);
    // The floor goes down for negatives too: to one decimal 1.29 gives 1.2 and -1.25 gives -1.3.
    const double resultado = std::floor(valor * factor) / factor;
    // When the scaling leaves the range, the value comes back untouched, where dblRound gives 0.
    return std::isfinite(resultado) ? resultado : valor;
}

vb::Currency curRound(vb::Currency valor, qint16 decimales) {
    try {
        const vb::Currency factor = vb::Currency::fromDouble(std::pow(10.0, decimales));
        const vb::Currency escalado = valor * factor;
        // The floor of the scaled amount, in whole units.
        qint64 unidades = escalado.raw() / vb::Currency::Scale;
        // Integer division drops towards zero, so a negative remainder means the floor is one
        // lower: -2.5 is -25000 raw, which gives -2 and then -3.
        if (escalado.raw() % vb::Currency::Scale < 0) --unidades;
        const qint64 resto = escalado.raw() - unidades * vb::Currency::Scale;
        // Continuing with -2.5, resto is 5000, exactly half, and the result goes back up to -2.
        // Halves rise here, while FCC::curRedondear takes them away from zero to -3.
        if (resto >= vb::Currency::Scale / 2) ++unidades;
        // A very negative decimales gives a factor too small for four decimals, which becomes 0;
        // this keeps it out of the division below.
        if (factor.raw() == 0) return vb::Currency();
        return vb::Currency::fromDouble(double(unidades) / factor.toDouble());
    } catch (const vb::Error&) {
        // An amount or factor beyond the currency range gives 0 with no message.
        return vb::Currency();
    }
}

// --- Collections -------------------------------------------------------------------------

qint32 lngClearColeccion(const vb::CollectionPtr& coleccion) {
    if (!coleccion) return 0;
    // Read once, before the loop, because each removal shrinks the collection.
    const auto cuantos = qint32(coleccion->Count());
    for (qint32 i = 0; i < cuantos; ++i) {
        try {
            // Positions start at 1 and the remaining items move down, so the first is removed each
            // time. An error does not stop the loop, and the result is the count at the start, not
            // the number actually removed.
            coleccion->Remove(1);
        } catch (const vb::Error&) {
        }
    }
    return cuantos;
}

qint32 lngBorrarColeccion(vb::CollectionPtr& coleccion) {
    if (!coleccion) return 0;
    const qint32 cuantos = lngClearColeccion(coleccion);
    // Clears the caller's own pointer, which is why it comes by reference; lngClearColeccion alone
    // leaves the caller with an empty collection that can be used again.
    coleccion.reset();
    return cuantos;
}

// --- Code pages ----------------------------------------------------------------------------

QString strOemToAnsi(const QString& texto) {
    // Both code pages share ASCII: a text of ASCII alone comes back as it is.
    for (const QChar c : texto)
        if (c.unicode() >= 128) return win::OemToChar(texto);
    return texto;
}

QString strAnsiToOem(const QString& texto) { return win::CharToOem(texto); }

}  // namespace FuncionesBasicas
