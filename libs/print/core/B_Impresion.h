#pragma once

#include "platform/vb/collection.h"

#include <QString>

class ClsProcesadorImpresion;
class clsDocPDF;

// Printing a stored print file, the watermark of pages that must not be filed,
// and the page end on whatever output a processor has.
namespace B_Impresion {

// Prints a whole print file on the named printer, or into a PDF when the name is
// empty (into the document given, or one of the call's own written to ficheroPDF).
// The extra datum joins the page whose IDENTIFICATIVO is paginaAdic.
bool booImprimirDocumentoFichero(ClsProcesadorImpresion& procesador, const QString& fichero, const QString& impresora,
                                 clsDocPDF* documento, const QString& codigoBiblioteca, const QString& ficheroPDF,
                                 bool abrir, bool endDoc, const QString& paginaAdic,
                                 const vb::CollectionPtr& datoAdic);
// One stored page as a printer job of its own.
void ImprimirPaginaMemorizadaImpresora(ClsProcesadorImpresion& procesador, const vb::CollectionPtr& propiedadesDOC,
                                       const vb::CollectionPtr& pagina, const QString& impresora,
                                       bool ejemplarNoValido, const QString& carpetaWMF);
// One stored page within a running printer job, or into the PDF document.
void ImprimirPaginaMemorizadaDocumento(ClsProcesadorImpresion& procesador, const vb::CollectionPtr& propiedadesDOC,
                                       const vb::CollectionPtr& pagina, clsDocPDF* documento);
void ImprimirPaginaMemorizada(ClsProcesadorImpresion& procesador, const vb::CollectionPtr& propiedadesDOC,
                              const vb::CollectionPtr& pagina, bool trabajoPropio, bool ejemplarNoValido,
                              const QString& impresora, const QString& carpetaWMF, clsDocPDF* documento);
// Ends the current page: a new printer page, or the print file's next page.
void ImprimirNuevaPagina(ClsProcesadorImpresion& procesador);
// The watermark picture at (0, 0), (4000, 2000) and (4000, 7000) on the printer,
// or its texts turned 315 degrees into the PDF document.
void ImprimirMarcarEjemplarNoValido(ClsProcesadorImpresion& procesador, const QString& imagen, clsDocPDF* documento);

}  // namespace B_Impresion
