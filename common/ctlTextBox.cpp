#include "common/ctlTextBox.h"

#include "common/BFG_FOR.h"
#include "common/ControlesFormulario.h"
#include "common/FCC.h"
#include "platform/vb/conversion.h"
#include "platform/vb/strings.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPalette>

#include <cmath>
#include <limits>

namespace {

constexpr qint32 kBlanco = 0xFFFFFF;
constexpr qint32 kAzul = 0xFF0000;  // blue in the platform's byte order
constexpr qint32 kNegro = 0x000000;

const QString kDigitos = QStringLiteral("0123456789");
const QString kLetras = QStringLiteral("ABCDEFGHIJKLMNÑOPQRSTUVWXYZ");
// Characters the system's files and statements cannot carry safely.
const QString kRefusedAscii = QStringLiteral("<>[]'\"|*#\n\r");

bool esFormatoConocido(const QString& f) {
    static const QStringList conocidos = {"FECHA", "HORA", "TEXTO", "NUMERO", "IMPORTE", "CODIGO"};
    return conocidos.contains(f);
}

}  // namespace

ctlTextBox::ctlTextBox(QWidget* parent) : QWidget(parent), m_txt(new QLineEdit(this)) {
    m_txt->setObjectName(QStringLiteral("txt"));
    m_txt->setAcceptDrops(false);  // dropped text would pass by the key filter
    m_txt->installEventFilter(this);
    setFocusProxy(m_txt);
    colores(kBlanco, kNegro);
    connect(m_txt, &QLineEdit::textChanged, this, &ctlTextBox::Change);
    m_txt->setGeometry(0, 0, width(), height());
}

// --- members ------------------------------------------------------------

bool ctlTextBox::booTabStop() const { return m_txt->focusPolicy() & Qt::TabFocus; }

void ctlTextBox::booTabStop(bool valor) { m_txt->setFocusPolicy(valor ? Qt::StrongFocus : Qt::ClickFocus); }

bool ctlTextBox::esNumerico() const {
    return m_formato == u"NUMERO" || m_formato == u"IMPORTE";
}

QString ctlTextBox::strCaracteresAceptados() const {
    if (esNumerico()) return kDigitos + QStringLiteral(",.") + (m_signo ? QStringLiteral("-") : QString());
    if (m_formato == u"CODIGO") return kDigitos;
    if (m_formato != u"TEXTO" || m_cualquierCaracter) return QString();
    QString aceptados;
    if (m_digitos) aceptados += kDigitos;
    if (m_alfabeticos) aceptados += kLetras + kLetras.toLower();
    if (m_espacios) aceptados += u' ';
    return aceptados + m_otrosCaracteres;
}

// Runs no events of its own: a window may call it while it is being shown.
void ctlTextBox::Enfocar() {
    m_txt->setFocus(Qt::OtherFocusReason);
    GotFocus();
}

void ctlTextBox::strCodigo(const QString& valor) { m_codigo = vb::UCase(vb::Trim(valor)); }

// The number the code starts with: its leading digits, blanks among them
// skipped, "." as decimal point; halves go to the even neighbour.
qint32 ctlTextBox::lngCodigo() const {
    QString numero;
    bool punto = false;
    for (QChar c : m_codigo) {
        if (c == u' ') continue;
        if (c.isDigit() && c.unicode() < 128) numero += c;
        else if (c == u'.' && !punto) { punto = true; numero += c; }
        else break;
    }
    bool ok = false;
    const double valor = numero.toDouble(&ok);
    if (!ok) return 0;
    const double redondeado = std::nearbyint(valor);
    if (redondeado < std::numeric_limits<qint32>::min() || redondeado > std::numeric_limits<qint32>::max())
        return 0;
    return qint32(redondeado);
}

QString ctlTextBox::Text() const { return vb::Trim(m_txt->text()); }

void ctlTextBox::Text(const QString& valor) {
    m_txt->setText(vb::Trim(valor));
    // A value put in from outside shows its beginning, as a box the user is not in
    // should; the caret of a box being typed in stays where the typing left it.
    if (!m_txt->hasFocus()) m_txt->setCursorPosition(0);
}

void ctlTextBox::lngMaxLength(qint32 valor) { m_maxLength = valor; }

QString ctlTextBox::strToolTipText() const { return m_txt->toolTip(); }

void ctlTextBox::strToolTipText(const QString& valor) { m_txt->setToolTip(valor); }

void ctlTextBox::intAlineacion(qint16 valor) {
    const Qt::Alignment horizontal = valor == 1 ? Qt::AlignRight : valor == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    if (valor >= 0 && valor <= 2) m_alineacion = valor;
    m_txt->setAlignment(horizontal | Qt::AlignVCenter);
}

bool ctlTextBox::Enabled() const { return m_txt->isEnabled(); }

void ctlTextBox::Enabled(bool valor) {
    m_txt->setEnabled(valor);
    lngBackColor(kBlanco);
}

void ctlTextBox::lngBackColor(qint32 valor) {
    m_backColor = valor;
    QPalette paleta = m_txt->palette();
    paleta.setColor(QPalette::Base, ControlesFormulario::ColorVB(valor));
    m_txt->setPalette(paleta);
}

void ctlTextBox::strFormato(const QString& valor) {
    const QString formato = vb::UCase(vb::Trim(valor));
    m_formato = esFormatoConocido(formato) ? formato : QStringLiteral("TEXTO");
}

void ctlTextBox::colores(qint32 fondo, qint32 texto) {
    lngBackColor(fondo);
    QPalette paleta = m_txt->palette();
    paleta.setColor(QPalette::Text, ControlesFormulario::ColorVB(texto));
    m_txt->setPalette(paleta);
}

void ctlTextBox::resizeEvent(QResizeEvent*) { m_txt->setGeometry(0, 0, width(), height()); }

// --- key filter ----------------------------------------------------------

std::optional<QChar> ctlTextBox::filtrar(QChar c, const QString& texto, bool haySeleccion) const {
    if (c.unicode() < 127) {
        if (kRefusedAscii.contains(c)) return std::nullopt;
    } else if (c != u'ñ' && c != u'Ñ') {
        return std::nullopt;
    }
    if (texto.size() >= m_maxLength && !haySeleccion) return std::nullopt;
    if (m_formato == u"TEXTO" && m_mayusculas) c = c == u'ñ' ? u'Ñ' : c.toUpper();
    const QString aceptados = strCaracteresAceptados();
    if (!aceptados.isEmpty() && !aceptados.contains(c)) return std::nullopt;
    if (!m_prohibidos.isEmpty() && m_prohibidos.contains(c)) return std::nullopt;
    return c;
}

// Whether a number or amount would hold more digits than the box can keep.
bool ctlTextBox::excedeLimites(const QString& candidato) const {
    const qint32 limiteEntero = m_maximoDigitos - m_decimales;
    if (!esNumerico() || limiteEntero < 1) return false;
    QString signo, entero, decimales;
    BFG_FOR::voidTrocearNumeroAutomatico(candidato, signo, entero, decimales);
    return entero.size() > limiteEntero || decimales.size() > std::max(m_decimales, 0);
}

QString ctlTextBox::textoConInsercion(const QString& insercion) const {
    QString texto = m_txt->text();
    int desde = m_txt->cursorPosition();
    if (m_txt->hasSelectedText()) {
        desde = m_txt->selectionStart();
        texto.remove(desde, m_txt->selectedText().size());
    }
    return texto.insert(desde, insercion);
}

// True when the event has been dealt with here (refused or inserted).
bool ctlTextBox::teclaPulsada(QKeyEvent* evento) {
    if (evento->matches(QKeySequence::Paste)) {
        PegarDesde(QClipboard::Clipboard);
        return true;
    }
    // The box's own shortcuts (select all, copy, cut, undo) insert nothing: they
    // pass before any character is weighed. Ctrl with Alt is AltGr on some
    // keyboards and writes characters, so it goes through the filter.
    const Qt::KeyboardModifiers mandos = evento->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (mandos && !(evento->modifiers() & Qt::AltModifier)) return false;
    const QString texto = evento->text();
    if (texto.size() != 1) return false;  // cursor keys, function keys: no character
    const QChar c = texto[0];
    // Control characters (backspace, tab, delete, Enter, which still reaches
    // the window's default button) are editing keys, not text.
    if (c.unicode() < 32 || c.unicode() == 127) return false;
    const std::optional<QChar> aceptado = filtrar(c, m_txt->text(), m_txt->hasSelectedText());
    if (!aceptado) return true;
    if (excedeLimites(textoConInsercion(QString(*aceptado)))) return true;
    m_txt->insert(QString(*aceptado));
    return true;
}

bool ctlTextBox::Pegar(const QString& texto) {
    // A cell copied from a sheet brings its line break; blanks around a number are no part of it.
    QString recortado = texto;
    while (!recortado.isEmpty() && QStringLiteral(" \t\r\n").contains(recortado.back())) recortado.chop(1);
    while (!recortado.isEmpty() && QStringLiteral(" \t\r\n").contains(recortado.front())) recortado.remove(0, 1);
    // A text the box cannot hold whole is not taken in part: the host is told why.
    if (const qsizetype largo = textoConInsercion(recortado).size(); m_maxLength > 0 && largo > m_maxLength) {
        m_largoDicho = isSignalConnected(QMetaMethod::fromSignal(&ctlTextBox::PegadoDemasiadoLargo));
        emit PegadoDemasiadoLargo(largo, m_maxLength);
        return false;
    }
    QString insercion;
    QString resto = m_txt->hasSelectedText() ? textoConInsercion(QString()) : m_txt->text();
    bool haySeleccion = m_txt->hasSelectedText();
    for (QChar c : recortado) {
        const std::optional<QChar> aceptado = filtrar(c, resto, haySeleccion);
        if (!aceptado || aceptado->unicode() < 32) return false;
        insercion += *aceptado;
        resto += *aceptado;
        haySeleccion = false;
    }
    if (insercion.isEmpty() || excedeLimites(textoConInsercion(insercion))) return false;
    m_txt->insert(insercion);
    return true;
}

void ctlTextBox::PegarDesde(QClipboard::Mode modo) { PegarOAvisar(QApplication::clipboard()->text(modo)); }

void ctlTextBox::PegarOAvisar(const QString& texto) {
    m_largoDicho = false;
    if (!Pegar(texto) && !m_largoDicho) QApplication::beep();
}

void ctlTextBox::menuContextual(const QPoint& donde) {
    QMenu* menu = m_txt->createStandardContextMenu();
    if (QAction* pegar = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
        disconnect(pegar, nullptr, nullptr, nullptr);
        connect(pegar, &QAction::triggered, this, [this] { PegarDesde(QClipboard::Clipboard); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(donde);
}

bool ctlTextBox::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto != m_txt) return QWidget::eventFilter(objeto, evento);
    switch (evento->type()) {
    case QEvent::KeyPress:
        return teclaPulsada(static_cast<QKeyEvent*>(evento));
    case QEvent::InputMethod: {
        auto* im = static_cast<QInputMethodEvent*>(evento);
        if (im->commitString().isEmpty() || !im->preeditString().isEmpty()) return false;
        PegarOAvisar(im->commitString());
        return true;
    }
    case QEvent::ContextMenu:
        menuContextual(static_cast<QContextMenuEvent*>(evento)->globalPos());
        return true;
    case QEvent::MouseButtonPress: {
        // The click that brings the focus in keeps the text selected, as tabbing
        // in does: typing then replaces the value instead of adding to it.
        const bool entrada = m_clicEntrada;
        m_clicEntrada = false;
        return entrada && static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(evento)->button() != Qt::MiddleButton) return false;
        PegarDesde(QClipboard::Selection);
        return true;
    case QEvent::FocusIn: {
        const auto razon = static_cast<QFocusEvent*>(evento)->reason();
        // A window that opens gives its first box the focus as it comes to the
        // front: that is the box's focus gain, and its text is selected as any
        // other way in selects it. Coming back to the front where the box had
        // the focus leaves the caret where the user left it.
        const bool vuelta = razon == Qt::PopupFocusReason || (razon == Qt::ActiveWindowFocusReason && m_enfocada);
        if (!vuelta) GotFocus();
        m_clicEntrada = razon == Qt::MouseFocusReason;
        return false;
    }
    case QEvent::FocusOut: {
        const auto razon = static_cast<QFocusEvent*>(evento)->reason();
        if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason) LostFocus();
        m_clicEntrada = false;
        return false;
    }
    default:
        return false;
    }
}

// --- focus ---------------------------------------------------------------

void ctlTextBox::GotFocus() {
    m_enfocada = true;
    m_valorGotFocus = m_txt->text();
    m_txt->setSelection(0, int(m_txt->text().size()));
    colores(kAzul, kBlanco);
}

void ctlTextBox::LostFocus() {
    m_enfocada = false;
    m_txt->deselect();
    m_txt->setCursorPosition(0);
    colores(kBlanco, kNegro);
    if (Text().isEmpty() || !esNumerico()) return;
    recortarDigitos();
    // The screen form reads "." as the thousands separator: a lone point that the
    // box took as the decimal separator must become the comma it stands for.
    const QString conComa = FCC::strPuntoAComa(m_txt->text());
    if (conComa != m_txt->text()) m_txt->setText(conComa);
}

void ctlTextBox::recortarDigitos() {
    QString signo, entero, decimales;
    BFG_FOR::voidTrocearNumeroAutomatico(Text(), signo, entero, decimales);
    const qint32 limiteEntero = m_maximoDigitos - m_decimales;
    if (limiteEntero < 1) return;
    if (entero.size() <= limiteEntero && decimales.size() <= m_decimales) return;
    if (entero.size() > limiteEntero) entero = entero.right(limiteEntero);
    if (decimales.size() > m_decimales) decimales = decimales.left(std::max(m_decimales, 0));
    QString nuevo = signo + (entero.isEmpty() ? QStringLiteral("0") : entero);
    if (!decimales.isEmpty()) nuevo += u',' + decimales;
    m_txt->setText(nuevo);
}
