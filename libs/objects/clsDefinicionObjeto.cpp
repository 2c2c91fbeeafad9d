#include "libs/objects/clsDefinicionObjeto.h"

#include "common/BFG_COL.h"
#include "common/FCC.h"
#include "libs/objects/ReglasLectura.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/currency.h"
#include "platform/vb/error.h"

namespace {

constexpr long kObjetoNoEstablecido = 91;


}  // namespace

clsDefinicionObjeto::clsDefinicionObjeto() : m_propiedades(vb::Collection::create()) {}

const clsDefinicionObjeto::Leidos* clsDefinicionObjeto::guardados(const QString& p) const {
    // The same name is mostly asked for with the same text again and again
    // (a literal, or a list's copy): its address picks the hint.
    // Two places are tried, the pair the address picks: the hundred or so
    // names of a run's passes, at places of their own, would otherwise fall
    // on one place in twos and take it from each other at every turn.
    const quintptr a = quintptr(p.constData()) >> 4;
    const size_t i = (a ^ (a >> 8) ^ (a >> 16)) % m_pistas.pistas.size();
    Pista& pista = m_pistas.pistas[i];
    if (pista.leidos && vb::sameUnits(pista.clave, p)) return pista.leidos;
    Pista& otra = m_pistas.pistas[i ^ 1];
    if (otra.leidos && vb::sameUnits(otra.clave, p)) return otra.leidos;
    const auto it = m_leidos.constFind(p);
    if (it == m_leidos.constEnd()) return nullptr;
    // The name found last takes the first place, the one there the second.
    // The hint holds the table's own name, a text of its own (see aGuardar).
    otra = std::move(pista);
    pista.clave = it.key();
    pista.leidos = &*it;
    return pista.leidos;
}

QHash<QString, clsDefinicionObjeto::Leidos>& clsDefinicionObjeto::leidosPropios() const {
    // A table shared with a copy is copied on the first change: its entries move.
    if (!m_leidos.isDetached()) m_pistas.vaciar();
    return m_leidos;
}

clsDefinicionObjeto::Leidos& clsDefinicionObjeto::aGuardar(const QString& p) const {
    QHash<QString, Leidos>& leidos = leidosPropios();
    auto it = leidos.find(p);
    if (it != leidos.end()) return *it;
    // Adding may move every entry: the hints go first. The name is kept as a
    // text of its own, so that no raw characters the caller may change later
    // end up in the table or in a hint; a lasting one, the text the
    // instances' keys and the connections' fields hold for the name, so that
    // a hint tells them by their address.
    m_pistas.vaciar();
    return *leidos.insert(vb::lastingKey(QString(p.constData(), p.size())), Leidos{});
}

template <typename T, typename F>
T clsDefinicionObjeto::recordado(std::optional<T> Leidos::*lectura, const QString& propiedad, const QString& titulo,
                                 T fallo, F&& leer) const {
    if (const Leidos* l = guardados(propiedad); l && (l->*lectura)) return *(l->*lectura);
    bool leido = false;
    const T valor = ui::trapErrors(titulo, fallo, [&] {
        T v = leer();
        leido = true;
        return v;
    });
    if (leido) aGuardar(propiedad).*lectura = valor;
    return valor;
}

vb::CollectionPtr clsDefinicionObjeto::fila(const QString& propiedad) const {
    return m_propiedades->collection(propiedad);
}

QString clsDefinicionObjeto::texto(const QString& propiedad, const char* columna) const {
    return fila(propiedad)->Item(columna).toString();
}

bool clsDefinicionObjeto::booCargarPropiedad(const vb::CollectionPtr& fila) {
    return ui::trapErrors(QStringLiteral("Cargar Propiedad"), false, [&] {
        if (!fila) throw vb::Error::standard(kObjetoNoEstablecido);
        const QString campo = fila->Item("CAMPO").toString();
        // An empty key would add the row without a key, out of every lookup's reach.
        if (campo.isEmpty()) throw vb::Error::standard(vb::err::InvalidProcedureCall);
        m_propiedades->Add(fila, campo);
        olvidarLecturas();
        return true;
    });
}

qint32 clsDefinicionObjeto::lngNumero(const QString& p) const {
    return recordado<qint32>(&Leidos::numero, p, QStringLiteral("Longitud del campo"), 0,
                             [&] { return ReglasLectura::entero(texto(p, "NUM")); });
}

qint32 clsDefinicionObjeto::lngLongitudExterna(const QString& p) const {
    return ui::trapErrors(QStringLiteral("Longitud externa del campo"), 0,
                          [&] { return ReglasLectura::entero(texto(p, "LON_EXT")); });
}

qint32 clsDefinicionObjeto::lngLongitudSalida(const QString& p) const {
    return ui::trapErrors(QStringLiteral("Longitud salida del campo"), 0,
                          [&] { return ReglasLectura::entero(texto(p, "LON_SAL")); });
}

qint32 clsDefinicionObjeto::lngContador(const QString& p) const {
    return recordado<qint32>(&Leidos::contador, p, QStringLiteral("Contador"), 0,
                             [&] { return ReglasLectura::entero(texto(p, "CONTADOR")); });
}

qint32 clsDefinicionObjeto::lngContadorAlternativo(const QString& p) const {
    return recordado<qint32>(&Leidos::contadorAlternativo, p, QStringLiteral("Contador"), 0,
                             [&] { return ReglasLectura::entero(texto(p, "CONTADOR_ALTERNATIVO")); });
}

QString clsDefinicionObjeto::strTipoMemoria(const QString& p) const {
    return recordado<QString>(&Leidos::tipoMemoria, p, QStringLiteral("Tipo Memoria"), QString(),
                              [&] { return ReglasLectura::codigo(texto(p, "TIPO")); });
}

QString clsDefinicionObjeto::strTipoMemoria(const QString& p, qsizetype& posicion) const {
    if (const Leidos* l = guardados(p); l && l->tipoMemoria && l->posicion) {
        posicion = *l->posicion;
        return *l->tipoMemoria;
    }
    const QString tipo = strTipoMemoria(p);
    posicion = m_propiedades->IndexOf(p);
    // The place is kept beside the type, once the type is.
    QHash<QString, Leidos>& leidos = leidosPropios();
    const auto leido = leidos.find(p);
    if (leido != leidos.end() && leido->tipoMemoria) leido->posicion = qint32(posicion);
    return tipo;
}

const QString* clsDefinicionObjeto::tipoMemoriaGuardado(const QString& p, qsizetype& posicion) const {
    const Leidos* l = guardados(p);
    if (!l || !l->tipoMemoria || !l->posicion) return nullptr;
    posicion = *l->posicion;
    return &*l->tipoMemoria;
}

QString clsDefinicionObjeto::strTipoDato(const QString& p) const {
    return recordado<QString>(&Leidos::tipoDato, p, QStringLiteral("Tipo Dato"), QString(),
                              [&] { return ReglasLectura::codigo(texto(p, "TIPO_DATO")); });
}

QString clsDefinicionObjeto::strTipoExterno(const QString& p) const {
    return ui::trapErrors(QStringLiteral("Tipo Externo"), QString(), [&] { return ReglasLectura::codigo(texto(p, "TIPO_EXT")); });
}

QString clsDefinicionObjeto::strTipoSalida(const QString& p) const {
    return ui::trapErrors(QStringLiteral("Tipo Salida"), QString(), [&] { return ReglasLectura::codigo(texto(p, "TIPO_SAL")); });
}

QString clsDefinicionObjeto::strModalidad(const QString& p) const {
    return ui::trapErrors(QStringLiteral("Modalidad"), QString(), [&] { return ReglasLectura::codigo(texto(p, "MODALIDAD")); });
}

QString clsDefinicionObjeto::strTag(const QString& p) const {
    return recordado<QString>(&Leidos::tag, p, QStringLiteral("Tag"), QString(),
                              [&] { return ReglasLectura::codigo(texto(p, "TAG")); });
}

QString clsDefinicionObjeto::strPropiedad(qint16 posicion) const {
    return ui::trapErrors(QStringLiteral("Propiedad"), QString(), [&] {
        return ReglasLectura::codigo(m_propiedades->collection(qsizetype(posicion))->Item("CAMPO").toString());
    });
}

bool clsDefinicionObjeto::booObligatorio(const QString& p) const {
    return recordado<bool>(&Leidos::obligatorio, p, QStringLiteral("Obligatorio"), false,
                           [&] { return ReglasLectura::bandera(texto(p, "OBLIGATORIO"), QLatin1Char('S')); });
}

bool clsDefinicionObjeto::booAdmiteNegativo(const QString& p) const {
    return ui::trapErrors(QStringLiteral("Admite Negativo"), false,
                          [&] { return ReglasLectura::bandera(texto(p, "ADMITE_NEG"), QLatin1Char('S')); });
}

QString clsDefinicionObjeto::strDescripcion(const QString& p, const QString& idioma) const {
    return ui::trapErrors(QStringLiteral("Descripcion"), QString(), [&] {
        return texto(p, ReglasLectura::codigo(idioma) == QLatin1String("E") ? "DES_EUS" : "DES_CAS");
    });
}

qint32 clsDefinicionObjeto::lngPartida(const QString& p) const {
    return recordado<qint32>(&Leidos::partida, p, QStringLiteral("Partida"), 0,
                             [&] { return ReglasLectura::enteroOCero(texto(p, "PARTIDA")); });
}

bool clsDefinicionObjeto::booSubPartida(const QString& p) const {
    return ui::trapErrors(QStringLiteral("SubPartida"), false,
                          [&] { return ReglasLectura::bandera(texto(p, "SUBPARTIDA"), QLatin1Char('X')); });
}

qint32 clsDefinicionObjeto::intDecimales(const QString& p) const {
    return recordado<qint32>(&Leidos::decimales, p, QStringLiteral("Decimales"), 0,
                             [&] { return qint32(ReglasLectura::decimales(texto(p, "DECIMALES"))); });
}

void clsDefinicionObjeto::ObtenerListaPropiedades(const vb::CollectionPtr& lista) const {
    try {
        BFG_COL::VaciarColeccion(lista);
        for (const QVariant& f : *m_propiedades) lista->Add(vb::toCollection(f)->Item("CAMPO"));
    } catch (...) {
        // The definition's own list shows nothing; the manager's reports.
    }
}

QStringList clsDefinicionObjeto::ListaPropiedades() const {
    if (m_nombres) return *m_nombres;
    QStringList nombres;
    nombres.reserve(m_propiedades->Count());
    try {
        for (const QVariant& f : *m_propiedades) nombres << vb::toCollection(f)->Item("CAMPO").toString();
    } catch (...) {
        return nombres;  // as far as the rows could be read; asked again next time
    }
    m_nombres = nombres;
    return nombres;
}

QVariant clsDefinicionObjeto::varValorDefecto(const QString& p) const {
    if (const Leidos* l = guardados(p); l && l->valorDefecto) return *l->valorDefecto;
    // Kept only when worked out without a box, so that a box comes again on every call.
    bool limpio = false;
    const QVariant defecto = ui::trapErrors(QStringLiteral("Valor por defecto"), QVariant(QString()), [&]() -> QVariant {
        const QString valor = texto(p, "VAL_DEF").trimmed();
        const QString tipo = ReglasLectura::codigo(texto(p, "TIPO"));
        if (tipo == QLatin1String("LNG")) {
            limpio = true;
            if (valor.isEmpty()) return 0;
            // A default beyond 32 bits is reported and gives 0.
            limpio = false;
            return ui::trapErrors(QStringLiteral("Valor por defecto"), 0, [&] {
                const int n = ReglasLectura::enteroInicial(valor);
                limpio = true;
                return n;
            });
        }
        if (tipo == QLatin1String("CUR")) {
            const vb::Currency cero;
            if (valor.isEmpty()) {
                limpio = true;
                return QVariant::fromValue(cero);
            }
            const vb::Currency importe = FCC::curBAS_MEM_Currency(valor, intDecimales(p));
            const auto decimales = m_leidos.constFind(p);
            limpio = decimales != m_leidos.constEnd() && decimales->decimales.has_value();
            return QVariant::fromValue(importe);
        }
        limpio = true;
        if (tipo == QLatin1String("BOO")) return valor == QLatin1String("S");
        if (tipo == QLatin1String("STR")) return valor;
        return QString();
    });
    if (limpio) aGuardar(p).valorDefecto = defecto;
    return defecto;
}

bool clsDefinicionObjeto::booCrearObjeto(const vb::CollectionPtr& instancia) const {
    const QString titulo = QStringLiteral("Crear Objeto");
    if (!ui::trapErrors(titulo, false, [&] {
            if (!instancia) throw vb::Error::standard(kObjetoNoEstablecido);
            BFG_COL::VaciarColeccion(instancia);
            if (m_instanciaNueva) *instancia = *m_instanciaNueva;
            else instancia->reserve(m_propiedades->Count());  // one allocation instead of one per growth
            return true;
        }))
        return false;
    if (m_instanciaNueva) return true;
    bool ok = true;
    bool guardable = true;  // no box came and every reading the instance needs is kept
    for (const QVariant& f : *m_propiedades) {
        // A failing property is reported and the next one still gets its entry.
        ok = ui::trapErrors(titulo, false, [&] {
                 const QString campo = vb::toCollection(f)->Item("CAMPO").toString();
                 const QString tipo = strTipoMemoria(campo);
                 if (tipo == QLatin1String("LNG") || tipo == QLatin1String("CUR") || tipo == QLatin1String("BOO") || tipo == QLatin1String("STR")) {
                     // Every instance made from this one holds the names as keys.
                     instancia->Add(varValorDefecto(campo), vb::lastingKey(campo));
                     const auto leido = m_leidos.constFind(campo);
                     guardable = guardable && leido != m_leidos.constEnd() && leido->tipoMemoria && leido->valorDefecto;
                 } else {
                     guardable = false;
                     ui::msgBox(QStringLiteral("Propiedad de tipo desconocido '") + tipo + QLatin1Char('\''),
                                ui::Icon::Information, ui::Buttons::OK, titulo);
                 }
                 return true;
             }) && ok;
    }
    if (ok && guardable) m_instanciaNueva = std::make_shared<const vb::Collection>(*instancia);
    return ok;
}
