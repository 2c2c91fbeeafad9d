/*
 * Starts programs and opens documents through the platform layer, and turns failures into messages
 * for the user. Launching goes from a command line, split into program and arguments, to the
 * fuller overload, which starts the process, may wait for it and judges its exit code. Opening
 * goes from the two entry points through booAbrir, which adds the installed language, to
 * booAbrirEnIdioma. Both routes show their own box before returning false, so a caller need not
 * show another. Paths are converted to the system's form before use; addresses are not.
 */
#include "common/B_API.h"

#include "common/BFG_FIC.h"
#include "common/BotonesEstandar.h"
#include "common/ErrorFichero.h"
#include "common/MensajesPrograma.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/strings.h"
#include "platform/win/process.h"
#include "platform/win/shell.h"

#include <QDebug>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

namespace B_API {

namespace {

const QString TITULO_LANZAR = QStringLiteral("booLanzarProceso");

// Why a program could not be started, in the words the system uses for files.
QString causaNoArranca(const QString& programa, const QString& errorPlataforma) {
    const QString ruta = BFG_FIC::strRutaSistema(programa);
    // A program given with a folder is checked at that very place, while a bare name is looked up
    // in PATH. The checks run only after a failed start, to find its likely cause: missing file
    // first, then missing permission to execute, and otherwise the platform's own words.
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
    // Nothing to start counts as success, and `codigoSalida` is left as it was.
    if (vb::Trim(programa).isEmpty()) return true;
    QString error;
    const qint64 pid = win::startProgram(BFG_FIC::strRutaSistema(vb::Trim(programa)), argumentos, &error);
    // The single exit for failures: fills the caller's message, shows the same text and gives the
    // false to return.
    auto fallo = [&](const QString& texto) {
        mensaje = texto;
        ui::msgBox(mensaje, ui::Icon::Information, ui::Buttons::OK, TITULO_LANZAR);
        return false;
    };
    // A zero process number means the program did not start. The general sentence is used only
    // when the platform gave no reason; otherwise the cause is worked out from the file itself.
    if (pid == 0)
        return fallo(error.isEmpty() ? QStringLiteral("La función Shell devolvió un identificativo de proceso nulo")
                                     : causaNoArranca(vb::Trim(programa), error));
    // From here on the outcome of the program is unknown to the caller: true means only that it
    // was started.
    if (!esperar) return true;
    // A program that was asked to be waited for and cannot be has not been seen to end.
    int codigo = 0;
    if (!win::waitForProgram(pid, &codigo, &error))
        return fallo(QStringLiteral("No se pudo esperar al final del proceso: ") + error);
    // A caller that takes the code gets true even for a code other than 0, and must judge it. No
    // box is shown in that case.
    if (codigoSalida) {
        *codigoSalida = codigo;
        return true;
    }
    // Nobody reads the code: a failed end is told here.
    using MensajesPrograma::Id;
    // A negative code carries a signal's number with its sign changed, so -9 is told as signal 9.
    // It is tested before the general case because it is also different from 0.
    if (codigo < 0) return fallo(MensajesPrograma::texto(Id::ProcesoInterrumpido, {vb::Trim(programa), QString::number(-codigo)}));
    if (codigo != 0)
        return fallo(MensajesPrograma::texto(Id::ProcesoTerminadoConCodigo, {vb::Trim(programa), QString::number(codigo)}));
    return true;
}

bool booLanzarProceso(const QString& lineaComandos, qint32 estiloVentana, bool esperar, QString& mensaje) {
    QStringList argumentos = win::splitCommandLine(vb::Trim(lineaComandos));
    if (argumentos.isEmpty()) {
        mensaje.clear();
        return true;
    }
    const QString programa = argumentos.takeFirst();
    // No place for the exit code is passed on, so with `esperar` a program that ends with a code
    // other than 0 makes this overload show a box and return false.
    return booLanzarProceso(programa, argumentos, estiloVentana, esperar, mensaje);
}

QString strTituloAbrir(const QString& idioma) {
    return idioma == u"E" ? QStringLiteral("Lotutako programarekin ireki") : QStringLiteral("Abrir con programa asociado");
}

namespace {

// An internet or mail address, not a path.
bool esCorreo(const QString& destino) { return destino.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive); }
// "mailto:" needs its own test because such an address has no "://". A path such as "C:\datos"
// matches neither and is treated as a file or folder.
bool esDireccion(const QString& destino) { return destino.contains(QLatin1String("://")) || esCorreo(destino); }

}  // namespace

QString strNoSePudoAbrir(const QString& destino, const QString& idioma) {
    const bool euskera = idioma == u"E";
    const bool direccion = esDireccion(destino);
    // The disk is consulted only for what is not an address. A folder that does not exist is not
    // recognised as one and gets the wording for files.
    const bool carpeta = !direccion && QFileInfo(destino).isDir();
    // Mail comes before the general address test, which is also true for it; in the other order
    // the user would be told that a browser is missing.
    if (esCorreo(destino))
        return euskera ? QStringLiteral("Ezin izan da helbide hau ireki:\r\n%1\r\n\r\nEkipo honetan ez dago "
                                        "helbidea irekitzen duen posta-programarik.").arg(destino)
                       : QStringLiteral("No se ha podido abrir la dirección:\r\n%1\r\n\r\nNo hay en este equipo "
                                        "ningún programa de correo que la abra.").arg(destino);
    if (direccion)
        return euskera ? QStringLiteral("Ezin izan da helbide hau ireki:\r\n%1\r\n\r\nEkipo honetan ez dago "
                                        "helbidea irekitzen duen nabigatzailerik.").arg(destino)
                       : QStringLiteral("No se ha podido abrir la dirección:\r\n%1\r\n\r\nNo hay en este equipo "
                                        "ningún navegador que la abra.").arg(destino);
    if (carpeta)
        return euskera ? QStringLiteral("Ezin izan da karpeta hau ireki:\r\n%1").arg(destino)
                       : QStringLiteral("No se ha podido abrir la carpeta:\r\n%1").arg(destino);
    return euskera ? QStringLiteral("Ezin izan da fitxategi hau ireki:\r\n%1\r\n\r\nEkipo honetan ez dago "
                                    "mota honetako fitxategiak irekitzen dituen programarik.").arg(destino)
                   : QStringLiteral("No se ha podido abrir el fichero:\r\n%1\r\n\r\nNo hay en este equipo "
                                    "ningún programa que abra este tipo de fichero.").arg(destino);
}

bool booAbrirEnIdioma(const QString& destino, const QString& idioma) {
    QString error;
    if (win::shellOpen(destino, &error)) return true;
    // The opener's technical text goes only to the log; the box gets the sentence built from the
    // destination and the language.
    qWarning().noquote() << QStringLiteral("B_API: %1").arg(error);
    ui::msgBox(strNoSePudoAbrir(destino, idioma), ui::Icon::Information, ui::Buttons::OK, strTituloAbrir(idioma));
    return false;
}

namespace {

bool booAbrir(const QString& destino) { return booAbrirEnIdioma(destino, BotonesEstandar::strIdiomaInstalado()); }

}  // namespace

bool booAbrirConProgramaAsociado(QWidget* /*propietario*/, const QString& fichero, QString& /*parametros*/,
                                 QString& /*carpetaTrabajo*/) {
    // An address goes as it is; a path with Windows separators gets ours.
    return booAbrir(esDireccion(fichero) ? fichero : BFG_FIC::strRutaSistema(fichero));
}

void ExplorarCarpeta(QWidget* /*propietario*/, const QString& carpeta) {
    booAbrir(BFG_FIC::strRutaSistema(carpeta));
}

}  // namespace B_API
