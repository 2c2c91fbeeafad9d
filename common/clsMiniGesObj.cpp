/*
 * Keeps definitions of objects and their typed properties, and makes and accesses instances that
 * follow them. m_objetos holds one collection per object, with the property definitions nested
 * inside it; an instance is a separate collection of values, keyed by property name and owned by
 * the caller. An object must be defined before its properties, and both before booCrearObjeto
 * copies the defaults into an instance. The typed setters and getters go through escribir and
 * leer, which check the property's defined type before touching the instance. Failures end in a
 * message and a false, empty or zero result.
 */
#include "common/clsMiniGesObj.h"

#include "common/PasosConAviso.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"
#include "platform/vb/strings.h"

namespace {

// Definitions are stored under trimmed upper-case names, so " strNombre " and "STRNOMBRE" mean the
// same property. Type names go through it too.
QString normalizar(const QString& nombre) { return vb::UCase(vb::Trim(nombre)); }

void avisar(const QString& texto, ui::Icon icono) { ui::msgBox(texto, icono, ui::Buttons::OK); }

QString noSeEncuentraPropiedad(const QString& propiedad, const QString& objeto) {
    return QStringLiteral("No se encuentra la propiedad '%1' del objeto '%2'.").arg(propiedad, objeto);
}

// The default text as a value of the property's type; raises when it does not convert.
QVariant valorDefecto(const QString& tipo, const QString& texto) {
    // Only the emptiness test trims; a default for STR keeps its spaces.
    const bool vacio = vb::Trim(texto).isEmpty();
    if (tipo == u"STR") return texto;
    if (tipo == u"CUR") return vb::toVariant(vb::CCur(QVariant(vacio ? QStringLiteral("0") : texto)));
    if (tipo == u"LNG") return vb::CLng(QVariant(vacio ? QStringLiteral("0") : texto));
    // Whatever is not STR, CUR or LNG is handled as Boolean, which holds because
    // booAgregarPropiedad has already turned away unknown types.
    return vacio ? false : vb::CBool(QVariant(texto));
}

// The caller's instance; a missing one fails as VB's unset object variable.
vb::Collection& instancia(const vb::CollectionPtr& valores) {
    if (!valores) throw vb::Error(91, QStringLiteral("Variable de objeto o de bloque With no establecida"));
    return *valores;
}

}  // namespace

clsMiniGesObj::clsMiniGesObj() : m_objetos(vb::Collection::create()) {}

// Stores the definition under its normalised name, with an empty property list for
// booAgregarPropiedad to fill. False means the Add failed, as a VB collection does for a key
// already in use.
bool clsMiniGesObj::booAgregarObjeto(QString p_strNombre, const QString& p_strDescripcion,
                                     const QString& p_strTabla) {
    PasosConAviso paso(QStringLiteral("Agregar Objeto"));
    p_strNombre = normalizar(p_strNombre);
    auto objeto = vb::Collection::create();
    objeto->Add(p_strNombre, QStringLiteral("OBJ_NOMBRE"));
    objeto->Add(p_strDescripcion, QStringLiteral("OBJ_DESCRIPCION"));
    objeto->Add(p_strTabla, QStringLiteral("OBJ_TABLA"));
    objeto->Add(vb::Collection::create(), QStringLiteral("OBJ_PROPIEDADES"));
    paso([&] { m_objetos->Add(objeto, p_strNombre); });
    return !paso.fallo();
}

// Adds one property to an object already defined. The last two parameters work both ways: left
// empty, they come back holding the defaults chosen here.
bool clsMiniGesObj::booAgregarPropiedad(QString p_strObjeto, QString p_strPropiedad, QString p_strDescripcion,
                                        QString p_strTipo, bool p_booObligatorio, const QString& p_strValorDefecto,
                                        QString& p_strCampoBD, QString& p_strSeparadorBD) {
    PasosConAviso paso(QStringLiteral("Agregar Propiedad"));
    p_strObjeto = normalizar(p_strObjeto);
    p_strPropiedad = normalizar(p_strPropiedad);
    p_strTipo = normalizar(p_strTipo);
    p_strDescripcion = vb::Trim(p_strDescripcion);

    vb::CollectionPtr propiedades;
    // Fetching the list first proves that the object exists, and the same list receives the new
    // property at the end.
    if (!paso([&] { propiedades = m_objetos->collection(p_strObjeto)->collection(QStringLiteral("OBJ_PROPIEDADES")); })) {
        avisar(QStringLiteral("Antes de agregar la propiedad '%1', debe crear el objeto '%2'.").arg(p_strPropiedad, p_strObjeto),
               ui::Icon::Information);
        return false;
    }
    // These are the types valorDefecto can convert; a new one needs a case there and its own
    // setter and getter.
    static const QStringList tipos = {"STR", "CUR", "LNG", "BOO"};
    if (!tipos.contains(p_strTipo)) {
        avisar(QStringLiteral("La propiedad '%1' tiene un tipo desconocido: '%2'.").arg(p_strPropiedad, p_strTipo),
               ui::Icon::Information);
        return false;
    }
    QVariant defecto;
    // The default is converted before anything is stored, so a text such as "abc" for an LNG
    // property ends here and leaves the definition unchanged.
    if (!paso([&] { defecto = valorDefecto(p_strTipo, p_strValorDefecto); })) return false;

    // An empty field name takes the normalised property name: "strNombre" gives "STRNOMBRE". The
    // separator falls back to a single quote. A caller reusing its variables for the next property
    // must clear them, or these values will be taken as given.
    if (p_strCampoBD.isEmpty()) p_strCampoBD = p_strPropiedad;
    if (p_strSeparadorBD.isEmpty()) p_strSeparadorBD = QStringLiteral("'");
    auto propiedad = vb::Collection::create();
    propiedad->Add(p_strPropiedad, QStringLiteral("PR_NOMBRE"));
    propiedad->Add(p_strDescripcion, QStringLiteral("PR_DESCRIPCION"));
    propiedad->Add(p_strTipo, QStringLiteral("PR_TIPO"));
    propiedad->Add(defecto, QStringLiteral("PR_VDEF"));
    propiedad->Add(p_booObligatorio, QStringLiteral("PR_OBLIGATORIO"));
    propiedad->Add(p_strCampoBD, QStringLiteral("PR_CAMPO_BD"));
    propiedad->Add(p_strSeparadorBD, QStringLiteral("PR_SEPARADOR_BD"));
    propiedad->Add(vb::Collection::create(), QStringLiteral("PR_VALORES_POSIBLES"));
    paso([&] { propiedades->Add(propiedad, p_strPropiedad); });
    return !paso.fallo();
}

// Fills the caller's collection with one default per property, in the order they were defined. A
// null pointer gets a new collection; an existing one is emptied and reused, so earlier values are
// lost even when the object turns out not to be defined.
bool clsMiniGesObj::booCrearObjeto(QString p_strObjeto, vb::CollectionPtr& p_colValores) {
    PasosConAviso paso(QStringLiteral("Crear Objeto"));
    p_strObjeto = normalizar(p_strObjeto);
    if (!p_colValores) p_colValores = vb::Collection::create();
    // The break ends the loop when a removal fails, since the count would then never reach 0.
    while (p_colValores->Count() > 0)
        if (!paso([&] { p_colValores->Remove(1); })) break;
    vb::CollectionPtr propiedades;
    if (!paso([&] { propiedades = m_objetos->collection(p_strObjeto)->collection(QStringLiteral("OBJ_PROPIEDADES")); })) {
        avisar(QStringLiteral("No se encuentra la definición del objeto '%1'").arg(p_strObjeto), ui::Icon::Information);
        return false;
    }
    for (const QVariant& item : *propiedades) {
        // One step per property, so that a failing one does not keep the others from being copied.
        paso([&] {
            const vb::CollectionPtr propiedad = vb::toCollection(item);
            p_colValores->Add(propiedad->Item("PR_VDEF"), propiedad->Item("PR_NOMBRE").toString());
        });
    }
    return !paso.fallo();
}

// Tells apart three failures, each with its own message: unknown object, unknown property and
// wrong type. The names must arrive normalised, as escribir and leer pass them.
bool clsMiniGesObj::booTipoCorrecto(const QString& objeto, const QString& propiedad, const QString& tipo) {
    PasosConAviso paso(QStringLiteral("Tipo Correcto"));
    vb::CollectionPtr definicion;
    if (!paso([&] { definicion = m_objetos->collection(objeto); })) {
        avisar(QStringLiteral("El objeto '%1' no se encuentra definido.").arg(objeto), ui::Icon::None);
        return false;
    }
    vb::CollectionPtr propiedadDef;
    if (!paso([&] { propiedadDef = definicion->collection(QStringLiteral("OBJ_PROPIEDADES"))->collection(propiedad); })) {
        avisar(QStringLiteral("La propiedad '%1' del objeto '%2' no se encuentra definida.").arg(propiedad, objeto),
               ui::Icon::None);
        return false;
    }
    QString suyo;
    if (!paso([&] { suyo = propiedadDef->Item("PR_TIPO").toString(); })) return false;
    // Types must match exactly, with no conversion between them: a property defined as "LNG"
    // cannot be used as "STR", even where the value would convert.
    if (suyo != tipo) {
        avisar(QStringLiteral("El tipo de la propiedad '%1' del objeto '%2' es '%3' pretende utilizarla como '%4'")
                   .arg(propiedad, objeto, suyo, tipo),
               ui::Icon::None);
        return false;
    }
    return true;
}

// Shared by the typed setters. The type is checked against the definition, then the value is
// replaced in the instance; a refusal shows a message and returns nothing to the caller.
void clsMiniGesObj::escribir(const vb::CollectionPtr& valores, QString objeto, QString propiedad, const QString& tipo,
                             const QString& titulo, const QVariant& valor) {
    objeto = normalizar(objeto);
    propiedad = normalizar(propiedad);
    if (!booTipoCorrecto(objeto, propiedad, tipo)) return;
    PasosConAviso paso(titulo);
    // The old value is removed so that the new one can be added under the same key. The removal is
    // also the test that the instance has this property: when it fails, nothing is added.
    if (!paso([&] { instancia(valores).Remove(propiedad); })) {
        avisar(noSeEncuentraPropiedad(propiedad, objeto), ui::Icon::None);
        return;
    }
    // valores can be used directly here, because a null one has already failed in the step above.
    // The value goes in at the end of the collection, so an instance should be read by name and
    // not by position.
    paso([&] { valores->Add(valor, propiedad); });
}

// Shared by the typed getters. The value is converted even though its type was checked, as the
// caller owns the collection and may have put something else in it.
QVariant clsMiniGesObj::leer(const vb::CollectionPtr& valores, QString objeto, QString propiedad, const QString& tipo,
                             const QString& titulo, QVariant (*convertir)(const QVariant&)) {
    objeto = normalizar(objeto);
    propiedad = normalizar(propiedad);
    if (!booTipoCorrecto(objeto, propiedad, tipo)) return QVariant();
    PasosConAviso paso(titulo);
    QVariant resultado;
    // A missing instance, a missing property and a value that does not convert all end in the same
    // message.
    if (!paso([&] { resultado = convertir(instancia(valores).Item(propiedad)); })) {
        avisar(noSeEncuentraPropiedad(propiedad, objeto), ui::Icon::None);
        // An invalid QVariant marks failure, and each getter turns it into the empty value of its
        // own type.
        return QVariant();
    }
    return resultado;
}

void clsMiniGesObj::booValor(const vb::CollectionPtr& c, QString o, QString p, bool valor) {
    escribir(c, o, p, strTipoBoolean(), QStringLiteral("Property Let booValor"), valor);
}
void clsMiniGesObj::strValor(const vb::CollectionPtr& c, QString o, QString p, const QString& valor) {
    escribir(c, o, p, strTipoString(), QStringLiteral("Property Let strValor"), valor);
}
void clsMiniGesObj::curValor(const vb::CollectionPtr& c, QString o, QString p, vb::Currency valor) {
    escribir(c, o, p, strTipoCurrency(), QStringLiteral("Property Let curValor"), vb::toVariant(valor));
}
void clsMiniGesObj::lngValor(const vb::CollectionPtr& c, QString o, QString p, qint32 valor) {
    escribir(c, o, p, strTipoLong(), QStringLiteral("Property Let lngValor"), valor);
}

bool clsMiniGesObj::booValor(const vb::CollectionPtr& c, QString o, QString p) {
    // The lambda captures nothing, which is what lets it be passed as the plain function pointer
    // that leer takes.
    const QVariant v = leer(c, o, p, strTipoBoolean(), QStringLiteral("Property get booValor"),
                            [](const QVariant& x) { return QVariant(vb::CBool(x)); });
    // A failed read gives false, just like a stored false; the caller cannot tell them apart from
    // the result.
    return v.isValid() && v.toBool();
}
QString clsMiniGesObj::strValor(const vb::CollectionPtr& c, QString o, QString p) {
    // toString on an invalid QVariant is an empty string, so failure needs no separate test here.
    return leer(c, o, p, strTipoString(), QStringLiteral("Property get strValor"),
                [](const QVariant& x) { return QVariant(vb::CStr(x)); })
        .toString();
}
vb::Currency clsMiniGesObj::curValor(const vb::CollectionPtr& c, QString o, QString p) {
    const QVariant v = leer(c, o, p, strTipoCurrency(), QStringLiteral("Property get curValor"),
                            [](const QVariant& x) { return vb::toVariant(vb::CCur(x)); });
    // Failure gives a default-constructed Currency.
    return v.isValid() ? v.value<vb::Currency>() : vb::Currency();
}
qint32 clsMiniGesObj::lngValor(const vb::CollectionPtr& c, QString o, QString p) {
    const QVariant v = leer(c, o, p, strTipoLong(), QStringLiteral("Property get lngValor"),
                            [](const QVariant& x) { return QVariant(vb::CLng(x)); });
    return v.isValid() ? v.toInt() : 0;
}

// The name is looked up as given, without normalizar, so it must carry no surrounding spaces. An
// object that is not defined gives an empty text.
QString clsMiniGesObj::strObjetoTabla(const QString& p_strObjeto) {
    PasosConAviso paso(QStringLiteral("Tabla del objeto"));
    QString tabla;
    paso([&] { tabla = m_objetos->collection(p_strObjeto)->Item("OBJ_TABLA").toString(); });
    return tabla;
}

// Returns a new list of the property names in the order they were defined, without keys. The
// caller can change it without touching the definitions, and it is never null.
vb::CollectionPtr clsMiniGesObj::colPropiedades(const QString& p_strObjeto) {
    PasosConAviso paso(QStringLiteral("Obtener colPropiedades"));
    auto nombres = vb::Collection::create();
    paso([&] {
        const auto propiedades = m_objetos->collection(p_strObjeto)->collection(QStringLiteral("OBJ_PROPIEDADES"));
        for (const QVariant& item : *propiedades) nombres->Add(vb::toCollection(item)->Item("PR_NOMBRE"));
    });
    // A failure part of the way through would leave some names in the list; clearing it means the
    // caller gets all of them or none.
    if (paso.fallo()) nombres->Clear();
    return nombres;
}

// Reads one field of a property's definition as text, for the accessors below. The object name is
// used as given, and a failed lookup leaves the result empty.
QString clsMiniGesObj::atributo(const QString& objeto, const QVariant& propiedad, const char* clave,
                                const QString& titulo) {
    PasosConAviso paso(titulo);
    QString valor;
    paso([&] {
        const auto propiedades = m_objetos->collection(objeto)->collection(QStringLiteral("OBJ_PROPIEDADES"));
        // The property is passed to Item as a QVariant, so strPropiedadDescripcion can hand over a
        // VB-style position as well as a name. CStr gives text whatever the field's type.
        valor = vb::CStr(vb::toCollection(propiedades->Item(propiedad))->Item(clave));
    });
    return valor;
}

QString clsMiniGesObj::strPropiedadDescripcion(const QString& o, const QVariant& p) {
    return atributo(o, p, "PR_DESCRIPCION", QStringLiteral("Descripción de Propiedad"));
}
QString clsMiniGesObj::strPropiedadCampoBD(const QString& o, const QString& p) {
    return atributo(o, p, "PR_CAMPO_BD", QStringLiteral("Campo BD de Propiedad"));
}
QString clsMiniGesObj::strPropiedadSeparadorBD(const QString& o, const QString& p) {
    return atributo(o, p, "PR_SEPARADOR_BD", QStringLiteral("Separador BD de Propiedad"));
}
QString clsMiniGesObj::booPropiedadObligatorio(const QString& o, const QString& p) {
    // The stored value is a Boolean but comes back as text, so callers must compare or convert it
    // and not test it as a bool.
    return atributo(o, p, "PR_OBLIGATORIO", QStringLiteral("Obligatoriedad de la propiedad"));
}
QString clsMiniGesObj::strPropiedadTipo(const QString& o, const QString& p) {
    return atributo(o, p, "PR_TIPO", QStringLiteral("Tipo de Propiedad"));
}
