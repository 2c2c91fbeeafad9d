/*
 * Spreads a page's list data over as many sheets as it needs and prints them in order.
 * booImprimirPagina_y_Anexos cuts the lists into chunks, prints the page's sheets through
 * booImprimirPagina, and puts the overflow on annex pages, or on repeated sheets of the page when
 * its lists name no annex. A detail list is cut by element instead, and CombinarMaestros and
 * DeshacerCombinacion bracket each of its annex sheets to swap that element's totals in and out of
 * the page data. The caller's collections are modified along the way.
 */
#include "libs/print/core/ClsProcesadorImpresion.h"

#include "libs/print/core/clsCampoImpresion.h"
#include "libs/print/core/clsListaImpresion.h"
#include "libs/print/core/clsPaginaImpresion.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

namespace {

const QString kDatos = QStringLiteral("DATOS");
const QString kTotales = QStringLiteral("TOTALES");
const QString kAnexos = QStringLiteral("ANEXOS");

void avisar(const QString& texto) { ui::msgBox(texto, ui::Icon::Information); }

vb::CollectionPtr coleccion(std::initializer_list<std::pair<QString, vb::CollectionPtr>> items) {
    auto c = vb::Collection::create();
    for (const auto& [clave, valor] : items) c->Add(valor, clave);
    return c;
}

// The lines of a line list cut into chunks: the first of capacity lines, the
// others of annex lines; at least one chunk, perhaps empty.
QList<vb::CollectionPtr> trozos(const vb::CollectionPtr& lineas, qint32 capacidad, qint32 lineasAnexo) {
    QList<vb::CollectionPtr> out;
    auto actual = vb::Collection::create();
    for (const QVariant& linea : *lineas) {
        actual->Add(linea);
        // With capacity 10 and 4 annex lines, 17 lines give chunks of 10, 4 and 3. Exactly 10
        // lines give one chunk and no empty one after it.
        if (actual->Count() >= (out.isEmpty() ? capacidad : lineasAnexo)) {
            out << actual;
            actual = vb::Collection::create();
        }
    }
    // An empty list still yields one empty chunk, so it counts as one sheet and the page is
    // printed without lines.
    if (actual->Count() > 0 || out.isEmpty()) out << actual;
    return out;
}

// A detail list's elements in groups of its sub-lists, each element's lines beyond
// the page moved into chunks of annex lines under "ANEXOS".
QList<vb::CollectionPtr> gruposDetalle(const clsListaImpresion& lista, const vb::CollectionPtr& elementos) {
    QList<vb::CollectionPtr> grupos;
    // A group holds one element more than lngSublista_Numero: with 2, seven elements form groups
    // of 3, 3 and 1. The sum is widened to 64 bits so that adding 1 cannot overflow.
    const qint64 porGrupo = qint64(lista.lngSublista_Numero) + 1;
    for (const QVariant& item : *elementos) {
        if (grupos.isEmpty() || grupos.last()->Count() >= porGrupo) grupos << vb::Collection::create();
        const auto elemento = vb::toCollection(item);
        auto anexos = vb::Collection::create();
        // Data printed once already holds its overflow under "ANEXOS", its lines no
        // longer in "DATOS": printing it again would drop them, so the key clash fails the call.
        elemento->Add(anexos, kAnexos);
        const auto datos = elemento->collection(kDatos);
        auto trozo = vb::Collection::create();
        // Reads and removes the same position each time, because the following lines move up. With
        // lngLineas 5 and lngAdi_NumLineas 3, an element of 12 lines keeps 5 and gets annex chunks
        // of 3, 3 and 1. The element's own collection is changed, not a copy.
        while (datos->Count() > lista.lngLineas) {
            trozo->Add(datos->Item(qsizetype(lista.lngLineas) + 1));
            datos->Remove(qsizetype(lista.lngLineas) + 1);
            if (trozo->Count() >= lista.lngAdi_NumLineas) {
                anexos->Add(trozo);
                trozo = vb::Collection::create();
            }
        }
        if (trozo->Count() > 0) anexos->Add(trozo);
        grupos.last()->Add(elemento);
    }
    return grupos;
}

}  // namespace

// The returned true says only that the page was found and ImprimirPag raised no error. Whether a
// sheet came out is a separate answer, which ImprimirPag gives through p_booPaginaImpresa.
bool ClsProcesadorImpresion::booImprimirPagina(const QString& p_strPagina, const vb::CollectionPtr& p_Datos,
                                               const vb::CollectionPtr& p_colDatosImpresionListas,
                                               bool p_booImprimirSiempre, bool& p_booPaginaImpresa) {
    const auto pagina = objPagina(p_strPagina.trimmed().toUpper());
    if (!pagina) return false;
    return ui::trapErrors(QStringLiteral("booImprimirPagina"), false, [&] {
        pagina->ImprimirPag(*this, p_Datos, p_booImprimirSiempre, p_colDatosImpresionListas, p_booPaginaImpresa);
        return true;
    });
}

// Replaces the page value of each list field of type TOTAL with the element's total, under the key
// "K_" plus the field's counter, such as "K_12". Each replacement adds a record to restaurar,
// which the caller must pass to DeshacerCombinacion after printing.
void ClsProcesadorImpresion::CombinarMaestros(const clsListaImpresion& lista, const vb::CollectionPtr& totales,
                                              const vb::CollectionPtr& datos, const vb::CollectionPtr& restaurar) {
    const auto campos = lista.colCampos();
    if (!campos) return;
    for (const QVariant& item : *campos) {
        const auto campo = item.value<CampoImpresionPtr>();
        if (campo->strLST_Tipo.trimmed().toUpper() != QLatin1String("TOTAL")) continue;
        const QString clave = (QStringLiteral("K_") + QString::number(campo->lngContador)).trimmed();
        // The trap sits inside the loop, so an error in one field ends only that field's step.
        ui::trapErrorsVoid(QStringLiteral("CombinarMaestros"), [&] {
            const auto anterior = datos->find(clave);
            if (anterior) datos->Remove(clave);
            // Recorded before the total is looked up, so the undo also covers a field whose total
            // turns out to be missing.
            auto registro = vb::Collection::create();
            registro->Add(clave, QStringLiteral("KEY"));
            registro->Add(anterior ? *anterior : QVariant(QString()), QStringLiteral("VALOR"));
            registro->Add(anterior.has_value(), QStringLiteral("RESTAURAR"));
            restaurar->Add(registro);
            const auto total = totales ? totales->find(clave) : std::nullopt;
            if (!total) {
                // Without a total the former value goes back, or an empty string if there was
                // none, so the key exists when the page is printed; then the error is raised.
                datos->Add(anterior ? *anterior : QVariant(QString()), clave);
                throw vb::Error::standard(5);
            }
            datos->Add(*total, clave);
        });
    }
}

// Removes each merged key and adds the former value back only where one existed, so keys that the
// merge introduced disappear again.
void ClsProcesadorImpresion::DeshacerCombinacion(const vb::CollectionPtr& datos, const vb::CollectionPtr& restaurar) {
    for (const QVariant& item : *restaurar) {
        ui::trapErrorsVoid(QStringLiteral("DeshacerCombinacion"), [&] {
            const auto registro = vb::toCollection(item);
            const QString clave = registro->Item("KEY").toString();
            if (datos->Exists(clave)) datos->Remove(clave);
            if (registro->Item("RESTAURAR").toBool()) datos->Add(registro->Item("VALOR"), clave);
        });
    }
}

bool ClsProcesadorImpresion::booImprimirPagina_y_Anexos(const QString& p_strPagina, const vb::CollectionPtr& p_Datos,
                                                        const vb::CollectionPtr& p_colDatosImpresionListas,
                                                        bool p_booImprimirSiempre, bool& p_booPaginaImpresa) {
    const auto pagina = objPagina(p_strPagina.trimmed().toUpper());
    if (!pagina) return true;
    return ui::trapErrors(QStringLiteral("booImprimirPagina_ConAnexos"), false, [&] {
        struct Linea {
            ListaImpresionPtr lista;
            // The index in this list is the sheet number: chunk 0 goes on the first sheet.
            QList<vb::CollectionPtr> trozos;
        };
        QList<Linea> lineas;
        ListaImpresionPtr detalle;
        QList<vb::CollectionPtr> grupos;
        bool anexoPropio = false;
        bool mismaPagina = false;
        qsizetype maxTrozos = 0;
        for (const QVariant& item : *pagina->colListasImpresion()) {
            const auto lista = item.value<ListaImpresionPtr>();
            lista->lngNumBarra = pagina->lngNumBarra;
            const qint32 capacidad = lista->lngCapacidad();
            // A list without an annex page continues on further sheets of the same page, so its
            // later chunks are as long as the first.
            const qint32 lineasAnexo = lista->strID_PaginaAnexo.isEmpty() ? capacidad : lista->lngAdi_NumLineas;
            (lista->strID_PaginaAnexo.isEmpty() ? mismaPagina : anexoPropio) = true;
            // The two kinds of overflow cannot be mixed: one repeats the page itself, the other
            // prints it once, or once per detail group, and moves on to annexes. This stops before
            // any sheet is printed.
            if (mismaPagina && anexoPropio) {
                avisar(QStringLiteral("Los anexos de las listas de la página deben ser, TODOS IGUALES ó TODOS "
                                      "DIFERENTES a la primera página."));
                return false;
            }
            if (lista->strSublista_Tipo == QLatin1String("DETALLE")) {
                detalle = lista;
                grupos = gruposDetalle(*lista, p_colDatosImpresionListas->collection(lista->strID_Lista));
                continue;
            }
            const auto entrada = p_colDatosImpresionListas ? p_colDatosImpresionListas->find(lista->strID_Lista)
                                                           : std::nullopt;
            // The DATOS entry must exist, but it may be empty.
            const auto datos = entrada ? vb::toCollection(*entrada)->find(kDatos) : std::nullopt;
            if (!datos) {
                avisar(QStringLiteral("No se encontró la colección de datos de la lista '") + lista->strID_Lista +
                       QStringLiteral("' en la colección p_colDatosImpresionListas"));
                return false;
            }
            lineas << Linea{lista, trozos(vb::toCollection(*datos), capacidad, lineasAnexo)};
            maxTrozos = std::max(maxTrozos, lineas.last().trozos.size());
        }
        // One sheet is enough when lists overflow to annex pages and there is no detail list. On
        // the same page the longest list decides: lists of 3 and 1 chunks need 3 sheets, and the
        // shorter gets two empty chunks so that each has one for every sheet. Otherwise a detail
        // list needs one sheet per group.
        qsizetype hojas = 1;
        if (mismaPagina && !lineas.isEmpty()) {
            hojas = maxTrozos;
            for (Linea& l : lineas)
                while (l.trozos.size() < hojas) l.trozos << vb::Collection::create();
        } else if (detalle) {
            hojas = grupos.size();
        }
        // This can only fail for lists with annex pages, since same-page lists were just padded to
        // hojas. It matters only beside a detail list, because the closing block that prints other
        // lists' annexes is skipped then.
        if (detalle) {
            // Lines that no sheet would carry were dropped in silence: say so and fail.
            for (const Linea& l : lineas)
                if (l.trozos.size() > hojas) {
                    avisar(QStringLiteral("Las líneas de la lista '") + l.lista->strID_Lista +
                           QStringLiteral("' no caben en las hojas de la página '") + pagina->strCodigo +
                           QStringLiteral("'."));
                    return false;
                }
        }
        // Each sheet is followed at once by the annexes of its own detail elements, before the
        // next sheet starts.
        for (qsizetype i = 0; i < hojas; ++i) {
            auto porHoja = vb::Collection::create();
            QList<std::pair<vb::CollectionPtr, vb::CollectionPtr>> hojasAnexo;  // (chunk, totals)
            // Other lists may need more sheets than there are groups; those extra sheets carry no
            // detail data.
            if (detalle && i < grupos.size()) {
                porHoja->Add(grupos[i], detalle->strID_Lista);
                for (const QVariant& item : *grupos[i]) {
                    const auto elemento = vb::toCollection(item);
                    // Each chunk is paired with the totals of the element it came from, since
                    // elements on one sheet have different totals.
                    for (const QVariant& trozo : *elemento->collection(kAnexos))
                        hojasAnexo << std::make_pair(vb::toCollection(trozo), elemento->collection(kTotales));
                }
            }
            for (const Linea& l : lineas)
                porHoja->Add(coleccion({{kTotales, p_colDatosImpresionListas->collection(l.lista->strID_Lista)
                                                       ->collection(kTotales)},
                                        {kDatos, l.trozos.at(i)}}),
                             l.lista->strID_Lista);
            if (!booImprimirPagina(pagina->strCodigo, p_Datos, porHoja, p_booImprimirSiempre, p_booPaginaImpresa))
                return false;
            for (const auto& [trozo, totales] : hojasAnexo) {
                auto restaurar = vb::Collection::create();
                // The annex sheet reads the same p_Datos as the page, so this element's totals
                // must be in place before it prints.
                CombinarMaestros(*detalle, totales, p_Datos, restaurar);
                auto hoja = vb::Collection::create();
                hoja->Add(coleccion({{kDatos, trozo}, {kTotales, totales}}), detalle->strID_Lista);
                const bool impresa =
                    booImprimirPagina(detalle->strID_PaginaAnexo, p_Datos, hoja, true, p_booPaginaImpresa);
                // Undone before the result is tested, so a failed annex does not leave one
                // element's totals in the caller's data.
                DeshacerCombinacion(p_Datos, restaurar);
                if (!impresa) return false;
            }
        }
        // Chunk 0 is already on the page, so printing starts at chunk 1: chunks of 10, 4 and 3
        // lines give two annex sheets, list by list.
        if (anexoPropio && !detalle) {
            for (const Linea& l : lineas) {
                const auto anexo = objPagina(l.lista->strID_PaginaAnexo.trimmed().toUpper());
                if (!anexo) continue;
                // The annex page and its lists take over the bar number of the page they continue.
                anexo->lngNumBarra = pagina->lngNumBarra;
                for (const QVariant& item : *anexo->colListasImpresion())
                    item.value<ListaImpresionPtr>()->lngNumBarra = anexo->lngNumBarra;
                for (qsizetype t = 1; t < l.trozos.size(); ++t) {
                    if (l.trozos[t]->Count() == 0) continue;
                    auto hoja = vb::Collection::create();
                    // These annex sheets carry lines only; the totals are passed as an empty
                    // collection.
                    hoja->Add(coleccion({{kDatos, l.trozos[t]}, {kTotales, vb::Collection::create()}}),
                              l.lista->strID_Lista);
                    // A local flag, so the annex sheets do not overwrite what p_booPaginaImpresa
                    // says about the page itself.
                    bool impresa = false;
                    if (!booImprimirPagina(anexo->strCodigo, p_Datos, hoja, true, impresa)) return false;
                }
            }
        }
        return true;
    });
}
