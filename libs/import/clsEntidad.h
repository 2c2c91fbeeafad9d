#pragma once

#include "platform/vb/collection.h"

#include <QMetaType>
#include <QString>
#include <memory>

// One importable entity: a row of the entity table IMPORTACION_ENTIDADES,
// with its texts in the language of strIdioma ("E" Basque, anything else
// Spanish).
class clsEntidad {
public:
    QString strIdioma = QStringLiteral("C");
    QString strNombre;
    QString strDescricion;
    QString strDescripcionPlural;
    QString strPadre;  // its own name for an entity without parent
    QString strListaMensaje;
    QString strListaCodigo;
    QString strListaCampo;
    QString strTipoRegistro;
    QString strMensajeRechazo;
    vb::CollectionPtr colFrases = vb::Collection::create();
    vb::CollectionPtr colEntidadesAsociadas = vb::Collection::create();
    vb::CollectionPtr colEntidadesDependientes = vb::Collection::create();

    // Loads the members from one row (values keyed by upper-cased column
    // name). A missing column shows a box titled "Cargar Entidad"; the later
    // members are still loaded and the answer is False.
    bool booCargar(const vb::Collection& p_Dato);
    // Whether the name is one of the associated entities (case ignored, blanks not).
    bool booEsEntidadAsociada(const QString& p_strEntidad) const;
    // Whether the entity takes part in the existing-data step: its first
    // sentence is not "-".
    bool booComprobarExistencia() const;
    bool booTienePadre() const { return strPadre != strNombre; }
};

using EntidadPtr = std::shared_ptr<clsEntidad>;
Q_DECLARE_METATYPE(EntidadPtr)
