#include "ModImp/Principal.h"

#include "ModImp/clsMain.h"
#include "common/BFG_BAS.h"
#include "common/BFG_ConfigRegional.h"
#include "common/BFG_FIC.h"
#include "common/BFG_FINI.h"
#include "common/MensajesPrograma.h"
#include "libs/printsupport/clsGestorProgreso.h"
#include "libs/printsupport/frmCargarParametros.h"
#include "libs/tools/clsGestorMarImpMI.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/fs/filelock.h"
#include "platform/fs/sharedfolder.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/display.h"
#include "platform/vb/end.h"
#include "platform/vb/error.h"
#include "platform/win/folders.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#ifndef GQ_MARCA_DESARROLLO
#define GQ_MARCA_DESARROLLO ""
#endif

namespace Principal {

namespace {

const QString kDefiniciones = QStringLiteral("DU130R14.MDB");
const QString kFicheroDesarrollo = QStringLiteral("RED13014.ini");

// The regional check ends the program through vb::End; here it must end the
// start instead, so that the exit status can say the run was refused.
struct FinPedido {};

bool booConfiguracionRegionalAdmitida() {
    vb::ScopedEndHook fin([] { throw FinPedido{}; });
    try {
        BFG_ConfigRegional::ComprobarConfigRegional();
        return true;
    } catch (const FinPedido&) {
        return false;
    }
}

BFG_BAS::DatabasePtr dtbAbrir(const QString& p_strRuta, QString& p_strMotivo) {
    try {
        if (p_strRuta.trimmed().isEmpty()) throw vb::Error(3024, QStringLiteral("No se ha indicado el fichero."));
        return dao::DBEngine().OpenDatabase(BFG_FIC::strRutaSistema(p_strRuta), false, true);
    } catch (const vb::Error& e) {
        p_strMotivo = QStringLiteral("No se puede abrir la base de datos de definiciones '") + p_strRuta +
                      QStringLiteral("': ") + e.description();
    } catch (const std::exception& e) {
        p_strMotivo = QStringLiteral("No se puede abrir la base de datos de definiciones '") + p_strRuta +
                      QStringLiteral("': ") + QString::fromLocal8Bit(e.what());
    }
    return nullptr;
}

const QString kPrefijoPropia = QStringLiteral("RED13014-");

// The folders of runs that were killed (nobody holds them any more), made by
// this user in the temporary folder: they hold copies of the user's data.
void BorrarPropiasAbandonadas(const fs::Folder& p_Temporal) {
    p_Temporal.removeLeftovers([](const QString& p_strNombre, const struct stat& st) {
        const bool propia = S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
                            p_strNombre.size() == kPrefijoPropia.size() + 6 && p_strNombre.startsWith(kPrefijoPropia);
        return propia ? p_strNombre : QString();
    });
}

// A held folder's path for the run's work: its name where nobody else may
// change the levels above it, else a path through its open.
QString strRutaDeTrabajo(const fs::Folder& p_Carpeta, const QString& p_strRuta) {
    if (!fs::nameOthersMayChange(p_strRuta)) return p_strRuta;
    QString ruta = p_Carpeta.throughHandle(QString());
    if (ruta.endsWith(u'/')) ruta.chop(1);
    return ruta;
}

}  // namespace

QString strMarcaDesarrollo() { return QStringLiteral(GQ_MARCA_DESARROLLO); }

// The language the main program names for its user: "C" or "E", else
// nothing (anything else names no language).
QString strIdiomaLlamador() {
    const QString llamador = qEnvironmentVariable("GQ130_IDIOMA").trimmed().toUpper();
    return llamador == u"C" || llamador == u"E" ? llamador : QString();
}

QString strIdiomaArranque(const QString& p_strFicheroParametros) {
    if (!p_strFicheroParametros.trimmed().isEmpty() &&
        strCausaParametros(p_strFicheroParametros, QStringLiteral("C")).isEmpty())
        return BFG_FINI::strLeerValorINI(p_strFicheroParametros, QStringLiteral("Parametros"), QStringLiteral("IDIOMA"),
                                         QString())
                       .trimmed()
                       .compare(QLatin1String("E"), Qt::CaseInsensitive) == 0
                   ? QStringLiteral("E")
                   : QStringLiteral("C");
    // Started by the main program, the language its user reads; a setting
    // that names no language leaves the system's.
    const QString llamador = strIdiomaLlamador();
    return llamador.isEmpty() ? MensajesPrograma::strIdiomaSistema() : llamador;
}

QString strCausaParametros(const QString& p_strFichero, const QString& p_strIdioma, bool p_booSeEscribe) {
    using MensajesPrograma::Id;
    const QString ruta = BFG_FIC::strRutaSistema(p_strFichero.trimmed());
    const fs::PathParts partes = fs::splitPath(ruta);
    const fs::Folder carpeta = fs::Folder::open(partes.folder, fs::Kind::AsFound);
    if (!carpeta.valid()) return MensajesPrograma::strCausaCarpeta(carpeta, partes.folder, p_strIdioma);
    if (p_booSeEscribe) {
        struct stat st {};
        if (::fstatat(carpeta.fd(), QFile::encodeName(partes.name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(st.st_mode) && st.st_uid != ::geteuid() && st.st_uid != 0)
            return MensajesPrograma::texto(p_strIdioma, Id::CausaEnlaceDeOtraCuenta, {ruta, fs::accountName(st.st_uid)});
    }
    const int fd = carpeta.openExisting(partes.name, fs::Use::Read);
    if (fd >= 0) {
        // One far bigger than any parameters file is none: refused before
        // anything reads it.
        struct stat st {};
        const bool grande = ::fstat(fd, &st) == 0 && st.st_size > kMaxFicheroParametros;
        ::close(fd);
        if (grande)
            return MensajesPrograma::texto(p_strIdioma, Id::CausaParametrosDemasiadoGrande,
                                           {ruta, QString::number(qint64(st.st_size)),
                                            QString::number(kMaxFicheroParametros)});
        return QString();
    }
    const int error = errno;
    struct stat st {};
    const bool hay = ::fstatat(carpeta.fd(), QFile::encodeName(partes.name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    // A file that was to be written and is missing: its folder would not take it.
    if (!hay && error == ENOENT && p_booSeEscribe && ::faccessat(carpeta.fd(), ".", W_OK | X_OK, AT_EACCESS) != 0)
        return MensajesPrograma::strCausa(errno, ruta, ruta, p_strIdioma);
    if (!hay && error == ENOENT) return MensajesPrograma::texto(p_strIdioma, Id::CausaFicheroNoExiste);
    if (hay && S_ISLNK(st.st_mode))
        return MensajesPrograma::texto(p_strIdioma, Id::CausaEnlaceAjeno, {ruta, fs::accountName(st.st_uid)});
    if (hay && !S_ISREG(st.st_mode)) return MensajesPrograma::texto(p_strIdioma, Id::CausaNoEsFichero, {ruta});
    if (error == EMLINK || error == ELOOP || error == EINVAL || error == ENXIO)
        return MensajesPrograma::texto(p_strIdioma, Id::CausaNoEsFichero, {ruta});
    if (error == EACCES || error == EPERM) return MensajesPrograma::texto(p_strIdioma, Id::CausaSinPermisoLectura, {ruta});
    return MensajesPrograma::strCausa(error, ruta, ruta, p_strIdioma);
}

QString strRechazoArranque(const QString& p_strLineaOrdenes, const QString& p_strIdioma) {
    using MensajesPrograma::Id;
    if (!p_strLineaOrdenes.trimmed().isEmpty()) {
        const QString causa = strCausaParametros(p_strLineaOrdenes, p_strIdioma);
        return causa.isEmpty() ? QString()
                               : MensajesPrograma::texto(p_strIdioma, Id::ParametrosNoLeidos,
                                                         {p_strLineaOrdenes.trimmed(), causa});
    }
    // The run by hand: what the user types is kept in the user's own folder.
    const QString carpeta = win::userFolder();
    const QString rechazo = MensajesPrograma::strRechazoCarpetaPropia(carpeta, p_strIdioma);
    if (!rechazo.isEmpty()) return rechazo;
    const QString fichero = frmCargarParametros::strFicheroRecordado();
    struct stat st {};
    if (::lstat(QFile::encodeName(BFG_FIC::strRutaSistema(fichero)).constData(), &st) != 0) return QString();
    const QString causa = strCausaParametros(fichero, p_strIdioma, true);
    return causa.isEmpty() ? QString()
                           : MensajesPrograma::texto(p_strIdioma, Id::ParametrosNoGuardados, {fichero, causa});
}

CarpetaTrabajo::CarpetaTrabajo(const QString& p_strFicheroParametros) {
    QString nombrada;
    m_strIdioma = strIdiomaArranque(p_strFicheroParametros);
    if (!p_strFicheroParametros.trimmed().isEmpty() && BFG_FIC::booExisteFichero(p_strFicheroParametros))
        nombrada = BFG_FINI::strLeerValorINI(p_strFicheroParametros, QStringLiteral("VOV"),
                                             QStringLiteral("CarpetaTrabajo"), QString())
                       .trimmed();
    // The folder the parameters name is the user's alone: made so, or taken
    // only when nobody else may change it. One that cannot be had so is not
    // used (the run is told why) and leaves the run a folder of its own.
    if (!nombrada.isEmpty()) {
        fs::Folder carpeta = fs::Folder::makeOwn(BFG_FIC::strRutaSistema(nombrada));
        if (carpeta.valid()) {
            booTomarNombrada(std::move(carpeta), nombrada);
            return;
        }
        m_strAviso = MensajesPrograma::strCarpetaPropiaRechazada(carpeta, nombrada, m_strIdioma);
    }
    // A folder of the run's own in the temporary folder, held from before it
    // has its name (a later run removes it only once nobody holds it); a run
    // that cannot have one stops: it never works in the temporary folder itself.
    const QString temporal = win::tempFolder();
    m_temporal = fs::Folder::open(temporal, fs::Kind::AsFound);
    BorrarPropiasAbandonadas(m_temporal);
    QString nombre;
    fs::Folder propia = m_temporal.makeWorkFolder(kPrefijoPropia + QStringLiteral("XXXXXX"), &nombre);
    const int error = !m_temporal.valid() ? m_temporal.error()
                      : !propia.valid()   ? propia.error()
                                          : fs::takeLock(propia.fd(), fs::LockKind::Exclusive);
    if (error != 0) {
        if (propia.valid()) m_temporal.removeWorkFolder(nombre, propia);
        // The named folder that was refused first is part of the reason. The
        // folder that refused is the temporary folder itself where it could
        // be opened (the run's folder could not be made in it), else the
        // level on the way to it.
        const QString nivel = m_temporal.valid() ? temporal + QLatin1Char('/') + kPrefijoPropia : temporal;
        m_strMotivo = MensajesPrograma::texto(m_strIdioma, MensajesPrograma::Id::TrabajoPropiaNoCreada,
                                              {temporal, MensajesPrograma::strCausa(error, nivel, nivel, m_strIdioma)});
        if (!m_strAviso.isEmpty()) m_strMotivo = m_strAviso + QLatin1Char(' ') + m_strMotivo;
        return;
    }
    // Held while the run lives, through the folder's own open.
    m_carpeta = std::move(propia);
    m_strPropia = nombre;
    m_strRuta = m_temporal.pathOf(nombre);
    m_strRutaTrabajo = strRutaDeTrabajo(m_carpeta, m_strRuta);
}

// The named folder, opened once: that open holds it for this run alone,
// without waiting.
bool CarpetaTrabajo::booTomarNombrada(fs::Folder p_Carpeta, const QString& p_strCarpeta) {
    fs::Folder carpeta = std::move(p_Carpeta);
    const int rc = fs::takeLock(carpeta.fd(), fs::LockKind::Exclusive);
    if (rc == 0) {
        m_carpeta = std::move(carpeta);
        m_strRuta = p_strCarpeta;
        m_strRutaTrabajo = strRutaDeTrabajo(m_carpeta, BFG_FIC::strRutaSistema(p_strCarpeta));
        return true;
    }
    m_strMotivo = rc == EWOULDBLOCK
                      ? MensajesPrograma::texto(m_strIdioma, MensajesPrograma::Id::TrabajoEnUso, {p_strCarpeta})
                      : MensajesPrograma::texto(m_strIdioma, MensajesPrograma::Id::TrabajoNoUsable,
                                                {p_strCarpeta, QString::fromLocal8Bit(std::strerror(rc))});
    return false;
}

CarpetaTrabajo::~CarpetaTrabajo() {
    // The run's own folder, through the opens it holds: removed by its name
    // only while the name leads to it; the lock goes with the last open.
    if (!m_strPropia.isEmpty()) m_temporal.removeWorkFolder(m_strPropia, m_carpeta);
}

QString strLineaOrdenes(const QStringList& p_colArgumentos) { return p_colArgumentos.join(QLatin1Char(' ')); }

QString strRutaDefiniciones(const QString& p_strCarpetaModulo, const QString& p_strMarcaDesarrollo) {
    QString ruta = BFG_FIC::strComponerRuta(BFG_FIC::strCarpetaPadre(p_strCarpetaModulo), kDefiniciones);
    // An empty marker would take every folder for a development one.
    const QString marca = p_strMarcaDesarrollo.trimmed().toUpper();
    if (marca.isEmpty() || !p_strCarpetaModulo.trimmed().toUpper().startsWith(marca)) return ruta;
    const QString ini = BFG_FIC::strComponerRuta(p_strCarpetaModulo, kFicheroDesarrollo);
    if (BFG_FIC::booExisteFichero(ini))
        ruta = BFG_FINI::strLeerValorINI(ini, QStringLiteral("Configuracion"), QStringLiteral("BdDesarrollo"),
                                         QString());
    return ruta;
}

Resultado Main(const Arranque& p_Arranque) {
    if (!booConfiguracionRegionalAdmitida())
        return {1, QStringLiteral("Configuración regional rechazada: el separador decimal no es ',' ni '.'.")};

    std::optional<CarpetaTrabajo> propia;
    if (p_Arranque.strCarpetaTrabajo.isEmpty()) {
        const QString rechazo =
            strRechazoArranque(p_Arranque.strLineaOrdenes, strIdiomaArranque(p_Arranque.strLineaOrdenes));
        if (!rechazo.isEmpty()) return {1, rechazo};
        propia.emplace(p_Arranque.strLineaOrdenes);
        if (!propia->booTomada()) return {1, propia->strMotivo()};
        // The named working folder that was not used, and why.
        if (!propia->strAviso().isEmpty())
            ui::msgBox(propia->strAviso(), ui::Icon::Exclamation, ui::Buttons::OK,
                       MensajesPrograma::texto(propia->strIdioma(), MensajesPrograma::Id::TituloCarpetaTrabajo));
    }
    auto driver = std::make_unique<clsMain>(p_Arranque.strLineaOrdenes, p_Arranque.strCarpetaModulo);
    driver->strCarpetaTrabajo(propia ? propia->strRutaTrabajo() : p_Arranque.strCarpetaTrabajo,
                              propia ? &propia->carpeta() : p_Arranque.carpetaTrabajo);
    auto progreso = std::make_unique<clsGestorProgreso>();
    auto marcas = std::make_unique<clsGestorMarImpMI>();
    // Its own box tells of an unreadable marks file; the start goes on.
    marcas->booCargarFicheroMarcas(p_Arranque.strLineaOrdenes);

    Resultado resultado;
    const QString ruta = strRutaDefiniciones(p_Arranque.strCarpetaModulo, p_Arranque.strMarcaDesarrollo);
    BFG_BAS::DatabasePtr definiciones = dtbAbrir(ruta, resultado.strMotivo);
    if (definiciones) {
        driver->dtbDefiniciones(definiciones);
        if (p_Arranque.fabricaPreview) driver->setFabricaPreview(p_Arranque.fabricaPreview);
        if (driver->booRealizarDeclaraciones(*progreso)) {
            resultado.intEstado = 0;
            resultado.strMotivo = driver->strMotivo();
        } else {
            resultado.strMotivo = driver->strMotivo();
            if (resultado.strMotivo.isEmpty())
                resultado.strMotivo = QStringLiteral("El proceso terminó sin cerrar su registro de errores.");
        }
    }
    progreso.reset();
    driver.reset();
    marcas.reset();
    if (definiciones) definiciones->Close();
    return resultado;
}

QString strUso() {
    return QStringLiteral(
        "Uso: RED13014 FICHERO_DE_PARAMETROS\n"
        "Imprime, pasa a PDF o prepara para su presentación por Internet las declaraciones del fichero de datos que\n"
        "nombra el fichero de parámetros, y escribe lo ocurrido en el registro de errores que este nombra\n"
        "(FICHEROERRORES). Sin argumentos pide los parámetros en una ventana.\n"
        "\n"
        "Estado de salida:\n"
        "  0  el proceso llegó a su fin y cerró su registro de errores: es el registro el que dice si las\n"
        "     declaraciones se hicieron (termina en 101 sin errores o en 102 con errores; una entrada GRV marca\n"
        "     lo que no se hizo). Si no se pudo copiar el registro junto al módulo, la salida de errores lo dice.\n"
        "  1  el proceso no llegó a leer el fichero de datos o no pudo escribir su registro: parámetros\n"
        "     rechazados o no aceptados, fichero de datos inexistente, definiciones que no se pudieron cargar,\n"
        "     registro que no se pudo escribir, carpeta de trabajo en uso por otra ejecución con el mismo\n"
        "     fichero de parámetros. Nada se imprimió y no hay registro que leer; la salida de\n"
        "     errores da el motivo en una línea que empieza por \"RED13014: \".\n");
}

void PrepararPlataforma() {
    // A platform chosen that needs no display server stays.
    if (ui::noDisplay()) qputenv("QT_QPA_PLATFORM", "offscreen");
}

bool booHayPantalla() {
    const QString plataforma = QGuiApplication::platformName();
    return !plataforma.isEmpty() && plataforma != u"offscreen" && plataforma != u"minimal";
}

void ManejadorSinPantalla::Escribir(const QString& p_strLinea) {
    if (!m_salida) return;
    QString linea = p_strLinea;
    linea.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fprintf(m_salida, "RED13014 (sin pantalla) %s\n", linea.toLocal8Bit().constData());
    std::fflush(m_salida);
}

ui::Answer ManejadorSinPantalla::messageBox(const ui::MessageRequest& p_Peticion) {
    Escribir(p_Peticion.title + QStringLiteral(": ") + p_Peticion.text);
    // As closing the box would answer: Cancel where it has one, else the answer
    // that agrees to nothing.
    switch (p_Peticion.buttons) {
    case ui::Buttons::OK: return ui::Answer::OK;
    case ui::Buttons::OKCancel:
    case ui::Buttons::YesNoCancel:
    case ui::Buttons::RetryCancel: return ui::Answer::Cancel;
    case ui::Buttons::AbortRetryIgnore: return ui::Answer::Abort;
    case ui::Buttons::YesNo: return ui::Answer::No;
    }
    return ui::Answer::Cancel;
}

std::optional<QString> ManejadorSinPantalla::inputBox(const ui::InputRequest& p_Peticion) {
    Escribir(p_Peticion.title + QStringLiteral(": ") + p_Peticion.prompt);
    return std::nullopt;
}

int ManejadorSinPantalla::execDialog(QDialog& p_Dialogo) {
    Escribir(p_Dialogo.objectName() + QStringLiteral(": ") + p_Dialogo.windowTitle());
    return int(QDialog::Rejected);
}

bool booRealizarCopia(QString p_strOrigen, QString p_strDestino) {
    return ui::trapErrors(QStringLiteral("Realizar Copia"), false, [&] {
        if (p_strOrigen == p_strDestino) return true;
        // The copy shows its own box when it fails; the working copies are a courtesy.
        BFG_FIC::booCopiarFichero(p_strOrigen, p_strDestino);
        return true;
    });
}

}  // namespace Principal
