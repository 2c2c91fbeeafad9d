#pragma once

#include "platform/vb/collection.h"

#include <QMetaType>
#include <QString>
#include <memory>

// One group (one node) of an error tree: a caption, a type that chooses its
// picture, an expanded-or-not flag, the keys of its child groups and its error
// lines (each a collection of three texts: message, field, value).
class clsGrupoErrores {
public:
    clsGrupoErrores();

    QString strClave() const { return m_clave; }
    void strClave(const QString& v) { m_clave = v; }
    QString strClavePadre() const { return m_clavePadre; }
    void strClavePadre(const QString& v) { m_clavePadre = v; }
    QString strDescripcion() const { return m_descripcion; }
    void strDescripcion(const QString& v) { m_descripcion = v; }
    bool booDesplegado() const { return m_desplegado; }
    void booDesplegado(bool v) { m_desplegado = v; }
    QString strTipoGrupo() const { return m_tipoGrupo; }
    void strTipoGrupo(const QString& v) { m_tipoGrupo = v; }
    // The child groups' keys, each stored under itself, in the order linked.
    vb::CollectionPtr colHijos() const { return m_hijos; }
    void colHijos(const vb::CollectionPtr& v) { m_hijos = v; }
    vb::CollectionPtr colErrores() const { return m_errores; }
    void colErrores(const vb::CollectionPtr& v) { m_errores = v; }
    // The picture of the type: 3 "INFORMATIVO", 2 "GRUPO", 1 "ERROR", 0 none.
    qint16 intImagen() const;

    void AgregarError(const QString& p_strMensaje, const QString& p_strCampo, const QString& p_strValor);
    // The lines of this group and of every group below it, found in the tree's
    // group collection; 0 after a box when a child is not there.
    qint32 lngNumeroErrores(const vb::CollectionPtr& p_colErrores) const;
    void EliminarHijo(const QString& p_strClave);

private:
    QString m_clave;
    QString m_clavePadre;
    QString m_descripcion;
    bool m_desplegado = false;
    QString m_tipoGrupo;
    vb::CollectionPtr m_hijos;
    vb::CollectionPtr m_errores;
};

using GrupoErroresPtr = std::shared_ptr<clsGrupoErrores>;
Q_DECLARE_METATYPE(GrupoErroresPtr)

// The group held as an item of a group collection; error 13 when the item is none.
GrupoErroresPtr GrupoDe(const QVariant& item);
