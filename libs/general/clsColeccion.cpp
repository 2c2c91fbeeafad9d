#include "libs/general/clsColeccion.h"

#include "common/FuncionesBasicas.h"
#include "platform/vb/conversion.h"

#include <exception>

// One collection holds the items under their keys, so the key of an item and
// its position can never drift apart as separate lists of keys and of
// positions recorded at addition time would after a removal.

void clsColeccion::Add(const QVariant& p_varItem, const QString& p_strClave) {
    if (!m_colElementos) m_colElementos = vb::Collection::create();
    const QString clave = FuncionesBasicas::booStrVacio(p_strClave) ? QString() : p_strClave;
    if (!clave.isEmpty() && m_colElementos->Exists(clave)) return;
    m_colElementos->Add(p_varItem, clave);
}

const vb::Collection& clsColeccion::NewEnum() const {
    static const vb::Collection vacia;
    return m_colElementos ? *m_colElementos : vacia;
}

void clsColeccion::Remove(const QVariant& p_varClave) {
    if (!m_colElementos) return;
    try {
        if (p_varClave.typeId() == QMetaType::QString)
            m_colElementos->Remove(p_varClave.toString());
        else
            m_colElementos->Remove(qsizetype(vb::CLng(p_varClave)));
    } catch (const std::exception&) {
        // A missing key or position removes nothing.
    }
}

QVariant clsColeccion::Item(const QVariant& p_varClave) const {
    if (!m_colElementos) return QVariant();
    try {
        return m_colElementos->Item(p_varClave);
    } catch (const std::exception&) {
        return QVariant();
    }
}

QString clsColeccion::strClave(qint32 p_lngIndice) const {
    if (!m_colElementos || p_lngIndice < 1 || p_lngIndice > m_colElementos->Count()) return QString();
    return m_colElementos->KeyAt(p_lngIndice);
}

qint32 clsColeccion::lngIndice(const QString& p_strClave) const {
    if (!m_colElementos || p_strClave.isEmpty()) return 0;
    return qint32(m_colElementos->IndexOf(p_strClave));
}

qint32 clsColeccion::lngCount() const { return m_colElementos ? qint32(m_colElementos->Count()) : 0; }

void clsColeccion::Clear() { FuncionesBasicas::lngBorrarColeccion(m_colElementos); }
