// The copies of a declaration: an administration copy and taxpayer copies,
// each an engine document in file mode filled page by page, then previewed,
// printed, put into the run's PDF or kept as a print file for the filing file.
#include "ModImp/clsMI130.h"

#include "ModImp/clsDeclaracion130.h"
#include "common/BFG_FIC.h"
#include "libs/objects/clsgestorObjetos.h"
#include "libs/print/core/ClsProcesadorImpresion.h"
#include "libs/print/core/clsDocPDF.h"
#include "libs/print/core/clsPaginaImpresion.h"
#include "libs/printsupport/clsGestorMensajes.h"
#include "libs/printsupport/clsGestorParametros.h"
#include "libs/printsupport/clsGestorProgreso.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"

#include <QFile>

namespace {

// Produces the paper, PDF and file copies of a declaration. booImprimirDeclaracion reads the copy
// counts and destinations, then makes up to two documents, first the administration's and then the
// taxpayer's, and has booImprInteresadoAdministracion fill each with its pages. Each document is
// closed before it is previewed, sent out or copied. The order matters: the preview of the first
// decides whether the second is printed, both may share one print job, and the PDF417 bitmap is
// deleted once the administration pages are done.
const QString kTitulo = QStringLiteral("Imprimir Declaración");
const QString kOtros = QStringLiteral("OTROS");
const QString kBloque = QStringLiteral("PDF_BMP_01");

// A copy count as the parameter holds it; a text that is no number is an error.
qint16 copias(const QString& texto) {
    if (!vb::IsNumeric(texto)) throw vb::Error::standard(13);
    return vb::CInt(QVariant(texto));
}

bool marcado(const QString& texto) { return texto.trimmed().toUpper() == u"X"; }

}  // namespace

// The steps share fallo: once it is set, no new document is started, but one already open is still
// closed. p_objDocPDF may be null, in which case no PDF name is assigned; it is not released here.
bool clsMI130::booImprimirDeclaracion(const vb::CollectionPtr& p_colValores, const QString& p_strReferencia,
                                      clsGestorProgreso& p_GestorProgreso, bool& p_booInternet,
                                      const QString& p_strFicheroImpresion, clsDocPDF* p_objDocPDF) {
    bool fallo = false;
    auto hacer = [&](auto&& cuerpo) {
        if (!ui::trapErrors(kTitulo, false, [&] {
                cuerpo();
                return true;
            }))
            fallo = true;
    };
    auto parametro = [&](const char* nombre) { return objGestorParametros->strParametro(QString::fromLatin1(nombre)); };

    qint16 interesado = 0, administracion = 0;
    QString impresora, idioma, ficheroPDF;
    bool previsualizar = false, unTrabajo = false, normal = false, pdf = false;
    hacer([&] {
        // An internet run makes exactly one taxpayer copy and none for the administration,
        // whatever the copy parameters say.
        interesado = p_booInternet ? 1 : copias(parametro("COP_INT"));
        administracion = p_booInternet ? 0 : copias(parametro("COP_ADM"));
        impresora = parametro("IMPRESORA");
        // A collective run does not stop for a preview at each declaration.
        previsualizar = marcado(parametro("PREVISUALIZAR")) && !booColectiva;
        unTrabajo = marcado(parametro("SOLO_UN_DOC"));
        idioma = parametro("IDIOMA");
        ficheroPDF = parametro("F_PDF");
    });
    hacer([&] { objProcesadorImpresion->CalcularParametrosImpresion(impresora, ficheroPDF, normal, pdf, previsualizar); });
    hacer([&] {
        if (pdf && p_objDocPDF) p_objDocPDF->AsignarNombreFichero(ficheroPDF);
        // The internet copy goes neither to the printer nor to the PDF; its document is only
        // copied to p_strFicheroImpresion at the end. This must come after the destinations are
        // calculated, or they would be switched on again.
        if (p_booInternet) normal = pdf = false;
    });
    const bool abrir = objGestorParametros->BooVov() && objGestorParametros->BooAbrirPDF();

    // One copy to its destinations; false when an output failed.
    auto sacar = [&](ClsProcesadorImpresion& doc, bool finTrabajo) {
        // Both destinations are tried even if the first fails, and one failure is enough for a
        // false result.
        bool bien = true;
        if (normal && !doc.booImprimir_DocFichero(doc.strFicheroDOC(), impresora, finTrabajo)) bien = false;
        if (pdf && !doc.booImprimirPDF_DocFichero(doc.strFicheroDOC(), p_objDocPDF, QString(), QString(), abrir))
            bien = false;
        return bien;
    };

    // Shared by both copies and changed only in the administration block, so without an
    // administration copy it stays true.
    bool imprimir = true;
    if (!fallo && administracion > 0) {
        std::unique_ptr<ClsProcesadorImpresion> doc;
        hacer([&] {
            // "A" stands for the administration document and "I" below for the taxpayer's. Each
            // has an engine of its own, which lives until the end of its block.
            doc = objProcesadorImpresion->objProcesadorImpresion_ModoFichero(QStringLiteral("A"), p_strReferencia, true,
                                                                             QString(), nullptr);
            if (!doc) fallo = true;
        });
        if (doc) {
            if (!fallo) hacer([&] {
                if (!booImprInteresadoAdministracion(true, p_colValores, p_strReferencia, p_GestorProgreso, *doc,
                                                     p_booInternet))
                    fallo = true;
            });
            // Not tied to fallo: a document whose pages failed is closed as well.
            hacer([&] { doc->FinalizarDocumento(); });
            if (!fallo) hacer([&] {
                if (previsualizar) {
                    // Starts as false so that an error in the preview means no printing. A refusal
                    // is kept in m_booPreviewSinImprimir and is not a failure.
                    imprimir = false;
                    doc->Preview_ModoDeclaracion(p_strReferencia, idioma, impresora, imprimir);
                    if (!imprimir) m_booPreviewSinImprimir = true;
                }
                // With a single job asked for, the job is left open here so that the taxpayer
                // copies can join it.
                if (imprimir && !sacar(*doc, !unTrabajo)) fallo = true;
            });
            // No taxpayer copy will follow, so the shared job has to be ended here.
            if (!fallo && interesado <= 0 && unTrabajo) hacer([&] { doc->FinImpresionDocFichero(); });
        }
    }

    // A failed administration copy or a cancellation leaves the taxpayer's out.
    if (!fallo && !p_GestorProgreso.booCancelado() && interesado > 0) {
        std::unique_ptr<ClsProcesadorImpresion> doc;
        hacer([&] {
            doc = objProcesadorImpresion->objProcesadorImpresion_ModoFichero(QStringLiteral("I"), p_strReferencia, true,
                                                                             QString(), nullptr);
            if (!doc) fallo = true;
        });
        if (doc) {
            if (!fallo) hacer([&] {
                if (!booImprInteresadoAdministracion(false, p_colValores, p_strReferencia, p_GestorProgreso, *doc,
                                                     p_booInternet))
                    fallo = true;
            });
            hacer([&] { doc->FinalizarDocumento(); });
            // The pages were filled once and the same document file is sent out again for each
            // copy. If the administration preview was left without printing, these copies are not
            // printed either.
            if (!p_booInternet && (imprimir || administracion <= 0)) hacer([&] {
                for (int i = 0; i < interesado; ++i)
                    if (normal && !doc->booImprimir_DocFichero(doc->strFicheroDOC(), impresora, !unTrabajo)) fallo = true;
                // A loop of its own: with two copies, both go to the printer first and then both
                // into the PDF.
                for (int i = 0; i < interesado; ++i)
                    if (pdf && !doc->booImprimirPDF_DocFichero(doc->strFicheroDOC(), p_objDocPDF, QString(), QString(),
                                                               abrir))
                        fallo = true;
            });
            if (!fallo && unTrabajo) hacer([&] { doc->FinImpresionDocFichero(); });
            // Needs the closed document and its engine, since doc supplies the name of the file to
            // copy. An empty target name means that no print file is wanted.
            if (!fallo && !p_strFicheroImpresion.isEmpty()) hacer([&] {
                if (!BFG_FIC::booCopiarFichero(doc->strFicheroDOC(), p_strFicheroImpresion)) fallo = true;
            });
        }
    }
    return !fallo;
}

// Fills one document with one kind of copy. The copy's heading is stored first, then the print map
// is built from the stored values, and then the pages are printed from the map; a change made to
// the values after the map is built does not reach the pages.
bool clsMI130::booImprInteresadoAdministracion(bool p_booAdministracion, const vb::CollectionPtr& p_colValores,
                                               const QString& p_strReferencia, clsGestorProgreso& p_GestorProgreso,
                                               ClsProcesadorImpresion& p_objProcImp, bool& p_booInternet) {
    bool fallo = false;
    auto hacer = [&](auto&& cuerpo) {
        if (!ui::trapErrors(kTitulo, false, [&] {
                cuerpo();
                return true;
            }))
            fallo = true;
    };
    clsgestorObjetos& g = *objGestorObjetos;
    auto valores = vb::Collection::create();
    // Only the administration copy carries the PDF417 block.
    auto quitarBloque = [&] {
        // Deletes the bitmap file and clears its property, so print maps built later no longer
        // name it. The name has to be read before it is cleared; an empty one means there is
        // nothing to delete.
        const QString bmp = ValoresDeclaracion::strValor(g, p_colValores, kOtros, kBloque);
        if (!bmp.isEmpty()) QFile::remove(bmp);
        ValoresDeclaracion::booAsignar(g, p_colValores, kOtros, kBloque, QString());
    };
    hacer([&] {
        const QString codigo = p_booAdministracion ? QStringLiteral("145") : QStringLiteral("146");
        const QString men = QStringLiteral("MEN");
        // The administration copy carries its heading twice, from the "C" and the "E" texts of
        // message 145. The taxpayer's has one heading, from message 146.
        const QString texto = p_booAdministracion ? objGestorMensajes->strMensaje(codigo, men, QStringLiteral("C"))
                                                  : strMensaje(codigo, men);
        ValoresDeclaracion::booAsignar(g, p_colValores, kOtros, QStringLiteral("EJEMPLAR"), texto.trimmed());
        if (p_booAdministracion)
            ValoresDeclaracion::booAsignar(g, p_colValores, kOtros, QStringLiteral("EJEMPLAR_ADMIN_EUS"),
                                           objGestorMensajes->strMensaje(codigo, men, QStringLiteral("E")).trimmed());
    });
    // Comes before the map is built, or the taxpayer's pages would still name the bitmap.
    if (!p_booAdministracion) hacer(quitarBloque);
    hacer([&] {
        if (!clsDeclaracion130().booObtenerMAC_IMP(g, p_colValores, valores, false)) fallo = true;
    });
    if (!fallo && !p_GestorProgreso.booCancelado()) {
        hacer([&] {
            const QString titulo = p_booAdministracion ? QStringLiteral("Mod.130 - Administración")
                                                       : QStringLiteral("Mod.130 - Interesado 2");
            const QString marca = p_booAdministracion ? QStringLiteral("ADM") : QStringLiteral("NET");
            // A page is printed when its mark equals this value: ADM "S" for the administration,
            // NET "S" for the internet copy and NET "N" for an ordinary taxpayer copy.
            const QString valor =
                p_booAdministracion ? QStringLiteral("S") : (p_booInternet ? QStringLiteral("S") : QStringLiteral("N"));
            if (!p_booAdministracion && p_GestorProgreso.booCancelado()) return;
            for (const QVariant& item : *p_objProcImp.colPaginas()) {
                const auto pagina = item.value<PaginaImpresionPtr>();
                if (pagina->strMarca(marca) != valor) continue;
                bool impresa = true;
                p_objProcImp.ImprimirPagina(valores, pagina->strCodigo, titulo, false, nullptr, &impresa);
            }
            // Waits until the pages are printed, because the map they use was built while the
            // property still named the bitmap.
            if (p_booAdministracion) quitarBloque();
        });
    }
    return !fallo;
}
