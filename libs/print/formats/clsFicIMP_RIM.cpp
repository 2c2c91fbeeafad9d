// Print records of a format-2 container: the definition files and the print
// library fetched by FTP, then the report converted.
#include "libs/print/formats/clsFicIMP.h"

#include "common/BFG_FIC.h"
#include "libs/print/core/RegistroMotor.h"
#include "libs/print/formats/ErrorActual.h"
#include "libs/print/formats/IGesDocVOV.h"
#include "libs/print/formats/clsConversorFormatos.h"
#include "libs/print/formats/clsFTP.h"
#include "platform/vb/strings.h"

namespace {

// A name that becomes one folder below the libraries folder.
bool booNombreSimple(const QString& nombre) {
    // The checks run on the trimmed text, so a name made of blanks counts as empty and a padded
    // ".." is refused like a bare one.
    const QString n = vb::Trim(nombre);
    return !n.isEmpty() && n != QLatin1String(".") && n != QLatin1String("..") && !n.contains(u'/') &&
           !n.contains(u'\\');
}

}  // namespace

// Works in stages: queue the files, fetch them, hand the print library to p_objGesDoc, then
// convert the report. A failure before the conversion ends in one general log entry and false, so
// the converter never runs without its definition files.
bool clsFicIMP::booGenerarArchivoRIM(const QString& p_strFic_FXRP, std::shared_ptr<clsFTP>& p_objFTP,
                                     const QString& p_strCodigo, const QString& p_strVersion,
                                     const QString& p_strModelo, const QString& p_strIdioma,
                                     const QString& p_strOnline, const QString& p_strBiblioteca,
                                     QString& p_strArchivoRIM, vb::CollectionPtr& p_colRegsRIM,
                                     IGesDocVOV* p_objGesDoc, vb::CollectionPtr& p_colInforme) {
    const QString paso = QStringLiteral("booGenerarArchivoRIM");
    try {
        const QString subcarpeta = BFG_FIC::strComponerRuta(p_strCodigo, p_strVersion);
        const QString carpeta = BFG_FIC::strComponerRuta(p_strBiblioteca, subcarpeta);
        const auto definicion = [&](const char* n) { return BFG_FIC::strComponerRuta(carpeta, QString::fromLatin1(n)); };
        // Only the letter S, in either case and with or without blanks around it, gives true;
        // empty text gives false.
        const bool online = vb::UCase(vb::Trim(p_strOnline)) == QLatin1String("S");
        bool correcto = true;
        if (!p_objFTP) {
            Error(QStringLiteral("El objeto FTP no está creado."), paso, p_colInforme);
            correcto = false;
        } else if (!booNombreSimple(p_strCodigo) || !booNombreSimple(p_strVersion)) {
            // The code and the version come from the file: as folder names
            // they must not lead outside the libraries folder.
            correcto = false;
        } else {
            p_objFTP->NuevaTransferencia();
            // These four use the same local folder that definicion() builds its paths from, so
            // both must change together. Code 200 with version V1 puts DOCS.TXT in 200/V1 below
            // the libraries folder.
            for (const char* n : {"DOCS.TXT", "PAGS.TXT", "CPOS.TXT", "FXML.TXT"})
                p_objFTP->AgregarArchivo(QString::fromLatin1(n), subcarpeta, carpeta, false);
            // The library sits one level higher, under the code alone: code "abc" with version
            // "v1" asks for ABC_V1.KVL in folder ABC.
            p_objFTP->AgregarArchivo(strNombreFicheroBiblioteca(p_strCodigo, p_strVersion),
                                     vb::UCase(vb::Trim(p_strCodigo)),
                                     BFG_FIC::strComponerRuta(p_strBiblioteca, p_strCodigo), true);
            bool transferencia = false;
            // The transferencia flag goes first to the fetch and then to the library step, so
            // their order matters. A null p_objGesDoc counts as a failure.
            correcto = p_objFTP->booRecuperarArchivos(false, transferencia, p_strCodigo, p_colInforme);
            if (correcto)
                correcto = p_objGesDoc && p_objGesDoc->booGestionarComprimidoBiblioteca(
                                              transferencia, p_strBiblioteca, p_strCodigo, p_strVersion, p_colInforme);
        }
        // A refused code or version logs nothing of its own, so this entry is its only trace.
        if (!correcto) {
            Error(QStringLiteral("No se pudo recuperar los archivos de definición."), paso, p_colInforme);
            return false;
        }
        clsConversorFormatos conversor(m_registro);
        bool falta = false;
        // The converter's result is returned unchanged, with no further entry added here when it
        // is false.
        return conversor.booXRP_to_RIM(p_strFic_FXRP, definicion("DOCS.TXT"), definicion("PAGS.TXT"),
                                       definicion("CPOS.TXT"), definicion("FXML.TXT"), p_strArchivoRIM, p_strCodigo,
                                       p_strVersion, p_strModelo, p_strIdioma, online, p_colRegsRIM, p_colInforme,
                                       falta);
    } catch (...) {
        // Nothing thrown above leaves the method: it becomes a log entry flagged as a run-time
        // error.
        Error(strDescripcionErrorActual(), paso, p_colInforme, true);
        return false;
    }
}
