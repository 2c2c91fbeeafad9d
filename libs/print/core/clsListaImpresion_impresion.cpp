/*
 * Prints the repeated elements of one list from collections that the caller supplies. booImprimir
 * first has booComprobarParametros confirm that the "DATOS" and "TOTALES" collections are there,
 * then walks the sub-lists and their lines. Each element goes to booImprimirElementoLista, which
 * matches its values to the list's fields and lets each field draw itself on the processor. The
 * fields in m_campos are only read here, so they must be loaded before printing. Problems end as
 * message boxes and a false result.
 */
#include "libs/print/core/clsListaImpresion.h"

#include "libs/print/core/clsCampoImpresion.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

namespace {

void avisar(const QString& texto) { ui::msgBox(texto, ui::Icon::Information); }

// The collection under the key, or nothing when there is none.
vb::CollectionPtr subcoleccion(const vb::CollectionPtr& datos, const char* clave) {
    // Null data counts as a missing key, so the result of one lookup can be passed straight into
    // the next.
    if (!datos) return nullptr;
    const auto item = datos->find(QString::fromLatin1(clave));
    if (!item || !vb::isCollection(*item)) return nullptr;
    return vb::toCollection(*item);
}

}  // namespace

// A "DETALLE" list needs one entry per sub-list, each with its own "DATOS" and "TOTALES"; other
// types need the two collections at the top level. Null data fails without a box, and an exception
// also counts as a failed check. Empty collections pass, since only their presence is tested.
bool clsListaImpresion::booComprobarParametros(const vb::CollectionPtr& p_colDatos) {
    try {
        if (!p_colDatos) return false;
        const QString lista = QStringLiteral("para imprimir la Lista '") + strID_Lista +
                              QStringLiteral("' de la página '") + strID_Pagina + QStringLiteral("'.");
        if (strSublista_Tipo == QLatin1String("DETALLE")) {
            qint32 numero = 0;
            for (const QVariant& item : *p_colDatos) {
                ++numero;
                const auto entrada = vb::isCollection(item) ? vb::toCollection(item) : nullptr;
                const QString sublista = QStringLiteral("' en la sublista '") + QString::number(numero) + u'\'';
                bool hallazgo = false;
                if (!subcoleccion(entrada, "DATOS")) {
                    avisar(QStringLiteral("No se pasó la colección 'DATOS") + sublista + lista);
                    hallazgo = true;
                }
                if (!subcoleccion(entrada, "TOTALES")) {
                    avisar(QStringLiteral("No se pasó la colección 'TOTALES") + sublista + lista);
                    hallazgo = true;
                }
                // Tested after both lookups, so one sub-list can report both missing collections;
                // the sub-lists after it are not examined.
                if (hallazgo) return false;
            }
            return true;
        }
        bool correcto = true;
        if (!subcoleccion(p_colDatos, "DATOS")) {
            avisar(QStringLiteral("No se pasó la colección 'DATOS' ") + lista);
            correcto = false;
        }
        if (!subcoleccion(p_colDatos, "TOTALES")) {
            avisar(QStringLiteral("No se pasó la colección 'TOTALES' ") + lista);
            correcto = false;
        }
        return correcto;
    } catch (...) {
        return false;
    }
}

// Returns false before printing when the check fails. After that, a failed element does not stop
// the others; it only makes the final result false.
bool clsListaImpresion::booImprimir(ClsProcesadorImpresion& p_objPi, const vb::CollectionPtr& p_colDatos,
                                    bool p_booRecuperarDatosPorContador) {
    if (!booComprobarParametros(p_colDatos)) return false;
    bool fallo = false;
    // Gathers failures with |=, so a false result and a trapped error both stay recorded while the
    // loops go on.
    const auto paso = [&](auto&& cuerpo) {
        fallo |= !ui::trapErrors(QStringLiteral("booImprimir"), false, [&] { return cuerpo(); });
    };
    const bool detalle = strSublista_Tipo == QLatin1String("DETALLE");
    if (strSublista_Tipo == QLatin1String("SIMPLE")) {
        // The pointer cannot be null here, because the check above refuses a list that is not
        // "DETALLE" without its "DATOS".
        const qint64 elementos = subcoleccion(p_colDatos, "DATOS")->Count();
        // This only warns. The loops below set the real limit and leave the surplus elements
        // unprinted.
        if (elementos > lngCapacidad())
            avisar(QStringLiteral("Página: ") + strID_Pagina + QStringLiteral("\r\nLista: ") + strID_Lista +
                   QStringLiteral("\r\nTamaño (núm.elementos): ") + QString::number(lngCapacidad()) +
                   QStringLiteral("\r\nElementos solicitados para imprimir: ") + QString::number(elementos) +
                   QStringLiteral("\r\nAviso: Solo se imprimirán los ") + QString::number(lngCapacidad()) +
                   QStringLiteral(" primeros elementos."));
    }
    // The upper bound is included, so lngSublista_Numero = 0 still gives one pass and 2 gives
    // three.
    for (qint32 s = 0; s <= lngSublista_Numero; ++s) {
        if (detalle && p_colDatos->Count() < s + 1) break;
        const auto fuente = detalle ? p_colDatos->collection(s + 1) : p_colDatos;
        const auto elementos = subcoleccion(fuente, "DATOS");
        const auto totales = subcoleccion(fuente, "TOTALES");
        bool conElementos = false;
        for (qint32 n = 1; n <= lngLineas; ++n) {
            // "DETALLE" data restarts at 1 in each sub-list, while other data runs on across them.
            // With lngLineas = 10, s = 2 and n = 3 the index is 3 for "DETALLE" and 2 * 10 + 3 =
            // 23 otherwise. The product is taken in 64 bits so that it cannot overflow.
            const qint64 indice = detalle ? n : qint64(s) * lngLineas + n;
            if (!elementos || indice > elementos->Count()) break;
            conElementos = true;
            paso([&] {
                return booImprimirElementoLista(p_objPi, elementos->collection(qsizetype(indice)), s, n,
                                                p_booRecuperarDatosPorContador, QStringLiteral("DETALLE"));
            });
        }
        // Totals go out only under a sub-list that had an element, with element number 0. Outside
        // "DETALLE" the same totals collection is used again for each such sub-list.
        if (conElementos)
            paso([&] {
                return booImprimirElementoLista(p_objPi, totales, s, 0, p_booRecuperarDatosPorContador,
                                                QStringLiteral("TOTAL"));
            });
    }
    return !fallo;
}

// Prints the fields whose strLST_Tipo equals p_strTipoElemento and passes over the rest. It stops
// at the first field that fails, leaving those already printed on the output.
bool clsListaImpresion::booImprimirElementoLista(ClsProcesadorImpresion& p_objPi, const vb::CollectionPtr& p_colDatos,
                                                 qint32 p_lngSubLista, qint32 p_lngNumElemento,
                                                 bool p_booRecuperarDatosPorContador,
                                                 const QString& p_strTipoElemento) {
    const QString titulo = QStringLiteral("booImprimirElementoLista");
    const QString contexto = QStringLiteral("Documento: ") + strID_Documento + QStringLiteral("\r\nPágina: ") +
                             strID_Pagina + QStringLiteral("\r\nLista: ") + strID_Lista +
                             QStringLiteral("\r\nFila/Columna: ") + QString::number(p_lngNumElemento);
    if (!p_colDatos) {
        avisar(QStringLiteral("La colección de datos de impresión es nula.\r\n") + contexto);
        return false;
    }
    if (!m_campos) {
        avisar(QStringLiteral("La colección de campos de la lista es nula.\r\n") + contexto);
        return false;
    }
    if (m_campos->Count() == 0) {
        avisar(QStringLiteral("La colección de campos de la lista está vacía.\r\n") + contexto);
        return false;
    }
    qsizetype posicion = 0;
    for (const QVariant& item : *m_campos) {
        // Counted before the type filter, so a position refers to the whole field collection. With
        // fields of types DETALLE, TOTAL, DETALLE, the second detail field reads value 3, not 2.
        ++posicion;
        const auto campo = item.value<CampoImpresionPtr>();
        if (campo->strLST_Tipo != p_strTipoElemento) continue;
        QString valor;
        if (p_booRecuperarDatosPorContador) {
            const QString clave = QStringLiteral("K_") + QString::number(campo->lngContador);
            const bool hallado = ui::trapErrors(titulo, false, [&] {
                valor = p_colDatos->Item(clave).toString();
                return true;
            });
            if (!hallado) {
                avisar(QStringLiteral("No se encontró el valor impresión de ...\r\n") + contexto +
                       QStringLiteral("\r\nContador: ") + QString::number(campo->lngContador));
                return false;
            }
        } else if (posicion <= p_colDatos->Count()) {
            // A position beyond the data raises no error: the value stays empty and the field is
            // still asked to print.
            valor = p_colDatos->Item(posicion).toString();
        }
        const bool impreso = ui::trapErrors(titulo, false, [&] {
            campo->ImprimirCampoListaImpresion(p_objPi, *this, p_lngSubLista, p_lngNumElemento, valor, lngNumBarra);
            return true;
        });
        if (!impreso) return false;
    }
    return true;
}
