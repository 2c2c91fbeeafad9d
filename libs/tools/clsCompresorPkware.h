#pragma once

#include <QString>

// Compresses one file into another, and expands one file into another, in the
// PKWARE DCL format, with a 4096-byte dictionary and coded literals. Keeps no
// state between calls.
class clsCompresorPkware {
public:
    bool bPKWExtract(const QString& sSource, const QString& sDestiny) const;
    bool bPKWCompress(const QString& sSource, const QString& sDestiny) const;
    // The same stream into a run's own work file: written without waiting for
    // the disk; a failed compression removes what it wrote.
    bool bPKWCompressTrabajo(const QString& sSource, const QString& sDestiny) const;
};
