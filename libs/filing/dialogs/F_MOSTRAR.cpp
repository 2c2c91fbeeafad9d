/*
 * Shows a collection of text lines in a plain-text or list view and prints the same collection.
 * Loading first records the controls' geometry, then fills the printers, appends the file's lines
 * to the collection and copies it into the view of the chosen style. Widening the window comes
 * last, because it needs the loaded lines and the resize handler needs the recorded geometry.
 * Style, file and title must therefore be set before Mostrar.
 */
#include "libs/filing/dialogs/F_MOSTRAR.h"

#include "common/BFG_IMP.h"
#include "common/Twips.h"
#include "libs/filing/dialogs/clsImpresoraActual.h"
#include "platform/print/surface.h"
#include "platform/ui/dialogs.h"
#include "platform/win/codepage.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>

namespace {

const QString kFormLoad = QStringLiteral("Form Load");

using Twips::Colocar;

// Both views and AnchoParaLineas use this one font, so the width measured for a line matches the
// width it takes on screen.
QFont Courier() {
    QFont letra(QStringLiteral("Courier New"));
    letra.setStyleHint(QFont::Monospace);
    letra.setPointSizeF(8.25);
    return letra;
}

}  // namespace

// Without a printer object the window makes its own, so m_impresora is used untested; m_mensajes
// can later become null through colMensajes and is tested where it is read.
F_MOSTRAR::F_MOSTRAR(std::shared_ptr<clsImpresoraActual> impresora, QWidget* parent)
    : QDialog(parent),
      m_impresora(impresora ? std::move(impresora) : std::make_shared<clsImpresoraActual>()),
      m_mensajes(vb::Collection::create()) {
    CrearControles();
}

F_MOSTRAR::~F_MOSTRAR() = default;

void F_MOSTRAR::CrearControles() {
    setObjectName(QStringLiteral("F_MOSTRAR"));
    // A sizable window with its own close box, whatever the desktop does with tool windows.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    resize(Twips::aPixeles(6045, 4710));
    // Created before its siblings, so it lies beneath them. The other controls are children of the
    // dialog, not of the frame.
    m_fra = new QFrame(this);
    m_fra->setObjectName(QStringLiteral("Fra"));
    m_fra->setStyleSheet(QStringLiteral("QFrame#Fra { background-color: rgb(224, 224, 224); }"));
    Colocar(m_fra, 0, 0, 6105, 4725);
    m_cboImpresoras = new QComboBox(this);
    m_cboImpresoras->setObjectName(QStringLiteral("cboImpresoras"));
    Colocar(m_cboImpresoras, 120, 210, 5265, 315);
    m_cmd = new QPushButton(this);
    m_cmd->setObjectName(QStringLiteral("cmd"));
    m_cmd->setIcon(QIcon::fromTheme(QStringLiteral("document-print"), style()->standardIcon(QStyle::SP_DialogSaveButton)));
    Colocar(m_cmd, 5490, 180, 405, 375);
    connect(m_cmd, &QPushButton::clicked, this, &F_MOSTRAR::cmd_Click);
    m_txtMensajes = new QPlainTextEdit(this);
    m_txtMensajes->setObjectName(QStringLiteral("txtMensajes"));
    m_txtMensajes->setReadOnly(true);
    m_txtMensajes->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_txtMensajes->setFont(Courier());
    m_txtMensajes->hide();
    // The two views share one place and both start hidden; Form_Load shows the one the style asks
    // for.
    Colocar(m_txtMensajes, 90, 630, 5835, 3855);
    m_lstMensajes = new QListWidget(this);
    m_lstMensajes->setObjectName(QStringLiteral("lstMensajes"));
    m_lstMensajes->setFont(Courier());
    m_lstMensajes->hide();
    Colocar(m_lstMensajes, 90, 630, 5835, 3840);
}

void F_MOSTRAR::AddMensaje(const QString& p_strMensaje) {
    m_mensajes->Add(p_strMensaje);
}

void F_MOSTRAR::Clear() {
    if (!m_mensajes) m_mensajes = vb::Collection::create();
    m_mensajes->Clear();
}

void F_MOSTRAR::CargarFichero() {
    if (m_fichero.isEmpty()) return;
    QFile fichero(m_fichero);
    if (!fichero.open(QIODevice::ReadOnly)) return;
    const QString texto = win::fromAnsi(fichero.readAll());
    // With CR and LF for the two control characters, A CR LF CR LF B LF C gives three lines: A, an
    // empty one, and B LF C, whose line feed stays inside the line.
    QString linea;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c != QLatin1Char('\r')) {
            linea.append(c);
            continue;
        }
        AddMensaje(linea);
        linea.clear();
        if (i + 1 < texto.size() && texto.at(i + 1) == QLatin1Char('\n')) ++i;
    }
    // Catches a last line that has no carriage return; a file that ends in one gains no extra
    // empty line.
    if (!linea.isEmpty()) AddMensaje(linea);
}

void F_MOSTRAR::Mostrar() {
    Form_Load();
    ui::execDialog(*this);
}

void F_MOSTRAR::Form_Load() {
    m_ventana = size();
    m_fraTam = m_fra->size();
    m_lstTam = m_lstMensajes->size();
    m_cboAncho = m_cboImpresoras->width();
    m_cmdIzquierda = m_cmd->x();
    m_medidasTomadas = true;
    if (m_estilo == 1) {
        m_txtMensajes->clear();
        m_txtMensajes->show();
    } else if (m_estilo == 2) {
        m_lstMensajes->show();
        m_lstMensajes->clear();
    }
    // An empty caption stays empty: the desktop would put the program's name in its place.
    setWindowTitle(m_titulo.isEmpty() ? QStringLiteral(" ") : m_titulo);
    // Each step is trapped by itself, so an error while listing printers does not keep the lines
    // from being shown.
    ui::trapErrorsVoid(kFormLoad, [&] { CargarImpresoras(); });
    ui::trapErrorsVoid(kFormLoad, [&] { CargarFichero(); });
    ui::trapErrorsVoid(kFormLoad, [&] { MostrarLineas(); });
    AnchoParaLineas();
}

// The window opens wide enough for its longest line, as far as the screen allows;
// the controls follow through the resize.
void F_MOSTRAR::AnchoParaLineas() {
    if (!m_mensajes) return;
    const QFontMetrics medida(Courier());
    int mayor = 0;
    for (const QVariant& linea : *m_mensajes) mayor = std::max(mayor, medida.horizontalAdvance(linea.toString()));
    QWidget* lista = m_estilo == 1 ? static_cast<QWidget*>(m_txtMensajes) : static_cast<QWidget*>(m_lstMensajes);
    const int margen = style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 12;
    // Adds what surrounds the list to what the text needs. A window of 403, a list of 389, a
    // longest line of 600 and a margin of 30 give 403 + 600 + 30 - 389 = 644; an available screen
    // width of 700 cuts that to 630.
    int ancho = width() + mayor + margen - lista->width();
    if (const QScreen* pantalla = screen()) ancho = std::min(ancho, pantalla->availableGeometry().width() * 9 / 10);
    if (ancho > width()) resize(ancho, height());
}

void F_MOSTRAR::CargarImpresoras() {
    m_impresora->CargarCombo(*m_cboImpresoras);
    if (m_cboImpresoras->count() == 0) {
        m_cboImpresoras->setEnabled(false);
        m_cmd->setEnabled(false);
        m_cmd->setToolTip(BFG_IMP::strSinImpresora(m_idioma));
    }
}

void F_MOSTRAR::MostrarLineas() {
    if (!m_mensajes) return;
    QString texto;
    for (const QVariant& linea : *m_mensajes) {
        if (m_estilo == 1) {
            // A line feed inside a line is a character of that line, not a break.
            texto += linea.toString().replace(QLatin1Char('\n'), QChar(0x240A)) + QStringLiteral("\n");
        } else if (m_estilo == 2) {
            m_lstMensajes->addItem(linea.toString());
        }
    }
    // Replaces the whole text at once, while the list grows item by item and relies on the clear
    // in Form_Load.
    if (m_estilo == 1) m_txtMensajes->setPlainText(texto);
}

void F_MOSTRAR::cmd_Click() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        if (m_mensajes && m_mensajes->Count() > 0) {
            // The printer chosen in the list, which becomes the library's current one.
            if (m_cboImpresoras->currentIndex() >= 0) m_impresora->booSeleccionar(m_cboImpresoras->currentText());
            print::Surface& impresora = m_impresora->Impresora();
            impresora.setFontName(QStringLiteral("Courier New"));
            impresora.setFontSize(8.25);
            for (const QVariant& linea : *m_mensajes) impresora.print(linea.toString());
            impresora.endDoc();
        }
    } catch (...) {
        // Any failure while printing ends here and is not rethrown, so the wait cursor is still
        // restored below.
        m_impresora->AbandonarTrabajo();
    }
    QApplication::restoreOverrideCursor();
}

void F_MOSTRAR::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (!m_medidasTomadas) return;
    // Measured from the size at load, not from the last event, so shrinking and growing back
    // returns the controls to their recorded sizes without drift.
    const int dW = width() - m_ventana.width();
    const int dH = height() - m_ventana.height();
    // A negative result keeps the current size: a combo recorded at 351 with dW at -400 would come
    // to -49, so it stays as it is.
    auto medida = [](int v, int anterior) { return v < 0 ? anterior : v; };
    m_fra->resize(medida(m_fraTam.width() + dW, m_fra->width()), medida(m_fraTam.height() + dH, m_fra->height()));
    // Both views take the size recorded for the list, the hidden one included.
    for (QWidget* lista : {static_cast<QWidget*>(m_lstMensajes), static_cast<QWidget*>(m_txtMensajes)}) {
        lista->resize(medida(m_lstTam.width() + dW, lista->width()), medida(m_lstTam.height() + dH, lista->height()));
    }
    m_cboImpresoras->resize(medida(m_cboAncho + dW, m_cboImpresoras->width()), m_cboImpresoras->height());
    m_cmd->move(m_cmdIzquierda + dW, m_cmd->y());
}
