#include "main/shell/ClsConfInstalacion.h"

#include "common/Sustitucion.h"
#include "platform/win/workfiles.h"

#include "common/BFG_FIC.h"
#include "common/BFG_FINI.h"
#include "common/BotonesEstandar.h"
#include "common/ErrorFichero.h"
#include "common/MensajesPrograma.h"
#include "libs/backup/RestauracionInterrumpida.h"
#include "main/shell/ConversorBD.h"
#include "main/shell/ConversorBDProvisional.h"
#include "main/shell/CopiaArchivos.h"
#include "main/shell/F_RED.h"
#include "main/shell/F_RUTA_BD.h"
#include "main/shell/clsGestorRed.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/dao/jeterror.h"
#include "platform/dao/lockfile.h"
#include "platform/fs/filesystemcheck.h"
#include "platform/fs/sharedfolder.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"
#include "platform/win/profile.h"
#include "platform/win/userfiles.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <QDir>

#include <cerrno>
#include <cstdio>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kInstalacion = QStringLiteral("Instalacion");
const QString kClaveEscritura = QStringLiteral("BD_ESCRITURA");

using Msg = MensajesPrograma::Id;

// The texts of the installation (MensajesPrograma::texto) speak the program's language.
QString tituloInstalacion() { return texto(Msg::TituloInstalacion); }

void cajaInformacion(const QString& mensaje, const QString& titulo) {
    ui::msgBox(mensaje, ui::Icon::Information, ui::Buttons::OK, titulo);
}

// The use of the work folder's databases, taken as every open of them takes
// it (a lock on each one's lock file, through the database layer): held, no
// other process has any of them open, nor an upgrade, restore or backup under
// way. The lock counts only on the file its name leads to; a lock file this
// start made is the only one it gives a mode, and each goes with its lock.
class UsoExclusivo {
public:
    explicit UsoExclusivo(const QStringList& bases) {
        for (const QString& bd : bases) {
            try {
                m_usos.push_back(dao::DatabaseUse::acquire(bd, true, false));
            } catch (const vb::Error& e) {
                // A link or a foreign file at a lock file's name is said; a use
                // held elsewhere is another workstation's business.
                if (e.number() != dao::jet::DatabaseInUse)
                    cajaInformacion(MensajesPrograma::strMotivoBD(e, bd), tituloInstalacion());
                m_usos.clear();
                m_tomado = false;
                return;
            }
        }
    }
    bool tomado() const { return m_tomado; }

private:
    std::vector<dao::DatabaseUse> m_usos;
    bool m_tomado = true;
};

// The level of the folder path `ruta` at which an open of it as a folder
// given from outside (fs::Kind::AsFound) fails with `error`: the link the file
// layer does not follow (ELOOP), or the first level that is missing (ENOENT).
// Each level is opened as the whole path is, so the rule is the layer's own.
QString nivelQueFalla(const QString& ruta, int error) {
    const QString limpia = QDir::cleanPath(QFileInfo(ruta).absoluteFilePath());
    QString nivel;
    for (const QString& parte : limpia.split(u'/', Qt::SkipEmptyParts)) {
        nivel += u'/' + parte;
        const fs::Folder f = fs::Folder::open(nivel, fs::Kind::AsFound);
        if (!f.valid() && f.error() == error) return nivel;
    }
    return limpia;
}

}  // namespace

// A network folder that cannot be reached, said by the entry that is wrong:
// a link on its way that the file layer does not follow (one that another
// account may have put or changed), or the first level that is missing. Empty
// when the folder opens, or fails for a reason the access checks say.
QString ClsConfInstalacion::strCarpetaRedRehusada(const QString& carpeta) {
    const QString sistema = BFG_FIC::strRutaSistema(carpeta);
    const fs::Folder abierta = fs::Folder::open(sistema, fs::Kind::AsFound);
    if (abierta.valid()) return QString();
    if (abierta.error() == ELOOP) return texto(Msg::EnlaceNoSeguido, {nivelQueFalla(sistema, ELOOP)});
    if (abierta.error() != ENOENT) return QString();
    const QString falta = nivelQueFalla(sistema, ENOENT);
    if (falta == QDir::cleanPath(QFileInfo(sistema).absoluteFilePath())) return texto(Msg::CarpetaRedNoEncontrada, {carpeta});
    return texto(Msg::CarpetaRedFaltaNivel, {carpeta, falta});
}

QString ClsConfInstalacion::strSistemaFicherosRehusado(const QString& carpeta) {
    const fs::Folder abierta = fs::Folder::open(BFG_FIC::strRutaSistema(carpeta), fs::Kind::AsFound);
    if (!abierta.valid()) return QString();
    const fs::FileSystemCheck visto = fs::checkFileSystem(abierta);
    if (visto.error != 0 || visto.sound()) return QString();
    QString falta;
    const auto decir = [&](bool tiene, Msg id) {
        if (!tiene) falta += QStringLiteral("\r\n- ") + texto(id);
    };
    decir(visto.oneIdentity, Msg::SistemaSinIdentidad);
    decir(visto.ownersShown, Msg::SistemaSinPropietarios);
    decir(visto.modesKept, Msg::SistemaSinPermisos);
    decir(visto.locksApart, Msg::SistemaSinCerrojos);
    return texto(Msg::SistemaFicherosNoValido, {carpeta, falta});
}

// The network folder's file system is looked at once a start, before the
// first step that relies on it (a copy into it, the version check, the
// workstation): a refusal is said once and nothing is made there.
bool ClsConfInstalacion::booSistemaFicherosValido(const QString& carpeta, const QString& titulo) {
    if (!m_carpetaSistemaValido.isEmpty() && m_carpetaSistemaValido == carpeta) return true;
    const QString rehusado = strSistemaFicherosRehusado(carpeta);
    if (!rehusado.isEmpty()) {
        cajaInformacion(rehusado, titulo);
        return false;
    }
    m_carpetaSistemaValido = carpeta;
    return true;
}

ClsConfInstalacion::ClsConfInstalacion(const QString& carpetaPrograma, const QString& carpetaLocal)
    : m_carpetaPrograma(carpetaPrograma), m_carpetaLocal(carpetaLocal) {}

QString ClsConfInstalacion::leer(const QString& clave) const {
    const QString defecto = clave == QLatin1String("PrimeraVez") ? QStringLiteral("S") : QStringLiteral("LOCAL");
    return BFG_FINI::strLeerValorINI(m_strFicheroINI, kInstalacion, clave, defecto).trimmed();
}

bool ClsConfInstalacion::booPrimeraVez() const { return leer(QStringLiteral("PrimeraVez")).toUpper() == "S"; }

QString ClsConfInstalacion::strTipoInstalacion() const { return leer(QStringLiteral("TipoInstalacion")).toUpper(); }

QString ClsConfInstalacion::strCarpetaTrabajo() const {
    if (strTipoInstalacion() == QLatin1String("LOCAL")) return m_carpetaLocal;
    return BFG_FINI::strLeerValorINI(m_strFicheroINI, kInstalacion, QStringLiteral("CarpetaRed"), m_carpetaPrograma)
        .trimmed();
}

void ClsConfInstalacion::AgregarArchivosRed(const QString& ruta, const QString& clave) {
    if (ruta.isEmpty()) return;
    const QString limpia = clave.trimmed();
    for (const ArchivoRed& a : m_archivosRed) {
        if (!limpia.isEmpty() && a.clave.compare(limpia, Qt::CaseInsensitive) == 0) {
            cajaInformacion(QStringLiteral("Esta clave ya está asociada a un elemento de esta colección"),
                            QStringLiteral("Agregar Archivo Red"));
            return;
        }
    }
    m_archivosRed.append({ruta, limpia});
}

// An unreadable or unwritable settings file would have the installation asked
// again, over an installation already made: the start stops and names the file.
bool ClsConfInstalacion::booFicheroINIUtilizable() {
    const QFileInfo fichero(m_strFicheroINI);
    const QByteArray ruta = QFile::encodeName(m_strFicheroINI);
    QString problema;
    if (fichero.exists() && (!fichero.isFile() || ::access(ruta.constData(), R_OK) != 0))
        problema = texto(Msg::IniNoLegible, {m_strFicheroINI});
    else if (fichero.exists() ? ::access(ruta.constData(), W_OK) != 0
                              : ::access(QFile::encodeName(fichero.absolutePath()).constData(), W_OK | X_OK) != 0)
        problema = texto(Msg::IniNoEscribible, {m_strFicheroINI});
    if (problema.isEmpty()) return true;
    cajaInformacion(problema, tituloInstalacion());
    return false;
}

// A first start's choice is saved whole once the chosen folder has passed the
// version check, or not at all: a choice that fails leaves the settings as
// they were, and the next start asks again.
bool ClsConfInstalacion::booCompletarInstalacion() {
    return ui::trapErrors(tituloInstalacion(), false, [&] {
        if (!booFicheroINIUtilizable()) return false;
        if (!booPrimeraVez()) return booActualizarVersion(strCarpetaTrabajo());
        bool red = false;
        QString carpetaRed;
        if (!booElegirInstalacion(red, carpetaRed)) return false;
        if (red && !booAccesoArchivosRed(carpetaRed, tituloInstalacion())) return false;
        if (!booActualizarVersion(red ? carpetaRed : m_carpetaLocal)) return false;
        fs::atStep("install.saving", m_strFicheroINI);
        const bool guardado = win::profile::writeStrings(
            m_strFicheroINI, kInstalacion,
            {{QStringLiteral("TipoInstalacion"), red ? QStringLiteral("RED") : QStringLiteral("LOCAL")},
             {QStringLiteral("CarpetaRed"), red ? carpetaRed : QString()}});
        if (guardado) {
            fs::atStep("install.saved", m_strFicheroINI);
            return true;
        }
        cajaInformacion(texto(Msg::IniNoEscribible, {m_strFicheroINI}), tituloInstalacion());
        return false;
    });
}

namespace {

// Whether the file at `ruta` has a name in another folder (someone linked
// it), looked at through an open that reads nothing of it and follows no link.
// A file a moment old met with a second name may be one a birth is giving its
// name by a second one (another start making a lock file, where the file
// system shows that moment as another file): looked at again while it is that
// young, within the file layer's budget for such waits; gone since, it has no
// other name.
bool booOtroNombre(const QString& ruta) {
    const QFileInfo info(ruta);
    const fs::Folder carpeta = fs::Folder::open(info.absolutePath(), fs::Kind::AsFound);
    if (!carpeta.valid()) return false;
    const QByteArray nombre = QFile::encodeName(info.fileName());
    for (int mirada = 1;; ++mirada) {
        const int fd = ::openat(carpeta.fd(), nombre.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        const bool otro = fd >= 0 && fs::checkOpened(fd, carpeta.fd(), {.nonBlocking = true}) == fs::kOtherName;
        if (fd >= 0) ::close(fd);
        if (!otro) return false;
        if (mirada >= 100 || !fs::waitForYoungFile(carpeta, info.fileName(), false)) return true;
    }
}

// What this account lacks of the file at `ruta`: "lectura", "escritura" or
// both, empty when nothing or when there is no file there. Judged on one open
// of the file that reads nothing (the two looks are at one file): a lock file
// that its last holder removes meanwhile is judged as the file it was, and
// one already gone is no file there, never a file refused. A file found
// wanting is looked at again when it is gone since, or when it is another
// account's made a moment ago: another start may still be giving it its mode
// (where the file system makes that a step of its own), and is waited for
// within the file layer's budget for such waits (fs::waitForYoungFile).
QString faltaEnFichero(const QString& ruta) {
    const QFileInfo info(ruta);
    const QByteArray nombre = QFile::encodeName(ruta);
    const fs::Folder carpeta = fs::Folder::open(info.absolutePath(), fs::Kind::AsFound);
    // Files made and removed as fast as this looks: the last look stands.
    for (int mirada = 1;; ++mirada) {
        const int fd = ::open(nombre.constData(), O_PATH | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) return QString();
        const auto puede = [fd](int modo) {
            if (fd < 0) return false;
            if (::faccessat(fd, "", modo, AT_EMPTY_PATH) == 0) return true;
            if (errno != EINVAL && errno != ENOSYS) return false;
            // A system that judges no descriptor: the same file through it.
            const QByteArray propio = "/proc/self/fd/" + QByteArray::number(fd);
            return ::access(propio.constData(), modo) == 0;
        };
        const bool lee = puede(R_OK);
        const bool escribe = puede(W_OK);
        if (fd >= 0) ::close(fd);
        if (lee && escribe) return QString();
        if (mirada < 100 && fs::waitForYoungFile(carpeta, info.fileName())) continue;
        if (!lee && !escribe) return texto(Msg::PermisoLecturaEscritura);
        return lee ? texto(Msg::PermisoEscritura) : texto(Msg::PermisoLectura);
    }
}

}  // namespace

// What this account may not do with the work folder's files: each one must
// be read and written, and the folder written (the engine makes its journals
// and lock files there). The first file or folder found wanting is said by
// name with what is missing, and for a network folder what its workstations
// need; a local installation's folder is spoken of as no network folder.
// True when nothing is wanting.
bool ClsConfInstalacion::booAccesoArchivosRed(const QString& carpeta, const QString& titulo) {
    const auto falta = [](const QString& ruta, int lectura, int escritura) {
        const QByteArray nombre = QFile::encodeName(ruta);
        const bool lee = ::access(nombre.constData(), lectura) == 0;
        const bool escribe = ::access(nombre.constData(), escritura) == 0;
        if (lee && escribe) return QString();
        if (!lee && !escribe) return texto(Msg::PermisoLecturaEscritura);
        return lee ? texto(Msg::PermisoEscritura) : texto(Msg::PermisoLectura);
    };
    const QString sistema = BFG_FIC::strRutaSistema(carpeta);
    const bool red = QDir::cleanPath(sistema) != QDir::cleanPath(BFG_FIC::strRutaSistema(m_carpetaLocal));
    QString aviso;
    bool conGrupo = red;
    const QString deCarpeta = falta(sistema, R_OK | X_OK, W_OK | X_OK);
    if (!deCarpeta.isEmpty())
        aviso = texto(red ? Msg::SinPermisoCarpetaRed : Msg::SinPermisoCarpeta, {deCarpeta, carpeta});
    for (const ArchivoRed& a : std::as_const(m_archivosRed)) {
        if (!aviso.isEmpty()) break;
        const QString fichero = BFG_FIC::strComponerRuta(carpeta, BFG_FIC::strExtraerNombreFichero(a.ruta));
        // Another start may be making or removing the lock file at any
        // moment: each file is judged as it is when looked at (faltaEnFichero).
        for (const QString& ruta : {fichero, dao::DBEngine::lockFilePath(BFG_FIC::strRutaSistema(fichero))}) {
            fs::atStep("access.looking", ruta);
            // A file with a name elsewhere is refused for that, whatever its
            // mode says of this account: said as such, not as a permission.
            if (booOtroNombre(BFG_FIC::strRutaSistema(ruta))) {
                aviso = ErrorFichero::strOtroNombre(ruta, BotonesEstandar::strIdiomaInstalado());
                conGrupo = false;  // nothing the group's membership mends
                break;
            }
            const QString deFichero = faltaEnFichero(BFG_FIC::strRutaSistema(ruta));
            if (deFichero.isEmpty()) continue;
            aviso = texto(red ? Msg::SinPermisoFicheroRed : Msg::SinPermisoFichero, {deFichero, ruta});
            break;
        }
    }
    if (!aviso.isEmpty()) {
        cajaInformacion(conGrupo ? aviso + QStringLiteral("\r\n") + texto(Msg::GrupoCarpetaRed) : aviso, titulo);
        return false;
    }
    if (red && !booSistemaFicherosValido(carpeta, titulo)) return false;
    // A folder where what this account makes would not be the group's: said
    // with its mend at the first start, before anything is copied, and at
    // every start after.
    const QString sinGrupo = clsGestorRed::strCarpetaSinGrupo(fs::Folder::open(sistema, fs::Kind::AsFound), carpeta);
    if (sinGrupo.isEmpty()) return true;
    cajaInformacion(sinGrupo, titulo);
    return false;
}

// The installation window closed with its X cancels the first start: nothing
// is saved, and the next start asks again. A network folder is looked at for
// what this account may do there before anything is copied into it: an
// account outside the workstations' group is told what it lacks, and the
// first start ends with nothing copied or saved.
bool ClsConfInstalacion::booElegirInstalacion(bool& red, QString& carpetaRed) {
    for (;;) {
        F_RED tipo;
        if (ui::execDialog(tipo) != QDialog::Accepted) {
            m_booCancelada = true;
            return false;
        }
        if (!tipo.booRed) {
            // The per-user folder is made now and receives the network files, as a
            // network folder would; it is always the first workstation of its own.
            red = false;
            // Refused too where another account may make its name lead elsewhere.
            const QString rechazo =
                MensajesPrograma::strRechazoCarpetaPropia(m_carpetaLocal, BotonesEstandar::strIdiomaInstalado());
            if (!rechazo.isEmpty()) {
                cajaInformacion(rechazo, tituloInstalacion());
                return false;
            }
            return booInstalarArchivosRed(m_carpetaLocal, false);
        }
        const std::optional<QString> carpeta = pedirCarpetaRed();
        if (!carpeta) continue;
        if (!booAccesoArchivosRed(*carpeta, tituloInstalacion())) return false;
        if (booInstalarArchivosRed(*carpeta, true)) {
            red = true;
            carpetaRed = *carpeta;
            return true;
        }
    }
}

// A folder holding some of the network files is one whose installation was
// cut short (the program puts them in one after another): it is accepted, and
// the installation finishes it. Only a network file's name held by something
// else than a plain file (a link, a folder) makes the folder not valid.
std::optional<QString> ClsConfInstalacion::pedirCarpetaRed() {
    for (;;) {
        F_RUTA_BD ventana;
        ui::execDialog(ventana);
        if (!ventana.booAceptado) return std::nullopt;
        // The folder the user typed is a path from outside: a link on its way
        // is followed only where nobody but this account or the administrator
        // could have put it (the file layer's rule for a folder as found), so
        // that a co-worker's link never takes the installation into another
        // folder. One that is refused is named, and the folder asked again.
        const QString rehusada = strCarpetaRedRehusada(ventana.strRuta);
        if (!rehusada.isEmpty()) {
            cajaInformacion(rehusada, texto(Msg::TituloCarpetaRed));
            continue;
        }
        const fs::Folder carpeta = fs::Folder::open(BFG_FIC::strRutaSistema(ventana.strRuta), fs::Kind::AsFound);
        bool valida = true;
        for (const ArchivoRed& a : std::as_const(m_archivosRed)) {
            struct stat st {};
            if (carpeta.look(BFG_FIC::strExtraerNombreFichero(a.ruta), st) && !S_ISREG(st.st_mode)) valida = false;
        }
        if (valida) {
            // A link that was followed is resolved here, once: the
            // installation is the folder it leads to.
            const QString resuelta = carpeta.valid() ? carpeta.currentPath() : QString();
            return resuelta.isEmpty() || resuelta == QDir::cleanPath(BFG_FIC::strRutaSistema(ventana.strRuta))
                       ? ventana.strRuta
                       : resuelta;
        }
        cajaInformacion(texto(Msg::RutaNoValida, {ventana.strRuta}), texto(Msg::TituloCarpetaRed));
    }
}

// The network files go in whole, the write database last: its presence is
// what makes the folder an installation, so that a start cut at any moment
// leaves either no write database (the next start finishes the installation)
// or a whole installation. Of several workstations installing one folder at
// once, each file is placed by one of them, and the one that placed the
// write database is the installation's first workstation.
bool ClsConfInstalacion::booInstalarArchivosRed(const QString& carpeta, bool marcarPuesto) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QList<const ArchivoRed*> orden;
    for (const ArchivoRed& a : std::as_const(m_archivosRed))
        if (a.clave.compare(kClaveEscritura, Qt::CaseInsensitive) != 0) orden << &a;
    for (const ArchivoRed& a : std::as_const(m_archivosRed))
        if (a.clave.compare(kClaveEscritura, Qt::CaseInsensitive) == 0) orden << &a;
    QList<CopiaArchivos::Pieza> piezas;
    for (const ArchivoRed* a : std::as_const(orden))
        piezas.append({BFG_FIC::strRutaSistema(a->ruta), BFG_FIC::strExtraerNombreFichero(a->ruta)});
    QString error;
    // Whose the folder is, is read from who may change it, on either road:
    // one other accounts may write is shared (what goes in takes its
    // sharing), one only this account may change is its own (what goes in is
    // its alone).
    const fs::Folder destino = fs::Folder::open(BFG_FIC::strRutaSistema(carpeta), fs::Kind::AsFound);
    const QList<CopiaArchivos::Resultado> resultados = CopiaArchivos::colocar(destino, piezas, &error);
    QApplication::restoreOverrideCursor();
    for (int i = 0; i < orden.size(); ++i) {
        if (resultados[i] != CopiaArchivos::Resultado::Fallo) continue;
        cajaInformacion(error + QStringLiteral("\r\n") + texto(Msg::Origen, {orden[i]->ruta}) + QStringLiteral("\r\n") +
                            texto(Msg::Destino, {BFG_FIC::strComponerRuta(carpeta, piezas[i].nombre)}),
                        tituloInstalacion());
        return false;
    }
    if (marcarPuesto && !orden.isEmpty() && orden.last()->clave.compare(kClaveEscritura, Qt::CaseInsensitive) == 0)
        m_booPrimerPuesto = resultados.last() == CopiaArchivos::Resultado::Copiado;
    return true;
}

bool ClsConfInstalacion::booActualizarVersion(const QString& carpetaTrabajo) {
    return ui::trapErrors(tituloInstalacion(), false, [&] {
        if (m_strBDVacia.trimmed().isEmpty()) {
            cajaInformacion(texto(Msg::FaltaBDVacia), tituloInstalacion());
            return false;
        }
        const ArchivoRed* escritura = nullptr;
        for (const ArchivoRed& a : m_archivosRed)
            if (a.clave.compare(kClaveEscritura, Qt::CaseInsensitive) == 0) escritura = &a;
        if (!escritura) {
            cajaInformacion(texto(Msg::FaltaBDEscritura), tituloInstalacion());
            return false;
        }
        // A network folder missing, or reached through a link that is not
        // followed, is said as such, not as a database that is missing.
        const QString rehusada = QDir::cleanPath(BFG_FIC::strRutaSistema(carpetaTrabajo)) ==
                                         QDir::cleanPath(BFG_FIC::strRutaSistema(m_carpetaLocal))
                                     ? QString()
                                     : strCarpetaRedRehusada(carpetaTrabajo);
        if (!rehusada.isEmpty()) {
            cajaInformacion(rehusada, texto(Msg::TituloCarpetaRed));
            return false;
        }
        if (QDir::cleanPath(BFG_FIC::strRutaSistema(carpetaTrabajo)) !=
                QDir::cleanPath(BFG_FIC::strRutaSistema(m_carpetaLocal)) &&
            !booSistemaFicherosValido(carpetaTrabajo, texto(Msg::TituloCarpetaRed)))
            return false;
        const QString rutaBD =
            BFG_FIC::strComponerRuta(carpetaTrabajo, BFG_FIC::strExtraerNombreFichero(escritura->ruta));
        RecuperarInterrupciones(rutaBD);
        bool actualizar = false;
        if (!booComprobarVersion(rutaBD, actualizar)) return false;
        return !actualizar || booActualizarBD(rutaBD);
    });
}

bool ClsConfInstalacion::booAsignarValoresBD(const QString& nombre) {
    m_lngVersionBD = 0;
    m_strBDVacia = nombre;
    const QString plantilla = BFG_FIC::strComponerRuta(m_carpetaPrograma, nombre);
    const std::optional<long> version = lngLeerVersionBD(plantilla);
    if (!version) {
        const QString motivo = strVersionIlegible(plantilla);
        cajaInformacion(motivo.isEmpty() ? texto(Msg::VersionIlegible, {plantilla}) : motivo,
                        texto(Msg::TituloVersionBD));
        return false;
    }
    m_lngVersionBD = *version;
    return true;
}

bool ClsConfInstalacion::booComprobarVersion(const QString& rutaBD, bool& actualizar) {
    actualizar = false;
    if (!booAsignarValoresBD(m_strBDVacia)) return false;
    if (m_lngVersionBD == 0) {
        cajaInformacion(texto(Msg::VersionCero), texto(Msg::TituloVersionBD));
        return false;
    }
    // A version that cannot be read is no version 0: nothing is "upgraded" over it.
    // A database there that this account may not read or write is said as
    // such, not as one that is missing, foreign or in use.
    const QFileInfo bd(BFG_FIC::strRutaSistema(rutaBD));
    if (bd.exists() && !booAccesoArchivosRed(bd.absolutePath(), texto(Msg::TituloVersionBD))) return false;
    // Missing, in use at another workstation and damaged are each said as
    // such, before the converter is asked (it says none of them).
    const QString motivo = strVersionIlegible(rutaBD);
    if (!motivo.isEmpty()) {
        cajaInformacion(motivo, texto(Msg::TituloVersionBD));
        return false;
    }
    const std::optional<long> version = m_conversor ? m_conversor->lngVersionBD(rutaBD) : lngLeerVersionBD(rutaBD);
    if (!version) {
        cajaInformacion(texto(Msg::VersionIlegibleMotivo, {rutaBD}), texto(Msg::TituloVersionBD));
        return false;
    }
    if (*version > m_lngVersionBD) {
        ui::msgBox(texto(Msg::VersionInferior), ui::Icon::None, ui::Buttons::OK, texto(Msg::TituloVersionBD));
        return false;
    }
    actualizar = *version < m_lngVersionBD;
    return true;
}

Sustitucion::Conservacion ClsConfInstalacion::conservacionDe(const QString& rutaBD, long version) {
    const QFileInfo bd(rutaBD);
    const QString base = bd.completeBaseName() + QStringLiteral("_V%1").arg(version);
    const QString extension = bd.suffix().isEmpty() ? QString() : QLatin1Char('.') + bd.suffix();
    return {QString(), [base, extension](int n) {
                return n <= 1 ? base + extension : base + QStringLiteral("_%1").arg(n) + extension;
            }};
}

// The write database is upgraded only while this workstation is its only user,
// from the version check to the replacement: another workstation could otherwise
// write into the file being replaced.
bool ClsConfInstalacion::booActualizarBD(const QString& rutaBD) {
    if (!m_conversor) {
        cajaInformacion(texto(Msg::SinConversor), texto(Msg::TituloVersionBD));
        return false;
    }
    std::shared_ptr<dao::Database> exclusiva;
    try {
        exclusiva = dao::DBEngine().OpenDatabase(rutaBD, true, false);
        // A read settles a journal left by a writer that died before the copy is taken.
        exclusiva->OpenRecordset(QStringLiteral("SELECT MAX(NUMERO) FROM T_VERSION"), dao::dbOpenSnapshot,
                                 dao::dbReadOnly);
    } catch (const vb::Error& e) {
        cajaInformacion(e.number() == dao::jet::DatabaseInUse ? texto(Msg::BDEnUsoNoActualizable, {rutaBD})
                                                              : MensajesPrograma::strMotivoBD(e, rutaBD),
                        texto(Msg::TituloVersionBD));
        return false;
    }
    // The exclusive use held here is a lock, which another machine's mount
    // may not carry: a workstation that shows itself alive by its sign of
    // life (seen renewing) may still be writing the file, so the upgrade
    // waits for it to close; one that cannot be looked for is no proof.
    if (!m_strBDBloqueos.isEmpty()) {
        QString fallo;
        const QString quien =
            clsGestorRed::strPuestoEnMarcha(BFG_FIC::strComponerRuta(fs::splitPath(rutaBD).folder, m_strBDBloqueos), &fallo);
        if (!quien.isEmpty() || !fallo.isEmpty()) {
            exclusiva->Close();
            cajaInformacion(quien.isEmpty() ? texto(Msg::PuestosNoComprobables, {rutaBD, fallo})
                                            : texto(Msg::BDEnUsoNoActualizable, {rutaBD}) + QStringLiteral("\r\n") +
                                                  texto(Msg::QuienImpidePuesto, {quien}),
                            texto(Msg::TituloVersionBD));
            return false;
        }
    }
    const bool bien = booConvertirBajoUsoExclusivo(rutaBD);
    exclusiva->Close();
    return bien;
}

bool ClsConfInstalacion::booConvertirBajoUsoExclusivo(const QString& rutaBD) {
    const QString titulo = texto(Msg::TituloVersionBD);
    QString error;
    // The converter reads a private copy: the file itself stays locked by this workstation.
    const CopiaArchivos::CopiaPrivada origen = CopiaArchivos::copiaPrivada(rutaBD, fs::Kind::AsFound, rutaBD, &error);
    if (origen.ruta().isEmpty()) {
        cajaInformacion(error + QStringLiteral("\r\n") + texto(Msg::Origen, {rutaBD}), titulo);
        return false;
    }
    const std::optional<long> version = m_conversor->lngVersionBD(origen.ruta());
    if (!version) {
        cajaInformacion(texto(Msg::VersionIlegible, {rutaBD}), titulo);
        return false;
    }
    if (*version >= m_lngVersionBD) return true;  // another workstation upgraded it meanwhile
    const QString plantilla = BFG_FIC::strComponerRuta(m_carpetaPrograma, m_strBDVacia);
    CopiaArchivos::CopiaPrivada nueva = CopiaArchivos::copiaPrivada(plantilla, fs::Kind::Program, rutaBD, &error);
    if (nueva.ruta().isEmpty()) {
        cajaInformacion(error + QStringLiteral("\r\n") + texto(Msg::Origen, {plantilla}), titulo);
        return false;
    }
    if (!m_conversor->booTranspasarDatos(origen.ruta(), nueva.ruta())) return false;
    // The old file keeps its kept name and the new one is renamed over the
    // live name: at every moment the live name holds the old database or the new one.
    // Nothing is kept when the replacement fails: the live name still holds
    // the old database.
    if (!nueva.booCompartir(&error) ||
        !Sustitucion::booSustituirEn(nueva.carpeta(), nueva.nombre(), QFileInfo(rutaBD).fileName(),
                                     conservacionDe(rutaBD, *version), &error)) {
        cajaInformacion(texto(Msg::BDActualizadaNoColocada, {rutaBD, error}), titulo);
        return false;
    }
    nueva.soltar();
    return true;
}

// What an interrupted upgrade or restore, or a killed backup, left in the work
// folder is settled before the write database is read, and only while no other
// process uses the folder's databases (another workstation's operation under
// way is none of this start's business). An old file that still shares the
// live file's bytes under its kept name is an upgrade or restore cut between
// its two steps: the live file is the old one, and the kept name goes (a
// restore's through the step the next restore runs too). A live
// file missing beside its kept one is an upgrade cut by an earlier program
// between its two renames: the kept file goes back. Private copies and work
// folders of the program's own operations go. One box says what was undone.
void ClsConfInstalacion::RecuperarInterrupciones(const QString& rutaBD) {
    const QFileInfo bd(rutaBD);
    const QString carpeta = bd.absolutePath();
    QStringList bases{rutaBD};
    for (const ArchivoRed& a : std::as_const(m_archivosRed)) {
        const QString otra = BFG_FIC::strComponerRuta(carpeta, BFG_FIC::strExtraerNombreFichero(a.ruta));
        if (otra != rutaBD && QFileInfo::exists(otra)) bases << otra;
    }
    // The exclusive use is taken only when something was left: another
    // workstation starting at the same moment must not find the database in
    // use because of a tidy that has nothing to do.
    // The older versions an upgrade keeps and the databases a restore keeps
    // in "_bak" stay for good: only one that is still the live file itself
    // (an interrupted replacement) is something left.
    // What a killed birth left (a work folder or a file before its own name)
    // goes at every start, once nobody holds it: no exclusive use is needed.
    for (const QString& c : carpetasDeTrabajo(rutaBD)) RestauracionInterrumpida::quitarNacimientosCortados(c);
    const Restos restos = restosDe(rutaBD);
    const bool quedaAlgo = [&] {
        if (!restos.hayViva && !restos.conservadas.isEmpty()) return true;
        if (!restos.mismas.isEmpty() || !RestauracionInterrumpida::pendientes(rutaBD).isEmpty()) return true;
        for (const QString& c : carpetasDeTrabajo(rutaBD))
            for (const QString& e : fs::Folder::open(c, fs::Kind::AsFound).names())
                if (win::isWorkFileName(e)) return true;
        return false;
    }();
    if (quedaAlgo) RecuperarBajoUsoExclusivo(rutaBD, bases);
}

// What upgrades of the write database left in its folder, all looked at
// through the folder's handle without following a link: the names an
// upgrade keeps older versions under, and of those the ones that are still
// the live file itself. (The restore's kept names are its own step's:
// RestauracionInterrumpida.)
ClsConfInstalacion::Restos ClsConfInstalacion::restosDe(const QString& rutaBD) {
    Restos r;
    const QFileInfo bd(rutaBD);
    r.carpeta = fs::Folder::open(bd.absolutePath(), fs::Kind::AsFound);
    const QString extension = bd.suffix().isEmpty() ? QString() : QLatin1Char('.') + bd.suffix();
    struct stat viva {};
    r.hayViva = r.carpeta.look(bd.fileName(), viva) && S_ISREG(viva.st_mode);
    const auto misma = [&](const fs::Folder& en, const QString& nombre) {
        struct stat st {};
        return r.hayViva && en.look(nombre, st) && S_ISREG(st.st_mode) && st.st_dev == viva.st_dev &&
               st.st_ino == viva.st_ino;
    };
    const QString prefijo = bd.completeBaseName() + QStringLiteral("_V");
    for (const QString& n : r.carpeta.names()) {
        struct stat st {};
        if (!n.startsWith(prefijo) || !n.endsWith(extension) || !r.carpeta.look(n, st) || !S_ISREG(st.st_mode)) continue;
        r.conservadas << n;
        if (misma(r.carpeta, n)) r.mismas << n;
    }
    return r;
}

// The folders where the program's operations leave their work files (under
// the programs' work name): the database's and the settings file's.
QStringList ClsConfInstalacion::carpetasDeTrabajo(const QString& rutaBD) const {
    QStringList carpetas{QFileInfo(rutaBD).absolutePath()};
    if (!m_strFicheroINI.trimmed().isEmpty()) {
        const QString ini = QFileInfo(m_strFicheroINI).absolutePath();
        if (!carpetas.contains(ini)) carpetas << ini;
    }
    return carpetas;
}

// The newest kept copy: the highest version its name carries, and of one
// version the last kept ("<name>_V<version>_<n>").
QString ClsConfInstalacion::strConservadaMasReciente(const QDir& dir, const QStringList& conservadas) {
    static const QRegularExpression numeros(QStringLiteral("_V(\\d+)(?:_(\\d+))?(?:\\.[^.]*)?$"));
    QString mejor;
    std::pair<qlonglong, qlonglong> clave{-1, -1};
    for (const QString& nombre : conservadas) {
        const QRegularExpressionMatch m = numeros.match(nombre);
        if (!m.hasMatch()) continue;
        const std::pair<qlonglong, qlonglong> esta{m.captured(1).toLongLong(),
                                                   m.captured(2).isEmpty() ? 1 : m.captured(2).toLongLong()};
        if (esta > clave) {
            clave = esta;
            mejor = dir.filePath(nombre);
        }
    }
    return mejor;
}

void ClsConfInstalacion::RecuperarBajoUsoExclusivo(const QString& rutaBD, const QStringList& bases) {
    const UsoExclusivo uso(bases);
    if (!uso.tomado()) return;

    // Looked at again under the exclusive use: nobody replaces anything now.
    const Restos restos = restosDe(rutaBD);
    QStringList hecho;
    if (restos.hayViva) {
        for (const QString& nombre : restos.mismas)
            if (restos.carpeta.remove(nombre)) hecho << texto(Msg::ActualizacionDeshecha, {rutaBD});
        // The step the next restore runs too, under this exclusive use: a
        // line for each kept name undone.
        const QStringList deshechas = RestauracionInterrumpida::deshacerBajoUsoExclusivo(rutaBD);
        for (qsizetype i = 0; i < deshechas.size(); ++i) hecho << texto(Msg::RestauracionDeshecha, {rutaBD});
    } else if (!restos.conservadas.isEmpty()) {
        const QString ruta = strConservadaMasReciente(QDir(restos.carpeta.path()), restos.conservadas);
        QString error;
        if (!ruta.isEmpty() && Sustitucion::booSustituirEn(restos.carpeta, QFileInfo(ruta).fileName(),
                                                            QFileInfo(rutaBD).fileName(), {}, &error)) {
            hecho << texto(Msg::BDRecuperada, {rutaBD, ruta});
        }
    }
    // Work files and folders of the program's own operations, with what the
    // database engine made beside them; never a name the program does not make.
    for (const QString& c : carpetasDeTrabajo(rutaBD)) win::removeStaleWorkFiles(c);
    if (!hecho.isEmpty()) cajaInformacion(hecho.join(QStringLiteral("\r\n")), tituloInstalacion());
}
