// The services of the filing manager to the presentation road: its dialogs and
// notices shown, the printer for the list, the common-field check, the print
// module's run and the viewer of its log.
#include "libs/filing/manager/clsGesPresentacion.h"

#include "common/BFG_FIC.h"
#include "common/MensajesPrograma.h"
#include "common/clsGesMSG.h"
#include "libs/filing/dialogs/F_AVANCE.h"
#include "libs/filing/dialogs/F_IMPRESORA.h"
#include "libs/filing/dialogs/F_MOSTRAR.h"
#include "libs/filing/dialogs/frmProgreso.h"
#include "libs/filing/manager/F_AVISOFORMAPAGO.h"
#include "libs/filing/manager/F_CAMBIARFP.h"
#include "libs/filing/manager/F_IMP_BASICA.h"
#include "libs/filing/manager/F_SELECCION.h"
#include "platform/ui/dialogs.h"
#include "platform/win/process.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QWidget>

#include <cerrno>
#include <cstdio>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Hides a window for one scope and shows it again after.
struct Oculta {
    explicit Oculta(QWidget* w) : ventana(w) {
        if (ventana) ventana->setVisible(false);
    }
    ~Oculta() {
        if (ventana) ventana->setVisible(true);
    }
    QWidget* ventana;
};

}  // namespace

void clsGesPresentacion::MostrarFormularioAvance() {
    m_frmAvance->strTitulo(m_mensajes->strMensaje(QStringLiteral("M_TRANSMISION")));
    m_frmAvance->strCancelar(m_mensajes->strMensaje(QStringLiteral("M_CANCELAR")));
    m_frmAvance->Mostrar();
}

void clsGesPresentacion::MostrarFormularioProgreso() {
    m_frmProgreso->strTitulo(m_mensajes->strMensaje(QStringLiteral("M_TRANSMISION")));
    m_frmProgreso->strCancelar(m_mensajes->strMensaje(QStringLiteral("M_CANCELAR")));
    m_frmProgreso->Mostrar();
}

void clsGesPresentacion::MostrarFormularioImpresion() {
    m_frmImpresora->Mostrar();
}

void clsGesPresentacion::MostrarFormularioCambiarFP() {
    m_frmCambiarFP->Mostrar();
}

void clsGesPresentacion::MostrarFormularioAvisoCartaPago(QWidget* p_Formulario) {
    Oculta oculta(p_Formulario);
    m_frmAvisoCartaPago->Mostrar();
}

bool clsGesPresentacion::booElegirImpresora(QString& p_strTitulo, QString& p_strPrinter, qint32& p_lngCopias) {
    return ui::trapErrors(QStringLiteral("Elegir impresora"), false, [&] {
        F_IMP_BASICA dialogo(m_impresora);
        dialogo.strIdioma = m_idioma;
        dialogo.Mostrar();
        if (!dialogo.booAceptarPulsado) return false;
        p_strTitulo = dialogo.windowTitle();
        p_strPrinter = dialogo.strImpresora;
        p_lngCopias = dialogo.lngCopias;
        return true;
    });
}

void clsGesPresentacion::MostrarMensajeDomiciliacionCartaPago(qint16 p_intDomi, qint16 p_intCP, bool& p_booCancelado,
                                                              QWidget* p_Formulario) {
    Oculta oculta(p_Formulario);
    p_booCancelado = false;
    const QString titulo = m_mensajes->strMensaje(QStringLiteral("M_MENTITULO"));
    QString texto;
    if (p_intDomi > 0) {
        texto = m_mensajes->strMensaje(QStringLiteral("M_MENSAJE1")) + QString::number(p_intDomi) + QStringLiteral("\r\n");
    }
    if (p_intCP > 0) texto += m_mensajes->strMensaje(QStringLiteral("M_MENSAJE2")) + QString::number(p_intCP);
    if (p_intDomi != 0 || p_intCP != 0) {
        if (ui::msgBox(texto, ui::Icon::Information, ui::Buttons::OKCancel, titulo) == ui::Answer::Cancel) {
            p_booCancelado = true;
        }
    }
}

void clsGesPresentacion::MostrarMensajeSinOpcionCambioFP(const QString& p_strMensaje) {
    ui::msgBox(m_mensajes->strMensaje(p_strMensaje.trimmed()), ui::Icon::Information, ui::Buttons::OK,
               m_mensajes->strMensaje(QStringLiteral("M_MENTITULO2")));
}

bool clsGesPresentacion::booComprobarCampoComun(const QString& p_strCampo, const vb::CollectionPtr& p_colDeclaraciones) {
    return ui::trapErrors(QString(), false, [&] {
        if (p_colDeclaraciones->Count() < 2) return true;
        auto valor = [&](qsizetype i) {
            return p_colDeclaraciones->collection(i)->Item(p_strCampo).toString().trimmed().toUpper();
        };
        const QString primero = valor(1);
        for (qsizetype i = 1; i <= p_colDeclaraciones->Count(); ++i) {
            if (valor(i) != primero) return false;
        }
        return true;
    });
}

bool clsGesPresentacion::booLlamarModuloImpresion(const QString& p_strPrograma, const QStringList& p_colArgumentos) {
    using Msg = MensajesPrograma::Id;
    const QString programa = p_strPrograma.trimmed();
    if (programa.isEmpty()) return true;
    const QString titulo = MensajesPrograma::texto(m_idioma, Msg::TituloModuloImpresion);
    // What the module says on its standard error goes into an unnamed file of
    // this process's own, read as it goes. Without one, it goes where ours goes.
    const int salida = ::memfd_create("RED13014", MFD_CLOEXEC);
    const struct Cierre {
        int fd;
        ~Cierre() {
            if (fd >= 0) ::close(fd);
        }
    } cierre{salida};
    QString error;
    const QString ruta = BFG_FIC::strRutaSistema(programa);
    // The module speaks the user's language also where it cannot read the
    // parameters that name it.
    const QStringList entorno{QStringLiteral("GQ130_IDIOMA=") + m_idioma};
    const qint64 pid = win::startProgram(ruta, p_colArgumentos, salida, entorno, &error);
    if (pid == 0) {
        ui::msgBox(MensajesPrograma::texto(m_idioma, Msg::ModuloNoIniciado, {programa, error}), ui::Icon::Information,
                   ui::Buttons::OK, titulo);
        return false;
    }
    // No time limit; the windows repaint meanwhile but take no input, so nothing re-enters.
    // Its lines go on to our own standard error as it writes them, as they
    // would have gone; only their tail is kept, where the last one that gives
    // the reason of a run that never happened is the user's.
    win::ProgramWords palabras(salida);
    const auto pasar = [](const char* bloque, qsizetype n) { std::fwrite(bloque, 1, size_t(n), stderr); };
    int codigo = -1;
    win::WaitResult espera = win::WaitResult::StillRunning;
    while ((espera = win::waitForProgramFor(pid, 50, &codigo, &error)) == win::WaitResult::StillRunning) {
        palabras.read(pasar);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    palabras.read(pasar);
    std::fflush(stderr);
    const QByteArray& dicho = palabras.tail();
    QString como;
    if (espera == win::WaitResult::Failed) {
        como = MensajesPrograma::texto(m_idioma, Msg::ModuloSinEspera, {error});
    } else if (codigo < 0) {
        como = MensajesPrograma::texto(m_idioma, Msg::ModuloInterrumpido, {QString::number(-codigo)});
    } else if (codigo != 0) {
        const QString motivo = strMotivoModulo(dicho);
        como = motivo.isEmpty() ? MensajesPrograma::texto(m_idioma, Msg::ModuloTerminoConCodigo, {QString::number(codigo)})
                                : MensajesPrograma::texto(m_idioma, Msg::ModuloNoHizoNada, {motivo});
    }
    if (como.isEmpty()) return true;
    ui::msgBox(como, ui::Icon::Information, ui::Buttons::OK, titulo);
    return false;
}

QString clsGesPresentacion::strMotivoModulo(const QByteArray& p_Dicho) {
    // "RED13014: " begins the module's own line; its boxes without a display
    // begin "RED13014 (sin pantalla)" and are no reason.
    const QByteArray marca("RED13014: ");
    QString motivo;
    for (const QByteArray& linea : p_Dicho.split('\n'))
        if (linea.startsWith(marca)) motivo = QString::fromLocal8Bit(linea.mid(marca.size())).trimmed();
    return motivo;
}

void clsGesPresentacion::booMostrarFichero(const QString& p_strFichero) {
    ui::trapErrorsVoid(QStringLiteral("Mostrar Fichero"), [&] {
        F_MOSTRAR visor(m_impresora);
        visor.strFichero(p_strFichero);
        visor.strIdioma(m_idioma);
        visor.EstiloTexto();
        visor.Mostrar();
    });
}

QVariant clsGesPresentacion::booActivarFormularioSeleccion() {
    if (m_frmSeleccion) {
        m_frmSeleccion->show();
        m_frmSeleccion->raise();
    }
    return QVariant();
}

void clsGesPresentacion::ActivarFormularioSeleccion() {
    if (m_seleccionActiva) {
        m_seleccionActiva->show();
        m_seleccionActiva->raise();
    }
}
