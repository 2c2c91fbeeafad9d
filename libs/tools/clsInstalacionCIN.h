#pragma once

#include <QString>

#include <random>

// The help-page package: a ZIP archive of the pages under numbered aliases with
// an index (A00000.DAT) of alias, file name and sub-path. Installed once per
// version of the package into its folder of pages; built from a folder of pages
// only on a development machine.
class clsInstalacionCIN {
public:
    // The development guard: a folder and a settings file below the user's
    // Windows folder, whose presence alone allows building packages.
    static constexpr const char* kCarpetaDesarrollo = "VOVDESARROLLO";
    static constexpr const char* kFicheroDesarrollo = "GENAYUDA.INI";

    clsInstalacionCIN();

    bool booInstalarPaquete_CIN(const QString& p_strArchivoCIN, const QString& p_strRutaMetafiles = QString());
    bool booGenerarPaquete_CIN(const QString& p_strArchivoCIN, const QString& p_strRutaMetafiles = QString());
    void GestionarArchivoCIN(const QString& p_strArchivoCIN, const QString& p_strRutaMetafiles = QString());

    // "yyyymmdd-hhnnss-" and the size in 12 digits; 2000-01-01 and 0 for a missing file.
    static QString strFirmaPaquete(const QString& archivo);
    static QString strCarpetaPaginas(const QString& archivoCIN, const QString& rutaMetafiles);
    // The settings file that records the package last installed: beside the
    // folder of pages, named as the package with the extension "ini" (beside
    // the package itself when the pages go to their default folder). A package
    // in a read-only program folder installs into a folder of the user's and
    // keeps its record there.
    static QString strFicheroCompanero(const QString& archivoCIN, const QString& rutaMetafiles = QString());
    static bool booGuardaDesarrollo();

private:
    QString strCarpetaTrabajo(const QString& base);
    bool booInstalarIndice(const QString& trabajo, const QString& paginas, bool& fallo);
    void instalar(const QString& archivoCIN, const QString& trabajo, const QString& paginas, bool& fallo);
    void generar(const QString& archivoCIN, const QString& origen, const QString& trabajo, bool& fallo);

    std::mt19937 m_azar;
};
