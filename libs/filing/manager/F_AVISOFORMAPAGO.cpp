/*
 * Shows the form of payment a declaration will be filed with and lets the user accept it, change
 * it or cancel. The caller fills in the public members and calls Mostrar, which sets the texts and
 * runs the dialog; MEM_PAN shows the part that depends on the form of payment. Accepting first
 * stores the bank data through booGuardar and closes the window only if that worked. Changing
 * works on copies in F_CAMBIARFP, which come back only when that dialog is accepted. The outcome
 * is left in booAceptar and booModificado.
 */
#include "libs/filing/manager/F_AVISOFORMAPAGO.h"

#include "libs/filing/manager/Disposicion.h"
#include "libs/filing/manager/F_CAMBIARFP.h"
#include "libs/filing/manager/IGrabarDatosBanco.h"
#include "libs/filing/manager/clsGesPresentacion.h"
#include "platform/ui/dialogs.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

using Disposicion::Colocar;
using Disposicion::Control;

F_AVISOFORMAPAGO::F_AVISOFORMAPAGO(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_AVISOFORMAPAGO"));
    setModal(true);
    // Wide enough for the method's name and the whole IBAN, in bold, in either language.
    setFixedSize(Twips::aPixeles(6600, 2550));
    m_frame1 = Control<QFrame>(this, "Frame1");
    m_frame1->setFrameShape(QFrame::Box);
    Colocar(m_frame1, 60, 60, 6480, 1860);
    m_image1 = Control<QLabel>(m_frame1, "Image1");
    m_image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    Colocar(m_image1, 120, 480, 480, 480);
    for (int i = 0; i < 4; ++i) {
        // The labels are children of the frame, so their positions below count from its corner and
        // not from the window's.
        m_lbl[i] = Control<QLabel>(m_frame1, "Lbl", i);
        m_lbl[i]->setWordWrap(true);
    }
    QFont negrita = m_lbl[1]->font();
    negrita.setBold(true);
    m_lbl[1]->setFont(negrita);
    m_lbl[2]->setFont(negrita);
    Colocar(m_lbl[0], 120, 90, 6240, 450);
    Colocar(m_lbl[1], 720, 600, 2160, 300);
    Colocar(m_lbl[2], 2940, 600, 3420, 300);
    // A wrapping label could break the account at the blanks between its groups, and the label is
    // only one line high.
    m_lbl[2]->setWordWrap(false);
    Colocar(m_lbl[3], 720, 1020, 5640, 720);
    // Left edges and widths go together by index: the first button ends at 1620, the second runs
    // from 1740 to 4380, and the third ends at 6480.
    const int izquierdas[] = {120, 1740, 4980};
    const int anchos[] = {1500, 2640, 1500};
    for (int i = 0; i < 3; ++i) {
        m_cmd[i] = Control<QPushButton>(this, "Cmd", i);
        Colocar(m_cmd[i], izquierdas[i], 2040, anchos[i], 405);
        connect(m_cmd[i], &QPushButton::clicked, this, [this, i] { Cmd_Click(i); });
    }
}

QString F_AVISOFORMAPAGO::strIdioma() const {
    // Without a filing manager the texts fall back to Castilian.
    return objGesPresentacion ? objGesPresentacion->strIdioma() : QStringLiteral("C");
}

void F_AVISOFORMAPAGO::Mostrar() {
    // Reset on each showing, so that leaving by the close box reads as not accepted.
    booAceptar = false;
    Form_Load();
    ui::execDialog(*this);
}

void F_AVISOFORMAPAGO::Form_Load() {
    const bool c = strIdioma() == QLatin1String("C");
    auto t = [c](const char* cas, const char* eus) { return QString::fromUtf8(c ? cas : eus); };
    setWindowTitle(t("Forma de Pago", "Ordainketa Mota"));
    m_cmd[0]->setText(t("&Aceptar", "&Onartu"));
    m_cmd[1]->setText(t("Cambiar &Forma de Pago", "&Aldatu Ordainketa Mota"));
    m_cmd[2]->setText(t("&Cancelar", "&Ezeztatu"));
    m_lbl[0]->setText(t("La Declaración será tramitada con la siguiente forma de pago",
                        "Aitorpena ordainbide honen bidez bideratuko dute"));
    // The caller can rule out a change of payment through booNoCambiarFP, which must be set before
    // Mostrar because it is read only here.
    m_cmd[1]->setEnabled(!booNoCambiarFP);
    ui::trapErrorsVoid(QStringLiteral("MEM_PAN"), [&] { MEM_PAN(); });
}

QString F_AVISOFORMAPAGO::strCuentaMostrada() const {
    if (booCodigoIBAN) {
        QStringList grupos;
        // The 24 characters are cut into six groups of four, so 'ES00111122223333' followed by
        // eight more reads 'ES00 1111 2222 3333' and two further groups. The result is 29
        // characters long.
        for (int i = 0; i < 24; i += 4) grupos.append(strCodigoIBAN.mid(i, 4));
        return grupos.join(QLatin1Char(' '));
    }
    // The older account form joins its four parts with dashes, for instance
    // 1111-2222-33-4444444444.
    return QStringList({strEntidad.trimmed(), strSucursal.trimmed(), strDC.trimmed(), strCuenta.trimmed()})
        .join(QLatin1Char('-'));
}

// Runs on loading and again after a change of payment, so each branch both shows its own label and
// hides the other's. Otherwise the account or the note from before would stay on the window.
void F_AVISOFORMAPAGO::MEM_PAN() {
    const bool c = strIdioma() == QLatin1String("C");
    auto t = [c](const char* cas, const char* eus) { return QString::fromUtf8(c ? cas : eus); };
    if (booDomiciliacion) {
        m_lbl[1]->setText(t("Domiciliación", "Banku Helbideraketa"));
        m_lbl[2]->setText(strCuentaMostrada());
        m_lbl[3]->hide();
        m_lbl[2]->show();
    } else {
        m_lbl[1]->setText(t("Carta de Pago", "Ordain gutuna"));
        m_lbl[3]->setText(t("NOTA: Las declaraciones con carta de pago no podrán ser anuladas una vez transmitidas",
                            "OHARRA: Ordainketa-gutuna duten aitorpenak ezin izango dituzte ezereztu igorri ostean"));
        m_lbl[2]->hide();
        m_lbl[3]->show();
    }
}

// Hands the bank-data object its members and has it store them.
bool F_AVISOFORMAPAGO::booGuardar() {
    // The object belongs to the filing manager and is only borrowed here. If either is absent the
    // result is false, which Cmd_Click treats as data not stored.
    IGrabarDatosBanco* banco = objGesPresentacion ? objGesPresentacion->objGrabDatosBanco() : nullptr;
    if (!banco) return false;
    banco->strNif = strNif;
    banco->strCuenta = strCuenta;
    banco->strDC = strDC;
    banco->strEntidad = strEntidad;
    banco->strSucursal = strSucursal;
    banco->strIdioma = strIdioma();
    banco->lngEjercicio = lngEjercicio;
    banco->strPeriodo = strPeriodo;
    banco->lngContador = lngContador;
    banco->strModelo = strModelo;
    banco->strCodigoIBAN = strCodigoIBAN;
    banco->booCodigoIBAN = booCodigoIBAN;
    return banco->booMEM_BAS();
}

void F_AVISOFORMAPAGO::Cmd_Click(int index) {
    // Any click first withdraws an earlier acceptance; only a successful save sets it again.
    booAceptar = false;
    if (index == 0) {
        // The false handed to trapErrors is the result when booGuardar throws, so an error and a
        // refused save take the same path.
        const bool guardado = ui::trapErrors(QStringLiteral("cmd_Click"), false, [&] { return booGuardar(); });
        if (!guardado) {
            // The filing would go on with bank data that were not stored.
            ui::msgBox(strIdioma() == QLatin1String("C")
                           ? QStringLiteral("No se han podido guardar los datos bancarios de la declaración.")
                           : QStringLiteral("Ezin izan dira aitorpenaren banku-datuak gorde."),
                       ui::Icon::Exclamation, ui::Buttons::OK, Disposicion::strTituloCajas());
            // The window stays open, leaving the user free to try again, change the payment or
            // cancel.
            return;
        }
        booAceptar = true;
        accept();
    } else if (index == 1) {
        F_CAMBIARFP cambio(this);
        // The dialog works on copies, so cancelling it leaves this window's data as they were.
        // Only the filing manager is shared, through its pointer.
        cambio.booDomiciliacion = booDomiciliacion;
        cambio.strCuenta = strCuenta;
        cambio.strEntidad = strEntidad;
        cambio.strDC = strDC;
        cambio.strSucursal = strSucursal;
        cambio.strNif = strNif;
        cambio.lngEjercicio = lngEjercicio;
        cambio.strPeriodo = strPeriodo;
        cambio.lngContador = lngContador;
        cambio.strModelo = strModelo;
        cambio.strCodigoIBAN = strCodigoIBAN;
        cambio.booCodigoIBAN = booCodigoIBAN;
        cambio.objGesPresentacion = objGesPresentacion;
        cambio.Mostrar();
        if (cambio.booAceptar) {
            // Nothing in this class sets it back to false, so it stays set even if the user then
            // cancels this window.
            booModificado = true;
            // Only the payment data come back. The tax number, year, period, counter and model
            // identify the declaration and keep the values held here.
            strCuenta = cambio.strCuenta;
            strEntidad = cambio.strEntidad;
            strSucursal = cambio.strSucursal;
            strDC = cambio.strDC;
            booDomiciliacion = cambio.booDomiciliacion;
            strCodigoIBAN = cambio.strCodigoIBAN;
            booCodigoIBAN = cambio.booCodigoIBAN;
            MEM_PAN();
        }
    } else {
        // booAceptar is already false at this point, so the caller sees a cancelled dialog.
        reject();
    }
}
