// Loading of the definitions, the metadata queries and the box-number index.
#include "libs/objects/clsgestorObjetos.h"

#include "common/BFG_COL.h"
#include "libs/objects/AlmacenConsultasDAO.h"
#include "platform/dao/jeterror.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"
#include "platform/win/folders.h"

namespace {


// A box number becomes a text key, so 12 is filed as "K_12" and is looked up by key, not taken as
// a position in the collection. The index is written and read through this one function; a key
// built any other way would not match.
QString claveK(qint32 numero) { return QStringLiteral("K_") + QString::number(numero); }

// The table's name goes between brackets in the statement: it cannot be a
// parameter, so a name that could close the brackets is refused.
QString tablaEntreCorchetes(const QString& tabla) {
    // A blank name is refused along with the brackets. Trimming serves only that test: the name
    // goes into the statement as it came, so OBJETOS gives [OBJETOS]. The error is raised here and
    // reaches the user through the trap around the caller.
    if (tabla.trimmed().isEmpty() || tabla.contains(QLatin1Char('[')) || tabla.contains(QLatin1Char(']')))
        throw dao::jetError(dao::jet::InvalidArgument);
    return QLatin1Char('[') + tabla + QLatin1Char(']');
}

}  // namespace

clsgestorObjetos::clsgestorObjetos()
    : m_objetos(vb::Collection::create()), m_indicePartidas(vb::Collection::create()) {}

const DefinicionObjetoPtr& clsgestorObjetos::definicion(const QString& objeto) const {
    if (!m_objetos) throw vb::Error::standard(91);
    // Read in place: asked for at every property read, it is not copied (and
    // its count of holders not touched) for each. The few objects asked for
    // take turns: the place each one was last found at is tried first.
    const vb::Collection& objetos = *m_objetos;
    // The hint is picked from the address of the text, not from its letters. For the address
    // 0x12340, a is 0x1234; folded with 0x123 and 0x1 it gives 0x1316, whose remainder by 16 is
    // place 6. Two names that share a place only overwrite each other's hint, since the next line
    // checks the key before using it.
    const quintptr a = quintptr(objeto.constData()) >> 4;  // folded, as the definitions' hints are
    qsizetype& pista = m_pistas[(a ^ (a >> 4) ^ (a >> 12)) % m_pistas.size()];
    // pista refers into m_pistas, so this assignment also stores the new place for the next call.
    // After a reload the old places are still there, and this check is what keeps them from giving
    // another object's definition.
    if (!objetos.HasKeyAt(pista, objeto)) pista = objetos.IndexOf(objeto);
    // With a place found, the entry is read by position and the search by name is spared. Without
    // one, the name is asked for on purpose, so that the collection raises its own error for a
    // missing object.
    const QVariant& item = pista > 0 ? objetos.Item(pista) : objetos.Item(objeto);
    // The cast below reads the variant's storage with no conversion, so the type must match
    // exactly before it; with any other content the cast would read foreign memory as a pointer.
    if (item.metaType() == QMetaType::fromType<DefinicionObjetoPtr>()) {
        const auto& def = *static_cast<const DefinicionObjetoPtr*>(item.constData());
        if (def) return def;
    }
    // An entry that holds no definition (put there through Objetos()) is no
    // object to read: every caller would use it.
    throw vb::Error::standard(91);
}

// Lets a caller test for an object without a box appearing: the error of definicion becomes a null
// result. The pointer is returned by value, so the caller's definition stays alive even if the
// manager loads another table afterwards.
DefinicionObjetoPtr clsgestorObjetos::objDefinicionCargada(const QString& objeto) const {
    try {
        return definicion(objeto);
    } catch (const vb::Error&) {
        return nullptr;
    }
}

// --- Loading ------------------------------------------------------------------

bool clsgestorObjetos::booCargarGestorObjetos(const std::shared_ptr<dao::Database>& p_Dtb,
                                              const QString& p_strTabla) {
    AlmacenConsultasDAO almacen(p_Dtb);
    return booCargarGestorObjetos(almacen, p_strTabla);
}

bool clsgestorObjetos::booCargarGestorObjetos(AlmacenConsultas& p_Almacen, const QString& p_strTabla) {
    // New collections are made instead of emptying the old ones: whoever still holds the pointer
    // given by Objetos() keeps the earlier set intact. Both are replaced together, because the
    // index names objects of the same loading, and a failed query leaves both empty.
    m_indicePartidas = vb::Collection::create();
    m_objetos = vb::Collection::create();
    auto nombres = vb::Collection::create();
    const bool consultados = ui::trapErrors(QStringLiteral("Cargar Gestor Objetos"), false, [&] {
        // DISTINCT gives one row per object although the table has one per property. The order
        // asked for here becomes the order of m_objetos, and so the numbering that strNombreObjeto
        // uses.
        const QString sql = QStringLiteral("SELECT DISTINCT [OBJETO] FROM ") + tablaEntreCorchetes(p_strTabla) +
                            QStringLiteral(" ORDER BY [OBJETO]");
        return p_Almacen.booCargarColeccion(nombres, sql, {});
    });
    // Without the names nothing is loaded: that is a failed loading.
    if (!consultados) return false;
    bool ok = true;
    for (const QVariant& fila : *nombres) {
        // The call stands to the left of && so that it runs even when an earlier object failed. If
        // the second of three fails, the third is still loaded and the result is false.
        ok = ui::trapErrors(QStringLiteral("Cargar Gestor Objetos"), false, [&] {
                 return cargarObjeto(p_Almacen, p_strTabla, vb::toCollection(fila)->Item("OBJETO").toString());
             }) && ok;
    }
    return ok;
}

bool clsgestorObjetos::cargarObjeto(AlmacenConsultas& almacen, const QString& tabla, const QString& objeto) {
    // Each object has its own query, and its rows are handed over in [ORDEN] order, which is the
    // order the definition receives its properties in.
    auto filas = vb::Collection::create();
    // The name travels as a parameter: a quote in it is just a character.
    const QString sql = QStringLiteral("SELECT * FROM ") + tablaEntreCorchetes(tabla) + QStringLiteral(" WHERE [OBJETO]=? ORDER BY [ORDEN]");
    if (!almacen.booCargarColeccion(filas, sql, {objeto})) {
        ui::msgBox(QStringLiteral("Error al recuperar las propiedades del objeto '") + objeto + QStringLiteral("'."), ui::Icon::Information,
                   ui::Buttons::OK, QString());
        return false;
    }
    if (!booCrearDefinicionObjeto(objeto, filas)) {
        ui::msgBox(QStringLiteral("Error al cargar el objeto '") + objeto + QStringLiteral("'."), ui::Icon::None, ui::Buttons::OK, QString());
        return false;
    }
    return true;
}

bool clsgestorObjetos::booCrearDefinicionObjeto(const QString& objeto, const vb::CollectionPtr& filas) {
    bool ok = true;
    auto def = std::make_shared<clsDefinicionObjeto>();
    def->strObjeto(objeto);
    ui::trapErrorsVoid(QStringLiteral("Crear Definicion Objeto"), [&] {
        for (const QVariant& item : *filas) {
            const vb::CollectionPtr fila = vb::toCollection(item);
            // A property that the definition refuses ends the reading of the rows. A repeated box
            // number, below, only makes the result false and the remaining properties are still
            // loaded.
            if (!def->booCargarPropiedad(fila)) {
                ok = false;
                break;
            }
            const QString campo = fila->Item("CAMPO").toString();
            // The box number is asked of the definition, so the row must already have been loaded
            // into it by the call above.
            if (!booAgregarIndice(def->lngPartida(campo), objeto, campo)) ok = false;
        }
    });
    // The definition is filed even when a row was refused or a box number was repeated. An object
    // can therefore be present in m_objetos although its loading returned false.
    const bool agregada = ui::trapErrors(QStringLiteral("Crear Definicion Objeto"), false, [&] {
        // The variant has to hold exactly the pointer type that definicion compares with; any
        // other would be taken for an entry without a definition.
        m_objetos->Add(QVariant::fromValue(def), objeto);
        return true;
    });
    return ok && agregada;
}

// --- Box-number index -------------------------------------------------------------

bool clsgestorObjetos::booAgregarIndice(qint32 partida, const QString& objeto, const QString& propiedad) {
    // Zero means that the property has no box. Many properties may have it, and without this exit
    // the second one would be reported as a repeated number.
    if (partida == 0) return true;
    const QString clave = claveK(partida);
    // The index is shared by all the objects of a loading, so a number must be unique among them
    // all, not just within one object. The first property keeps the box and the later one is left
    // out.
    if (m_indicePartidas->Exists(clave)) {
        ui::msgBox(QStringLiteral("Hay dos propiedades con el mismo número de partida '") + QString::number(partida) +
                       QLatin1Char('\''),
                   ui::Icon::Information, ui::Buttons::OK, QStringLiteral("Agregar Indice"));
        return false;
    }
    try {
        auto item = vb::Collection::create();
        item->Add(objeto, QStringLiteral("OBJETO"));
        item->Add(propiedad, QStringLiteral("PROPIEDAD"));
        item->Add(partida, QStringLiteral("PARTIDA"));
        m_indicePartidas->Add(item, clave);
        return true;
    } catch (...) {
        return false;
    }
}

bool clsgestorObjetos::booObtenerObjetoyPropiedadPorPartida(qint32 p_lngPartida, QString& p_strObjeto,
                                                            QString& p_strPropiedad) {
    // Both results are cleared before the search, so an unknown box leaves them empty instead of
    // holding what the caller had in them. The search gives null for a missing key, which is
    // answered with false and no box.
    p_strObjeto.clear();
    p_strPropiedad.clear();
    const auto item = m_indicePartidas->find(claveK(p_lngPartida));
    if (!item) return false;
    const vb::CollectionPtr registro = vb::toCollection(*item);
    p_strObjeto = registro->Item("OBJETO").toString();
    p_strPropiedad = registro->Item("PROPIEDAD").toString();
    return true;
}

// Box 0 gives false here, because booAgregarIndice returns before filing it.
bool clsgestorObjetos::booExisteNumeroPartida(qint32 p_lngPartida) {
    return m_indicePartidas->Exists(claveK(p_lngPartida));
}

// --- Metadata -------------------------------------------------------------------

#define GQ_PREGUNTA(tipo, miembro, titulo, vacio)                                                   \
    tipo clsgestorObjetos::miembro(const QString& p_strObjeto, const QString& p_strPropiedad) {     \
        return preguntar(QStringLiteral(titulo), tipo(vacio), p_strObjeto,                           \
                         [&](const clsDefinicionObjeto& d) { return d.miembro(p_strPropiedad); }); \
    }

// Each entry of this list becomes a member that asks the definition's member of the same name
// through preguntar. The third argument titles the box and the fourth is the result after a
// failure: lngPartida for an object not loaded shows "Partida" and returns 0. For varValorDefecto
// that result is a variant with an empty text, not an invalid one.
GQ_PREGUNTA(QString, strTipoMemoria, "Tipo", QString())
GQ_PREGUNTA(QString, strTipoExterno, "Tipo externo", QString())
GQ_PREGUNTA(QString, strTipoSalida, "Tipo salida", QString())
GQ_PREGUNTA(QString, strModalidad, "Modalidad", QString())
GQ_PREGUNTA(QString, strTag, "TAG", QString())
GQ_PREGUNTA(bool, booSubPartida, "SubPartida", false)
GQ_PREGUNTA(qint32, lngContador, "Contador", 0)
GQ_PREGUNTA(qint32, lngPartida, "Partida", 0)
GQ_PREGUNTA(qint32, intDecimales, "Decimales", 0)
GQ_PREGUNTA(QString, strTipoDato, "Tipo Dato", QString())
GQ_PREGUNTA(qint32, lngNumero, "Numero", 0)
GQ_PREGUNTA(qint32, lngLongitudExterna, "Longitud externa", 0)
GQ_PREGUNTA(qint32, lngLongitudSalida, "Longitud salida", 0)
GQ_PREGUNTA(bool, booAdmiteNegativo, "Comprobar Admite Negativos", false)
GQ_PREGUNTA(qint32, lngContadorAlternativo, "Contador", 0)
GQ_PREGUNTA(QVariant, varValorDefecto, "Valor Por defecto de una Propiedad", QString())

#undef GQ_PREGUNTA

QString clsgestorObjetos::strDescripcion(const QString& p_strObjeto, const QString& p_strPropiedad,
                                         const QString& p_strIdioma) {
    // Written out by hand because it passes a language as well, which the macro has no argument
    // for.
    return preguntar(QStringLiteral("Obtener Descripción"), QString(), p_strObjeto,
                     [&](const clsDefinicionObjeto& d) { return d.strDescripcion(p_strPropiedad, p_strIdioma); });
}

void clsgestorObjetos::ObtenerListaPropiedades(const QString& p_strObjeto, const vb::CollectionPtr& p_Lista) {
    ui::trapErrorsVoid(QStringLiteral("Obtener Lista Propiedades"), [&] {
        // The pointer is copied here, so the definition stays alive while the list is being
        // filled. An unknown object is reported before a null list, as it is looked up first.
        const DefinicionObjetoPtr def = definicion(p_strObjeto);
        if (!p_Lista) throw vb::Error::standard(91);
        def->ObtenerListaPropiedades(p_Lista);
    });
}

QStringList clsgestorObjetos::ListaPropiedades(const QString& p_strObjeto) {
    return ui::trapErrors(QStringLiteral("Obtener Lista Propiedades"), QStringList(),
                          [&] { return definicion(p_strObjeto)->ListaPropiedades(); });
}

qint16 clsgestorObjetos::VersionMajor() const { return 1; }
qint16 clsgestorObjetos::VersionMinor() const { return 0; }
qint16 clsgestorObjetos::VersionRevision() const { return 0; }
QString clsgestorObjetos::VersionPath() const { return win::programFolder(); }
