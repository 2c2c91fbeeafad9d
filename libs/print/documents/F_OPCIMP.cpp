/*
 * Asks for printer, copies and pages in a modal window and turns the page choice into a checked
 * list of page numbers. Form_Load fills the printer list and enables Accept only when there is a
 * printer and a usable page range, so the caller must set the page limits before Mostrar. On
 * Accept, cmd_Click builds colPaginas through AgregarRango, directly or by way of
 * booAgregarIntervalo for typed text. The printer and copies are written only once the pages are
 * settled. A bad range keeps the window open, while cancelling or closing it leaves colPaginas
 * empty.
 */
#include "libs/print/documents/F_OPCIMP.h"

#include "common/BFG_IMP.h"
#include "common/BFG_STR.h"
#include "common/Controles.h"
#include "common/PasosConAviso.h"
#include "common/Twips.h"
#include "common/clsGesMSG.h"
#include "libs/print/documents/F_LISTA_PAGINAS.h"
#include "platform/print/printers.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cmath>
#include <limits>

namespace MotorImpresion {

namespace {

constexpr int kAnchoVentana = 5430;
constexpr int kAltoVentana = 3885;

using Twips::Colocar;

// The engine's controls may carry a tag as well.
template <typename T>
T* Control(QWidget* padre, const char* nombre, int indice = -1, const char* tag = nullptr) {
    auto* c = Controles::Control<T>(padre, nombre, indice);
    if (tag) c->setProperty("Tag", QString::fromLatin1(tag));
    return c;
}

// The picture of the list button: a small list of lines with ticks.
QIcon iconoLista() {
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(QPen(QColor(0, 0, 128), 1));
    // Three rows 5 pixels apart: the boxes start at y 2, 7 and 12, and the last ends at 15, just
    // inside the 16-pixel picture.
    for (int i = 0; i < 3; ++i) {
        g.drawRect(1, 2 + i * 5, 3, 3);
        g.drawLine(6, 3 + i * 5, 14, 3 + i * 5);
    }
    return QIcon(p);
}

// A whole number from a number read in full, halves to even; nothing beyond 32 bits.
std::optional<qint32> entero(double valor) {
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4. The test below is written as a
    // negated "in range" so that NaN, which fails every comparison, is turned down too.
    const double r = std::nearbyint(valor);
    if (!(r >= std::numeric_limits<qint32>::min() && r <= std::numeric_limits<qint32>::max())) return std::nullopt;
    return qint32(r);
}

}  // namespace

F_OPCIMP::F_OPCIMP(QWidget* parent) : QDialog(parent), colPaginas(vb::Collection::create()) { CrearControles(); }

F_OPCIMP::~F_OPCIMP() = default;

void F_OPCIMP::CrearControles() {
    setObjectName(QStringLiteral("F_OPCIMP"));
    setWindowTitle(QStringLiteral("Opciones de impresión de BORRADORES _"));
    setModal(true);
    setFixedSize(Twips::aPixeles(kAnchoVentana, kAltoVentana));
    m_lbl[1] = Control<QLabel>(this, "lbl", 1, "MSG:IMPRESORA");
    m_lbl[1]->setText(QStringLiteral("Impresora _"));
    Colocar(m_lbl[1], 120, 120, 5190, 255);
    m_cboImpresoras = Control<QComboBox>(this, "cboImpresoras");
    Colocar(m_cboImpresoras, 120, 375, 5190, 330);
    m_lbl[0] = Control<QLabel>(this, "lbl", 0, "MSG:NUM_COPIAS");
    m_lbl[0]->setText(QStringLiteral("Número de copias _"));
    Colocar(m_lbl[0], 120, 900, 3000, 255);
    m_txtCopias = Control<QLineEdit>(this, "txtCopias");
    m_txtCopias->setText(QStringLiteral("1"));
    m_txtCopias->setAlignment(Qt::AlignCenter);
    Colocar(m_txtCopias, 3240, 855, 900, 330);
    const char* opciones[] = {"Imprimir BORRADOR de  la página actual _", "Imprimir BORRADORES de todas las páginas _",
                              "Imprimir BORRADORES de las páginas seleccionadas. _"};
    const char* codigos[] = {"MSG:BORRADOR_PAGINA", "MSG:BORRADOR_TODAS", "MSG:BORRADOR_SELECCION"};
    for (int i = 0; i < 3; ++i) {
        m_optOpciones[i] = Control<QRadioButton>(this, "optOpciones", i, codigos[i]);
        m_optOpciones[i]->setText(QString::fromUtf8(opciones[i]));
        Colocar(m_optOpciones[i], 120, 1395 + i * 330, 5190, 285);
        connect(m_optOpciones[i], &QRadioButton::clicked, this, [this, i] { optOpciones_Click(i); });
    }
    // setChecked doesn't emit clicked, so optOpciones_Click doesn't run here. The range controls
    // are disabled by hand at the end of this method to match.
    m_optOpciones[0]->setChecked(true);
    m_lblRango = Control<QLabel>(this, "lblRango", -1, "MSG:RANGO");
    m_lblRango->setText(QStringLiteral("Indique las páginas y los rangos separados por comas  p.e: 1, 5, 4-8 _"));
    m_lblRango->setWordWrap(true);
    Colocar(m_lblRango, 375, 2400, 4935, 420);
    m_txtRango = Control<QLineEdit>(this, "txtRango");
    Colocar(m_txtRango, 375, 2850, 4395, 330);
    m_cmdRango = Control<QPushButton>(this, "cmdRango");
    m_cmdRango->setToolTip(QStringLiteral("TTT:SELECCION_LISTA"));
    m_cmdRango->setIcon(iconoLista());
    Colocar(m_cmdRango, 4860, 2835, 450, 360);
    connect(m_cmdRango, &QPushButton::clicked, this, [this] { cmdRango_Click(); });
    const char* botones[] = {"&Aceptar _", "&Cancelar _"};
    const char* botonesMsg[] = {"MSG:ACEPTAR_BOTON", "MSG:CANCELAR_BOTON"};
    for (int i = 0; i < 2; ++i) {
        m_cmd[i] = Control<QPushButton>(this, "cmd", i, botonesMsg[i]);
        m_cmd[i]->setText(QString::fromUtf8(botones[i]));
        m_cmd[i]->setAutoDefault(false);
        Colocar(m_cmd[i], 2760 + i * 1320, 3360, 1230, 390);
        connect(m_cmd[i], &QPushButton::clicked, this, [this, i] { cmd_Click(i); });
    }
    m_cmdRango->setAutoDefault(false);
    // Lets eventFilter select the whole text when either box gets the focus.
    for (QLineEdit* e : {m_txtCopias, m_txtRango}) e->installEventFilter(this);
    QWidget* orden[] = {m_txtCopias, m_cboImpresoras, m_optOpciones[0], m_optOpciones[1], m_optOpciones[2],
                        m_txtRango, m_cmdRango, m_cmd[0], m_cmd[1]};
    // setTabOrder links one pair at a time, so the chain has to be built from first to last.
    for (size_t i = 1; i < std::size(orden); ++i) setTabOrder(orden[i - 1], orden[i]);
    m_txtRango->setEnabled(false);
    m_lblRango->setEnabled(false);
    m_cmdRango->setEnabled(false);
}

// The loaded mark is set first, so the show event that follows Mostrar doesn't load again and add
// every printer to the box a second time.
void F_OPCIMP::Form_Load() {
    m_cargada = true;
    PasosConAviso paso(QStringLiteral("Form_Load"));
    colPaginas = vb::Collection::create();
    m_impresoraSeleccionada = false;
    m_paginasValidas = false;
    // Accept stays off until the printers and page limits have been looked at, whatever happens in
    // the steps between.
    m_cmd[0]->setEnabled(false);
    paso([&] {
        if (objGestorMensajes) objGestorMensajes->CargarMensajes(this, QStringLiteral("TITULO_OPCIONES_IMPRESION"), true);
    });
    paso([&] { CargarImpresoras(); });
    // Limits 1 to 12 are valid. The initial 0 and 0, or 1 to 0 for a document without pages, leave
    // Accept disabled.
    m_paginasValidas = lngPaginaMin > 0 && lngPaginaMax >= lngPaginaMin;
    m_cmd[0]->setEnabled(m_impresoraSeleccionada && m_paginasValidas);
}

// Static, so a caller can ask before building the window. Without a message object the language
// passed on is empty.
bool F_OPCIMP::booHayImpresora(const clsGesMSG* mensajes, const QString& titulo) {
    if (print::printers::any()) return true;
    ui::msgBox(BFG_IMP::strSinImpresora(mensajes ? mensajes->strIdioma() : QString()), ui::Icon::Information,
               ui::Buttons::OK, titulo);
    return false;
}

void F_OPCIMP::Mostrar() {
    if (!m_cargada) Form_Load();
    ui::execDialog(*this);
}

void F_OPCIMP::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    if (!m_cargada) Form_Load();
    // Taking the focus also selects the text through eventFilter, so typing replaces the initial
    // 1.
    m_txtCopias->setFocus();
}

// The printer named by the caller, else the default one, else the first.
void F_OPCIMP::CargarImpresoras() {
    m_impresoraSeleccionada = false;
    // Counts from 1, with 0 meaning no match. The name is compared after adding it, so a match on
    // the third printer gives 3 and the box is set to index 2. If two names match, the later one
    // wins.
    int indice = 0;
    try {
        const QStringList instaladas = print::printers::names();
        if (!instaladas.isEmpty()) {
            // The default name is stored in the public member so that the loop below has one name
            // to look for in both cases.
            if (strImpresora.isEmpty()) strImpresora = print::printers::defaultName();
            for (const QString& nombre : instaladas) {
                m_cboImpresoras->addItem(nombre);
                if (nombre.trimmed().compare(strImpresora.trimmed(), Qt::CaseInsensitive) == 0)
                    indice = m_cboImpresoras->count();
            }
        }
        // A named printer that is no longer installed falls back to the first in the list.
        if (indice == 0 && m_cboImpresoras->count() > 0) indice = 1;
        if (indice >= 1 && indice <= m_cboImpresoras->count()) {
            m_cboImpresoras->setCurrentIndex(indice - 1);
            m_impresoraSeleccionada = true;
        }
    } catch (...) {
    }
}

// Options count from 1 here, while the buttons' own indices count from 0. A result of 0 means none
// is checked.
qint32 F_OPCIMP::intOpcionSeleccionada() const {
    for (int i = 0; i < 3; ++i)
        if (m_optOpciones[i]->isChecked()) return i + 1;
    return 0;
}

void F_OPCIMP::optOpciones_Click(int) {
    // Reads the state of the third button instead of the index, so the range controls follow what
    // is checked whichever option was clicked.
    const bool rango = m_optOpciones[2]->isChecked();
    m_txtRango->setEnabled(rango);
    m_lblRango->setEnabled(rango);
    m_cmdRango->setEnabled(rango);
}

bool F_OPCIMP::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::FocusIn)
        if (auto* e = qobject_cast<QLineEdit*>(objeto))
            QTimer::singleShot(0, e, [e] { e->selectAll(); });
    return QDialog::eventFilter(objeto, evento);
}

// Neither button is the default or the cancel button: Enter and Escape do nothing.
void F_OPCIMP::keyPressEvent(QKeyEvent* evento) {
    switch (evento->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Accepting the key without passing it on keeps it from QDialog, which would close the
        // window on Escape.
        evento->accept();
        return;
    default:
        QDialog::keyPressEvent(evento);
    }
}

// Replaces the typed range with the ticked pages. Rows 2, 3 and 7 become "2, 3, 7", a form
// booAgregarIntervalo can read back. Cancelling the picker leaves the text as it was.
void F_OPCIMP::cmdRango_Click() {
    ui::trapErrorsVoid(QString(), [&] {
        F_LISTA_PAGINAS lista(this);
        lista.objGesMensajes = objGestorMensajes;
        lista.colPaginas = colPaginasDocumento;
        lista.booModoSeleccion = true;
        lista.Mostrar();
        if (!lista.booAceptar || !lista.colPaginasSeleccionadas) return;
        QStringList numeros;
        for (const QVariant& v : *lista.colPaginasSeleccionadas) numeros << QString::number(v.toInt());
        m_txtRango->setText(numeros.join(QStringLiteral(", ")));
    });
}

void F_OPCIMP::cmd_Click(int Index) {
    // The answer is cleared before either button is handled, so Cancel closes with no pages and
    // nothing accepted.
    colPaginas = vb::Collection::create();
    booAceptar = false;
    PasosConAviso paso(QStringLiteral("cmd_Click"));
    bool error = false;
    if (Index == 0) {
        paso([&] {
            switch (intOpcionSeleccionada()) {
            case 1: AgregarRango(lngPaginaActual, lngPaginaActual); break;
            case 2: AgregarRango(lngPaginaMin, lngPaginaMax); break;
            case 3:
                if (!booAgregarIntervalo(m_txtRango->text())) {
                    // The flag keeps the window open after the message, so that the user can
                    // correct the text.
                    error = true;
                    ui::msgBox(objGestorMensajes ? objGestorMensajes->strMensaje(QStringLiteral("ERROR_RANGO_IMPRESION"))
                                                 : QString(),
                               ui::Icon::Information);
                }
                break;
            default: break;
            }
        });
        // Printer and copies are taken over only when the pages were accepted, so a failed attempt
        // leaves strImpresora as it was.
        if (!error && !paso.fallo()) {
            paso([&] {
                strImpresora = m_cboImpresoras->currentText();
                lngCopias = vb::CLng(vb::Val(m_txtCopias->text()));
                booAceptar = true;
            });
        }
        error = error || paso.fallo();
    }
    if (error) {
        booAceptar = false;
        return;
    }
    done(booAceptar ? QDialog::Accepted : QDialog::Rejected);
}

// Reached when the window is closed by its close box. The Cancel button goes through cmd_Click to
// done(), which doesn't call reject(), so both places clear the answer.
void F_OPCIMP::reject() {
    colPaginas = vb::Collection::create();
    booAceptar = false;
    QDialog::reject();
}

// With limits 1 to 10, "1, 5, 4-8" gives 1, 5, 4, 5, 6, 7, 8: typed order is kept and the repeated
// 5 stays. On failure colPaginas may hold the pages read before the bad piece, so callers must go
// by the result.
bool F_OPCIMP::booAgregarIntervalo(const QString& texto) {
    colPaginas = vb::Collection::create();
    bool error = false;
    PasosConAviso paso(QStringLiteral("booAgregarIntervalo"));
    paso([&] {
        auto piezas = vb::Collection::create();
        BFG_STR::DescomponerCadena(texto, QStringLiteral(","), piezas, 0, true, false);
        for (const QVariant& item : *piezas) {
            if (error) break;
            const QString pieza = item.toString();
            if (pieza.contains(u'-')) {
                auto extremos = vb::Collection::create();
                BFG_STR::DescomponerCadena(pieza, QStringLiteral("-"), extremos, 0, true, false);
                qint32 desde = 0, hasta = 0;
                // The count is tested first, so Item(2) is read only when there are two ends.
                // "3-5-7" fails on the count and "8-4" because its end comes before its start.
                if (extremos->Count() != 2 || !booObtenerPagina(extremos->Item(1).toString(), desde) ||
                    !booObtenerPagina(extremos->Item(2).toString(), hasta) || hasta < desde)
                    error = true;
                else
                    AgregarRango(desde, hasta);
            } else {
                qint32 pagina = 0;
                if (booObtenerPagina(pieza, pagina)) AgregarRango(pagina, pagina);
                else error = true;
            }
        }
    });
    // Text that yields no page at all, such as an empty box, counts as an error.
    if (colPaginas->isEmpty()) error = true;
    return !error && !paso.fallo();
}

// The whole text must be numeric and the rounded number within the page limits. On failure pagina
// stays 0, which is not a page number while the lower limit is above 0.
bool F_OPCIMP::booObtenerPagina(const QString& texto, qint32& pagina) const {
    pagina = 0;
    try {
        if (!vb::IsNumeric(QVariant(texto))) return false;
        const auto valor = entero(vb::Val(texto));
        if (!valor || *valor < lngPaginaMin || *valor > lngPaginaMax) return false;
        pagina = *valor;
        return true;
    } catch (...) {
        return false;
    }
}

void F_OPCIMP::AgregarRango(qint32 desde, qint32 hasta) {
    try {
        // The counter is 64-bit so that it can step past the largest 32-bit value of hasta and end
        // the loop. Pages outside the limits are skipped without an error.
        for (qint64 p = desde; p <= hasta; ++p)
            if (p >= lngPaginaMin && p <= lngPaginaMax) colPaginas->Add(qint32(p));
    } catch (...) {
    }
}

}  // namespace MotorImpresion
