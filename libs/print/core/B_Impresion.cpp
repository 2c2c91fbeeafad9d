/*
 * Ends pages and draws the watermark on whichever output a processor has. ImprimirNuevaPagina
 * chooses by the processor's mode, while ImprimirMarcarEjemplarNoValido chooses by its document
 * pointer: null means the printer surface, otherwise the PDF manager. Errors are contained within
 * each function, so a failed mark or page change does not stop the caller's run.
 */
#include "libs/print/core/B_Impresion.h"

#include "libs/print/core/B_PRINTER.h"
#include "libs/print/core/ClsProcesadorImpresion.h"
#include "libs/print/core/F_PROCESADOR_DOC.h"
#include "libs/print/core/clsGestorImpresionPDF.h"
#include "platform/ui/dialogs.h"

namespace B_Impresion {

namespace {

const QString kNoValido = QStringLiteral("Ejemplar no válido para su presentación.");
const QString kDesarrollo = QStringLiteral("Versión en Desarrollo");
constexpr qint32 kAnclas[3][2] = {{0, 0}, {4000, 2000}, {4000, 7000}};

}  // namespace

// A mode other than printer or file does nothing, nor does file mode without a document processor.
// The error flag of the printer call is dropped, so callers do not learn of a failure.
void ImprimirNuevaPagina(ClsProcesadorImpresion& procesador) {
    try {
        if (procesador.lngModoDOC() == ClsProcesadorImpresion::ModoImpresora) {
            bool error = false;
            B_PRINTER::Impresora_NuevaPagina(procesador.superficie(), error);
        } else if (procesador.lngModoDOC() == ClsProcesadorImpresion::ModoFichero && procesador.objProcesadorDOC()) {
            procesador.objProcesadorDOC()->NuevaPagina();
        }
    } catch (...) {
    }
}

void ImprimirMarcarEjemplarNoValido(ClsProcesadorImpresion& procesador, const QString& imagen, clsDocPDF* documento) {
    const QString titulo = QStringLiteral("ImprimirMarcarEjemplarNoValido");
    if (!documento) {
        // Each anchor has its own trap, so a picture that fails leaves the others and the text
        // line to be tried.
        for (const auto& ancla : kAnclas)
            ui::trapErrorsVoid(titulo, [&] {
                B_PRINTER::Impresora_ImprimirPictureConTransparencia(procesador.superficie(), imagen, ancla[0],
                                                                     ancla[1]);
            });
        ui::trapErrorsVoid(titulo, [&] {
            B_PRINTER::Impresora_ImprimirValor(procesador, 0, 0, QStringLiteral("TXT"), kNoValido, nullptr);
        });
        return;
    }
    clsGestorImpresionPDF* gestor = procesador.objGestorImpresionPDF();
    if (!gestor) return;
    for (const auto& ancla : kAnclas) {
        ui::trapErrorsVoid(titulo, [&] {
            // The offsets set the two slanted texts apart: for anchor (4000, 2000) the first
            // starts at (5000, 2700) and the second at (4000, 2250). The picture name is not used
            // on this path.
            gestor->booImprimirValor(documento, ancla[0] + 1000, ancla[1] + 700, kDesarrollo, false, 315);
            gestor->booImprimirValor(documento, ancla[0], ancla[1] + 250, kNoValido, false, 315);
        });
    }
    ui::trapErrorsVoid(titulo, [&] { gestor->booImprimirValor(documento, 0, 0, kNoValido, false, 0); });
}

}  // namespace B_Impresion
