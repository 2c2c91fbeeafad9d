/*
 * Keeps typed property definitions for named objects and uses them to check values and turn them
 * into database text. A definition is a collection of PR_ entries stored in its object's
 * OBJ_PROPIEDADES, so the object must exist before its properties, and a property before its
 * possible values. The values themselves are not held here: callers pass them in a collection
 * keyed by property name. The type code, STR, CUR, LNG or BOO, decides how a default is converted,
 * how a value is written and when it counts as missing.
 */
#include "libs/print/formats/clsMiniGesObj.h"

#include "common/BFG_BAS.h"
#include "common/FCC.h"
#include "common/PasosConAviso.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/currency.h"
#include "platform/vb/error.h"
#include "platform/vb/strings.h"

namespace MotorImpresion {

namespace {

// Passed as separator, this asks for the default of the type. Empty text cannot mean that, since
// it is a valid separator: none.
const QString kSinDefinir = QStringLiteral("SIN_DEFINIR");

// Names are stored under this form, trimmed and in upper case.
QString normalizar(const QString& nombre) { return vb::UCase(vb::Trim(nombre)); }

// A null collection, an absent key and an invalid value all give empty text, so MostrarError needs
// no checks of its own.
QString texto(const vb::CollectionPtr& c, const char* clave) {
    const auto v = c ? c->find(QString::fromLatin1(clave)) : std::nullopt;
    return v && v->isValid() ? vb::CStr(*v) : QString();
}

// The value of an amount or whole number read from its regional text: the
// leading number, with the regional decimal separator.
double importeRegional(const QVariant& valor) {
    return FCC::curPAN_MEM_Currency(vb::Trim(vb::CStr(valor)), 4).toDouble();
}

}  // namespace

// The definition is built completely and added last, so an unknown type or a default that cannot
// be converted leaves the object unchanged.
bool clsMiniGesObj::booAgregarPropiedad(QString p_strObjeto, QString p_strPropiedad, QString p_strDescripcion,
                                        QString p_strTipo, bool p_booObligatorio, const QString& p_strValorDefecto,
                                        QString& p_strCampoBD, const QString& p_strSeparadorBD) {
    PasosConAviso paso(QStringLiteral("Agregar Propiedad"));
    p_strObjeto = normalizar(p_strObjeto);
    p_strPropiedad = normalizar(p_strPropiedad);
    p_strDescripcion = vb::Trim(p_strDescripcion);
    QString separador = p_strSeparadorBD;
    vb::CollectionPtr propiedades;
    // This lookup is also the test that the object exists; its failure leads to the message below.
    if (!paso([&] { propiedades = colObjetos()->collection(p_strObjeto)->collection(QStringLiteral("OBJ_PROPIEDADES")); })) {
        ui::msgBox(QStringLiteral("Antes de agregar la propiedad '%1', debe crear el objeto '%2'.")
                       .arg(p_strPropiedad, p_strObjeto),
                   ui::Icon::Information);
        return false;
    }
    const QString tipo = normalizar(p_strTipo);
    QVariant defecto;
    // A blank default stands for 0 in CUR and LNG, where converting empty text would fail. STR
    // keeps its default exactly as given, blanks included.
    const bool vacio = vb::Trim(p_strValorDefecto).isEmpty();
    const bool sinDefinir = separador == kSinDefinir;
    if (tipo == QLatin1String("STR")) {
        defecto = p_strValorDefecto;
        if (sinDefinir) separador = QStringLiteral("'");
    } else if (tipo == QLatin1String("CUR")) {
        // The conversion runs as a step so that text that is no amount ends in false instead of an
        // exception.
        if (!paso([&] { defecto = vb::toVariant(vb::CCur(QVariant(vacio ? QStringLiteral("0") : p_strValorDefecto))); }))
            return false;
        if (sinDefinir) separador.clear();
    } else if (tipo == QLatin1String("LNG")) {
        if (!paso([&] { defecto = vb::CLng(QVariant(vacio ? QStringLiteral("0") : p_strValorDefecto)); })) return false;
        if (sinDefinir) separador.clear();
    } else if (tipo == QLatin1String("BOO")) {
        const QString v = normalizar(p_strValorDefecto);
        // Only S and X, in either case, mean true; anything else, blank included, is false.
        defecto = v == QLatin1String("S") || v == QLatin1String("X");
        // Quoted like text, because strValorSQL writes a boolean as S or as nothing.
        if (sinDefinir) separador = QStringLiteral("'");
    } else {
        ui::msgBox(QStringLiteral("La propiedad '%1' tiene un tipo desconocido: '%2'.").arg(p_strPropiedad, tipo),
                   ui::Icon::Information);
        return false;
    }
    // The parameter is a reference, so a caller that passed empty text gets the property name back
    // as its field name.
    if (p_strCampoBD.isEmpty()) p_strCampoBD = p_strPropiedad;
    auto propiedad = vb::Collection::create();
    propiedad->Add(p_strPropiedad, QStringLiteral("PR_NOMBRE"));
    propiedad->Add(p_strDescripcion, QStringLiteral("PR_DESCRIPCION"));
    propiedad->Add(tipo, QStringLiteral("PR_TIPO"));
    propiedad->Add(defecto, QStringLiteral("PR_VDEF"));
    propiedad->Add(p_booObligatorio, QStringLiteral("PR_OBLIGATORIO"));
    propiedad->Add(p_strCampoBD, QStringLiteral("PR_CAMPO_BD"));
    propiedad->Add(separador, QStringLiteral("PR_SEPARADOR_BD"));
    // Created empty here because booAgregarValorPosible adds to this collection and does not
    // create it.
    propiedad->Add(vb::Collection::create(), QStringLiteral("PR_VALORES_POSIBLES"));
    paso([&] { propiedades->Add(propiedad, p_strPropiedad); });
    return !paso.fallo();
}

// The text comes without its surrounding separator, which is kept apart in PR_SEPARADOR_BD. The
// declared type decides the conversion, not the type the value happens to have.
QString clsMiniGesObj::strValorSQL(const vb::CollectionPtr& p_colValores, QString p_strObjeto,
                                   QString p_strPropiedad) {
    return ui::trapErrors(QStringLiteral("Property get strValor"), QString(), [&] {
        p_strObjeto = normalizar(p_strObjeto);
        p_strPropiedad = normalizar(p_strPropiedad);
        const QString tipo = strPropiedadTipo(p_strObjeto, p_strPropiedad);
        const QVariant& valor = p_colValores->Item(p_strPropiedad);
        // One apostrophe alone would end the quoted text; an amount keeps its
        // cents whatever the regional decimal separator.
        if (tipo == QLatin1String("STR")) return vb::Trim(vb::CStr(valor)).replace(u'\'', QStringLiteral("''"));
        if (tipo == QLatin1String("CUR")) return BFG_BAS::strValorTexto(vb::toVariant(vb::CCur(valor)));
        if (tipo == QLatin1String("LNG")) return BFG_BAS::strValorTexto(vb::CLng(valor));
        // False is written as empty text, not as N.
        if (tipo == QLatin1String("BOO")) return vb::CBool(valor) ? QStringLiteral("S") : QString();
        return QString();
    });
}

// Gives the default as text after its conversion to the property's type. An error on the way also
// gives empty text, which looks the same as an empty STR default.
QString clsMiniGesObj::strPropiedadValorDefecto(const QString& p_strObjeto, const QVariant& p_varPropiedad) {
    return ui::trapErrors(QStringLiteral("Valor por defecto de Propiedad"), QString(), [&] {
        const auto propiedades = colObjetos()->collection(p_strObjeto)->collection(QStringLiteral("OBJ_PROPIEDADES"));
        return vb::CStr(vb::toCollection(propiedades->Item(p_varPropiedad))->Item("PR_VDEF"));
    });
}

// This is the definition's own collection, the one booAgregarValorPosible fills. It is null after
// an error, so callers must test it.
vb::CollectionPtr clsMiniGesObj::colValoresPosibles(const QString& p_strObjeto, const QString& p_strPropiedad) {
    return ui::trapErrors(QStringLiteral("Tipo de Propiedad"), vb::CollectionPtr(), [&] {
        const auto propiedades = colObjetos()->collection(p_strObjeto)->collection(QStringLiteral("OBJ_PROPIEDADES"));
        return propiedades->collection(p_strPropiedad)->collection(QStringLiteral("PR_VALORES_POSIBLES"));
    });
}

bool clsMiniGesObj::booAgregarValorPosible(const QString& p_strObjeto, const QString& p_strPropiedad,
                                           const QString& p_strCodigo, const QString& p_strDescripcion) {
    // Only vb::Error becomes a message and false; other exceptions reach the caller.
    try {
        auto valor = vb::Collection::create();
        valor->Add(p_strCodigo, QStringLiteral("CODIGO"));
        valor->Add(p_strDescripcion, QStringLiteral("DESCRIPCION"));
        const auto propiedades = colObjetos()->collection(p_strObjeto)->collection(QStringLiteral("OBJ_PROPIEDADES"));
        // Stored under its code, so a possible value can be fetched directly by it.
        propiedades->collection(p_strPropiedad)->collection(QStringLiteral("PR_VALORES_POSIBLES"))->Add(valor, p_strCodigo);
        return true;
    } catch (const vb::Error& e) {
        ui::msgBox(QStringLiteral("Agregar Valor  (") + p_strCodigo + u',' + p_strDescripcion + QStringLiteral(").\r\n") +
                       e.description(),
                   ui::Icon::Information);
        return false;
    }
}

// Collects one error for each mandatory property without a value, rather than stopping at the
// first.
bool clsMiniGesObj::booValidarDatosObligatorios(const QString& p_strObjeto, const vb::CollectionPtr& p_colValores,
                                                vb::CollectionPtr& p_colErrores) {
    PasosConAviso paso(QStringLiteral("Validar Datos Obligatorios"));
    paso([&] {
        // The caller may pass a null pointer and receives the new collection. Errors of an earlier
        // validation are cleared, so the list describes this call alone.
        if (!p_colErrores) p_colErrores = vb::Collection::create();
        p_colErrores->Clear();
    });
    const vb::CollectionPtr nombres = colPropiedades(p_strObjeto);
    for (const QVariant& n : *nombres) {
        // Each property is a step of its own: after an error in one, the loop still goes on to the
        // next.
        paso([&] {
            const QString propiedad = n.toString();
            if (!vb::CBool(QVariant(booPropiedadObligatorio(p_strObjeto, propiedad)))) return;
            const QVariant& valor = p_colValores->Item(propiedad);
            const QString tipo = strPropiedadTipo(p_strObjeto, propiedad);
            // Stays false for BOO, where unchecked is a valid answer. For LNG and CUR a zero
            // counts as missing, just as blank text does for STR.
            bool falta = false;
            if (tipo == QLatin1String("STR")) falta = vb::Trim(vb::CStr(valor)).isEmpty();
            // Amounts are read in the regional form they are shown in, so 0,50 is no missing amount.
            else if (tipo == QLatin1String("LNG") || tipo == QLatin1String("CUR")) falta = importeRegional(valor) == 0;
            if (falta)
                AgregarError(propiedad, strPropiedadDescripcion(p_strObjeto, propiedad),
                             QStringLiteral("Falta dato obligatorio."), p_colErrores);
        });
    }
    // Both conditions matter: a step that failed may have left no entry in the list, and the data
    // must not pass as valid then.
    return !paso.fallo() && p_colErrores && p_colErrores->Count() == 0;
}

// Builds the record that MostrarError reads; the two must agree on the keys DESCRIPCION and ERROR.
void clsMiniGesObj::AgregarError(const QString& p_strCampo, const QString& p_strDescripcion, const QString& p_strError,
                                 vb::CollectionPtr& p_colErrores) {
    ui::trapErrorsVoid(QStringLiteral("Agregar Error"), [&] {
        auto error = vb::Collection::create();
        error->Add(p_strCampo, QStringLiteral("CAMPO"));
        error->Add(p_strDescripcion, QStringLiteral("DESCRIPCION"));
        error->Add(p_strError, QStringLiteral("ERROR"));
        // Lets a caller start with a null pointer and get the list back through the reference.
        if (!p_colErrores) p_colErrores = vb::Collection::create();
        p_colErrores->Add(error);
    });
}

// Shows a single record, not the list. With the description Importe the text is "Campo: Importe"
// and, on the next line, the error; without a description only the error line appears.
void clsMiniGesObj::MostrarError(const QString& p_strTitulo, const vb::CollectionPtr& p_Error) {
    QString mensaje = QStringLiteral("Error: ") + texto(p_Error, "ERROR");
    const QString descripcion = texto(p_Error, "DESCRIPCION");
    if (!descripcion.isEmpty()) mensaje = QStringLiteral("Campo: ") + descripcion + QStringLiteral("\r\n") + mensaje;
    ui::msgBox(mensaje, ui::Icon::Information, ui::Buttons::OK, p_strTitulo);
}

}  // namespace MotorImpresion
