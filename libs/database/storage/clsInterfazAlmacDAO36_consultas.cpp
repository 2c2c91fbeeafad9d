// The reading members of the storage interface: rows, stored queries, code lists.
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"

namespace {

// A condition value of kind "NUMERICO" is bound as a number when it reads as
// one (a point as decimal separator), so that it compares as the bare number
// the condition stands for; anything else stays text and so cannot change the
// statement.
QVariant valorCondicion(const QString& tipo, const QString& valor) {
    // The kind is compared exactly, so any other spelling, "numerico" included, leaves the value
    // as the text it came as.
    if (tipo != QLatin1String("NUMERICO")) return valor;
    bool entero = false;
    // Whole numbers are tried first: "2024" is bound as an integer, and a long code keeps digits
    // that a double would round away. "12.5" fails here and is read as a real below.
    const qlonglong n = valor.trimmed().toLongLong(&entero);
    if (entero) return n;
    bool real = false;
    const double d = valor.trimmed().toDouble(&real);
    if (real) return d;
    // Neither reading took the whole text ("12A", or ""), so the value is bound as given, blanks
    // included.
    return valor;
}

// "007" -> "7", "12A" -> "12", "" -> "0", "1.5" -> "1.5".
QString strCodigoNumerico(const QString& codigo) { return vb::Str(vb::Val(codigo)).trimmed(); }

}  // namespace

bool clsInterfazAlmacDAO36::booRecuperarDatosSQL(const SentenciaSQL& p_SQL, const vb::CollectionPtr& p_Datos,
                                                 bool p_booIndexar) {
    // An empty statement never reaches the engine. The rows of an earlier read are dropped all the
    // same, so the caller cannot take them for this one's.
    if (p_SQL.isEmpty()) {
        p_Datos->Clear();
        return false;
    }
    return m_SGBD.booRecuperarFilas(m_Dtb, p_Datos, p_SQL, p_booIndexar);
}

bool clsInterfazAlmacDAO36::booRecuperarValoresSQL(const SentenciaSQL& p_SQL, const vb::CollectionPtr& p_Datos,
                                                   bool p_booIndexar) {
    if (p_SQL.isEmpty()) {
        p_Datos->Clear();
        return false;
    }
    // The last argument is the only difference from booRecuperarDatosSQL: it lets amounts through
    // as vb::Currency, while other values still become trimmed text.
    return m_SGBD.booRecuperarFilas(m_Dtb, p_Datos, p_SQL, p_booIndexar, true);
}

bool clsInterfazAlmacDAO36::booRecuperarPrimeraFilaSQL(const SentenciaSQL& p_SQL, vb::Collection& p_Fila,
                                                       QVariantList* p_Guardados) {
    // No test for an empty statement is needed here: booLeerPrimeraFila answers it with false and
    // an emptied row, and does not count it as a failed read. The `true` keeps amounts as values,
    // as booRecuperarValoresSQL does.
    return m_SGBD.booLeerPrimeraFila(m_Dtb, p_Fila, p_SQL, true, p_Guardados);
}

bool clsInterfazAlmacDAO36::booRecuperarDatosSQL(const QString& p_strSQL, const vb::CollectionPtr& p_Datos,
                                                 bool p_booIndexar) {
    return booRecuperarDatosSQL(SentenciaSQL(p_strSQL), p_Datos, p_booIndexar);
}

bool clsInterfazAlmacDAO36::booObtenerDatosQuery(const QString& p_strNombreQuery,
                                                 const vb::CollectionPtr& p_colParametrosQuery,
                                                 const vb::CollectionPtr& p_colResultado) {
    return m_SGBD.booObtenerDatosQuery(m_Dtb, p_strNombreQuery, p_colParametrosQuery, p_colResultado);
}

bool clsInterfazAlmacDAO36::booConstruirWhere(const vb::Collection& p_Opciones, SentenciaSQL& p_Where) {
    return ui::trapErrors(QStringLiteral("Construir Where"), false, [&] {
        // Built apart and handed over only once every entry has been read, so a failure halfway
        // leaves p_Where as it was instead of holding part of the conditions.
        SentenciaSQL where;
        for (const QVariant& item : p_Opciones) {
            const vb::CollectionPtr opcion = vb::toCollection(item);
            const QString campo = opcion->Item("CAMPO").toString();
            const QString tipo = opcion->Item("TIPO").toString();
            const QString valor = opcion->Item("VALOR").toString();
            // The text is empty only before the first entry, so " AND " falls between conditions
            // and never leads. NIF of kind "TEXTO" with "1", then EJERCICIO of kind "NUMERICO"
            // with "2024", bind the text "1" and the integer 2024, in the order of their "?".
            if (!where.strTexto().isEmpty()) where.agregar(QStringLiteral(" AND "));
            where.agregar(SentenciaSQL::strNombreCorchetes(campo) + QStringLiteral("=?"), {valorCondicion(tipo, valor)});
        }
        p_Where = where;
        return true;
    });
}

bool clsInterfazAlmacDAO36::booRecuperarDatos(const vb::CollectionPtr& p_Campos, const vb::CollectionPtr& p_Tablas,
                                              const vb::CollectionPtr& p_Opciones,
                                              const vb::CollectionPtr& p_CamposOrdenacion,
                                              const vb::CollectionPtr& p_Datos) {
    return ui::trapErrors(QStringLiteral("Recuperar Datos"), false, [&] {
        SentenciaSQL where;
        // The box has already been shown. Going on with the empty `where` would read the tables
        // without any condition, so the read ends here.
        if (!booConstruirWhere(*p_Opciones, where)) {
            p_Datos->Clear();
            return false;
        }
        // The empty statement makes booRecuperarDatos_Extendida build the SELECT from the lists.
        // The final false leaves the rows without keys, so callers such as booCrearLista read them
        // by position.
        return m_SGBD.booRecuperarDatos_Extendida(m_Dtb, p_Campos, p_Tablas, where, p_CamposOrdenacion, p_Datos,
                                                  SentenciaSQL(), false);
    });
}

bool clsInterfazAlmacDAO36::booAgregarLista(const QString& p_strNombre, const QString& p_strCampoCodigo,
                                            bool p_booCodigoNumerico, const QString& p_strCampoDesCas,
                                            const QString& p_strCampoDesEus, const QString& p_strCampoOrden,
                                            const QString& p_strTabla, const vb::CollectionPtr& p_Listas,
                                            bool p_booKeyOrden) {
    return ui::trapErrors(QStringLiteral("Agregar Lista"), false, [&] {
        // The list is filled before p_Listas is touched: when booCrearLista fails, no half-loaded
        // list appears under the name.
        auto lista = vb::Collection::create();
        if (!booCrearLista(lista, p_strCampoCodigo, p_booCodigoNumerico, p_strCampoDesCas, p_strCampoDesEus,
                           p_strCampoOrden, p_strTabla, p_booKeyOrden))
            return false;
        p_Listas->Add(lista, p_strNombre.trimmed().toUpper());
        return true;
    });
}

bool clsInterfazAlmacDAO36::booCrearLista(const vb::CollectionPtr& lista, const QString& campoCodigo,
                                          bool codigoNumerico, const QString& campoDesCas,
                                          const QString& campoDesEus, const QString& campoOrden,
                                          const QString& tabla, bool keyOrden) {
    return ui::trapErrors(QStringLiteral("Crear Lista"), false, [&] {
        lista->Clear();
        auto campos = vb::Collection::create();
        // This order fixes the positions read below, counted from 1: code, DES_CAS, DES_EUS and,
        // when there is one, the order field as 4.
        for (const QString& campo : {campoCodigo, campoDesCas, campoDesEus}) campos->Add(campo);
        // The order field is selected as well as sorted by, because `keyOrden` takes its key from
        // position 4. A caller that sets `keyOrden` must therefore name an order field.
        if (!campoOrden.trimmed().isEmpty()) campos->Add(campoOrden);
        auto tablas = vb::Collection::create();
        tablas->Add(tabla);
        // Sorted by the order field even when the items are keyed by code:
        // SQLite, unlike the original engine, gives DISTINCT rows in no
        // particular order, and callers read the periods and months by position.
        auto orden = vb::Collection::create();
        if (!campoOrden.trimmed().isEmpty()) orden->Add(campoOrden);
        auto filas = vb::Collection::create();
        // With no conditions the whole table is read. A table without rows gives an empty list and
        // true, not a failure.
        if (!booRecuperarDatos(campos, tablas, vb::Collection::create(), orden, filas)) return false;
        for (const QVariant& item : *filas) {
            const vb::CollectionPtr fila = vb::toCollection(item);
            QString codigo = fila->Item(1).toString().trimmed().toUpper();
            // Runs after the trimming, and both the CODIGO item and the key use its result, so a
            // numeric code stored as "007" is found as "7".
            if (codigoNumerico) codigo = strCodigoNumerico(codigo);
            auto elemento = vb::Collection::create();
            elemento->Add(codigo, QStringLiteral("CODIGO"));
            // Variables are replaced once, while loading: a list loaded before booConectar starts
            // another year's variables keeps the texts of the earlier year.
            elemento->Add(m_Variables->strReemplazarVariables(fila->Item(2).toString()), QStringLiteral("DES_CAS"));
            elemento->Add(m_Variables->strReemplazarVariables(fila->Item(3).toString()), QStringLiteral("DES_EUS"));
            // A numeric code "007" with order value "3" is keyed "K_7", or "K_3" with `keyOrden`.
            // The order value is used as read, without the upper-casing or numeric clean-up given
            // to codes.
            lista->Add(elemento, QStringLiteral("K_") + (keyOrden ? fila->Item(4).toString() : codigo));
        }
        return true;
    });
}
