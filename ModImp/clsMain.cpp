// The run of the print module: its managers, the load, the data file's check
// and working copies, the data-file loop that groups the records per
// declaration, and the end of the run.
#include "ModImp/clsMain.h"

#include "ModImp/GruposDeclaraciones.h"
#include "ModImp/Principal.h"
#include "ModImp/Parada.h"
#include "ModImp/clsMI130.h"
#include "common/BFG_FIC.h"
#include "common/BotonesEstandar.h"
#include "common/FuncionesBasicas.h"
#include "common/MensajesPrograma.h"
#include "libs/files/clsProcesadorFicheros.h"
#include "libs/objects/clsgestorObjetos.h"
#include "libs/print/core/ClsProcesadorImpresion.h"
#include "libs/print/core/clsDocPDF.h"
#include "libs/printsupport/ClsGestorErrores.h"
#include "libs/printsupport/clsGestorMensajes.h"
#include "libs/printsupport/clsGestorParametros.h"
#include "libs/printsupport/clsGestorProgreso.h"
#include "libs/printsupport/frmProgreso.h"
#include "libs/printsupport/clsGestor_XML.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/dates.h"
#include "platform/vb/error.h"
#include "platform/vb/erroractual.h"
#include "platform/vb/format.h"
#include "platform/win/codepage.h"
#include "platform/fs/sharedfolder.h"
#include "platform/win/userfiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>
#include <stdexcept>

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

const QString kMen = QStringLiteral("MEN");
const QString kGrave = QStringLiteral("GRV");
const QString kReferenciaRun = QStringLiteral("----------");
const QString kEjercicio = QStringLiteral("2015");

// A working copy: nothing to do when both name the same text; a failed copy
// has shown its own box. Written without waiting for the disk: the copies
// (parameters, data, log) live in the run's working folder, which goes with
// the run (its own folder, or the main program's run folder; one named in
// the parameters keeps the last run's copies, a courtesy), and the files they
// copy stay where they were. The outputs that must outlive a crash (the PDF,
// the filing file) are synced by their writers.
bool booCopia(const QString& p_strOrigen, const QString& p_strDestino) {
    if (p_strOrigen == p_strDestino) return true;
    return BFG_FIC::booCopiarFicheroTrabajo(p_strOrigen, p_strDestino);
}

// Why a file cannot be written there, as the system tells it; empty when it can.
QString strPorQueNoSeEscribe(const QString& p_strFichero) {
    const QString ruta = BFG_FIC::strRutaSistema(p_strFichero);
    const QFileInfo info(ruta);
    if (info.isDir()) return QStringLiteral("es una carpeta");
    const QFileInfo carpeta(info.absolutePath());
    if (!carpeta.isDir()) return QStringLiteral("no existe la carpeta '") + info.absolutePath() + QLatin1Char('\'');
    QSaveFile prueba(ruta);
    if (!prueba.open(QIODevice::WriteOnly)) return prueba.errorString();
    prueba.cancelWriting();
    return QString();
}

// A manager that refuses to be used because it could not be made.
template <typename T>
T& usar(const std::unique_ptr<T>& p_objeto) {
    if (!p_objeto) throw vb::Error::standard(91);
    return *p_objeto;
}

}  // namespace

clsMain::clsMain(const QString& p_strLineaComandos, const QString& p_strCarpetaModulo, const win::Version& p_Version)
    : m_strLineaComandos(p_strLineaComandos),
      m_strCarpetaModulo(p_strCarpetaModulo),
      m_strCarpetaTrabajo(p_strCarpetaModulo),
      m_Version(p_Version) {
    // A manager that cannot be made leaves its member empty; the load step
    // that needs it fails then.
    auto crear = [](auto& p_miembro) {
        try {
            p_miembro = std::make_unique<typename std::decay_t<decltype(p_miembro)>::element_type>();
        } catch (...) {
            ui::msgBox(vb::descripcionErrorActual() + QStringLiteral("\nen clsMain130.Class_Initialize.\n"),
                       ui::Icon::Information, ui::Buttons::OK, QStringLiteral("Error"));
        }
    };
    crear(objGestorParametros);
    crear(objProcesadorEntrada);
    crear(objGestorObjetos);
    crear(objGestorErrores);
    crear(objProcesadorPDF);
    crear(objGestorXML);
    crear(objGestorMensajes);
}

clsMain::~clsMain() {
    try {
        objGestorParametros.reset();
        objProcesadorEntrada.reset();
        objGestorObjetos.reset();
        objGestorErrores.reset();
        objProcesadorPDF.reset();
        objGestorXML.reset();
        objGestorMensajes.reset();
        if (objProcesadorImpresion) objProcesadorImpresion->DestruirCarpetasTemporales();
        objProcesadorImpresion.reset();
    } catch (...) {
        // Releasing the run never fails it.
    }
}

void clsMain::dtbDefiniciones(const BFG_BAS::DatabasePtr& p_Dtb) { m_dtb = p_Dtb; }
void clsMain::setFabricaPreview(FabricaVentanaPreview p_fabrica) { m_fabricaPreview = std::move(p_fabrica); }
void clsMain::setSuperficie(std::shared_ptr<print::Surface> p_superficie) { m_superficie = std::move(p_superficie); }

void clsMain::lngNumeroDeclaracionProceso(qint32 p_lngNumero) {
    ui::trapErrorsVoid(QStringLiteral("Numero Declaración en Proceso"), [&] { m_lngNumeroDeclaracion = p_lngNumero; });
}

std::unique_ptr<clsMI130> clsMain::objNuevoMI130() { return std::make_unique<clsMI130>(); }

QString clsMain::strVersion() const {
    QString texto = QStringLiteral("%1.%2").arg(m_Version.major).arg(m_Version.minor);
    if (m_Version.revision > 0) texto += QStringLiteral(".%1").arg(m_Version.revision);
    return texto;
}

QString clsMain::strMensaje(const QString& p_strCodigo, const QString& p_strTipo) const {
    return usar(objGestorMensajes)
        .strMensaje(p_strCodigo, p_strTipo, usar(objGestorParametros).strParametro(QStringLiteral("IDIOMA")));
}

QString clsMain::strRutaModulo(const QString& p_strFichero) const {
    return BFG_FIC::strComponerRuta(m_strCarpetaModulo, p_strFichero);
}

void clsMain::strCarpetaTrabajo(const QString& p_strCarpeta, const fs::Folder* p_Carpeta) {
    m_strCarpetaTrabajo = p_strCarpeta;
    m_carpetaTrabajo = p_Carpeta ? p_Carpeta->duplicate() : fs::Folder();
}

QString clsMain::strRutaTrabajo(const QString& p_strFichero) const {
    return BFG_FIC::strComponerRuta(m_strCarpetaTrabajo, p_strFichero);
}

QString clsMain::strNoEscrito(const QString& p_strFichero, const QString& p_strMotivo) const {
    QString texto = strMensaje(QStringLiteral("167"), kGrave).trimmed() + QLatin1Char(' ') + p_strFichero;
    if (!p_strMotivo.isEmpty()) texto += QStringLiteral(" (") + p_strMotivo + QLatin1Char(')');
    return texto;
}

void clsMain::FallarSalida(const QString& p_strFichero, const QString& p_strMotivo) {
    m_booSalidaFallida = true;
    ClsGestorErrores& log = usar(objGestorErrores);
    const QString texto = strNoEscrito(p_strFichero, p_strMotivo);
    // The log waits for the outputs: each closing gets it when the log is let go.
    if (log.booRetenido()) {
        m_colSalidasFallidas << texto;
        return;
    }
    if (m_colHechas.empty()) log.booActualizarFicheroErrores(0, QStringLiteral("167"), kGrave, texto, kReferenciaRun);
    for (const Hecha& d : m_colHechas)
        log.booActualizarFicheroErrores(d.lngNumero, QStringLiteral("167"), kGrave, texto, d.strReferencia);
}

void clsMain::SoltarLog(bool p_booFallo) {
    ClsGestorErrores& log = usar(objGestorErrores);
    if (!log.booRetenido()) return;
    const QString noProcesada = strMensaje(QStringLiteral("099"), kMen);
    for (const ClsGestorErrores::Entrada& e : log.colSoltar()) {
        const bool procesada = e.strCodigo == u"098" && e.strTipo == kMen;
        if (!procesada || !p_booFallo) {
            log.booEscribirEntrada(e);
            continue;
        }
        for (const QString& texto : std::as_const(m_colSalidasFallidas))
            log.booActualizarFicheroErrores(e.lngDeclaracion, QStringLiteral("167"), kGrave, texto, e.strReferencia);
        log.booActualizarFicheroErrores(e.lngDeclaracion, QStringLiteral("099"), kMen, noProcesada, e.strReferencia);
    }
    m_colSalidasFallidas.clear();
}

void clsMain::CerrarNoTratadas(const QString& p_strFicheroDatos, bool p_booAscii) {
    QFile datos(BFG_FIC::strRutaSistema(p_strFicheroDatos));
    if (!datos.open(QIODevice::ReadOnly)) return;
    ClsGestorErrores& log = usar(objGestorErrores);
    clsProcesadorFicheros& entrada = usar(objProcesadorEntrada);
    clsMI130 lector;
    lector.objProcesadorEntrada = &entrada;
    const QString texto = strMensaje(QStringLiteral("099"), kMen);
    // The declarations as the run's loop groups them, bad lines and all.
    GruposDeclaraciones grupos(entrada, p_booAscii);
    auto cerrar = [&](const vb::CollectionPtr& grupo, qint32 numero) {
        if (!grupo || grupo->Count() == 0 || numero <= m_lngContador) return;
        QString referencia = QStringLiteral("REF") + QStringLiteral("%1").arg(numero, 7, 10, QLatin1Char('0'));
        const QString r04 = lector.strReferenciaDeclaracion(grupo, QStringLiteral("R04"), QStringLiteral("REFERENCIA"));
        if (!r04.trimmed().isEmpty()) referencia = r04;
        log.booActualizarFicheroErrores(numero, QStringLiteral("099"), kMen, texto, referencia);
    };
    while (!datos.atEnd()) {
        const vb::CollectionPtr cerrado = grupos.leer(datos.readLine()).cerrado;
        cerrar(cerrado, grupos.cerradas());
    }
    cerrar(grupos.abierto(), grupos.cerradas() + 1);
}

// ---------------------------------------------------------------------------
// The run

bool clsMain::booRealizarDeclaraciones(clsGestorProgreso& p_GestorProgreso) {
    // Whatever way the run ends, what it wrote is the user's alone.
    struct AlTerminar {
        const clsMain& run;
        ~AlTerminar() { run.ProtegerSalidas(); }
    } alTerminar{*this};
    return ui::trapErrors(QStringLiteral("Realizar Declaraciones"), false, [&] {
        m_strMotivo.clear();
        m_booFalloDicho = false;
        if (!booInicializarAplicacion()) {
            if (m_booFalloDicho) return false;
            ui::msgBox(QStringLiteral("Error en la inicialización de objetos"), ui::Icon::Exclamation, ui::Buttons::OK,
                       QStringLiteral("Inicializar Objetos"));
            return false;
        }
        if (!m_booContinuar) {
            m_strMotivo = QStringLiteral("Los parámetros no se aceptaron en la ventana de entrada.");
            return false;
        }
        if (!booComprobarFicheroDatos()) return false;

        const clsGestorParametros& parametros = usar(objGestorParametros);
        // A working copy that cannot be made fails the run: the loop logs it.
        m_colCopiasFallidas.clear();
        const std::pair<QString, QString> copias[] = {
            {parametros.strFicheroParametros, strRutaTrabajo(QStringLiteral("VOVPAR.TXT"))},
            {parametros.strParametro(QStringLiteral("F_DATOS")), strRutaTrabajo(QStringLiteral("VOVDAT.TXT"))},
        };
        for (const auto& [origen, destino] : copias)
            if (!booCopia(origen, destino)) m_colCopiasFallidas << destino << strPorQueNoSeEscribe(destino);
        BFG_FIC::booBorrarFichero(strRutaTrabajo(QStringLiteral("VOVEAN.TXT")));

        m_booLogCerrado = false;
        booLeerFicheroDatos(p_GestorProgreso);
        if (!m_booLogCerrado) {
            if (m_strMotivo.isEmpty())
                m_strMotivo = QStringLiteral("No se pudo escribir el registro de errores '") +
                              parametros.strParametro(QStringLiteral("F_ERRORES")) + QLatin1Char('\'');
            return false;
        }

        // The log's copy is a convenience: the loop has logged a copy that
        // cannot be made, and its failure is told to the caller, not a failed run.
        const QString copiaLog = strRutaTrabajo(QStringLiteral("VOVERR.TXT"));
        if (!booCopia(parametros.strParametro(QStringLiteral("F_ERRORES")), copiaLog)) {
            const QString motivo = strPorQueNoSeEscribe(copiaLog);
            m_strMotivo = QStringLiteral("No se pudo copiar el registro de errores a '") + copiaLog + QLatin1Char('\'') +
                          (motivo.isEmpty() ? QString() : QStringLiteral(": ") + motivo);
        }
        // The caller's only sign that the run happened and told its outcome.
        return true;
    });
}

namespace {

constexpr int kProfundidadMaxima = 8;
constexpr int kEntradasMaximas = 20000;

using Identidad = std::tuple<dev_t, ino_t, qint64>;

// An entry's device, number and the moment it was made: its birth time where
// the file system keeps one, else its last change of status (nanoseconds).
// Of the entry `nombre` in `dirfd` (never through a link), or of the open
// entry `dirfd` itself when `nombre` is empty.
std::optional<Identidad> identidad(int dirfd, const QByteArray& nombre) {
    struct statx sx {};
    const int flags = nombre.isEmpty() ? AT_EMPTY_PATH : AT_SYMLINK_NOFOLLOW;
    if (::statx(dirfd, nombre.constData(), flags, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return std::nullopt;
    const auto& t = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_ctime;
    return Identidad{makedev(sx.stx_dev_major, sx.stx_dev_minor), sx.stx_ino, qint64(t.tv_sec) * 1000000000 + t.tv_nsec};
}

// Every entry below an open folder, never through a link; false when there
// were more than are looked at.
bool recorrer(const fs::Folder& carpeta, int profundidad, int& cuenta,
              const std::function<void(const fs::Folder&, const QString&, const struct stat&)>& ver) {
    if (profundidad > kProfundidadMaxima) return false;
    bool entero = true;
    for (const QString& nombre : carpeta.names()) {
        if (++cuenta > kEntradasMaximas) return false;
        struct stat st {};
        if (!carpeta.look(nombre, st) || S_ISLNK(st.st_mode)) continue;
        ver(carpeta, nombre, st);
        if (S_ISDIR(st.st_mode)) {
            const fs::Folder sub = carpeta.sub(nombre);
            if (sub.valid()) entero = recorrer(sub, profundidad + 1, cuenta, ver) && entero;
        }
    }
    return entero;
}

// Says on standard error that the working folder held more than is looked at.
void avisarDesborde(const QString& p_strCarpeta) {
    std::fprintf(stderr, "RED13014: la carpeta de trabajo '%s' tiene más de %d entradas: las que pasan de ese número "
                         "conservan sus permisos.\n",
                 p_strCarpeta.toLocal8Bit().constData(), kEntradasMaximas);
    std::fflush(stderr);
}

}  // namespace

clsMain::EstadoPrevio::Salida::Salida(Salida&& o) noexcept
    : carpeta(std::move(o.carpeta)), nombre(std::move(o.nombre)), nacimiento(std::move(o.nacimiento)), previa(o.previa),
      nacida(o.nacida) {
    o.nacida = -1;
}

clsMain::EstadoPrevio::Salida& clsMain::EstadoPrevio::Salida::operator=(Salida&& o) noexcept {
    if (this != &o) {
        if (nacida >= 0) ::close(nacida);
        carpeta = std::move(o.carpeta);
        nombre = std::move(o.nombre);
        nacimiento = std::move(o.nacimiento);
        previa = o.previa;
        nacida = o.nacida;
        o.nacida = -1;
    }
    return *this;
}

clsMain::EstadoPrevio::Salida::~Salida() {
    if (nacida >= 0) ::close(nacida);
}

// The folder is a path from outside (the parameters): opened as found, so
// that a co-worker's link on its way is never followed. Only the user's own
// file at the name lends the output its mode: another account's lends it
// nothing, and the output is born the user's alone.
clsMain::EstadoPrevio::Salida clsMain::EstadoPrevio::salidaDe(const QString& ruta) {
    const fs::PathParts partes = fs::splitPath(BFG_FIC::strRutaSistema(ruta));
    Salida s;
    s.carpeta = fs::Folder::open(partes.folder, fs::Kind::AsFound);
    s.nombre = partes.name;
    struct stat st {};
    if (!s.carpeta.look(s.nombre, st)) return s;
    s.previa = identidad(s.carpeta.fd(), QFile::encodeName(s.nombre));
    s.nacimiento = fs::Birth::replacing(&st);
    return s;
}

void clsMain::NacerSalida(const QString& p_strRuta) {
    if (p_strRuta.isEmpty()) return;
    // An output not looked at before the run (none was taken) is looked at now.
    auto tomada = m_estadoPrevio.salidas.find(p_strRuta);
    if (tomada == m_estadoPrevio.salidas.end())
        tomada = m_estadoPrevio.salidas.emplace(p_strRuta, EstadoPrevio::salidaDe(p_strRuta)).first;
    EstadoPrevio::Salida& s = tomada->second;
    const int fd = s.carpeta.createNew(fs::oneName(s.nombre), s.nacimiento);
    if (fd < 0) return;
    // Moded at its birth, and kept: the end of the run opens it by no name.
    if (s.nacida >= 0) ::close(s.nacida);
    s.nacida = fd;
}

bool clsMain::booHechaPorLaEjecucion(int p_fd) const {
    struct stat st {};
    if (p_fd < 0 || !fs::ownFile(p_fd) || ::fstat(p_fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))
        return false;
    const std::optional<Identidad> id = identidad(p_fd, QByteArray());
    return id && std::get<2>(*id) > m_estadoPrevio.inicio && !m_estadoPrevio.entradas.count(*id);
}

// Taken once the parameters are read and before anything is written: each
// output's folder and the working folder are opened here, once, and every
// later step works through these opens.
void clsMain::TomarEstadoPrevio() {
    m_estadoPrevio = EstadoPrevio();
    m_estadoPrevio.tomado = true;
    // What was born before this moment is stamped earlier, however fine the
    // file system's stamps. The kernel stamps what is made with its coarse
    // clock, up to a tick behind this one: the run goes on only once that
    // clock has passed the moment, so that what it makes is stamped later.
    struct timespec ahora {};
    ::clock_gettime(CLOCK_REALTIME, &ahora);
    m_estadoPrevio.inicio = qint64(ahora.tv_sec) * 1000000000 + ahora.tv_nsec;
    for (int i = 0; i < 1000; ++i) {
        struct timespec grueso {};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &grueso);
        if (qint64(grueso.tv_sec) * 1000000000 + grueso.tv_nsec > m_estadoPrevio.inicio) break;
        const struct timespec pausa {0, 500000};
        ::nanosleep(&pausa, nullptr);
    }
    if (objGestorParametros) {
        for (const char* clave : {"F_ERRORES", "F_PDF", "F_INTERNET"}) {
            const QString ruta = objGestorParametros->strParametro(QString::fromLatin1(clave)).trimmed();
            if (!ruta.isEmpty()) m_estadoPrevio.salidas.emplace(ruta, EstadoPrevio::salidaDe(ruta));
        }
    }
    // The folder the run was handed as it is held; one handed by its path
    // alone is opened here, once, as it is found.
    m_estadoPrevio.trabajo = m_carpetaTrabajo.valid() ? m_carpetaTrabajo.duplicate()
                                                      : fs::Folder::open(m_strCarpetaTrabajo, fs::Kind::AsFound);
    int cuenta = 0;
    if (m_estadoPrevio.trabajo.valid())
        m_estadoPrevio.desbordado = !recorrer(m_estadoPrevio.trabajo, 0, cuenta,
                                              [&](const fs::Folder& carpeta, const QString& nombre, const struct stat&) {
                                                  if (const auto id = identidad(carpeta.fd(), QFile::encodeName(nombre)))
                                                      m_estadoPrevio.entradas.insert(*id);
                                              });
}

// A run writes only into the user's own folders: the log, the PDF, the filing
// file and the run's working folder, whichever library wrote each file
// (the engine's PDF writer, the archive's, the log's) and with whatever mask
// the process has, end up the user's alone. Only what the run made is made
// so: an output it wrote over keeps the mode it had when it was the user's,
// a folder it was handed (the working folder, the temporary folder, a folder
// named as an output) keeps its mode and the modes of what was in it. The
// module's own folder is never touched. What is given a mode is judged on
// the descriptor that is given it, never on a look at a name before: a name
// another account changes between the two leads nowhere.
void clsMain::ProtegerSalidas() const {
    if (!objGestorParametros || !m_estadoPrevio.tomado) return;
    for (const auto& [ruta, s] : m_estadoPrevio.salidas) {
        // Where another account may move names about in a shared output folder.
        fs::atStep("outputs.protecting", ruta);
        // Born by the run and held since: moded at its birth, through that descriptor.
        if (s.nacida >= 0) {
            if (booHechaPorLaEjecucion(s.nacida)) s.carpeta.giveMode(s.nacida, s.nacimiento);
            continue;
        }
        // Written by a library that names it (the PDF's writer, the filing
        // file's copy): one open of the name in the folder opened before the
        // run (in a folder others may change, never through a link), and a
        // mode only for the file this run made there.
        const int fd = s.carpeta.openExisting(s.nombre, fs::Use::Read);
        if (fd < 0) continue;
        const std::optional<Identidad> id = identidad(fd, QByteArray());
        if (booHechaPorLaEjecucion(fd) && id != s.previa) s.carpeta.giveMode(fd, s.nacimiento);
        ::close(fd);
    }
    if (QFileInfo(m_strCarpetaTrabajo) == QFileInfo(m_strCarpetaModulo)) return;
    const fs::Folder& trabajo = m_estadoPrevio.trabajo;
    if (!trabajo.valid()) return;
    int cuenta = 0;
    // Beyond what was looked at before the run, nothing can be told apart.
    if (m_estadoPrevio.desbordado) {
        avisarDesborde(m_strCarpetaTrabajo);
        return;
    }
    const bool entero = recorrer(trabajo, 0, cuenta, [&](const fs::Folder& carpeta, const QString& nombre, const struct stat& st) {
        if (st.st_uid != ::geteuid()) return;
        fs::atStep("workfolder.protecting", carpeta.pathOf(nombre));
        if (S_ISDIR(st.st_mode)) {
            const fs::Folder sub = carpeta.sub(nombre);
            if (sub.valid() && booHechaPorLaEjecucion(sub.fd())) fs::makePrivate(sub.fd());
        } else if (S_ISREG(st.st_mode)) {
            const int fd = carpeta.openExisting(nombre, fs::Use::Read);
            if (booHechaPorLaEjecucion(fd)) fs::makePrivate(fd);
            if (fd >= 0) ::close(fd);
        }
    });
    if (!entero) avisarDesborde(m_strCarpetaTrabajo);
}

bool clsMain::booInicializarAplicacion() {
    QString paso;
    bool fallo = false;
    auto ejecutar = [&](const char* p_strPaso, auto&& p_cuerpo) {
        if (fallo || !m_booContinuar) return;
        paso = QString::fromUtf8(p_strPaso);
        try {
            if (!p_cuerpo()) {
                fallo = true;
                if (m_strMotivo.isEmpty()) m_strMotivo = paso + QStringLiteral(" falló.");
            }
        } catch (...) {
            ui::msgBox(paso + QLatin1Char('\n') + vb::descripcionErrorActual(), ui::Icon::Information, ui::Buttons::OK,
                       QStringLiteral("Inicializando Aplicación"));
            fallo = true;
            m_strMotivo = paso + QLatin1Char(' ') + vb::descripcionErrorActual();
        }
    };
    QString ficheroParametros;
    ejecutar("Inicializando variables ...", [&] {
        ficheroParametros = m_strLineaComandos;
        return true;
    });
    ejecutar("Cargando fichero de configuración ...", [&] {
        return usar(objGestorParametros).booCargarConfiguracion(m_dtb, QStringLiteral("MI_PARAMETROS"));
    });
    ejecutar("Cargando fichero de parámetros ...", [&] {
        bool aceptado = true;
        clsGestorParametros& parametros = usar(objGestorParametros);
        const bool cargado = parametros.booCargar_FicParametros(ficheroParametros, aceptado, false);
        // The entry window keeps what the user typed in the user's own file,
        // and the run reads it back from there: a file it could not keep the
        // values in, or cannot read again, is told as that, in the system's
        // language (the run has read no language yet), never as a value missing.
        if (ficheroParametros.trimmed().isEmpty() && (cargado ? aceptado : !parametros.strFicheroNoGuardado.isEmpty())) {
            const QString fichero = cargado ? parametros.strFicheroParametros : parametros.strFicheroNoGuardado;
            const QString idioma = MensajesPrograma::strIdiomaSistema();
            const QString causa = Principal::strCausaParametros(fichero, idioma, true);
            if (!causa.isEmpty() || !cargado) {
                m_strMotivo =
                    causa.isEmpty()
                        ? MensajesPrograma::texto(idioma, MensajesPrograma::Id::FicheroNoEscribible, {fichero})
                        : MensajesPrograma::texto(idioma, MensajesPrograma::Id::ParametrosNoGuardados, {fichero, causa});
                ui::msgBox(m_strMotivo, ui::Icon::Exclamation, ui::Buttons::OK,
                           MensajesPrograma::texto(idioma, MensajesPrograma::Id::TituloModuloImpresion));
                m_booFalloDicho = true;
                return false;
            }
        }
        if (!cargado) return false;
        m_booContinuar = aceptado;
        return true;
    });
    ejecutar("Validando Fichero de parámetros ...", [&] {
        QString error;
        if (usar(objGestorParametros).booValidarParametros(error)) return true;
        ui::msgBox(error, ui::Icon::Exclamation, ui::Buttons::OK, QStringLiteral("Fichero INI"));
        m_strMotivo = QStringLiteral("Fichero de parámetros no válido: ") + error;
        return false;
    });
    // Before the first output is written: what is there already stays as it is.
    if (!fallo && m_booContinuar) TomarEstadoPrevio();
    ejecutar("Obteniendo nombre del fichero de datos ...", [&] {
        m_strFicheroDatos = usar(objGestorParametros).strParametro(QStringLiteral("F_DATOS"));
        return true;
    });
    ejecutar("Cargando el gestor de Objetos ...", [&] {
        return usar(objGestorObjetos).booCargarGestorObjetos(m_dtb, QStringLiteral("MI_OBJETOS"));
    });
    ejecutar("Cargando el gestor de Ficheros ...", [&] {
        return usar(objProcesadorEntrada).booFormatos_Cargar(m_dtb, QStringLiteral("MI_FORMATO_ENTRADA"));
    });
    ejecutar("Cargando el procesador del PDF ...", [&] {
        return usar(objProcesadorPDF).booFormatos_Cargar(m_dtb, QStringLiteral("MI_FORMATO_PDF"));
    });
    ejecutar("Cargando el gestor XML ...", [&] {
        clsGestor_XML& xml = usar(objGestorXML);
        xml.strVOVNET = strRutaTrabajo(QStringLiteral("VOVNET.TXT"));
        xml.lngMaxTamano = 2000000;
        xml.lngMaxDeclaraciones = 100;
        return xml.booCargarFormato(m_dtb, QStringLiteral("MI_FORMATO_XML"));
    });
    ejecutar("Cargando el gestor de Errores ...", [&] {
        ClsGestorErrores& log = usar(objGestorErrores);
        log.strFicheroErrores = usar(objGestorParametros).strParametro(QStringLiteral("F_ERRORES"));
        // The old log goes even when a later step fails: a run that stops
        // before its loop leaves no log to be mistaken for its own.
        if (BFG_FIC::booExisteFichero(log.strFicheroErrores)) BFG_FIC::booBorrarFichero(log.strFicheroErrores);
        return log.booInicializar(m_dtb, QStringLiteral("MI_FORMATO_LOG"));
    });
    ejecutar("Cargando gestor de mensajes ...", [&] {
        return usar(objGestorMensajes).booCargarMensajes(m_dtb, QStringLiteral("MI_MENSAJES"));
    });
    return !fallo;
}

bool clsMain::booComprobarFicheroDatos() {
    const QString titulo =
        QStringLiteral("Korvanko Foru Aldundia 130 - ") + kEjercicio + QStringLiteral(" V.") + strVersion();
    QString detalle;
    bool fallo = false;
    try {
        const QString fichero = usar(objGestorParametros).strParametro(QStringLiteral("F_DATOS"));
        const QString limpio = fichero.trimmed();
        if (limpio.isEmpty() || limpio == u"-") {
            fallo = true;
        } else if (!BFG_FIC::booExisteFichero(fichero)) {
            fallo = true;
            detalle = QStringLiteral(" (") + fichero + QLatin1Char(')');
        }
    } catch (...) {
        ui::msgBox(vb::descripcionErrorActual(), ui::Icon::Information, ui::Buttons::OK,
                   QStringLiteral("Realizar Copia"));
        fallo = true;
    }
    if (fallo) {
        QString texto;
        ui::trapErrorsVoid(titulo, [&] { texto = strMensaje(QStringLiteral("534"), kMen); });
        ui::msgBox(texto + detalle, ui::Icon::Information, ui::Buttons::OK, titulo);
        m_strMotivo = (texto.isEmpty() ? QStringLiteral("No existe el fichero de datos") : texto) + detalle;
    }
    return !fallo;
}

// ---------------------------------------------------------------------------
// The data-file loop

bool clsMain::booLeerFicheroDatos(clsGestorProgreso& p_GestorProgreso) {
    bool fallo = false;
    bool cancelado = false;
    // Every step traps on its own: a failure stops the reading and the run
    // goes on to its end entry.
    auto paso = [&](auto&& p_cuerpo) {
        if (!ui::trapErrors(QStringLiteral("Leer Fichero de Datos"), true, [&] {
                p_cuerpo();
                return true;
            }))
            fallo = true;
    };
    // A signal that asks the run to stop ends it as a cancel does, at its
    // next step: the declarations look at the progress window's cancel too.
    bool detenido = false;
    auto haCancelado = [&] {
        if (!detenido && Parada::intSenal() != 0) {
            detenido = true;
            p_GestorProgreso.frmVentana().booCancelado = true;
        }
        if (p_GestorProgreso.booCancelado()) cancelado = true;
        return cancelado;
    };
    auto parametro = [&](const char* p_strNombre) {
        return usar(objGestorParametros).strParametro(QString::fromLatin1(p_strNombre));
    };

    m_colDatosInternet = vb::Collection::create();
    m_colFicherosImpresion.clear();
    QString ficheroDatos, idioma, cancelacion;
    paso([&] {
        ficheroDatos = parametro("F_DATOS");
        idioma = parametro("IDIOMA");
        cancelacion = strMensaje(QStringLiteral("112"), kMen);
    });
    paso([&] {
        // The boxes of the run speak its language, as its windows do.
        BotonesEstandar::Instalar(idioma);
        p_GestorProgreso.strIdioma(idioma);
        p_GestorProgreso.strTituloProceso(QStringLiteral("Korvanko Foru Aldundia (") + kEjercicio + QStringLiteral(") V.") +
                                          strVersion());
        p_GestorProgreso.strIconoAplicacion(strRutaModulo(QStringLiteral("vov.ico")));
        p_GestorProgreso.strMensajeCancelacion(cancelacion);
        p_GestorProgreso.curProgreso(vb::Currency());
        p_GestorProgreso.Mostrar();
    });
    QFile datos(BFG_FIC::strRutaSistema(ficheroDatos));
    paso([&] {
        if (!datos.open(QIODevice::ReadOnly)) throw vb::Error::standard(53);
    });
    bool logAbierto = false;
    paso([&] {
        ClsGestorErrores& log = usar(objGestorErrores);
        // Made here, empty, the user's alone or with the mode of the log it
        // replaces: every entry is then appended to a file never wider.
        NacerSalida(log.strFicheroErrores.trimmed());
        fs::atStep("output.born", log.strFicheroErrores.trimmed());
        // Written through that birth's descriptor to the end of the run.
        const auto nacido = m_estadoPrevio.salidas.find(log.strFicheroErrores.trimmed());
        log.intDescriptorErrores = nacido == m_estadoPrevio.salidas.end() ? -1 : nacido->second.nacida;
        logAbierto = log.booAbrirFicErrores();
        log.booActualizarFicheroErrores(0, QStringLiteral("094"), kMen,
                                        strMensaje(QStringLiteral("094"), kMen) + QLatin1Char(' ') +
                                            vb::Format(vb::Now(), QStringLiteral("General Date")) + QLatin1Char(' ') +
                                            ficheroDatos,
                                        kReferenciaRun);
    });
    // Nothing a run without its log does could be told: it reads nothing.
    if (!logAbierto) fallo = true;
    m_colHechas.clear();
    m_booSalidaFallida = false;
    // A working copy that could not be made: the run writes nothing more.
    for (qsizetype i = 0; i + 1 < m_colCopiasFallidas.size(); i += 2)
        paso([&] {
            fallo = true;
            FallarSalida(m_colCopiasFallidas.at(i), m_colCopiasFallidas.at(i + 1));
        });
    // Copies with neither a printer nor a PDF to go to would be lost: the run
    // stops, told in a box and in the log.
    paso([&] {
        if (!parametro("F_PDF").trimmed().isEmpty() || !parametro("IMPRESORA").trimmed().isEmpty()) return;
        fallo = true;
        const QString texto = strMensaje(QStringLiteral("168"), kGrave).trimmed();
        usar(objGestorErrores).booActualizarFicheroErrores(0, QStringLiteral("168"), kGrave, texto, kReferenciaRun);
        ui::msgBox(texto, ui::Icon::Information, ui::Buttons::OK, QStringLiteral("Leer Fichero de Datos"));
    });
    paso([&] {
        if (objProcesadorImpresion) return;
        objProcesadorImpresion = std::make_unique<ClsProcesadorImpresion>();
        if (m_fabricaPreview) objProcesadorImpresion->setFabricaPreview(m_fabricaPreview);
        if (m_superficie) objProcesadorImpresion->setSuperficie(m_superficie);
        if (!objProcesadorImpresion->booIniciar(m_dtb, idioma, QStringLiteral("130"), strRutaModulo(QStringLiteral("_WMF")),
                                                QStringLiteral("RED13014"), m_Version.major, m_Version.minor,
                                                m_Version.revision, QStringLiteral("MI_DEFIMP_DOCUMENTOS"),
                                                QStringLiteral("MI_DEFIMP_PAGINAS"), QStringLiteral("MI_DEFIMP_CAMPOS"),
                                                QStringLiteral("MI_DEFIMP_LISTAS"), QStringLiteral("MI_MENSAJES_PROIMP"),
                                                QStringLiteral("PARTIDAS MAESTRO")))
            fallo = true;
    });
    clsDocPDF docPDF;
    paso([&] {
        if (!parametro("F_PDF").trimmed().isEmpty() &&
            !usar(objProcesadorImpresion).booIniciarDocumentoPDF(docPDF, QStringLiteral("DO14")))
            fallo = true;
    });

    // Reading.
    bool colectiva = false;
    const bool internet = [&] {
        bool valor = false;
        paso([&] { valor = !parametro("F_INTERNET").isEmpty(); });
        return valor;
    }();
    paso([&] {
        m_booCierresAplazados = internet || !parametro("F_PDF").trimmed().isEmpty();
        // A declaration is closed as processed only once its output exists:
        // the entries wait from here, so that the log keeps declaration order.
        m_colSalidasFallidas.clear();
        if (m_booCierresAplazados) usar(objGestorErrores).Retener();
    });
    bool ascii = false;
    paso([&] { ascii = parametro("TIPO_CARACTERES").toUpper() == u"ASCII"; });
    // The one grouping of declarations, which the closing of those not
    // reached repeats (CerrarNoTratadas).
    std::optional<GruposDeclaraciones> grupos;
    paso([&] { grupos.emplace(usar(objProcesadorEntrada), ascii); });
    while (!fallo && grupos && !haCancelado() && datos.isOpen() && !datos.atEnd()) {
        paso([&] {
            const GruposDeclaraciones::Linea leida = grupos->leer(datos.readLine());
            if (leida.mala) {
                fallo = true;
                return;
            }
            if (!leida.cerrado) return;
            colectiva = leida.cerrado->Count() > 0;
            auto valores = vb::Collection::create();
            const bool bien = booTratarDeclaracion(leida.cerrado, valores, p_GestorProgreso, colectiva, &docPDF);
            if (!bien && internet) fallo = true;
            // Kept for the internet phase only: without it, nothing of a
            // printed declaration outlives its pages.
            if (internet && bien && valores->Count() > 0) m_colDatosInternet->Add(valores);
        });
    }

    // End of the data file. A run that failed on the way treats nothing more:
    // the declarations it did not reach are closed as not processed.
    paso([&] {
        if (datos.isOpen()) datos.close();
    });
    if (!fallo && grupos && !haCancelado()) paso([&] {
            auto valores = vb::Collection::create();
            if (!booTratarDeclaracion(grupos->abierto(), valores, p_GestorProgreso, colectiva, &docPDF)) fallo = true;
            else if (internet) m_colDatosInternet->Add(valores);
        });
    paso([&] {
        if (haCancelado() || fallo || parametro("F_INTERNET").trimmed().isEmpty()) return;
        booFaseInternet(p_GestorProgreso, docPDF, fallo, [&] { return haCancelado(); });
    });
    paso([&] {
        if (fallo || detenido || docPDF.strNombreFicheroPDF().trimmed().isEmpty()) return;
        const clsGestorParametros& parametros = usar(objGestorParametros);
        // A document that cannot be written fails every declaration it holds.
        if (!docPDF.booGenerarDocumentoPDF(parametros.BooVov() && parametros.BooAbrirPDF())) {
            fallo = true;
            FallarSalida(docPDF.strNombreFicheroPDF(), strPorQueNoSeEscribe(docPDF.strNombreFicheroPDF()));
        }
    });
    paso([&] { SoltarLog(fallo || cancelado); });
    // A run that stopped before the end of its data file closes the declarations it never reached.
    paso([&] {
        if (fallo || cancelado) CerrarNoTratadas(ficheroDatos, ascii);
    });
    // The log's copy beside the module is made after the log is closed: one
    // that cannot be made is a finding of the run, not a failure.
    paso([&] {
        const QString origen = parametro("F_ERRORES");
        const QString copia = strRutaTrabajo(QStringLiteral("VOVERR.TXT"));
        if (origen == copia) return;
        const QString motivo = strPorQueNoSeEscribe(copia);
        if (motivo.isEmpty()) return;
        usar(objGestorErrores)
            .booActualizarFicheroErrores(0, QStringLiteral("167"), QStringLiteral("AVI"), strNoEscrito(copia, motivo),
                                         kReferenciaRun);
    });
    if (!haCancelado()) paso([&] { p_GestorProgreso.strProcesoEnCurso(strMensaje(QStringLiteral("114"), kMen)); });
    paso([&] {
        // The end entry is a message either way; the main program reads "102"
        // as a run that did not go through, grave entry or not.
        ClsGestorErrores& log = usar(objGestorErrores);
        if (detenido) {
            const QString senal = Parada::strNombre(Parada::intSenal());
            log.booActualizarFicheroErrores(0, QStringLiteral("111"), kMen,
                                            strMensaje(QStringLiteral("111"), kMen).trimmed() + QStringLiteral(" (") +
                                                senal + QLatin1Char(')'),
                                            kReferenciaRun);
            m_strMotivo = QStringLiteral("Proceso detenido por la señal ") + senal + QLatin1Char('.');
        }
        const bool fin102 = fallo || cancelado;
        const QString codigo = fin102 ? QStringLiteral("102") : QStringLiteral("101");
        const bool fin = log.booActualizarFicheroErrores(0, codigo, kMen, strMensaje(codigo, kMen), QString());
        // A log that could not be opened holds nothing the main program could read.
        m_booLogCerrado = log.booCerrarFicErrores() && logAbierto && fin;
    });
    if (!cancelado) paso([&] { p_GestorProgreso.curProgreso(p_GestorProgreso.curProgreso() + vb::Currency(50)); });
    // Each declaration's print record holds its tax data: none outlives the run.
    for (const QString& fichero : std::as_const(m_colFicherosImpresion)) BFG_FIC::booBorrarFichero(fichero);
    m_colFicherosImpresion.clear();
    m_colDatosInternet.reset();
    return !fallo;
}

void clsMain::booFaseInternet(clsGestorProgreso& p_GestorProgreso, clsDocPDF& p_docPDF, bool& p_booFallo,
                              const std::function<bool()>& p_haCancelado) {
    auto paso = [&](auto&& p_cuerpo) {
        if (!ui::trapErrors(QStringLiteral("Leer Fichero de Datos"), true, [&] {
                p_cuerpo();
                return true;
            }))
            p_booFallo = true;
    };
    std::unique_ptr<clsMI130> mi;
    auto cabecera = vb::Collection::create();
    const QString ficheroInternet = usar(objGestorParametros).strParametro(QStringLiteral("F_INTERNET"));
    paso([&] {
        p_GestorProgreso.curProgreso(vb::Currency());
        p_GestorProgreso.strProcesoEnCurso(strMensaje(QStringLiteral("113"), kMen));
    });
    paso([&] {
        mi = objNuevoMI130();
        prestarGestores(*mi, p_GestorProgreso);
    });
    if (!p_haCancelado() && mi) paso([&] {
            if (!mi->booValidarModeloEjercicioPeriodoXML(m_colDatosInternet, cabecera)) p_booFallo = true;
        });
    if (!p_haCancelado() && !p_booFallo && !ficheroInternet.trimmed().isEmpty()) paso([&] {
            const QString modelo = cabecera->Count() > 0 ? vb::CStr(cabecera->Item(1)) : QString();
            if (BFG_FIC::strExtraerExtension(ficheroInternet) != modelo) {
                p_booFallo = true;
                usar(objGestorErrores)
                    .booActualizarFicheroErrores(0, QStringLiteral("161"), kGrave,
                                                 strMensaje(QStringLiteral("161"), kGrave).trimmed(), kReferenciaRun);
            }
        });
    if (!p_haCancelado() && !p_booFallo && mi) paso([&] {
            mi->lngNumeroDeclaracionProceso(m_lngNumeroDeclaracion);
            if (mi->booGenerarFicheroInternet(ficheroInternet, cabecera)) return;
            p_booFallo = true;
            // The declarations of a filing file that could not be written are not filed.
            const clsGestor_XML& xml = usar(objGestorXML);
            if (xml.strCodigoError == u"E4") FallarSalida(xml.strFicheroNoEscrito, xml.strMotivoNoEscrito);
        });
    std::unique_ptr<ClsProcesadorImpresion> hoja;
    if (!p_haCancelado() && !p_booFallo && mi) paso([&] {
            hoja = usar(objProcesadorImpresion)
                       .objProcesadorImpresion_ModoFichero(QStringLiteral("I"), kReferenciaRun, true, QString(),
                                                           vb::Collection::create());
            if (!hoja) p_booFallo = true;
            else if (!mi->booImprimirHojaInternet(m_colDatosInternet, *hoja, kReferenciaRun, &p_docPDF))
                p_booFallo = true;
        });
    paso([&] {
        hoja.reset();
        mi.reset();
        p_GestorProgreso.curProgreso(p_GestorProgreso.curProgreso() + vb::Currency(50));
    });
}

void clsMain::prestarGestores(clsMI130& p_objMI130, clsGestorProgreso& p_GestorProgreso) {
    p_objMI130.objGestorObjetos = objGestorObjetos.get();
    p_objMI130.objProcesadorEntrada = objProcesadorEntrada.get();
    p_objMI130.objProcesadorPDF = objProcesadorPDF.get();
    p_objMI130.objGestorParametros = objGestorParametros.get();
    p_objMI130.objGestorXML = objGestorXML.get();
    p_objMI130.objGestorErrores = objGestorErrores.get();
    p_objMI130.objGestorMensajes = objGestorMensajes.get();
    p_objMI130.objGestorProgreso = &p_GestorProgreso;
    p_objMI130.objProcesadorImpresion = objProcesadorImpresion.get();
    p_objMI130.strCarpetaModulo = m_strCarpetaTrabajo;
    p_objMI130.colFicherosImpresion = &m_colFicherosImpresion;
}

bool clsMain::booTratarDeclaracion(const vb::CollectionPtr& p_colRegistros, const vb::CollectionPtr& p_colValores,
                                   clsGestorProgreso& p_GestorProgreso, bool p_booColectiva, clsDocPDF* p_objDocPDF) {
    bool fallo = false;
    auto paso = [&](auto&& p_cuerpo) {
        ui::trapErrorsVoid(QStringLiteral("Tratar Declaración"), p_cuerpo);
    };
    std::unique_ptr<clsMI130> mi;
    paso([&] {
        mi = objNuevoMI130();
        prestarGestores(*mi, p_GestorProgreso);
        mi->booColectiva = p_booColectiva;
    });
    if (mi && p_colRegistros->Count() > 0 && !p_GestorProgreso.booCancelado()) {
        QString referencia;
        paso([&] {
            ++m_lngContador;
            lngNumeroDeclaracionProceso(m_lngContador);
            referencia = QStringLiteral("REF") + QStringLiteral("%1").arg(m_lngContador, 7, 10, QLatin1Char('0'));
            p_GestorProgreso.strProcesoGeneral(strMensaje(QStringLiteral("155"), kMen).trimmed() + QLatin1Char(' ') +
                                               QString::number(m_lngContador));
        });
        paso([&] {
            mi->lngNumeroDeclaracionProceso(m_lngContador);
            const QString r04 =
                mi->strReferenciaDeclaracion(p_colRegistros, QStringLiteral("R04"), QStringLiteral("REFERENCIA"));
            if (!r04.trimmed().isEmpty()) referencia = r04;
        });
        try {
            if (!mi->booProcesarDeclaracion(p_colRegistros, p_colValores, referencia, p_GestorProgreso, p_objDocPDF))
                fallo = true;
        } catch (...) {
            ui::reportCurrentException(QStringLiteral("Tratar Declaración"));
            fallo = true;
        }
        if (!fallo) m_colHechas.push_back({m_lngContador, referencia});
    }
    paso([&] {
        QCoreApplication::processEvents();
        mi.reset();
    });
    return !fallo;
}
