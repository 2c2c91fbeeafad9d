/*
 * Edits how a declaration is paid: direct debit with a bank account, as four parts or as an IBAN,
 * or a payment letter. The caller sets the public members, including the flag that picks the
 * account form, and then shows the dialog, which copies them to the boxes. Accepting copies the
 * boxes back and, for a direct debit, checks the members before closing. A second dialog can work
 * out the IBAN from an account number and put it in the boxes.
 */
#include "libs/filing/manager/F_CAMBIARFP.h"

#include "libs/filing/manager/Disposicion.h"
#include "libs/filing/manager/F_IBAN.h"
#include "libs/filing/manager/clsGesPresentacion.h"
#include "libs/general/clsIBAN.h"
#include "libs/general/clsValBanco.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/taborder.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>

using Disposicion::Colocar;
using Disposicion::Control;

// Boxes 0 to 3 are entity, branch, check digits and account number; 4 to 9 are the IBAN after its
// "ES". The other methods address them by these index ranges, so the order must hold.
F_CAMBIARFP::F_CAMBIARFP(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_CAMBIARFP"));
    setModal(true);
    // Every group of the IBAN shows its four digits, with "ES" and both buttons clear of them.
    setFixedSize(Twips::aPixeles(5640, 2370));
    m_fra = Control<QFrame>(this, "Fra");
    m_fra->setFrameShape(QFrame::Box);
    Colocar(m_fra, 60, 0, 5520, 1800);
    m_opt[0] = Control<QRadioButton>(m_fra, "Opt", 0);
    Colocar(m_opt[0], 120, 120, 2400, 255);
    m_opt[1] = Control<QRadioButton>(m_fra, "Opt", 1);
    Colocar(m_opt[1], 120, 1380, 2400, 255);
    const int izquierdas[] = {360, 1320, 2280, 2880};
    const int anchos[] = {660, 660, 420, 1500};
    const int anchosEtiqueta[] = {900, 900, 540, 2040};
    // Maximum lengths by box index: 4 + 4 + 2 + 10 gives the 20 digits of an account, 2 + 5 * 4
    // the 22 digits that follow "ES" in an IBAN of 24 characters.
    const int longitudes[] = {4, 4, 2, 10, 2, 4, 4, 4, 4, 4};
    // Digits only, typed or pasted.
    auto* digitos = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    for (int i = 0; i < 4; ++i) {
        m_lbl[i] = Control<QLabel>(m_fra, "Lbl", i);
        Colocar(m_lbl[i], izquierdas[i], 450, anchosEtiqueta[i], 225);
        m_txt[i] = Control<QLineEdit>(m_fra, "Txt", i);
        Colocar(m_txt[i], izquierdas[i], 690, anchos[i], 285);
    }
    m_fraIBAN = Control<QFrame>(m_fra, "fraIBAN");
    // Placed beyond the right edge of the 5520-wide frame; Form_Load brings it to 360 when the
    // IBAN form is in use.
    Colocar(m_fraIBAN, 5600, 420, 5100, 840);
    m_lbl[4] = Control<QLabel>(m_fraIBAN, "Lbl", 4);
    Colocar(m_lbl[4], 0, 30, 2000, 225);
    m_cmdL[1] = Control<QPushButton>(m_fraIBAN, "cmdL", 1);
    m_cmdL[1]->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    Colocar(m_cmdL[1], 0, 270, 330, 285);
    m_lblIBAN = Control<QLabel>(m_fraIBAN, "lblIBAN");
    m_lblIBAN->setText(QStringLiteral("ES"));
    Colocar(m_lblIBAN, 390, 300, 300, 225);
    int x = 720;
    // The first box ends at 1140 and the next starts at 1170. After six boxes x is 4620, so the
    // button behind them runs from 4650 to 5100, the exact width of the frame.
    for (int i = 4; i < 10; ++i) {
        m_txt[i] = Control<QLineEdit>(m_fraIBAN, "Txt", i);
        const int ancho = i == 4 ? 420 : 660;
        Colocar(m_txt[i], x, 270, ancho, 285);
        x += ancho + 30;
    }
    m_cmdL[0] = Control<QPushButton>(m_fraIBAN, "cmdL", 0);
    m_cmdL[0]->setText(QStringLiteral("..."));
    Colocar(m_cmdL[0], x + 30, 270, 450, 285);
    for (int i = 0; i < 10; ++i) {
        m_txt[i]->setMaxLength(longitudes[i]);
        m_txt[i]->setValidator(digitos);
    }
    for (int i = 0; i < 2; ++i) {
        // A setChecked from code does not emit clicked, so Form_Load has to call Opt_Click itself.
        connect(m_opt[i], &QRadioButton::clicked, this, [this, i] { Opt_Click(i); });
        connect(m_cmdL[i], &QPushButton::clicked, this, [this] { cmdL_Click(); });
        m_cmd[i] = Control<QPushButton>(this, "cmd", i);
        connect(m_cmd[i], &QPushButton::clicked, this, [this, i] { cmd_Click(i); });
    }
    Colocar(m_cmd[0], 3180, 1890, 1155, 375);
    Colocar(m_cmd[1], 4425, 1890, 1155, 375);
    // Tab from top to bottom as the window shows it: "Carta de Pago" stands below the account.
    ui::setTabOrder({m_opt[0], m_txt[0], m_txt[1], m_txt[2], m_txt[3], m_cmdL[1], m_txt[4], m_txt[5], m_txt[6],
                     m_txt[7], m_txt[8], m_txt[9], m_cmdL[0], m_opt[1], m_cmd[0], m_cmd[1]});
}

QString F_CAMBIARFP::strIdioma() const {
    return objGesPresentacion ? objGesPresentacion->strIdioma() : QStringLiteral("C");
}

// Clears booAceptar first, so that a dialog shown again and then cancelled does not keep an
// earlier yes.
void F_CAMBIARFP::Mostrar() {
    booAceptar = false;
    Form_Load();
    ui::execDialog(*this);
}

void F_CAMBIARFP::Form_Load() {
    const bool c = strIdioma() == QLatin1String("C");
    auto t = [c](const char* cas, const char* eus) { return QString::fromUtf8(c ? cas : eus); };
    setWindowTitle(t("Forma de Pago", "Ordainketa Mota"));
    m_cmd[0]->setText(t("&Aceptar", "&Onartu"));
    m_cmd[1]->setText(t("&Cancelar", "&Ezeztatu"));
    m_opt[0]->setText(t("Domiciliación", "Helbideratzea"));
    m_opt[1]->setText(t("Carta de Pago", "Ordain gutuna"));
    m_lbl[0]->setText(t("Entidad", "Entitatea"));
    m_lbl[1]->setText(t("Sucursal", "Bulegoa"));
    m_lbl[2]->setText(t("D.C.", "K.D."));
    m_lbl[3]->setText(t("Numero de Cuenta", "Kontuaren Zenbakia"));
    m_lbl[4]->setText(t("Código IBAN", "IBAN kodea"));
    for (int i = 0; i < 4; ++i) {
        m_lbl[i]->setVisible(!booCodigoIBAN);
        m_txt[i]->setVisible(!booCodigoIBAN);
    }
    m_fraIBAN->setVisible(booCodigoIBAN);
    if (booCodigoIBAN) m_fraIBAN->move(Twips::aPixeles(360), m_fraIBAN->y());
    const int elegida = booDomiciliacion ? 0 : 1;
    m_opt[elegida]->setChecked(true);
    Opt_Click(elegida);
    m_fra->setEnabled(!booDeshabilitado);
    // This button is a child of the dialog, not of the frame, so disabling the frame does not
    // reach it. Cancel stays enabled.
    m_cmd[0]->setEnabled(!booDeshabilitado);
    // Has to follow Opt_Click, which empties the boxes when the payment letter is chosen; the
    // other way round, an account held in the members would not be shown.
    ui::trapErrorsVoid(QStringLiteral("MEM_PAN"), [&] { MEM_PAN(); });
}

void F_CAMBIARFP::MEM_PAN() {
    if (booCodigoIBAN) {
        const QString iban = strCodigoIBAN.trimmed();
        // A text of another length, the empty one included, cannot be split into these boxes, and
        // they are left as they are.
        if (iban.size() != 24) return;
        m_txt[4]->setText(iban.mid(2, 2));
        for (int i = 5; i < 10; ++i) m_txt[i]->setText(iban.mid(4 + (i - 5) * 4, 4));
        return;
    }
    m_txt[0]->setText(strEntidad);
    m_txt[1]->setText(strSucursal);
    m_txt[2]->setText(strDC);
    m_txt[3]->setText(strCuenta);
}

// Touches only the boxes of the form in use. Choosing the payment letter deletes what was typed;
// going back to direct debit enables the boxes but does not bring the text back.
void F_CAMBIARFP::Opt_Click(int index) {
    const bool domiciliacion = index == 0;
    const int desde = booCodigoIBAN ? 4 : 0;
    const int hasta = booCodigoIBAN ? 10 : 4;
    for (int i = desde; i < hasta; ++i) {
        if (!domiciliacion) m_txt[i]->clear();
        m_txt[i]->setEnabled(domiciliacion);
    }
    if (booCodigoIBAN) m_cmdL[1]->setEnabled(domiciliacion);
}

// Runs before the check, so after a refused accept the members already hold the refused data;
// booAceptar tells the caller whether they count.
void F_CAMBIARFP::PAN_MEM() {
    // Both account forms are emptied here, whichever the dialog shows. A direct debit overwrites
    // the form in use and leaves the other alone.
    if (m_opt[1]->isChecked()) {
        strCuenta.clear();
        strDC.clear();
        strEntidad.clear();
        strSucursal.clear();
        strCodigoIBAN.clear();
        booDomiciliacion = false;
        return;
    }
    if (booCodigoIBAN) {
        strCodigoIBAN = QStringLiteral("ES");
        for (int i = 4; i < 10; ++i) strCodigoIBAN += m_txt[i]->text().trimmed();
    } else {
        strCuenta = m_txt[3]->text().trimmed();
        strDC = m_txt[2]->text().trimmed();
        strSucursal = m_txt[1]->text().trimmed();
        strEntidad = m_txt[0]->text().trimmed();
    }
    booDomiciliacion = true;
}

// Reads the members, not the boxes, so PAN_MEM must have run. It reports an invalid account to the
// user itself; cmd_Click then just keeps the dialog open.
bool F_CAMBIARFP::booValidarDatosBancarios() {
    const bool c = strIdioma() == QLatin1String("C");
    bool valido = false;
    if (booCodigoIBAN) {
        valido = clsIBAN().booValidarCCC_IBAN(strCodigoIBAN);
        if (!valido) {
            ui::msgBox(c ? QStringLiteral("Código IBAN incorrecto") : QStringLiteral("IBAN kodea oker dago"),
                       ui::Icon::Information, ui::Buttons::OK, Disposicion::strTituloCajas());
        }
        return valido;
    }
    clsValBanco banco;
    banco.strCuenta(strCuenta);
    banco.strDC(strDC);
    banco.strSucursal(strSucursal);
    banco.strEntidad(strEntidad);
    valido = banco.booValidar();
    if (!valido) {
        ui::msgBox(c ? QStringLiteral("Datos Bancarios Incorrectos") : QStringLiteral("Banku-Datuak oker daude"),
                   ui::Icon::Information, ui::Buttons::OK, Disposicion::strTituloCajas());
    }
    return valido;
}

void F_CAMBIARFP::cmd_Click(int index) {
    QCoreApplication::processEvents();
    booAceptar = false;
    if (index == 1) {
        reject();
        return;
    }
    ui::trapErrorsVoid(QStringLiteral("PAN_MEM"), [&] { PAN_MEM(); });
    bool valido = true;
    if (m_opt[0]->isChecked()) {
        valido = ui::trapErrors(QStringLiteral("Validar Datos Bancarios"), false, [&] { return booValidarDatosBancarios(); });
    }
    if (!valido) return;
    booAceptar = true;
    accept();
}

// After a cancel the boxes keep their text. Otherwise the 24 characters are cut by position: 2 and
// 3 go to box 4, 4 to 7 to box 5, 20 to 23 to box 9. The first two are skipped because a fixed
// label shows "ES".
void F_CAMBIARFP::cmdL_Click() {
    F_IBAN iban(this);
    iban.strIdioma = strIdioma();
    iban.Mostrar();
    if (iban.booCancelado) return;
    const QString v = iban.strIBAN;
    m_txt[4]->setText(v.mid(2, 2));
    for (int i = 5; i < 10; ++i) m_txt[i]->setText(v.mid(4 + (i - 5) * 4, 4));
}
