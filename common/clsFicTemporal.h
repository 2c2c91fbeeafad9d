#pragma once

#include <QString>

// Gives other components the temporary folder and the names of new temporary
// files. The caller uses the file and deletes it; this class never removes one.
class clsFicTemporal {
public:
    // The temporary folder exactly as the platform reports it, with its final "/".
    QString strGetTempPath() const;
    // Full path of a new, empty file in that folder whose name begins with "VOV";
    // the file is created exclusively, so the name is the caller's alone. Empty
    // when no file could be made; nothing is shown.
    QString strCrear() const;
};
