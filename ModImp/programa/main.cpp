// RED13014: the print module, a program of its own below the main program's
// folder. It opens no main window: the progress window, the parameters entry
// window, the preview and message boxes are all it shows. The main program
// reads its exit status; the reason of a run that never happened goes to
// standard error as one line.
#include "ModImp/Principal.h"
#include "libs/print/documents/F_PREVIEW.h"
#include "platform/win/folders.h"
#include "platform/win/regional.h"
#include "platform/win/version.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("RED13014"));
    QCoreApplication::setApplicationVersion(win::versionText());
    win::installSystemRegionalSettings();

    Principal::Arranque arranque;
    arranque.strLineaOrdenes = Principal::strLineaOrdenes(QCoreApplication::arguments().mid(1));
    arranque.strCarpetaModulo = win::programFolder();
    // The run writes only into a folder of its own: its working copies, and as
    // its temporary folder the barcode pictures and the engine's scratch
    // folders, so that two runs at once never share a file.
    arranque.strCarpetaTrabajo = Principal::strCarpetaTrabajoEjecucion(arranque.strLineaOrdenes);
    qputenv("GQ130_TEMP_DIR", QFile::encodeName(QDir(arranque.strCarpetaTrabajo).filePath(QStringLiteral("Temporal"))));
    arranque.fabricaPreview = MotorImpresion::F_PREVIEW::fabrica();
    const Principal::Resultado resultado = Principal::Main(arranque);
    if (!resultado.strMotivo.isEmpty())
        std::fprintf(stderr, "RED13014: %s\n", resultado.strMotivo.toLocal8Bit().constData());
    return resultado.intEstado;
}
