/*
 * Reads a column's definitions row with conversions that tolerate missing values, and sorts the
 * column's type code into value kinds. The row is reached through m_propiedades: Propiedad insists
 * on it, while the other readers go through booExiste and booTieneValor and fall back to "" or 0.
 * The kind tests look at m_tipoDato alone and do not need the row.
 */
#include "main/list/clsControlLista.h"

#include "platform/ui/buttoncaptions.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"
#include "platform/vb/variant.h"

namespace {

// Turns a missing collection into error 91, so that it can be caught like other program errors
// instead of being dereferenced.
const vb::Collection& fila(const vb::CollectionPtr& propiedades) {
    if (!propiedades) throw vb::Error(91, QStringLiteral("Variable de objeto o de bloque With no establecida"));
    return *propiedades;
}

}  // namespace

QVariant clsControlLista::Propiedad(const QString& p_varClave) const { return fila(m_propiedades).Item(p_varClave); }

// A missing row counts as a missing key here. p_varValor may be null, and it is left untouched
// when the key is not found.
bool clsControlLista::booExiste(const QString& p_varClave, QVariant* p_varValor) const {
    if (!m_propiedades) return false;
    const std::optional<QVariant> valor = m_propiedades->find(p_varClave);
    if (!valor) return false;
    if (p_varValor) *p_varValor = *valor;
    return true;
}

// The value is handed out even when it is Empty or Null and the result is false, so the caller
// must go by the result.
bool clsControlLista::booTieneValor(const QString& p_varClave, QVariant* p_varValor) const {
    QVariant valor;
    if (!booExiste(p_varClave, &valor)) return false;
    if (p_varValor) *p_varValor = valor;
    return valor.isValid() && !vb::IsNull(valor);
}

QString clsControlLista::strPropiedad(const QString& p_varClave) const {
    QVariant valor;
    return booTieneValor(p_varClave, &valor) ? vb::CStr(valor) : QString();
}

// Absent, Empty and Null values give 0, so a caller cannot tell them from a stored 0.
qint32 clsControlLista::lngPropiedad(const QString& p_varClave) const {
    QVariant valor;
    return booTieneValor(p_varClave, &valor) ? vb::CLng(valor) : 0;
}

qint16 clsControlLista::intPropiedad(const QString& p_varClave) const {
    QVariant valor;
    return booTieneValor(p_varClave, &valor) ? vb::CInt(valor) : qint16(0);
}

bool clsControlLista::booTexto() const {
    return m_tipoDato == u"STR" || m_tipoDato == u"TXT" || m_tipoDato == u"TX";
}
bool clsControlLista::booNumericoEntero() const { return m_tipoDato == u"NE"; }
bool clsControlLista::booNumericoNum() const { return m_tipoDato == u"NUM"; }
bool clsControlLista::booNumericoLng() const { return m_tipoDato == u"LNG"; }
bool clsControlLista::booNumericoCur() const { return m_tipoDato == u"CUR"; }
bool clsControlLista::booNumericoDecimal() const { return m_tipoDato == u"ND"; }
bool clsControlLista::booNumericoDoble() const { return m_tipoDato == u"NB"; }
bool clsControlLista::booImporte() const { return m_tipoDato == u"IMP" || m_tipoDato == u"IM"; }
bool clsControlLista::booPorcentaje() const { return m_tipoDato.size() == 3 && m_tipoDato.startsWith(u"PR"); }
bool clsControlLista::booFecha() const { return m_tipoDato == u"FE"; }
bool clsControlLista::booBooleano() const { return m_tipoDato == u"BO"; }

// Amounts count as numeric, but percentages, dates and truth values do not. Code that treats
// amounts apart has to test booImporte first, as ctrlLista::booTipo does.
bool clsControlLista::booNumerico() const {
    return booNumericoEntero() || booNumericoDecimal() || booNumericoDoble() || booImporte() || booNumericoNum() ||
           booNumericoLng() || booNumericoCur();
}

bool clsControlLista::booEstablecerOrden(const QString& p_strCampo, const vb::CollectionPtr& p_colOrden,
                                         const QString& p_strTipoOrden) const {
    try {
        auto entrada = vb::Collection::create();
        entrada->Add(p_strCampo, QStringLiteral("CAMPO"));
        entrada->Add(p_strTipoOrden, QStringLiteral("TIPO_ORDEN"));
        // Called for its check alone: without an order collection it raises error 91, which ends
        // in the box below and a false result.
        fila(p_colOrden);
        // Added without a key, so the same field can stand in the order more than once.
        p_colOrden->Add(entrada);
        return true;
    } catch (const vb::Error&) {
        ui::msgBox(ui::currentExceptionText(), ui::Icon::Information, ui::Buttons::OK, QStringLiteral("Establecer Orden"));
        return false;
    }
}
