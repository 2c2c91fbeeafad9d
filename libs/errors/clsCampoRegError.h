#pragma once

#include <QString>
#include <memory>

// One field of a recorded finding: its name and value (trimmed and
// upper-cased) and the occurrence index given by the caller.
class clsCampoRegError {
public:
    QString strNombre;
    qint32 lngNdx = 0;
    QString strValor;
};

using CampoRegErrorPtr = std::shared_ptr<clsCampoRegError>;
