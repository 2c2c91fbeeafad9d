/*
 * Asks for a printer and a number of copies before a list is printed. Loading fills the printer
 * box through the shared printer object, which must not be null, and starts with one copy.
 * Accepting stores both choices in members and closes unless the count is 0. A flag tells the
 * caller whether those values count: it is set just before an accepted close and cleared when the
 * dialog is rejected.
 */
#include "libs/filing/manager/F_IMP_BASICA.h"

#include "libs/filing/dialogs/clsImpresoraActual.h"
#include "libs/filing/manager/Disposicion.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

using Disposicion::Colocar;
using Disposicion::Control;

F_IMP_BASICA::F_IMP_BASICA(std::shared_ptr<clsImpresoraActual> impresora, QWidget* parent)
    : QDialog(parent), m_impresora(std::move(impresora)) {
    setObjectName(QStringLiteral("F_IMP_BASICA"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Twips::aPixeles(5400, 2160));
    m_fra = Control<QFrame>(this, "Fra", 0);
    m_fra->setStyleSheet(QStringLiteral("QFrame#Fra { background-color: rgb(224, 224, 224); }"));
    Colocar(m_fra, 60, 60, 5280, 1500);
    m_lbl[0] = Control<QLabel>(m_fra, "lbl", 0);
    m_lbl[0]->setWordWrap(true);
    Colocar(m_lbl[0], 120, 60, 5040, 450);
    m_cboImpresoras = Control<QComboBox>(m_fra, "cboImpresoras");
    Colocar(m_cboImpresoras, 120, 540, 5040, 315);
    m_lbl[1] = Control<QLabel>(m_fra, "lbl", 1);
    Colocar(m_lbl[1], 120, 1020, 900, 255);
    m_txt = Control<QLineEdit>(m_fra, "Txt", 1);
    m_txt->setAlignment(Qt::AlignCenter);
    // Lets eventFilter select the whole text when this box gets the focus, so that typing replaces
    // the old count.
    m_txt->installEventFilter(this);
    Colocar(m_txt, 1080, 990, 480, 285);
    m_lbl[2] = Control<QLabel>(m_fra, "lbl", 4);
    m_lbl[2]->hide();
    for (int i = 0; i < 2; ++i) {
        m_cmd[i] = Control<QPushButton>(this, "cmd", i);
        Colocar(m_cmd[i], 2880 + i * 1260, 1680, 1200, 375);
        connect(m_cmd[i], &QPushButton::clicked, this, [this, i] { cmd_Click(i); });
    }
    m_cmd[0]->setDefault(true);
    // Tab goes from the copies to the buttons and reaches the printer list last, although that
    // list stands above them.
    setTabOrder(m_txt, m_cmd[0]);
    setTabOrder(m_cmd[0], m_cmd[1]);
    setTabOrder(m_cmd[1], m_cboImpresoras);
}

void F_IMP_BASICA::Mostrar() {
    booAceptarPulsado = false;
    Form_Load();
    ui::execDialog(*this);
}

void F_IMP_BASICA::Form_Load() {
    const bool c = strIdioma == QLatin1String("C");
    auto t = [c](const char* cas, const char* eus) { return QString::fromUtf8(c ? cas : eus); };
    m_cmd[0]->setText(t("&Aceptar", "&Onartu"));
    m_cmd[1]->setText(t("&Cancelar", "&Ezeztatu"));
    m_lbl[0]->setText(t("Seleccione la impresora en la que desea imprimir el listado",
                        "Zerrenda inprimatzeko erabili nahi duzun inprimagailua aukeratu"));
    m_lbl[1]->setText(t("Copias", "Kopiak"));
    setWindowTitle(t("Selección de declaraciones", "Aitorpenen hautapena"));
    // Two characters as typed; a text the program sets may be longer, as the
    // copies are read from whatever the box holds.
    if (!m_txt->validator()) {
        // Made once and owned by the box, so loading again adds no second one. The pattern limits
        // the length only; it does not demand digits.
        m_txt->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral(".{0,2}")), m_txt));
    }
    m_txt->setText(QStringLiteral("1"));
    m_impresora->CargarCombo(*m_cboImpresoras);
    // Must follow CargarCombo, which fills the list. With no printer in it, accept stays disabled.
    m_cmd[0]->setEnabled(m_cboImpresoras->count() > 0);
    m_txt->setFocus();
    m_txt->selectAll();
}

void F_IMP_BASICA::cmd_Click(int index) {
    booAceptarPulsado = false;
    if (index == 1) {
        reject();
        return;
    }
    // Both values are stored before the count is tested, so after a refusal they hold what was
    // refused while booAceptarPulsado stays false.
    lngCopias = vb::CLng(vb::Val(m_txt->text()));
    strImpresora = m_cboImpresoras->currentIndex() >= 0 ? m_cboImpresoras->currentText() : QString();
    if (lngCopias != 0) {
        booAceptarPulsado = true;
        accept();
        return;
    }
    ui::msgBox(strIdioma == QLatin1String("C") ? QStringLiteral("El número de copias no puede ser 0")
                                               : QStringLiteral("0 aldaki inprimatzeko eskatu duzu"),
               ui::Icon::Information, ui::Buttons::OK, windowTitle());
    m_txt->setFocus();
}

// Cancel, Esc and the close box all end here, so the flag is cleared whichever is used.
void F_IMP_BASICA::reject() {
    booAceptarPulsado = false;
    QDialog::reject();
}

bool F_IMP_BASICA::eventFilter(QObject* objeto, QEvent* evento) {
    // The event still goes on to the base class, so the box handles its focus as usual.
    if (objeto == m_txt && evento->type() == QEvent::FocusIn) m_txt->selectAll();
    return QDialog::eventFilter(objeto, evento);
}
