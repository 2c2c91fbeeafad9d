// RED13014: the print module, a program of its own below the main program's
// folder. It opens no main window: the progress window, the parameters entry
// window, the preview and message boxes are all it shows. The main program
// reads its exit status; the reason of a run that never happened goes to
// standard error as one line. `RED13014 --help` tells what its exit status means.
#include "ModImp/Parada.h"
#include "ModImp/Principal.h"
#include "common/B_Utilidades_Comun.h"
#include "common/BotonesEstandar.h"
#include "common/MensajesPrograma.h"
#include "libs/print/documents/F_PREVIEW.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/display.h"
#include "platform/win/folders.h"
#include "platform/dao/dbengine.h"
#include "platform/win/regional.h"
#include "platform/win/version.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <optional>

namespace {

// A display named that cannot be opened: the run never happened, said as one
// line on standard error with status 1.
QString sinPlataforma(const QString& nombrada) {
    return QStringLiteral("RED13014: No se ha podido abrir la pantalla que se indica (%1); "
                          "sin DISPLAY ni WAYLAND_DISPLAY trabaja sin ventanas.\n")
        .arg(nombrada);
}

}  // namespace

int main(int argc, char** argv) {
    // Started where no display is, it still runs, and never waits on a box.
    Principal::PrepararPlataforma();
    std::optional<ui::PlatformFailureSaid> sinPlataformaDicha(std::in_place, sinPlataforma);
    QApplication app(argc, argv);
    sinPlataformaDicha.reset();
    QCoreApplication::setApplicationName(QStringLiteral("RED13014"));
    QCoreApplication::setApplicationVersion(win::versionText());
    win::installSystemRegionalSettings();
    // The program's icon lies beside the main program, one folder up.
    B_Utilidades_Comun::booPonerIconoPrograma(QDir(win::programFolder()).filePath(QStringLiteral("..")));
    // The main program's folder, where its definitions lie, is only read.
    dao::setProgramFolder(QDir(win::programFolder()).filePath(QStringLiteral("..")));

    const QStringList argumentos = QCoreApplication::arguments().mid(1);
    if (argumentos == QStringList{QStringLiteral("--help")} || argumentos == QStringList{QStringLiteral("-h")}) {
        std::fputs(Principal::strUso().toLocal8Bit().constData(), stdout);
        return 0;
    }

    Principal::Arranque arranque;
    arranque.strLineaOrdenes = Principal::strLineaOrdenes(argumentos);
    arranque.strCarpetaModulo = win::programFolder();
    // Asked to stop (the session ends, Ctrl-C), the run ends at its next step
    // as a cancelled one, and its own folder goes as on any end.
    Parada::Instalar();
    // Without a display nobody can answer a box or close a preview: the boxes
    // go to standard error and the findings to the run's log.
    Principal::ManejadorSinPantalla sinPantalla(stderr);
    if (Principal::booHayPantalla()) {
        arranque.fabricaPreview = MotorImpresion::F_PREVIEW::fabrica();
    } else {
        ui::setHandler(&sinPantalla);
    }
    // Parameters that cannot be read, or, for a run by hand, no folder of the
    // user's own to keep them in: nothing is made anywhere, and the reason is
    // said in the run's language. The main program shows the line; a run by
    // hand has nobody else to tell, and shows its box too.
    const QString idioma = Principal::strIdiomaArranque(arranque.strLineaOrdenes);
    if (const QString rechazo = Principal::strRechazoArranque(arranque.strLineaOrdenes, idioma); !rechazo.isEmpty()) {
        if (arranque.strLineaOrdenes.trimmed().isEmpty()) {
            BotonesEstandar::Instalar(idioma);
            ui::msgBox(rechazo, ui::Icon::Exclamation, ui::Buttons::OK,
                       MensajesPrograma::texto(idioma, MensajesPrograma::Id::TituloModuloImpresion));
        }
        ui::setHandler(nullptr);
        std::fprintf(stderr, "RED13014: %s\n", rechazo.toLocal8Bit().constData());
        return 1;
    }
    // The run writes only into a folder of its own: its working copies, and as
    // its temporary folder the barcode pictures and the engine's scratch
    // folders, so that two runs at once never share a file.
    const Principal::CarpetaTrabajo carpeta(arranque.strLineaOrdenes);
    if (!carpeta.booTomada()) {
        ui::setHandler(nullptr);
        std::fprintf(stderr, "RED13014: %s\n", carpeta.strMotivo().toLocal8Bit().constData());
        return 1;
    }
    arranque.strCarpetaTrabajo = carpeta.strRutaTrabajo();
    arranque.carpetaTrabajo = &carpeta.carpeta();
    qputenv("GQ130_TEMP_DIR", QFile::encodeName(QDir(arranque.strCarpetaTrabajo).filePath(QStringLiteral("Temporal"))));
    // The named working folder that was not used, and why.
    if (!carpeta.strAviso().isEmpty())
        ui::msgBox(carpeta.strAviso(), ui::Icon::Exclamation, ui::Buttons::OK,
                   MensajesPrograma::texto(carpeta.strIdioma(), MensajesPrograma::Id::TituloCarpetaTrabajo));
    const Principal::Resultado resultado = Principal::Main(arranque);
    ui::setHandler(nullptr);
    if (!resultado.strMotivo.isEmpty())
        std::fprintf(stderr, "RED13014: %s\n", resultado.strMotivo.toLocal8Bit().constData());
    return resultado.intEstado;
}
