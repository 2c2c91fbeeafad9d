/*
 * Reads funnel through Propiedad: booExiste turns its exceptions into false, booTieneValor also
 * rejects Empty and Null, and the typed readers convert only what passes that test. The conversion
 * runs outside the try block, so a value of the wrong type reaches the caller as an error instead
 * of passing for a missing property.
 */
#include "libs/general/clsColPropiedades.h"

#include "platform/vb/conversion.h"
#include "platform/vb/error.h"
#include "platform/vb/variant.h"

#include <exception>

QVariant clsColPropiedades::Propiedad(const QVariant& p_varClave) const {
    if (!m_colPropiedades) throw vb::Error::standard(vb::err::ObjectRequired);
    return m_colPropiedades->Item(p_varClave);
}

bool clsColPropiedades::booExiste(const QVariant& p_varClave, QVariant* p_varValor) const {
    QVariant valor;
    try {
        // Read into a local first, so a failed read leaves p_varValor untouched.
        valor = Propiedad(p_varClave);
    } catch (const std::exception&) {
        return false;
    }
    if (p_varValor) *p_varValor = valor;
    return true;
}

bool clsColPropiedades::booTieneValor(const QVariant& p_varClave, QVariant* p_varValor) const {
    QVariant valor;
    if (!booExiste(p_varClave, &valor)) return false;
    // Handed over before the Empty and Null test: an item holding Null answers false, yet
    // p_varValor receives that Null.
    if (p_varValor) *p_varValor = valor;
    return !vb::IsEmpty(valor) && !vb::IsNull(valor);
}

QString clsColPropiedades::strPropiedad(const QVariant& p_varClave) const {
    QVariant v;
    return booTieneValor(p_varClave, &v) ? vb::CStr(v) : QString();
}

qint32 clsColPropiedades::lngPropiedad(const QVariant& p_varClave) const {
    QVariant v;
    return booTieneValor(p_varClave, &v) ? vb::CLng(v) : 0;
}

qint16 clsColPropiedades::intPropiedad(const QVariant& p_varClave) const {
    QVariant v;
    return booTieneValor(p_varClave, &v) ? vb::CInt(v) : qint16(0);
}

vb::Currency clsColPropiedades::curPropiedad(const QVariant& p_varClave) const {
    QVariant v;
    return booTieneValor(p_varClave, &v) ? vb::CCur(v) : vb::Currency();
}

double clsColPropiedades::dblPropiedad(const QVariant& p_varClave) const {
    QVariant v;
    return booTieneValor(p_varClave, &v) ? vb::CDbl(v) : 0.0;
}
