#pragma once

#include "platform/vb/collection.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
namespace net {
class FtpConnection;
}

// The strip that shows a print library's transfer: two icons at the left
// (imgProceso, Index 0 waiting and 1 transferring) and the status line
// lblMensaje. It runs the FTP commands itself, each on a worker thread that it
// polls every 100 ms while the window's events run, and records what fails.
class F_FTP : public QWidget {
public:
    F_FTP();
    ~F_FTP() override;

    QString strURL;
    QString strUsuario;
    QString strPassword;
    // Seconds one command may run before the window stops waiting for it.
    qint32 lngTiempoEspera = 30;

    void Mostrar();
    void Descargar();
    // The error lines: "YYYY-MM-DD,HH:MM:SS => " and the text.
    const QStringList& colErrores() const { return m_errores; }
    bool booProcesoCorrecto() const { return m_errores.isEmpty(); }
    void AgregarArchivo(const QString& p_strNombreArchivo, const QString& p_strSubRutaFTP,
                        const QString& p_strRutaDestino, bool p_booComprimido);
    bool booTransferirArchivos(bool p_booForzarTransferencia, bool& p_booFTP_Realizado);

private:
    struct Entrada {
        QString archivo;
        QString rutaFTP;
        QString rutaDestino;
    };
    void MostrarMensaje(const QString& p_strTexto);
    bool booEjecutar(int p_intModo, const QString& p_strTexto);
    void RegistrarError(const QString& p_strTexto);
    static QString strRutaLocal(const Entrada& p_Entrada);
    static QString strRutaFTP(const Entrada& p_Entrada);
    bool booEsperar(const std::function<bool()>& p_Orden);
    void Pausa();

    QLabel* m_mensaje = nullptr;
    QLabel* m_proceso[2] = {nullptr, nullptr};
    QList<Entrada> m_archivos;
    std::optional<Entrada> m_comprimido;
    bool m_archivosCreados = false;
    QStringList m_errores;
    bool m_visible = false;
    std::unique_ptr<net::FtpConnection> m_ftp;
    QString m_carpetaBase;
};
