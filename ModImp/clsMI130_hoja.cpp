// The summary sheet of an internet run: what the filing file is, the first
// declaration's data and, with several declarations, the listing of all.
#include "ModImp/clsMI130.h"

#include "ModImp/FuncionesBasicas.h"
#include "ModImp/clsDeclaracion130.h"
#include "common/BFG_FIC.h"
#include "common/BFG_STR.h"
#include "libs/objects/clsgestorObjetos.h"
#include "libs/print/core/ClsProcesadorImpresion.h"
#include "libs/print/core/clsDocPDF.h"
#include "libs/print/core/clsPaginaImpresion.h"
#include "libs/printsupport/clsGestorParametros.h"
#include "libs/printsupport/clsGestorProgreso.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/format.h"

#include <QFileInfo>

namespace {

// Prints the cover sheet for a filing file that has already been written. It stores the file's
// name, date and size in the first declaration, turns the values of every declaration into print
// maps, and gives the first map to the pages. One declaration gets a single fixed page; otherwise
// a summary page and a listing are printed. The finished document then goes to the preview, the
// printer and the PDF, as the run's parameters ask.
const QString kXmlImp = QStringLiteral("XMLIMP");
const QString kTituloHoja = QStringLiteral("Modelo 130 - Hoja Intenet");

}  // namespace

// False means that some step failed. A cancelled run or a preview closed without printing is no
// failure in itself and returns what the steps before it gave.
bool clsMI130::booImprimirHojaInternet(const vb::CollectionPtr& p_colValores, ClsProcesadorImpresion& p_objProcImp,
                                       const QString& p_strReferencia, clsDocPDF* p_objDocPDF) {
    bool fallo = false;
    // Traps the errors of one step and remembers them in fallo, so the following step can still
    // run.
    auto paso = [&](auto&& p_cuerpo) {
        if (!ui::trapErrors(QStringLiteral("Imprimir Hoja Internet"), false, [&] {
                p_cuerpo();
                return true;
            }))
            fallo = true;
    };
    auto parametro = [&](const char* p_strNombre) {
        return objGestorParametros->strParametro(QString::fromLatin1(p_strNombre));
    };

    QString ficheroInternet, idioma, impresora, ficheroPDF;
    bool previsualizar = false, normal = false, pdf = false;
    paso([&] {
        ficheroInternet = parametro("F_INTERNET");
        idioma = parametro("IDIOMA");
        impresora = parametro("IMPRESORA");
        previsualizar = parametro("PREVISUALIZAR").toUpper() == u"X";
        ficheroPDF = parametro("F_PDF");
    });
    paso([&] {
        // normal and pdf get their values here, so this has to come before the code that tests
        // them. The printer, the PDF name and the preview flag are passed along as read from the
        // parameters.
        p_objProcImp.CalcularParametrosImpresion(impresora, ficheroPDF, normal, pdf, previsualizar);
        if (pdf && p_objDocPDF) p_objDocPDF->AsignarNombreFichero(ficheroPDF);
    });

    // The file's data go into the first declaration, whose print values fill the sheet.
    auto valoresImpresion = vb::Collection::create();
    bool primera = true;
    for (const QVariant& item : *p_colValores) {
        bool bien = true;
        paso([&] {
            clsgestorObjetos& g = *objGestorObjetos;
            const auto valores = item.value<vb::CollectionPtr>();
            // These properties describe the file, not a declaration, so one instance is enough to
            // hold them; it has to be the first, whose map the pages use.
            if (primera) {
                using ValoresDeclaracion::booAsignar;
                // Date and size are read from the disk, so the filing file must be complete by
                // now. For a file that does not exist QFileInfo gives a size of 0.
                const QFileInfo info(BFG_FIC::strRutaSistema(ficheroInternet));
                booAsignar(g, valores, kXmlImp, QStringLiteral("XML_FIC_NOM"), ficheroInternet);
                // The path is shortened to the number registered for the property itself, so the
                // room on the sheet is set there and not here.
                booAsignar(g, valores, kXmlImp, QStringLiteral("XML_NOM_FIC_AJUSTADO"),
                           BFG_STR::strAcortarRuta(ficheroInternet,
                                                   g.lngNumero(kXmlImp, QStringLiteral("XML_NOM_FIC_AJUSTADO"))));
                booAsignar(g, valores, kXmlImp, QStringLiteral("XML_FIC_FECHA"),
                           vb::Format(info.lastModified(), QStringLiteral("DD/MM/YYYY")));
                booAsignar(g, valores, kXmlImp, QStringLiteral("XML_FIC_TAM"),
                           vb::Format(double(info.size()), QStringLiteral("###,###,##0")));
                booAsignar(g, valores, kXmlImp, QStringLiteral("XML_NUM_DEC"), qint32(p_colValores->Count()));
                booAsignar(g, valores, kXmlImp, QStringLiteral("VERSION"),
                           FuncionesBasicas::strVersionModulo(*objGestorParametros, QStringLiteral("2014")));
                primera = false;
            }
            auto mapa = vb::Collection::create();
            // The map is built from the stored values, so the file's data must have been assigned
            // before this call.
            if (!clsDeclaracion130().booObtenerMAC_IMP(g, valores, mapa, true)) bien = false;
            valoresImpresion->Add(mapa);
        });
        // The first declaration that fails ends the loop, and nothing is printed. An error in the
        // parameter steps also ends it here, after one pass.
        if (!bien || fallo) {
            fallo = true;
            break;
        }
    }
    if (fallo) return false;

    QString resumen, listado;
    paso([&] {
        for (const QVariant& item : *p_objProcImp.colPaginas()) {
            const auto pagina = item.value<PaginaImpresionPtr>();
            // The page codes come from the page definitions: "C" marks the summary and "L" the
            // listing. If several pages carry the same mark, the last one counts.
            if (pagina->strEspecial == u"C") resumen = pagina->strCodigo;
            if (pagina->strEspecial == u"L") listado = pagina->strCodigo;
        }
    });
    // The last point at which a cancellation is looked at; nothing has been printed so far.
    if (objGestorProgreso && objGestorProgreso->booCancelado()) return !fallo;

    // With no declarations the pages get an empty map, because Item(1) would raise an error.
    const auto primeros = valoresImpresion->Count() > 0 ? valoresImpresion->Item(1).value<vb::CollectionPtr>()
                                                        : vb::Collection::create();
    if (p_colValores->Count() == 1) {
        paso([&] { p_objProcImp.ImprimirPagina(primeros, QStringLiteral("13002"), kTituloHoja); });
    } else {
        // The summary and the listing are separate steps, so an error in the first does not keep
        // the second from being tried.
        paso([&] { p_objProcImp.ImprimirPagina(primeros, resumen, kTituloHoja); });
        paso([&] {
            auto datosListado = vb::Collection::create();
            if (!booCargarColeccionListado(p_colValores, datosListado)) {
                fallo = true;
                return;
            }
            bool impresa = false;
            if (!p_objProcImp.booImprimirPagina_y_Anexos(listado, primeros, datosListado, false, impresa)) fallo = true;
        });
    }
    // Runs even when a page failed, so the document is closed in every case that got this far, and
    // before the preview and the outputs use it.
    paso([&] { p_objProcImp.FinalizarDocumento(); });

    bool imprimir = true;
    paso([&] {
        if (previsualizar) {
            // Cleared before the call, so that a preview that raises an error does not lead to
            // printing; the preview sets it to true to let the outputs go on.
            imprimir = false;
            p_objProcImp.Preview_ModoDeclaracion(p_strReferencia, idioma, impresora, imprimir);
        }
    });
    if (!imprimir) return !fallo;
    paso([&] {
        // Printer and PDF are independent steps on the same document file: when one fails the
        // other is still tried.
        if (normal && !p_objProcImp.booImprimir_DocFichero(p_objProcImp.strFicheroDOC(), impresora, true)) fallo = true;
    });
    paso([&] {
        const bool abrir = objGestorParametros->BooVov() && objGestorParametros->BooAbrirPDF();
        if (pdf && !p_objProcImp.booImprimirPDF_DocFichero(p_objProcImp.strFicheroDOC(), p_objDocPDF, QString(),
                                                           QString(), abrir))
            fallo = true;
    });
    return !fallo;
}
