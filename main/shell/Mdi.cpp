#include "main/shell/Mdi.h"

#include "common/BFG_FIC.h"
#include "common/B_Utilidades_Comun.h"
#include "common/BotonesEstandar.h"
#include "common/MensajesPrograma.h"
#include "libs/backup/clsGestorCopiaSeguridad.h"
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "main/shell/F_ATTCON.h"
#include "main/shell/F_ESCUDO.h"
#include "main/shell/GQ130_MAIN.h"
#include "main/shell/clsGestorRed.h"
#include "platform/dao/database.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"
#include "platform/win/profile.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTimer>

#include <sys/stat.h>

namespace {

// The declarant whose lock a declaration list's window stands on.
const char* const kNifRetenido = "NifRetenido";

// Design captions serve as the Spanish ones when screen "MDI" gives none.
QString sinGuion(QString caption) {
    if (caption.endsWith(QLatin1Char('_'))) caption.chop(1);
    return caption;
}

// The folder as its name leads now: the name itself and where it leads.
std::optional<std::array<quint64, 4>> identidadCarpeta(const QString& carpeta) {
    const QByteArray nombre = QFile::encodeName(BFG_FIC::strRutaSistema(carpeta));
    struct stat propio {}, destino {};
    if (nombre.isEmpty() || ::lstat(nombre.constData(), &propio) != 0 || ::stat(nombre.constData(), &destino) != 0)
        return std::nullopt;
    return std::array<quint64, 4>{quint64(propio.st_dev), quint64(propio.st_ino), quint64(destino.st_dev),
                                  quint64(destino.st_ino)};
}

}  // namespace

Mdi::Mdi(GQ130_MAIN& principal, Servicios servicios, QWidget* padre)
    : QMainWindow(padre), m_principal(principal), m_servicios(std::move(servicios)) {
    setObjectName(QStringLiteral("Mdi"));
    setWindowTitle(QStringLiteral("Pago Fraccionado_"));
    m_area = new QMdiArea(this);
    m_area->setBackground(QColor(0x8a, 0x9b, 0xb0));
    setCentralWidget(m_area);
    CrearMenus();
    resize(900, 600);
    m_identidadCarpeta = identidadCarpeta(m_principal.strCarpetaTrabajo());
}

QAction* Mdi::item(QMenu* menu, const QString& nombre, const QString& caption, int indice) {
    QAction* a = caption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(caption);
    a->setObjectName(nombre);
    a->setProperty("Caption", caption);
    if (indice >= 0) a->setProperty("Index", indice);
    if (caption != QLatin1String("-"))
        connect(a, &QAction::triggered, this, [this, nombre, indice] { Ejecutar(nombre, indice < 0 ? 0 : indice); });
    return a;
}

void Mdi::CrearMenus() {
    QMenuBar* barra = menuBar();
    auto submenu = [&](const QString& nombre, const QString& caption) {
        QMenu* m = barra->addMenu(caption);
        m->setObjectName(nombre);
        m->menuAction()->setObjectName(nombre);
        m->menuAction()->setProperty("Caption", caption);
        return m;
    };
    QMenu* declarante = submenu(QStringLiteral("MnuDeclarante"), QStringLiteral("Declarante_"));
    item(declarante, QStringLiteral("MnuDec"), QStringLiteral("&Abrir_"), 1);
    item(declarante, QStringLiteral("MnuDec"), QStringLiteral("-"), 2);
    item(declarante, QStringLiteral("MnuDec"), QStringLiteral("&Salir_"), 3);
    QMenu* util = submenu(QStringLiteral("mnuUtil"), QStringLiteral("Utilidades_"));
    item(util, QStringLiteral("MnuHacerCopia"), QStringLiteral("Hacer Copias de Seguridad_"));
    item(util, QStringLiteral("MnuRecuperarCopia"), QStringLiteral("Recuperar Copia de Seguridad_"));
    QMenu* idioma = util->addMenu(QStringLiteral("Idioma_"));
    idioma->setObjectName(QStringLiteral("mnuIdioma"));
    idioma->menuAction()->setObjectName(QStringLiteral("mnuIdioma"));
    idioma->menuAction()->setProperty("Caption", QStringLiteral("Idioma_"));
    item(idioma, QStringLiteral("mnuIdCas"), QStringLiteral("Castellano_"))->setCheckable(true);
    item(idioma, QStringLiteral("mnuIdEus"), QStringLiteral("Euskera_"))->setCheckable(true);
    QAction* internet = barra->addAction(QStringLiteral("Impresión/Internet_"));
    internet->setObjectName(QStringLiteral("mnuInternet"));
    internet->setProperty("Caption", QStringLiteral("Impresión/Internet_"));
    connect(internet, &QAction::triggered, this, [this] { Ejecutar(QStringLiteral("mnuInternet")); });
    QMenu* otras = submenu(QStringLiteral("mnuOtrasOpciones"), QStringLiteral("Otras Opciones_"));
    item(otras, QStringLiteral("mnuEscrito"), QStringLiteral("Escrito de Rectificación_"));
    item(otras, QStringLiteral("mnuContestacion"), QStringLiteral("Contestación a Requerimiento_"));
    item(otras, QStringLiteral("mnuRecurso"), QStringLiteral("Recurso de Reposición_"));
    QMenu* ayuda = submenu(QStringLiteral("mnuAyuda"), QStringLiteral("Ayuda_"));
    item(ayuda, QStringLiteral("mnuAyInd"), QStringLiteral("Instrucciones_"));
    item(ayuda, QStringLiteral("mnuAyCons"), QStringLiteral("Atención a consultas_"));
    item(ayuda, QStringLiteral("mnuSeparador2"), QStringLiteral("-"));
    item(ayuda, QStringLiteral("mnuBuscarActualizaciones"), QStringLiteral("Buscar actualizaciones_"));
    item(ayuda, QStringLiteral("mnuConfiguracion"), QStringLiteral("Configuración_"));
}

QAction* Mdi::accion(const QString& nombre, int indice) const {
    for (QAction* a : findChildren<QAction*>(nombre))
        if (indice < 0 ? !a->property("Index").isValid() : a->property("Index").toInt() == indice) return a;
    return nullptr;
}

void Mdi::strIdioma(const QString& idioma) {
    m_strIdioma = idioma.trimmed().toUpper() == QLatin1String("E") ? QStringLiteral("E") : QStringLiteral("C");
}

void Mdi::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (m_activada) return;
    Cargar();
    m_activada = true;
    // A timer of its own, not a queued call: a wait for a database under way
    // when it comes due holds it back until the wait is over.
    auto* primera = new QTimer(this);
    primera->setSingleShot(true);
    connect(primera, &QTimer::timeout, this, [this, primera] {
        primera->deleteLater();
        PrimeraActivacion();
    });
    primera->start(0);
}

void Mdi::Cargar() {
    ui::trapErrorsVoid(QStringLiteral("MDI:Load"), [&] {
        PonerCaptions();
        accion(QStringLiteral("mnuIdCas"))->setChecked(m_strIdioma == QLatin1String("C"));
        accion(QStringLiteral("mnuIdEus"))->setChecked(m_strIdioma != QLatin1String("C"));
    });
}

void Mdi::PonerCaptions() {
    BotonesEstandar::Instalar(m_strIdioma);
    if (!m_servicios.captions || !m_servicios.captions(*this, m_strIdioma)) {
        setWindowTitle(sinGuion(QStringLiteral("Pago Fraccionado_")));
        for (QAction* a : findChildren<QAction*>())
            if (a->property("Caption").isValid() && !a->isSeparator())
                a->setText(sinGuion(a->property("Caption").toString()));
    }
    B_Utilidades_Comun::PonerCaptionVersion(*this);
}

void Mdi::PrimeraActivacion() {
    F_ESCUDO aviso(this);
    aviso.strMsgCas1 = QStringLiteral("Este programa ha sido elaborado con la finalidad de facilitarle") +
                       QStringLiteral(" la confección de su declaración del I.R.P.F. - Pago Fracccionado modelo 130");
    aviso.strMsgEus1 = QStringLiteral("Programa hau 130 ereduko aitorpena egiten ") + QStringLiteral("laguntzeko prestatu dugu");
    aviso.strTituloCas = QStringLiteral("I.R.P.F. - PAGO FRACCIONADO MODELO 130");
    aviso.strTituloEus = QStringLiteral("P.F.E.Z. 130 EREDUA ");
    aviso.Cargar();
    ui::execDialog(aviso);
    QCoreApplication::processEvents();
    if (!m_booNuevaActualizacion) return;
    if (ui::msgBox(m_strMensajeActualizacion, ui::Icon::Question, ui::Buttons::YesNo, windowTitle()) == ui::Answer::Yes)
        Ejecutar(QStringLiteral("mnuBuscarActualizaciones"));
}

QString Mdi::strMensaje(qint32 codigo) { return m_principal.strObtenerMensaje(QStringLiteral("PAN"), codigo, m_strIdioma); }

void Mdi::Informar(const QString& texto) {
    ui::msgBox(texto, ui::Icon::Information, ui::Buttons::OK, windowTitle());
}

void Mdi::NoDisponible() { Informar(QStringLiteral("Esta función todavía no está disponible en el programa.")); }

void Mdi::Ejecutar(const QString& nombre, int indice) {
    auto servicio = [&](const std::function<void()>& f) { f ? f() : NoDisponible(); };
    if (nombre == QLatin1String("MnuDec")) {
        if (indice == 3) close();
        else ListaDeclarantes();
    } else if (nombre == QLatin1String("MnuHacerCopia")) HacerCopia();
    else if (nombre == QLatin1String("MnuRecuperarCopia")) RecuperarCopia();
    else if (nombre == QLatin1String("mnuIdCas")) CambiarIdioma(QStringLiteral("C"));
    else if (nombre == QLatin1String("mnuIdEus")) CambiarIdioma(QStringLiteral("E"));
    else if (nombre == QLatin1String("mnuInternet")) {
        if (!m_servicios.seleccion) NoDisponible();
        else booUsoExclusivo(m_servicios.seleccion, false);
    } else if (nombre == QLatin1String("mnuEscrito")) servicio(m_servicios.escrito);
    else if (nombre == QLatin1String("mnuContestacion")) servicio(m_servicios.contestacion);
    else if (nombre == QLatin1String("mnuRecurso")) servicio(m_servicios.recurso);
    else if (nombre == QLatin1String("mnuAyInd")) servicio(m_servicios.ayuda);
    else if (nombre == QLatin1String("mnuAyCons")) {
        if (m_servicios.contactos) return m_servicios.contactos();
        F_ATTCON contactos(this);
        contactos.strIdioma = m_strIdioma;
        contactos.strFicheroINI = m_principal.strFicheroINI();
        contactos.CargarMensajesPantalla();
        ui::execDialog(contactos);
    }
    else if (nombre == QLatin1String("mnuConfiguracion")) servicio(m_servicios.configuracion);
    else if (nombre == QLatin1String("mnuBuscarActualizaciones")) {
        if (!m_servicios.actualizaciones) return NoDisponible();
        bool terminar = false;
        bool copia = false;
        m_servicios.actualizaciones(terminar, copia);
        if (copia) HacerCopia();
        if (terminar) close();
    }
}

void Mdi::ListaDeclarantes() {
    if (!m_servicios.listaDeclarantes) return NoDisponible();
    ui::trapErrorsVoid(QStringLiteral("Lista declarantes"), [&] {
        if (m_principal.objGestorRed) m_principal.objGestorRed->Desbloquear(QStringLiteral("DECLARANTE"), QString());
        if (QWidget* lista = m_servicios.listaDeclarantes(*m_area)) m_area->addSubWindow(lista)->show();
    });
}

void Mdi::ListaDeclaraciones(QWidget* lista, const QString& nif) {
    ui::trapErrorsVoid(QStringLiteral("Lista Declaraciones"), [&] {
        QMdiSubWindow* hijo = m_area->addSubWindow(lista);
        if (const std::shared_ptr<clsGestorRed> red = m_principal.objGestorRed) {
            red->MarcarEnUso(QStringLiteral("DECLARANTE"), nif);
            hijo->setProperty(kNifRetenido, nif);
            std::weak_ptr<clsGestorRed> debil = red;
            connect(hijo, &QObject::destroyed, [debil, nif] {
                if (auto r = debil.lock()) r->DesmarcarEnUso(QStringLiteral("DECLARANTE"), nif);
            });
        }
        hijo->show();
    });
}

QStringList Mdi::RevisarBloqueos() {
    const std::shared_ptr<clsGestorRed> red = m_principal.objGestorRed;
    if (!red) return {};
    // Not connected after a connect: its rows still stand under its slot, but
    // nothing proves them its own any longer, and a save would go on as if
    // they were.
    const bool conectado = red->booConectado();
    QList<QMdiSubWindow*> perdidas;
    QStringList nifs;
    for (QMdiSubWindow* hijo : m_area->subWindowList()) {
        const QString nif = hijo->property(kNifRetenido).toString();
        if (nif.isEmpty() || (conectado && red->booRetiene(QStringLiteral("DECLARANTE"), nif))) continue;
        perdidas << hijo;
        nifs << nif;
    }
    if (perdidas.isEmpty()) return {};
    // A declarant found under another's name has been said by the lock manager.
    if (!conectado) {
        const bool uno = nifs.size() == 1;
        const QString lista = nifs.join(QStringLiteral(", "));
        const QString texto =
            m_strIdioma == QLatin1String("E")
                ? (uno ? QStringLiteral("Postu hau ezin izan da berriro blokeoen datu-basera konektatu, eta ezin du "
                                        "ziurtatu %1 deklaratzailea oraindik berak duela. Haren aitorpenen zerrenda "
                                        "ixten da, ezer gorde gabe; ireki ezazu berriro postua konektatzen denean.")
                       : QStringLiteral("Postu hau ezin izan da berriro blokeoen datu-basera konektatu, eta ezin du "
                                        "ziurtatu deklaratzaile hauek oraindik berak dituela: %1. Haien aitorpenen "
                                        "zerrendak ixten dira, ezer gorde gabe; ireki itzazu berriro postua "
                                        "konektatzen denean."))
                : (uno ? QStringLiteral("Este puesto no ha podido volver a conectarse a la base de datos de bloqueos y "
                                        "no puede asegurar que sigue teniendo el declarante %1. Se cierra su lista de "
                                        "declaraciones sin guardar nada; ábrala de nuevo cuando el puesto vuelva a "
                                        "conectarse.")
                       : QStringLiteral("Este puesto no ha podido volver a conectarse a la base de datos de bloqueos y "
                                        "no puede asegurar que sigue teniendo los declarantes %1. Se cierran sus listas "
                                        "de declaraciones sin guardar nada; ábralas de nuevo cuando el puesto vuelva a "
                                        "conectarse."));
        ui::msgBox(texto.arg(lista), ui::Icon::Exclamation, ui::Buttons::OK, windowTitle());
    }
    for (QMdiSubWindow* hijo : std::as_const(perdidas)) {
        hijo->setProperty(kNifRetenido, QVariant());
        hijo->close();
    }
    return nifs;
}

void Mdi::CambiarIdioma(const QString& idioma) {
    accion(QStringLiteral("mnuIdCas"))->setChecked(idioma == QLatin1String("C"));
    accion(QStringLiteral("mnuIdEus"))->setChecked(idioma == QLatin1String("E"));
    if (m_strIdioma != idioma) {
        m_strIdioma = idioma;
        PonerCaptions();
    }
    win::profile::writeString(m_principal.strFicheroINI(), QStringLiteral("Opciones"), QStringLiteral("Idioma"),
                              m_strIdioma);
}

// Backup, restore and the selection run alone: exclusive use of the lock
// database and the child windows closed first (one kept across a restore could
// save old data over it). Backup and restore also close the write database
// while they work and reopen it after; a reopen that fails ends the program:
// nothing could be saved. The selection keeps it open: its screen and the
// presentation road read and stamp the declarations through it. Before the
// write database is closed, a write of another process's under way on it is
// waited for, once, while it is still open: given up, the user is told who
// holds it, and the program goes on with its database as it was (never
// closed, so never opened again, and no second wait).
bool Mdi::booUsoExclusivo(const std::function<void()>& trabajo, bool cerrarEscritura) {
    // A work folder swapped under the running program (made a link, or
    // another folder put at its name) holds databases other than the ones
    // open here: said as such, nothing is copied or restored through it.
    const QString carpeta = m_principal.strCarpetaTrabajo();
    if (m_identidadCarpeta && identidadCarpeta(carpeta) != m_identidadCarpeta) {
        Informar(MensajesPrograma::texto(MensajesPrograma::Id::CarpetaTrabajoSustituida, {carpeta}));
        return false;
    }
    clsGestorRed* red = m_principal.objGestorRed.get();
    if (red && !red->booConectarAccesoExclusivo()) {
        // Another workstation working is said as such; a lock database
        // missing, damaged, not the program's or that cannot be opened is
        // said for its own reason, as the start says it.
        switch (red->falloConexion()) {
        case clsGestorRed::FalloConexion::NoExiste:
        case clsGestorRed::FalloConexion::Danada:
        case clsGestorRed::FalloConexion::Ajeno:
        case clsGestorRed::FalloConexion::NoAbre: red->AvisarFallo(); break;
        case clsGestorRed::FalloConexion::SinRuta: break;  // said already
        default:
            // Naming who stands in the way, where it is known.
            Informar(red->strQuienImpide().isEmpty() ? strMensaje(6)
                                                     : strMensaje(6) + QStringLiteral("\r\n") + red->strQuienImpide());
            break;
        }
        // Refused once its connection was let go, it may not have got back in.
        RevisarBloqueos();
        return false;
    }
    m_area->closeAllSubWindows();
    if (!m_area->subWindowList().isEmpty()) {
        if (red) red->booConectarAccesoCompartido();
        RevisarBloqueos();
        return false;
    }
    if (!cerrarEscritura) {
        trabajo();
        if (red) red->booConectarAccesoCompartido();
        return true;
    }
    if (m_principal.objBDEscritura && m_principal.objBDEscritura->Dtb()) {
        try {
            dao::Database& bd = *m_principal.objBDEscritura->Dtb();
            bd.BeginTrans();
            bd.Rollback();
        } catch (const vb::Error& e) {
            if (clsGestorCopiaSeguridad::booRetenida(e)) {
                Informar(clsGestorCopiaSeguridad::strRetenida(
                    e, BFG_FIC::strComponerRuta(carpeta, QStringLiteral("DA130D14.MDB")), m_strIdioma));
                if (red) red->booConectarAccesoCompartido();
                RevisarBloqueos();
                return false;
            }
        }
    }
    if (m_principal.objBDEscritura) m_principal.objBDEscritura->CerrarBD();
    trabajo();
    const bool reabierta =
        !m_principal.objBDEscritura ||
        m_principal.objBDEscritura->booConectar(BFG_FIC::strComponerRuta(m_principal.strCarpetaTrabajo(),
                                                                         QStringLiteral("DA130D14.MDB")),
                                                false, false, GQ130_MAIN::EJERCICIO);
    const bool compartida = !red || red->booConectarAccesoCompartido();
    if (!reabierta || !compartida) {
        ui::msgBox(QStringLiteral("No se ha podido volver a abrir la base de datos de trabajo; el programa se cerrará."),
                   ui::Icon::Critical, ui::Buttons::OK, windowTitle());
        m_principal.LiberarObjetosGlobales();
        close();
        return false;
    }
    return true;
}

void Mdi::HacerCopia() {
    if (!m_servicios.hacerCopia) return NoDisponible();
    booUsoExclusivo([&] {
        QString ruta;
        bool cancelado = false;
        // A backup that failed before the user named its file names none.
        if (!m_servicios.hacerCopia(ruta, cancelado))
            Informar(ruta.isEmpty() ? MensajesPrograma::texto(MensajesPrograma::Id::CopiaNoRealizada)
                                    : strMensaje(17) + QLatin1Char(' ') + ruta);
        else if (!cancelado) Informar(strMensaje(15) + QLatin1Char(' ') + ruta);
    });
}

void Mdi::RecuperarCopia() {
    if (!m_servicios.recuperarCopia) return NoDisponible();
    bool fallo = false;
    const bool hecha = booUsoExclusivo([&] {
        bool cancelado = false;
        setEnabled(false);
        if (!m_servicios.recuperarCopia(cancelado)) {
            Informar(strMensaje(18));
            fallo = true;
        } else if (!cancelado) {
            Informar(strMensaje(16));
        }
        setEnabled(true);
    });
    if (hecha && !fallo && m_servicios.marcasImportacion) m_servicios.marcasImportacion();
}

void Mdi::closeEvent(QCloseEvent* e) {
    // Not while a child window is open: it may hold unsaved work.
    if (!m_area->subWindowList().isEmpty()) {
        e->ignore();
        return;
    }
    e->accept();
    m_principal.LiberarObjetosGlobales();
}
