#pragma once

#include "main/shell/ServiciosArranque.h"
#include "platform/vb/collection.h"

#include <QString>
#include <functional>
#include <memory>

class clsGestorConexSQL;
class clsListaErrores;
class clsGestorErrores;
class clsGestorMensajes;
class clsGestorRed;
class clsGesVal130;
class clsgestorObjetos;
class clsInterfazAlmacDAO36;
class clsProcesadorFicheros;
class ConversorBD;
class QWidget;

// The main program's module: the start-up sequence, the managers it creates
// (held here, never in globals: main() makes one object and later windows are
// handed it), their release, and the small services the windows share.
class GQ130_MAIN {
public:
    // Services of other subsystems, filled by the program; empty ones do nothing.
    struct Servicios {
        std::function<std::unique_ptr<ConversorBD>()> crearConversor;
        std::shared_ptr<GestorPantallasArranque> pantallas;
        std::shared_ptr<InstaladorAyuda> ayuda;
        std::shared_ptr<ComprobadorActualizaciones> actualizaciones;
        std::shared_ptr<ComprobadorMarcasImportacion> marcasImportacion;
        std::shared_ptr<ImportadorAnterior> anterior;
        std::shared_ptr<VentanaPrincipal> ventanaPrincipal;
    };

    static constexpr qint32 EJERCICIO = 2015;
    static const QString APLICACION;
    static const QString MODELO;

    // The program folder holds the shipped files; the local folder is the
    // per-user folder of a local installation and home of the settings file.
    GQ130_MAIN(const QString& carpetaPrograma, const QString& carpetaLocal, Servicios servicios);
    ~GQ130_MAIN();
    GQ130_MAIN(const GQ130_MAIN&) = delete;
    GQ130_MAIN& operator=(const GQ130_MAIN&) = delete;

    // The start-up. False when it failed: the closing message was shown and the
    // managers are released.
    bool Main();
    void LiberarObjetosGlobales();
    bool booCompletarInstalacionPrograma();

    // --- services of the module ---
    bool booCargarListas();
    QString strObtenerMensaje(const QString& grupo, qint32 codigo, const QString& idioma);
    // Disables a bound control with the ordinary disabled colour; False when
    // the screen manager could not be asked.
    bool DesHabilitarControl(const QString& objeto, const QString& propiedad, QWidget* ventana,
                             const QString& interfaz);
    bool booExisteDeclaracion(const QString& nif, qint32 ejercicio, const QString& periodo);
    // Loads the first row of the connection's first SELECT into the data set;
    // without a storage interface the write database is read.
    bool booRecuperarDatosConexion(const QString& conexion, const vb::CollectionPtr& datos,
                                   clsInterfazAlmacDAO36* almacen = nullptr);
    // Turns every error of the list into a row of texts (error, field, value;
    // the empty ones left out) and empties the list.
    bool booObtenerColeccion(clsListaErrores& lista, const QString& idioma, const vb::CollectionPtr& filas);
    static qint16 intClaveError(const clsListaErrores& lista, const QString& objeto, const QString& campo,
                                qint32 codigo);
    void MostrarError(clsListaErrores& lista, const QString& idioma, const QString& titulo, QString& campo);
    static QString strParteIBAN(const QString& iban, qint32 grupo, bool soloControl);
    // The same part read in place (a null view where strParteIBAN gives "").
    static QStringView vistaParteIBAN(const QString& iban, qint32 grupo, bool soloControl);
    // Whether the file is last year's user database: one of our databases
    // holding PERSONAS and DECLARANTES.
    static bool booValidarBDAnterior(const QString& ruta);

    // --- the managers ---
    QString strCarpetaPrograma() const { return m_carpetaPrograma; }
    QString strCarpetaTrabajo() const { return m_strCarpetaTrabajo; }
    // The user's own folder: settings, help pages, PDF and filing files and the
    // print runs' working files (RutasPrograma names its folders).
    QString strCarpetaLocal() const { return m_carpetaLocal; }
    // The user's settings file; before the start has found it, the one its
    // local folder would hold.
    QString strFicheroINI() const;
    QString strIdioma() const { return m_strIdioma; }
    std::shared_ptr<GestorPantallasArranque> objGestorPantallas;
    std::shared_ptr<clsgestorObjetos> objGestorObjetos;
    std::shared_ptr<clsGestorConexSQL> objGestorConexSQL;
    std::shared_ptr<clsInterfazAlmacDAO36> objBDLectura;
    std::shared_ptr<clsInterfazAlmacDAO36> objBDEscritura;
    std::shared_ptr<clsGestorRed> objGestorRed;
    vb::CollectionPtr colListas;
    std::shared_ptr<clsGesVal130> objGesVal130;
    std::shared_ptr<clsGestorMensajes> objGestorMensajes;
    std::shared_ptr<clsProcesadorFicheros> objProcesadorFicheros;
    std::shared_ptr<clsGestorErrores> objGestorErrores;
    std::shared_ptr<ConversorBD> objConversionBD;

private:
    // A step of the start: runs only while nothing has failed; an escaping
    // error is shown under "Main" and fails the start.
    void paso(const std::function<bool()>& cuerpo);
    void mensaje(const QString& texto);
    QString ruta(const QString& carpeta, const QString& nombre) const;

    void CrearConversor();
    void CompletarInstalacion();
    // Runs the automatic backup and waits for it, showing the wait; what it
    // could not do is told once and the start goes on. False only when it
    // could not be started.
    bool booCopiaAutomatica();
    void MostrarInicio();
    bool booConectarRed();
    bool booAbrirBases();
    bool booCargarGestores();
    bool booCargarConexiones();
    void Terminar();

    QString m_carpetaPrograma;
    QString m_carpetaLocal;
    Servicios m_servicios;
    QString m_strCarpetaTrabajo;
    // The row booRecuperarDatosConexion reads into, kept from read to read.
    vb::CollectionPtr m_filaLeida;
    QString m_strFicheroINI;
    QString m_strIdioma = QStringLiteral("C");
    bool m_booErrorCarga = false;
    bool m_booInstalacionCancelada = false;
    // The failing step said why in a box of its own; the boxes shown so far.
    bool m_booFalloDicho = false;
    int m_intCajas = 0;
    bool m_booPrimeraVez = false;
    bool m_booPrimerPuesto = false;
    bool m_booNuevaVersion = false;
    QString m_strMensajeActualizacion;
    std::unique_ptr<PantallaInicio> m_inicio;
};
