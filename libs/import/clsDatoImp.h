#pragma once

#include "platform/vb/collection.h"

#include <QMetaType>
#include <QString>
#include <memory>

// One record that the reading pass accepted, handed to the host at the import
// step: its field values keyed "K_" and the field's counter, its entity, its
// key ("K_" and a running number) and its parent record's key.
class clsDatoImp {
public:
    vb::CollectionPtr colMac = vb::Collection::create();
    QString strEntidad;
    QString strClave;
    QString strClavePadre;
};

using DatoImpPtr = std::shared_ptr<clsDatoImp>;
Q_DECLARE_METATYPE(DatoImpPtr)
