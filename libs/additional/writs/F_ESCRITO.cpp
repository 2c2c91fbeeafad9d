/*
 * Builds the main window of a writ from a table of names and drives its printing. The number of
 * step labels fixes the layout and the button numbers: steps first, then print, exit and open.
 * Inicializar must run before the window is shown, because the first show loads the screen
 * definition through the writ class and locks the buttons past the first step. Each click goes
 * through cmd_Click, either to the derived class's Paso or to one of the common actions. Printing
 * reads the stored writ back, validates it, fills one print file and sends that file once per
 * copy.
 */
#include "libs/additional/writs/F_ESCRITO.h"

#include "common/Twips.h"
#include "libs/additional/core/ControlesVentana.h"
#include "libs/additional/core/EnterComoTab.h"
#include "libs/additional/core/F_ALEG_DOCU.h"
#include "libs/additional/core/F_PERSONAS.h"
#include "libs/additional/core/PRINCIPAL_procedimientos.h"
#include "libs/additional/writs/clsEscrito.h"
#include "libs/messages/clsGestorMensajes.h"
#include "libs/objects/clsgestorObjetos.h"
#include "libs/print/core/ClsProcesadorImpresion.h"
#include "libs/print/core/clsListaImpresion.h"
#include "libs/print/core/clsPaginaImpresion.h"
#include "libs/screens/clsDefinicionPantalla.h"
#include "libs/screens/clsGestorPantallas.h"
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <initializer_list>

namespace {

using controles_ventana::nombrar;
using controles_ventana::twips;

// Both measures are in twips. The width is fixed, while the height grows by one kFila for each
// step.
constexpr int kAncho = 6900;
constexpr int kFila = 520;

// A picture button's icon. Greyed by the toolkit, a grey drawing looks the same
// whether the button can be pressed or not: a button that cannot be pressed yet
// shows its drawing faint, so that a click on it is not taken for a print that
// did nothing.
QIcon IconoBoton(const QPixmap& dibujo) {
    // The pixmap added for QIcon::Disabled takes the place of the grey version the toolkit would
    // otherwise generate.
    QIcon icono(dibujo);
    QPixmap tenue(dibujo.size());
    // A new QPixmap holds undefined contents, so it has to be cleared before the faint drawing
    // goes on it.
    tenue.fill(Qt::transparent);
    QPainter d(&tenue);
    d.setOpacity(0.3);
    d.drawPixmap(0, 0, dibujo);
    // The painter must let go of the pixmap before the pixmap is handed to the icon.
    d.end();
    icono.addPixmap(tenue, QIcon::Disabled);
    return icono;
}

// The print button's picture: a printer with a sheet coming out.
QIcon IconoImprimir() {
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter d(&p);
    d.setRenderHint(QPainter::Antialiasing);
    d.setPen(QPen(QColor(40, 40, 40), 1.5));
    d.setBrush(Qt::white);
    // The order of drawing gives the depth: the printer's body covers the foot of this rear sheet,
    // and the front sheet drawn later covers the body.
    d.drawRect(QRectF(9.5, 3.5, 13, 9));
    d.setBrush(QColor(120, 130, 145));
    d.drawRoundedRect(QRectF(3.5, 11.5, 25, 11), 2, 2);
    d.setBrush(QColor(90, 200, 90));
    d.drawEllipse(QPointF(24, 15), 1.4, 1.4);
    d.setBrush(Qt::white);
    d.drawRect(QRectF(8.5, 18.5, 15, 10));
    d.setPen(QPen(QColor(90, 90, 90), 1));
    for (int y : {22, 25}) d.drawLine(QPointF(11, y), QPointF(21, y));
    d.end();
    return IconoBoton(p);
}

// A closed outline through the points, filled with the painter's brush.
void dibujarContorno(QPainter& d, std::initializer_list<QPointF> puntos) {
    // The first point is read without a check, so the list must hold at least one. The closing
    // side is added here, and callers do not repeat the first point.
    QPainterPath contorno;
    auto p = puntos.begin();
    contorno.moveTo(*p);
    for (++p; p != puntos.end(); ++p) contorno.lineTo(*p);
    contorno.closeSubpath();
    d.drawPath(contorno);
}

// The open button's picture: an open folder.
QIcon IconoAbrir() {
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter d(&p);
    d.setRenderHint(QPainter::Antialiasing);
    d.setPen(QPen(QColor(120, 85, 20), 1.5));
    d.setBrush(QColor(230, 185, 80));
    dibujarContorno(d, {{3.5, 8.5}, {11.5, 8.5}, {14.5, 11.5}, {26.5, 11.5}, {26.5, 25.5}, {3.5, 25.5}});
    d.setBrush(QColor(250, 215, 120));
    dibujarContorno(d, {{3.5, 25.5}, {8.5, 15.5}, {30.5, 15.5}, {26.5, 25.5}});
    d.end();
    return IconoBoton(p);
}

// The hourglass while a writ prints, given back on every way out.
class RelojArena {
public:
    // Override cursors need a widget application. With no QApplication running nothing is set, and
    // m_puesto tells the destructor that there is nothing to give back.
    RelojArena() : m_puesto(qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        if (m_puesto) QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // Qt stacks override cursors, so each one set must be restored exactly once.
    ~RelojArena() {
        if (m_puesto) QApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor a second time and take away one that belongs to somebody
    // else.
    RelojArena(const RelojArena&) = delete;
    RelojArena& operator=(const RelojArena&) = delete;

private:
    bool m_puesto;
};

}  // namespace

// m_nombres is kept as a reference, so the table of names must outlive the window. The button
// indices follow from the number of labels: with 3 steps, cmd 0 to 2 are the steps, 3 prints, 4
// exits and 5 opens.
F_ESCRITO::F_ESCRITO(const Nombres& p_Nombres, QWidget* parent)
    : QDialog(parent), m_nombres(p_Nombres), m_pasos(int(p_Nombres.etiquetas.size())) {
    setObjectName(QString::fromLatin1(m_nombres.pantalla));
    setWindowTitle(QString::fromUtf8(m_nombres.titulo));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // With 3 steps the frame is 300 + 3 * 520 = 1860 twips high, the window 3060, and the lower
    // buttons start at 2060.
    const int altoMarco = 300 + m_pasos * kFila;
    setFixedSize(Twips::aPixeles(kAncho, altoMarco + 1200));
    m_fra = nombrar(new QGroupBox(this), "fra", 0);
    m_fra->setGeometry(twips(120, 60, kAncho - 240, altoMarco));
    // Sized before any button exists, because the buttons are stored by index and not in order:
    // open, the last index, is made before exit.
    m_cmd.resize(size_t(m_pasos + 3));
    for (int i = 0; i < m_pasos; ++i) {
        auto* l = nombrar(new QLabel(QString::fromUtf8(m_nombres.etiquetas[size_t(i)]), m_fra), "lbl", i);
        l->setGeometry(twips(240, 240 + i * kFila, kAncho - 1560, 400));
        m_lbl.push_back(l);
        m_cmd[size_t(i)] = nombrar(new QPushButton(QStringLiteral("..."), m_fra), "cmd", i);
        m_cmd[size_t(i)]->setGeometry(twips(kAncho - 1200, 220 + i * kFila, 700, 420));
    }
    const int y = altoMarco + 200;
    const struct {
        int indice, x, ancho;
        QIcon icono;
        const char* tipCas;
        const char* tipEus;
    } imagenes[] = {{intImprimir(), 240, 780, IconoImprimir(), "Imprimir", "Inprimatu"},
                    {intAbrir(), 1140, 780, IconoAbrir(), "Abrir un escrito guardado", "Gordetako idazki bat ireki"}};
    for (const auto& b : imagenes) {
        auto* boton = nombrar(new QPushButton(this), "cmd", b.indice);
        boton->setGeometry(twips(b.x, y, b.ancho, 720));
        boton->setIcon(b.icono);
        boton->setIconSize(QSize(32, 32));
        // Both texts travel with the button, Spanish first, so that Cargar can choose by position
        // once the language is known. Until then the Spanish one shows.
        boton->setProperty("ToolTipText", QStringList{QString::fromUtf8(b.tipCas), QString::fromUtf8(b.tipEus)});
        boton->setToolTip(QString::fromUtf8(b.tipCas));
        m_cmd[size_t(b.indice)] = boton;
    }
    m_cmd[size_t(intSalir())] = nombrar(new QPushButton(QStringLiteral("Salir_"), this), "cmd", intSalir());
    m_cmd[size_t(intSalir())]->setGeometry(twips(kAncho - 1500, y + 150, 1260, 435));
    for (size_t i = 0; i < m_cmd.size(); ++i) {
        // Without this, Enter inside the dialog could press one of the buttons, for instance
        // print.
        m_cmd[i]->setAutoDefault(false);
        connect(m_cmd[i], &QPushButton::clicked, this, [this, i] { cmd_Click(int(i)); });
    }
    InstalarEnterComoTab(this);
}

F_ESCRITO::~F_ESCRITO() = default;

// Only the address of the writ class is kept, so that object must live as long as the window. It
// has to be set before the first show, since Cargar uses it without a check. m_alta is not touched
// here and starts as true.
void F_ESCRITO::Inicializar(clsEscrito& p_objClase, const vb::CollectionPtr& p_colContribuyente,
                            const vb::CollectionPtr& p_colRepresentante, const QString& p_strIdioma,
                            const QString& p_strModelo) {
    ui::trapErrorsVoid(QString::fromLatin1(m_nombres.tituloInicializar), [&] {
        m_clase = &p_objClase;
        m_contribuyente = p_colContribuyente;
        m_representante = p_colRepresentante;
        m_idioma = p_strIdioma;
        m_modelo = p_strModelo;
    });
}

// Qt sends this event each time the window is shown, but loading must happen once: a second Cargar
// would lock steps that the user had already unlocked. The flag is set before the call, so a load
// that fails is not tried again.
void F_ESCRITO::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    if (m_cargada) return;
    m_cargada = true;
    Cargar();
}

void F_ESCRITO::Cargar() {
    ui::trapErrorsVoid(QStringLiteral("Form_Load"), [&] {
        const bool euskera = m_idioma == QLatin1String("E");
        // Position 1 of the list is the Basque text, used for language "E"; any other language
        // takes position 0.
        for (int i : {intImprimir(), intAbrir()})
            m_cmd[size_t(i)]->setToolTip(m_cmd[size_t(i)]->property("ToolTipText").toStringList().value(euskera ? 1 : 0));
        m_clase->Globales().objGestorPantallas->Definicion(QString::fromLatin1(m_nombres.pantalla))
            ->booInicializarPantalla(this, m_idioma, false);
    });
    // Stands outside the trapped block, so an error reported there does not leave the steps open.
    // The range includes m_pasos, which is the print button; the first step, exit and open stay
    // available.
    for (int i = 1; i <= m_pasos; ++i) m_cmd[size_t(i)]->setEnabled(false);
}

// Both ends are included, and buttons outside the range keep their state. Habilitar(1, m_pasos)
// undoes the lock that Cargar sets, print button included.
void F_ESCRITO::Habilitar(int p_intDesde, int p_intHasta) {
    for (int i = p_intDesde; i <= p_intHasta; ++i) m_cmd[size_t(i)]->setEnabled(true);
}

// Indices below m_pasos belong to the kind of writ and go to its Paso; the three after them are
// common to all kinds. An index beyond intAbrir() does nothing.
void F_ESCRITO::cmd_Click(int p_intIndex) {
    ui::trapErrorsVoid(QStringLiteral("cmd_Click"), [&] {
        if (p_intIndex < m_pasos) Paso(p_intIndex);
        else if (p_intIndex == intImprimir()) ImprimirDocumento();
        else if (p_intIndex == intSalir()) reject();
        else if (p_intIndex == intAbrir()) RecuperarDatos();
    });
}

// The answer comes from the persons window's own booAceptar, not from the dialog's result. An
// error trapped on the way gives false, so the caller sees it as not accepted.
bool F_ESCRITO::MostrarDatosIdentificativos() {
    return ui::trapErrors(QStringLiteral("Mostrar datos identificativos"), false, [&] {
        F_PERSONAS personas(m_clase->Globales(), this);
        personas.Inicializar(m_clase, QString::fromLatin1(m_nombres.objeto), m_idioma, m_alta,
                             QString::fromLatin1(m_nombres.conexionPersona),
                             QString::fromLatin1(m_nombres.conexionRepresentante),
                             QString::fromLatin1(m_nombres.conexionEscrito),
                             QString::fromLatin1(m_nombres.pantallaPersonas),
                             QString::fromLatin1(m_nombres.prefijoPersona),
                             QString::fromLatin1(m_nombres.prefijoRepresentante), m_nombres.datosBancarios,
                             m_contribuyente, m_representante);
        ui::execDialog(personas);
        return personas.booAceptar;
    });
}

// Serves both free texts: the flag picks the property to read and the connection to store under,
// and the two must be chosen alike. The text is read first, edited in a modal window, and stored
// only if that window was accepted.
void F_ESCRITO::MostrarTexto(bool p_booAlegacion) {
    ui::trapErrorsVoid(QStringLiteral("Mostrar texto"), [&] {
        VARGLOBAL& g = m_clase->Globales();
        const QString objeto = QString::fromLatin1(m_nombres.objeto);
        const QString propiedad =
            QString::fromLatin1(p_booAlegacion ? m_nombres.alegacion : m_nombres.documentacion);
        QString texto;
        PRINCIPAL::RecuperarTexto(g, texto, objeto, propiedad, *m_clase, m_alta);
        F_ALEG_DOCU ventana(g, this);
        ventana.booAlegacion = p_booAlegacion;
        ventana.booDocumentacion = !p_booAlegacion;
        ventana.strIdioma = m_idioma;
        ventana.strTexto = texto;
        ui::execDialog(ventana);
        if (ventana.booAceptar)
            PRINCIPAL::GuardarTexto(
                g, ventana.strTexto,
                QString::fromLatin1(p_booAlegacion ? m_nombres.conexionAlegacion : m_nombres.conexionDocumentacion),
                objeto, propiedad, *m_clase, m_idioma, m_alta);
    });
}

// The window passes itself along, and m_lngSecuencia changes only through the lngSecuencia setter.
// It starts at 0, so the steps and the print button are unlocked only once a sequence above 0 has
// been set.
void F_ESCRITO::RecuperarDatos() {
    ui::trapErrorsVoid(QStringLiteral("cmd_Click"), [&] {
        PRINCIPAL::RecuperarDatos(m_clase->Globales(), m_contribuyente, *this, *m_clase, m_alta, m_idioma);
        if (m_lngSecuencia > 0) Habilitar(1, m_pasos);
    });
}

// One writ prints as one print file: its ordinary pages, then the annex pages
// that carry the lines its lists could not hold, the file printed once a copy.
// Any trapped error stops the road: the steps after it would print a writ half
// made, or print nothing without a word.
void F_ESCRITO::ImprimirDocumento() {
    const QString titulo = QStringLiteral("Imprimir Documento");
    bool fallo = false;
    // Runs one step unless an earlier one failed. An exception is reported and sets fallo; a step
    // that ends badly without throwing has to set fallo itself. A return inside a step leaves that
    // step only, not the method.
    auto paso = [&](auto&& cuerpo) {
        if (fallo) return;
        try {
            cuerpo();
        } catch (...) {
            ui::reportCurrentException(titulo);
            fallo = true;
        }
    };
    VARGLOBAL& g = m_clase->Globales();
    const QString objeto = QString::fromLatin1(m_nombres.objeto);
    auto mac = vb::Collection::create();
    auto datos = vb::Collection::create();
    const QString tituloImpresion = windowTitle();

    // A writ that cannot be read back would print without its derived values
    // and unchecked: nothing is printed and the user is told.
    paso([&] {
        if (m_clase->booBAS_MEM(datos)) return;
        ui::msgBox(g.objGestorMensajes->strMensaje(QStringLiteral("PAN"), 27, m_idioma), ui::Icon::Information,
                   ui::Buttons::OK, tituloImpresion);
        fallo = true;
    });
    // Print values are the printed form's: the derived texts in Spanish too.
    paso([&] {
        // The derived values go into datos before validation, so booValidar sees the complete
        // writ.
        m_clase->ObtenerValoresCalculados(datos, QStringLiteral("C"));
        QString campo;
        if (m_clase->booValidar(datos->collection(objeto), m_idioma, campo, QString())) QApplication::processEvents();
        else fallo = true;
    });
    QString lugar, fecha, impresora;
    qint16 copias = 0;
    paso([&] {
        // Fills place, date, printer and number of copies. A false result ends the printing with
        // no message from here.
        if (!m_impresion.booRecuperarDatosImpresion(g, m_idioma, lugar, fecha, impresora, copias)) fallo = true;
    });
    if (fallo) return;

    // Created only after the checks and the print data, and released by scope on each return
    // below.
    RelojArena reloj;
    paso([&] {
        const auto instancia = datos->collection(objeto);
        // The outer trim removes the joining space when one part is blank: " Bilbao " and "" give
        // "Bilbao".
        const QString firma = (lugar.trimmed() + QLatin1Char(' ') + fecha.trimmed()).trimmed();
        // The signature goes into the instance read back for this print, and must be there before
        // booObtenerMAC_IMP turns that instance into the print values in mac.
        g.objGestorObjetos->AsignarValor(objeto, QString::fromLatin1(m_nombres.firma), firma, instancia);
        g.objGestorObjetos->booObtenerMAC_IMP(instancia, objeto, mac, false, QStringLiteral("C"));
    });
    std::unique_ptr<ClsProcesadorImpresion> fichero;
    paso([&] {
        fichero = g.objProcesadorImpresion->objProcesadorImpresion_ModoFichero(QString(), QString(), true, QString(),
                                                                               nullptr);
        if (!fichero) fallo = true;
    });
    // With zero or fewer copies the work ends here, before any page is drawn.
    if (fallo || copias <= 0) return;

    // Filled by the ordinary pages with what did not fit, and looked up below by annex page code
    // and then by list. All ordinary pages must therefore be done before the first annex page.
    auto anexos = vb::Collection::create();
    const auto paginas = fichero->colPaginas();
    for (const QVariant& p : *paginas) {
        paso([&] {
            const auto pagina = p.value<PaginaImpresionPtr>();
            if (pagina->strAnexo == QLatin1String("N"))
                m_impresion.ImprimirPaginaNormal(*fichero, *pagina, mac, tituloImpresion, anexos);
        });
    }
    for (const QVariant& p : *paginas) {
        paso([&] {
            const auto pagina = p.value<PaginaImpresionPtr>();
            // An annex page that received no lines has no entry under its code and is left out of
            // the file.
            if (pagina->strAnexo != QLatin1String("S") || !anexos->Exists(pagina->strCodigo)) return;
            // Collections count from 1, so this is the page's first list; its identifier picks the
            // lines to print.
            const QString lista = pagina->colListas()->Item(1).value<ListaImpresionPtr>()->strID_Lista;
            m_impresion.ImprimirPaginaAnexo(*fichero, *pagina, mac,
                                            anexos->collection(pagina->strCodigo)->collection(lista));
        });
    }
    // The file has to be finished before its name is handed over for the copies.
    paso([&] { fichero->FinalizarDocumento(); });
    if (fallo) return;
    // A copy that fails does not keep the others from printing.
    for (qint16 i = 0; i < copias && !fallo; ++i)
        paso([&] { g.objProcesadorImpresion->booImprimir_DocFichero(fichero->strFicheroDOC(), impresora, true); });
}
