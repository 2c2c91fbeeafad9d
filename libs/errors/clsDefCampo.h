#pragma once

#include <QMetaType>
#include <QString>
#include <memory>

// One field of a business object as the error manager describes it: the name
// and the two descriptions as stored (field descriptions take no run-time
// variables) and the field's order within its object.
class clsDefCampo {
public:
    QString strNombre;
    QString strDesCas;
    QString strDesEus;
    qint32 lngOrden = 0;
};

using DefCampoPtr = std::shared_ptr<clsDefCampo>;
Q_DECLARE_METATYPE(DefCampoPtr)
