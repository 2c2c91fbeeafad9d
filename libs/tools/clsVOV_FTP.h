#pragma once

#include "platform/vb/collection.h"

#include <QString>

class clsGesMsgDll;

// Receives the progress of a download: a collection with the state under
// "ESTADO" (1 initialising, 2 connecting, 3 locating, 4 downloading, 5 closing)
// and the bytes written so far under "BYTES_LEIDOS". Called at least every
// 100 ms while a transfer runs, so it can let window events run.
class ControladorDescarga {
public:
    virtual ~ControladorDescarga() = default;
    virtual void ControlProceso(vb::Collection& informe) = 0;
};

// Copies one file named by an address to a local path. Outside test mode only
// https is fetched, with the server's certificate and name checked; test mode
// redirects the production server's addresses to the test server of
// VOVFTP.INI and also fetches http and ftp.
class clsVOV_FTP {
public:
    // Used in test mode when VOVFTP.INI names no test server.
    static constexpr const char* kServidorPruebas = "http://127.0.0.1:8130";

    clsGesMsgDll* objGesMensajes = nullptr;
    bool booPruebas = false;
    // Scheme and host of the production server ("https://host"), taken from
    // the descriptor's address.
    QString strServidorProduccion;
    // Limits of one transfer.
    long lngEsperaConexionMs = 30000;
    long lngSegundosSinDatos = 60;

    void Socilitud_CancelarProceso() { m_cancelar = true; }
    bool booDescargarFicheroFTP(const QString& p_strFile_FTP, const QString& p_strFile_Local,
                                QString& p_strMensajeError, ControladorDescarga* p_objControlador,
                                qint32& p_lngEstado);

    // "scheme://host[:port]" of an address.
    static QString strServidorDe(const QString& direccion);
    // The address as test mode fetches it.
    QString strDireccionPruebas(const QString& direccion) const;

private:
    QString texto(int codigo) const;

    bool m_cancelar = false;
};
