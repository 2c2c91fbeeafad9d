#pragma once

#include <QMetaType>
#include <QString>
#include <memory>

class clsGestorErrores;

// One error definition: the code, its texts in both languages (run-time
// variables already replaced), its order and its type. The type is stored in
// its full upper-case form ("GRAVE", "AVISO", "MENSAJE") when the manager loads
// it, so that every comparison of types agrees with the type tests.
class clsDefError {
public:
    qint32 lngCodigo = 0;
    QString strDesCas;
    QString strDesEus;
    qint32 lngOrden = 0;
    QString strTipo;

    // True for "GRAVE", "AVISO" or "MENSAJE" in any case, blanks around
    // allowed; the short forms are not accepted here. The argument comes back
    // trimmed and upper-cased.
    bool booValidarTipoError(QString& p_strTipo) const;
    bool booValidarTipoError(const QString& p_strTipo) const;

    // The type tests: the stored type, trimmed and upper-cased, against the
    // manager's constant or its short form ("AVI", "GRV", "MEN").
    bool booEsAviso(const clsGestorErrores& p_objGesErrores) const;
    bool booEsGrave(const clsGestorErrores& p_objGesErrores) const;
    bool booEsMensaje(const clsGestorErrores& p_objGesErrores) const;
};

using DefErrorPtr = std::shared_ptr<clsDefError>;
Q_DECLARE_METATYPE(DefErrorPtr)
