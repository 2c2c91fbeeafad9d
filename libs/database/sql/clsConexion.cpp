/*
 * Splits a connection's definition rows into tables, then hands each request on to those tables,
 * which build the SQL themselves. booCargarConexion comes first: it cuts the rows into one group
 * per table with tomarGrupo and fills the list that the generating methods read. Statements and
 * design entries follow the load order of the tables, while booGenerarCONSULTA and booBAS_MEM need
 * exactly one table.
 */
#include "libs/database/sql/clsConexion.h"

#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

namespace {

void avisarDesarrollo(const char* texto) {
    ui::msgBox(QString::fromUtf8(texto), ui::Icon::Information, ui::Buttons::OK, QStringLiteral("Desarrollo"));
}

}  // namespace

// Needs at least one row, as the name is read from the first. Only adjacent rows are grouped:
// first values "A", " a", "B" give a group of two named "A" and leave "B" in `filas`.
vb::CollectionPtr clsConexion::tomarGrupo(const vb::CollectionPtr& filas, QString& nombre) {
    auto grupo = vb::Collection::create();
    nombre = vb::toCollection(filas->Item(1))->Item(1).toString().trimmed().toUpper();
    while (!filas->isEmpty()) {
        const vb::CollectionPtr fila = vb::toCollection(filas->Item(1));
        if (fila->Item(1).toString().trimmed().toUpper() != nombre) break;
        filas->Remove(1);
        // With the table's name gone, the field's name becomes item 1, where
        // clsConexionCampo::booCargarPropiedades expects it.
        fila->Remove(1);
        grupo->Add(fila);
    }
    return grupo;
}

// Only the first table is asked; without tables the name is empty.
QString clsConexion::strNombreCampoBas(const QString& p_strObjeto, const QString& p_strPropiedad) const {
    return m_colTablas.empty() ? QString() : m_colTablas.front()->strNombreCampoBas(p_strObjeto, p_strPropiedad);
}

bool clsConexion::booCargarConexion(const QString& p_strConexion, const vb::CollectionPtr& p_Valores) {
    return ui::trapErrors(QStringLiteral("Carga de Conexion"), false, [&] {
        m_colTablas.clear();
        m_strNombre = p_strConexion;
        // Each pass takes at least one row off `p_Valores`, so the loop ends and the caller's
        // collection is used up.
        while (!p_Valores->isEmpty()) {
            QString nombre;
            const vb::CollectionPtr grupo = tomarGrupo(p_Valores, nombre);
            auto tabla = std::make_unique<clsConexionTabla>();
            if (!tabla->booCargarTabla(m_strNombre, nombre, grupo)) return false;
            // A name can come back when its rows are not together: A, B, A makes a third group
            // that is refused here, with A and B still loaded.
            for (const auto& otra : m_colTablas) {
                if (otra->strNombre().compare(nombre, Qt::CaseInsensitive) == 0)
                    throw vb::Error::standard(vb::err::KeyAlreadyAssociated);
            }
            m_colTablas.push_back(std::move(tabla));
        }
        return true;
    });
}

bool clsConexion::booGenerarSQL(const vb::CollectionPtr& p_Datos, clsgestorObjetos& p_GestorObjetos,
                                const vb::CollectionPtr& p_SQL, qint16 p_intTipoSQL) const {
    return ui::trapErrors(QStringLiteral("Generar SQL"), false, [&] {
        for (const auto& tabla : m_colTablas) {
            SentenciaSQL sentencia;
            bool bien = false;
            switch (p_intTipoSQL) {
            case kInsert: bien = tabla->booGenerarINSERT(p_Datos, p_GestorObjetos, sentencia); break;
            case kUpdate: bien = tabla->booGenerarUPDATE(p_Datos, p_GestorObjetos, sentencia); break;
            case kDelete: bien = tabla->booGenerarDELETE(p_Datos, p_GestorObjetos, sentencia); break;
            case kSelect: bien = tabla->booGenerarSELECT(p_Datos, p_GestorObjetos, sentencia); break;
            default: throw vb::Error::standard(vb::err::InvalidProcedureCall);
            }
            // The failing table's own statement is not added.
            if (!bien) return false;
            p_SQL->Add(QVariant::fromValue(sentencia));
        }
        return true;
    });
}

void clsConexion::DisenoBaseDatos(const vb::CollectionPtr& p_Lista, const vb::Collection& p_colTablasExternas) const {
    for (const auto& tabla : m_colTablas) {
        // The trap sits inside the loop so that an error in one table does not keep the next from
        // being listed.
        ui::trapErrorsVoid(QStringLiteral("Diseño Base Datos"), [&] {
            for (const QVariant& externa : p_colTablasExternas) {
                const QString nombre = QLatin1Char('[') + externa.toString().trimmed().toUpper() + QLatin1Char(']');
                // Leaves only the lambda: this table is skipped and the loop goes on. An external
                // "clientes " matches as "[CLIENTES]".
                if (nombre == tabla->strNombreSQL()) return;
            }
            tabla->DisenoBaseDatos(p_Lista);
        });
    }
}

bool clsConexion::booGenerarCONSULTA(const vb::CollectionPtr& p_Valores, const vb::CollectionPtr& p_CamposOrden,
                                     const vb::CollectionPtr& p_CamposWhere, clsgestorObjetos& p_GestorObjetos,
                                     SentenciaSQL& p_SQL) const {
    // Refuses an empty connection too, so front() below has a table.
    if (m_colTablas.size() != 1) {
        avisarDesarrollo("Solo pueden efectuarse consultas sobre conexiones con una sola tabla.");
        return false;
    }
    return m_colTablas.front()->booGenerarCONSULTA(p_Valores, p_CamposOrden, p_CamposWhere, p_GestorObjetos, p_SQL);
}

bool clsConexion::booBAS_MEM(const vb::Collection& p_BAS, const vb::CollectionPtr& p_MEM,
                             clsgestorObjetos& p_GestorObjetos) const {
    if (m_colTablas.size() != 1) {
        avisarDesarrollo("Solo pueden efectuarse recuperaciones de datos conexiones con una sola tabla.");
        return false;
    }
    return m_colTablas.front()->booBAS_MEM(p_BAS, p_MEM, p_GestorObjetos);
}
