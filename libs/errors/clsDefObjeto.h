#pragma once

#include "libs/errors/clsDefCampo.h"
#include "platform/vb/collection.h"

#include <QMetaType>
#include <QString>
#include <memory>

// One business object as the error manager describes it: its name as stored,
// its descriptions with the run-time variables replaced, its order, and its
// fields (DefCampoPtr items keyed by field name, in field order).
class clsDefObjeto {
public:
    QString strNombre;
    QString strDesCas;
    QString strDesEus;
    qint32 lngOrden = 0;
    vb::CollectionPtr colCampos = vb::Collection::create();

    // The field's definition, or nullptr after a box titled "Propiedad Obtener
    // Campo". The name comes back trimmed and upper-cased.
    DefCampoPtr objCampo(QString& p_strNombreCampo) const;
    DefCampoPtr objCampo(const QString& p_strNombreCampo) const;
};

using DefObjetoPtr = std::shared_ptr<clsDefObjeto>;
Q_DECLARE_METATYPE(DefObjetoPtr)
