#pragma once

#include "platform/vb/collection.h"

#include <QString>
#include <QVariant>

#include <cstring>

class clsgestorObjetos;

// One field of a connection's table: the database field, the object property
// whose value it holds, its kind of database value ("NUM", "TXT", "FEC") and
// whether it belongs to the table's key.
class clsConexionCampo {
public:
    const QString& strTipo() const { return m_strTipo; }
    const QString& strObjeto() const { return m_strObjeto; }
    const QString& strPropiedad() const { return m_strPropiedad; }
    bool booClave() const { return m_booClave; }
    const QString& strNombre() const { return m_strNombre; }
    // "[" + name + "]".
    QString strNombreSQL() const;

    // The value to bind for this field, from the instance of its object in the
    // data set: vb::Null() where the database gets NULL (an empty text, a zero
    // number, an impossible date); numbers as numbers; texts trimmed and cut
    // to the property's length; Booleans "S"/"N"; dates "YYYY-MM-DD". A value
    // that cannot be read is shown in a box "strValorBAS" and gives NULL.
    QVariant varValorBAS(const vb::CollectionPtr& p_Valores, clsgestorObjetos& p_GestorObjetos) const;
    // The same with the instance of the field's object already found (nullptr
    // when the data set lacks it: the box, then NULL).
    QVariant varValorBAS(const vb::Collection* p_Instancia, clsgestorObjetos& p_GestorObjetos) const;

    // Takes CAMPO, CLAVE, OBJETO, PROPIEDAD, TIPO_BAS from the row, upper-cased
    // and trimmed. Refuses (box, false) a kind other than NUM/TXT/FEC and a
    // field name that cannot stand between brackets.
    bool booCargarPropiedades(const QString& p_strConexion, const QString& p_strTabla, const vb::Collection& p_Fila);

    // The property's memory type and length as the object manager gives them.
    // Asked once per manager and set of loaded definitions: every statement
    // and every row would otherwise ask again for each field.
    struct Metadatos {
        QString strTipoMemoria;
        qint32 lngNumero = 0;
    };
    const Metadatos& metadatos(clsgestorObjetos& p_GestorObjetos) const;

    // Whether a text needs nothing done to go either way between memory and
    // database: nothing to trim at either end, and no longer than `n`
    // characters when n > 0.
    static bool booTextoTal(const QString& texto, qint32 n);

    // The same text, unit for unit (what == says, without the general
    // comparison, for the few short names compared once per value).
    static bool booMismoTexto(const QString& a, const QString& b) {
        return a.size() == b.size() &&
               (a.constData() == b.constData() ||
                std::memcmp(a.constData(), b.constData(), size_t(a.size()) * sizeof(QChar)) == 0);
    }

    // The 1-based position of the property in an instance of its object, 0
    // when it has none. The position found last is tried first: instances of
    // one object hold their properties in the same order.
    qsizetype posicionEn(const vb::Collection& p_Instancia) const;

private:
    QString m_strNombre;
    bool m_booClave = false;
    QString m_strObjeto;
    QString m_strPropiedad;
    QString m_strTipo;

    mutable Metadatos m_metadatos;
    mutable const clsgestorObjetos* m_gestorMetadatos = nullptr;
    mutable const void* m_definicionesMetadatos = nullptr;
    mutable qsizetype m_posicion = 0;
};
