#pragma once

#include <QString>

class ClsProcesadorImpresion;
class clsDocPDF;
namespace print {
class Surface;
}

// Drawing the engine's pages on a printer: the print surface that the
// processor owns stands for the printer. Positions are twips from the top-left
// corner of the drawable area. Given a PDF document, a value goes to the
// processor's PDF manager instead, and no printer property changes.
namespace B_PRINTER {

// An empty name keeps the printer; an installed printer of that name (case and
// surrounding blanks aside) becomes the printer; an unknown name keeps the
// printer too. False, without a box, when no printer is installed.
bool booSeleccionarImpresora(print::Surface& impresora, const QString& nombre);
void Impresora_Preparar(print::Surface& impresora);
// 1 portrait, 2 landscape; written only when it changes; anything else does nothing.
void EstablecerOrientacion(print::Surface& impresora, qint32 orientacion);
bool booInicializarImpresora(print::Surface& impresora, const QString& nombre, qint32 orientacion);
// The page image at (0, 0) at the size it declares.
void Impresora_ImprimirPreimpreso(print::Surface& impresora, const QString& ruta, bool& error);
// One value: text in the processor's font with its bottom 171 twips below y,
// "MBO" in grey Impact 14, "BMP" a picture (stretched to the size its name carries).
void Impresora_ImprimirValor(ClsProcesadorImpresion& procesador, qint32 x, qint32 y, const QString& tipo,
                             const QString& valor, clsDocPDF* documentoPDF);
void Impresora_ImprimirImagen(print::Surface& impresora, const QString& ruta, double x, double y);
// The picture at (x, y) at its size, its white leaving the page untouched.
void Impresora_ImprimirPictureConTransparencia(print::Surface& impresora, const QString& ruta, double x, double y);
void Impresora_NuevaPagina(print::Surface& impresora, bool& error);
void Impresora_FinDocumento(print::Surface& impresora);

}  // namespace B_PRINTER
