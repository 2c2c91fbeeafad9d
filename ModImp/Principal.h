#pragma once

#include "platform/fs/sharedfolder.h"

#include "libs/print/core/IVentanaPreview.h"
#include "platform/ui/dialogs.h"

#include <QString>
#include <QStringList>

#include <cstdio>

// The print module's start: one run per process, from the parameters file the
// main program names on the command line to the run's log, and the working
// copies the run leaves in the module's folder.
namespace Principal {

// The outcome of one start: the process's exit status and, for a run that
// never happened or was refused, one line saying why.
struct Resultado {
    int intEstado = 1;
    QString strMotivo;
};

// The development-folder marker this build was made with; empty when the
// build sets none, and then the development override is off.
QString strMarcaDesarrollo();

// The command tail as the parameters file's path: the arguments after the
// program's own name joined with single blanks, otherwise unchanged.
QString strLineaOrdenes(const QStringList& p_colArgumentos);

// The definitions database of a print module in `p_strCarpetaModulo`: the main
// program's "DU130R14.MDB" in the parent folder, unless the module's folder
// lies below the development marker and holds "RED13014.ini", whose key
// "BdDesarrollo" of section "Configuracion" then names it (empty when missing).
QString strRutaDefiniciones(const QString& p_strCarpetaModulo, const QString& p_strMarcaDesarrollo);

// The folder that takes a run's working files (the copies of its parameters,
// data and log files, the barcode records, the PDF417 text, the filing file's
// working copy), held for as long as this object lives: the one the parameters
// file names in section "VOV", key "CarpetaTrabajo", made when missing; without
// one, or when it cannot be had, a new folder in the temporary folder, held
// from before it has its name and removed with everything in it when the
// object goes, however the run ended (those copies hold the user's data). A
// run that cannot have such a folder is refused (booTomada false, strMotivo
// says why): it never works in the temporary folder itself. Never the module's own folder, which may be
// read-only and would be shared by every run.
//
// The named folder is the user's alone (fs::Folder::makeOwn): made 0700 even
// in a shared folder, taken as found only when it is the user's and nobody
// else may change it. One that cannot be had so (a co-worker's link or folder
// at its name, a file in the way, no permission above) is not used, and
// strAviso says which and why, in the language of the parameters file.
//
// A named folder is held with a lock on the folder itself: a second run on the
// same parameters file would mix its working copies with the first one's, so
// it is refused (booTomada false, strMotivo says why).
class CarpetaTrabajo {
public:
    explicit CarpetaTrabajo(const QString& p_strFicheroParametros);
    ~CarpetaTrabajo();
    CarpetaTrabajo(const CarpetaTrabajo&) = delete;
    CarpetaTrabajo& operator=(const CarpetaTrabajo&) = delete;

    bool booTomada() const { return !m_strRuta.isEmpty(); }
    QString strRuta() const { return m_strRuta; }
    // The path the run works through: the folder's name, or, where a level
    // above it is one others may change (and so may make the name lead
    // elsewhere), a path through the folder's held open.
    QString strRutaTrabajo() const { return m_strRutaTrabajo; }
    QString strMotivo() const { return m_strMotivo; }
    // The named folder that was not used, and why; empty when none was refused.
    QString strAviso() const { return m_strAviso; }
    // The language of the parameters file ("C" Spanish, "E" Basque).
    QString strIdioma() const { return m_strIdioma; }
    // The folder as it is held: every later step works through this open.
    const fs::Folder& carpeta() const { return m_carpeta; }

private:
    bool booTomarNombrada(fs::Folder p_Carpeta, const QString& p_strCarpeta);

    QString m_strRuta;
    QString m_strRutaTrabajo;
    QString m_strMotivo;
    QString m_strAviso;
    QString m_strIdioma = QStringLiteral("C");
    // The working folder, open and locked for the run's whole life.
    fs::Folder m_carpeta;
    // A folder of the run's own: the temporary folder it lies in, and its
    // name there; removed through both when the run ends.
    fs::Folder m_temporal;
    QString m_strPropia;
};

// The language a run speaks before it has read its parameters: that of the
// parameters file (key "IDIOMA": "E" Basque), else, for a run by hand or a
// file that cannot be read, the one the main program names for its user
// (GQ130_IDIOMA: "C" or "E"; anything else names none), else the system's
// (MensajesPrograma::strIdiomaSistema).
QString strIdiomaArranque(const QString& p_strFicheroParametros);

// The most bytes a parameters file may have: the main program's are a few
// hundred; a file far bigger is none.
constexpr qint64 kMaxFicheroParametros = 256 * 1024;

// Why the parameters file `p_strFichero` cannot be read as the run reads it
// (its folder opened as found, its name by the rule for links): a folder on
// its way refused, no file there, a co-worker's link or a file of another
// kind at its name, no permission, a file far bigger than any parameters file
// (more than kMaxFicheroParametros bytes: nothing reads it). One clause in the
// language given; empty when it can be read. A file the run writes too (`p_booSeEscribe`: the run
// by hand's) is refused also where another account's link lies at its name,
// whatever folder it lies in: the run writes through no co-worker's link.
QString strCausaParametros(const QString& p_strFichero, const QString& p_strIdioma, bool p_booSeEscribe = false);

// Why a start cannot go on to its run, said whole in the language given;
// empty when it can. A parameters file named on the command line must be
// readable (strCausaParametros). A run by hand keeps what the user types in
// "~FicPar.ini" of the user's own folder, which is judged as the main program
// judges it (MensajesPrograma::strRechazoCarpetaPropia: made for the user
// alone, refused where another account could change it or its name), and a
// file at that name must be one the run may write and read again.
QString strRechazoArranque(const QString& p_strLineaOrdenes, const QString& p_strIdioma);

// What one start is given: the command tail (the parameters file; empty: the
// entry window asks for the parameters), the module's own folder, the folder
// of the run's working files (empty: a CarpetaTrabajo of the run's own), the
// development marker and, for a window system, the preview window's maker.
struct Arranque {
    QString strLineaOrdenes;
    QString strCarpetaModulo;
    QString strCarpetaTrabajo;
    // That folder as the caller holds it (a CarpetaTrabajo's), when it does.
    const fs::Folder* carpetaTrabajo = nullptr;
    QString strMarcaDesarrollo = Principal::strMarcaDesarrollo();
    FabricaVentanaPreview fabricaPreview;
};

// One whole run: the regional check, the driver and its managers, the marks
// file, the definitions database opened shared and read-only, the driver's
// run, and everything released again. Status 0 only when the run reached its
// end and closed its log (the log tells whether the declarations went
// through); the reason goes with any other status, and with a 0 whose end
// could not copy the log beside the module.
Resultado Main(const Arranque& p_Arranque);

// The program's usage text, with what its exit status tells the caller.
QString strUso();

// Before the application object is made: a process with neither a display
// (DISPLAY, WAYLAND_DISPLAY) nor a platform that needs none runs on the
// offscreen platform rather than failing to start.
void PrepararPlataforma();

// Whether someone can answer a box: false on the platforms without a screen
// ("offscreen", "minimal"). Read after the application object is made.
bool booHayPantalla();

// The boxes of a run without a display: each one is written as one line to
// the stream (the run's log holds the findings) and answered as closing it
// would be, or with its only button; dialogs are rejected, input boxes
// cancelled, menus dismissed. Nothing ever waits.
class ManejadorSinPantalla : public ui::Handler {
public:
    explicit ManejadorSinPantalla(std::FILE* p_salida) : m_salida(p_salida) {}
    ui::Answer messageBox(const ui::MessageRequest& p_Peticion) override;
    std::optional<QString> inputBox(const ui::InputRequest& p_Peticion) override;
    int execDialog(QDialog& p_Dialogo) override;

private:
    void Escribir(const QString& p_strLinea);
    std::FILE* m_salida;
};

// Copies the origin onto the destination unless both name the same file text
// (compared exactly). A failed copy shows its own box and still counts as done;
// only an unexpected failure here gives False.
bool booRealizarCopia(QString p_strOrigen, QString p_strDestino);

}  // namespace Principal
