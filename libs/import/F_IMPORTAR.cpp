/*
 * Runs the import as a wizard of four panels: choose the file and its format, read it, decide what
 * happens to data that already exist, and import. The constructor builds the controls, and
 * Form_Load, called by Mostrar, fills them through m_gestor, which has to be set by then.
 * cmd_Click changes m_lngPaso, and CambiarPaso shows that panel and does its work, with
 * m_booProcesando set so that the window can't be closed meanwhile. Controls are found by object
 * name and index, and their positions are kept in twips as properties.
 */
#include "libs/import/F_IMPORTAR.h"

#include "common/BFG_BAS.h"
#include "common/BFG_FIC.h"
#include "common/ControlesFormulario.h"

namespace CF = ControlesFormulario;
#include "common/Twips.h"
#include "libs/filing/dialogs/F_MOSTRAR.h"
#include "libs/import/clsGesImportacion.h"
#include "libs/screens/FlexGrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/taborder.h"
#include "platform/vb/format.h"
#include "platform/vb/strings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int kPasos = 4;
// The others row of step 1 is element 99 of its arrays.
constexpr int kOtros = 99;

}  // namespace

// The constructor doesn't touch m_gestor; texts, combos and saved values wait for Form_Load.
F_IMPORTAR::F_IMPORTAR(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_IMPORTAR"));
    setWindowTitle(QStringLiteral("Importación de Datos"));
    QFont letra = font();
    letra.setPointSize(8);
    setFont(letra);
    CrearControles();
}

F_IMPORTAR::~F_IMPORTAR() = default;

// ---------------------------------------------------------------------------
// Controls

void F_IMPORTAR::ponerTwips(QWidget* control, const QRect& tw) {
    control->setProperty("twLeft", tw.x());
    control->setProperty("twTop", tw.y());
    control->setProperty("twWidth", tw.width());
    control->setProperty("twHeight", tw.height());
    control->setGeometry(QRect(Twips::aPixelesPunto(tw.x(), tw.y()), Twips::aPixeles(tw.width(), tw.height())));
}

QRect F_IMPORTAR::rectTwips(const QWidget* control) {
    // A missing control gives an empty rectangle instead of a crash, so a caller may pass the
    // result of control() without a check.
    if (!control) return {};
    return QRect(control->property("twLeft").toInt(), control->property("twTop").toInt(),
                 control->property("twWidth").toInt(), control->property("twHeight").toInt());
}

// A negative index means the control stands alone and gets no Index property. esElControl relies
// on that to tell it from the elements of an array with the same name.
template <typename T>
T* F_IMPORTAR::crear(QWidget* padre, const QString& nombre, int indice, const QRect& tw, const QString& caption,
                     const QString& tag) {
    m_controles.clear();  // the new control may come first among those of its name
    auto* c = new T(padre);
    c->setObjectName(nombre);
    if (indice >= 0) c->setProperty("Index", indice);
    if (!tag.isEmpty()) c->setProperty("Tag", tag);
    if (!caption.isEmpty()) CF::Caption(c, caption);
    ponerTwips(c, tw);
    return c;
}

namespace {

// Several controls can share a name, as "lbl" does, so the name alone doesn't identify one. A
// negative index matches just a control that has no Index property.
bool esElControl(const QWidget* w, const QString& nombre, int indice) {
    if (w->objectName() != nombre) return false;
    const QVariant i = w->property("Index");
    return indice < 0 ? !i.isValid() : (i.isValid() && i.toInt() == indice);
}

}  // namespace

QWidget* F_IMPORTAR::control(const QString& nombre, int indice) const {
    // The reading pass asks for the same few controls for every record; a
    // search of the window's children each time cost more than the record.
    const auto clave = qMakePair(nombre, indice);
    const auto guardado = m_controles.constFind(clave);
    // A stored entry is used if its pointer is still set and its name and index still match;
    // otherwise the children are searched again. A control that isn't found is not remembered, and
    // the caller gets null.
    if (guardado != m_controles.cend() && guardado.value() && esElControl(guardado.value(), nombre, indice))
        return guardado.value();
    for (QWidget* w : findChildren<QWidget*>(nombre)) {
        if (!esElControl(w, nombre, indice)) continue;
        m_controles.insert(clave, w);
        return w;
    }
    return nullptr;
}

QPushButton* F_IMPORTAR::cmd(int i) const { return ctl<QPushButton>(QStringLiteral("cmd"), i); }
QLabel* F_IMPORTAR::lbl(int i) const { return ctl<QLabel>(QStringLiteral("lbl"), i); }

void F_IMPORTAR::CrearControles() {
    const QSize tam = Twips::aPixeles(10650, 7560);
    setFixedSize(tam);
    auto* fondo = crear<QFrame>(this, QStringLiteral("fraFondoFijo"), -1, {0, 0, 10650, 900});
    fondo->setAutoFillBackground(true);
    fondo->setFrameShape(QFrame::StyledPanel);
    auto* titulo = crear<QLabel>(fondo, QStringLiteral("lblMensajePasoTitulo"), -1, {240, 90, 9300, 285},
                                 QStringLiteral("Título de lo que se realiza en cada paso"));
    QFont negrita = titulo->font();
    negrita.setBold(true);
    titulo->setFont(negrita);
    auto* explicacion = crear<QLabel>(fondo, QStringLiteral("lblMensajePasoExplicacion"), -1, {480, 390, 9060, 465},
                                      QStringLiteral("Explicación de lo que se realiza en cada paso."));
    explicacion->setWordWrap(true);
    explicacion->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    crear<QLabel>(fondo, QStringLiteral("imgVOV"), -1, {9780, 120, 660, 660});

    m_fraCentral = crear<QFrame>(this, QStringLiteral("fraCentral"), -1, {0, 900, 10650, 6000});
    m_fraCentral->setAutoFillBackground(true);
    QPalette paleta = m_fraCentral->palette();
    // The central area takes the palette's Base colour as its background. MostrarPaso later copies
    // this palette to the step panels, so they look like one surface.
    paleta.setColor(QPalette::Window, paleta.color(QPalette::Base));
    m_fraCentral->setPalette(paleta);
    // The four frames lie on the same spot, and MostrarPaso decides which one is seen.
    for (int i = 0; i < kPasos; ++i) {
        auto* fra = crear<QFrame>(m_fraCentral, QStringLiteral("Fra"), i, {90, 180, 10275, 5655});
        fra->setAutoFillBackground(true);
    }
    // The frames are looked up by index here, so the loop above has to come first.
    CrearPaso0(ctl<QFrame>(QStringLiteral("Fra"), 0));
    CrearPaso3(ctl<QFrame>(QStringLiteral("Fra"), 3));
    CrearPaso2(ctl<QFrame>(QStringLiteral("Fra"), 2));
    CrearPaso1(ctl<QFrame>(QStringLiteral("Fra"), 1));
    CrearBotones();
}

void F_IMPORTAR::CrearPaso0(QFrame* fra) {
    crear<QLabel>(fra, QStringLiteral("lbl"), 0, {240, 360, 9000, 255},
                  QStringLiteral("Fichero que contiene los datos a importar _"), QStringLiteral("M_FICH"));
    m_txt = crear<QLineEdit>(fra, QStringLiteral("txt"), 0, {240, 660, 8355, 315});
    // The filter lets eventFilter select the whole path when the field gets the focus.
    m_txt->installEventFilter(this);
    auto* buscar = crear<QPushButton>(fra, QStringLiteral("cmdBuscar"), -1, {8700, 630, 1335, 375},
                                      QStringLiteral("&Buscar _"), QStringLiteral("M_BUSCAR"));
    connect(buscar, &QPushButton::clicked, this, [this] { cmdBuscar_Click(); });
    crear<QLabel>(fra, QStringLiteral("lbl"), 2, {240, 1320, 3900, 255}, QStringLiteral("Juego de Caracteres _"),
                  QStringLiteral("M_JUEGO"));
    m_cboJuego = crear<QComboBox>(fra, QStringLiteral("cboJuego"), -1, {4260, 1290, 2100, 315});
    connect(m_cboJuego, &QComboBox::currentIndexChanged, this, [this] { cboJuego_Click(); });
    crear<QLabel>(fra, QStringLiteral("lbl"), 1, {240, 1920, 3900, 255}, QStringLiteral("Formato del fichero _"),
                  QStringLiteral("M_FTO"));
    m_cboFormato = crear<QComboBox>(fra, QStringLiteral("cboFormato"), -1, {4260, 1890, 5775, 315});
}

void F_IMPORTAR::CrearPaso1(QFrame* fra) {
    crear<QLabel>(fra, QStringLiteral("lbl"), 4, {90, 0, 1900, 210}, QStringLiteral("Fichero de datos"),
                  QStringLiteral("M_FICHERO_DATOS"));
    crear<QLabel>(fra, QStringLiteral("lblFichero"), -1, {2040, 0, 8100, 210}, QStringLiteral("Fichero"));
    crear<QLabel>(fra, QStringLiteral("lblTama"), -1, {2040, 195, 4000, 210}, QStringLiteral("0 bytes."));
    auto* progreso = crear<QLabel>(fra, QStringLiteral("lblProgreso"), -1, {8400, 195, 1725, 210},
                                   QStringLiteral("0%"));
    progreso->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* cabecera = crear<QFrame>(fra, QStringLiteral("shaRecCabecera"), -1, {90, 405, 10125, 225});
    cabecera->setAutoFillBackground(true);
    QPalette p = cabecera->palette();
    p.setColor(QPalette::Window, p.color(QPalette::Button));
    cabecera->setPalette(p);
    // These positions serve both the headings and the counters below, so each number stands under
    // its heading. The headings' indexes jump from 3 to 5 because lbl 4 is the file's label in
    // this panel.
    const int lefts[] = {2940, 4620, 6270, 7920};
    const int heads[] = {3, 5, 6, 7};
    const char* captions[] = {"Procesados _", "Correctos _", "Erróneos _", "Rechazados _"};
    const char* tags[] = {"M_PROCESADOS", "M_CORRECTOS", "M_ERRONEOS", "M_RECHAZADOS"};
    for (int k = 0; k < 4; ++k)
        crear<QLabel>(fra, QStringLiteral("lbl"), heads[k], {lefts[k], 420, 1605, 195},
                      QString::fromUtf8(captions[k]), QString::fromLatin1(tags[k]))
            ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The controls with index 0 form the first entity's row. Form_Load measures the height of its
    // rectangle and its grid.
    auto* rect = crear<QFrame>(fra, QStringLiteral("shaRectangulo"), 0, {90, 630, 10125, 1455});
    rect->setFrameShape(QFrame::Box);
    crear<QLabel>(fra, QStringLiteral("lblEntidad"), 0, {210, 630, 1545, 225}, QStringLiteral("Entidad"));
    const char* contadores[] = {"lblProcesados", "lblCorrectos", "lblErroneos", "lblRechazados"};
    for (int k = 0; k < 4; ++k) {
        auto* c = crear<QLabel>(fra, QString::fromLatin1(contadores[k]), 0, {lefts[k], 660, 1605, 225},
                                QStringLiteral("0"));
        c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    auto* grid = crear<FlexGrid>(fra, QStringLiteral("GrdEntidad"), 0, {180, 840, 9945, 1215});
    grid->Rows(2);
    grid->FixedRows(1);
    grid->Cols(100);
    auto* otros = crear<QFrame>(fra, QStringLiteral("shaRectangulo"), kOtros, {90, 2100, 10125, 315});
    otros->setFrameShape(QFrame::Box);
    // This row has a name and a rejected counter but no processed, correct or wrong counters, so
    // code that walks the counters by index finds null for those at 99.
    crear<QLabel>(fra, QStringLiteral("lblEntidad"), kOtros, {210, 2160, 1455, 225}, QStringLiteral("Otros"),
                  QStringLiteral("M_OTROS"));
    auto* r99 = crear<QLabel>(fra, QStringLiteral("lblRechazados"), kOtros, {7920, 2130, 1605, 225},
                              QStringLiteral("0"));
    r99->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void F_IMPORTAR::CrearPaso2(QFrame* fra) {
    const char* frases[] = {
        "Alguno de los retenedores del fichero ya existe en el programa _",
        "¿Que desea hacer en el caso de que alguno de estos retenedores tenga perceptores asociados en el programa? _",
        "Deseo agregar los perceptores del fichero a los que tengo en el programa. _",
        "Deseo sustituir los perceptores que tengo en el prorgama por los que tengo en el fichero. _"};
    const QRect sitios[] = {{240, 300, 9795, 465}, {240, 900, 9795, 465}, {840, 1620, 9195, 465},
                            {840, 2280, 9195, 465}};
    for (int i = 0; i < 4; ++i) {
        auto* l = crear<QLabel>(fra, QStringLiteral("lblFrase"), i, sitios[i], QString::fromUtf8(frases[i]));
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // A label has no click signal, so the filter turns a mouse release on the phrase into a
        // call of lblFrase_Click.
        l->installEventFilter(this);
    }
    for (int i = 0; i < 2; ++i) {
        // The buttons stand at 1620 and 2280, the same heights as phrases 2 and 3, which describe
        // the two choices.
        m_opt[i] = crear<QRadioButton>(fra, QStringLiteral("opt"), i, {480, 1620 + 660 * i, 300, 255});
        // Both can be clear: the choice is made anew each time step 2 is entered.
        m_opt[i]->setAutoExclusive(false);
        // With automatic exclusion off, this handler keeps both from being checked at once.
        // Clearing the other button fires its own signal with false, which does nothing, so the
        // two don't call each other in a loop.
        connect(m_opt[i], &QRadioButton::toggled, this, [this, i](bool marcada) {
            if (marcada) m_opt[1 - i]->setChecked(false);
        });
    }
    auto* nota = crear<QLabel>(fra, QStringLiteral("lblNotaPaso2"), -1, {240, 3120, 9795, 690},
                               QStringLiteral("Nota: Los registros ...."));
    nota->setWordWrap(true);
    nota->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void F_IMPORTAR::CrearPaso3(QFrame* fra) {
    m_lstErrores = crear<QListWidget>(fra, QStringLiteral("lstErrores"), -1, {240, 600, 9795, 4860});
    crear<QLabel>(fra, QStringLiteral("lbl"), 9, {240, 240, 9795, 255}, QStringLiteral("Importando Datos _"));
}

void F_IMPORTAR::CrearBotones() {
    auto* fra = crear<QFrame>(this, QStringLiteral("FraBotones"), -1, {0, 6900, 10650, 660});
    struct Boton {
        int indice;
        QRect tw;
        const char* caption;
        const char* tag;
    };
    const Boton botones[] = {{4, {120, 150, 1995, 375}, "&Lista de Errores", "M_LST_ERRORES"},
                             {3, {2235, 150, 2295, 375}, "&Registros Rechazados", "M_LST_RECHAZADOS"},
                             {2, {9000, 150, 1455, 375}, "&Salir _", "M_SALIR"},
                             {1, {7425, 150, 1455, 375}, "Si&guiente > _", "M_SIGUIENTE"},
                             {0, {5850, 150, 1455, 375}, "< &Anterior _", "M_ANTERIOR"}};
    for (const Boton& b : botones) {
        // The index given here is the number cmd_Click receives and the one cmd() looks up, so it
        // must stay tied to its action whatever the button's place in the row.
        auto* c = crear<QPushButton>(fra, QStringLiteral("cmd"), b.indice, b.tw, QString::fromUtf8(b.caption),
                                     QString::fromLatin1(b.tag));
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter in the path
        // field could then press one of these.
        c->setAutoDefault(false);
        connect(c, &QPushButton::clicked, this, [this, i = b.indice] { cmd_Click(i); });
    }
    // Tab walks the buttons as they stand, left to right: errors, rejected,
    // previous, next, exit.
    ui::setTabOrder({cmd(4), cmd(3), cmd(0), cmd(1), cmd(2)});
}

// ---------------------------------------------------------------------------
// Load, activation, closing

void F_IMPORTAR::Mostrar() {
    // Loading has to come before the dialog runs: the first showEvent calls Form_Activate, which
    // acts on a flag that Form_Load sets.
    Form_Load();
    ui::execDialog(*this);
    m_booActivo = false;
}

void F_IMPORTAR::Form_Load() {
    // The window is loaded once. Showing the same object again keeps its step, its fields and its
    // lists.
    if (m_booCargado) return;
    m_booCargado = true;
    // The log of rejected records lies in the folder of the INI file; MostrarRegistrosRechazados
    // opens it from there.
    m_strFicheroLog = BFG_FIC::strComponerRuta(QFileInfo(m_gestor->StrFicheroINI).absolutePath(),
                                               QStringLiteral("Importacion.Log"));
    // Each part of the load is trapped by itself, so a failure in one, such as a missing text,
    // doesn't keep the combos or the saved path from being filled.
    const auto paso = [](auto&& cuerpo) { ui::trapErrorsVoid(QStringLiteral("Form Load"), cuerpo); };
    paso([&] {
        m_lngAltoGrid = rectTwips(control(QStringLiteral("GrdEntidad"), 0)).height();
        m_lngAltoRectangulo = rectTwips(control(QStringLiteral("shaRectangulo"), 0)).height();
    });
    paso([&] { m_gestor->objGestorMensajes->CargarMensajes(this, QStringLiteral("M_CAPTION")); });
    paso([&] { TextosPaso2(); });
    paso([&] { MostrarPaso(); });
    // Filling a combo can change its current index, and for the character set that calls
    // cboJuego_Click. The flag marks such changes as part of the load and not as the user's
    // choice.
    m_booCargando = true;
    paso([&] { CargarCombos(); });
    paso([&] { m_txt->setText(m_gestor->strParametroIni(QStringLiteral("Fichero"))); });
    m_booCargando = false;
    paso([&] {
        // If the load left no format selected, the first one is taken, since booValidarPaso
        // refuses to leave step 0 without one. An empty list stays without a selection.
        if (m_cboFormato->currentIndex() < 0 && m_cboFormato->count() > 0) m_cboFormato->setCurrentIndex(0);
    });
    m_booPrimeraActivacion = true;
}

void F_IMPORTAR::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Form_Activate();
}

void F_IMPORTAR::Form_Activate() {
    // A window can be shown again after it was hidden, and without this flag it would move up a
    // little further each time.
    if (!m_booPrimeraActivacion) return;
    m_booPrimeraActivacion = false;
    // The stored twips are moved together with the pixels so that the two agree. An unset property
    // reads as 0 and becomes -110.
    setProperty("twTop", property("twTop").toInt() - 110);
    QRect r = geometry();
    r.moveTop(r.top() - Twips::aPixeles(110));
    setGeometry(r);
}

bool F_IMPORTAR::booDescargar() {
    // While a step is working the window refuses to close, without asking.
    if (m_booProcesando) return false;
    // In steps 1 and 2 a file has been taken up but not imported yet, so leaving needs a Yes.
    // Steps 0 and 3 close without a question.
    if (m_lngPaso == 1 || m_lngPaso == 2) {
        const QString texto = strTextoMensaje(QStringLiteral("M_CONFIRMAR"));
        if (ui::msgBox(texto, ui::Icon::Question, ui::Buttons::YesNo, windowTitle()) != ui::Answer::Yes)
            return false;
    }
    m_booActivo = false;
    return true;
}

void F_IMPORTAR::closeEvent(QCloseEvent* e) {
    // The base class's closeEvent is not called: it would go through reject(), and the user would
    // be asked a second time.
    if (booDescargar()) {
        e->accept();
        QDialog::done(QDialog::Rejected);
    } else {
        e->ignore();
    }
}

void F_IMPORTAR::reject() {
    // Escape arrives here and not at closeEvent, so the same check has to be made in both places.
    if (booDescargar()) QDialog::reject();
}

bool F_IMPORTAR::eventFilter(QObject* o, QEvent* e) {
    if (o == m_txt && e->type() == QEvent::FocusIn) m_txt->selectAll();
    // The object's name picks out the phrases, and the Index property says which one was clicked.
    // A disabled phrase is ignored, and the event still goes on to the base class.
    if (e->type() == QEvent::MouseButtonRelease && o->objectName() == QLatin1String("lblFrase")) {
        auto* l = static_cast<QWidget*>(o);
        if (l->isEnabled()) lblFrase_Click(l->property("Index").toInt());
    }
    return QDialog::eventFilter(o, e);
}

// ---------------------------------------------------------------------------
// Steps

QString F_IMPORTAR::strTextoMensaje(const QString& codigo) const {
    // A text that can't be fetched becomes an empty string, so a missing message leaves a label
    // blank but doesn't stop the step.
    try {
        return m_gestor->objGestorMensajes->strMensaje(codigo);
    } catch (...) {
        return QString();
    }
}

// Adds 200 characters, more than the label can show; its width cuts them off, and the dots lead
// the eye to the combo beside it.
QString F_IMPORTAR::strAgregarPuntos(const QString& texto) { return texto + QStringLiteral(" .").repeated(100); }

void F_IMPORTAR::MostrarPaso() {
    const QString clave = QStringLiteral("M_MSG_PASO_%1").arg(m_lngPaso);
    ctl<QLabel>(QStringLiteral("lblMensajePasoTitulo"))->setText(strTextoMensaje(clave + QStringLiteral("_TITULO")));
    ctl<QLabel>(QStringLiteral("lblMensajePasoExplicacion"))
        ->setText(strTextoMensaje(clave + QStringLiteral("_EXPLICACION")));
    // Exactly one panel is visible as long as m_lngPaso lies between 0 and 3, which CambiarPaso
    // makes sure of before it calls this method.
    for (int i = 0; i < kPasos; ++i) {
        QWidget* fra = control(QStringLiteral("Fra"), i);
        fra->setVisible(i == m_lngPaso);
        fra->setPalette(m_fraCentral->palette());
    }
    // Back works from step 2 alone, so the buttons can lead from there to step 1 but not to step
    // 0.
    cmd(0)->setEnabled(m_lngPaso == 2);
    cmd(1)->setEnabled(m_lngPaso < kPasos - 1);
    cmd(4)->setVisible(m_lngPaso == 1 && m_gestor->BooHabilitarButonLErrores);
    auto* fichero = ctl<QLabel>(QStringLiteral("lblFichero"));
    fichero->setText(m_txt->text());
    auto* tama = ctl<QLabel>(QStringLiteral("lblTama"));
    tama->clear();
    // An empty path, a folder or a missing file isn't a regular file, and the size label then
    // stays blank.
    const QFileInfo info(m_txt->text().trimmed());
    if (info.isFile())
        tama->setText(vb::Format(double(info.size()), QStringLiteral("###,###,###,##0")) + QLatin1Char(' ') +
                      strTextoMensaje(QStringLiteral("M_BYTES")));
    HabilitarPaso2();
    // The button's tag holds the code of its usual text. In step 2 it reads as the import command
    // instead, because the next click starts the import.
    CF::Caption(cmd(1), strTextoMensaje(m_lngPaso == 2 ? QStringLiteral("M_IMPORTAR") : CF::Tag(cmd(1))));
    switch (m_lngPaso) {
    case 0:
        cmd(3)->hide();
        lbl(1)->setText(strAgregarPuntos(lbl(1)->text()));
        lbl(2)->setText(strAgregarPuntos(lbl(2)->text()));
        break;
    case 1:
        CF::Caption(cmd(3), strTextoMensaje(QStringLiteral("M_REGISTROS_RECHAZADOS")));
        cmd(3)->show();
        break;
    default:
        cmd(3)->hide();
    }
    // Lets the new panel be painted before CambiarPaso begins the step's work, which may keep the
    // window busy for a long time.
    QApplication::processEvents();
}

void F_IMPORTAR::cmd_Click(int index) {
    ui::trapErrorsVoid(QStringLiteral("cmd Click"), [&] {
        switch (index) {
        case 0:
            --m_lngPaso;
            CambiarPaso(false);
            break;
        case 1:
            // A refused step leaves through this return with m_lngPaso unchanged, so the user
            // stays on the same panel.
            if (!booValidarPaso()) return;
            ++m_lngPaso;
            CambiarPaso(true);
            break;
        case 2:
            // Goes through closeEvent, so this button asks the same question as the window's own
            // close button.
            close();
            break;
        case 3:
            if (m_lngPaso > 0) MostrarRegistrosRechazados();
            break;
        case 4:
            m_gestor->objArbolErrores->MostrarVentana(*m_gestor->objGestorMensajes, true);
            break;
        }
    });
}

void F_IMPORTAR::CambiarPaso(bool siguiente) {
    // Keeps the step within 0 to 3 before it is used to pick a panel.
    m_lngPaso = std::clamp(m_lngPaso, 0, kPasos - 1);
    MostrarPaso();
    m_booProcesando = true;
    ui::trapErrorsVoid(QStringLiteral("cmd Click"), [&] {
        // The file is read when step 1 is reached from step 0. Coming back from step 2 shows the
        // results already there and doesn't read it again.
        if (m_lngPaso == 1 && siguiente) {
            CargarDatosImportar();
            ProcesarFichero();
        } else if (m_lngPaso == 2) {
            // A tick from an earlier visit must not count as an answer, so booValidarPaso asks for
            // a new choice.
            m_opt[0]->setChecked(false);
            m_opt[1]->setChecked(false);
        } else if (m_lngPaso == 3) {
            auto estado = vb::Collection::create();
            // The controls' state is taken before the import and given back once it returns, so
            // what the run changes in between doesn't last.
            BFG_BAS::GuardarEstadoControles(this, estado, true);
            RealizarImportacion();
            BFG_BAS::RestaurarEstadoControles(this, estado);
        }
    });
    // Reached even when the step failed, because the error is trapped above. Otherwise the window
    // could no longer be closed.
    m_booProcesando = false;
}

bool F_IMPORTAR::booValidarPaso() {
    // An error during the checks gives False, so the wizard doesn't move on.
    return ui::trapErrors(QStringLiteral("Validar"), false, [&] {
        // Shows the message, moves the focus to the field to correct and returns false, so that a
        // check can report and refuse in one statement.
        const auto aviso = [&](const char* codigo, QWidget* foco) {
            ui::msgBox(strTextoMensaje(QString::fromLatin1(codigo)), ui::Icon::Information, ui::Buttons::OK,
                       windowTitle());
            if (foco) foco->setFocus();
            return false;
        };
        if (m_lngPaso == 0) {
            const QString ruta = m_txt->text().trimmed();
            if (ruta.isEmpty()) return aviso("M_ERROR_FALTA_FICHERO", m_txt);
            if (!BFG_FIC::booExisteFichero(ruta)) return aviso("M_ERROR_FICHERO_NO_ENCONTRADO", m_txt);
            // The path is remembered as typed, blanks included, and before the format is checked,
            // so it is kept even if the step is then refused. The checks above use the trimmed
            // path.
            m_gestor->strParametroIni(QStringLiteral("Fichero"), m_txt->text());
            if (m_cboFormato->currentIndex() < 0) return aviso("M_SELECCIONAR_FORMATO", m_cboFormato);
        } else if (m_lngPaso == 2) {
            // One checked option is enough. A disabled option also lets the step pass while
            // m_booExistenDatos is false: with both disabled the first one ends the loop, and with
            // both enabled and clear the message appears.
            for (QRadioButton* o : m_opt)
                if ((!o->isEnabled() && !m_booExistenDatos) || o->isChecked()) return true;
            return aviso("M_ERROR_SELECCION", nullptr);
        }
        return true;
    });
}

void F_IMPORTAR::MostrarRegistrosRechazados() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        F_MOSTRAR visor;
        visor.strFichero(m_strFicheroLog);
        // The wait cursor covers the loading of the log. It has to go before the viewer opens, or
        // it would stay over that window while the user reads.
        QApplication::restoreOverrideCursor();
        visor.Mostrar();
    } catch (...) {
        QApplication::restoreOverrideCursor();
    }
}

qint32 F_IMPORTAR::MensajeSiNo(const QString& p_strMensaje) {
    try {
        // While m_lectura is set, the counters on screen are brought up to date first, so the user
        // answers with the current figures in view. An exception here or in the box gives 0.
        if (m_lectura) MostrarContadores(*m_lectura);
        return qint32(ui::msgBox(p_strMensaje, ui::Icon::Question, ui::Buttons::YesNo, windowTitle()));
    } catch (...) {
        return 0;
    }
}

qint32 F_IMPORTAR::lngMsgBox(const QString& p_strCaption, qint32 p_lngParametros, const QString& p_strTitulo) {
    try {
        if (m_lectura) MostrarContadores(*m_lectura);
        // The parameter packs three values in the way of the classic MsgBox: buttons in the low
        // three bits, icon in 0x70 and default button in 0x300. For example 0x124 gives buttons 4,
        // icon 0x20 and (0x100 >> 8) + 1 = 2, the second button.
        const auto botones = ui::Buttons(p_lngParametros & 0x7);
        const auto icono = ui::Icon(p_lngParametros & 0x70);
        const int defecto = ((p_lngParametros & 0x300) >> 8) + 1;
        return qint32(ui::msgBox(p_strCaption, icono, botones, p_strTitulo, defecto));
    } catch (...) {
        return 0;
    }
}

bool F_IMPORTAR::booVisibleCancelar() const {
    try {
        // The manager or its host may be unset, and both are tested before the host is asked.
        // Without one, or if the host raises an error, the answer is False and the cancel button
        // stays hidden.
        return m_gestor && m_gestor->objAppImportacion && m_gestor->objAppImportacion->booVisibleCancelar();
    } catch (...) {
        return false;
    }
}
