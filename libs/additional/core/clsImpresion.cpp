/*
 * Turns a writ's texts into lists of lines and hands them, page by page, to the print engine.
 * ImprimirPaginaNormal wraps each list's text with TextoAColeccion, keeps what fits, and collects
 * the rest in the caller's annex collection, with the sheet count from intCalcularNumeroHojas in
 * the total fields. ImprimirPaginaAnexo then prints lines that are already wrapped, so ordinary
 * pages have to be handled before their annexes. booRecuperarDatosImpresion stands apart and asks
 * the user for the printing data. The class code here keeps no state between calls: results travel
 * through the collections passed in.
 */
#include "libs/additional/core/clsImpresion.h"

#include "common/FuncionesBasicas.h"
#include "libs/additional/core/F_IMPRESORA.h"
#include "libs/additional/core/PRINCIPAL_procedimientos.h"
#include "libs/additional/core/VARGLOBAL.h"
#include "libs/messages/clsGestorMensajes.h"
#include "libs/print/core/ClsProcesadorImpresion.h"
#include "libs/print/core/clsCampoImpresion.h"
#include "libs/print/core/clsListaImpresion.h"
#include "libs/print/core/clsPaginaImpresion.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"

namespace {

const QChar kCR(u'\r');

// Strips spaces only. QString::trimmed would also remove carriage returns, and the loop of
// TextoAColeccion would then end before the blank lines that close a text.
QString sinBlancos(const QString& s) {
    qsizetype i = 0, j = s.size();
    while (i < j && s[i] == u' ') ++i;
    while (j > i && s[j - 1] == u' ') --j;
    return s.mid(i, j - i);
}

// A printed line is a collection of one item, the text, under the key of the field it belongs to.
vb::CollectionPtr linea(const QString& texto, const QString& clave) {
    auto l = vb::Collection::create();
    l->Add(texto, clave);
    return l;
}

}  // namespace

void clsImpresion::TextoAColeccion(const vb::CollectionPtr& p_colLineas, const QString& p_strTexto,
                                   qint32 p_lngAncho, const QString& p_strClave) {
    ui::trapErrorsVoid(QStringLiteral("Texto a colección"), [&] {
        // A width below 1 would never shorten the rest: one character a line.
        const qsizetype ancho = qMax<qint32>(p_lngAncho, 1);
        // The text windows give bare line feeds; the rule reads CR LF pairs.
        QString texto0 = p_strTexto;
        // Pairs are first reduced to bare line feeds; otherwise an existing CR LF would become CR
        // CR LF.
        texto0.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        // The closing CR lets the last line end like the others. An empty text therefore gives one
        // empty line, and a text that ends in a line break gives an empty line after it.
        QString resto = texto0.endsWith(kCR) ? texto0 : texto0 + kCR;
        while (!sinBlancos(resto).isEmpty()) {
            // Looks at one line's width at a time. A line break within it wins, then the last
            // space, and a word longer than the width is cut. With width 10, "HOLA BUENOS DIAS"
            // gives "HOLA ", "BUENOS " and "DIAS"; the space stays at the end of the line it
            // closes.
            const QString s = resto.left(ancho);
            QString texto;
            const qsizetype cr = s.indexOf(kCR);
            if (cr >= 0) {
                texto = resto.left(cr);
                // Skips the CR and its LF. After the closing CR there is no LF, and mid beyond the
                // end gives an empty string, which ends the loop.
                resto = resto.mid(cr + 2);
            } else if (const qsizetype blanco = s.lastIndexOf(u' '); blanco >= 0) {
                texto = resto.left(blanco + 1);
                resto = resto.mid(blanco + 1);
            } else if (resto.size() > ancho) {
                texto = s;
                resto = resto.mid(ancho);
            } else {
                texto = resto;
                resto.clear();
            }
            // Normalised after the cut, so the width is counted on the characters as typed.
            FuncionesBasicas::booNormalizarCadenaHOST(texto);
            p_colLineas->Add(linea(texto, p_strClave));
        }
    });
}

qint16 clsImpresion::intCalcularNumeroHojas(qint16 p_intLineas, qint16 p_intPorHoja) {
    return ui::trapErrors(QStringLiteral("Calcular nº Hojas"), qint16(0), [&] {
        // Also keeps a 0 in p_intPorHoja from reaching the division below.
        if (p_intLineas < 1 || p_intPorHoja < 1) return qint16(0);
        // Rounds up: 20 lines at 10 a sheet give 2, and 25 give 2 + 1 = 3.
        return qint16(p_intLineas / p_intPorHoja + (p_intLineas % p_intPorHoja > 0 ? 1 : 0));
    });
}

void clsImpresion::ImprimirPaginaNormal(ClsProcesadorImpresion& p_objProcImp, const clsPaginaImpresion& p_objPagina,
                                        const vb::CollectionPtr& p_colMAC, const QString& p_strTitulo,
                                        const vb::CollectionPtr& p_colListadosAnexos) {
    const QString titulo = QStringLiteral("Imprimir página normal");
    auto listas = vb::Collection::create();
    // One collection for the whole page: it gathers the surplus lines of its lists, each under the
    // list's identifier.
    auto desbordes = vb::Collection::create();
    for (const QVariant& l : *p_objPagina.colListas()) {
        // Each list has its own trap, so one that fails is left out and the others are still
        // printed.
        ui::trapErrorsVoid(titulo, [&] {
            const auto lista = l.value<ListaImpresionPtr>();
            auto datos = vb::Collection::create(), sobrantes = vb::Collection::create(),
                 totales = vb::Collection::create(), entrada = vb::Collection::create();
            QString clave, texto, total1, total2;
            qint32 ancho = 0;
            bool conTotales = false;
            qint16 hojas = 0;
            for (const QVariant& c : *lista->colCampos()) {
                const auto campo = c.value<CampoImpresionPtr>();
                // The DETALLE field gives the key of the text and the width to wrap it at; if
                // there are several, the last one counts. Other fields are taken as totals, the
                // first in total1 and any later one in total2.
                if (campo->strLST_Tipo == QLatin1String("DETALLE")) {
                    clave = QStringLiteral("K_") + QString::number(campo->lngContador);
                    ancho = campo->lngLongitud;
                    // A key that p_colMAC lacks leaves the text empty, and the list is then
                    // printed without lines.
                    texto = ui::trapErrors(titulo, QString(), [&] { return p_colMAC->Item(clave).toString(); });
                } else {
                    (conTotales ? total2 : total1) = QStringLiteral("K_") + QString::number(campo->lngContador);
                    conTotales = true;
                }
            }
            if (!texto.trimmed().isEmpty()) {
                auto lineas = vb::Collection::create();
                TextoAColeccion(lineas, texto, ancho, clave);
                qint32 n = 0;
                // With room for 10 lines and a text of 25, the first 10 go to the page and 15 to
                // the surplus; at 10 lines an annex sheet those 15 take 2 sheets.
                for (const QVariant& v : *lineas) (++n <= lista->lngLineas ? datos : sobrantes)->Add(v);
                if (conTotales)
                    hojas = intCalcularNumeroHojas(qint16(sobrantes->Count()), qint16(lista->lngAdi_NumLineas));
            }
            if (sobrantes->Count() > 0) {
                ui::trapErrorsVoid(titulo, [&] { desbordes->Add(sobrantes, lista->strID_Lista); });
                // When two lists share an annex page the second Add finds its key taken. Nothing
                // is lost, as the entry already there is this same collection, which received the
                // second list's lines just before.
                ui::trapErrorsVoid(titulo, [&] { p_colListadosAnexos->Add(desbordes, lista->strID_PaginaAnexo); });
            }
            if (conTotales) {
                // Without annex sheets the total fields are printed blank and not as 0.
                const QString valor = hojas > 0 ? QString::number(hojas) : QString();
                totales->Add(valor, total1);
                if (!total2.trimmed().isEmpty()) totales->Add(valor, total2);
            }
            // The engine is given both keys for each list, even when one is empty;
            // ImprimirPaginaAnexo builds the same shape.
            entrada->Add(totales, QStringLiteral("TOTALES"));
            entrada->Add(datos, QStringLiteral("DATOS"));
            listas->Add(entrada, lista->strID_Lista);
        });
    }
    ui::trapErrorsVoid(titulo, [&] {
        bool impresa = false;
        p_objProcImp.ImprimirPagina(p_colMAC, p_objPagina.strCodigo, p_strTitulo, false, listas, &impresa);
    });
}

void clsImpresion::ImprimirPaginaAnexo(ClsProcesadorImpresion& p_objProcImp, const clsPaginaImpresion& p_objPagAnexo,
                                       const vb::CollectionPtr& p_colMAC, const vb::CollectionPtr& p_colDetalles) {
    ui::trapErrorsVoid(QStringLiteral("Imprimir Página Anexo"), [&] {
        auto entrada = vb::Collection::create();
        entrada->Add(p_colDetalles, QStringLiteral("DATOS"));
        entrada->Add(vb::Collection::create(), QStringLiteral("TOTALES"));
        auto listas = vb::Collection::create();
        // Only the page's first list is filled, and the details go in as they come, so they must
        // already be lines in the form TextoAColeccion makes.
        listas->Add(entrada, p_objPagAnexo.colListas()->Item(1).value<ListaImpresionPtr>()->strID_Lista);
        bool impresa = false;
        p_objProcImp.booImprimirPagina_y_Anexos(p_objPagAnexo.strCodigo, p_colMAC, listas, false, impresa);
    });
}

bool clsImpresion::booRecuperarDatosImpresion(VARGLOBAL& p_Globales, const QString& p_strIdioma, QString& p_strLoc,
                                              QString& p_strFecha, QString& p_strImpresora, qint16& p_intCop) {
    return ui::trapErrors(QStringLiteral("Recuperar Datos impresión"), false, [&] {
        // A writ is printed on a printer only: with none installed the user is
        // told so, instead of a dialog whose Aceptar could never be pressed.
        if (!PRINCIPAL::booHayImpresora(p_Globales, p_strIdioma)) return false;
        adicional::F_IMPRESORA dialogo(p_Globales);
        // Language and mode have to be set before the dialog is run.
        dialogo.strIdioma = p_strIdioma;
        dialogo.booAdministracion = false;
        ui::execDialog(dialogo);
        // The output arguments are written after this point only, so a cancelled dialog leaves the
        // caller's values as they were.
        if (!dialogo.booAceptarPulsado) return false;
        p_strLoc = dialogo.strValorParametro(QStringLiteral("LOC"));
        p_strFecha = dialogo.strValorParametro(QStringLiteral("FEC"));
        p_strImpresora = dialogo.strValorParametro(QStringLiteral("IMP"));
        // The copies have a trap of their own: a text that CInt cannot convert leaves p_intCop at
        // the caller's value, and the method still returns True.
        ui::trapErrorsVoid(QStringLiteral("Recuperar Datos impresión"),
                           [&] { p_intCop = vb::CInt(QVariant(dialogo.strValorParametro(QStringLiteral("INT")))); });
        return true;
    });
}
