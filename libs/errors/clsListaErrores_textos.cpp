// The texts of a list: first-error texts, listings, parts, flat descriptions
// and the continue dialog.
#include "libs/errors/clsListaErrores.h"

#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

namespace {

// Turns a null pointer into VB error 91 (object variable not set), so a missing definition leaves
// the enclosing trapped body instead of being dereferenced. It hands back the reference it was
// given, so a temporary passed in lives just to the end of the full expression; use the result
// there, as in requerido(...)->strTipo.
template <typename Ptr>
const Ptr& requerido(const Ptr& p) {
    if (!p) throw vb::Error::standard(91);
    return p;
}

// Only the exact "E" picks the Basque question; "e" or an empty language gets the Spanish one.
QString strPregunta(const QString& idioma) {
    return idioma == u"E" ? QStringLiteral("Jarraitu nahi duzu?") : QStringLiteral("¿Desea continuar?");
}

}  // namespace

QString clsListaErrores::strMensajePrimerError(const clsGestorErrores& p_objGesErrores, const QString& p_strIdioma) {
    try {
        // The presence test must come first: objPrimerError shows a box when the list holds no
        // grave error, and this method has to give "" quietly in that case.
        if (!booHayErroresGraves()) return QString();
        const RegErrorPtr r = objPrimerError();
        // strMsgBox writes the field name here; it is dropped because the caller wants the text
        // alone.
        QString campo;
        return r ? r->strMsgBox(p_objGesErrores, p_strIdioma, campo) : QString();
    } catch (...) {
        return QString();
    }
}

QString clsListaErrores::strMensajePrimerAviso(const clsGestorErrores& p_objGesErrores, const QString& p_strIdioma) {
    try {
        if (!booHayAvisos()) return QString();
        const RegErrorPtr r = objPrimerAviso();
        QString campo;
        return r ? r->strMsgBox(p_objGesErrores, p_strIdioma, campo) : QString();
    } catch (...) {
        return QString();
    }
}

// Walks the records in recording order and keeps those whose definition has exactly the given
// type. An empty collection means that none matched; null means that the walk failed and
// trapErrors gave its fallback.
vb::CollectionPtr clsListaErrores::colErroresEnTexto(const clsGestorErrores& ge, const QString& idioma,
                                                     const QString& tipo) {
    return ui::trapErrors(QStringLiteral("colErroresEnTexto"), vb::CollectionPtr(), [&] {
        auto textos = vb::Collection::create();
        for (const RegErrorPtr& r : registros()) {
            // A record whose code has no definition ends the whole listing through error 91; it is
            // not skipped. The comparison needs the full type word, so a definition typed "AVI"
            // would not match "AVISO".
            if (requerido(ge.objDefError(r->lngCodigo))->strTipo != tipo) continue;
            QString campo;
            textos->Add(r->strMsgBox(ge, idioma, campo));
        }
        return textos;
    });
}

vb::CollectionPtr clsListaErrores::colListadoErrores(const clsGestorErrores& p_objGesErrores,
                                                     const QString& p_strIdioma) {
    return colErroresEnTexto(p_objGesErrores, p_strIdioma, strCodigoGRAVE());
}

vb::CollectionPtr clsListaErrores::colListadoAvisos(const clsGestorErrores& p_objGesErrores,
                                                    const QString& p_strIdioma) {
    return colErroresEnTexto(p_objGesErrores, p_strIdioma, strCodigoAVISO());
}

// Brings a type to its full code: "GRV" gives the code of grave errors, and a full code passes
// unchanged. There is no trimming or case folding, so " grv " gives "", as does any type not
// listed here.
QString clsListaErrores::strTipoListado(const QString& tipo) const {
    if (tipo == strCodigoAVISO() || tipo == strCodigoGRAVE() || tipo == strCodigoMENSAJE()) return tipo;
    if (tipo == u"GRV") return strCodigoGRAVE();
    if (tipo == u"AVI") return strCodigoAVISO();
    // "MEN" is the short form the type tests accept; "MSG" the one listings always knew.
    if (tipo == u"MSG" || tipo == u"MEN") return strCodigoMENSAJE();
    return QString();
}

// Gives one keyed collection per record, whatever its type, unlike the two listings above. A
// record without a definition still gets its row, with empty texts and type, because both record
// methods trap their own errors.
vb::CollectionPtr clsListaErrores::colListadoGenerico(const clsGestorErrores& p_objGesErrores,
                                                      const QString& p_strIdioma) {
    return ui::trapErrors(QStringLiteral("colListadoGenerico"), vb::CollectionPtr(), [&] {
        auto lineas = vb::Collection::create();
        for (const RegErrorPtr& r : registros()) {
            QString desCampo, desError, tipo, campo;
            // The parts are fetched separately because strMsgBox joins field and error into one
            // string. In the full text each control character is replaced on its own, so "a",
            // carriage return, line feed, "b" becomes "a .b".
            r->ObtenerPartesError(p_objGesErrores, p_strIdioma, desCampo, desError, tipo);
            // One line of text: line feeds become full stops, the carriage
            // return between field and error text a blank.
            const QString completo =
                r->strMsgBox(p_objGesErrores, p_strIdioma, campo).replace(QChar(10), u'.').replace(QChar(13), u' ');
            auto linea = vb::Collection::create();
            linea->Add(strTipoListado(tipo), QStringLiteral("TIPO"));
            linea->Add(completo, QStringLiteral("MENSAJE_COMPLETO"));
            linea->Add(desCampo, QStringLiteral("DES_CAMPO"));
            linea->Add(desError, QStringLiteral("DES_ERROR"));
            // Records not meant to be shown are listed too; a reader that wants the visible ones
            // must test this entry.
            linea->Add(r->booMostrar, QStringLiteral("MOSTRAR"));
            lineas->Add(linea);
        }
        return lineas;
    });
}

void clsListaErrores::ObtenerPartesError(const clsGestorErrores& p_objGestorErrores, qint32 p_lngError,
                                         const QString& p_strIdioma, QString& p_strDescripcionCampo,
                                         QString& p_strDescripcionError, QString& p_strTipo) {
    // Cleared before the lookup, so when registro() finds nothing the caller gets three empty
    // strings and not the texts of an earlier call.
    p_strDescripcionCampo.clear();
    p_strDescripcionError.clear();
    p_strTipo.clear();
    if (const RegErrorPtr r = registro(p_lngError))
        r->ObtenerPartesError(p_objGestorErrores, p_strIdioma, p_strDescripcionCampo, p_strDescripcionError,
                              p_strTipo);
}

// Null means that registro() gave no record. A record whose lookups fail still gives an object,
// filled as far as it got.
PropiedadesErrorPtr clsListaErrores::objPropiedadesRegistro(qint32 p_lngRegistro, const clsGestorErrores& p_objGE,
                                                            const QString& p_strIdioma) {
    const RegErrorPtr r = registro(p_lngRegistro);
    return r ? r->objPropiedades(p_objGE, p_strIdioma) : nullptr;
}

// Asks whether to go on after one warning and tells the caller which object and field it concerns.
// m_objGestorErrores is dereferenced unchecked; GestionMensaje, which calls this, has already
// passed it through requerido.
bool clsListaErrores::booPreguntarAviso(const clsRegError& r, const QString& idioma, const QString& titulo,
                                        QString& objeto, QString& propiedad) {
    objeto = r.strObjeto;
    const QString texto = r.strMsgBox(*m_objGestorErrores, idioma, propiedad) + QStringLiteral("\r\n\r\n") +
                          strPregunta(idioma);
    // Any answer other than No counts as going on.
    return ui::msgBox(texto, ui::Icon::Question, ui::Buttons::YesNo, titulo, 1) != ui::Answer::No;
}

void clsListaErrores::GestionMensaje(const QString& p_strIdioma, const QString& p_strTitulo, bool& p_booHayErrorGrave,
                                     bool& p_booContinuar, bool& p_booEnfocar, QString& p_strObjeto,
                                     QString& p_strPropiedad, bool p_booSimboloError) {
    // Set outside the trapped body, so the outputs are defined on every path. They describe a list
    // without findings: go on, nothing to focus.
    p_booHayErrorGrave = false;
    p_booContinuar = true;
    p_booEnfocar = false;
    p_strObjeto.clear();
    p_strPropiedad.clear();
    ui::trapErrorsVoid(QStringLiteral("GestionMensaje"), [&] {
        const clsGestorErrores& ge = *requerido(m_objGestorErrores);
        if (booHayErroresGraves()) {
            // Both flags are set before the first record is looked up, so the caller is stopped
            // even if finding or wording that record fails. Warnings are not asked about once
            // there is a grave error.
            p_booHayErrorGrave = true;
            p_booContinuar = false;
            const RegErrorPtr r = objPrimerError();
            if (!r) return;
            p_strObjeto = r->strObjeto;
            const QString texto = r->strMsgBox(ge, p_strIdioma, p_strPropiedad);
            // strMsgBox must have run before this test: it fills p_strPropiedad for a real field
            // and leaves it empty for a generic one, which has no control to focus.
            if (!p_strPropiedad.isEmpty()) p_booEnfocar = true;
            ui::msgBox(texto, p_booSimboloError ? ui::Icon::Critical : ui::Icon::Exclamation, ui::Buttons::OK,
                       p_strTitulo);
            return;
        }
        if (!booHayAvisos()) return;
        const RegErrorPtr primero = objPrimerAviso();
        if (!primero) return;
        // The shared ending for a No to any of the questions. It captures by reference and so sees
        // the field name written by the question just asked.
        const auto detenerse = [&] {
            p_booContinuar = false;
            if (!p_strPropiedad.isEmpty()) p_booEnfocar = true;
        };
        if (!booPreguntarAviso(*primero, p_strIdioma, p_strTitulo, p_strObjeto, p_strPropiedad)) return detenerse();
        if (lng_NumAvisos_Rapida() <= 1) return;
        // The other warnings in recording order; one question per code.
        for (const RegErrorPtr& r : registros()) {
            const DefErrorPtr def = ge.objDefError(r->lngCodigo);
            // An undefined code is passed over here, whereas colErroresEnTexto stops on it.
            // Records with the first warning's code are skipped because that question has already
            // been answered.
            if (!def || def->strTipo != strCodigoAVISO() || r->lngCodigo == primero->lngCodigo) continue;
            if (!booPreguntarAviso(*r, p_strIdioma, p_strTitulo, p_strObjeto, p_strPropiedad)) return detenerse();
        }
    });
}
