#pragma once

#include "platform/fs/sharedfolder.h"

#include "common/BFG_BAS.h"
#include "libs/print/core/IVentanaPreview.h"
#include "platform/vb/collection.h"
#include "platform/win/version.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include <sys/types.h>

class ClsGestorErrores;
class ClsProcesadorImpresion;
class clsDocPDF;
class clsGestor_XML;
class clsGestorParametros;
class clsGestorProgreso;
class clsgestorObjetos;
class clsMI130;
class clsProcesadorFicheros;
namespace KZM14_GMI {
class clsGestorMensajes;
}
namespace print {
class Surface;
}

// One run of the print module: the managers loaded from the definitions
// database and the parameters file, the data file checked and copied, its
// records grouped per declaration and each group handed to a clsMI130, then,
// in an internet run, the filing file and its summary sheet, the run's PDF and
// the log's closing entry. What the run did is told by its log.
//
// The program's entry creates one per process, hands it the database it
// opened (and, for a window system, the preview window's maker) and calls
// booRealizarDeclaraciones once.
class clsMain {
public:
    // The command line's text after the program name, unchanged: the
    // parameters file (empty opens the parameters entry window). The module's
    // folder holds "_WMF" and the icon; it is only read once a working folder
    // is set (strCarpetaTrabajo).
    // The version names the boxes, the progress window and the engine's jobs.
    clsMain(const QString& p_strLineaComandos, const QString& p_strCarpetaModulo,
            const win::Version& p_Version = win::programVersion());
    virtual ~clsMain();
    clsMain(const clsMain&) = delete;
    clsMain& operator=(const clsMain&) = delete;

    // The definitions database the entry opened, read-only and shared; the
    // run reads every table through it. Set before booRealizarDeclaraciones.
    void dtbDefiniciones(const BFG_BAS::DatabasePtr& p_Dtb);
    // The folder of this run's working copies (parameters, data and log
    // files, barcode records, PDF417 text, the filing file's working copy);
    // the module's folder until set. The program's start gives every run a
    // folder of its own, and the folder as it holds it: what the run looks
    // at and gives modes to in that folder is reached through that open.
    void strCarpetaTrabajo(const QString& p_strCarpeta, const fs::Folder* p_Carpeta = nullptr);
    // Handed to the print engine when the run creates it: the preview window's
    // maker and, when set, the printer the engine draws on (the system's
    // default printer otherwise).
    void setFabricaPreview(FabricaVentanaPreview p_fabrica);
    void setSuperficie(std::shared_ptr<print::Surface> p_superficie);

    // The whole run. True exactly when it reached the data-file loop and its
    // log was closed and copied; the log tells whether the declarations went
    // through.
    bool booRealizarDeclaraciones(clsGestorProgreso& p_GestorProgreso);

    // The running number of the declaration in progress.
    void lngNumeroDeclaracionProceso(qint32 p_lngNumero);

    // One line for the caller: why the run did not reach its end, or what its
    // end could not do (the log's copy); empty when there is nothing to tell.
    QString strMotivo() const { return m_strMotivo; }

protected:
    // --- the steps of a run ---
    bool booInicializarAplicacion();
    bool booComprobarFicheroDatos();
    bool booLeerFicheroDatos(clsGestorProgreso& p_GestorProgreso);
    bool booTratarDeclaracion(const vb::CollectionPtr& p_colRegistros, const vb::CollectionPtr& p_colValores,
                              clsGestorProgreso& p_GestorProgreso, bool p_booColectiva, clsDocPDF* p_objDocPDF);
    // A declaration's handler; a test may watch its steps.
    virtual std::unique_ptr<clsMI130> objNuevoMI130();

    // --- the managers, created in this order; an empty one could not be made ---
    std::unique_ptr<clsGestorParametros> objGestorParametros;
    std::unique_ptr<clsProcesadorFicheros> objProcesadorEntrada;
    std::unique_ptr<clsgestorObjetos> objGestorObjetos;
    std::unique_ptr<ClsGestorErrores> objGestorErrores;
    std::unique_ptr<clsProcesadorFicheros> objProcesadorPDF;
    std::unique_ptr<clsGestor_XML> objGestorXML;
    std::unique_ptr<KZM14_GMI::clsGestorMensajes> objGestorMensajes;
    // Created on first use by the loop.
    std::unique_ptr<ClsProcesadorImpresion> objProcesadorImpresion;

    bool m_booContinuar = true;
    // The failed start's step said why in a box of its own: no second box.
    bool m_booFalloDicho = false;
    qint32 m_lngNumeroDeclaracion = 0;
    qint32 m_lngContador = 0;
    // Every declaration's value set, in file order.
    vb::CollectionPtr m_colDatosInternet;

private:
    // After the last declaration of an internet run: the declarations checked
    // together, the filing file written and its summary sheet printed.
    void booFaseInternet(clsGestorProgreso& p_GestorProgreso, clsDocPDF& p_docPDF, bool& p_booFallo,
                         const std::function<bool()>& p_haCancelado);
    // Lends the run's managers, engine and progress manager to a declaration's handler.
    void prestarGestores(clsMI130& p_objMI130, clsGestorProgreso& p_GestorProgreso);
    // "major.minor", with ".revision" when the revision is above 0.
    QString strVersion() const;
    QString strMensaje(const QString& p_strCodigo, const QString& p_strTipo) const;
    QString strRutaModulo(const QString& p_strFichero) const;
    QString strRutaTrabajo(const QString& p_strFichero) const;
    // What existed before the run wrote anything: the outputs named in the
    // parameters (with their modes) and every entry below the working folder.
    void TomarEstadoPrevio();
    void ProtegerSalidas() const;
    // Makes the output `p_strRuta` (one the run appends to) new and empty,
    // born the user's alone or with the mode of the user's own file it
    // replaces; its birth's descriptor is kept to the end of the run.
    void NacerSalida(const QString& p_strRuta);
    // Whether the entry open on `p_fd` is one this run made: this account's,
    // a folder or a plain file of one name, born since the run began, and
    // none of the entries that were in the working folder before it.
    bool booHechaPorLaEjecucion(int p_fd) const;
    // An output of the run that could not be written: every declaration it was
    // to hold gets a grave entry naming the file beside its closing (the run's
    // own entry when it holds none), so that the main program stamps none of them.
    void FallarSalida(const QString& p_strFichero, const QString& p_strMotivo);
    // Writes the entries that waited for the run's outputs, in their order: a
    // declaration closed as processed stays so only when the run went through;
    // otherwise it is closed as not processed, after the grave entries of the
    // outputs that could not be written.
    void SoltarLog(bool p_booFallo);
    // Closes, as not processed, the declarations of the data file that the run
    // never reached (it stopped before them): each with its number and reference.
    void CerrarNoTratadas(const QString& p_strFicheroDatos, bool p_booAscii);
    // The text of a grave entry naming a file that could not be written.
    QString strNoEscrito(const QString& p_strFichero, const QString& p_strMotivo) const;

    QString m_strLineaComandos;
    QString m_strCarpetaModulo;
    QString m_strCarpetaTrabajo;
    fs::Folder m_carpetaTrabajo;  // as the run was handed it, when it was
    win::Version m_Version;
    BFG_BAS::DatabasePtr m_dtb;
    FabricaVentanaPreview m_fabricaPreview;
    std::shared_ptr<print::Surface> m_superficie;
    QString m_strFicheroDatos;
    // Set when the loop closed the log with its end entry.
    bool m_booLogCerrado = false;
    // The print records of the declarations of an internet run, deleted at its end.
    QStringList m_colFicherosImpresion;
    // The working copies that could not be made, with why; the loop logs them.
    QStringList m_colCopiasFallidas;
    // The declarations handled without failure, in order: the run's outputs hold them.
    struct Hecha {
        qint32 lngNumero;
        QString strReferencia;
    };
    std::vector<Hecha> m_colHechas;
    // The run's outputs are written at its end (one PDF, the filing file): the
    // declarations are closed then, and not when an output failed.
    bool m_booCierresAplazados = false;
    bool m_booSalidaFallida = false;
    // The grave texts of the outputs that could not be written while the log waited.
    QStringList m_colSalidasFallidas;
    QString m_strMotivo;
    // What TomarEstadoPrevio found: only what the run made is made private,
    // and an output it wrote over gets back the mode it had.
    // An entry is known by its device, its number and its birth time (its
    // change time where the file system keeps no birth time): a number freed
    // by a removal and given to a file the run made is not taken for the old one.
    struct EstadoPrevio {
        using Identidad = std::tuple<dev_t, ino_t, qint64>;
        bool tomado = false;
        // When it was taken (nanoseconds of the real-time clock).
        qint64 inicio = 0;
        // The working folder held more entries than are looked at: what lies
        // beyond them cannot be told apart and keeps its mode.
        bool desbordado = false;
        std::set<Identidad> entradas;
        // Each output by its parameter's path: its folder (opened once, as
        // found: a folder the user chose may be shared), its name there, the
        // mode of the file that was there when it was the user's own (none:
        // the output is born the user's alone), what was there, and the
        // descriptor of the output's birth when the run made it itself.
        struct Salida {
            Salida() = default;
            Salida(Salida&& o) noexcept;
            Salida& operator=(Salida&& o) noexcept;
            ~Salida();
            fs::Folder carpeta;
            QString nombre;
            // How the output is born, and the mode it ends with: the mode
            // (and group) of the file it replaces where that was the user's
            // own (fs::Birth::replacing), else the user's alone.
            fs::Birth nacimiento;
            std::optional<Identidad> previa;
            int nacida = -1;
        };
        std::map<QString, Salida> salidas;
        // The output at `ruta` as it is now.
        static Salida salidaDe(const QString& ruta);
        // The working folder, opened once.
        fs::Folder trabajo;
    };
    EstadoPrevio m_estadoPrevio;
};
