/*
 * Loads every connection definition from the storage interface and then passes each request to the
 * connection it names. booCargarConexiones has to run first, since until then lookups by name find
 * nothing. Most requests go through a lookup that tries the exact name and then ignores case,
 * inside an error trap that turns a failure into false. A second store, filled on demand, keeps
 * the comparison conditions built from the loaded fields, and is emptied whenever the connections
 * are reloaded.
 */
#include "libs/database/sql/clsGestorConexSQL.h"

#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

namespace {

vb::CollectionPtr lista(std::initializer_list<const char*> nombres) {
    auto c = vb::Collection::create();
    for (const char* n : nombres) c->Add(QString::fromLatin1(n));
    return c;
}

}  // namespace

// Sorting by connection, table and field brings the rows of one connection together for grouping,
// and within it those of each table, with the fields in name order.
clsGestorConexSQL::clsGestorConexSQL()
    : m_colTablasExternas(vb::Collection::create()),
      m_CARGA_Conexiones_Campos(lista({"CONEXION", "TABLA", "CAMPO", "CLAVE", "OBJETO", "PROPIEDAD", "TIPO_BAS"})),
      m_CARGA_Conexiones_Tablas(lista({"INTERFACES_BAS"})),
      m_CARGA_Conexiones_Campos_Orden(lista({"CONEXION", "TABLA", "CAMPO"})),
      m_CARGA_Conexiones_Opciones(vb::Collection::create()) {}

clsGestorConexSQL::~clsGestorConexSQL() = default;

// Compares the names as they stand, with no trimming or change of case, and returns nullptr when
// none is equal.
const clsConexion* clsGestorConexSQL::exacta(const QString& nombre) const {
    for (const auto& c : m_colConexiones) {
        if (vb::sameUnits(c->strNombre(), nombre)) return c.get();
    }
    return nullptr;
}

const clsConexion* clsGestorConexSQL::buscar(const QString& nombre) const {
    // Names are kept trimmed and in capitals, as callers mostly give them:
    // such a name is found without the comparison that ignores case (no two
    // names differ only in case, so both find the same connection).
    if (const clsConexion* c = exacta(nombre)) return c;
    // Reached only when the exact pass fails: "ventas" finds VENTAS here, but " ventas" finds
    // nothing, because spaces are not trimmed.
    for (const auto& c : m_colConexiones) {
        if (c->strNombre().compare(nombre, Qt::CaseInsensitive) == 0) return c.get();
    }
    return nullptr;
}

// Throws for an unknown name instead of returning nullptr, so call it inside an error trap. The
// reference stays valid until the connections are next reloaded.
const clsConexion& clsGestorConexSQL::conexion(const QString& nombre) const {
    const clsConexion* c = buscar(nombre);
    if (!c) throw vb::Error::standard(vb::err::InvalidProcedureCall);
    return *c;
}

bool clsGestorConexSQL::booCargarConexiones(clsInterfazAlmacDAO36& p_InterfazAlmacenamiento) {
    return ui::trapErrors(QStringLiteral("Cargar Conexiones"), false, [&] {
        m_colConexiones.clear();
        // The stored conditions hold field texts and positions of the old definitions, so they go
        // together with the connections. References handed out by CondicionSinCambios end here
        // too.
        m_condiciones.clear();
        auto filas = vb::Collection::create();
        if (!p_InterfazAlmacenamiento.booRecuperarDatos(m_CARGA_Conexiones_Campos, m_CARGA_Conexiones_Tablas,
                                                        m_CARGA_Conexiones_Opciones, m_CARGA_Conexiones_Campos_Orden,
                                                        filas))
            return false;
        while (!filas->isEmpty()) {
            QString nombre;
            // tomarGrupo takes the rows of one connection out of filas and sets its name; the loop
            // ends because filas shrinks with each group.
            const vb::CollectionPtr grupo = clsConexion::tomarGrupo(filas, nombre);
            auto nueva = std::make_unique<clsConexion>();
            if (!nueva->booCargarConexion(nombre, grupo)) return false;
            // The search ignores case, so VENTAS and Ventas cannot both be loaded. A failure here
            // leaves the connections read before it in place.
            if (buscar(nueva->strNombre())) throw vb::Error::standard(vb::err::KeyAlreadyAssociated);
            m_colConexiones.push_back(std::move(nueva));
        }
        return true;
    });
}

// Works in two trapped steps so that an unknown connection is reported under "Generar SQL" and a
// failure while generating under the title of the statement asked for. The null pointer from the
// first step means the error has already been handled.
bool clsGestorConexSQL::booGenerar(const QString& nombre, const vb::CollectionPtr& datos, clsgestorObjetos& gestor,
                                   const vb::CollectionPtr& sql, qint16 tipo, const char* titulo) {
    const clsConexion* c = ui::trapErrors(QStringLiteral("Generar SQL"), static_cast<const clsConexion*>(nullptr),
                                          [&] { return &conexion(nombre); });
    if (!c) return false;
    return ui::trapErrors(QString::fromLatin1(titulo), false,
                          [&] { return c->booGenerarSQL(datos, gestor, sql, tipo); });
}

// The four statement generators differ only in the kind and title they hand to booGenerar.
bool clsGestorConexSQL::booGenerarINSERT(const QString& p_strConexion, const vb::CollectionPtr& p_Datos,
                                         clsgestorObjetos& p_GestorObjetos, const vb::CollectionPtr& p_SQL) {
    return booGenerar(p_strConexion, p_Datos, p_GestorObjetos, p_SQL, clsConexion::kInsert, "Generar INSERT");
}

bool clsGestorConexSQL::booGenerarSELECT(const QString& p_strConexion, const vb::CollectionPtr& p_Datos,
                                         clsgestorObjetos& p_GestorObjetos, const vb::CollectionPtr& p_SQL) {
    return booGenerar(p_strConexion, p_Datos, p_GestorObjetos, p_SQL, clsConexion::kSelect, "Generar SELECT");
}

bool clsGestorConexSQL::booGenerarUPDATE(const QString& p_strConexion, const vb::CollectionPtr& p_Datos,
                                         clsgestorObjetos& p_GestorObjetos, const vb::CollectionPtr& p_SQL) {
    return booGenerar(p_strConexion, p_Datos, p_GestorObjetos, p_SQL, clsConexion::kUpdate, "Generar UPDATE");
}

bool clsGestorConexSQL::booGenerarDELETE(const QString& p_strConexion, const vb::CollectionPtr& p_Datos,
                                         clsgestorObjetos& p_GestorObjetos, const vb::CollectionPtr& p_SQL) {
    return booGenerar(p_strConexion, p_Datos, p_GestorObjetos, p_SQL, clsConexion::kDelete, "Generar DELETE");
}

bool clsGestorConexSQL::booGenerarCONSULTA(const QString& p_strConexion, const vb::CollectionPtr& p_Valores,
                                           const vb::CollectionPtr& p_CamposOrden,
                                           const vb::CollectionPtr& p_CamposWhere, clsgestorObjetos& p_GestorObjetos,
                                           SentenciaSQL& p_SQL) {
    return ui::trapErrors(QStringLiteral("Generar CONSULTA"), false, [&] {
        // An unknown connection throws before p_SQL is touched, so after a false result the caller
        // should not rely on its content.
        return conexion(p_strConexion).booGenerarCONSULTA(p_Valores, p_CamposOrden, p_CamposWhere, p_GestorObjetos, p_SQL);
    });
}

void clsGestorConexSQL::DisenoBaseDatos(const vb::CollectionPtr& p_Lista) {
    ui::trapErrorsVoid(QStringLiteral("Diseño Base Datos"), [&] {
        // The list is emptied first, so the result replaces the caller's entries instead of adding
        // to them.
        p_Lista->Clear();
        for (const auto& c : m_colConexiones) c->DisenoBaseDatos(p_Lista, *m_colTablasExternas);
    });
}

bool clsGestorConexSQL::booBAS_MEM(const QString& p_strConexion, const vb::CollectionPtr& p_BAS,
                                   const vb::CollectionPtr& p_MEM, clsgestorObjetos& p_GestorObjetos) {
    return ui::trapErrors(QStringLiteral("BAS->MEM"), false, [&] {
        // A name already in its stored form is found without building a trimmed, upper-cased copy
        // for each row. Otherwise " ventas " is looked up as VENTAS, and an unknown name throws
        // into the trap.
        const clsConexion* c = exacta(p_strConexion);
        return (c ? *c : conexion(p_strConexion.trimmed().toUpper())).booBAS_MEM(*p_BAS, p_MEM, p_GestorObjetos);
    });
}

// Builds the condition once for each pair of connection name and property list, then returns the
// stored one. The list is compared in order, so the same properties in another order get their own
// entry. An unknown connection, or one without tables, gives an empty condition, which is stored
// as well.
clsGestorConexSQL::Condicion& clsGestorConexSQL::CondicionSinCambios(const QString& p_strConexion,
                                                                    const QStringList& p_sinComparar) const {
    for (const auto& g : m_condiciones)
        if (g->sinComparar == p_sinComparar && g->conexion == p_strConexion) return g->condicion;
    auto g = std::make_unique<CondicionGuardada>();
    g->conexion = p_strConexion;
    g->sinComparar = p_sinComparar;
    if (const clsConexion* c = buscar(p_strConexion); c && !c->Tablas().empty()) {
        // Only the first table of the connection takes part.
        const auto& campos = c->Tablas().front()->Campos();
        for (size_t i = 0; i < campos.size(); ++i) {
            const clsConexionCampo& campo = *campos[i];
            // Recorded before any field is skipped, so claves has one entry per field while
            // lugares lists only the compared ones. With key CODIGO, then FECHA and NOMBRE, and
            // the property of FECHA excluded, claves is true, false, false and lugares is 2,
            // counted from 0.
            g->condicion.claves.push_back(campo.booClave());
            if (campo.booClave() || p_sinComparar.contains(campo.strPropiedad())) continue;
            // IS matches NULL with NULL, which = would not, and COLLATE BINARY makes a change of
            // case count as a difference. The leading AND means the text must follow an existing
            // condition.
            g->condicion.texto += QStringLiteral(" AND ") + campo.strNombreSQL() + QStringLiteral(" IS ? COLLATE BINARY");
            g->condicion.lugares << qsizetype(i);
        }
    }
    m_condiciones.push_back(std::move(g));
    // The condition lives in its own allocation, so the reference survives later additions to the
    // list.
    return m_condiciones.back()->condicion;
}

QString clsGestorConexSQL::strNombreCampoBas(const QString& p_strConexion, const QString& p_strObjeto,
                                             const QString& p_strPropiedad) const {
    const clsConexion* c = buscar(p_strConexion);
    // An unknown connection gives the same "" as an unbound property, with no error raised here.
    return c ? c->strNombreCampoBas(p_strObjeto, p_strPropiedad) : QString();
}
