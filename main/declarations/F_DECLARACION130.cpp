/*
 * Builds the modal dialog in which one form-130 declaration is typed, recalculated, checked, saved
 * and handed on for presentation. Cargar takes the declaration from Datos, which must be set
 * before Mostrar, and paints it. From then on the boxes are the working copy: PantallaAMemoria
 * reads them into a new data set, clsDeclaracion calculates on that, and MemoriaAPantalla paints
 * the result back. Leaving a changed box runs this cycle, and the commands add validation and
 * saving. Datos stays as last read or saved, so a save can be compared with it; booActivo limits
 * the focus handling to the time the window is in use.
 */
#include "main/declarations/F_DECLARACION130.h"

#include "common/ctlTextBox.h"
#include "libs/objects/clsgestorObjetos.h"
#include "libs/screens/clsGestorPantallas.h"
#include "main/declarations/clsDeclaracion.h"
#include "main/shell/Emblema.h"
#include "main/shell/GQ130_MAIN.h"
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace {

// Names the declaration both in the object definitions and as its key in the data sets, so the two
// must stay equal.
const QString kObjeto = QStringLiteral("DEC130");
// The boxes in tab order: along the rows from the top, the year last.
constexpr int kOrden[] = {1, 2, 3, 4, 5, 18, 19, 20, 21, 22, 6, 7, 8, 9, 10, 23, 24, 25, 26, 27, 28, 29, 30, 36, 0};
// The designed width of an amount box, the least it takes.
constexpr int kAnchoImporte = 104;

// The label is made without a parent; the layout it is added to gives it one. The index tells
// apart labels that share the name "lbl".
QLabel* etiqueta(const char* texto, int indice, bool negrita = false, bool ajustar = false) {
    auto* l = new QLabel(QString::fromUtf8(texto));
    Emblema::nombrar(l, QStringLiteral("lbl"), indice);
    if (negrita) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    l->setWordWrap(ajustar);
    return l;
}

// A null row or a missing key gives an empty string, so callers can compare and trim without
// checking first.
QString campo(const vb::CollectionPtr& fila, const char* clave) {
    return fila ? fila->find(QString::fromLatin1(clave)).value_or(QString()).toString() : QString();
}

}  // namespace

// The screen manager may be null: each use of it is guarded, and the window then opens without its
// texts and values being filled in. The widgets are built here once; data comes later, in Cargar.
F_DECLARACION130::F_DECLARACION130(GQ130_MAIN& principal, clsGestorPantallas* pantallas, QWidget* parent)
    : QDialog(parent),
      m_principal(principal),
      m_pantallas(pantallas),
      m_declaracion(std::make_unique<clsDeclaracion>(principal)) {
    setObjectName(QStringLiteral("F_DECLARACION130"));
    setWindowTitle(QStringLiteral("Declaración modelo 130_"));
    Construir();
}

// Defined here, where clsDeclaracion is a complete type, as the unique_ptr needs in order to
// delete it.
F_DECLARACION130::~F_DECLARACION130() = default;

void F_DECLARACION130::Construir() {
    // An amount box is as wide as the widest amount its format admits (fourteen
    // digits, two of them decimals, with sign and separators) needs in the
    // font it is drawn with; a percentage's or a year's is as designed.
    // The desktop may give the window any of the sans-serif faces installed
    // with the program; the box takes the widest.
    auto anchoImporte = [](const ctlTextBox& t, int minimo) {
        const QString mayor = QStringLiteral("-999.999.999.999,99");
        int texto = QFontMetrics(t.txt()->font()).horizontalAdvance(mayor);
        for (const char* cara : {"DejaVu Sans", "Liberation Sans"}) {
            QFont f = t.txt()->font();
            f.setFamily(QString::fromLatin1(cara));
            texto = std::max(texto, QFontMetrics(f).horizontalAdvance(mayor));
        }
        // The line's own margins, its frame and the caret after the text.
        constexpr int kMargenes = 16;
        // The designed width is only a floor: a text of 120 pixels gives 136, while one of 80
        // gives 96 and so stays at 104.
        return std::max(minimo, texto + kMargenes);
    };
    // Makes a numbered box that txt() can find later. The width kAnchoImporte doubles as the mark
    // of an amount box and is widened to fit; other widths, such as 56 or 48, are kept as given.
    // The filter goes on the inner line edit because that is the widget that receives and loses
    // the focus.
    auto caja = [this, anchoImporte](int i, int ancho) {
        auto* t = new ctlTextBox;
        Emblema::nombrar(t, QStringLiteral("txt"), i);
        t->setFixedSize(ancho == kAnchoImporte ? anchoImporte(*t, ancho) : ancho, 22);
        t->txt()->installEventFilter(this);
        connect(t, &ctlTextBox::Change, this, [this] { m_booCambiado = true; });
        return t;
    };
    auto* titulo = new QHBoxLayout;
    auto* escudo = new QLabel;
    Emblema::nombrar(escudo, QStringLiteral("imgEscudo"));
    escudo->setPixmap(Emblema::pixmap(40));
    auto* lblTitulo = new QLabel(QStringLiteral("Declaración _"));
    Emblema::nombrar(lblTitulo, QStringLiteral("lblTitulo"), 0);
    QFont grande = lblTitulo->font();
    grande.setBold(true);
    grande.setPointSizeF(grande.pointSizeF() * 1.3);
    lblTitulo->setFont(grande);
    titulo->addWidget(escudo);
    titulo->addWidget(lblTitulo, 1);

    auto* cabecera = new QHBoxLayout;
    cabecera->addWidget(etiqueta("Ejercicio_", 0));
    // The first data label follows the year's caption; the quarter's caption goes in just before
    // the second, and the last label is wider for a longer text.
    for (int i = 0; i < 4; ++i) {
        if (i == 1) cabecera->addWidget(etiqueta("Trimestre_", 1));
        auto* dato = new QLabel;
        Emblema::nombrar(dato, QStringLiteral("LblDato"), i);
        dato->setFrameShape(QFrame::StyledPanel);
        dato->setMinimumWidth(i == 3 ? 260 : 90);
        cabecera->addWidget(dato);
    }
    cabecera->addStretch();

    auto* fra = new QGroupBox;
    Emblema::nombrar(fra, QStringLiteral("fra"), 0);
    auto* g = new QGridLayout(fra);
    // Spare width goes to the descriptions, so the columns of boxes stay together on the right.
    g->setColumnStretch(0, 1);
    g->addWidget(etiqueta("%_", 2), 0, 2, Qt::AlignCenter);
    // The column headings take two lines in either language.
    for (const auto& [texto, indice, columna] :
         {std::tuple{"Importe pago fraccionado_", 3, 3}, std::tuple{"Cuota a ingresar_", 4, 5}}) {
        QLabel* cabeza = etiqueta(texto, indice, false, true);
        cabeza->setMinimumHeight(cabeza->fontMetrics().lineSpacing() * 2 + 4);
        g->addWidget(cabeza, 0, columna, Qt::AlignCenter);
    }
    int fila = 1;
    // One block of the form: its three texts with their label numbers, and the index of its first
    // box. The other four boxes take the indexes that follow.
    struct Area {
        const char* caption;
        int lblCaption;
        const char* descripcion;
        int lblDescripcion;
        const char* retencion;
        int lblRetencion;
        int primera;
    };
    // The order here is the order on screen, not that of the box numbers: the blocks start at 1,
    // 18, 6 and 23. kOrden follows the same sequence, so a block moved here must be moved there
    // too.
    const Area areas[] = {
        {"REGIMEN GENERAL_", 5, "Tota rendimiento neto anual del penúltimo año anterior_", 6,
         "A deducir retenciones o ingresos a cuenta del penúltimo año (25%)_", 8, 1},
        {"Actividades agrícolas,ganaderas, forestales,pesqueras_", 9, "Volumen de ventas o ingresos del trimestre_", 10,
         "A deducir retenciones o ingresos a cuenta del trimestre_", 11, 18},
        {"REGIMEN EXCEPCIONAL_", 12, "Rendimiento neto del trimestre(ingresos computables - gastos deducibles)_", 13,
         "A deducir retenciones o ingresos a cuenta del trimestre_", 14, 6},
        {"Rendimiento neto negativo en el penúltimo año_", 15,
         "Volumen de ventas o ingresos del penúltimo año anterior_", 16,
         "A deducir retenciones o ingresos a cuenta del penúltimo año (25%)_", 17, 23},
    };
    // Each block takes two grid rows, captions above and boxes below. With fila starting at 1, the
    // second block has its captions in row 3 and boxes 18 to 22 in row 4, columns 1 to 5.
    for (const Area& a : areas) {
        QLabel* area = etiqueta(a.caption, a.lblCaption, true, true);
        area->setMinimumHeight(area->fontMetrics().lineSpacing() * 2 + 4);
        g->addWidget(area, fila, 0, 1, 4, Qt::AlignBottom);
        auto* ret = etiqueta(a.retencion, a.lblRetencion, false, true);
        ret->setFixedWidth(230);
        ret->setMinimumHeight(ret->fontMetrics().lineSpacing() * 3 + 4);
        g->addWidget(ret, fila, 4, 1, 2, Qt::AlignRight | Qt::AlignBottom);
        ++fila;
        auto* desc = new QHBoxLayout;
        QLabel* texto = etiqueta(a.descripcion, a.lblDescripcion, false, true);
        // The first block's description is narrower to leave room for the year box, number 0,
        // which sits beside it in the same cell.
        texto->setMinimumSize(a.primera == 1 ? 220 : 290, texto->fontMetrics().lineSpacing() * 3 + 4);
        desc->addWidget(texto, 1);
        if (a.primera == 1) {
            desc->addWidget(etiqueta("Año_", 7));
            desc->addWidget(caja(0, 48));
        }
        g->addLayout(desc, fila, 0);
        // The second box of a block is the percentage, hence the narrow width; it falls in column
        // 2, under the "%" heading.
        for (int k = 0; k < 5; ++k) g->addWidget(caja(a.primera + k, k == 1 ? 56 : kAnchoImporte), fila, 1 + k);
        ++fila;
    }
    QLabel* mayoristas = etiqueta("Mayoristas_ / Volumen de ventas o ingresos del penúltimo año_", 18, false, true);
    mayoristas->setMinimumHeight(mayoristas->fontMetrics().lineSpacing() * 2 + 4);
    g->addWidget(mayoristas, fila, 0);
    // This row has just three boxes, 28 to 30, with the percentage again in the middle.
    for (int k = 0; k < 3; ++k) g->addWidget(caja(28 + k, k == 1 ? 56 : kAnchoImporte), fila, 1 + k);
    ++fila;
    auto* chk = new QCheckBox(QStringLiteral("Complementaria_"));
    Emblema::nombrar(chk, QStringLiteral("chk"), 0);
    g->addWidget(chk, fila, 0);
    g->addWidget(etiqueta("Total pago fraccionado_", 19, true), fila, 3, 1, 2, Qt::AlignRight);
    // The total stands in column 5, in line with the last box of each block above.
    g->addWidget(caja(36, kAnchoImporte), fila, 5);

    auto* botones = new QHBoxLayout;
    const char* textos[] = {"&Aceptar_", "&Cancelar_", "&Imprimir_", "I&nternet_"};
    // The index is the command cmd_Click receives: 0 accept, 1 cancel, 2 print, 3 internet. The
    // buttons are made in that order but placed as 2, 3, 0, 1.
    for (int i = 0; i < 4; ++i) {
        m_cmd[i] = new QPushButton(QString::fromUtf8(textos[i]));
        Emblema::nombrar(m_cmd[i], QStringLiteral("cmd"), i);
        // Keeps QDialog from choosing one of these as the button Enter presses, since Enter moves
        // between boxes here.
        m_cmd[i]->setAutoDefault(false);
        connect(m_cmd[i], &QPushButton::clicked, this, [this, i] { cmd_Click(i); });
    }
    botones->addWidget(m_cmd[2]);
    botones->addWidget(etiqueta("IMPRIMIR declaración_", 20));
    botones->addWidget(m_cmd[3]);
    botones->addWidget(etiqueta("Obtener fichero para presentar por INTERNET_", 21));
    botones->addStretch();
    botones->addWidget(m_cmd[0]);
    botones->addWidget(m_cmd[1]);

    // Installing the layouts on the dialog makes the boxes its descendants. This has to come
    // before the tab order is set, because txt() searches the dialog's children and would return
    // null until then.
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(titulo);
    todo->addLayout(cabecera);
    todo->addWidget(fra);
    todo->addLayout(botones);

    // Links each box to the next, 24 links for the 25 entries. The results of txt() are used
    // unchecked, so every number in kOrden needs a box made above.
    for (size_t i = 0; i + 1 < std::size(kOrden); ++i) setTabOrder(txt(kOrden[i])->txt(), txt(kOrden[i + 1])->txt());
}

// Searches the children at each call, nested ones included, by name and "Index" property; gives
// null when no box has that number.
ctlTextBox* F_DECLARACION130::txt(int indice) const {
    for (auto* t : findChildren<ctlTextBox*>(QStringLiteral("txt")))
        if (t->property("Index").toInt() == indice) return t;
    return nullptr;
}

// Returns once the window has closed. The caller then finds the outcome in booAceptado and the
// saved data in DatosGrabados.
void F_DECLARACION130::Mostrar() {
    Cargar();
    ui::execDialog(*this);
    booActivo = false;
}

void F_DECLARACION130::Cargar() {
    ui::trapErrorsVoid(QStringLiteral("Carga de Pantalla"), [&] {
        clsgestorObjetos& objetos = *m_principal.objGestorObjetos;
        if (m_pantallas) {
            m_pantallas->Definicion(strNombre)->booInicializarPantalla(this, strIdioma, false);
            m_pantallas->InicializarInterfaz(this, objetos, strNombre, strIdioma);
        }
        // From here on, leaving a box may trigger a recalculation.
        booActivo = true;
        auto propiedades = vb::Collection::create();
        objetos.ObtenerListaPropiedades(kObjeto, propiedades);
        // Properties whose tag contains "PROTEGIDO" are shown but cannot be edited.
        for (const QVariant& p : *propiedades)
            if (m_pantallas && objetos.strTag(kObjeto, p.toString()).contains(QLatin1String("PROTEGIDO")))
                m_pantallas->DesHabilitar(kObjeto, p.toString(), this, strNombre);
        // This is the collection inside Datos, not a copy, so the period's description and the
        // calculated amounts written below are what the last step paints.
        const vb::CollectionPtr declaracion = Datos->collection(kObjeto);
        QVariant periodo{QString()};
        objetos.RecuperarValor(kObjeto, QStringLiteral("PERIODO"), periodo, declaracion);
        objetos.AsignarValor(kObjeto, QStringLiteral("DES_PERIODO"), strDescripcionPeriodo(periodo.toString()), declaracion);
        m_declaracion->Calcular(declaracion);
        MemoriaAPantalla(Datos);
    });
}

// Goes through the period list, counted from 1, and takes the first row whose trimmed code
// matches. Language "C" reads DES_CAS, any other DES_EUS; no list or no match gives an empty
// string.
QString F_DECLARACION130::strDescripcionPeriodo(const QString& codigo) const {
    const vb::CollectionPtr periodos = m_principal.colListas ? m_principal.colListas->collection(QStringLiteral("PERIODOS")) : nullptr;
    for (int i = 1; periodos && i <= periodos->Count(); ++i) {
        const vb::CollectionPtr fila = periodos->collection(i);
        if (campo(fila, "CODIGO").trimmed() == codigo.trimmed())
            return campo(fila, strIdioma == QLatin1String("C") ? "DES_CAS" : "DES_EUS");
    }
    return QString();
}

// The inverse of strDescripcionPeriodo. It compares in the window's current language, so a
// description made in the other language may find no row and give an empty code.
QString F_DECLARACION130::strCodigoPeriodo(const QString& descripcion) const {
    const vb::CollectionPtr periodos = m_principal.colListas ? m_principal.colListas->collection(QStringLiteral("PERIODOS")) : nullptr;
    for (int i = 1; periodos && i <= periodos->Count(); ++i) {
        const vb::CollectionPtr fila = periodos->collection(i);
        if (campo(fila, strIdioma == QLatin1String("C") ? "DES_CAS" : "DES_EUS").trimmed() == descripcion.trimmed())
            return campo(fila, "CODIGO");
    }
    return QString();
}

void F_DECLARACION130::MemoriaAPantalla(const vb::CollectionPtr& datos) {
    ui::trapErrorsVoid(QStringLiteral("MEM->PAN"), [&] {
        if (m_pantallas) m_pantallas->Interfaz(strNombre)->booMEM_PAN(this, datos, *m_principal.objGestorObjetos, strIdioma);
    });
    // Cleared after the painting, so that changes signalled while the boxes are being filled do
    // not count as the user's.
    m_booCambiado = false;
}

// Builds a new declaration from the boxes instead of writing into Datos, which must keep the
// values last read or saved for the comparison made on saving. The declarant is the same object as
// in Datos.
vb::CollectionPtr F_DECLARACION130::PantallaAMemoria() {
    auto datos = vb::Collection::create();
    ui::trapErrorsVoid(QStringLiteral("PAN->MEM"), [&] {
        clsgestorObjetos& objetos = *m_principal.objGestorObjetos;
        auto declaracion = vb::Collection::create();
        m_declaracion->booNueva(declaracion);
        datos->Add(declaracion, kObjeto);
        datos->Add(Datos->collection(QStringLiteral("DECLARANTE")), QStringLiteral("DECLARANTE"));
        auto otros = vb::Collection::create();
        objetos.booCrearObjeto(QStringLiteral("OTROS"), otros);
        datos->Add(otros, QStringLiteral("OTROS"));
        if (m_pantallas) m_pantallas->Interfaz(strNombre)->booPAN_MEM(this, datos, objetos, strIdioma);
        // Set after the boxes have been read, so these values replace whatever the reading left in
        // the same properties.
        objetos.AsignarValor(kObjeto, QStringLiteral("IDIOMA"), strIdioma, declaracion);
        // The period and CONTADOR are carried over from the declaration in Datos; the period's
        // code is looked up again from its description.
        const vb::CollectionPtr anterior = Datos->collection(kObjeto);
        QVariant descripcion{QString()};
        objetos.RecuperarValor(kObjeto, QStringLiteral("DES_PERIODO"), descripcion, anterior);
        objetos.AsignarValor(kObjeto, QStringLiteral("PERIODO"), strCodigoPeriodo(descripcion.toString()), declaracion);
        objetos.AsignarValor(kObjeto, QStringLiteral("DES_PERIODO"), descripcion.toString(), declaracion);
        QVariant contador{qint32(0)};
        objetos.RecuperarValor(kObjeto, QStringLiteral("CONTADOR"), contador, anterior);
        objetos.AsignarValor(kObjeto, QStringLiteral("CONTADOR"), contador, declaracion);
    });
    return datos;
}

// Turns the loss of focus of an inner line edit into txt_LostFocus. Switching to another window or
// opening a popup menu does not count as leaving the box, so the boxes are not repainted then. The
// event still goes on to the base class.
bool F_DECLARACION130::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::FocusOut && booActivo && isVisible()) {
        const auto razon = static_cast<QFocusEvent*>(evento)->reason();
        if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason)
            for (int i : kOrden)
                if (ctlTextBox* t = txt(i); t && t->txt() == objeto) {
                    txt_LostFocus(i);
                    break;
                }
    }
    return QDialog::eventFilter(objeto, evento);
}

// Which box was left does not matter, as the whole declaration is recalculated. Without a change
// nothing is done, so tabbing through the boxes costs no calculation or repainting.
void F_DECLARACION130::txt_LostFocus(int) {
    if (!m_booCambiado) return;
    const vb::CollectionPtr datos = PantallaAMemoria();
    m_declaracion->Calcular(datos->collection(kObjeto));
    MemoriaAPantalla(datos);
}

// Enter moves on as Tab does.
void F_DECLARACION130::keyPressEvent(QKeyEvent* evento) {
    // Covers the main and the keypad key. Returning here keeps the key from QDialog, which could
    // otherwise press a default button.
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void F_DECLARACION130::cmd_Click(int indice) {
    booAceptado = false;
    QApplication::processEvents();
    if (indice == 1) {
        // Calls the base class by name: this class's own reject() leads back to this method and
        // would recurse without end.
        QDialog::reject();
        return;
    }
    const bool hecho = ui::trapErrors(QStringLiteral("Acción"), false, [&] {
        const vb::CollectionPtr datos = PantallaAMemoria();
        // Calculated again from the boxes, so what is validated and saved does not depend on a box
        // having lost the focus first.
        m_declaracion->Calcular(datos->collection(kObjeto));
        QString propiedad;
        if (!m_declaracion->booValidar(datos, propiedad, strIdioma)) {
            // booValidar names the property at fault, when there is one, and the cursor goes to
            // its box; the window stays open.
            if (!propiedad.trimmed().isEmpty() && m_pantallas) m_pantallas->Enfocar(kObjeto, propiedad, this, strNombre);
            return false;
        }
        // Written only over the declaration as this window read it (or last
        // saved it): another workstation's change since is refused, the
        // entries staying here.
        if (!m_declaracion->booMEM_BAS(datos, booAlta, strIdioma, booAlta ? nullptr : Datos->collection(kObjeto)))
            return false;
        DatosGrabados = datos;
        if (indice == 0) return true;
        // Print and internet leave the window open, so the saved declaration becomes the new base:
        // the next save updates it instead of adding a second one, and is compared with these
        // values. Both are set before Presentar runs, so they hold whatever the presentation does.
        booAlta = false;
        Datos = DatosGrabados;
        // The handler is optional; it receives "P" for print or "I" for internet.
        if (Presentar) Presentar(datos, indice == 2 ? QStringLiteral("P") : QStringLiteral("I"));
        return true;
    });
    if (!hecho) return;
    booAceptado = true;
    // Only accept closes the window; after print or internet the user can go on editing.
    if (indice == 0) accept();
}

// The close box and Esc close as Cancelar does.
void F_DECLARACION130::reject() { cmd_Click(1); }

// Accepting and rejecting both end here. The flag is dropped before the window hides, since hiding
// takes the focus from the current box and could otherwise start a recalculation during the close.
void F_DECLARACION130::done(int resultado) {
    booActivo = false;
    QDialog::done(resultado);
}
