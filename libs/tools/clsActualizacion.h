#pragma once

#include "platform/vb/collection.h"

#include <QString>

#include <tuple>

// The update descriptor the update server publishes: the version offered, the
// address, size and digests of the update program, the date and the change
// reports in each language.
class clsActualizacion {
public:
    // The proof that a descriptor was published for this program.
    static constexpr const char* kCheck = "1330";

    qint32 lngAppMajor = 0;
    qint32 lngAppMinor = 0;
    qint32 lngAppRevision = 0;
    QString strFile;
    qint32 lngSize = 0;
    QString strControl;
    QString strSha256;  // 64 hexadecimal digits of the update program, "" when not published
    QString strDate;
    QString strCheck;
    QString strMensajeError;

    bool booCargarArchivoIAV(const QString& p_strArchivo);
    // The report of a language, falling back to Spanish, then to the first; null when none.
    vb::CollectionPtr colInforme(const QString& p_strIdioma) const;
    QString strDescripcionVersion_Numero() const;
    QString strDescripcionVersion() const;
    // One number for the version; parts of 100 or more collide, so it decides nothing.
    qint32 lngVersionUnica() const;
    // The version as (major, minor, revision), compared part by part.
    std::tuple<qint32, qint32, qint32> version() const { return {lngAppMajor, lngAppMinor, lngAppRevision}; }

    // The number at the start of a value: digits, a point begins decimals,
    // anything else ends it; rounded to a whole number.
    static qint32 lngNumero(const QString& valor);

private:
    void leer(const QString& archivo);
    vb::CollectionPtr m_informes = vb::Collection::create();
};
