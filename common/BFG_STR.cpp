/*
 * Cuts, pads and searches texts for the other modules. Splitting and justifying run inside the ui
 * trap functions, which receive the box title and, where a value is returned, the one that stands
 * for a failure. The short readers further down run without a trap, so an error raised there
 * reaches the caller. Several procedures only pass their arguments on to a fuller one here or in
 * FCC. No state is kept between calls: results leave as return values, reference parameters or the
 * caller's collection.
 */
#include "common/BFG_STR.h"

#include "common/BFG_COL.h"
#include "common/FCC.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

namespace {

QString titulo(const char* procedimiento) {
    return QStringLiteral("Funciones generales de cadenas de caracteres:") + QLatin1String(procedimiento);
}

// Adds one part; a failure is shown and remembered.
void agregarParte(vb::Collection& partes, const QString& parte, bool claves, bool& fallo) {
    try {
        partes.Add(parte, claves ? parte : QString());
    } catch (...) {
        ui::reportCurrentException(titulo("DescomponerCadena"));
        fallo = true;
    }
}

// Takes off one leading sign and the blanks around what remains: "- 45" gives "45". A sign
// elsewhere, as in "45-", stays in the text.
QString quitarSignoNumerico(const QString& texto) {
    if (texto.isEmpty() || (texto[0] != u'+' && texto[0] != u'-')) return texto;
    return texto.mid(1).trimmed();
}

// Adds as many filler characters as the text lacks to reach `ancho`, so the text must already fit;
// strJustificar cuts it first. Centring 5 characters in 10 leaves 5 to fill: 2 go before and 3
// after. An unknown alignment returns the text without filler.
QString rellenar(const QString& texto, QChar relleno, qint16 alineacion, qint32 ancho) {
    const qint32 falta = ancho - qint32(texto.size());
    switch (alineacion) {
    case BFG_STR::kAlinearDerecha:
        return QString(falta, relleno) + texto;
    case BFG_STR::kAlinearIzquierda:
        return texto + QString(falta, relleno);
    case BFG_STR::kAlinearCentro:
        return QString(falta / 2, relleno) + texto + QString(falta - falta / 2, relleno);
    default:
        return texto;
    }
}

}  // namespace

namespace BFG_STR {

bool DividirCadena(QString texto, QString separador, QString& izquierda, QString& derecha, bool recortar) {
    return ui::trapErrors(titulo("DividirCadena"), false, [&] {
        separador = separador.isEmpty() ? QStringLiteral("|") : separador.left(1);
        const qsizetype p = texto.indexOf(separador);
        const bool resultado = !texto.isEmpty();
        // Only the first separator cuts: "a|b|c" gives "a" and "b|c". Without a separator the
        // whole text goes to the left and the right part is emptied. `texto` is the procedure's
        // own copy, so a caller may pass one variable both as the text and as the part that
        // receives the rest.
        izquierda = p < 0 ? texto : texto.left(p);
        derecha = p < 0 ? QString() : texto.mid(p + 1);
        if (recortar) {
            izquierda = izquierda.trimmed();
            derecha = derecha.trimmed();
        }
        return resultado;
    });
}

void DescomponerCadena(const QString& texto, const QString& separador, const vb::CollectionPtr& partes,
                       qint16 minimo, bool recortar, bool claves) {
    ui::trapErrorsVoid(titulo("DescomponerCadena"), [&] {
        BFG_COL::VaciarColeccion(partes);
        if (!partes) throw vb::Error::standard(vb::err::ObjectRequired);
        // Shared by both loops below: set by agregarParte when an addition fails, and never
        // cleared again within the call.
        bool fallo = false;
        // The rest of the text is the stretch [inicio, fin) of the original:
        // cutting it down by copies would cost the square of its parts.
        const QChar corte = separador.isEmpty() ? QChar(u'|') : separador.at(0);
        qsizetype inicio = 0;
        qsizetype fin = texto.size();
        while (inicio < fin) {
            qsizetype p = texto.indexOf(corte, inicio);
            // The search runs over the whole original, so it can hit a separator beyond `fin` once
            // trimming has moved `fin` back. With a blank as separator, "a b " leaves `fin` at 3
            // after the first part; the next search finds the blank at 3, and the clamp makes "b"
            // the last part.
            if (p < 0 || p >= fin) p = fin;
            QStringView parte = QStringView(texto).sliced(inicio, p - inicio);
            // Stepping past the separator ends the loop after a final one: "a|" gives one part,
            // while "a||b" gives three, the middle one empty.
            inicio = p < fin ? p + 1 : fin;
            if (recortar) {
                parte = parte.trimmed();
                while (inicio < fin && texto.at(inicio).isSpace()) ++inicio;
                while (fin > inicio && texto.at(fin - 1).isSpace()) --fin;
            }
            // A failed part does not stop the split: the parts after it are still tried. The flag
            // matters to the filling loop below, which would never end if additions kept failing,
            // because the count would not grow.
            agregarParte(*partes, parte.toString(), claves, fallo);
        }
        while (!fallo && partes->Count() < minimo) agregarParte(*partes, QString(), claves, fallo);
    });
}

// With each part as its own key, a repeated part cannot be added twice: "a|b|a" shows the failure
// for the second "a" and leaves two parts.
void DescomponerCadena(const QString& texto, const QString& separador, const vb::CollectionPtr& partes) {
    DescomponerCadena(texto, separador, partes, 0, true, true);
}

QString strJustificarTexto(const QString& texto, qint16 alineacion, qint32 ancho) {
    return strJustificar(texto, kTipoTexto, alineacion, ancho);
}

QString strJustificar(const QString& texto, qint16 tipo, qint16 alineacion, qint32 ancho) {
    return ui::trapErrors(titulo("strJustificar"), QString(), [&] {
        if (ancho < 0) throw vb::Error::standard(vb::err::InvalidProcedureCall);
        const bool numerico = tipo == kTipoNumerico;
        QString resultado = texto.trimmed();
        if (numerico) resultado = quitarSignoNumerico(resultado);
        // Numbers lose their first digits and texts their last characters: "12345" in 3 gives
        // "345" as a number and "123" as a text. Trimming again after the cut lets filler replace
        // a blank left at the edge, so "ab cd" in 3, with the filler before it, gives " ab" and
        // not "ab ".
        if (resultado.size() > ancho) resultado = (numerico ? resultado.right(ancho) : resultado.left(ancho)).trimmed();
        return rellenar(resultado, numerico ? u'0' : u' ', alineacion, ancho);
    });
}

// The search gives a position from 0, or -1 when nothing is found, so adding 1 yields both the
// 1-based position and the 0 for absent: the last "." of "a.b.c" is at 4.
qint32 strBurcarCaracterDesdeElFinal(const QString& texto, const QString& caracter) {
    if (caracter.isEmpty()) return 0;
    return qint32(texto.lastIndexOf(caracter[0]) + 1);
}

bool booContieneCadena(const QString& texto, const QString& buscado) { return texto.contains(buscado); }

QVariant strJustificarTextoVariant(const QString& texto, qint16 alineacion, qint32 ancho) {
    return strJustificarTexto(texto, alineacion, ancho);
}

QVariant booTodoDigitos(const QString& texto) { return FCC::booSoloDigitos(texto); }

QString strExtraerTextoDelimitado(const QString& texto, const QString& apertura, const QString& cierre) {
    const qsizetype inicio = texto.indexOf(apertura);
    if (inicio < 0) return QString();
    const qsizetype fin = inicio + apertura.size();  // first character after the opening delimiter
    if (fin >= texto.size()) return QString();
    const QString resto = texto.mid(fin);
    // The closing delimiter is sought only behind the opening one, so an earlier one does not
    // count: ")x(y)" with "(" and ")" gives "y". A hit at 0 means nothing lies between them and
    // gives the empty text, just as a miss does.
    const qsizetype q = resto.indexOf(cierre);
    return q >= 1 ? resto.left(q) : QString();
}

// Each pass removes one quote and trims before looking again, so repeated quotes go too, even with
// blanks between them. Quotes inside the text stay.
QString strQuitarComillas(QString texto) {
    while (!texto.isEmpty() && texto.front() == u'"') texto = texto.mid(1).trimmed();
    while (!texto.isEmpty() && texto.back() == u'"') texto = texto.chopped(1).trimmed();
    return texto;
}

bool booValorMarcado(const QString& texto) {
    const QString valor = texto.trimmed().toUpper();
    return valor == u"S" || valor == u"X";
}

qint32 lngValorTexto(const QString& texto) { return FCC::lngPAN_MEM_Long(texto); }

QString strRecortar(const QString& texto) { return texto.trimmed(); }

// Turns points into commas before handing the text to the screen reader: "12.5" is read as "12,5".
// Every point is replaced, not only the last, so the text must not carry points between thousands.
vb::Currency curTextoDecimalPunto(const QString& texto, qint32 decimales) {
    return FCC::curPAN_MEM_Currency(QString(texto).replace(u'.', u','), decimales);
}

QString strAcortarRuta(const QString& ruta, qint32 ancho) {
    if (ruta.isEmpty()) throw vb::Error::standard(vb::err::SubscriptOutOfRange);
    // A path holding both separators is split at "\", and so is a bare file name holding neither.
    // A path that starts with its separator has an empty first piece, so its short form starts
    // with the separator and the dots.
    const QChar separador = ruta.contains(u'\\') || !ruta.contains(u'/') ? u'\\' : u'/';
    const QString primera = ruta.section(separador, 0, 0);
    const QString fichero = ruta.section(separador, -1, -1);
    if (fichero.size() > ancho) return QString(ancho, u'#');
    if (ruta.size() < ancho) return ruta;
    const QString union_ = separador + QStringLiteral("...");
    if (primera.size() + union_.size() + fichero.size() > ancho) return fichero;
    // The test above ensures that the end taken here is at least as long as the file name, so the
    // name is never cut. "C:\datos\2024\informe.txt" in 20: "C:" and "\..." use 6, the last 14
    // characters are "24\informe.txt", and the result "C:\...24\informe.txt" fills the 20 exactly.
    return primera + union_ + ruta.right(ancho - (primera.size() + union_.size()));
}

}  // namespace BFG_STR
