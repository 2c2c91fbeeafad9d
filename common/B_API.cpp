#include "common/B_API.h"

#include "common/BFG_FIC.h"
#include "common/ErrorFichero.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/strings.h"
#include "platform/win/process.h"
#include "platform/win/shell.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

namespace B_API {

namespace {

const QString TITULO_LANZAR = QStringLiteral("booLanzarProceso");

// Why a program could not be started, in the words the system uses for files.
QString causaNoArranca(const QString& programa, const QString& errorPlataforma) {
    const QString ruta = BFG_FIC::strRutaSistema(programa);
    const bool conCarpeta = ruta.contains(BFG_FIC::SEPARADOR);
    if (conCarpeta ? !QFileInfo::exists(ruta) : QStandardPaths::findExecutable(ruta).isEmpty())
        return ErrorFichero::desdeErrno(ENOENT, programa).description();
    if (conCarpeta && !QFileInfo(ruta).isExecutable())
        return ErrorFichero::desdeErrno(EACCES, programa).description();
    return errorPlataforma;
}

}  // namespace

bool booLanzarProceso(const QString& programa, const QStringList& argumentos, qint32 /*estiloVentana*/,
                      bool esperar, QString& mensaje, int* codigoSalida) {
    mensaje.clear();
    if (vb::Trim(programa).isEmpty()) return true;
    QString error;
    const qint64 pid = win::startProgram(BFG_FIC::strRutaSistema(vb::Trim(programa)), argumentos, &error);
    if (pid == 0) {
        mensaje = error.isEmpty() ? QStringLiteral("La función Shell devolvió un identificativo de proceso nulo")
                                  : causaNoArranca(vb::Trim(programa), error);
        ui::msgBox(mensaje, ui::Icon::Information, ui::Buttons::OK, TITULO_LANZAR);
        return false;
    }
    // A program that was asked to be waited for and cannot be has not been seen to end.
    if (esperar && !win::waitForProgram(pid, codigoSalida, &error)) {
        mensaje = QStringLiteral("No se pudo esperar al final del proceso: ") + error;
        return false;
    }
    return true;
}

bool booLanzarProceso(const QString& lineaComandos, qint32 estiloVentana, bool esperar, QString& mensaje) {
    QStringList argumentos = win::splitCommandLine(vb::Trim(lineaComandos));
    if (argumentos.isEmpty()) {
        mensaje.clear();
        return true;
    }
    const QString programa = argumentos.takeFirst();
    return booLanzarProceso(programa, argumentos, estiloVentana, esperar, mensaje);
}

bool booAbrirConProgramaAsociado(QWidget* /*propietario*/, const QString& fichero, QString& /*parametros*/,
                                 QString& /*carpetaTrabajo*/) {
    QString error;
    // An address goes as it is; a path with Windows separators gets ours.
    const QString destino = fichero.contains(QLatin1String("://")) ? fichero : BFG_FIC::strRutaSistema(fichero);
    if (win::shellOpen(destino, &error)) return true;
    ui::msgBox(error, ui::Icon::Information, ui::Buttons::OK, QStringLiteral("Abrir con programa asociado"));
    return false;
}

void ExplorarCarpeta(QWidget* /*propietario*/, const QString& carpeta) {
    QString error;
    if (!win::shellOpen(BFG_FIC::strRutaSistema(carpeta), &error)) ui::msgBox(error, ui::Icon::Information);
}

}  // namespace B_API
