#pragma once

#include <QString>

class ClsProcesadorImpresion;
class clsDocPDF;

// Printing a stored print file, the watermark of pages that must not be filed,
// and the page end on whatever output a processor has.
namespace B_Impresion {

// Ends the current page: a new printer page, or the print file's next page.
void ImprimirNuevaPagina(ClsProcesadorImpresion& procesador);
// The watermark picture at (0, 0), (4000, 2000) and (4000, 7000) on the printer,
// or its texts turned 315 degrees into the PDF document.
void ImprimirMarcarEjemplarNoValido(ClsProcesadorImpresion& procesador, const QString& imagen, clsDocPDF* documento);

}  // namespace B_Impresion
