#pragma once

#include <QString>

// Whether a PDF can be written on this computer. The PDF output is built in
// (the print layer's PDF surface), so there is no outside component to create or
// register: the answer comes from a probe that opens a PDF surface on a
// temporary file and discards it. Why a probe failed is kept in the shared
// settings file "VOV.INI", section "ImpresionPDF" (only the last failure).
namespace B_IMPRESION_PDF {

// True when a PDF surface could be opened, at the first or at the second try.
// Never raises and shows no box.
bool booRegistrarPdfCom();
// Nothing to register: logs the reason the probe gave.
void RegistrarPdfCom(const QString& motivo);
// "Fecha" (YYYY/MM/DD), "Hora" (HH:MM:SS) and "Error" into "VOV.INI"; a key that
// cannot be written does not stop the others.
void EscribirLogImpresionPDF(const QString& error);

}  // namespace B_IMPRESION_PDF
