#pragma once

#include "platform/vb/collection.h"

#include <QString>

class clsGesDocVOV;

// The print library files and their folders under a library root:
// root/CODE (where library files are fetched and stay), root/CODE/CODE_VERSION.KVL
// (one version's library) and root/CODE/VERSION (its pictures, unpacked).
// The folders keep the code and version as given; the file name is upper case.
namespace B_DOCVOV {

QString strNombreFicheroBiblioteca(const QString& p_strCodigo, const QString& p_strVersion);
QString strRutaCodigo(const QString& p_strCarpeta, const QString& p_strCodigo);
QString strRutaVersion(const QString& p_strCarpeta, const QString& p_strCodigo, const QString& p_strVersion);
QString strRutaFicheroBiblioteca(const QString& p_strCarpeta, const QString& p_strCodigo, const QString& p_strVersion);
QString strMayusculas(const QString& p_strTexto);

// With p_booDescomprimir false: True, nothing touched. Otherwise unpacks the
// version's library file into the version folder. The code and version come
// from document files: one that is not a plain folder name is refused.
bool booGestionarComprimidoBiblioteca(bool p_booDescomprimir, const QString& p_strBiblioteca,
                                      const QString& p_strCodigo, const QString& p_strVersion,
                                      vb::CollectionPtr& p_colErrores, clsGesDocVOV& p_objGesDocVOV);

}  // namespace B_DOCVOV
