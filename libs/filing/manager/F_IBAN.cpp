/*
 * Works out a Spanish IBAN from the four parts of an account number. Each change in a box checks
 * the parts and either stores and shows the IBAN or empties both, so once a change is handled the
 * stored value is empty or 24 characters long. Accepting hands that value to the caller and is
 * refused while it is empty; cancelling sets a flag instead. Other ways of closing are stopped in
 * the key handler and in the overridden reject.
 */
#include "libs/filing/manager/F_IBAN.h"

#include "libs/filing/manager/Disposicion.h"
#include "libs/general/clsIBAN.h"
#include "libs/general/clsValBanco.h"
#include "platform/ui/dialogs.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using Disposicion::Colocar;
using Disposicion::Control;

F_IBAN::F_IBAN(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_IBAN"));
    setModal(true);
    // No close box: only the two buttons close it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(Twips::aPixeles(6600, 3600));
    const QString gris = QStringLiteral("background-color: rgb(224, 224, 224);");
    const QString amarillo = QStringLiteral("background-color: rgb(255, 255, 192);");
    m_frame1 = Control<QFrame>(this, "Frame1");
    // The selectors go by object name because QLabel derives from QFrame: a plain QFrame rule
    // would turn the labels inside grey as well.
    m_frame1->setStyleSheet(QStringLiteral("QFrame#Frame1, QFrame#fraIBAN { %1 }").arg(gris));
    Colocar(m_frame1, 60, 60, 6480, 2880);
    m_lblMSG = Control<QLabel>(m_frame1, "lblMSG");
    m_lblMSG2 = Control<QLabel>(m_frame1, "lblMSG2");
    for (QLabel* l : {m_lblMSG, m_lblMSG2}) {
        l->setWordWrap(true);
        l->setStyleSheet(amarillo);
    }
    Colocar(m_lblMSG, 120, 120, 6240, 720);
    Colocar(m_lblMSG2, 120, 900, 6240, 720);
    m_fraIBAN = Control<QFrame>(m_frame1, "fraIBAN");
    Colocar(m_fraIBAN, 120, 1680, 6240, 1140);
    // The first caption starts at the frame's edge and the row sits a little
    // to the right, so that "Entitatea" fits as "Entidad" does.
    const int izquierdas[] = {960, 2520, 3660, 4800};
    const int etiquetas[] = {0, 1620, 3180, 4080};
    const int anchos[] = {600, 600, 360, 1380};
    const int longitudes[] = {4, 4, 2, 10};
    for (int i = 0; i < 4; ++i) {
        m_lbl[i] = Control<QLabel>(m_fraIBAN, "lbl", i);
        m_lbl[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Each caption ends 60 twips before its box: the first runs from 0 to 900 and its box
        // starts at 960.
        Colocar(m_lbl[i], etiquetas[i], 120, izquierdas[i] - etiquetas[i] - 60, 285);
        m_txt[i] = Control<QLineEdit>(m_fraIBAN, "Txt", i);
        // booValidar demands these same lengths; a smaller limit here would make a valid account
        // impossible to enter.
        m_txt[i]->setMaxLength(longitudes[i]);
        Colocar(m_txt[i], izquierdas[i], 120, anchos[i], 285);
        connect(m_txt[i], &QLineEdit::textChanged, this, [this] { Txt_Change(); });
    }
    m_lbl[4] = Control<QLabel>(m_fraIBAN, "lbl", 4);
    m_lblIBAN = Control<QLabel>(m_fraIBAN, "lblIBAN");
    m_lblIBAN->setAlignment(Qt::AlignCenter);
    for (QLabel* l : {m_lbl[4], m_lblIBAN}) {
        QFont negrita = l->font();
        negrita.setBold(true);
        l->setFont(negrita);
    }
    Colocar(m_lbl[4], 60, 660, 1380, 285);
    Colocar(m_lblIBAN, 1500, 660, 4620, 285);
    for (int i = 0; i < 2; ++i) {
        m_cmd[i] = Control<QPushButton>(this, "cmd", i);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // press one.
        m_cmd[i]->setAutoDefault(false);
        connect(m_cmd[i], &QPushButton::clicked, this, [this, i] { cmd_Click(i); });
    }
    Colocar(m_cmd[0], 3960, 3060, 1200, 405);
    Colocar(m_cmd[1], 5280, 3060, 1200, 405);
}

void F_IBAN::Mostrar() {
    Form_Load();
    ui::execDialog(*this);
}

void F_IBAN::Form_Load() {
    const bool c = strIdioma == QLatin1String("C");
    auto t = [c](const char* cas, const char* eus) { return QString::fromUtf8(c ? cas : eus); };
    setWindowTitle(t("Cálculo IBAN", "IBANen kalkulua"));
    m_cmd[0]->setText(t("&Aceptar", "&Onartu"));
    m_cmd[1]->setText(t("&Cancelar", "&Ezeztatu"));
    m_lbl[0]->setText(t("Entidad", "Entitatea"));
    m_lbl[1]->setText(t("Sucursal", "Bulegoa"));
    m_lbl[2]->setText(t("D.C.", "K.D."));
    m_lbl[3]->setText(t("Cuenta", "Kontua"));
    m_lbl[4]->setText(t("Código IBAN", "IBAN kodea"));
    m_lblMSG->setText(t("A partir del 1 de febrero de 2014 el identificador de cuenta que se debe utilizar en la zona "
                        "SEPA(zona única de pagos en euros) es el IBAN(International Bank Account Number).",
                        "2014ko otsailaren 1etik aurrera, SEPA gunean (eurotan ordaintzeko gune bakarra) erabili behar "
                        "den kontuaren identifikatzailea IBAN (International Bank Account Number) kodea izango da."));
    m_lblMSG2->setText(t("Si usted lo desconoce  puede introducir su número de cuenta como lo venía realizando "
                         "anteriormente y el programa le calculará automáticamente el IBAN.",
                         "Baldin eta ez badakizu kode hori, zeure kontu-zenbakia sar dezakezu, orain arte egiten "
                         "zenuenez, eta programak modu automatikoan kalkulatuko du zuri dagokizun IBAN zenbakia."));
    // For Spanish each message loses 120 twips of height and the rest moves up, keeping gaps of
    // 60: the first ends at 720, the second runs from 780 to 1380 and the account frame starts at
    // 1440. The moves are relative to the current place, so a second load of the same object would
    // shift everything again; F_CAMBIARFP creates a new one for each use.
    if (c) {
        auto arriba = [](QWidget* w, int twips) { w->move(w->x(), w->y() - Twips::aPixeles(twips)); };
        auto menos = [](QWidget* w, int twips) { w->resize(w->width(), w->height() - Twips::aPixeles(twips)); };
        menos(m_lblMSG, 120);
        arriba(m_lblMSG2, 120);
        menos(m_lblMSG2, 120);
        arriba(m_fraIBAN, 240);
        menos(m_frame1, 240);
        arriba(m_cmd[0], 120);
        m_cmd[1]->move(m_cmd[1]->x(), m_cmd[0]->y());
    }
}

// Needs each part at full length before the bank check. As the boxes take no more characters than
// that, a trimmed text of full length had no spaces around it, so the untrimmed text can be used
// here and in Txt_Change.
bool F_IBAN::booValidar() {
    const int longitudes[] = {4, 4, 2, 10};
    for (int i = 0; i < 4; ++i) {
        if (m_txt[i]->text().trimmed().size() != longitudes[i]) return false;
    }
    clsValBanco banco;
    banco.strEntidad(m_txt[0]->text());
    banco.strSucursal(m_txt[1]->text());
    banco.strDC(m_txt[2]->text());
    banco.strCuenta(m_txt[3]->text());
    return banco.booValidar();
}

void F_IBAN::Txt_Change() {
    // Cleared before the check, so that the IBAN of the previous account cannot be accepted after
    // an edit.
    m_calculado.clear();
    if (!booValidar()) {
        m_lblIBAN->clear();
        return;
    }
    const QString cuenta = m_txt[0]->text() + m_txt[1]->text() + m_txt[2]->text() + m_txt[3]->text();
    QString dc4;
    if (clsIBAN().booCalcularDC4_Spain(cuenta, dc4)) m_calculado = dc4 + cuenta;
    // Also catches a failed calculation, which leaves the text empty. A good one has 4 characters
    // from dc4 and 20 from the account.
    if (m_calculado.size() != 24) {
        m_calculado.clear();
        ui::msgBox(QStringLiteral("longitud del código iban errónea"), ui::Icon::None, ui::Buttons::OK);
        m_lblIBAN->clear();
        return;
    }
    QStringList grupos;
    // Six groups of four, for display; m_calculado itself keeps no separators, as F_CAMBIARFP cuts
    // the result by position.
    for (int i = 0; i < 24; i += 4) grupos.append(m_calculado.mid(i, 4));
    m_lblIBAN->setText(grupos.join(QStringLiteral(" - ")));
}

void F_IBAN::cmd_Click(int index) {
    if (index == 1) {
        booCancelado = true;
        // The flag is up only during this call, so that a reject() arriving through the override
        // meanwhile passes too.
        m_cerrando = true;
        QDialog::reject();
        m_cerrando = false;
        return;
    }
    if (m_calculado.isEmpty()) {
        ui::msgBox(strIdioma == QLatin1String("C")
                       ? QStringLiteral("Cuenta incorrecta o incompleta. Revise los datos introducidos")
                       : QStringLiteral("Okerrezko edo guztiz betetugabeko kontua. Sartutako datuak berrikusi"),
                   ui::Icon::Critical, ui::Buttons::OK, windowTitle());
        m_txt[3]->setFocus();
        return;
    }
    strIBAN = m_calculado;
    accept();
}

void F_IBAN::reject() {
    // Esc and the window manager close nothing: only the cancel button does.
    if (m_cerrando) QDialog::reject();
}

// Takes these keys before QDialog sees them: it would reject on Esc and press the default button,
// if there is one, on Enter.
void F_IBAN::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
