/*
 * Turns one recorded finding into readable text by combining its code and names with the
 * definitions of the manager passed in. strMsgBox builds a single message, while
 * ObtenerPartesError gives field text, error text and type apart; in both, a missing definition
 * raises error 91 and the surrounding trap ends the work. objPropiedades and its two text helpers
 * take the tolerant path and leave blanks where a definition is missing. The methods are const and
 * cache nothing, so each call looks its texts up again in the language asked for.
 */
#include "libs/errors/clsRegError.h"

#include "libs/errors/clsGestorErrores.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

namespace {

// etiquetas fills this by position, so the order of the members must match its initialiser lists;
// a swap would compile and exchange the labels.
struct Etiquetas {
    QString aviso;
    QString campo;
    QString error;
};

bool booEuskera(const QString& idioma) { return idioma == u"E"; }

Etiquetas etiquetas(const QString& idioma) {
    if (booEuskera(idioma)) return {QStringLiteral("Oharra:"), QStringLiteral("Eremua:"), QStringLiteral("Akatsa:")};
    return {QStringLiteral("Aviso:"), QStringLiteral("Campo:"), QStringLiteral("Error:")};
}

// Serves error, field and object definitions alike, since each has strDesEus and strDesCas. There
// is no fallback between languages: an empty Basque text stays empty.
template <typename Def>
QString descripcion(const Def& def, const QString& idioma) {
    return booEuskera(idioma) ? def.strDesEus : def.strDesCas;
}

bool booBlanco(const QString& texto) { return texto.trimmed().isEmpty(); }

// The error's description followed by its complementary text, one full stop
// between them: a description that already ends in one keeps it alone.
QString unir(const QString& descripcion, const QString& complemento) {
    // With a blank complement the description goes back untouched, without an added full stop.
    if (booBlanco(complemento)) return descripcion;
    // Trimmed so that blanks after the full stop do not hide it: "Falta el NIF. " with "ANEXO"
    // gives "Falta el NIF. ANEXO", not two stops. "Falta el NIF" gives the same text through the
    // last line.
    const QString base = descripcion.trimmed();
    if (base.endsWith(u'.')) return base + u' ' + complemento;
    return descripcion + QStringLiteral(". ") + complemento;
}

// A definition the manager did not give (it has shown its own box).
template <typename Ptr>
const Ptr& requerido(const Ptr& def) {
    if (!def) throw vb::Error::standard(91);
    return def;
}

}  // namespace

QString clsRegError::strMsgBox(const clsGestorErrores& p_GE, const QString& p_strIdioma, QString& p_strCampo) const {
    return ui::trapErrors(QStringLiteral("strMsgBox"), QString(), [&] {
        const Etiquetas e = etiquetas(p_strIdioma);
        QString texto = descripcion(*requerido(p_GE.objDefError(lngCodigo)), p_strIdioma);
        const QString campo = requerido(objCampo)->strNombre;
        const bool generico = p_GE.booCampoGenerico(campo);
        QString textoCampo;
        if (!generico && !booBlanco(campo)) {
            textoCampo = descripcion(*requerido(p_GE.objDefCampo(strObjeto, campo)), p_strIdioma);
            // Written after the definition was found, so a failed lookup leaves the caller's
            // variable as it was.
            p_strCampo = campo;
        }
        texto = unir(texto, strTextoComplementario);
        // A blank field is not generic, so it still gets the label with nothing after it: "Campo:
        // ", carriage return, error text.
        if (!generico) textoCampo = e.campo + u' ' + textoCampo;
        // The record's members are public and may hold a name in any case or with blanks, so it is
        // normalised here before it is compared with the generic names.
        const QString f = campo.trimmed().toUpper();
        if (f == clsGestorErrores::strCampoGenerico_Aviso()) return e.aviso + u' ' + texto;
        if (f == clsGestorErrores::strCampoGenerico_Error()) return e.error + u' ' + texto;
        // The separator is a lone carriage return; colListadoGenerico relies on it when it
        // flattens the text to one line.
        return textoCampo + QChar(13) + texto;
    });
}

void clsRegError::ObtenerPartesError(const clsGestorErrores& p_GE, const QString& p_strIdioma,
                                     QString& p_strDescripcionCampo, QString& p_strDescripcionError,
                                     QString& p_strTipo) const {
    p_strDescripcionCampo.clear();
    p_strDescripcionError.clear();
    p_strTipo.clear();
    ui::trapErrorsVoid(QStringLiteral("ObtenerPartesError"), [&] {
        // Type and error text are filled before the field is looked up, so a field without a
        // definition costs the caller the field text alone.
        const DefErrorPtr def = requerido(p_GE.objDefError(lngCodigo));
        p_strTipo = def->strTipo;
        p_strDescripcionError = descripcion(*def, p_strIdioma);
        p_strDescripcionError = unir(p_strDescripcionError, strTextoComplementario);
        const QString campo = requerido(objCampo)->strNombre;
        if (!p_GE.booCampoGenerico(campo) && !booBlanco(campo))
            p_strDescripcionCampo = descripcion(*requerido(p_GE.objDefCampo(strObjeto, campo)), p_strIdioma);
    });
}

PropiedadesErrorPtr clsRegError::objPropiedades(const clsGestorErrores& p_GE, const QString& p_strIdioma) const {
    auto p = std::make_shared<clsPropiedadesError>();
    try {
        // Stands in for a null field or second field, so the lines below can read names, indexes
        // and values without testing pointers.
        const clsCampoRegError vacio;
        const clsCampoRegError& campo = objCampo ? *objCampo : vacio;
        const clsCampoRegError& adicional = objCampoAdicional ? *objCampoAdicional : vacio;
        p->strObjeto_Nombre = strObjeto;
        p->strObjeto_Descripcion = strTextoObjeto(strObjeto, p_GE, p_strIdioma);
        p->strObjeto_Index = QString::number(lngObjetoNdx);
        p->strCampo_Nombre = campo.strNombre;
        p->strCampo_Index = QString::number(campo.lngNdx);
        p->strCampo_Descripcion = strTextoCampo(strObjeto, campo.strNombre, p_GE, p_strIdioma);
        p->strCampo_Valor = campo.strValor;
        p->strCampoAdicional_Nombre = adicional.strNombre;
        p->strCampoAdicional_Index = QString::number(adicional.lngNdx);
        p->strCampoAdicional_Descripcion = strTextoCampo(strObjeto, adicional.strNombre, p_GE, p_strIdioma);
        p->strCampoAdicional_Valor = adicional.strValor;
        p->strError_Codigo = lngCodigo;
        p->strTextoComplementario = strTextoComplementario;
        p->colValoresAdicionales = colValoresAdicionales;
        // Code and complementary text are already copied, so a code without a definition still
        // leaves them in the result, with type and description empty.
        if (const DefErrorPtr def = p_GE.objDefError(lngCodigo)) {
            p->strError_Tipo = def->strTipo;
            // Without the complementary text, unlike strMsgBox and ObtenerPartesError: here it has
            // a member of its own.
            p->strError_Descripcion = descripcion(*def, p_strIdioma);
        }
    } catch (...) {
        // What was filled so far is the answer; the lookups have shown their boxes.
    }
    return p;
}

QString clsRegError::strTextoCampo(const QString& objeto, const QString& campo, const clsGestorErrores& ge,
                                   const QString& idioma) const {
    // Blank and generic names are answered before the manager is asked, because its lookup would
    // show a box for a name it has no definition for. An absent second field is such a case.
    if (booBlanco(objeto) || booBlanco(campo) || ge.booCampoGenerico(campo)) return QString();
    const DefCampoPtr def = ge.objDefCampo(objeto, campo);
    return def ? descripcion(*def, idioma) : QString();
}

QString clsRegError::strTextoObjeto(const QString& objeto, const clsGestorErrores& ge, const QString& idioma) const {
    // Same guard for the object: a blank name would bring up the manager's box.
    if (booBlanco(objeto)) return QString();
    const DefObjetoPtr def = ge.objDefObjeto(objeto);
    return def ? descripcion(*def, idioma) : QString();
}
