// GQ130_2014: the main program. Its start-up lives in GQ130_MAIN; this file
// hands it the services of the libraries that stand apart from the shell.
#include "main/program/CopiasSeguridad.h"
#include "common/B_Utilidades_Comun.h"
#include "main/program/Escritos.h"
#include "main/program/PantallasArranque.h"
#include "main/program/VentanasDeclarantes.h"
#include "libs/help/clsGestorAyuda.h"
#include "libs/import/clsGestorMarImpGQ.h"
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "libs/tools/clsGesActualiz.h"
#include "libs/tools/clsGesParamApp.h"
#include "libs/tools/clsInstalacionCIN.h"
#include "main/shell/EsperaBaseDatos.h"
#include "main/shell/GQ130_MAIN.h"
#include "main/shell/RutasPrograma.h"
#include "main/shell/SinPantalla.h"
#include "libs/screens/clsDefinicionPantalla.h"
#include "libs/screens/clsGestorPantallas.h"
#include "main/shell/Mdi.h"
#include "main/shell/VentanaMdi.h"
#include "platform/ui/display.h"
#include "platform/ui/qttranslations.h"
#include "platform/win/folders.h"
#include "platform/dao/dbengine.h"
#include "platform/win/regional.h"
#include "platform/win/userfiles.h"
#include "platform/win/version.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>
#include <optional>

namespace {

// The help pages come as a package beside the program; the start installs them.
class InstaladorAyudaCIN : public InstaladorAyuda {
public:
    void GestionarArchivoCIN(const QString& paquete, const QString& destino) override {
        clsInstalacionCIN().GestionarArchivoCIN(paquete, destino);
        // The pages lie in the user's own folder: the user's alone.
        if (QFileInfo(destino).isDir()) win::makePrivateTree(destino);
    }
};

// The import-marks table of the write database, checked when it has been opened.
class ComprobadorMarcas : public ComprobadorMarcasImportacion {
public:
    bool booComprobarBD(dao::Database& escritura) override { return clsGestorMarImpGQ().booComprobarBD(escritura); }
};

// The start-up's automatic update search.
class ComprobadorActualizacionesGQ : public ComprobadorActualizaciones {
public:
    void ComprobarActualizaciones(bool versionPruebas, const QString& idioma, const QString& ficheroINI, int mayor,
                                  int menor, int revision, const QString& carpetaTrabajo, bool& nuevaVersion,
                                  QString& mensaje) override {
        clsGesActualiz().ComprobarActualizaciones(versionPruebas, idioma, ficheroINI, mayor, menor, revision,
                                                  carpetaTrabajo, nuevaVersion, mensaje);
    }
};

// The language the main window shows now: the user may have switched it.
QString idiomaVentanaPrincipal() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* mdi = dynamic_cast<Mdi*>(w)) return mdi->strIdioma();
    return QStringLiteral("C");
}

// The program as the user started it, for the messages of a start without a display.
QString g_programa = QStringLiteral("GQ130_2014");
// A display named that cannot be opened: said in the program's words.
QString sinPlataforma(const QString& nombrada) {
    return SinPantalla::strMensajeNoSeAbre(SinPantalla::strIdiomaGuardado(), g_programa, nombrada);
}

}  // namespace

int main(int argc, char** argv) {
    // Without a display Qt would end the process on its own: the user is told
    // instead which variables name one and how to start the program.
    if (argc > 0) g_programa = QString::fromLocal8Bit(argv[0]);
    if (ui::noDisplay()) {
        std::fputs(SinPantalla::strMensaje(SinPantalla::strIdiomaGuardado(), g_programa).toLocal8Bit().constData(),
                   stderr);
        return 1;
    }
    std::optional<ui::PlatformFailureSaid> sinPlataformaDicha(std::in_place, sinPlataforma);
    QApplication app(argc, argv);
    sinPlataformaDicha.reset();
    QCoreApplication::setApplicationName(QStringLiteral("GQ130_2014"));
    QCoreApplication::setApplicationVersion(win::versionText());
    win::installSystemRegionalSettings();
    // A database another workstation holds is waited for in sight: what is
    // waited for, and a button that stops waiting.
    EsperaBaseDatos::Instalar();
    // The program folder is only read: nothing is made there.
    dao::setProgramFolder(win::programFolder());
    B_Utilidades_Comun::booPonerIconoPrograma(win::programFolder());
    // Qt's own texts (file dialogs, standard buttons) speak the program's language:
    // Spanish until the main window knows the user's, then each language it changes to.
    ui::QtTranslations traduccionesQt;
    traduccionesQt.setLanguage(QStringLiteral("C"));

    GQ130_MAIN::Servicios servicios;
    auto pantallas = std::make_shared<PantallasArranque>();
    servicios.pantallas = pantallas;
    Mdi::Servicios mdi;
    // The main window's captions come from the screen definition "MDI" when it has one.
    mdi.captions = [pantallas, &traduccionesQt](QWidget& ventana, const QString& idioma) {
        traduccionesQt.setLanguage(idioma);
        try {
            return pantallas->gestor()->Definicion(QStringLiteral("MDI"))->booInicializarPantalla(&ventana, idioma, false);
        } catch (...) {
            return false;
        }
    };
    // The backup commands reach the start's objects once they exist.
    GQ130_MAIN* arrancado = nullptr;
    CopiasSeguridad::Conectar(servicios, mdi, arrancado, idiomaVentanaPrincipal);
    mdi.configuracion = [&arrancado] {
        const win::Version version = win::programVersion();
        clsGesParamApp().Gestionar(idiomaVentanaPrincipal(), arrancado->strFicheroINI(),
                                   arrancado->strCarpetaTrabajo() + QStringLiteral("/DA130D14.MDB"),
                                   win::programFolder() + QStringLiteral("/GQ130N14.MDB"),
                                   win::programFolder() + QLatin1Char('/') + win::exeName(), version.major,
                                   version.minor, version.revision, true);
    };
    servicios.actualizaciones = std::make_shared<ComprobadorActualizacionesGQ>();
    // A build with a revision above zero searches the test server.
    mdi.actualizaciones = [&arrancado](bool& terminar, bool& copia) {
        const win::Version version = win::programVersion();
        clsGesActualiz().GestionarActualizaciones(win::isTestBuild(version), idiomaVentanaPrincipal(),
                                                  arrancado->strFicheroINI(), version.major, version.minor,
                                                  version.revision, arrancado->strCarpetaTrabajo(), terminar, copia);
    };
    servicios.marcasImportacion = std::make_shared<ComprobadorMarcas>();
    // After a restore the reopened write database gets the same check.
    mdi.marcasImportacion = [&arrancado] {
        if (arrancado && arrancado->objBDEscritura && arrancado->objBDEscritura->Dtb())
            clsGestorMarImpGQ().booComprobarBD(*arrancado->objBDEscritura->Dtb());
    };
    servicios.ayuda = std::make_shared<InstaladorAyudaCIN>();
    // The start installed the help pages into the user's folder.
    mdi.ayuda = [&arrancado] {
        clsGestorAyuda gestor;
        gestor.strRuta = RutasPrograma::strCarpetaAyuda(arrancado->strCarpetaLocal());
        gestor.MostrarAyuda(QStringLiteral("Kz00"), idiomaVentanaPrincipal());
    };
    GQ130_MAIN* modulo = nullptr;
    conectarVentanasDeclarantes(mdi, pantallas, modulo);
    conectarEscritos(mdi, modulo);
    servicios.ventanaPrincipal = std::make_shared<VentanaMdi>(std::move(mdi));
    GQ130_MAIN principal(win::programFolder(), RutasPrograma::strCarpetaLocal(), std::move(servicios));
    arrancado = &principal;
    modulo = &principal;
    // A failed start has shown its closing message and released everything.
    if (!principal.Main()) return 1;
    return app.exec();
}
