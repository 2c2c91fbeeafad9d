/*
 * Prints a page in its several forms: test page, full page, listing sheet and annex. Each form
 * lays down the preprinted sheet through ImprimirPreImpreso and then draws its values over it.
 * ImprimirPag decides whether a page deserves printing and leaves the work to
 * ImprimirPaginaCompleta, which alone calls for a new page at the end. ImprimirListado makes a
 * similar decision for ImprimirPaginaListado. The listing and annex forms remove rows from the
 * caller's collection as they print them.
 */
#include "libs/print/core/clsPaginaImpresion.h"

#include "common/BFG_FIC.h"
#include "libs/print/core/B_Impresion.h"
#include "libs/print/core/B_PRINTER.h"
#include "libs/print/core/ClsProcesadorImpresion.h"
#include "libs/print/core/F_IMAGENES.h"
#include "libs/print/core/F_PROCESADOR_DOC.h"
#include "libs/print/core/clsCampoImpresion.h"
#include "libs/print/core/clsListaImpresion.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

namespace {

void avisar(const QString& texto) { ui::msgBox(texto, ui::Icon::Information); }

// A null collection gives an empty list, so when colCampos fails the callers print no fields
// instead of stopping on an error.
QList<CampoImpresionPtr> campos(const vb::CollectionPtr& coleccion) {
    QList<CampoImpresionPtr> out;
    if (coleccion)
        for (const QVariant& item : *coleccion) out << item.value<CampoImpresionPtr>();
    return out;
}

// Whether a list's data holds elements to print.
bool listaConDatos(const clsListaImpresion& lista, const vb::CollectionPtr& datos) {
    if (lista.strSublista_Tipo == QLatin1String("SIMPLE")) return datos->collection(QStringLiteral("DATOS"))->Count() > 0;
    // For "DETALLE" the first sub-list alone decides. The Count() test comes first because reading
    // item 1 of an empty collection would fail.
    if (lista.strSublista_Tipo == QLatin1String("DETALLE"))
        return datos->Count() > 0 && datos->collection(1)->collection(QStringLiteral("DATOS"))->Count() > 0;
    // Lists of other types do not count as data, so they cannot cause a page to be printed by
    // themselves.
    return false;
}

// A list's print data in the page's data, or null after a box titled `titulo`
// when there is none.
vb::CollectionPtr datosDeLista(const QString& titulo, const vb::CollectionPtr& datosListas,
                               const clsListaImpresion& lista) {
    return ui::trapErrors(titulo, vb::CollectionPtr(), [&] {
        // Raised as an error so that null data and an absent list key take the same path: the box,
        // then a null result.
        if (!datosListas) throw vb::Error::standard(91);
        return datosListas->collection(lista.strID_Lista);
    });
}

}  // namespace

QString clsPaginaImpresion::strRutaPreimpreso(const ClsProcesadorImpresion& p_objPi) const {
    try {
        return BFG_FIC::strComponerRuta(p_objPi.strCarpetaWMF(), strFichero);
    } catch (...) {
        return QString();
    }
}

// In file mode the sheet is handed to the document processor with its page details; in printer
// mode it is drawn on the output surface. In other modes, or in file mode without a document
// processor, nothing is done.
void clsPaginaImpresion::ImprimirPreImpreso(ClsProcesadorImpresion& p_objPi) {
    ui::trapErrorsVoid(QStringLiteral("Imprimir Preimpreso"), [&] {
        const QString ruta = strRutaPreimpreso(p_objPi);
        if (p_objPi.lngModoDOC() == ClsProcesadorImpresion::ModoFichero) {
            if (F_PROCESADOR_DOC* doc = p_objPi.objProcesadorDOC())
                doc->booCargarPreimpreso(ruta, strNumHoja, strDescripcion, strOrientacion, strEspecial, strCodigo,
                                         strIdPagFtoComun);
        } else if (p_objPi.lngModoDOC() == ClsProcesadorImpresion::ModoImpresora) {
            bool error = false;
            B_PRINTER::Impresora_ImprimirPreimpreso(p_objPi.superficie(), ruta, error);
            // The mark is added after the sheet, and only when development mode is on and an
            // images object exists.
            if (p_objPi.booDesarrollo() && p_objPi.objImagenes())
                B_Impresion::ImprimirMarcarEjemplarNoValido(
                    p_objPi, p_objPi.objImagenes()->strFicheroEjemplarNoValidoDesarrollo(), nullptr);
        }
    });
}

void clsPaginaImpresion::ImprimirPaginaPrueba(ClsProcesadorImpresion& p_objPi) {
    try {
        ImprimirPreImpreso(p_objPi);
        for (const auto& campo : campos(colCampos(p_objPi))) campo->ImprimirCampoPrueba(p_objPi);
    } catch (...) {
    }
}

// Stops at the first vital field that has a value; a value made only of spaces counts as empty.
bool clsPaginaImpresion::booCampoVitalConValor(ClsProcesadorImpresion& p_objPi, const vb::CollectionPtr& p_Datos) {
    for (const auto& campo : campos(colCampos(p_objPi))) {
        if (campo->booVital() && !campo->strValor(p_Datos, &p_objPi).trimmed().isEmpty()) return true;
    }
    return false;
}

void clsPaginaImpresion::ImprimirPag(ClsProcesadorImpresion& p_objPi, const vb::CollectionPtr& p_Datos,
                                     bool p_booImprimirSiempre, const vb::CollectionPtr& p_colDatosListas,
                                     bool& p_booPaginaImpresa) {
    const QString titulo = QStringLiteral("Imprimir Pagina");
    // Cleared first so that every early return below reports the page as not printed.
    p_booPaginaImpresa = false;
    bool conDatos = false;
    for (const QVariant& item : *m_listas) {
        const auto lista = item.value<ListaImpresionPtr>();
        if (!lista->booNuevaVersion()) continue;
        const auto datos = datosDeLista(titulo, p_colDatosListas, *lista);
        if (!datos) {
            avisar(QStringLiteral("Página: ") + strCodigo + QStringLiteral("\r\nLista: ") + lista->strID_Lista +
                   QStringLiteral("\r\nError: No se encuentran los datos de impresión."));
            // Missing data for one list gives up the whole page, even when p_booImprimirSiempre is
            // true.
            return;
        }
        // A trapped error and a list without elements both yield false, so this flag tells them
        // apart: it stays true only if listaConDatos did not finish.
        bool error = false;
        conDatos |= ui::trapErrors(titulo, false, [&] {
            error = true;
            const bool con = listaConDatos(*lista, datos);
            error = false;
            return con;
        });
        if (error) return;
    }
    const bool imprimir = ui::trapErrors(titulo, false, [&] {
        // The field test comes last because it may have to query the fields; it is skipped when an
        // earlier condition already holds.
        return p_booImprimirSiempre || booVital || conDatos || booCampoVitalConValor(p_objPi, p_Datos);
    });
    if (!imprimir) return;
    // Set before printing, so errors trapped while the page is drawn do not change it.
    p_booPaginaImpresa = true;
    ImprimirPaginaCompleta(p_objPi, p_Datos, p_colDatosListas);
}

// Each stage traps its own errors, so a failure in one does not keep the next from running. The
// orientation is set before anything is drawn.
void clsPaginaImpresion::ImprimirPaginaCompleta(ClsProcesadorImpresion& p_objPi, const vb::CollectionPtr& p_Datos,
                                                const vb::CollectionPtr& p_colDatosListas) {
    const QString titulo = QStringLiteral("Imprimir Página");
    ui::trapErrorsVoid(titulo, [&] { p_objPi.EstablecerOrientacion(lngOrientacion()); });
    ImprimirPreImpreso(p_objPi);
    // One trap covers the whole loop: a field that raises an error ends the remaining fields, but
    // the lists are still printed.
    ui::trapErrorsVoid(titulo, [&] {
        for (const auto& campo : campos(colCampos(p_objPi))) campo->ImprimirCampo(p_objPi, p_Datos, lngNumBarra);
    });
    for (const QVariant& item : *m_listas) {
        const auto lista = item.value<ListaImpresionPtr>();
        if (!lista->booNuevaVersion()) continue;
        const auto datos = datosDeLista(titulo, p_colDatosListas, *lista);
        if (!datos) {
            avisar(QStringLiteral("No se encuentran los datos de impresión de la lista '") + lista->strID_Lista +
                   QStringLiteral("' de la página '") + strCodigo + QStringLiteral("'."));
            // Unlike in ImprimirPag, a list without data is skipped here and the rest of the page
            // goes on.
            continue;
        }
        // Passing true makes the list read its values by "K_" + counter, so its data must be keyed
        // that way.
        ui::trapErrorsVoid(titulo, [&] { lista->booImprimir(p_objPi, datos, true); });
    }
    B_Impresion::ImprimirNuevaPagina(p_objPi);
}

// When the page is not vital and no vital field has a value, nothing is printed and the rows stay
// in p_DatosList.
void clsPaginaImpresion::ImprimirListado(ClsProcesadorImpresion& p_objPi, const vb::CollectionPtr& p_Datos,
                                         const vb::CollectionPtr& p_DatosList, qint32 p_lngMax, qint32 p_lngSalto) {
    ui::trapErrorsVoid(QStringLiteral("Imprimir listado"), [&] {
        if (booVital || booCampoVitalConValor(p_objPi, p_Datos))
            ImprimirPaginaListado(p_objPi, p_Datos, p_DatosList, p_lngMax, p_lngSalto);
    });
}

void clsPaginaImpresion::ImprimirPaginaListado(ClsProcesadorImpresion& p_objPi, const vb::CollectionPtr& p_Datos,
                                               const vb::CollectionPtr& p_DatosList, qint32 p_lngMax,
                                               qint32 p_lngSalto) {
    ui::trapErrorsVoid(QStringLiteral("Imprimir Página Listado"), [&] {
        ImprimirPreImpreso(p_objPi);
        const auto todos = campos(colCampos(p_objPi));
        // Fields outside the table are printed once from p_Datos; those with booTabla are left for
        // the row loop.
        for (const auto& campo : todos)
            if (!campo->booTabla) campo->ImprimirCampo(p_objPi, p_Datos, lngNumBarra);
        // Fixed before the loop, because rows are removed as it runs. With p_lngMax = 20 and 50
        // rows, 20 are printed and 30 remain for a later call.
        const qint32 filas = qint32(std::min<qint64>(p_lngMax, p_DatosList->Count()));
        for (qint32 i = 1; i <= filas; ++i) {
            // The next row is at position 1 because the previous one has been removed; i carries
            // the row's place on the sheet.
            const auto fila = p_DatosList->collection(1);
            for (const auto& campo : todos)
                if (campo->booTabla) campo->ImprimirCampoListado(p_objPi, fila, i, lngNumBarra, p_lngSalto);
            // Removed only after its fields are printed, so a row that raises an error is still at
            // the front of the collection.
            p_DatosList->Remove(1);
        }
    });
}

void clsPaginaImpresion::ImprimirAnexo(ClsProcesadorImpresion& p_objPi, const vb::CollectionPtr& p_Datos) {
    ui::trapErrorsVoid(QStringLiteral("Imprimir Anexo"), [&] {
        ImprimirPreImpreso(p_objPi);
        // An item leaves the collection once printed. An error ends the loop and keeps that item
        // and those behind it.
        while (p_Datos->Count() > 0) {
            clsCampoImpresion campo;
            campo.ImprimirAnexo(p_objPi, p_Datos->collection(1), lngNumBarra);
            p_Datos->Remove(1);
        }
    });
}
