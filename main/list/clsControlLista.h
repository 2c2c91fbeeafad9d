#pragma once

#include "platform/vb/collection.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

// One column of a record list: where its values come from, how wide and how
// aligned it is shown, its caption and the kind of its values. The list
// control reads one definitions row per column into it; everything else only
// reads the attributes.
//
// The type code decides the value kind and is compared exactly, letter case
// and length included: "str" is no text code, "PR2" is a percentage with two
// decimals and "PR" or "PR12" none.
class clsControlLista {
public:
    // --- the raw definitions row, read by field name ---
    void colPropiedades(const vb::CollectionPtr& p_colPropiedades) { m_propiedades = p_colPropiedades; }
    // The row's value; a missing key or row raises the collection's error.
    QVariant Propiedad(const QString& p_varClave) const;
    // The value converted, or "" / 0 when the row holds no value under the key.
    QString strPropiedad(const QString& p_varClave) const;
    qint32 lngPropiedad(const QString& p_varClave) const;
    qint16 intPropiedad(const QString& p_varClave) const;
    bool booExiste(const QString& p_varClave, QVariant* p_varValor = nullptr) const;
    // Present and neither Empty nor Null.
    bool booTieneValor(const QString& p_varClave, QVariant* p_varValor = nullptr) const;

    // --- attributes ---
    QString strNombre() const { return m_nombre; }
    qint16 intIndex() const { return m_index; }
    QString strTabla() const { return m_tabla; }
    QString strOrigenDato() const { return m_origenDato; }
    qint32 lngAncho() const { return m_ancho; }
    bool booFijo() const { return m_fijo; }
    bool booIndice() const { return m_indice; }
    QString strEtiqueta() const { return m_etiqueta; }
    bool booCabecera() const { return m_cabecera; }
    QString strAlineacion() const { return m_alineacion; }
    qint16 intMaxLong() const { return m_maxLong; }
    QString strTipoDato() const { return m_tipoDato; }
    bool booEsClave() const { return m_esClave; }

    // --- kind of the values, by the type code ---
    bool booTexto() const;
    bool booNumerico() const;
    bool booNumericoEntero() const;
    bool booNumericoNum() const;
    bool booNumericoLng() const;
    bool booNumericoCur() const;
    bool booNumericoDecimal() const;
    bool booNumericoDoble() const;
    bool booImporte() const;
    bool booPorcentaje() const;
    bool booFecha() const;
    bool booBooleano() const;

    // Appends one sort entry {"CAMPO": p_strCampo, "TIPO_ORDEN": p_strTipoOrden}
    // to the order; uses nothing of the column itself.
    bool booEstablecerOrden(const QString& p_strCampo, const vb::CollectionPtr& p_colOrden,
                            const QString& p_strTipoOrden) const;

private:
    friend class ctrlLista;  // the only writer of the attributes

    vb::CollectionPtr m_propiedades;
    QString m_nombre;
    qint16 m_index = 0;
    QString m_origenDato;
    QString m_tabla;
    qint32 m_ancho = 0;
    bool m_fijo = false;
    bool m_indice = false;
    QString m_alineacion;
    qint16 m_maxLong = 0;
    QString m_etiqueta;
    bool m_cabecera = false;
    QString m_tipoDato;
    bool m_esClave = false;
};

using clsControlListaPtr = std::shared_ptr<clsControlLista>;
Q_DECLARE_METATYPE(clsControlListaPtr)
