#pragma once

#include "platform/vb/collection.h"

#include <QString>
#include <QtGlobal>

#include <memory>

class RegistroMotor;

// Fetches the files a print library needs from its FTP server: a list of
// files, each into its destination folder, and one library package. What is
// already on disk is not fetched again; when the transfer fails, the package
// is looked for among the help programs installed on this machine (VOV.INI).
class clsFTP {
public:
    clsFTP();
    ~clsFTP();
    clsFTP(const clsFTP&) = delete;
    clsFTP& operator=(const clsFTP&) = delete;

    QString strURL;
    QString strUsuario;
    QString strPassword;
    // The engine log's switch of the caller (nullptr: logging off).
    const RegistroMotor* objRegistro = nullptr;
    // Seconds a connection or a transfer may stay silent.
    qint32 lngTiempoEspera = 60;

    void NuevaTransferencia();
    // p_booComprimido false adds a file to the list; true sets the one library entry.
    void AgregarArchivo(const QString& p_strArchivo, const QString& p_strSubcarpetaFTP,
                        const QString& p_strCarpetaDestino, bool p_booComprimido);
    qint32 lngNumArchivos() const;
    bool booRecuperarArchivos(bool p_booMostrarVentana, bool& p_booTransferencia, const QString& p_strCodigoPrograma,
                              vb::CollectionPtr& p_colErrores);
    // Writes the report list, one line each, to the file (FTP_ERR.TXT in the
    // program folder when empty).
    void GuardarInformeErrores(const QString& p_strFichero = QString());
    // Copies the package named by p_strLibreria's file name from the installed
    // print module or help program of that code (VOV.INI) to p_strLibreria.
    bool booLocalizarLibreriaEnProgramaAyuda(const QString& p_strCodigo, const QString& p_strLibreria,
                                             vb::CollectionPtr& p_colErrores);

private:
    struct Estado;
    std::unique_ptr<Estado> m;
};
