/*
 * Builds the names and paths of the print library files and has a version's library unpacked into
 * its folder. The path functions build on one another and run inside sinErrores, so a failure
 * comes out as an empty string. booGestionarComprimidoBiblioteca checks the code and version
 * before any path is made from them, then leaves the unpacking to clsGesDocVOV and puts errors in
 * its log.
 */
#include "libs/print/documents/B_DOCVOV.h"

#include "common/BFG_FIC.h"
#include "libs/print/documents/clsGesDocVOV.h"
#include "platform/vb/error.h"

namespace B_DOCVOV {

namespace {

// A code or version names a folder under the library root: one that could
// climb out of it or into another is no name at all.
bool booNombreLlano(const QString& nombre) {
    // Trimmed for the test, so " .. " is refused like ".." and a name of blanks counts as empty.
    const QString n = nombre.trimmed();
    return !n.isEmpty() && n != QLatin1String(".") && n != QLatin1String("..") && !n.contains(u'/') &&
           !n.contains(u'\\');
}

// Runs f and turns any exception into a null string; callers cannot tell the failure from an empty
// result.
template <typename F>
QString sinErrores(F&& f) {
    try {
        return f();
    } catch (...) {
        return QString();
    }
}

}  // namespace

QString strNombreFicheroBiblioteca(const QString& p_strCodigo, const QString& p_strVersion) {
    // For example, " ab1 " and "v2" give "AB1_V2.KVL".
    return sinErrores([&] { return strMayusculas(p_strCodigo) + u'_' + strMayusculas(p_strVersion) + QStringLiteral(".KVL"); });
}

QString strRutaCodigo(const QString& p_strCarpeta, const QString& p_strCodigo) {
    return sinErrores([&] { return BFG_FIC::strComponerRuta(p_strCarpeta, p_strCodigo); });
}

QString strRutaVersion(const QString& p_strCarpeta, const QString& p_strCodigo, const QString& p_strVersion) {
    return sinErrores([&] { return BFG_FIC::strComponerRuta(strRutaCodigo(p_strCarpeta, p_strCodigo), p_strVersion); });
}

QString strRutaFicheroBiblioteca(const QString& p_strCarpeta, const QString& p_strCodigo, const QString& p_strVersion) {
    return sinErrores([&] {
        // The file lies in the code's folder, beside the version folders and not inside one.
        return BFG_FIC::strComponerRuta(strRutaCodigo(p_strCarpeta, p_strCodigo),
                                        strNombreFicheroBiblioteca(p_strCodigo, p_strVersion));
    });
}

QString strMayusculas(const QString& p_strTexto) { return p_strTexto.trimmed().toUpper(); }

bool booGestionarComprimidoBiblioteca(bool p_booDescomprimir, const QString& p_strBiblioteca,
                                      const QString& p_strCodigo, const QString& p_strVersion,
                                      vb::CollectionPtr& p_colErrores, clsGesDocVOV& p_objGesDocVOV) {
    const QString paso = QStringLiteral("booGestionarComprimidoBiblioteca");
    if (!p_booDescomprimir) return true;
    try {
        if (!booNombreLlano(p_strCodigo) || !booNombreLlano(p_strVersion)) {
            p_objGesDocVOV.objRegistro().AgregarErrorLog(
                QStringLiteral("Código o versión de biblioteca no válidos: '") + p_strCodigo + QStringLiteral("', '") +
                    p_strVersion + u'\'',
                paso, p_colErrores, false);
            return false;
        }
        // The first path is the packed file and the second the folder that receives its contents.
        return p_objGesDocVOV.booDescomprimirCarpeta(strRutaFicheroBiblioteca(p_strBiblioteca, p_strCodigo, p_strVersion),
                                                     strRutaVersion(p_strBiblioteca, p_strCodigo, p_strVersion),
                                                     p_colErrores);
    } catch (const vb::Error& e) {
        p_objGesDocVOV.objRegistro().AgregarErrorLog(e.description(), paso, p_colErrores, true);
    } catch (const std::exception& e) {
        p_objGesDocVOV.objRegistro().AgregarErrorLog(QString::fromLocal8Bit(e.what()), paso, p_colErrores, true);
    }
    // Reached only after one of the exceptions above has been logged.
    return false;
}

}  // namespace B_DOCVOV
