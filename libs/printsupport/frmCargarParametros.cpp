/*
 * Builds a parameter form from a collection of definitions and stores what was typed in an INI
 * file. The caller sets the definitions and the default switch, has the rows created, and then
 * runs the dialog. Accepting collects the rows' values under their parameter names and writes each
 * to its definition's section and entry. Controls carry their row number as a property, by which
 * the shared browse slot finds its row.
 */
#include "libs/printsupport/frmCargarParametros.h"

#include "common/BFG_FIC.h"
#include "common/FuncionesBasicas.h"
#include "common/Twips.h"
#include "platform/print/printers.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"
#include "platform/vb/strings.h"
#include "platform/win/folders.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace {

// These measures are in twips; row n starts at 200 + 325 * (n - 1), so row 3 is at 850.
constexpr int kAncho = 11085;
constexpr int kPrimeraFila = 200;
constexpr int kAltoFila = 325;
// The logo ends at 2055; Aceptar (window height - 1450) starts just below it.
constexpr int kAltoMinimo = 3600;

// A blank and a point 44 times, then a blank.
QString guiaPuntos() { return QStringLiteral(" .").repeated(44) + QLatin1Char(' '); }

QString campo(const vb::CollectionPtr& fila, const char* nombre) { return fila->Item(nombre).toString(); }

// Our own logo: the initials on the blue of the print module's windows.
QPixmap logo() {
    // At 15 twips a pixel this is exactly the label's 2370 by 1905 twips, so the picture is not
    // stretched at that scale.
    QPixmap imagen(158, 127);
    imagen.fill(QColor(224, 224, 224));
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 0, 160));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(6, 6, 146, 115), 14, 14);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(52);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(6, 6, 146, 115), Qt::AlignCenter, QStringLiteral("VOV"));
    return imagen;
}

// Controls of one kind share an object name across the rows; "Index" tells them apart.
template <typename W>
W* crear(QWidget* padre, const char* nombre, int indice) {
    auto* w = new W(padre);
    w->setObjectName(QString::fromLatin1(nombre));
    w->setProperty("Index", indice);
    return w;
}

}  // namespace

frmCargarParametros::frmCargarParametros(QWidget* parent) : QDialog(parent), colValores(vb::Collection::create()) {
    setObjectName(QStringLiteral("frmCargarParametros"));
    setWindowTitle(QStringLiteral("Cargar Parámetros"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    QPalette fondo = palette();
    fondo.setColor(QPalette::Window, QColor(224, 224, 224));
    setPalette(fondo);
    setAutoFillBackground(true);
    // The program folder may be read-only and is shared by every user: what one
    // user typed is remembered in that user's own folder.
    strFicheroINI = strFicheroRecordado();

    auto* img = new QLabel(this);
    img->setObjectName(QStringLiteral("imgVOV"));
    img->setPixmap(logo());
    img->setScaledContents(true);
    colocar(img, 8670, 150, 2370, 1905);

    m_cmdAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    m_cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    m_cmdAceptar->setDefault(true);
    m_cmdCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    connect(m_cmdAceptar, &QPushButton::clicked, this, &frmCargarParametros::cmdAceptar_Click);
    connect(m_cmdCancelar, &QPushButton::clicked, this, &frmCargarParametros::cmdCancelar_Click);
    crearPlantillas();
    setFixedSize(Twips::aPixeles(kAncho, intAltoTwips(0)));
}

QString frmCargarParametros::strFicheroRecordado() {
    return BFG_FIC::strComponerRuta(win::userFolder(), QStringLiteral("~FicPar.ini"));
}

// Eight rows ask for 3300 and get the minimum of 3600; ten rows get 3950.
int frmCargarParametros::intAltoTwips(int p_intFilas) { return std::max(kAltoFila * p_intFilas + 700, kAltoMinimo); }

void frmCargarParametros::colocar(QWidget* control, int izquierda, int arriba, int ancho, int alto) {
    control->setGeometry(QRect(Twips::aPixelesPunto(izquierda, arriba), Twips::aPixeles(ancho, alto)));
}

// Index 0 belongs to these hidden controls, which never enter m_filas; real rows are numbered from
// 1.
void frmCargarParametros::crearPlantillas() {
    crear<QLabel>(this, "lblEntradaTexto", 0)->hide();
    crear<QLineEdit>(this, "txtEntradaParametro", 0)->hide();
    crear<QPushButton>(this, "cmdEscogerFichero", 0)->hide();
    crear<QComboBox>(this, "cboLista", 0)->hide();
}

QString frmCargarParametros::strRecordado(const vb::CollectionPtr& def) const {
    QString valor = FuncionesBasicas::INI_strLeerString(strFicheroINI, campo(def, "SECCION_INI"),
                                                        campo(def, "ENTRADA_INI"), QString());
    // A remembered value of blanks alone counts as nothing remembered. Without booValdef it is
    // shown as it stands.
    if (booValdef && vb::Trim(valor).isEmpty()) valor = campo(def, "VALOR_DEFECTO");
    return valor;
}

void frmCargarParametros::crearFila(const vb::CollectionPtr& def, int fila, int arriba) {
    auto* etiqueta = crear<QLabel>(this, "lblEntradaTexto", fila);
    etiqueta->setText(campo(def, "ENTRADA_INI") + guiaPuntos());
    etiqueta->setAttribute(Qt::WA_TranslucentBackground);
    colocar(etiqueta, 180, arriba + 10, 3075, 255);

    // A kind the window does not know gets a plain text box.
    const QString tipo = vb::UCase(vb::Trim(campo(def, "TIPO_CONTROL_PANTALLA")));
    const bool esLista = tipo == QLatin1String("PRI");
    // The button is made for each row, even where it stays hidden, because the tab chain below and
    // the Fila record both rely on it.
    auto* boton = crear<QPushButton>(this, "cmdEscogerFichero", fila);
    boton->setText(QStringLiteral("..."));
    colocar(boton, 7980, arriba, 435, 315);
    connect(boton, &QPushButton::clicked, this, &frmCargarParametros::cmdEscogerFichero_Click);
    boton->setVisible(tipo == QLatin1String("SFC"));

    const QString valor = strRecordado(def);
    Fila f{nullptr, nullptr, boton};
    if (esLista) {
        auto* lista = crear<QComboBox>(this, "cboLista", fila);
        lista->setEditable(false);
        const QStringList impresoras = print::printers::names();
        lista->addItems(impresoras);
        const auto encontrada = print::printers::find(impresoras, valor);
        // A remembered printer that is no longer found gives way to the first in the list; with no
        // printers nothing is selected, and accepting then takes an empty text.
        lista->setCurrentIndex(encontrada ? impresoras.indexOf(*encontrada) : (impresoras.isEmpty() ? -1 : 0));
        f.entrada = lista;
    } else {
        f.texto = crear<QLineEdit>(this, "txtEntradaParametro", fila);
        f.texto->setText(valor);
        f.entrada = f.texto;
    }
    // Accepting uses this name both as the key of the value and to find the definition again.
    f.entrada->setProperty("Tag", campo(def, "NOMBRE"));
    colocar(f.entrada, 3360, arriba, 4515, 315);
    // A child added to a window already on screen stays hidden until shown, and accepting skips
    // hidden entries.
    f.entrada->setVisible(true);
    etiqueta->setVisible(true);
    // Each row follows the previous row's browse button, so Tab walks the rows
    // top to bottom; chaining entry to entry would leave the buttons stacked
    // at the end in reverse.
    if (!m_filas.isEmpty()) setTabOrder(m_filas.back().boton, f.entrada);
    setTabOrder(f.entrada, boton);
    m_filas.push_back(f);
}

bool frmCargarParametros::booCrearControles() {
    try {
        int arriba = kPrimeraFila;
        int fila = 1;
        // colPlantillaForm must be set before this call, since the constructor leaves it null.
        for (const QVariant& item : *colPlantillaForm) {
            crearFila(item.value<vb::CollectionPtr>(), fila, arriba);
            arriba += kAltoFila;
            ++fila;
        }
        // The counter ends one past the last row, hence the subtraction. With ten rows the height
        // is 3950, which puts Aceptar at 2500 and Cancelar at 2950.
        const int alto = intAltoTwips(fila - 1);
        setFixedSize(Twips::aPixeles(kAncho, alto));
        colocar(m_cmdAceptar, 9210, alto - 1450, 1485, 435);
        colocar(m_cmdCancelar, 9210, alto - 1000, 1485, 435);
        return true;
    } catch (const vb::Error& e) {
        ui::msgBox(e.description(), ui::Icon::None, ui::Buttons::OKCancel, QStringLiteral("booCrearControles"));
    } catch (const std::exception& e) {
        ui::msgBox(QString::fromLocal8Bit(e.what()), ui::Icon::None, ui::Buttons::OKCancel,
                   QStringLiteral("booCrearControles"));
    }
    return false;
}

void frmCargarParametros::cmdAceptar_Click() {
    booAceptar = true;
    // Starting from an empty collection lets a second try add the same names after a failed one,
    // which may have left some behind.
    colValores = vb::Collection::create();
    try {
        // The INI file can only be created in a folder that exists; mkpath also succeeds when it
        // is already there.
        QDir().mkpath(QFileInfo(strFicheroINI).absolutePath());
        for (const Fila& f : m_filas) {
            if (f.entrada->isHidden()) continue;
            // A null text pointer marks a printer row, whose entry was created as a QComboBox, so
            // the cast holds.
            const QString texto = f.texto ? f.texto->text() : static_cast<QComboBox*>(f.entrada)->currentText();
            const QString nombre = f.entrada->property("Tag").toString();
            colValores->Add(texto, nombre);
            const auto def = colPlantillaForm->collection(nombre);
            // A result of 0 means the value was not stored. The loop goes on, so the remaining
            // values are still collected and the window still closes.
            if (FuncionesBasicas::INI_intEscribirString(strFicheroINI, campo(def, "SECCION_INI"),
                                                        campo(def, "ENTRADA_INI"), texto) == 0)
                booNoGuardado = true;
        }
    } catch (...) {
        // The window stays open so that the user can correct or cancel.
        booAceptar = false;
        // Returning before accept() is what keeps the dialog running.
        return;
    }
    accept();
}

void frmCargarParametros::cmdCancelar_Click() {
    booAceptar = false;
    reject();
}

void frmCargarParametros::cmdEscogerFichero_Click() {
    const int fila = sender()->property("Index").toInt();
    // Rows are appended in order from number 1, so row n sits at position n - 1. A row without a
    // text box has nowhere to put a path.
    if (fila < 1 || fila > m_filas.size() || !m_filas[fila - 1].texto) return;
    QFileDialog dialogo(this, QStringLiteral("Seleccione un Archivo"), QString(), QStringLiteral("*.*"));
    dialogo.setObjectName(QStringLiteral("cdlSeleccionarFichero"));
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setFileMode(QFileDialog::ExistingFile);
    // Cancelling the file dialog leaves the row's text as it was.
    if (ui::execDialog(dialogo) != QDialog::Accepted) return;
    const QStringList elegidos = dialogo.selectedFiles();
    if (!elegidos.isEmpty()) m_filas[fila - 1].texto->setText(elegidos.first());
}
