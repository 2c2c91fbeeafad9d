#pragma once

#include "platform/vb/collection.h"

#include <QMetaType>
#include <QString>
#include <memory>

// One print document of a definition: its code, its description in the
// engine's language and the mark names that its pages may set.
class clsDocumentoImpresion {
public:
    QString strCodigo() const { return m_codigo; }
    void strCodigo(const QString& valor) { m_codigo = valor; }
    QString strDescripcion() const { return m_descripcion; }
    void strDescripcion(const QString& valor) { m_descripcion = valor; }
    // Nothing before the first booAsignarPopiedades.
    vb::CollectionPtr colMarcasRegistradas() const { return m_marcas; }

    // Fills the document from one row of the documents query (ID_DOCUMENTO,
    // DESCRIPCION, MARCAS); a failing step shows its box and the result is False.
    bool booAsignarPopiedades(const vb::CollectionPtr& p_Datos);
    bool booMarcaRegistrada(const QString& p_strMarca) const;

private:
    QString m_codigo;
    QString m_descripcion;
    vb::CollectionPtr m_marcas;
};

using DocumentoImpresionPtr = std::shared_ptr<clsDocumentoImpresion>;
Q_DECLARE_METATYPE(DocumentoImpresionPtr)
