#pragma once

#include <QString>

namespace print {
class Surface;
}

// Plain text listings on the printer, one line per call, in a fixed-pitch font.
// The caller chooses the printer (the surface it hands in), lays the lines out,
// starts new pages and ends the document.
namespace BFG_IMP {

// Prints `texto` as one line at the printer's current position in "Courier new"
// (or "Courier" where the printer reports another face) at `tamano` points,
// bold or not; the position moves to the start of the next line. Every call
// sets the font again, so a listing may mix weights and sizes. A step that
// fails is skipped without a message: with no printer nothing is printed.
void ImprimirCadena(print::Surface& impresora, bool negrita, const QString& texto, const qint32& tamano);

// What a print command that finds no printer installed tells the user, in the
// language given ("E" or "EUS" Basque, anything else Spanish).
QString strSinImpresora(const QString& p_strIdioma);

}  // namespace BFG_IMP
