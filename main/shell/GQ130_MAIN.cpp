#include "main/shell/GQ130_MAIN.h"

#include "common/BFG_ConfigRegional.h"
#include "common/BotonesEstandar.h"
#include "common/BFG_FIC.h"
#include "common/BFG_FINI.h"
#include "common/MensajesPrograma.h"
#include "libs/database/sql/clsGestorConexSQL.h"
#include "libs/database/storage/SentenciaSQL.h"
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "libs/errors/clsGestorErrores.h"
#include "libs/errors/clsListaErrores.h"
#include "libs/errors/clsRegError.h"
#include "libs/files/clsProcesadorFicheros.h"
#include "libs/messages/clsGestorMensajes.h"
#include "libs/objects/clsgestorObjetos.h"
#include "libs/validation130/clsGesVal130.h"
#include "main/shell/ClsConfInstalacion.h"
#include "main/shell/ClsImportador.h"
#include "main/shell/ConversorBDProvisional.h"
#include "main/shell/CopiaArchivos.h"
#include "main/shell/RutasPrograma.h"
#include "main/shell/clsGestorRed.h"
#include "main/shell/clsInstalacion.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/dao/transactions.h"
#include "platform/fs/sharedfolder.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"
#include "platform/win/process.h"
#include "platform/win/profile.h"
#include "platform/win/userfiles.h"
#include "platform/win/version.h"
#include "platform/win/workfiles.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

const QString GQ130_MAIN::APLICACION = QStringLiteral("Pago Fraccionado");
const QString GQ130_MAIN::MODELO = QStringLiteral("Modelo 130");

namespace {

using Msg = MensajesPrograma::Id;

const QString kTituloAviso = QStringLiteral("Korvanko Foru Aldundia");
const QString kBDLectura = QStringLiteral("DU130R14.MDB");
const QString kBDEscritura = QStringLiteral("DA130D14.MDB");
const QString kBDRed = QStringLiteral("GQ130N14.MDB");

// The boxes shown while the start runs, counted on their way to the handler
// that shows them: a step that failed after telling why in a box of its own
// is not told a second time.
class CajasContadas : public ui::Handler {
public:
    explicit CajasContadas(int& p_intCuenta) : m_anterior(&ui::handler()), m_cuenta(p_intCuenta) {
        ui::setHandler(this);
    }
    ~CajasContadas() override { ui::setHandler(m_anterior); }
    CajasContadas(const CajasContadas&) = delete;
    CajasContadas& operator=(const CajasContadas&) = delete;

    ui::Answer messageBox(const ui::MessageRequest& p_Peticion) override {
        ++m_cuenta;
        return m_anterior->messageBox(p_Peticion);
    }
    std::optional<QString> inputBox(const ui::InputRequest& p_Peticion) override {
        return m_anterior->inputBox(p_Peticion);
    }
    int execDialog(QDialog& p_Dialogo) override { return m_anterior->execDialog(p_Dialogo); }
    std::optional<int> popupMenu(const ui::MenuRequest& p_Peticion) override {
        return m_anterior->popupMenu(p_Peticion);
    }
    bool keepWaiting(const ui::WaitRequest& p_Peticion) override { return m_anterior->keepWaiting(p_Peticion); }

private:
    ui::Handler* m_anterior;
    int& m_cuenta;
};

// The tables of the write database, in the order the converter carries them.
const std::pair<const char*, bool> kTablasEscritura[] = {
    {"T_VERSION", false},         {"T_DESTINOS", false},       {"PERSONAS", true},     {"DECLARANTES", true},
    {"DECLARACION 130", true},    {"DA_PERSONAS", true},       {"DA_RECTIFICACION", true},
    {"DA_RECURSO", true},         {"DA_REQUERIMIENTO", true},  {"DA_LISTA_PERIODOS", false},
    {"MARCAS_IMPORTACION", false}, {"EJERCICIO", false},       {"LISTA PERIODOS", false},
};

// What a run of the automatic backup has said so far on its standard error,
// read on from where the last look ended: its last words only (`dicho`).
const QByteArray& dichoCSA(win::ProgramWords& dicho) {
    dicho.read();
    return dicho.tail();
}

// How far the run says it is, in percent (its last line "CSA %: <n>").
int avanceCSA(win::ProgramWords& dicho) {
    const QByteArray& todo = dichoCSA(dicho);
    const qsizetype en = todo.lastIndexOf("CSA %: ");
    if (en < 0) return 0;
    const qsizetype fin = todo.indexOf('\n', en);
    if (fin < 0) return 0;
    return std::clamp(todo.mid(en + 7, fin - en - 7).toInt(), 0, 100);
}

// What the run said (the open file `fd`) once it has ended: the system's
// words before its message go to the log; its message, the last lines from
// the one begun "CSA: ", is the user's, in the program's own line ends. Empty
// when it said nothing for the user. How far it was is not kept.
QString mensajeCSA(win::ProgramWords& dicho) {
    QStringList lineas;
    for (const QString& l : QString::fromLocal8Bit(dichoCSA(dicho)).split(QLatin1Char('\n')))
        if (!l.startsWith(QLatin1String("CSA %: "))) lineas << l;
    const QString texto = lineas.join(QLatin1Char('\n'));
    const qsizetype marca = texto.startsWith(QLatin1String("CSA: ")) ? 0 : texto.lastIndexOf(QLatin1String("\nCSA: "));
    const QString registro = marca < 0 ? texto : texto.left(marca);
    if (!registro.trimmed().isEmpty()) qWarning().noquote() << QStringLiteral("CSA: %1").arg(registro.trimmed());
    if (marca < 0) return QString();
    QString mensaje = texto.mid(marca + (marca == 0 ? 5 : 6)).trimmed();
    mensaje.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return mensaje;
}

// Where a run the start stopped waiting for leaves its message (the run
// writes it: CopiaAutomatica::guardarResultado), in the user's own folder:
// one record a run, each its first line the moment the run began (ISO 8601)
// and the mark its start gave it, then its message; records apart by a line
// holding a form feed. An older file holds one record with no mark.
const QString kResultadoCSA = QStringLiteral("CSA_RESULTADO.TXT");
// How much of it is read: a few messages, whatever the file holds.
constexpr qsizetype kLargoResultadoCSA = 64 * 1024;
// How much of it a box shows.
constexpr qsizetype kLargoMostrado = 4000;

// Text read from a file as a box can show it at once: no control
// characters but line ends, a long run without blanks given places to
// break, no longer than kLargoMostrado.
QString strMostrable(const QString& texto) {
    QString out;
    int seguidos = 0;
    for (const QChar c : texto) {
        if (out.size() >= kLargoMostrado) {
            out += QChar(0x2026);
            break;
        }
        if (c == QLatin1Char('\n')) {
            out += QStringLiteral("\r\n");
            seguidos = 0;
            continue;
        }
        if (c == QLatin1Char('\r')) continue;
        if (c == QChar(0x200B)) {
            out += c;
            seguidos = 0;
            continue;
        }
        const bool control = c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
                             c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph;
        const QChar visible = control ? QChar(QChar::ReplacementCharacter) : c;
        if (visible.isSpace()) {
            seguidos = 0;
        } else if (++seguidos > 80) {
            out += QChar(0x200B);
            seguidos = 1;
        }
        out += visible;
    }
    return out;
}

// What runs the start stopped waiting for left there, taken (the file moved
// to a name of this start's own, read, removed: a run that writes after it
// makes a new one): the records whose mark is not `propia`, each as the
// box tells it. A thing there that is no plain file (a link, a folder) is
// not read: it is moved aside and named in `aviso`, so that the next run
// can leave its message.
QStringList tomarResultadosCSA(const QString& carpetaLocal, const QString& propia, QString& aviso) {
    QStringList dichos;
    const fs::Folder carpeta = fs::Folder::open(carpetaLocal, fs::Kind::AsFound);
    if (!carpeta.valid()) return dichos;
    struct stat st {};
    if (!carpeta.look(kResultadoCSA, st)) return dichos;
    if (!S_ISREG(st.st_mode)) {
        const QFileInfo info(kResultadoCSA);
        const QString apartado = carpeta.renameToFree(kResultadoCSA, carpeta, [&](int intento) {
            if (intento >= 100) return QString();
            return info.completeBaseName() + QStringLiteral("_apartado") +
                   (intento ? QStringLiteral("_%1").arg(intento + 1) : QString()) + QLatin1Char('.') + info.suffix();
        });
        aviso = apartado.isEmpty()
                    ? MensajesPrograma::texto(Msg::CsaResultadoNoFicheroQueda, {carpeta.pathOf(kResultadoCSA)})
                    : MensajesPrograma::texto(Msg::CsaResultadoNoFichero,
                                              {carpeta.pathOf(kResultadoCSA), carpeta.pathOf(apartado)});
        return dichos;
    }
    const QString tomado = carpeta.renameToFree(kResultadoCSA, carpeta, win::workNames(kResultadoCSA));
    if (tomado.isEmpty()) return dichos;
    // Never through a link: what is there now is read only if it is a plain file.
    const int fd = carpeta.asShared().openExisting(tomado, fs::Use::Read);
    QByteArray texto;
    if (fd >= 0) {
        char bloque[4096];
        while (texto.size() < kLargoResultadoCSA) {
            const ssize_t n = ::read(fd, bloque, size_t(std::min<qsizetype>(sizeof bloque, kLargoResultadoCSA - texto.size())));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            texto.append(bloque, n);
        }
        ::close(fd);
    }
    carpeta.remove(tomado);
    for (const QByteArray& registro : texto.split('\f')) {
        const QByteArray limpio = registro.startsWith('\n') ? registro.mid(1) : registro;
        const qsizetype fin = limpio.indexOf('\n');
        if (fin < 0 || fin > 200) continue;
        const QStringList cabecera = QString::fromUtf8(limpio.left(fin)).split(QLatin1Char(' '));
        const QDateTime inicio = QDateTime::fromString(cabecera.value(0), Qt::ISODate);
        const QString mensaje = QString::fromUtf8(limpio.mid(fin + 1)).trimmed();
        if (!inicio.isValid()) {
            qWarning().noquote() << QStringLiteral("%1: no result of the automatic backup").arg(carpeta.pathOf(kResultadoCSA));
            continue;
        }
        if (mensaje.isEmpty() || (!propia.isEmpty() && cabecera.value(1) == propia)) continue;
        dichos << MensajesPrograma::texto(Msg::CsaResultadoAnterior,
                                          {inicio.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), strMostrable(mensaje)});
    }
    return dichos;
}

// What tomarResultadosCSA took, told in one box (and what stood at the
// result's name, in another).
void decirResultadosCSA(const QString& carpetaLocal, const QString& propia) {
    QString aviso;
    const QStringList dichos = tomarResultadosCSA(carpetaLocal, propia, aviso);
    if (!aviso.isEmpty())
        ui::msgBox(aviso, ui::Icon::Exclamation, ui::Buttons::OK, MensajesPrograma::texto(Msg::TituloCopia));
    if (!dichos.isEmpty())
        ui::msgBox(strMostrable(dichos.join(QStringLiteral("\n\n"))), ui::Icon::Exclamation, ui::Buttons::OK,
                   MensajesPrograma::texto(Msg::TituloCopia));
}

}  // namespace

GQ130_MAIN::GQ130_MAIN(const QString& carpetaPrograma, const QString& carpetaLocal, Servicios servicios)
    : m_carpetaPrograma(carpetaPrograma), m_carpetaLocal(carpetaLocal), m_servicios(std::move(servicios)) {}

GQ130_MAIN::~GQ130_MAIN() { LiberarObjetosGlobales(); }

QString GQ130_MAIN::ruta(const QString& carpeta, const QString& nombre) const {
    return BFG_FIC::strComponerRuta(carpeta, nombre);
}

QString GQ130_MAIN::strFicheroINI() const {
    return m_strFicheroINI.isEmpty() ? RutasPrograma::strFicheroINI(m_carpetaLocal) : m_strFicheroINI;
}

void GQ130_MAIN::paso(const std::function<bool()>& cuerpo) {
    if (m_booErrorCarga) return;
    const int cajas = m_intCajas;
    try {
        if (!cuerpo()) m_booErrorCarga = true;
    } catch (...) {
        ui::reportCurrentException(MensajesPrograma::texto(Msg::TituloInicio));
        m_booErrorCarga = true;
    }
    if (m_booErrorCarga && m_intCajas > cajas) m_booFalloDicho = true;
}

void GQ130_MAIN::mensaje(const QString& texto) {
    if (m_inicio) m_inicio->strMensaje(texto);
}

bool GQ130_MAIN::Main() {
    m_booErrorCarga = false;
    m_booFalloDicho = false;
    m_intCajas = 0;
    const CajasContadas cajas(m_intCajas);
    // 1. The settings file lives in the per-user folder; a copy shipped in the
    // program folder seeds it on the first start.
    paso([&] {
        // The user's own folder: for the user alone, made so, or taken only
        // when nobody else may change it; refused with its cause otherwise,
        // and where another account may make its name lead elsewhere (the
        // program works on it by its name from here on). Said in the
        // system's language: no settings file is read yet.
        const QString idiomaSistema = MensajesPrograma::strIdiomaSistema();
        const QString rechazo = MensajesPrograma::strRechazoCarpetaPropia(m_carpetaLocal, idiomaSistema);
        if (!rechazo.isEmpty()) {
            BotonesEstandar::Instalar(idiomaSistema);
            ui::msgBox(rechazo, ui::Icon::Information, ui::Buttons::OK,
                       MensajesPrograma::texto(idiomaSistema, Msg::TituloInicio));
            return false;
        }
        m_strFicheroINI = RutasPrograma::strFicheroINI(m_carpetaLocal);
        const QString semilla = RutasPrograma::strFicheroINI(m_carpetaPrograma);
        QString error;
        if (QFileInfo::exists(semilla) &&
            CopiaArchivos::copiarSiAusente(semilla, m_strFicheroINI, &error) == CopiaArchivos::Resultado::Fallo) {
            const QString idioma = MensajesPrograma::strIdiomaSistema();
            BotonesEstandar::Instalar(idioma);
            ui::msgBox(error + QStringLiteral("\r\n") + MensajesPrograma::texto(idioma, Msg::Origen, {semilla}) +
                           QStringLiteral("\r\n") + MensajesPrograma::texto(idioma, Msg::Destino, {m_strFicheroINI}),
                       ui::Icon::Information, ui::Buttons::OK, MensajesPrograma::texto(idioma, Msg::TituloInicio));
            return false;
        }
        // The language of a settings file that names one, else the system's:
        // the first start's windows speak it too.
        m_strIdioma = win::profile::readString(m_strFicheroINI, QStringLiteral("Opciones"), QStringLiteral("Idioma"));
        if (m_strIdioma.trimmed().isEmpty()) m_strIdioma = MensajesPrograma::strIdiomaSistema();
        BotonesEstandar::Instalar(m_strIdioma);
        return true;
    });
    // 2. A wrong decimal separator ends the program inside the check.
    BFG_ConfigRegional::ComprobarConfigRegional();
    CrearConversor();
    if (!m_booErrorCarga) {
        const int antes = m_intCajas;
        CompletarInstalacion();
        if (m_booErrorCarga && m_intCajas > antes) m_booFalloDicho = true;
    }
    paso([&] { return booCopiaAutomatica(); });
    paso([&] { return booCompletarInstalacionPrograma(); });
    // The package stays in the program folder; its pages go to the user's folder.
    paso([&] {
        if (m_servicios.ayuda)
            m_servicios.ayuda->GestionarArchivoCIN(ruta(m_carpetaPrograma, "_HTML.CIN"),
                                                   RutasPrograma::strCarpetaAyuda(m_carpetaLocal));
        return true;
    });
    objGestorPantallas = m_servicios.pantallas;
    paso([&] {
        MostrarInicio();
        return true;
    });
    paso([&] {
        mensaje(MensajesPrograma::texto(Msg::BuscandoActualizaciones));
        const win::Version v = win::programVersion();
        if (m_servicios.actualizaciones)
            m_servicios.actualizaciones->ComprobarActualizaciones(
                win::isTestBuild(), m_strIdioma, m_strFicheroINI, v.major, v.minor, v.revision, m_strCarpetaTrabajo,
                m_booNuevaVersion, m_strMensajeActualizacion);
        return true;
    });
    paso([&] { return booConectarRed(); });
    paso([&] { return booAbrirBases(); });
    paso([&] { return booCargarGestores(); });
    paso([&] {
        if (!m_servicios.anterior) m_servicios.anterior = std::make_shared<ClsImportador>(this);
        if (m_booPrimeraVez && m_booPrimerPuesto)
            m_servicios.anterior->booRecuperarDeclarantes(ruta(m_strCarpetaTrabajo, kBDEscritura),
                                                          QStringLiteral("GQ130W13.mdb"));
        return true;
    });
    if (m_inicio) {
        m_inicio->Descargar();
        m_inicio.reset();
    }
    if (m_booErrorCarga) {
        // A first start the user cancelled ends as asked, without a word; one
        // whose failing step said why in its box is not told again.
        if (m_booInstalacionCancelada || m_booFalloDicho) LiberarObjetosGlobales();
        else Terminar();
        return false;
    }
    win::profile::writeString(m_strFicheroINI, QStringLiteral("Instalacion"), QStringLiteral("PrimeraVez"),
                              QStringLiteral("N"));
    if (m_servicios.ventanaPrincipal)
        m_servicios.ventanaPrincipal->Mostrar(*this, m_strIdioma, m_strMensajeActualizacion, m_booNuevaVersion);
    return true;
}

void GQ130_MAIN::Terminar() {
    ui::msgBox(MensajesPrograma::texto(Msg::CargaNoIniciada, {APLICACION + QStringLiteral("-%1").arg(EJERCICIO)}),
               ui::Icon::Critical, ui::Buttons::OK, kTituloAviso);
    LiberarObjetosGlobales();
}

void GQ130_MAIN::CrearConversor() {
    objConversionBD = m_servicios.crearConversor ? std::shared_ptr<ConversorBD>(m_servicios.crearConversor())
                                                 : std::make_shared<ConversorBDProvisional>();
    for (const auto& [tabla, conDatos] : kTablasEscritura) objConversionBD->booAgregarTabla(tabla, conDatos);
}

void GQ130_MAIN::CompletarInstalacion() {
    ClsConfInstalacion conf(m_carpetaPrograma, m_carpetaLocal);
    conf.strBDVacia(QStringLiteral("DA130D14VB.mdb"));
    conf.strBDBloqueos(kBDRed);
    conf.clsConverBD(objConversionBD.get());
    conf.AgregarArchivosRed(ruta(m_carpetaPrograma, kBDEscritura), QStringLiteral("BD_ESCRITURA"));
    conf.AgregarArchivosRed(ruta(m_carpetaPrograma, kBDRed), QString());
    conf.StrFicheroINI(m_strFicheroINI);
    if (!conf.booCompletarInstalacion()) m_booErrorCarga = true;
    m_booInstalacionCancelada = conf.booCancelada();
    m_booPrimeraVez = conf.booPrimeraVez();
    m_booPrimerPuesto = conf.booPrimerPuesto();
    m_strCarpetaTrabajo = conf.strCarpetaTrabajo();
}

bool GQ130_MAIN::booCopiaAutomatica() {
    const QString csaINI = ruta(m_carpetaLocal, RutasPrograma::NOMBRE_INI);
    const QString baseDatos = ruta(m_strCarpetaTrabajo, kBDEscritura);
    win::profile::writeString(csaINI, QStringLiteral("CSA"), QStringLiteral("ArchivoCSA"),
                              ruta(m_strCarpetaTrabajo, QStringLiteral("GQ130_2014.csa")));
    win::profile::writeString(csaINI, QStringLiteral("CSA_AGREGAR"), QStringLiteral("Archivo"), baseDatos);
    // What a run of an earlier start had to tell after that start stopped
    // waiting for it: told now, once.
    decirResultadosCSA(m_carpetaLocal, QString());
    if (BFG_FINI::strLeerValorINI(csaINI, QStringLiteral("CSA"), QStringLiteral("Activa"), QStringLiteral("S")) ==
        QLatin1String("N"))
        return true;
    const QString programa = RutasPrograma::strRutaPrograma(m_carpetaPrograma, QStringLiteral("CSA.exe"));
    auto noEjecutada = [&](const QString& error) {
        // The system's words are for the log.
        qWarning().noquote() << QStringLiteral("CSA: %1").arg(error);
        ui::msgBox(MensajesPrograma::texto(Msg::CopiaAutomaticaNoEjecutada, {programa}), ui::Icon::Information,
                   ui::Buttons::OK, MensajesPrograma::texto(Msg::TituloCopia));
        return false;
    };
    // What the run says on its standard error is read once it has ended: an
    // unnamed file of this process's own.
    const int salida = ::memfd_create("CSA", MFD_CLOEXEC);
    const struct Cierre {
        int fd;
        ~Cierre() {
            if (fd >= 0) ::close(fd);
        }
    } cierre{salida};
    // Program and argument apart: a folder with blanks stays one argument.
    QString error;
    // The mark of this start's run in the result file: its own result is
    // told from its standard error, another run's from the file.
    const QString marca = QStringLiteral("%1-%2").arg(::getpid()).arg(QDateTime::currentMSecsSinceEpoch());
    const qint64 pid = win::startProgram(
        programa, {csaINI}, salida,
        {QStringLiteral("GQ130_CSA_AVANCE=1"), QStringLiteral("GQ130_CSA_RESULTADO=") + ruta(m_carpetaLocal, kResultadoCSA),
         QStringLiteral("GQ130_CSA_MARCA=") + marca},
        &error);
    if (pid == 0) return noEjecutada(error);
    // Its words are read as it writes them, keeping their tail alone; a run
    // the user stops waiting for is collected when it ends (win::startProgram).
    win::ProgramWords dicho(salida);
    // A large database takes a while: the wait is shown, and the user may go
    // on without it (the run goes on by itself, and what it has to tell is
    // kept for the next start).
    QElapsedTimer reloj;
    reloj.start();
    int estado = 0;
    for (;;) {
        const win::WaitResult fin = win::waitForProgramFor(pid, 100, &estado, &error);
        if (fin == win::WaitResult::Ended) break;
        if (fin == win::WaitResult::Failed) return noEjecutada(error);
        ui::WaitRequest espera;
        espera.title = MensajesPrograma::texto(Msg::TituloCopia);
        espera.waitedMs = int(reloj.elapsed());
        espera.text = MensajesPrograma::texto(
            Msg::CsaEnCurso, {baseDatos, QString::number(avanceCSA(dicho)), QString::number(espera.waitedMs / 1000)});
        espera.stopCaption = MensajesPrograma::texto(Msg::CsaSeguirSinEsperar);
        if (!ui::keepWaiting(espera)) return true;
    }
    // Its message, told once: why no copy went in, or what was dropped.
    QString mensaje = mensajeCSA(dicho);
    // Its own result in the file goes unseen; a run of an earlier start that
    // ended meanwhile is told now.
    decirResultadosCSA(m_carpetaLocal, marca);
    // A status is the run's own; a signal's end (negative) is said as such.
    if (mensaje.isEmpty() && estado != 0)
        mensaje = MensajesPrograma::texto(
            Msg::CopiaAutomaticaNoEjecutada,
            {estado < 0 ? MensajesPrograma::texto(Msg::CsaInterrumpida, {programa, QString::number(-estado)})
                        : MensajesPrograma::texto(Msg::CsaTerminadaSinCopia, {programa, QString::number(estado)})});
    if (!mensaje.isEmpty())
        ui::msgBox(mensaje, estado == 0 ? ui::Icon::Information : ui::Icon::Exclamation, ui::Buttons::OK,
                   MensajesPrograma::texto(Msg::TituloCopia));
    // A backup that did not happen does not stop the start.
    return true;
}

bool GQ130_MAIN::booCompletarInstalacionPrograma() {
    return ui::trapErrors(MensajesPrograma::texto(Msg::TituloInstalacion), false, [&] {
        return clsInstalacion(m_carpetaPrograma, m_strFicheroINI).booCompletarInstalacion();
    });
}

void GQ130_MAIN::MostrarInicio() {
    if (!objGestorPantallas) return;
    m_inicio = objGestorPantallas->ObtenerPantallaInicio();
    if (!m_inicio) return;
    m_inicio->strAplicacion(APLICACION + QStringLiteral("\r\n\r\n") + MODELO + QStringLiteral("\r\n"));
    m_inicio->strEjercicio(QString::number(EJERCICIO));
    m_inicio->Mostrar();
}

bool GQ130_MAIN::booConectarRed() {
    mensaje(MensajesPrograma::texto(Msg::AbriendoRed));
    // The network switch is a setting of the user's settings file.
    objGestorRed = std::make_shared<clsGestorRed>(m_carpetaLocal);
    QString usuarios = m_strCarpetaTrabajo + QStringLiteral("/_Usuarios");
    if (!objGestorRed->booInicializar(usuarios)) return false;
    const QString bdRed = ruta(m_strCarpetaTrabajo, kBDRed);
    objGestorRed->strBD_RED(bdRed);
    if (objGestorRed->booConectarAccesoCompartido()) {
        // Every write on the user's database, whoever makes it (a window, an
        // import, a NIF change, a writ), first asks the lock manager whether
        // this workstation has been itself all along; refused, nothing is
        // written and the save road says what was lost.
        std::weak_ptr<clsGestorRed> red = objGestorRed;
        dao::setWriteGuard([red](const QString& rutaBD) {
            if (QFileInfo(rutaBD).fileName().compare(kBDEscritura, Qt::CaseInsensitive) != 0) return;
            if (const std::shared_ptr<clsGestorRed> r = red.lock()) r->VallarEscritura();
        });
        return true;
    }
    // Only a lock database held by another workstation is "blocked"; a missing
    // or damaged one is said as such.
    objGestorRed->AvisarFallo();
    return false;
}

bool GQ130_MAIN::booAbrirBases() {
    mensaje(MensajesPrograma::texto(Msg::AbriendoLectura));
    objBDLectura = std::make_shared<clsInterfazAlmacDAO36>();
    if (!objBDLectura->booConectar(ruta(m_carpetaPrograma, kBDLectura), false, true, EJERCICIO)) return false;
    mensaje(MensajesPrograma::texto(Msg::AbriendoEscritura));
    objBDEscritura = std::make_shared<clsInterfazAlmacDAO36>();
    if (!objBDEscritura->booConectar(ruta(m_strCarpetaTrabajo, kBDEscritura), false, false, EJERCICIO)) return false;
    if (m_servicios.marcasImportacion && objBDEscritura->Dtb())
        m_servicios.marcasImportacion->booComprobarBD(*objBDEscritura->Dtb());
    return true;
}

bool GQ130_MAIN::booCargarGestores() {
    const QString lectura = ruta(m_carpetaPrograma, kBDLectura);
    mensaje(MensajesPrograma::texto(Msg::CargandoMensajes));
    objGestorMensajes = std::make_shared<clsGestorMensajes>();
    if (!objGestorMensajes->booInicializar(lectura, QStringLiteral("CON"), QStringLiteral("CON"), EJERCICIO)) return false;
    mensaje(MensajesPrograma::texto(Msg::CargandoPantallas));
    if (objGestorPantallas && !objGestorPantallas->booCargarGestorPantallas(*objBDLectura, EJERCICIO)) return false;
    mensaje(MensajesPrograma::texto(Msg::CargandoObjetos));
    objGestorObjetos = std::make_shared<clsgestorObjetos>();
    if (!objGestorObjetos->booCargarGestorObjetos(objBDLectura->Dtb(), QStringLiteral("OBJETOS"))) return false;
    colListas = vb::Collection::create();
    if (!booCargarListas()) return false;
    mensaje(MensajesPrograma::texto(Msg::CargandoErrores));
    objGestorErrores = std::make_shared<clsGestorErrores>();
    objGestorErrores->strTablaErrores(QStringLiteral("LISTA_ERRORES"));
    objGestorErrores->strTablaMaestroObjetos(QStringLiteral("MAESTRO_OBJETOS"));
    objGestorErrores->strTablaObjetos(QStringLiteral("OBJETOS"));
    objGestorErrores->strBDL(lectura);
    if (!objGestorErrores->booInicializar(EJERCICIO)) return false;
    mensaje(MensajesPrograma::texto(Msg::CargandoValidaciones));
    objGesVal130 = std::make_shared<clsGesVal130>(win::isTestBuild());
    if (!objGesVal130->booInicializar(objGestorObjetos, QStringLiteral("DECLARANTE"), QStringLiteral("DEC130")))
        return false;
    if (!booCargarConexiones()) return false;
    mensaje(MensajesPrograma::texto(Msg::CargandoFicheros));
    objProcesadorFicheros = std::make_shared<clsProcesadorFicheros>();
    return objProcesadorFicheros->booFormatos_Cargar(objBDLectura->Dtb(), QStringLiteral("MI_FORMATO_ENTRADA"));
}

bool GQ130_MAIN::booCargarConexiones() {
    mensaje(MensajesPrograma::texto(Msg::CargandoConexiones));
    objGestorConexSQL = std::make_shared<clsGestorConexSQL>();
    if (!objGestorConexSQL->booCargarConexiones(*objBDLectura)) return false;
    objGestorConexSQL->colTablasExternas()->Add(QStringLiteral("T_PERSONAS"));
    // The write database must hold every table and field the connections name.
    auto diseno = vb::Collection::create();
    objGestorConexSQL->DisenoBaseDatos(diseno);
    return objBDEscritura->booValidarDisenoBaseDatos(diseno);
}

void GQ130_MAIN::LiberarObjetosGlobales() {
    objGestorPantallas.reset();
    objGestorObjetos.reset();
    objGestorConexSQL.reset();
    objBDLectura.reset();
    objBDEscritura.reset();
    dao::setWriteGuard({});
    objGestorRed.reset();
    colListas.reset();
    objGesVal130.reset();
    objGestorMensajes.reset();
    objProcesadorFicheros.reset();
    objGestorErrores.reset();
    objConversionBD.reset();
}

bool GQ130_MAIN::booCargarListas() {
    try {
        return objBDLectura->booAgregarLista("ERRORES", "CODIGO", false, "TXT_CAS", "TXT_EUS", "CODIGO",
                                             "LISTA_ERRORES", colListas, false) &&
               objBDLectura->booAgregarLista("PERIODOS", "CODIGO", false, "TXTCAS", "TXTEUS", "CODIGO",
                                             "LISTA_PERIODOS", colListas, false) &&
               objBDLectura->booAgregarLista("MESES", "CODIGO", false, "TXT_CAS", "TXT_EUS", "CODIGO", "LISTA_MESES",
                                             colListas, false);
    } catch (const vb::Error&) {
        return false;
    }
}

QString GQ130_MAIN::strObtenerMensaje(const QString& grupo, qint32 codigo, const QString& idioma) {
    return ui::trapErrors(QStringLiteral("Obtener Mensaje"), QString(), [&] {
        return objGestorMensajes ? objGestorMensajes->strMensaje(grupo, codigo, idioma) : QString();
    });
}

bool GQ130_MAIN::DesHabilitarControl(const QString& objeto, const QString& propiedad, QWidget* ventana,
                                     const QString& interfaz) {
    return ui::trapErrors(QStringLiteral("DesHabilitar Control"), false, [&] {
        if (!objGestorPantallas)
            throw vb::Error(91, QStringLiteral("Variable de objeto o bloque With no establecido"));
        objGestorPantallas->DesHabilitar(objeto, propiedad, ventana, interfaz, false);
        return true;
    });
}

bool GQ130_MAIN::booExisteDeclaracion(const QString& nif, qint32 ejercicio, const QString& periodo) {
    return ui::trapErrors(QStringLiteral("Existe Declaración"), false, [&] {
        auto filas = vb::Collection::create();
        SentenciaSQL sql(QStringLiteral("SELECT COUNT(*) FROM [DECLARACION 130] WHERE Nif = ? AND PERIODO = ? AND "
                                        "EJERCICIO = ?"),
                         {nif, periodo, ejercicio});
        if (!objBDEscritura->booRecuperarDatosSQL(sql, filas)) throw vb::Error(3000, QStringLiteral("Consulta fallida"));
        if (filas->Count() < 1) return false;
        const QVariant valor = (*filas->Item(1).value<vb::CollectionPtr>()).Item(1);
        return !valor.toString().isEmpty() && valor.toLongLong() != 0;
    });
}

bool GQ130_MAIN::booValidarBDAnterior(const QString& ruta) {
    try {
        auto bd = dao::DBEngine().OpenDatabase(ruta, false, true);
        const bool valida = bd->hasTableDef(QStringLiteral("PERSONAS")) && bd->hasTableDef(QStringLiteral("DECLARANTES"));
        bd->Close();
        return valida;
    } catch (const vb::Error&) {
        return false;
    }
}

QString GQ130_MAIN::strParteIBAN(const QString& iban, qint32 grupo, bool soloControl) {
    const QStringView parte = vistaParteIBAN(iban, grupo, soloControl);
    return parte.isNull() ? QString() : parte.toString();
}

QStringView GQ130_MAIN::vistaParteIBAN(const QString& iban, qint32 grupo, bool soloControl) {
    if (grupo < 1 || grupo > 6) return {};
    if (grupo == 6 ? iban.length() != 24 : iban.length() < grupo * 4) return {};
    if (grupo == 1 && soloControl) return QStringView(iban).mid(2, 2);
    return QStringView(iban).mid((grupo - 1) * 4, 4);
}

bool GQ130_MAIN::booRecuperarDatosConexion(const QString& conexion, const vb::CollectionPtr& datos,
                                           clsInterfazAlmacDAO36* almacen) {
    return ui::trapErrors(QStringLiteral("Recuperar datos conexion"), false, [&] {
        auto sentencias = vb::Collection::create();
        if (!objGestorConexSQL->booGenerarSELECT(conexion, datos, *objGestorObjetos, sentencias)) return false;
        if (sentencias->Count() < 1) return false;
        clsInterfazAlmacDAO36& origen = almacen ? *almacen : *objBDEscritura;
        // The row is read into the last read's, filled again in place; one
        // still in use (a read under way when a box ran events) is left alone.
        if (!m_filaLeida || m_filaLeida.use_count() > 1) m_filaLeida = vb::Collection::create();
        const vb::CollectionPtr fila = m_filaLeida;
        if (!origen.booRecuperarPrimeraFilaSQL(clsGestorConexSQL::Sentencia(sentencias->Item(1)), *fila)) return false;
        objGestorConexSQL->booBAS_MEM(conexion, fila, datos, *objGestorObjetos);
        return true;
    });
}

qint16 GQ130_MAIN::intClaveError(const clsListaErrores& lista, const QString& objeto, const QString& campo,
                                 qint32 codigo) {
    return ui::trapErrors(QStringLiteral("Clave Error"), qint16(-1), [&] {
        const vb::CollectionPtr errores = lista.colErrores();
        for (int i = 1; errores && i <= errores->Count(); ++i) {
            const RegErrorPtr e = errores->Item(i).value<RegErrorPtr>();
            if (e && e->strObjeto == objeto && e->objCampo->strNombre == campo && e->lngCodigo == codigo)
                return qint16(i);
        }
        return qint16(-1);
    });
}

bool GQ130_MAIN::booObtenerColeccion(clsListaErrores& lista, const QString& idioma, const vb::CollectionPtr& filas) {
    const bool vasco = idioma == QLatin1String("E");
    const int total = lista.colErrores() ? lista.colErrores()->Count() : 0;
    bool bien = true;
    for (int vuelta = 0; vuelta < total; ++vuelta) {
        const bool hecho = ui::trapErrors(QStringLiteral("booObtenerColeccion"), false, [&] {
            const RegErrorPtr error = lista.objPrimerError();
            // Only grave errors are handed out: a list that also holds warnings ends here.
            if (!error) return false;
            const DefErrorPtr definicion = objGestorErrores->objDefError(error->lngCodigo);
            // An error about the object as a whole ("$GENERAL", "$AVISO") has no
            // field to describe: its name is not looked up among the fields,
            // which would only say that there is no such field.
            const QString& nombreCampo = error->objCampo->strNombre;
            const DefCampoPtr campo = objGestorErrores->booCampoGenerico(nombreCampo)
                                          ? nullptr
                                          : objGestorErrores->objDefCampo(error->strObjeto, nombreCampo);
            // Each text keeps its place, an empty one too: the error tree reads
            // the second as the field and the third as the value, and a value
            // moved up would be shown as the field's name.
            auto fila = vb::Collection::create();
            for (const QString& texto : {definicion ? (vasco ? definicion->strDesEus : definicion->strDesCas) : QString(),
                                         campo ? (vasco ? campo->strDesEus : campo->strDesCas) : QString(),
                                         error->objCampo->strValor})
                fila->Add(texto);
            filas->Add(QVariant::fromValue(fila));
            const qint16 posicion = intClaveError(lista, error->strObjeto, error->objCampo->strNombre, error->lngCodigo);
            if (posicion < 1) return false;
            lista.colErrores()->Remove(posicion);
            return true;
        });
        if (!hecho) {
            bien = false;
            break;
        }
    }
    return bien;
}

void GQ130_MAIN::MostrarError(clsListaErrores& lista, const QString& idioma, const QString& titulo, QString& campo) {
    ui::trapErrorsVoid(QStringLiteral("Mostrar Error"), [&] {
        const RegErrorPtr error = lista.objPrimerError();
        if (!error) return;
        ui::msgBox(error->strMsgBox(*objGestorErrores, idioma, campo), ui::Icon::Exclamation, ui::Buttons::OK, titulo);
    });
}
