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
    clsDatoImp() = default;
    // The record's parts given at once: no empty field map is made to be replaced.
    clsDatoImp(vb::CollectionPtr p_colMac, QString p_strEntidad, QString p_strClave, QString p_strClavePadre)
        : colMac(std::move(p_colMac)), strEntidad(std::move(p_strEntidad)), strClave(std::move(p_strClave)),
          strClavePadre(std::move(p_strClavePadre)) {}

    vb::CollectionPtr colMac = vb::Collection::create();
    QString strEntidad;
    QString strClave;
    QString strClavePadre;
};

using DatoImpPtr = std::shared_ptr<clsDatoImp>;
Q_DECLARE_METATYPE(DatoImpPtr)
