// Recording findings, limits, counts and the choice of the first record.
#include "libs/errors/clsListaErrores.h"

#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

namespace {

// Sorts generic fields after every real field of their object.
constexpr qint32 kOrdenCampoGenerico = 99999999;

bool booBlanco(const QString& texto) { return texto.trimmed().isEmpty(); }

QString normalizado(const QString& texto) { return texto.trimmed().toUpper(); }

// Turns a null pointer into VB error 91, so the surrounding trap ends the operation with its
// default value instead of a null being dereferenced. It returns the same reference it was given,
// so a result taken from a temporary must be copied within the same statement, as the callers here
// do.
template <typename Ptr>
const Ptr& requerido(const Ptr& p) {
    if (!p) throw vb::Error::standard(91);
    return p;
}

void avisar(const QString& texto, const QString& titulo) {
    ui::msgBox(texto, ui::Icon::Information, ui::Buttons::OK, titulo);
}

}  // namespace

clsListaErrores::clsListaErrores() = default;

// Copies the pointers, not the records, so the callers loop over a fixed list while still sharing
// the records themselves. An item that holds no record raises error 91, which the callers have to
// trap.
std::vector<RegErrorPtr> clsListaErrores::registros() const {
    std::vector<RegErrorPtr> r;
    if (!m_colErrores) return r;
    r.reserve(size_t(m_colErrores->Count()));
    for (const QVariant& item : *m_colErrores) r.push_back(requerido(item.value<RegErrorPtr>()));
    return r;
}

// Positions start at 1: with three records, 1 to 3 are valid, while 0 and 4 give nullptr without
// any box.
RegErrorPtr clsListaErrores::registro(qint32 posicion) const {
    if (!m_colErrores || posicion < 1 || posicion > m_colErrores->Count()) return nullptr;
    return m_colErrores->Item(qsizetype(posicion)).value<RegErrorPtr>();
}

// --- recording ----------------------------------------------------------------

bool clsListaErrores::booAgregarError(qint32 p_lngCodigo, const QString& p_strObjeto, qint32 p_lngObjetoNdx,
                                      const QString& p_strCampo, const QString& p_strCampoAdicional,
                                      qint32 p_lngNdxCampo, qint32 p_lngNdxCampoAdicional,
                                      const QString& p_strValorCampo, const QString& p_strValorCampoAdicional,
                                      const QString& p_strTextoComplementario,
                                      const vb::CollectionPtr& p_colValoresAdicionales, bool p_booMostrar,
                                      bool p_booTxtComp_SinMay) {
    // The initialisers are positional and must follow the declaration order of Hallazgo; several
    // neighbours share a type, so a swapped pair would still compile. The finding is a local copy,
    // so the normalising done by the other overload does not reach this caller's strings.
    Hallazgo h{p_strObjeto,          p_lngObjetoNdx,          p_strCampo,
               p_strCampoAdicional,  p_lngNdxCampo,           p_lngNdxCampoAdicional,
               p_strValorCampo,      p_strValorCampoAdicional, p_strTextoComplementario,
               p_colValoresAdicionales, p_booMostrar,         p_booTxtComp_SinMay};
    return booAgregarError(p_lngCodigo, h);
}

// Works in a fixed order: normalise the texts, look up the code, object and fields, build the
// record, apply the limits, count, store. A finding refused by a limit leaves before the counting
// and storing, so the per-type counters cover only accepted records.
bool clsListaErrores::booAgregarError(qint32 p_lngCodigo, Hallazgo& h) {
    return ui::trapErrors(QStringLiteral("Agregar Error"), false, [&] {
        h.strObjeto = normalizado(h.strObjeto);
        h.strCampo = normalizado(h.strCampo);
        for (QString* texto : {&h.strCampoAdicional, &h.strValorCampo, &h.strValorCampoAdicional})
            if (!booBlanco(*texto)) *texto = normalizado(*texto);
        if (!booBlanco(h.strTextoComplementario))
            h.strTextoComplementario =
                h.booTxtComp_SinMay ? h.strTextoComplementario.trimmed() : normalizado(h.strTextoComplementario);

        const clsGestorErrores& ge = *requerido(m_objGestorErrores);
        if (!booExisteError(p_lngCodigo) || !booExisteObjeto(h.strObjeto)) return false;
        // A generic field is accepted without looking for a definition in the object. The
        // additional field has no such exception: when it is not blank, it must be defined for the
        // object.
        if (!ge.booCampoGenerico(h.strCampo) && !booExisteCampo(h.strObjeto, h.strCampo)) return false;
        if (!booBlanco(h.strCampoAdicional) && !booExisteCampo(h.strObjeto, h.strCampoAdicional)) return false;

        const RegErrorPtr registro = objCrearRegError(p_lngCodigo, h);
        if (!registro) {
            avisar(QStringLiteral("Error en la creación del Registro de Error"), QStringLiteral("Agregar Error"));
            return false;
        }
        const DefErrorPtr def = requerido(ge.objDefError(p_lngCodigo));
        if (booRechazadoPorLimite(*def)) return true;
        Contar(*def);
        requerido(m_colErrores)->Add(QVariant::fromValue(registro));
        return true;
    });
}

// This lookup and the two after it each have their own trap, so an exception inside one counts as
// "not defined" and makes booAgregarError return false.
bool clsListaErrores::booExisteError(qint32 codigo) {
    return ui::trapErrors(QStringLiteral("Existe Error"), false,
                          [&] { return requerido(m_objGestorErrores)->objDefError(codigo) != nullptr; });
}

bool clsListaErrores::booExisteObjeto(const QString& objeto) {
    return ui::trapErrors(QStringLiteral("Existe Objeto"), false,
                          [&] { return requerido(m_objGestorErrores)->objDefObjeto(objeto) != nullptr; });
}

bool clsListaErrores::booExisteCampo(const QString& objeto, const QString& campo) {
    return ui::trapErrors(QStringLiteral("Existe Campo"), false,
                          [&] { return requerido(m_objGestorErrores)->objDefCampo(objeto, campo) != nullptr; });
}

// Builds the record from the finding without adding it to the list; booAgregarError decides on
// that afterwards. A null return means that one of the fields could not be created.
RegErrorPtr clsListaErrores::objCrearRegError(qint32 codigo, Hallazgo& h) {
    const QString titulo = QStringLiteral("Crear Objeto RegError");
    return ui::trapErrors(titulo, RegErrorPtr(), [&]() -> RegErrorPtr {
        // Normalising here has no blank test, unlike in booAgregarError, so a text of only spaces
        // becomes "" in the record and, through the reference, in the finding itself.
        h.strObjeto = normalizado(h.strObjeto);
        h.strTextoComplementario =
            h.booTxtComp_SinMay ? h.strTextoComplementario.trimmed() : normalizado(h.strTextoComplementario);
        for (QString* texto : {&h.strCampo, &h.strValorCampo, &h.strCampoAdicional, &h.strValorCampoAdicional})
            *texto = normalizado(*texto);

        auto r = std::make_shared<clsRegError>();
        r->lngCodigo = codigo;
        r->strObjeto = h.strObjeto;
        r->lngObjetoNdx = h.lngObjetoNdx;
        r->strTextoComplementario = h.strTextoComplementario;
        r->booMostrar = h.booMostrar;
        // Counted before the limits: a record refused by a limit still counts.
        if (!h.booMostrar) ++m_lngNoMostrados;
        // Readers always get a collection, empty if none was given. A given one is kept by
        // pointer, so later changes the caller makes to it show in the record.
        r->colValoresAdicionales = h.colValoresAdicionales ? h.colValoresAdicionales : vb::Collection::create();
        r->objCampo = objCrearCampoRegError(h.strCampo, h.lngNdxCampo, h.strValorCampo);
        if (!r->objCampo) {
            avisar(QStringLiteral("Error en la creación del campo"), titulo);
            return nullptr;
        }
        // Without an additional field the pointer stays null, so readers must test
        // objCampoAdicional, whereas objCampo is set in every record returned from here.
        if (!booBlanco(h.strCampoAdicional)) {
            r->objCampoAdicional =
                objCrearCampoRegError(h.strCampoAdicional, h.lngNdxCampoAdicional, h.strValorCampoAdicional);
            if (!r->objCampoAdicional) {
                avisar(QStringLiteral("Error en la creación del campo adicional"), titulo);
                return nullptr;
            }
        }
        return r;
    });
}

CampoRegErrorPtr clsListaErrores::objCrearCampoRegError(const QString& nombre, qint32 ndx, const QString& valor) {
    return ui::trapErrors(QStringLiteral("Crear Objeto CampoRegError"), CampoRegErrorPtr(), [&] {
        auto campo = std::make_shared<clsCampoRegError>();
        campo->strNombre = normalizado(nombre);
        campo->lngNdx = ndx;
        campo->strValor = normalizado(valor);
        return campo;
    });
}

// Compares the counters before the new record is counted: with a maximum of 2, the third warning
// finds 2 >= 2 and is refused. Because running counters are used, removing records from the list
// makes no room for new ones. Messages have no limit. The manager is dereferenced unchecked, as
// booAgregarError has already required it.
bool clsListaErrores::booRechazadoPorLimite(const clsDefError& def) {
    const clsGestorErrores& ge = *m_objGestorErrores;
    if (def.booEsAviso(ge) && m_lngNumMax_Avisos > 0 && m_lngAvisosAgregados >= m_lngNumMax_Avisos) {
        m_booLimiteAvisos = true;
        return true;
    }
    if (def.booEsGrave(ge) && m_lngNumMax_Errores > 0 && m_lngGravesAgregados >= m_lngNumMax_Errores) {
        m_booLimiteGraves = true;
        return true;
    }
    return false;
}

// Must run after booRechazadoPorLimite. Counting first would make a maximum of 1 refuse the very
// first record, since 1 >= 1.
void clsListaErrores::Contar(const clsDefError& def) {
    const clsGestorErrores& ge = *m_objGestorErrores;
    if (def.booEsAviso(ge)) ++m_lngAvisosAgregados;
    if (def.booEsGrave(ge)) ++m_lngGravesAgregados;
    if (def.booEsMensaje(ge)) ++m_lngMensajesAgregados;
}

// --- the first record of a type ---------------------------------------------------

RegErrorPtr clsListaErrores::objPrimerAviso() { return objPrimerObjeto(strCodigoAVISO(), false); }
RegErrorPtr clsListaErrores::objPrimerError() { return objPrimerObjeto(strCodigoGRAVE(), true); }
RegErrorPtr clsListaErrores::objPrimerMensaje() { return objPrimerObjeto(strCodigoMENSAJE(), true); }

// Chooses in three steps: the object with the lowest order among records of the type, then the
// lowest field within that object, then the lowest error order within that field. A record with
// object order 1 and error order 9 therefore beats one with object order 2 and error order 1. Only
// a strictly lower order replaces the current choice, so on a tie the record added first wins.
RegErrorPtr clsListaErrores::objPrimerObjeto(const QString& tipo, bool booAvisarSiNoHay) {
    return ui::trapErrors(QStringLiteral("objPrimerObjeto: ") + tipo, RegErrorPtr(), [&] {
        const clsGestorErrores& ge = *requerido(m_objGestorErrores);
        const QString objeto = strPrimerObjeto(tipo);
        const QString campo = strPrimerCampo(objeto, tipo);
        RegErrorPtr primero;
        qint32 ordenPrimero = 0;
        // When the list has no record of the type, objeto and campo are empty, but the type test
        // alone already rejects each record, so primero stays null.
        for (const RegErrorPtr& r : registros()) {
            if (!ge.booEsTipoRegistro(*r, tipo) || r->strObjeto != objeto || r->objCampo->strNombre != campo)
                continue;
            // The manager can be replaced after recording, so the definition is required again; if
            // it is gone, error 91 ends the search and the trap returns nullptr.
            const qint32 orden = requerido(ge.objDefError(r->lngCodigo))->lngOrden;
            if (!primero || orden < ordenPrimero) {
                primero = r;
                ordenPrimero = orden;
            }
        }
        if (!primero && booAvisarSiNoHay)
            ui::msgBox(QStringLiteral("No se pudo encontrar ningún registro del tipo '") + tipo +
                           QStringLiteral("' en la lista de errores."),
                       ui::Icon::Information);
        return primero;
    });
}

QString clsListaErrores::strPrimerObjeto(const QString& tipo) {
    return ui::trapErrors(QStringLiteral("Primer Objeto Erróneo"), QString(), [&] {
        const clsGestorErrores& ge = *requerido(m_objGestorErrores);
        QString primero;
        qint32 ordenPrimero = 0;
        // A separate flag marks the first match, because 0 is a possible order and cannot stand
        // for "none found yet".
        bool hay = false;
        for (const RegErrorPtr& r : registros()) {
            if (!ge.booEsTipoRegistro(*r, tipo)) continue;
            const qint32 orden = requerido(ge.objDefObjeto(r->strObjeto))->lngOrden;
            if (!hay || orden < ordenPrimero) {
                primero = r->strObjeto;
                ordenPrimero = orden;
                hay = true;
            }
        }
        return primero;
    });
}

// Looks only at records of the object already chosen by strPrimerObjeto, so a field with a lower
// order in another object has no influence.
QString clsListaErrores::strPrimerCampo(const QString& objeto, const QString& tipo) {
    return ui::trapErrors(QStringLiteral("Primer Objeto Erróneo"), QString(), [&] {
        const clsGestorErrores& ge = *requerido(m_objGestorErrores);
        QString primero;
        qint32 ordenPrimero = 0;
        bool hay = false;
        for (const RegErrorPtr& r : registros()) {
            if (!ge.booEsTipoRegistro(*r, tipo) || r->strObjeto != objeto) continue;
            const qint32 orden = lngOrdenCampo(objeto, r->objCampo->strNombre);
            if (!hay || orden < ordenPrimero) {
                primero = r->objCampo->strNombre;
                ordenPrimero = orden;
                hay = true;
            }
        }
        return primero;
    });
}

// The generic test must come first: such a field is accepted at recording without a definition,
// and looking one up here could raise error 91 and end the search. With a generic field and a real
// one of order 30, the real one is chosen, as 30 < 99999999.
qint32 clsListaErrores::lngOrdenCampo(const QString& objeto, const QString& campo) const {
    if (m_objGestorErrores->booCampoGenerico(campo)) return kOrdenCampoGenerico;
    return requerido(m_objGestorErrores->objDefCampo(objeto, campo))->lngOrden;
}

// --- presence and counts ------------------------------------------------------------

bool clsListaErrores::booHayRegistros(const QString& p_strTipo) {
    // Declared outside the lambda because the void trap returns nothing. The return inside the
    // loop leaves only the lambda, and an exception before any match leaves the answer false.
    bool hay = false;
    ui::trapErrorsVoid(QStringLiteral("booHayRegistros"), [&] {
        const clsGestorErrores& ge = *requerido(m_objGestorErrores);
        for (const RegErrorPtr& r : registros()) {
            if (ge.booEsTipoRegistro(*r, p_strTipo)) {
                hay = true;
                return;
            }
        }
    });
    return hay;
}

bool clsListaErrores::booHayErroresGraves() { return booHayRegistros(strCodigoGRAVE()); }
bool clsListaErrores::booHayAvisos() { return booHayRegistros(strCodigoAVISO()); }
bool clsListaErrores::booHayMensajes() { return booHayRegistros(strCodigoMENSAJE()); }

// Counts by the definitions of the manager passed in, which need not be the list's own. Types are
// compared trimmed and upper-cased, and a record whose code has no definition there is skipped.
// Failures are swallowed without a box here, unlike in the trapped methods above.
qint32 clsListaErrores::lngContarRegistros(const clsGestorErrores& ge, const QString& tipo) const {
    qint32 n = 0;
    try {
        const QString buscado = normalizado(tipo);
        for (const RegErrorPtr& r : registros()) {
            const DefErrorPtr def = ge.objDefError(r->lngCodigo);
            if (def && normalizado(def->strTipo) == buscado) ++n;
        }
    } catch (...) {
        // The count so far is the answer.
    }
    return n;
}

// Walks the records on each call, so removals are reflected: after recording three grave errors
// and removing one, this gives 2 while lng_NumErroresGraves_Rapida still gives 3.
qint32 clsListaErrores::lngNumErroresGraves(const clsGestorErrores& p_objGesErr) const {
    return lngContarRegistros(p_objGesErr, strCodigoGRAVE());
}

qint32 clsListaErrores::lngNumAvisos(const clsGestorErrores& p_objGesErr) const {
    return lngContarRegistros(p_objGesErr, strCodigoAVISO());
}

qint32 clsListaErrores::lngNumMensajes(const clsGestorErrores& p_objGesErr) const {
    return lngContarRegistros(p_objGesErr, strCodigoMENSAJE());
}
