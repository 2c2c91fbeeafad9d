#pragma once

#include "libs/files/clsProcesadorFicheros.h"

#include <QMetaType>
#include <QString>
#include <memory>

// A record format table that the host registered, with the record processor
// that holds its formats once the manager has loaded them.
class clsFtoImportacion {
public:
    QString strNombre;  // upper-cased and trimmed: the key in the manager's list
    QString strFichero;  // the format table's name
    QString strDescripcion;  // shown in the wizard's format list
    std::shared_ptr<clsProcesadorFicheros> objGesFicheros = std::make_shared<clsProcesadorFicheros>();
    // Kept for the host; the library does not read them.
    bool booEditable = false;
    QString strNotaAviso;
};

using FtoImportacionPtr = std::shared_ptr<clsFtoImportacion>;
Q_DECLARE_METATYPE(FtoImportacionPtr)
