/*
 * Decides between printer and PDF output, prints a finished print file to either, and clears up
 * the temporary folders. Both ways of printing go through
 * B_Impresion::booImprimirDocumentoFichero: the printer one passes no PDF document, the PDF one an
 * empty printer name.
 */
#include "libs/print/core/ClsProcesadorImpresion.h"

#include "common/BFG_FIC.h"
#include "libs/print/core/B_FUN_IMAGEN.h"
#include "libs/print/core/B_Impresion.h"
#include "libs/print/core/B_PRINTER.h"
#include "platform/ui/dialogs.h"

// A PDF name takes precedence: it turns the preview off and clears the printer. With an empty name
// those two arguments keep the caller's values. Normal printing is set as the opposite of PDF, so
// exactly one of the two is true on return.
void ClsProcesadorImpresion::CalcularParametrosImpresion(QString& p_strImpresora, const QString& p_strDocPDF,
                                                         bool& p_booImpresionNormal, bool& p_booImpresionPDF,
                                                         bool& p_booPrevisualizar) {
    p_booImpresionPDF = false;
    if (!p_strDocPDF.isEmpty()) {
        p_booImpresionPDF = true;
        p_booPrevisualizar = false;
        p_strImpresora.clear();
    }
    p_booImpresionNormal = !p_booImpresionPDF;
}

bool ClsProcesadorImpresion::booImprimir_DocFichero(const QString& p_strFichero, const QString& p_strImpresora,
                                                    bool p_booEndDoc, const QString& p_strPaginaAdic,
                                                    const vb::CollectionPtr& p_colDatoAdic,
                                                    const QString& p_strTitulo) {
    const QString titulo = strTituloAplicacion();
    // An empty title means the current one stays, and then nothing is restored either.
    const bool cambiaTitulo = !p_strTitulo.isEmpty();
    if (cambiaTitulo) strTituloAplicacion(p_strTitulo);
    bool impreso = false;
    try {
        impreso = B_Impresion::booImprimirDocumentoFichero(*this, p_strFichero, p_strImpresora, nullptr, QString(),
                                                           QString(), false, p_booEndDoc, p_strPaginaAdic,
                                                           p_colDatoAdic);
    } catch (...) {
        // The title is put back before the exception goes on, so the caller handles the error
        // under its own title.
        if (cambiaTitulo) strTituloAplicacion(titulo);
        throw;
    }
    if (cambiaTitulo) strTituloAplicacion(titulo);
    return impreso;
}

bool ClsProcesadorImpresion::booImprimirPDF_DocFichero(const QString& p_strFichero, clsDocPDF* p_objDocPDF,
                                                       const QString& p_strPDF_CodigoBiblioteca,
                                                       const QString& p_strPDF_Fichero, bool p_booAbrir,
                                                       const QString& p_strPaginaAdic,
                                                       const vb::CollectionPtr& p_colDatoAdic) {
    // The two booleans side by side are the opening of the PDF and the end of the document, in
    // that order; the PDF way never asks for the latter.
    return B_Impresion::booImprimirDocumentoFichero(*this, p_strFichero, QString(), p_objDocPDF,
                                                    p_strPDF_CodigoBiblioteca, p_strPDF_Fichero, p_booAbrir, false,
                                                    p_strPaginaAdic, p_colDatoAdic);
}

bool ClsProcesadorImpresion::booIniciarDocumentoPDF(clsDocPDF& p_objDocPDF, const QString& p_strBiblioteca) {
    if (!booComprobarLibreriaPdfCom()) {
        ui::msgBox(QStringLiteral("No se puede utilizar la impresión a PDF.\r\nExiste un error de registro de la librería."),
                   ui::Icon::Information);
        return false;
    }
    return booIniciarImpresionPDF(p_strBiblioteca, p_objDocPDF);
}

void ClsProcesadorImpresion::FinImpresionDocFichero() {
    try {
        B_PRINTER::Impresora_FinDocumento(superficie());
    } catch (...) {
    }
}

bool ClsProcesadorImpresion::booAgregarFicheroImpresion(const QString& p_strFichero) {
    try {
        // The given file is added to this processor's own print file; an exception is reported
        // just as false.
        return B_FUN_IMAGEN::booAgregarFicImpresion(p_strFichero, strFicheroDOC());
    } catch (...) {
        return false;
    }
}

void ClsProcesadorImpresion::DestruirCarpetasTemporales() {
    try {
        if (!m_carpetasTemporales) return;
        while (m_carpetasTemporales->Count() > 0) {
            // The collection counts from 1, and the first entry is taken each time because removal
            // moves the rest down.
            const QString carpeta = m_carpetasTemporales->Item(1).toString();
            try {
                BFG_FIC::VaciarCarpeta(carpeta);
                BFG_FIC::BorrarCarpeta(carpeta);
            } catch (...) {
            }
            // Outside the inner try on purpose: a folder that cannot be deleted still leaves the
            // list, otherwise the loop would meet it for ever. With three folders and the second
            // one locked, the third is still handled.
            m_carpetasTemporales->Remove(1);
        }
    } catch (...) {
    }
}
