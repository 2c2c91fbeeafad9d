#pragma once

#include <QString>

class QIODevice;
namespace print {
class Surface;
}

// Procedures shared by the record list control and its dialogs.
namespace basLista {

// The list control's error box for the exception being handled: the error
// as the program says it (ui::currentExceptionText: a database's failure in
// the program's words and language, naming its file), a line break, the place ("en ctrlLista.CargarElementos.") and
// a line break, titled "Error" with the information icon.
void MostrarError(const QString& lugar);

// Runs one step of a procedure that reports its failures and goes on: false
// when the step failed (after the box).
template <typename F>
bool booPaso(const QString& lugar, F&& paso) {
    try {
        paso();
        return true;
    } catch (...) {
        MostrarError(lugar);
        return false;
    }
}

// Runs one step whose failure is passed over without a message.
template <typename F>
bool booPasoSilencioso(F&& paso) {
    try {
        paso();
        return true;
    } catch (...) {
        return false;
    }
}

// Fits a text to a width of fixed-pitch characters: trimmed; kind 33
// (numeric) loses a leading sign, keeps its rightmost characters when too long
// and pads with "0", any other kind keeps its leftmost and pads with blanks;
// alignment 0 pads on the right, 1 on the left, 2 on both (the odd one on the
// right), any other not at all. A width of 0 or less gives "".
QString strAjustar(const QString& texto, qint16 tipo, qint16 alineacion, qint32 ancho);

// Writes one line of a listing on the printer surface, in Courier New at the
// given size (Courier when the device substitutes it), or into an open file in
// the ANSI code page ended by CR LF. Failures are ignored.
void ImprimirCadena(bool negrita, const QString& texto, qint32 tamano, print::Surface& impresora);
void ImprimirCadena(const QString& texto, QIODevice& fichero);

// The larger of two numbers (the first on a tie); the smaller (the first on a tie).
qint32 lngMax(qint32 a, qint32 b);
qint32 lngMin(qint32 a, qint32 b);

}  // namespace basLista
