/*
 * Decides when to look for a newer version of the program and runs the update wizard, either for
 * an automatic search or as a dialog. The settings come from the program settings file and are
 * held in public fields; the texts go into m_mensajes, which the windows read through a pointer.
 * Both entry points build the wizard through PrepararAsistente, which refills the texts before a
 * window opens. ComprobarActualizaciones also keeps a CheckAuto mark in the file that tells the
 * next run whether the last search came to its end.
 */
#include "libs/tools/clsGesActualiz.h"

#include "common/BFG_FINI.h"
#include "libs/tools/B_MAIN.h"
#include "libs/tools/F_VOV_FTP.h"
#include "libs/tools/frmAviso.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"

#include <QDateTime>

#include <cstdlib>

namespace {

const QString kSeccion = QStringLiteral("Actualizacion");

}  // namespace

void clsGesActualiz::CargarParametrosINI(const QString& p_strINI) {
    const QDateTime ahora = QDateTime::currentDateTime();
    auto leer = [&](const char* clave, const QString& defecto) {
        return BFG_FINI::strLeerValorINI(p_strINI, kSeccion, QString::fromLatin1(clave), defecto);
    };
    // Only "S", in either case and with or without blanks around it, switches the automatic search
    // on; a missing key counts as off.
    booAutomat = leer("Automatica", "N").trimmed().toUpper() == QLatin1String("S");
    try {
        lngPeriodo = vb::CLng(vb::Val(leer("Periodo", "0")));
    } catch (const vb::Error&) {
    }
    // Without a stored date today's is taken, so ComprobarActualizaciones then counts 0 days since
    // the last check.
    strUltimaF = leer("FechaUltimaComprobacion", ahora.toString(QStringLiteral("dd/MM/yyyy")));
    strUltimaH = leer("HoraUltimaComprobacion", ahora.toString(QStringLiteral("HH:mm:ss")));
}

void clsGesActualiz::GuardarParametrosINI(const QString& p_strINI) const {
    BFG_FINI::EscribirValorINI(p_strINI, kSeccion, "Automatica", booAutomat ? "S" : "N");
    BFG_FINI::EscribirValorINI(p_strINI, kSeccion, "Periodo", QString::number(lngPeriodo));
    BFG_FINI::EscribirValorINI(p_strINI, kSeccion, "FechaUltimaComprobacion", strUltimaF);
    BFG_FINI::EscribirValorINI(p_strINI, kSeccion, "HoraUltimaComprobacion", strUltimaH);
}

void clsGesActualiz::CargarMensajes() {
    for (int codigo = 1; codigo <= 70; ++codigo) {
        // Each text is trapped on its own, so one that fails does not keep the rest from loading.
        ui::trapErrorsVoid(QStringLiteral("CargarMensajes"), [&] {
            B_MAIN::CargarMensaje(m_mensajes, QStringLiteral("GESACTS"), QString::number(codigo),
                                  QString::fromUtf8(textoCastellano(codigo)), QString::fromUtf8(textoEuskera(codigo)));
        });
    }
}

clsGesActualiz::clsGesActualiz() = default;
clsGesActualiz::~clsGesActualiz() = default;

std::unique_ptr<F_VOV_FTP> clsGesActualiz::PrepararAsistente(bool pruebas, const QString& idioma, const QString& ini,
                                                             qint32 major, qint32 minor, qint32 revision,
                                                             const QString& carpeta) {
    // Starts from a fresh object because a number already stored is refused: a second call would
    // otherwise fail on the texts of the first. The new object is back at its default language, so
    // strIdioma has to be set before the texts are loaded.
    m_mensajes = clsGesMsgDll();
    m_mensajes.strIdioma(idioma);
    CargarMensajes();
    CargarParametrosINI(ini);
    std::unique_ptr<F_VOV_FTP> f;
    ui::trapErrorsVoid(QStringLiteral("objFormFTP"), [&] {
        f = std::make_unique<F_VOV_FTP>();
        f->strArchivoINI = ini;
        f->lngAppMajor = major;
        f->lngAppMinor = minor;
        f->lngAppRevision = revision;
        f->strCarpetaTrabajo = carpeta;
        f->strArchivoActualizaciones = BFG_FINI::strLeerValorINI(ini, "GesAct", "Archivo", QString());
        f->booLogActivado = true;
        f->booPruebas = pruebas;
        // The wizard gets plain pointers to this object and its texts, so it must be destroyed
        // first; both callers hold it in a local.
        f->objGesMsg = &m_mensajes;
        f->objGesActualiz = this;
        if (!strArchivoLog.isEmpty()) f->strArchivoLog = strArchivoLog;
    });
    return f;
}

void clsGesActualiz::ComprobarActualizaciones(bool p_booPruebas, const QString& p_strIdioma,
                                              const QString& p_strArchivoINI, qint32 p_lngAppMajor,
                                              qint32 p_lngAppMinor, qint32 p_lngAppRevision,
                                              const QString& p_strCarpetaTrabajo, bool& p_booHayNuevaVersion,
                                              QString& p_strMensajeVersion) {
    p_booHayNuevaVersion = false;
    p_strMensajeVersion.clear();
    ui::trapErrorsVoid(QStringLiteral("ComprobarActualizaciones"), [&] {
        // Read before the wizard is built, so a search that is off or not yet due costs only this
        // read.
        CargarParametrosINI(p_strArchivoINI);
        if (!booAutomat) return;
        bool debida = true;
        const QDate ultima = QDate::fromString(strUltimaF.trimmed(), QStringLiteral("dd/MM/yyyy"));
        // Counted without sign, so a last date in the future also comes due: with a period of 7,
        // both 7 days ago and 7 days ahead give True. An unreadable date leaves debida True.
        if (ultima.isValid()) debida = std::abs(ultima.daysTo(QDate::currentDate())) >= lngPeriodo;
        if (!debida) return;
        auto asistente = PrepararAsistente(p_booPruebas, p_strIdioma, p_strArchivoINI, p_lngAppMajor, p_lngAppMinor,
                                           p_lngAppRevision, p_strCarpetaTrabajo);
        if (!asistente) return;
        // CheckAuto reads "N" when an earlier search began and did not reach the last line here.
        // The user is then asked first, and option 1 switches the automatic search off in memory
        // and in the file.
        const QString guarda =
            BFG_FINI::strLeerValorINI(p_strArchivoINI, kSeccion, "CheckAuto", "S").trimmed().toUpper();
        if (guarda == QLatin1String("N")) {
            frmAviso aviso;
            aviso.objGesMsg = &m_mensajes;
            aviso.Cargar();
            ui::execDialog(aviso);
            if (aviso.intOpcion == 1) {
                booAutomat = false;
                BFG_FINI::EscribirValorINI(p_strArchivoINI, kSeccion, "Automatica", "N");
                return;
            }
        } else {
            BFG_FINI::EscribirValorINI(p_strArchivoINI, kSeccion, "CheckAuto", "N");
        }
        QString encontrado;
        asistente->ProcesoBusqueda(true, p_booHayNuevaVersion, encontrado);
        const QString crlf2 = QStringLiteral("\r\n\r\n");
        p_strMensajeVersion = m_mensajes.strMensaje(62, QString::fromUtf8(textoCastellano(62))) + crlf2 + encontrado +
                              crlf2 + m_mensajes.strMensaje(63, QString::fromUtf8(textoCastellano(63)));
        BFG_FINI::EscribirValorINI(p_strArchivoINI, kSeccion, "CheckAuto", "S");
    });
}

void clsGesActualiz::GestionarActualizaciones(bool p_booPruebas, const QString& p_strIdioma,
                                              const QString& p_strArchivoINI, qint32 p_lngAppMajor,
                                              qint32 p_lngAppMinor, qint32 p_lngAppRevision,
                                              const QString& p_strCarpetaTrabajo, bool& p_booTerminarAplicacion,
                                              bool& p_booLanzarCopiaSeguridad) {
    p_booTerminarAplicacion = false;
    p_booLanzarCopiaSeguridad = false;
    ui::trapErrorsVoid(QStringLiteral("GestionarActualizaciones"), [&] {
        auto asistente = PrepararAsistente(p_booPruebas, p_strIdioma, p_strArchivoINI, p_lngAppMajor, p_lngAppMinor,
                                           p_lngAppRevision, p_strCarpetaTrabajo);
        if (!asistente) return;
        asistente->Cargar();
        ui::execDialog(*asistente);
        // Read after the dialog closes, while the wizard still exists; on a failure before this
        // both stay False.
        p_booTerminarAplicacion = asistente->booTerminarAplicacion();
        p_booLanzarCopiaSeguridad = asistente->booLanzarCopiaSeguridad();
    });
}
