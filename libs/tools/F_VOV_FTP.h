#pragma once

#include "common/ObjetoControlProceso.h"
#include "libs/tools/clsVOV_FTP.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QStringList>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class QFrame;
class clsActualizacion;
class clsGesActualiz;
class clsGesMsgDll;
class clsListView;
class clsMD5;

// The three-step update wizard: search the descriptor, download and check the
// update program, start it. Nothing downloaded is started unless its SHA-256
// matches the descriptor's, checked before it is saved and again before it starts.
class F_VOV_FTP : public QDialog, public ControladorDescarga, public ObjetoControlProceso {
public:
    explicit F_VOV_FTP(QWidget* parent = nullptr);
    ~F_VOV_FTP() override;

    QString strArchivoINI;
    QString strArchivoActualizaciones;
    QString strCarpetaTrabajo;
    bool booLogActivado = false;
    qint32 lngAppMajor = 0, lngAppMinor = 0, lngAppRevision = 0;
    clsGesMsgDll* objGesMsg = nullptr;
    bool booPruebas = false;
    clsGesActualiz* objGesActualiz = nullptr;
    // Where the log goes: DO14_GDLL.LOG beside the settings file unless set
    // before showing.
    QString strArchivoLog;

    QString strRutaLog() const;
    bool booLanzarCopiaSeguridad() const { return m_copia; }
    bool booTerminarAplicacion() const { return m_terminar; }
    // The per-user downloads folder, created when missing: the work folder may be
    // shared by the workstations of a network installation.
    QString strCarpetaDescargas() const;
    QString strFicheroMemorizado() const;
    QString strIdioma() const;
    int intPaso() const { return m_paso; }

    void ProcesoBusqueda(bool p_booModoSilecioso, bool& p_booHayNuevaVersion, QString& p_strMensaje);
    void ControlProceso(vb::Collection& p_colParametros) override;
    void ControlProceso(vb::CollectionPtr& p_colParametros) override;
    // Loads the window (captions, step 1, log header); showing it also does.
    void Cargar();

    // Controls, by the names the window's texts are bound to.
    QLabel* lblEstado[16] = {};
    QLabel* lblPaso = nullptr;
    QLabel* lblStatus = nullptr;
    QLabel* imgNet = nullptr;
    QFrame* frmPaso[4] = {};
    QPushButton* cmd[3] = {};
    QPushButton* cmdSalir = nullptr;
    QPlainTextEdit* txtVersion = nullptr;
    QTreeWidget* lvDetalles = nullptr;
    QTimer* timEjecucion = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    QString texto(int codigo) const;
    void aviso(const QString& t) const;
    void MostrarEstado(const QString& t, bool animar = false, bool limpiar = false);
    void EstablecerEstado();

    void EscribirLog(const QString& linea);
    QString nuevoTemporal();
    // Readies a transfer from the update server and makes it the one Cancel stops.
    void PrepararFTP(clsVOV_FTP& ftp);
    void Descargar();
    void Instalar();
    void Siguiente();
    bool booHuellaCorrecta(const QString& fichero) const;
    bool cerrable() const;

    int m_paso = 1;
    int m_proceso = 0;
    bool m_copia = false;
    bool m_terminar = false;
    bool m_cargado = false;
    bool m_logAbierto = false;
    qint64 m_tamanoEsperado = 0;
    int m_informes = 0;
    QStringList m_temporales;
    QElapsedTimer m_refresco;
    std::unique_ptr<clsActualizacion> m_descriptor;
    std::unique_ptr<clsListView> m_lista;
    clsVOV_FTP* m_ftp = nullptr;
    clsMD5* m_md5 = nullptr;
};
