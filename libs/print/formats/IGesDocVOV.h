#pragma once

#include "platform/vb/collection.h"

#include <QString>

#include <memory>

class clsFTP;

// What the VOV container needs of the document manager that loads it: the FTP
// object a report-form container without FTP data of its own uses, the folder
// of the print libraries, and the unpacking of a print library it fetched. The
// document manager implements it; this library stays below the documents one.
class IGesDocVOV {
public:
    virtual ~IGesDocVOV() = default;

    virtual std::shared_ptr<clsFTP> objFTP() const = 0;
    virtual QString strBiblioteca() const = 0;
    // With p_booDescomprimir false: nothing, True. Otherwise unpacks the library
    // file <p_strBiblioteca>/<code>/<library file> into <p_strBiblioteca>/<code>/<version>;
    // failures go to the log as error lines.
    virtual bool booGestionarComprimidoBiblioteca(bool p_booDescomprimir, const QString& p_strBiblioteca,
                                                  const QString& p_strCodigo, const QString& p_strVersion,
                                                  vb::CollectionPtr& p_colInforme) = 0;
};
