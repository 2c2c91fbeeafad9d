#pragma once

#include "platform/vb/collection.h"

#include <QString>
#include <QtGlobal>

#include <memory>

class clsFTP;
class IGesDocVOV;
class RegistroMotor;
namespace dao {
class Database;
}

// The VOV container: a printed document in one file. Format 1 ("IMP",
// "WMF+RIM") carries typed header lines, the pre-print images, the print
// records and the integrity mark; format 2 ("XML", "XML:RP") carries header
// lines, variables and an XML report, which is turned into print records with
// definition files fetched by FTP. The header lines follow the record layouts
// of a table (FORMATO_VOV). Every step reports into the caller's operation
// log, while the engine log's switch is on; no box is shown.
class clsFicIMP {
public:
    // The engine log's switch: the caller's (nullptr: logging off).
    explicit clsFicIMP(const RegistroMotor* p_Registro = nullptr);
    ~clsFicIMP();
    clsFicIMP(const clsFicIMP&) = delete;
    clsFicIMP& operator=(const clsFicIMP&) = delete;

    // After a load: the print records, the extracted images by pre-print code
    // (each its CAW values and "ARCHIVO", a temporary file this object deletes
    // when it ends), the variables by upper-case name ({NOMBRE, VALOR}) and,
    // for a format-2 file, the FTP object used.
    vb::CollectionPtr colRegsRIM;
    vb::CollectionPtr colArchivosWMF;
    vb::CollectionPtr colVariables;
    std::shared_ptr<clsFTP> objFTP;

    bool booCargarFormato(const std::shared_ptr<dao::Database>& p_Dtb, vb::CollectionPtr& p_colInforme,
                          const QString& p_strTabla = QStringLiteral("FORMATO_VOV"));
    // Writes a format-1 container; an empty p_strFichero gets a new temporary name.
    bool booGenerarFichero(const QString& p_strRIM, qint32 p_lngNumRIM, const vb::CollectionPtr& p_colWMF,
                           const vb::CollectionPtr& p_colVariablesInternet, QString& p_strFichero,
                           vb::CollectionPtr& p_colInforme);
    // Reads a container of either format; p_booGuardar comes back True for format 2.
    bool booCargar(const QString& p_strFichero, IGesDocVOV* p_objGesDoc, bool& p_booGuardar,
                   vb::CollectionPtr& p_colInforme);
    // Print records from an XML report with the definition files and the print
    // library of <p_strBiblioteca>/<code>/<version>, fetched by FTP first.
    bool booGenerarArchivoRIM(const QString& p_strFic_FXRP, std::shared_ptr<clsFTP>& p_objFTP,
                              const QString& p_strCodigo, const QString& p_strVersion, const QString& p_strModelo,
                              const QString& p_strIdioma, const QString& p_strOnline, const QString& p_strBiblioteca,
                              QString& p_strArchivoRIM, vb::CollectionPtr& p_colRegsRIM, IGesDocVOV* p_objGesDoc,
                              vb::CollectionPtr& p_colInforme);

    // The print library's file name: code and version, trimmed and upper-cased,
    // joined by "_", with ".KVL".
    static QString strNombreFicheroBiblioteca(const QString& p_strCodigo, const QString& p_strVersion);

private:
    struct Lector;
    bool booCargarRegistro(Lector& p_Lector, const QString& p_strTipo, vb::CollectionPtr& p_colValores,
                           vb::CollectionPtr& p_colInforme);
    bool booCargarFichero_Formato1(const QString& p_strFichero, Lector& p_Lector, vb::CollectionPtr& p_colInforme);
    bool booCargarFichero_Formato2(const QString& p_strFichero, Lector& p_Lector, IGesDocVOV* p_objGesDoc,
                                   vb::CollectionPtr& p_colInforme);
    bool booCargarVariables(Lector& p_Lector, qint32 p_lngNumero, vb::CollectionPtr& p_colInforme);
    bool booCargarVariable(const QString& p_strLinea, vb::CollectionPtr& p_colInforme, bool p_booSilencio);
    QString strValorVariable(const QString& p_strNombre) const;
    void Info(const QString& p_strTexto, const QString& p_strPaso, vb::CollectionPtr& p_colInforme) const;
    void Error(const QString& p_strTexto, const QString& p_strPaso, vb::CollectionPtr& p_colInforme,
               bool p_booEjecucion = false) const;

    const RegistroMotor* m_registro;
    vb::CollectionPtr m_colFormato;
};
