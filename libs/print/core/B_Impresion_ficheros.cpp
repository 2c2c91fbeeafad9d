/*
 * Replays a stored print file page by page, on a printer or into a PDF.
 * booImprimirDocumentoFichero picks the output, reads the DOC properties and then, for each PAG
 * record, loads the page and passes it to ImprimirPaginaMemorizada. That function draws
 * background, watermark and fields in this order, and the other two page functions only fix its
 * arguments. A null clsDocPDF pointer means the printer throughout, so the pointer alone selects
 * the drawing path. The DOC record should precede the pages, which receive its properties.
 */
#include "libs/print/core/B_Impresion.h"

#include "common/BFG_FIC.h"
#include "libs/print/core/B_FUN_IMAGEN.h"
#include "libs/print/core/B_PRINTER.h"
#include "libs/print/core/ClsProcesadorImpresion.h"
#include "libs/print/core/F_IMAGENES.h"
#include "libs/print/core/FicheroTexto.h"
#include "libs/print/core/clsDocPDF.h"
#include "libs/print/core/clsGestorImpresionPDF.h"
#include "platform/print/surface.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"

#include <memory>

namespace B_Impresion {

namespace {

void avisar(const QString& texto) { ui::msgBox(texto, ui::Icon::Information); }

// Without an image store the name is empty. The PDF watermark consists of texts, so there the name
// does not matter.
QString imagenMarca(const ClsProcesadorImpresion& procesador, bool noValido) {
    const F_IMAGENES* imagenes = procesador.objImagenes();
    if (!imagenes) return QString();
    return noValido ? imagenes->strFicheroEjemplarNoValido() : imagenes->strFicheroEjemplarNoValidoDesarrollo();
}

// Each field has its own try, so one that cannot be read or converted is skipped and the rest of
// the page is still printed.
void imprimirCampos(ClsProcesadorImpresion& procesador, const vb::CollectionPtr& campos, clsDocPDF* documento) {
    for (const QVariant& item : *campos) {
        try {
            const auto cam = vb::toCollection(item);
            B_PRINTER::Impresora_ImprimirValor(procesador,
                                               vb::CLng(vb::Val(B_FUN_IMAGEN::strPropiedadObjeto(cam, "PX"))),
                                               vb::CLng(vb::Val(B_FUN_IMAGEN::strPropiedadObjeto(cam, "PY"))),
                                               B_FUN_IMAGEN::strPropiedadObjeto(cam, "TIPO"),
                                               B_FUN_IMAGEN::strPropiedadObjeto(cam, "VALOR"), documento);
        } catch (...) {
        }
    }
}

}  // namespace

// The flag fallo links the steps: once it is set, the later drawing steps are skipped.
// trabajoPropio says whether the page opens and ends its own printer job or belongs to one that
// the caller ends.
void ImprimirPaginaMemorizada(ClsProcesadorImpresion& procesador, const vb::CollectionPtr& propiedadesDOC,
                              const vb::CollectionPtr& pagina, bool trabajoPropio, bool ejemplarNoValido,
                              const QString& impresora, const QString& carpetaWMF, clsDocPDF* documento) {
    const bool enImpresora = documento == nullptr;
    // An empty name falls back on the processor's printer, which is how pages within a running job
    // get theirs.
    const QString nombre = impresora.isEmpty() ? procesador.strImpresora() : impresora;
    bool fallo = false;
    QString preimpreso;
    // The background is looked up before the printer is touched, so a page without one draws
    // nothing. The result is reported to the user and not to the caller, as the function returns
    // nothing.
    if (!B_FUN_IMAGEN::booObtenerPreimpreso(propiedadesDOC, pagina, carpetaWMF, preimpreso, false)) {
        avisar(QStringLiteral("No se pudo localizar el preimpreso de la página: ") +
               B_FUN_IMAGEN::strPropiedadPagina(pagina, QStringLiteral("COD_PAGINA")) + QStringLiteral("'."));
        fallo = true;
    }
    const QString orientacion = B_FUN_IMAGEN::strPropiedadPagina(pagina, QStringLiteral("ORIENTACION"));
    if (!fallo && enImpresora) {
        print::Surface& superficie = procesador.superficie();
        if (trabajoPropio) fallo = !B_PRINTER::booSeleccionarImpresora(superficie, nombre);
        // Done for every printed page, because pages of one file can differ in orientation: "H"
        // gives 2, landscape, and any other text gives 1, portrait.
        if (!fallo)
            fallo = !B_PRINTER::booInicializarImpresora(superficie, nombre, orientacion == QLatin1String("H") ? 2 : 1);
    }
    if (!fallo) {
        // The background goes first so that the watermark and fields lie on top of it. For a PDF
        // this step also opens the page, from the file name without its folder, so it must come
        // before any value is written.
        if (enImpresora)
            B_PRINTER::Impresora_ImprimirPreimpreso(procesador.superficie(), preimpreso, fallo);
        else if (procesador.objGestorImpresionPDF())
            procesador.objGestorImpresionPDF()->booNuevaPagina(documento, BFG_FIC::strExtraerNombreFichero(preimpreso),
                                                               orientacion);
    }
    if (!fallo) {
        // The mark for an invalid copy takes precedence over the development mark, so a page gets
        // at most one of them.
        if (ejemplarNoValido)
            ImprimirMarcarEjemplarNoValido(procesador, imagenMarca(procesador, true), documento);
        else if (procesador.booDesarrollo())
            ImprimirMarcarEjemplarNoValido(procesador, imagenMarca(procesador, false), documento);
        imprimirCampos(procesador, pagina->collection(QStringLiteral("CAMPOS")), documento);
        if (enImpresora && ejemplarNoValido)
            B_PRINTER::Impresora_ImprimirValor(procesador, 0, 0, QStringLiteral("TXT"),
                                               QStringLiteral("Ejemplar no válido para su presentación"), nullptr);
    }
    // A page of its own job is sent on every path: a job left open would never print.
    if (enImpresora && trabajoPropio) B_PRINTER::Impresora_FinDocumento(procesador.superficie());
}

void ImprimirPaginaMemorizadaImpresora(ClsProcesadorImpresion& procesador, const vb::CollectionPtr& propiedadesDOC,
                                       const vb::CollectionPtr& pagina, const QString& impresora,
                                       bool ejemplarNoValido, const QString& carpetaWMF) {
    ImprimirPaginaMemorizada(procesador, propiedadesDOC, pagina, true, ejemplarNoValido, impresora, carpetaWMF,
                             nullptr);
}

// Passes no invalid-copy flag, so only a development processor marks these pages. With
// trabajoPropio false the printer job stays open for the next page.
void ImprimirPaginaMemorizadaDocumento(ClsProcesadorImpresion& procesador, const vb::CollectionPtr& propiedadesDOC,
                                       const vb::CollectionPtr& pagina, clsDocPDF* documento) {
    ImprimirPaginaMemorizada(procesador, propiedadesDOC, pagina, false, false, QString(), QString(), documento);
}

// The printer name decides the output: when one is given, a PDF document passed as well is not
// drawn on. A false result can come after some pages have already been printed.
bool booImprimirDocumentoFichero(ClsProcesadorImpresion& procesador, const QString& fichero, const QString& impresora,
                                 clsDocPDF* documento, const QString& codigoBiblioteca, const QString& ficheroPDF,
                                 bool abrir, bool endDoc, const QString& paginaAdic,
                                 const vb::CollectionPtr& datoAdic) {
    const bool enPDF = impresora.isEmpty();
    // A printer run on a machine without printers comes with neither a printer
    // nor a PDF file: say so rather than fail on a file without a name.
    if (enPDF && !documento && ficheroPDF.trimmed().isEmpty()) {
        avisar(QStringLiteral("No hay ninguna impresora instalada."));
        return false;
    }
    bool fallo = false;
    std::unique_ptr<clsDocPDF> propio;
    clsDocPDF* destino = documento;
    // Only a document created here is started here; one passed in is taken as ready for pages.
    // propio owns the new document until the function returns, and destino merely points to it.
    if (enPDF && !documento) {
        propio = std::make_unique<clsDocPDF>();
        destino = propio.get();
        fallo = !procesador.booIniciarImpresionPDF(codigoBiblioteca, *propio);
    }
    if (!fallo && !enPDF) {
        fallo = !B_PRINTER::booSeleccionarImpresora(procesador.superficie(), impresora) ||
                !B_PRINTER::booInicializarImpresora(procesador.superficie(), impresora, procesador.lngOrientacion());
    }
    FicheroTexto entrada;
    entrada.abrir(fichero, FicheroTexto::Modo::Lectura);
    vb::CollectionPtr propiedadesDOC;
    while (!fallo && !entrada.finFichero()) {
        // The position is taken before the line is read, so that a PAG record can be read again
        // from its start by colCargarPagina.
        const qint64 posicion = entrada.posicion();
        const QString linea = entrada.leerLinea();
        QString tipo;
        QString resto;
        // Lines that do not split into type and rest are passed over, as are records here of a
        // type other than DOC or PAG.
        if (!B_FUN_IMAGEN::booDescomponerRegistroImpresion(linea, tipo, resto)) continue;
        if (tipo == QLatin1String("DOC")) {
            if (!propiedadesDOC) {
                propiedadesDOC = B_FUN_IMAGEN::colObtenerValoresRegistro(resto);
                continue;
            }
            ui::msgBox(QStringLiteral("El archivo contiene 2 registros de tipo '") + tipo + QStringLiteral(" '."),
                       ui::Icon::Information);
            // A second DOC record ends the loop, but pages printed before it stay in the output.
            fallo = true;
        } else if (tipo == QLatin1String("PAG")) {
            entrada.situar(posicion);
            const auto pagina = B_FUN_IMAGEN::colCargarPagina(entrada, paginaAdic, datoAdic);
            // A page that fails to load is reported and passed over without setting fallo, so the
            // function can still return true.
            if (!pagina) {
                avisar(QStringLiteral("Error al cargar la página '") + linea + QStringLiteral("'."));
                continue;
            }
            // Skipped before any drawing, so such a page leaves no blank sheet behind.
            if (B_FUN_IMAGEN::strPropiedadPagina(pagina, QStringLiteral("ESPECIAL")).trimmed() ==
                QLatin1String("NOIMPRIMIBLE"))
                continue;
            ImprimirPaginaMemorizadaDocumento(procesador, propiedadesDOC, pagina, enPDF ? destino : nullptr);
            // The page is ended right after it is drawn, and a failure here sets fallo and stops
            // the loop. The PDF path needs no such call, since each page is opened when its
            // background is set.
            if (!enPDF) B_PRINTER::Impresora_NuevaPagina(procesador.superficie(), fallo);
        }
    }
    entrada.cerrar();
    // Only the document made by this call is written to ficheroPDF; one passed in remains the
    // caller's to write. In the same way, endDoc false leaves the printer job open so the caller
    // can add to it.
    if (propio) propio->booGenerarDocumentoPDF_Como(ficheroPDF, abrir);
    if (!enPDF && endDoc) B_PRINTER::Impresora_FinDocumento(procesador.superficie());
    return !fallo;
}

}  // namespace B_Impresion
