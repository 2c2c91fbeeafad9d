/*
 * Gathers small services for the windows: INI reading and writing, program launching, a key
 * substitution, and the program's title and icon. The INI procedures that take a folder and a file
 * build one path through strRutaFicheroINI, so reading and writing reach the same file; those that
 * take a path use it as given. They turn null texts into empty ones and run inside the ui trap
 * functions under one shared title.
 */
#include "common/B_Utilidades_Comun.h"

#include "common/BFG_FIC.h"
#include "common/B_API.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/strings.h"
#include "platform/win/folders.h"
#include "platform/win/profile.h"
#include "platform/win/version.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QWidget>

namespace B_Utilidades_Comun {

namespace {

const QString TITULO_INI = QStringLiteral("Leer INI");

// In the Windows profile calls a null text has a meaning of its own: a null value, for instance,
// deletes the key. Passing an empty text keeps an unset QString from being taken for such an
// order.
QString noNulo(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

}  // namespace

QString strRutaFicheroINI(const QString& carpeta, const QString& fichero) {
    QString c = carpeta;
    if (vb::UCase(vb::Trim(c)) == QLatin1String("($WINDIR)")) c = win::windowsFolder();
    // An empty folder means the current one, so the file reached then depends on where the process
    // is working at the time of the call.
    if (c.isEmpty()) c = QDir::currentPath();
    if (!c.isEmpty() && !BFG_FIC::booEsSeparador(c.back())) c += BFG_FIC::SEPARADOR;
    return vb::Trim(vb::Trim(c) + vb::Trim(fichero));
}

QString strLeerINI(const QString& carpeta, const QString& fichero, const QString& seccion, const QString& clave,
                   const QString& defecto) {
    return ui::trapErrors(TITULO_INI, QString(), [&] {
        return win::getPrivateProfileString(noNulo(seccion), noNulo(clave), noNulo(defecto), 1024,
                                            strRutaFicheroINI(carpeta, fichero));
    });
}

void EscribirINI(const QString& carpeta, const QString& fichero, const QString& seccion, const QString& clave,
                 const QString& valor) {
    EscribirINIFichero(strRutaFicheroINI(carpeta, fichero), seccion, clave, valor);
}

void EscribirINIFichero(const QString& rutaFichero, const QString& seccion, const QString& clave,
                        const QString& valor) {
    ui::trapErrorsVoid(TITULO_INI, [&] {
        win::WritePrivateProfileString(noNulo(seccion), noNulo(clave), noNulo(valor), rutaFichero);
    });
}

void EscribirINIFicheroVarios(const QString& rutaFichero, const QString& seccion,
                              const QList<std::pair<QString, QString>>& clavesYValores) {
    ui::trapErrorsVoid(TITULO_INI, [&] {
        QList<std::pair<QString, QString>> pares;
        pares.reserve(clavesYValores.size());
        for (const auto& [clave, valor] : clavesYValores) pares.append({noNulo(clave), noNulo(valor)});
        // All pairs go to the file in one call, in the order the caller gave them.
        win::profile::writeStrings(rutaFichero, noNulo(seccion), pares);
    });
}

bool booLanzarProceso(const QString& lineaComandos, bool esperar, qint32 estiloVentana) {
    QString mensaje;
    // The message is dropped here because the procedure called has already shown it; the caller
    // learns only true or false.
    return B_API::booLanzarProceso(lineaComandos, estiloVentana, esperar, mensaje);
}

void EnviarTecla_Tab(qint16& codigoTecla) {
    // Posted, not sent: the Enter being handled finishes before the focus moves.
    if (QWidget* foco = QApplication::focusWidget())
        QApplication::postEvent(foco, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
    // Cleared even when no widget has the focus, so the caller sees the key as used up in either
    // case. The posted event belongs to Qt's queue, which deletes it after delivery; it must
    // therefore come from new.
    codigoTecla = 0;
}

void PonerCaptionVersion(QWidget& ventana) {
    const win::Version v = win::programVersion();
    // Version 2.5.0 gives " (v2.5)" and 2.5.3 gives " (Test v2.5.3)". The suffix is added to the
    // present title, so a second call on the same window would add it twice.
    const QString sufijo = v.revision == 0
        ? QStringLiteral(" (v%1.%2)").arg(v.major).arg(v.minor)
        : QStringLiteral(" (Test v%1.%2.%3)").arg(v.major).arg(v.minor).arg(v.revision);
    ventana.setWindowTitle(ventana.windowTitle() + sufijo);
}

bool booPonerIconoPrograma(const QString& p_strCarpetaPrograma) {
    const QString dibujo = QDir(p_strCarpetaPrograma).filePath(QStringLiteral("GQ130.svg"));
    if (!QFileInfo::exists(dibujo)) return false;
    const QIcon icono(dibujo);
    // A QIcon made from a file name is not null even when the file cannot be drawn, for example
    // without SVG support. Drawing it once at 32 by 32 shows whether it works; if not, the present
    // icon stays.
    if (icono.pixmap(QSize(32, 32)).isNull()) return false;
    QApplication::setWindowIcon(icono);
    return true;
}

}  // namespace B_Utilidades_Comun
