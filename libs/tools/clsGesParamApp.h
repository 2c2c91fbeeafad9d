#pragma once

#include <QString>

// The configuration command: shows the application configuration dialog over
// the program settings file.
class clsGesParamApp {
public:
    void Gestionar(const QString& p_strIdioma, const QString& p_strINI, const QString& p_strBdW,
                   const QString& p_strBdN, const QString& p_strEXE, qint32 p_lngAppMajor, qint32 p_lngAppMinor,
                   qint32 p_lngAppRevision, bool p_booHabiliarCSA = false);

    // The group's texts by number, 1 to 31, in each language.
    static QString strTexto(int numero, bool euskera);
};
