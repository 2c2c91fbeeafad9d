// Reading: rows of a SELECT into collections, and stored queries.
#include "common/BFG_BAS.h"
#include "libs/database/storage/clsSGBD.h"
#include "platform/dao/database.h"
#include "platform/dao/jeterror.h"
#include "platform/dao/options.h"
#include "platform/dao/querydef.h"
#include "platform/dao/recordset.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/currency.h"
#include "platform/vb/error.h"
#include "platform/vb/variant.h"

#include <QList>

namespace {

// Enough for booObtenerDatosQuery, which steps through the rows once, forwards, and writes nothing
// back.
constexpr int kSoloAvanceLectura = dao::dbForwardOnly | dao::dbReadOnly;

// Leaves blanks in place, which is what stored queries promise; strTextoRecortado is the trimming
// form. Null becomes "", and the kinds not listed go to BFG_BAS::strValorTexto.
QString strTexto(const QVariant& valor) {
    switch (valor.typeId()) {
    case QMetaType::QString: return valor.toString();
    case QMetaType::LongLong: return QString::number(valor.toLongLong());
    case QMetaType::Int: return QString::number(valor.toInt());
    default: return vb::IsNull(valor) ? QString() : BFG_BAS::strValorTexto(valor);
    }
}

// The text of a row's value, trimmed: amounts and whole numbers, whose texts
// never hold blanks, without looking for any.
QString strTextoRecortado(const QVariant& valor) {
    // Tested apart from the switch because the type number of a registered type such as
    // vb::Currency is not a compile-time constant and cannot be a case label.
    if (valor.metaType() == QMetaType::fromType<vb::Currency>()) return valor.value<vb::Currency>().toInvariantString();
    switch (valor.typeId()) {
    case QMetaType::LongLong: return QString::number(valor.toLongLong());
    case QMetaType::Int: return QString::number(valor.toInt());
    default: return strTexto(valor).trimmed();
    }
}

}  // namespace

QString clsSGBD::strListaCampos(const vb::Collection& lista) {
    QString texto;
    for (const QVariant& nombre : lista) {
        // The comma goes in before each name but the first: "A" and "B" give "[A],[B]", and an
        // empty list gives "". An invalid name raises out of here, and strConstruirSELECT turns
        // that into its box.
        if (!texto.isEmpty()) texto += QLatin1Char(',');
        texto += SentenciaSQL::strNombreCorchetes(nombre.toString());
    }
    return texto;
}

SentenciaSQL clsSGBD::strConstruirSELECT(const vb::Collection& campos, const vb::Collection& tablas,
                                         const SentenciaSQL& condicion, const vb::Collection& orden) {
    // The empty statement returned on failure is the signal callers test for;
    // booRecuperarDatos_Extendida stops on it without running anything.
    return ui::trapErrors(QStringLiteral("Construir SELECT"), SentenciaSQL(), [&] {
        SentenciaSQL select(QStringLiteral("SELECT DISTINCT ") + strListaCampos(campos) + QLatin1Char(' ') +
                            QStringLiteral("FROM ") + strListaCampos(tablas) + QLatin1Char(' '));
        // The condition is appended as a statement, not as text, so its values travel with its
        // "?". No other part of the SELECT adds values, so their order is the condition's own.
        if (!condicion.strTexto().trimmed().isEmpty()) select.agregar(QStringLiteral("WHERE ")).agregar(condicion);
        select.agregar(QStringLiteral(" "));
        if (!orden.isEmpty()) select.agregar(QStringLiteral("ORDER BY ") + strListaCampos(orden));
        // Without an order list the text ends in blanks. Trimming needs a new statement, and the
        // values must be passed on or the "?" would be left without them.
        return SentenciaSQL(select.strTexto().trimmed(), select.valores());
    });
}

bool clsSGBD::booRecuperarDatos_Extendida(const DatabasePtr& db, const vb::CollectionPtr& campos,
                                          const vb::CollectionPtr& tablas, const SentenciaSQL& condicion,
                                          const vb::CollectionPtr& orden, const vb::CollectionPtr& datos,
                                          const SentenciaSQL& select, bool indexar) {
    return ui::trapErrors(QStringLiteral("booRecuperarDatos"), false, [&] {
        // Emptied before anything can fail, so a false result never comes with rows of an earlier
        // read.
        datos->Clear();
        SentenciaSQL texto = select;
        // A SELECT given wins over the lists: tables, condition and order are then ignored, and
        // `campos` only says which columns each row takes.
        if (texto.isEmpty()) texto = strConstruirSELECT(*campos, *tablas, condicion, *orden);
        if (texto.isEmpty()) return false;
        return booLeerFilas(db, campos.get(), datos, texto, indexar);
    });
}

bool clsSGBD::booRecuperarFilas(const DatabasePtr& db, const vb::CollectionPtr& datos, const SentenciaSQL& select,
                                bool indexar, bool importes) {
    return ui::trapErrors(QStringLiteral("booRecuperarDatos"), false, [&] {
        datos->Clear();
        if (select.isEmpty()) return false;
        // Without a field list each row takes the result's columns in the order of the SELECT.
        return booLeerFilas(db, nullptr, datos, select, indexar, importes);
    });
}

bool clsSGBD::booLeerPrimeraFila(const DatabasePtr& db, vb::Collection& fila, const SentenciaSQL& select,
                                 bool importes, QVariantList* guardados) {
    if (guardados) guardados->clear();
    // Two flags tell three outcomes apart: an error leaves `corrida` false, a query without rows
    // sets only `corrida`, and a row found sets both.
    bool hallada = false, corrida = false;
    const bool leido = ui::trapErrors(QStringLiteral("booRecuperarDatos"), false, [&] {
        if (select.isEmpty()) return false;
        return ui::trapErrors(QStringLiteral("Consulta SQL"), false, [&] {
            if (!db || !db->isOpen()) throw dao::jetError(dao::jet::ObjectClosed);
            // Lives only inside this lambda, so the refill has ended before the Clear below can
            // touch the same collection.
            vb::Collection::Refill relleno(fila);
            db->ReadRows(select.strTexto(), select.valores(), [&](const dao::RowCursor& rs) {
                QString texto;
                QVariant valor;
                const int columnas = rs.columnCount();
                for (int i = 0; i < columnas; ++i) {
                    // Taken before the text is trimmed or the value moved into the row, so
                    // `guardados` holds what the engine gave.
                    if (guardados) *guardados << rs.value(i);
                    if (rs.text(i, texto, valor)) relleno.Add(std::move(texto).trimmed(), QString());
                    else if (importes && valor.metaType() == QMetaType::fromType<vb::Currency>())
                        relleno.Add(std::move(valor), QString());
                    else relleno.Add(strTextoRecortado(valor), QString());
                }
                // Set after the last column, so an error halfway through a row does not count as a
                // row found.
                hallada = true;
                return false;  // the first row is the one asked for
            });
            corrida = true;
            return true;
        });
    });
    // An empty statement is left out because it shows no box. A caller that saw 4 before and sees
    // 5 after knows the read failed; still 4 with a false result means there was no row.
    if (!corrida && !select.isEmpty()) ++m_lngLecturasFallidas;
    if (leido && hallada) return true;
    // An error may have left part of the new row in place, and `guardados` may hold its first
    // values; both are emptied so that false always means no data.
    fila.Clear();
    if (guardados) guardados->clear();
    return false;
}

// Gives one position per entry of `nombres`, in that order: a result A, B, C asked for "C", "A",
// "X" gives 2, 0, -1. The reference points into a kept slot that a later call may overwrite, so a
// caller that needs it longer takes its own QList, as booLeerFilas does.
const QList<int>& clsSGBD::posiciones(const QStringList& resultado, const QStringList& nombres) {
    // Lists shared with kept ones (the same statement's names) compare at once.
    for (const Posiciones& p : m_posiciones)
        if (p.resultado.size() == resultado.size() && p.nombres.size() == nombres.size() && p.nombres == nombres &&
            p.resultado == resultado)
            return p.columnas;
    Posiciones& p = m_posiciones[m_posicionSiguiente];
    // The slots are reused in turn, whichever was used last: after slot 7 comes (7 + 1) % 8 = 0,
    // so the oldest entry gives way.
    m_posicionSiguiente = (m_posicionSiguiente + 1) % m_posiciones.size();
    p.resultado = resultado;
    p.nombres = nombres;
    // A reused slot still holds the positions of its former names, and the loop below only
    // appends.
    p.columnas.clear();
    // As the fields' own look-up finds a name: letter case and brackets aside.
    const dao::Fields campos([&] {
        QList<dao::Field> lista;
        for (int i = 0; i < resultado.size(); ++i) lista.append(dao::Field(resultado[i], QString(), i));
        return lista;
    }());
    for (const QString& nombre : nombres) p.columnas << campos.indexOf(nombre);
    return p.columnas;
}

bool clsSGBD::booLeerFilas(const DatabasePtr& db, vb::Collection* campos, const vb::CollectionPtr& datos,
                           const SentenciaSQL& select, bool indexar, bool importes) {
    // The rows go into the result as the query steps onto them, without a
    // recordset's copy of them in between.
    QStringList nombres;
    QList<int> columnas;  // shared with the kept positions: read with at(), never copied
    bool nombrarCampos = false;
    // Stays null while no field is missing. The row callback only notes the name here, and the box
    // is raised after ReadRows has returned.
    QString faltante;
    const QString sinClave;
    const bool leido = ui::trapErrors(QStringLiteral("Consulta SQL"), false, [&] {
        if (!db || !db->isOpen()) throw dao::jetError(dao::jet::ObjectClosed);
        bool primera = true;
        db->ReadRows(select.strTexto(), select.valores(), [&](const dao::RowCursor& rs) {
            // Names are settled on the first row. A query without rows never gets here: no field
            // is checked, `campos` is left as it came, and the read returns true with `datos`
            // empty.
            if (primera) {
                primera = false;
                const QStringList& columnasResultado = rs.names();
                if (!campos || campos->isEmpty()) {
                    nombres = columnasResultado;
                    // True only for a list that was given but empty. It is filled after the whole
                    // read has succeeded, so a failure does not leave names in it.
                    nombrarCampos = campos != nullptr;
                } else {
                    for (const QVariant& nombre : *campos) nombres << nombre.toString();
                }
                // Columns are found by name once per result and list of names:
                // the same for every record, and for the next query of the same
                // columns.
                columnas = posiciones(columnasResultado, nombres);
                for (int i = 0; i < columnas.size(); ++i) {
                    if (columnas.at(i) < 0) {
                        faltante = nombres.at(i);
                        // Ends the reading before any row is added. This is not an error for
                        // trapErrors, so `leido` still comes out true and `faltante` decides the
                        // result.
                        return false;
                    }
                }
            }
            auto fila = vb::Collection::create();
            fila->reserve(columnas.size());
            QString texto;
            QVariant valor;
            for (int i = 0; i < columnas.size(); ++i) {
                // Keys are the names as the caller wrote them in `campos`, not as the result
                // spells them; they agree with the result only when no list was given.
                const QString& clave = indexar ? nombres.at(i) : sinClave;
                // Texts and NULLs, most of a row, go in without a variant made for them.
                if (rs.text(columnas.at(i), texto, valor)) {
                    fila->Add(std::move(texto).trimmed(), clave);
                    continue;
                }
                // Without `importes` an amount falls to the other branch and is stored as its
                // text, like any number.
                if (importes && valor.metaType() == QMetaType::fromType<vb::Currency>()) {
                    fila->Add(std::move(valor), clave);
                } else {
                    fila->Add(strTextoRecortado(valor), clave);
                }
            }
            datos->Add(std::move(fila));
            return true;
        });
        return true;
    });
    if (!leido) {
        datos->Clear();  // rows read before the failure are not the result
        return false;
    }
    if (!faltante.isNull()) {
        // A field the result lacks: the engine's own description, once the
        // query has let go of the database.
        ui::trapErrorsVoid(QStringLiteral("booObtenerValores '") + faltante + QLatin1Char('\''),
                           [&] { throw dao::jetError(dao::jet::ItemNotFound, faltante); });
        return false;
    }
    if (nombrarCampos)
        for (const QString& nombre : std::as_const(nombres)) campos->Add(nombre);
    return true;
}

bool clsSGBD::booObtenerDatosQuery(const DatabasePtr& db, const QString& nombreQuery,
                                   const vb::CollectionPtr& parametros, const vb::CollectionPtr& resultado) {
    // Both are declared outside the trap so that the closing below also runs when opening or
    // reading has failed halfway.
    std::shared_ptr<dao::QueryDef> consulta;
    std::shared_ptr<dao::Recordset> rs;
    const bool bien = ui::trapErrors(QStringLiteral("booObtenerDatosQuery"), false, [&] {
        if (!db || !db->isOpen()) throw dao::jetError(dao::jet::ObjectClosed);
        consulta = db->QueryDefs(nombreQuery);
        resultado->Clear();
        for (const QVariant& item : *parametros) {
            const vb::CollectionPtr parametro = vb::toCollection(item);
            // Parameters are set before OpenRecordset, which runs the query with the values it
            // finds.
            consulta->Parameters(parametro->Item("PARAMETRO").toString()).setValue(parametro->Item("VALOR"));
        }
        rs = consulta->OpenRecordset(dao::dbOpenSnapshot, kSoloAvanceLectura);
        const dao::Fields columnas = rs->Fields();
        for (; !rs->Eof(); rs->MoveNext()) {
            auto fila = vb::Collection::create();
            // Fields count from 0 here, unlike the items of a vb::Collection, which count from 1.
            // The row keeps column order and can be read by name too.
            for (int i = 0; i < columnas.Count(); ++i) fila->Add(strTexto(rs->value(i)), columnas[i].Name());
            resultado->Add(std::move(fila));
        }
        return true;
    });
    try {
        // The recordset goes before the query it came from. Either may still be null after an
        // early failure, and an error while closing does not change the result already held in
        // `bien`.
        if (rs) rs->Close();
        if (consulta) consulta->Close();
    } catch (const vb::Error&) {
        // Already closed with its database: nothing left to let go of.
    }
    return bien;
}
