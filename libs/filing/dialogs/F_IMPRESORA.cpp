/*
 * Asks how a declaration is to be output: on a printer or as a PDF, with date, place, copies and
 * marks when printing, or with the file to be filed. Mostrar runs Form_Load and then the modal
 * dialog. The parameter collection is the state in the middle: MEM_PAN copies it to the controls
 * and PAN_MEM copies them back. Accepting runs PAN_MEM, booValidarDatos and GuardarOpcionesINI in
 * that order and only then raises m_aceptarPulsado, which cancelling or closing leaves false.
 */
#include "libs/filing/dialogs/F_IMPRESORA.h"

#include "common/BFG_FIC.h"
#include "common/BFG_IMP.h"
#include "common/B_IMPRESION_PDF.h"
#include "common/B_Utilidades_Comun.h"
#include "common/ControlesFormulario.h"
#include "common/Twips.h"
#include "common/Controles.h"
#include "libs/filing/dialogs/clsImpresoraActual.h"
#include "libs/general/clsValFecha.h"
#include "platform/print/fontmap.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/taborder.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>

namespace {

const QString kFormLoad = QStringLiteral("Form_Load");
const QString kCmdClick = QStringLiteral("Cmd_click");
const QString kCarpetaINI = QStringLiteral("($WINDIR)");
const QString kFicheroINI = QStringLiteral("VOV.INI");
const QString kSeccionINI = QStringLiteral("OPCIONES IMPRESION");
const QString kBlanco = QStringLiteral(" ");

// The parameters in their order, with their values at creation.
const std::pair<const char*, const char*> kParametros[] = {
    {"LOC", ""},  {"FEC", ""},  {"INT", "1"}, {"ADM", "1"},    {"IMP", ""},    {"FIN", ""},     {"APL", "N"},
    {"DEU", "N"}, {"SUS", " "}, {"COM", " "}, {"PREV", " "}, {"HJS", " "}, {"FICPDF", " "}, {"OPCPDF", " "},
    {"ABRIRPDF", " "}};

// The remembered options: key of "VOV.INI", parameter, value when the key is missing.
struct Recordada {
    const char* clave;
    const char* parametro;
    const char* defecto;
};
// LeerOpcionesINI and GuardarOpcionesINI both walk this table, so a new row is read and written
// without further code. Its parameter must also stand in kParametros, or strValorParametro rejects
// it with a message.
const Recordada kRecordadas[] = {{"Localidad", "LOC", ""},    {"Interesado", "INT", "1"},
                                 {"Administracion", "ADM", "1"}, {"Impresora", "IMP", ""},
                                 {"OpcionPDF", "OPCPDF", ""},  {"AbrirPDF", "ABRIRPDF", ""}};

struct Texto {
    const char* cas;
    const char* eus;
};
// A message is known by its position counted from 1: Avisar(4) shows the fourth, and
// strTextoMensaje(2) is the question about replacing a file. New messages belong at the end, or
// the numbers used in booValidarDatos shift.
const Texto kMensajes[] = {
    {"Fecha incorrecta", "Data oker dago"},
    {"El Fichero ya existe ¿Desea sobreescribirlo?", "Izen bereko fitxategia dago. Haren gainean idatzi nahi duzu?"},
    {"El número de copias no puede ser 0", "0 aldaki inprimatzeko eskatu duzu"},
    {"Debe seleccionar una impresora", "Inprimagailu bat hautatu behar duzu"},
    {"No se encuentra la carpeta donde de generan los ficheros con los impresos",
     "Ez da aurkitu fitxategiak inprimakiekin sortzen diren karpeta"}};

// Twips by which the output frame shrinks, and the controls below the preview's band move up, when
// no preview is offered.
constexpr int kAltoPrevisualizacion = 180;
// What a control inside a framed box keeps clear of the box's line.
constexpr int kDentroMarco = 45;
constexpr int kAnchoVentana = 5130;
constexpr int kAltoVentana = 3810;

using Controles::Control;
using Twips::Colocar;

// Passes the text through a number and back, so that a count typed as "02" is kept as "2".
QString Numero(const QString& texto) {
    return QString::number(vb::Val(texto), 'g', 15);
}

}  // namespace

// A null printer object is replaced by one of the dialog's own, so the code below uses m_impresora
// without testing it. The PDF probe, or the registration when no probe is given, runs once here;
// later loads read its answer from m_pdf.
F_IMPRESORA::F_IMPRESORA(std::shared_ptr<clsImpresoraActual> impresora, const std::function<bool()>& sondaPdf,
                         QWidget* parent)
    : QDialog(parent),
      m_impresora(impresora ? std::move(impresora) : std::make_shared<clsImpresoraActual>()),
      m_mensajes(vb::Collection::create()) {
    m_pdf = sondaPdf ? sondaPdf() : B_IMPRESION_PDF::booRegistrarPdfCom();
    CrearParametros();
    CrearControles();
}

F_IMPRESORA::~F_IMPRESORA() = default;

// Runs at construction and not in Form_Load, so a parameter that the load does not set again keeps
// its value from one Mostrar to the next.
void F_IMPRESORA::CrearParametros() {
    m_parametros = vb::Collection::create();
    // The collection takes the value first and the key second, the reverse of the order in the
    // table.
    for (const auto& [clave, valor] : kParametros) m_parametros->Add(QString::fromLatin1(valor), QString::fromLatin1(clave));
}

// An unknown key brings up a message and yields an empty string, which a caller cannot tell from a
// parameter that is really empty.
QString F_IMPRESORA::strValorParametro(const QString& p_strParametro) const {
    if (const auto valor = m_parametros->find(p_strParametro)) return valor->toString();
    ui::msgBox(QStringLiteral("No existe la clave: ") + p_strParametro, ui::Icon::Information, ui::Buttons::OK,
               QStringLiteral("Get Parametros"));
    return QString();
}

// Only keys created from kParametros can be written: for another one a message is shown and the
// value is dropped, so a new parameter has to be added to the table first.
void F_IMPRESORA::strValorParametro(const QString& p_strParametro, const QString& p_strValor) {
    if (!m_parametros->Exists(p_strParametro)) {
        ui::msgBox(QStringLiteral("Intentaba insertar una Clave ") + p_strParametro + QStringLiteral(" incorrecta"),
                   ui::Icon::Information, ui::Buttons::OK, QStringLiteral("Let Parametro"));
        return;
    }
    m_parametros->Replace(p_strParametro, p_strValor);
}

void F_IMPRESORA::CrearControles() {
    setObjectName(QStringLiteral("F_IMPRESORA"));
    setModal(true);
    // The design's measures were made for an 8-point face of the design's own
    // family; a wider stand-in would clip the captions.
    QFont letra = font();
    letra.setFamily(print::FontMap::lookup(QStringLiteral("MS Sans Serif")).family);
    letra.setPointSizeF(7.5);
    setFont(letra);
    const char* gris = "background-color: rgb(224, 224, 224);";
    const char* amarillo = "background-color: rgb(255, 255, 192);";
    for (int i : {0, 1, 7, 2, 3, 6}) {
        m_fra[i] = Control<QFrame>(this, "Fra", i);
        m_fra[i]->setFrameShape(QFrame::Box);
        m_fra[i]->setFrameShadow(QFrame::Sunken);
    }
    // The preview's band is a child of the output frame, so its position counts from that frame's
    // corner and it moves with it.
    m_fra[5] = Control<QFrame>(m_fra[7], "Fra", 5);
    for (int i : {0, 1, 5, 7}) {
        m_fra[i]->setAutoFillBackground(true);
        m_fra[i]->setStyleSheet(QStringLiteral("QFrame, QRadioButton, QCheckBox, QLabel { %1 }").arg(QLatin1String(gris)));
    }
    for (int i = 0; i < 5; ++i) m_lbl[i] = Control<QLabel>(m_fra[0], "lbl", i);
    m_lbl[5] = Control<QLabel>(m_fra[1], "lbl", 5);
    for (int i = 0; i < 4; ++i) {
        m_txt[i] = Control<QLineEdit>(m_fra[0], "Txt", i);
        m_txt[i]->installEventFilter(this);
        QLineEdit* campo = m_txt[i];
        // textEdited is emitted for the user's typing and not for setText, so writing the
        // upper-case text back does not call this again. setText sends the cursor to the end;
        // without restoring it, typing in the middle of a word would jump.
        connect(campo, &QLineEdit::textEdited, this, [campo](const QString& t) {
            const int pos = campo->cursorPosition();
            campo->setText(t.toUpper());
            campo->setCursorPosition(pos);
        });
    }
    m_lbl[1]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lbl[2]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_txt[3]->setTextMargins(2, 0, 0, 0);
    m_txt[1]->setAlignment(Qt::AlignCenter);
    m_txt[2]->setAlignment(Qt::AlignCenter);
    for (int i = 0; i < 2; ++i) {
        m_cmdImagen[i] = Control<QPushButton>(m_fra[0], "cmdImagen", i);
        m_cmdImagen[i]->setFlat(true);
        m_cmdImagen[i]->setFocusPolicy(Qt::NoFocus);
        m_cmdImagen[i]->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    }
    m_txtFichero = Control<QLineEdit>(m_fra[1], "txtFichero");
    m_txtFichero->setReadOnly(true);
    m_txtFichero->setStyleSheet(QLatin1String(amarillo));
    m_txtFichero->installEventFilter(this);
    m_lblInternet = Control<QLabel>(m_fra[1], "LblInternet");
    for (int i = 0; i < 2; ++i) {
        m_opt[i] = Control<QRadioButton>(m_fra[7], "optOpcionImp", i);
        connect(m_opt[i], &QRadioButton::clicked, this, [this, i] { optOpcionImp_Click(i); });
    }
    m_cboImpresoras = Control<QComboBox>(m_fra[7], "cboImpresoras");
    m_chkPreVi = Control<QCheckBox>(m_fra[5], "ChkPreVi", 0);
    m_txtFicPDF = Control<QLineEdit>(m_fra[7], "txtFicPDF");
    m_txtFicPDF->setReadOnly(true);
    m_txtFicPDF->setStyleSheet(QLatin1String(amarillo));
    m_chkPDF = Control<QCheckBox>(m_fra[7], "chkPDF");
    for (int i = 0; i < 2; ++i) {
        m_cmd[i] = Control<QPushButton>(this, "cmd", i);
        connect(m_cmd[i], &QPushButton::clicked, this, [this, i] { cmd_Click(i); });
    }
    m_cmd[0]->setDefault(true);
    m_chk[0] = Control<QCheckBox>(m_fra[2], "chk", 0);
    m_chk[1] = Control<QCheckBox>(m_fra[2], "chk", 1);
    m_chk[3] = Control<QCheckBox>(m_fra[3], "chk", 3);
    m_chk[2] = Control<QCheckBox>(m_fra[3], "chk", 2);
    m_chk[4] = Control<QCheckBox>(m_fra[6], "chk", 4);
    // clicked is not emitted by setChecked, so chk_Click can clear the other marks without being
    // called again for each of them.
    for (int i = 0; i < 5; ++i) connect(m_chk[i], &QCheckBox::clicked, this, [this, i] { chk_Click(i); });
    // Tab goes as the window reads, top to bottom and left to right: the
    // date, place and copies (or the filing file), the output's controls from
    // the printer down to the PDF's, the buttons, then the marks' frames that
    // stand below them, in the order they are placed (see Disposicion).
    ui::setTabOrder({m_txt[3], m_txt[0], m_txt[1], m_txt[2], m_txtFichero, m_opt[0], m_cboImpresoras, m_chkPreVi,
                     m_opt[1], m_txtFicPDF, m_chkPDF, m_cmd[0], m_cmd[1], m_chk[3], m_chk[2], m_chk[0], m_chk[1],
                     m_chk[4]});
    // Style sheets stop the window's font from reaching the frames' controls.
    for (QWidget* w : findChildren<QWidget*>()) w->setFont(letra);
    ColocarDiseno();
}

// Every control where, and as, the design has it: each load starts from there.
void F_IMPRESORA::ColocarDiseno() {
    // Running height of the window in twips. Disposicion subtracts from it and adds to it, so it
    // must start from the design's height at each load.
    m_altoTwips = kAltoVentana;
    setFixedSize(Twips::aPixeles(kAnchoVentana, m_altoTwips));
    Colocar(m_fra[0], 0, 0, 5115, 1545);
    Colocar(m_fra[1], 0, -15, 5115, 1545);
    Colocar(m_fra[7], 0, 1540, 5115, 1815);
    // The preview's band lies inside the output frame's lines (its own
    // background would paint over them), between the printer's row and the PDF's.
    Colocar(m_fra[5], kDentroMarco, 345, 5115 - 2 * kDentroMarco, 255);
    // The three optional frames start at 3810, exactly the window's design height, so they lie out
    // of sight until Disposicion makes the window taller.
    Colocar(m_fra[2], 0, 3810, 5115, 390);
    Colocar(m_fra[3], 0, 3810, 5115, 390);
    Colocar(m_fra[6], 0, 3810, 5115, 390);
    Colocar(m_cmd[0], 2865, 3400, 1095, 375);
    Colocar(m_cmd[1], 3990, 3400, 1095, 375);
    // The date fills its box: a little wider than designed, its first digit
    // clear of the ring the box draws when it has the focus.
    Colocar(m_txt[3], 210, 450, 1020, 240);
    Colocar(m_txt[0], 1260, 450, 2745, 240);
    Colocar(m_txt[1], 2550, 810, 630, 240);
    Colocar(m_txt[2], 2550, 1095, 645, 240);
    Colocar(m_lbl[3], 300, 255, 855, 195);
    Colocar(m_lbl[0], 1290, 255, 1005, 195);
    // The copies' captions end beside their boxes: the Basque ones are longer than the room to their left.
    Colocar(m_lbl[1], 300, 870, 2190, 165);
    Colocar(m_lbl[2], 300, 1140, 2190, 165);
    Colocar(m_lbl[4], 3300, 870, 1500, 165);
    Colocar(m_cmdImagen[0], 3300, 810, 240, 240);
    Colocar(m_cmdImagen[1], 3300, 1095, 240, 240);
    Colocar(m_lbl[5], 135, 285, 4755, 195);
    Colocar(m_txtFichero, 150, 495, 4560, 285);
    Colocar(m_lblInternet, 135, 1080, 4920, 255);  // wider than designed: the Spanish caption needs it
    // The printer's row stands clear of the frame's top line.
    Colocar(m_opt[0], 240, 60, 2100, 255);
    Colocar(m_cboImpresoras, 2400, 45, 2535, 285);
    // The preview's caption is the longest of the frame: it starts under the
    // option's circle and ends clear of the frame's line.
    Colocar(m_chkPreVi, 240 - kDentroMarco, 0, 5115 - 2 * kDentroMarco - (240 - kDentroMarco) - kDentroMarco, 255);
    Colocar(m_opt[1], 240, 750, 2535, 285);
    Colocar(m_txtFicPDF, 480, 1110, 4560, 285);
    Colocar(m_chkPDF, 480, 1470, 3825, 195);
    // The marks of the bottom frames take the room their Spanish captions need.
    Colocar(m_chk[0], 480, 80, 2100, 280);
    Colocar(m_chk[1], 2640, 80, 2220, 280);
    Colocar(m_chk[3], 480, 135, 2100, 210);
    Colocar(m_chk[2], 2640, 135, 2220, 210);
    Colocar(m_chk[4], 480, 135, 2430, 210);
    m_lbl[4]->hide();
    // Undoes what an earlier load or choice disabled. Habilitacion and optOpcionImp_Click then
    // switch off only what the present state requires.
    for (QWidget* w : findChildren<QWidget*>()) w->setEnabled(true);
    for (QFrame* f : m_fra) {
        // CrearControles makes no frame with index 4, hence the test. The frames hidden by an
        // earlier layout are shown again here, and Disposicion decides anew.
        if (f) f->show();
    }
    for (QCheckBox* c : {m_chk[0], m_chk[1], m_chk[2], m_chk[3], m_chk[4], m_chkPreVi, m_chkPDF}) c->setChecked(false);
    Desmarcar(0);
    Desmarcar(1);
    m_txtFicPDF->clear();
}

// Only "C" selects Spanish; with another value of m_idioma, an empty one included, the window
// speaks Basque.
bool F_IMPRESORA::castellano() const {
    return m_idioma == QLatin1String("C");
}

void F_IMPRESORA::Textos() {
    const bool c = castellano();
    // The literals hold accented letters, so they are read as UTF-8.
    auto t = [c](const char* cas, const char* eus) { return QString::fromUtf8(c ? cas : eus); };
    m_cmd[0]->setText(t("&Aceptar", "&Onartu"));
    m_cmd[1]->setText(t("&Cancelar", "&Utzi"));
    m_lbl[0]->setText(t("Localidad", "Herria"));
    // When the administration's copies are not offered, this is the one count on screen, and its
    // caption no longer says whose copies they are.
    m_lbl[1]->setText(m_administracion ? t("Copias Interesado", "Interesatuaren Kopiak")
                                       : t("Número de copias", "Aldakien Kopurua"));
    m_lbl[2]->setText(t("Copias Administración", "Administrazioaren Kopiak"));
    m_lbl[3]->setText(t("Fecha", "Data"));
    m_lbl[4]->setText(t("Impresora", "Inprimagailua"));
    m_lbl[5]->setText(t("Fichero Internet para trasmitir por AURKEZBIDE", "Interneteko Fitxategia"));
    m_lblInternet->setText(t("Impresión de la Hoja Informativa de las presentaciones telemáticas",
                             "Aurkezpen telematikoen informazio orriaren inprimaketa"));
    m_chk[0]->setText(t("Solicitud de Aplazamiento", "Gerorapen eskabidea"));
    m_chk[1]->setText(t("Reconocimiento de Deuda", "Zorraren aintzatespena"));
    m_chk[2]->setText(t("Sustitutiva", "Ordezkoa"));
    m_chk[3]->setText(t("Complementaria", "Osagarria"));
    m_chk[4]->setText(t("Imprimir Hojas Internas", "Inprimatu barne orriak"));
    m_chkPreVi->setText(m_impresion ? t("Previsualizar antes de imprimir (sólo ejemplar de Administración)",
                                        "Inprimatu aurretik aurreikusia (Bakarrik Administrazio Alea)")
                                    : t("Previsualizar antes de imprimir", "Inprimatu aurretik aurreikusia"));
    m_opt[0]->setText(t("Utilizar una impresora", "Erabili inprimagailu bat"));
    m_opt[1]->setText(t("Generar un fichero PDF", "Sortu PDF fitxategi bat"));
    m_chkPDF->setText(t("Abrir el documento una vez generado", "Ireki agiria, hura sortu ondoren"));
    // The administration's copies: caption, field and the picture beside it.
    m_lbl[2]->setVisible(m_administracion);
    m_txt[2]->setVisible(m_administracion);
    m_cmdImagen[1]->setVisible(m_administracion);
}

// Moves from wherever the control stands, so a second call would raise it again. Form_Load calls
// ColocarDiseno before Disposicion to keep repeated loads from adding up.
void F_IMPRESORA::Subir(QWidget* control, int twips) {
    control->move(control->x(), control->y() - Twips::aPixeles(twips));
}

// Captions, messages, limits and the frames by mode and switches.
void F_IMPRESORA::Disposicion() {
    Textos();
    // Built again at each load, so that a dialog shown in the other language answers in it.
    m_mensajes->Clear();
    for (const Texto& m : kMensajes) m_mensajes->Add(QString::fromUtf8(castellano() ? m.cas : m.eus));
    // In the order of m_txt: place 20 characters, each count of copies 2, so at most 99, and date
    // 10, the length of dd/MM/yyyy.
    const int limites[] = {20, 2, 2, 10};
    for (int i = 0; i < 4; ++i) m_txt[i]->setMaxLength(limites[i]);
    // The print frame and the filing frame are alternatives, one shown and the other hidden below,
    // so they share one place.
    m_fra[1]->move(m_fra[0]->pos());
    m_fra[5]->setVisible(m_previsualizacion);
    if (!m_previsualizacion) {
        const int h = kAltoPrevisualizacion;
        for (QWidget* w : {static_cast<QWidget*>(m_fra[2]), static_cast<QWidget*>(m_fra[3]),
                           static_cast<QWidget*>(m_fra[6]), static_cast<QWidget*>(m_cmd[0]),
                           static_cast<QWidget*>(m_cmd[1]), static_cast<QWidget*>(m_opt[1]),
                           static_cast<QWidget*>(m_txtFicPDF), static_cast<QWidget*>(m_chkPDF)}) {
            Subir(w, h);
        }
        // With 180 twips taken out, the output frame goes from 1815 to 1635 and the window from
        // 3810 to 3630.
        m_fra[7]->resize(m_fra[7]->width(), m_fra[7]->height() - Twips::aPixeles(h));
        m_altoTwips -= h;
    }
    // The room for one optional frame: its height of 390 and a gap of 50. Two of them make a
    // window of 3810 twips grow by 880, to 4690. The placing loop below steps by the same amount,
    // so the last frame shown still fits.
    const int crecer = 390 + 50;
    if (m_impresion) {
        m_fra[0]->show();
        m_fra[1]->hide();
        m_fra[2]->setVisible(m_deudaAplaza);
        m_fra[6]->setVisible(m_hojasInternas);
        m_fra[3]->setVisible(m_compleSustit);
        if (m_compleSustit) m_altoTwips += crecer;
        if (m_deudaAplaza) m_altoTwips += crecer;
        if (m_hojasInternas) m_altoTwips += crecer;
        setWindowTitle(castellano() ? QStringLiteral("Opciones de Impresión") : QStringLiteral("Inprimatzeko aukerak"));
    } else {
        // When filing, the frames for debt and for complementary or substitute declarations are
        // not offered, whatever their switches say. Only the internal sheets can still add height.
        m_fra[0]->hide();
        m_fra[2]->hide();
        m_fra[3]->hide();
        m_fra[1]->show();
        setWindowTitle(castellano() ? QStringLiteral("Obtener fichero para presentar por Internet")
                                    : QStringLiteral("Eskuratu Interneten bidez aurkezteko Fitxategia"));
        m_fra[6]->setVisible(m_hojasInternas);
        if (m_hojasInternas) m_altoTwips += crecer;
    }
    // The optional frames share one place below the buttons: each one shown
    // takes the room the window grew by for it, one under the other, in the
    // order the window grew.
    int y = m_fra[2]->y();
    // Starting at 3810, with frames 3 and 6 shown and 2 hidden, frame 3 stays at 3810 and frame 6
    // goes to 4250, with no gap left for the hidden one.
    for (QFrame* f : {m_fra[3], m_fra[2], m_fra[6]}) {
        // The dialog is not on screen yet during the load, so isVisible() would be false for all
        // the frames. isHidden() tells whether the frame itself was hidden.
        if (f->isHidden()) continue;
        f->move(f->x(), y);
        y += Twips::aPixeles(crecer);
    }
    // A title wider than the design widens the window, and the frames with
    // it: their boxes and the title of the filing file grow, the buttons keep
    // to the right; no band is left empty.
    const QSize diseno = Twips::aPixeles(kAnchoVentana, m_altoTwips);
    const int ancho = ControlesFormulario::AnchoParaTitulo(*this, diseno.width());
    // Counted in pixels, and zero when the title fits the design. It is added to the widths
    // ColocarDiseno has just set, so loading again does not widen the window further.
    const int extra = ancho - diseno.width();
    if (extra > 0) {
        for (QFrame* f : {m_fra[0], m_fra[1], m_fra[7], m_fra[2], m_fra[3], m_fra[6], m_fra[5]})
            f->resize(f->width() + extra, f->height());
        for (QWidget* w : {static_cast<QWidget*>(m_txt[0]), static_cast<QWidget*>(m_lbl[5]),
                           static_cast<QWidget*>(m_txtFichero), static_cast<QWidget*>(m_lblInternet),
                           static_cast<QWidget*>(m_cboImpresoras), static_cast<QWidget*>(m_chkPreVi),
                           static_cast<QWidget*>(m_txtFicPDF)})
            w->resize(w->width() + extra, w->height());
        for (QWidget* w : {m_cmd[0], m_cmd[1]}) w->move(w->x() + extra, w->y());
    }
    setFixedSize(ancho, diseno.height());
}

// Fills the list and selects the current printer. If its name is not in the list, the combo box
// stays on the first entry, which it selects by itself. MEM_PAN may later replace the choice with
// the remembered printer.
void F_IMPRESORA::CargarImpresoras() {
    m_cboImpresoras->clear();
    const QString actual = m_impresora->strNombre();
    for (const QString& nombre : m_impresora->colImpresoras()) {
        if (nombre.trimmed().isEmpty()) continue;
        m_cboImpresoras->addItem(nombre);
        // Blank names are skipped, so the index comes from the entries added so far and not from
        // the position in the source list.
        if (nombre == actual) m_cboImpresoras->setCurrentIndex(m_cboImpresoras->count() - 1);
    }
}

// Needs the printer list already filled, since an empty list is what rules out printing and its
// preview.
void F_IMPRESORA::Habilitacion() {
    // The greyed printer choice says why it cannot be taken.
    const QString porque = m_cboImpresoras->count() == 0 ? BFG_IMP::strSinImpresora(castellano() ? QStringLiteral("C") : QStringLiteral("E")) : QString();
    for (QWidget* w : {static_cast<QWidget*>(m_opt[0]), static_cast<QWidget*>(m_cboImpresoras)}) w->setToolTip(porque);
    if (m_cboImpresoras->count() == 0) {
        Desmarcar(0);
        m_opt[0]->setEnabled(false);
        m_chkPreVi->setChecked(false);
        m_chkPreVi->setEnabled(false);
        m_cboImpresoras->setEnabled(false);
    }
    if (!m_pdf) {
        m_opt[1]->setEnabled(false);
        m_txtFicPDF->clear();
        m_chkPDF->setEnabled(false);
    }
    // Accept stays off until an output is chosen, by MEM_PAN at load or by the user's click. With
    // neither a printer nor PDF available, it remains off.
    m_cmd[0]->setEnabled(false);
}

// The flag is lowered before the load, so an acceptance from an earlier showing cannot be taken
// for this one.
void F_IMPRESORA::Mostrar() {
    m_aceptarPulsado = false;
    Form_Load();
    ui::execDialog(*this);
}

// The order matters: ColocarDiseno gives Disposicion its starting positions, the printers must be
// listed before Habilitacion counts them and MEM_PAN looks one up, and the date and the remembered
// options must be in the parameters before MEM_PAN shows them.
void F_IMPRESORA::Form_Load() {
    // While this is set, optOpcionImp_Click returns at once and the focus filter does not copy the
    // half-filled controls back into the parameters.
    m_cargando = true;
    ColocarDiseno();
    ui::trapErrorsVoid(kFormLoad, [&] { Disposicion(); });
    ui::trapErrorsVoid(kFormLoad, [&] { CargarImpresoras(); });
    ui::trapErrorsVoid(kFormLoad, [&] { Habilitacion(); });
    ui::trapErrorsVoid(kFormLoad, [&] {
        // The date is not among the remembered options: each load proposes today's, replacing the
        // one typed last time.
        strValorParametro(QStringLiteral("FEC"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    });
    ui::trapErrorsVoid(kFormLoad, [&] { LeerOpcionesINI(); });
    ui::trapErrorsVoid(kFormLoad, [&] { MEM_PAN(); });
    m_cargando = false;
    const QList<QWidget*> orden = {m_txt[3], m_txt[0], m_txt[1], m_txt[2], m_txtFichero, m_cmd[0], m_cmd[1]};
    for (QWidget* w : orden) {
        // isVisibleTo(this) also works before the dialog is on screen and takes hidden parents
        // into account. In print mode the date gets the focus; in filing mode its frame is hidden
        // and the filing file's field gets it.
        if (w->isVisibleTo(this) && w->isEnabled()) {
            w->setFocus();
            break;
        }
    }
}

// Replaces the values the parameters had, also when a key is missing. OPCPDF, for example, is
// created as a blank and becomes empty; neither is "X", so MEM_PAN does not choose the PDF.
void F_IMPRESORA::LeerOpcionesINI() {
    for (const Recordada& r : kRecordadas) {
        ui::trapErrorsVoid(kFormLoad, [&] {
            strValorParametro(QString::fromLatin1(r.parametro),
                              B_Utilidades_Comun::strLeerINI(kCarpetaINI, kFicheroINI, kSeccionINI,
                                                             QString::fromLatin1(r.clave), QString::fromLatin1(r.defecto)));
        });
    }
}

// cmd_Click calls this only after the data are valid, so cancelling leaves the remembered options
// untouched.
void F_IMPRESORA::GuardarOpcionesINI() {
    // All the options in one write of the settings file.
    QList<std::pair<QString, QString>> opciones;
    for (const Recordada& r : kRecordadas)
        opciones.append({QString::fromLatin1(r.clave), strValorParametro(QString::fromLatin1(r.parametro))});
    B_Utilidades_Comun::EscribirINIFicheroVarios(B_Utilidades_Comun::strRutaFicheroINI(kCarpetaINI, kFicheroINI),
                                                 kSeccionINI, opciones);
}

// Copies the parameters to the controls and chooses the output. It runs at load and again whenever
// an editable field loses the focus. The marks and the preview are not written here, so those the
// user ticked survive.
void F_IMPRESORA::MEM_PAN() {
    m_txt[0]->setText(strValorParametro(QStringLiteral("LOC")));
    m_txt[1]->setText(strValorParametro(QStringLiteral("INT")));
    m_txt[2]->setText(strValorParametro(QStringLiteral("ADM")));
    m_txt[3]->setText(strValorParametro(QStringLiteral("FEC")));
    m_txtFichero->setText(strValorParametro(QStringLiteral("FIN")));
    const int impresora = m_cboImpresoras->findText(strValorParametro(QStringLiteral("IMP")));
    // findText gives -1 for a printer that is no longer listed, and the selection then stays as it
    // was.
    if (impresora >= 0) m_cboImpresoras->setCurrentIndex(impresora);
    if (m_pdf) {
        if (strValorParametro(QStringLiteral("OPCPDF")) == QLatin1String("X")) {
            Elegir(1);
            m_txtFicPDF->setText(m_ficPDF);
            // During the load Elegir only ticks the option, because its handler returns early, so
            // Accept has to be enabled here.
            m_cmd[0]->setEnabled(m_opt[1]->isEnabled());
        } else if (m_opt[0]->isEnabled()) {
            // Without a remembered PDF choice the printer is proposed, provided there is one.
            // Otherwise nothing is chosen and the user has to pick the PDF.
            Elegir(0);
            m_cmd[0]->setEnabled(m_opt[0]->isEnabled());
        }
        if (strValorParametro(QStringLiteral("ABRIRPDF")) == QLatin1String("S")) m_chkPDF->setChecked(true);
    } else if (m_opt[0]->isEnabled()) {
        Elegir(0);
        m_cmd[0]->setEnabled(m_opt[0]->isEnabled());
    }
}

// Copies the controls to the parameters in their stored form: the place trimmed and in upper case,
// the copies as plain numbers, each mark as its letter. booValidarDatos reads the parameters, so
// this must run before it.
void F_IMPRESORA::PAN_MEM() {
    auto marca = [](const QCheckBox* c, const char* si, const char* no) {
        return QString::fromLatin1(c->isChecked() ? si : no);
    };
    strValorParametro(QStringLiteral("LOC"), m_txt[0]->text().toUpper().trimmed());
    strValorParametro(QStringLiteral("INT"), Numero(m_txt[1]->text()));
    strValorParametro(QStringLiteral("ADM"), Numero(m_txt[2]->text()));
    strValorParametro(QStringLiteral("FEC"), m_txt[3]->text().trimmed());
    strValorParametro(QStringLiteral("FIN"), m_txtFichero->text().trimmed());
    strValorParametro(QStringLiteral("IMP"), m_cboImpresoras->currentText());
    strValorParametro(QStringLiteral("APL"), marca(m_chk[0], "S", "N"));
    strValorParametro(QStringLiteral("DEU"), marca(m_chk[1], "S", "N"));
    // These marks do not use the S and N of the two above: COM holds "C" and SUS holds "S" when
    // ticked, and both hold a blank when not.
    strValorParametro(QStringLiteral("COM"), marca(m_chk[3], "C", " "));
    strValorParametro(QStringLiteral("SUS"), marca(m_chk[2], "S", " "));
    strValorParametro(QStringLiteral("PREV"), marca(m_chkPreVi, "X", " "));
    strValorParametro(QStringLiteral("HJS"), marca(m_chk[4], "X", " "));
    strValorParametro(QStringLiteral("FICPDF"), m_txtFicPDF->text().trimmed());
    // MEM_PAN compares this with exactly "X" to choose the PDF again, so both places must keep the
    // same letter.
    strValorParametro(QStringLiteral("OPCPDF"), m_opt[1]->isChecked() ? QStringLiteral("X") : kBlanco);
    strValorParametro(QStringLiteral("ABRIRPDF"), marca(m_chkPDF, "S", "N"));
}

// setChecked does not emit clicked, so the handler is called by hand to bring the dependent
// controls into line.
void F_IMPRESORA::Elegir(int index) {
    m_opt[index]->setChecked(true);
    optOpcionImp_Click(index);
}

void F_IMPRESORA::Desmarcar(int index) {
    // An option button of a group cannot be unset on its own.
    m_opt[index]->setAutoExclusive(false);
    m_opt[index]->setChecked(false);
    // Set back at once, or the two options could later be ticked together.
    m_opt[index]->setAutoExclusive(true);
}

// Keeps the two outputs apart: choosing one enables its own controls and clears or disables those
// of the other.
void F_IMPRESORA::optOpcionImp_Click(int index) {
    if (m_cargando) return;
    if (index == 0) {
        m_cboImpresoras->setEnabled(true);
        m_chkPreVi->setEnabled(true);
        // Only the field is emptied. The name remains in m_ficPDF, and choosing the PDF again
        // brings it back.
        m_txtFicPDF->clear();
        m_chkPDF->setChecked(false);
        m_chkPDF->setEnabled(false);
    } else {
        m_txtFicPDF->setText(m_ficPDF);
        m_chkPDF->setEnabled(true);
        m_chkPreVi->setChecked(false);
        m_chkPreVi->setEnabled(false);
        m_cboImpresoras->setEnabled(false);
    }
    m_cmd[0]->setEnabled(true);
}

// Allows one mark at most across the three optional frames: ticking 4 while 0 is ticked clears 0.
// Unticking returns early, so having none is allowed too.
void F_IMPRESORA::chk_Click(int index) {
    if (!m_chk[index]->isChecked()) return;
    for (int i = 0; i < 5; ++i) {
        if (i != index) m_chk[i]->setChecked(false);
    }
}

// Counts from 1, as the collection does. A number outside the list gives an empty string.
QString F_IMPRESORA::strTextoMensaje(int n) const {
    return n >= 1 && n <= m_mensajes->Count() ? m_mensajes->Item(n).toString() : QString();
}

void F_IMPRESORA::Avisar(int n) {
    ui::msgBox(strTextoMensaje(n), ui::Icon::Information, ui::Buttons::OK, windowTitle());
}

// Looks at the parameter, not at the control, so it depends on an earlier PAN_MEM. There the text
// was trimmed, and a field holding only spaces therefore counts as missing. The control passed in
// only receives the focus.
bool F_IMPRESORA::booDatoObligatorio(const QString& clave, QWidget* control) {
    if (!strValorParametro(clave).isEmpty()) return true;
    ui::msgBox(castellano() ? QStringLiteral("Falta dato obligatorio") : QStringLiteral("Nahitezko datuak falta dira"),
               ui::Icon::Information, ui::Buttons::OK, windowTitle());
    control->setFocus();
    return false;
}

bool F_IMPRESORA::booValidarDatos() {
    // The window's own fields first; only options that hold are worth a
    // question about replacing a file.
    if (m_impresion) {
        if (!booDatoObligatorio(QStringLiteral("LOC"), m_txt[0])) return false;
        if (!booDatoObligatorio(QStringLiteral("FEC"), m_txt[3])) return false;
        clsValFecha fecha(clsValFecha::ReglaSiglo::Archivo);
        // Sets the separators accepted and the limits for the year before the value is handed over
        // to be checked.
        fecha.strSeparadores_Validos(QStringLiteral("/-."));
        fecha.intAno_Menor_Valido(1500);
        fecha.intAno_Mayor_Valido(2500);
        fecha.strValor(m_txt[3]->text().trimmed());
        if (!fecha.booVal_Correcto()) {
            Avisar(1);
            m_txt[3]->setFocus();
            return false;
        }
        // One of the two counts may be zero as long as the sum is not: 0 and 2 pass, 0 and 0 bring
        // up message 3.
        if (vb::Val(strValorParametro(QStringLiteral("ADM"))) + vb::Val(strValorParametro(QStringLiteral("INT"))) == 0) {
            Avisar(3);
            m_txt[1]->setFocus();
            return false;
        }
    } else {
        if (!booDatoObligatorio(QStringLiteral("FIN"), m_txtFichero)) return false;
    }
    // With neither option ticked the output counts as the printer, so a printer name is still
    // required below.
    const int salida = m_opt[0]->isChecked() ? 0 : m_opt[1]->isChecked() ? 1 : 0;
    if (salida == 0 && m_cboImpresoras->currentText().isEmpty()) {
        Avisar(4);
        return false;
    }
    if (salida == 1) {
        const QString carpeta = BFG_FIC::strExtraerRuta(m_txtFicPDF->text(), true);
        // Creating the folder is tried only when it does not exist, and the message appears only
        // if that fails too. This comes before the question about replacing, so a new folder stays
        // even if the user then answers No.
        if (!BFG_FIC::booExisteCarpeta(carpeta) && !BFG_FIC::booCrearCarpeta(carpeta)) {
            Avisar(5);
            return false;
        }
    }
    // Each file the run would replace is asked about once, by its name: the
    // filing file, and the PDF (the print and the filing summary of one
    // declaration share the PDF's name: one run must not replace the other's
    // document unasked).
    QStringList ficheros;
    if (!m_impresion) ficheros << m_txtFichero->text().trimmed();
    if (salida == 1) ficheros << m_txtFicPDF->text().trimmed();
    QStringList preguntados;
    for (const QString& fichero : ficheros) {
        // The path is brought to one form so that two spellings of the same file, with backslashes
        // or with slashes, lead to a single question. The comparison still distinguishes upper and
        // lower case.
        const QString ruta = QDir::cleanPath(QString(fichero).replace(u'\\', u'/'));
        if (preguntados.contains(ruta) || !BFG_FIC::booExisteFichero(fichero)) continue;
        preguntados << ruta;
        // A single No ends the validation, and the dialog stays open with its data.
        if (ui::msgBox(fichero + QStringLiteral("\n\n") + strTextoMensaje(2), ui::Icon::Information,
                       ui::Buttons::YesNo, windowTitle()) == ui::Answer::No)
            return false;
    }
    if (m_impresion) strValorParametro(QStringLiteral("FEC"), m_txt[3]->text().trimmed());
    return true;
}

void F_IMPRESORA::cmd_Click(int index) {
    m_aceptarPulsado = false;
    if (index == 1) {
        reject();
        return;
    }
    // Starts as false, so a validation cut short by an error does not count as passed.
    bool valido = false;
    ui::trapErrorsVoid(kCmdClick, [&] { PAN_MEM(); });
    ui::trapErrorsVoid(kCmdClick, [&] { valido = booValidarDatos(); });
    if (!valido) return;
    ui::trapErrorsVoid(kCmdClick, [&] { GuardarOpcionesINI(); });
    // Raised last, once nothing can keep the dialog open. accept() does not go through reject(),
    // which would lower it again.
    m_aceptarPulsado = true;
    accept();
}

// Selects a field's whole text when it gets the focus. When an editable one loses it, the controls
// go to the parameters and back, so the user sees the stored form: a count of "02" turns into "2".
// The visibility test skips the focus changes of a dialog that is not on screen.
bool F_IMPRESORA::eventFilter(QObject* objeto, QEvent* evento) {
    auto* campo = qobject_cast<QLineEdit*>(objeto);
    if (campo && evento->type() == QEvent::FocusIn) campo->selectAll();
    const bool entrada = campo && campo != m_txtFichero;
    if (entrada && evento->type() == QEvent::FocusOut && !m_cargando && isVisible()) {
        ui::trapErrorsVoid(kCmdClick, [&] {
            PAN_MEM();
            MEM_PAN();
        });
    }
    // The event is passed on, so the field still does its own focus handling.
    return QDialog::eventFilter(objeto, evento);
}

void F_IMPRESORA::closeEvent(QCloseEvent* event) {
    m_aceptarPulsado = false;
    QDialog::closeEvent(event);
}

// Escape and the cancel button both end here, so leaving by either counts as not accepted.
void F_IMPRESORA::reject() {
    m_aceptarPulsado = false;
    QDialog::reject();
}
