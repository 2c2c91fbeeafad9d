/*
 * Edits one declarant in a modal dialog and writes it to the database on Aceptar. Mostrar loads
 * Datos, whose content decides between creating and modifying, and then runs the dialog.
 * booMEM_PAN carries a data set to the boxes and booPAN_MEM carries the boxes into a new one;
 * leaving a changed box makes that round trip with a recalculation in between. Aceptar reads the
 * boxes again, asks about texts that were cut, validates and saves, leaving the outcome in
 * booAceptar and DatosGrabados. The flags m_booCambios and m_booCambioNif link the boxes' change
 * signals to the work done on leaving them.
 */
#include "main/declarations/F_DECLARANTE.h"

#include "common/MensajesPrograma.h"
#include "common/ctlTextBox.h"
#include "libs/database/storage/SentenciaSQL.h"
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "libs/filing/manager/F_IBAN.h"
#include "libs/filing/manager/clsGesPresentacion.h"
#include "libs/general/clsValNIF.h"
#include "libs/objects/clsgestorObjetos.h"
#include "libs/screens/clsGestorPantallas.h"
#include "main/declarations/clsDeclarante.h"
#include "main/shell/Emblema.h"
#include "main/shell/GQ130_MAIN.h"
#include "platform/dao/busywait.h"
#include "main/shell/LongitudesDeclarantes.h"
#include "platform/dao/database.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/variant.h"
#include "platform/win/version.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kObjeto = QStringLiteral("DECLARANTE");
const QString kTituloAutoridad = QStringLiteral("Korvanko Foru Aldundia");
// The indices of the boxes Construir creates: 0 and 1 identify the declarant, 2 to 7 hold the
// IBAN, 14 to 17 the account number. eventFilter looks for the box being left in this list, so a
// box missing from it would never trigger txt_LostFocus.
constexpr int kCajas[] = {0, 1, 2, 3, 4, 5, 6, 7, 14, 15, 16, 17};

// Returns the widget it names, keeping its type, so that a widget can be created, named and placed
// in one expression.
template <typename W>
W* nombrado(W* w, const char* nombre, int indice = -1) {
    Emblema::nombrar(w, QString::fromLatin1(nombre), indice);
    return w;
}

QLabel* etiqueta(const char* texto, int indice) {
    return nombrado(new QLabel(QString::fromUtf8(texto)), "lbl", indice);
}

// Turns an unset or Null value into an empty text. It is also used for values other than the IBAN.
QString iban(const QVariant& v) { return v.isValid() && !vb::IsNull(v) ? v.toString() : QString(); }

}  // namespace

F_DECLARANTE::F_DECLARANTE(GQ130_MAIN& principal, clsGestorPantallas* pantallas, QWidget* parent)
    : QDialog(parent),
      m_principal(principal),
      m_pantallas(pantallas),
      m_declarante(std::make_unique<clsDeclarante>(principal)) {
    setObjectName(QStringLiteral("F_DECLARANTE"));
    setWindowTitle(QStringLiteral("Declarante_"));
    Construir();
}

F_DECLARANTE::~F_DECLARANTE() = default;

void F_DECLARANTE::Construir() {
    auto caja = [this](int i, int ancho) {
        auto* t = nombrado(new ctlTextBox, "txt", i);
        t->setFixedSize(ancho, 22);
        // The filter goes on the inner edit because that is the object whose focus events are
        // wanted; eventFilter therefore compares against t->txt() and not against the box itself.
        t->txt()->installEventFilter(this);
        connect(t, &ctlTextBox::Change, this, [this, i] {
            m_booCambios = true;
            if (i == 0) m_booCambioNif = true;
        });
        connect(t, &ctlTextBox::PegadoDemasiadoLargo, this, &F_DECLARANTE::AvisarPegadoLargo);
        return t;
    };

    auto* titulo = new QHBoxLayout;
    auto* escudo = nombrado(new QLabel, "imgEscudo");
    escudo->setPixmap(Emblema::pixmap(40));
    m_lblTitulo = nombrado(new QLabel(QStringLiteral("Datos del declarante_")), "lblTitulo", 0);
    QFont grande = m_lblTitulo->font();
    grande.setBold(true);
    grande.setPointSizeF(grande.pointSizeF() * 1.3);
    m_lblTitulo->setFont(grande);
    titulo->addWidget(escudo);
    titulo->addWidget(m_lblTitulo, 1);

    auto* fra0 = nombrado(new QGroupBox, "fra", 0);
    auto* datos = new QGridLayout(fra0);
    datos->addWidget(etiqueta("Nif_", 0), 0, 0);
    datos->addWidget(caja(0, 110), 0, 1, Qt::AlignLeft);
    datos->addWidget(etiqueta("Apellidos y Nombre o Razón Social_", 1), 1, 0);
    datos->addWidget(caja(1, 400), 1, 1, Qt::AlignLeft);

    auto* fra1 = nombrado(new QGroupBox(QStringLiteral("Cuenta bancaria_")), "fra", 1);
    auto* cuenta = new QGridLayout(fra1);
    auto* filaIban = new QHBoxLayout;
    filaIban->addWidget(etiqueta("IBAN:_", 2));
    // The country code is a fixed label, so the boxes hold the remaining 22 characters: 2 check
    // digits in box 2 and five groups of 4 in boxes 3 to 7.
    filaIban->addWidget(nombrado(new QLabel(QStringLiteral("ES")), "lblES"));
    filaIban->addWidget(caja(2, 34));
    for (int i = 3; i <= 7; ++i) filaIban->addWidget(caja(i, 52));
    m_cmdL = nombrado(new QPushButton(QStringLiteral("...")), "cmdL");
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press one;
    // here Enter is meant to move the focus.
    m_cmdL->setAutoDefault(false);
    m_cmdL->setFixedWidth(32);
    connect(m_cmdL, &QPushButton::clicked, this, [this] { cmdL_Click(); });
    filaIban->addWidget(m_cmdL);
    filaIban->addStretch();
    cuenta->addLayout(filaIban, 0, 0, 1, 5);
    const int anchos[] = {52, 52, 34, 120};
    for (int i = 0; i < 4; ++i) {
        // Labels run from 3 and boxes from 14: the third column, i = 2, pairs label 5 with box 16.
        cuenta->addWidget(etiqueta(i == 0 ? "Entidad_" : i == 1 ? "Sucursal_" : i == 2 ? "D.C._" : "Número de cuenta_", 3 + i),
                          1, i);
        cuenta->addWidget(caja(14 + i, anchos[i]), 2, i, Qt::AlignLeft);
    }
    cuenta->setColumnStretch(4, 1);
    auto* nota = etiqueta("Solo se podrán domiciliar las declaraciones presentadas a través de internet_", 14);
    nota->setWordWrap(true);
    cuenta->addWidget(nota, 3, 0, 1, 5);
    datos->addWidget(fra1, 2, 0, 1, 2);

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    const char* textos[] = {"&Aceptar_", "&Cancelar_"};
    for (int i = 0; i < 2; ++i) {
        m_cmd[i] = nombrado(new QPushButton(QString::fromUtf8(textos[i])), "cmd", i);
        m_cmd[i]->setAutoDefault(false);
        m_cmd[i]->setMinimumWidth(100);
        connect(m_cmd[i], &QPushButton::clicked, this, [this, i] { cmd_Click(i); });
        botones->addWidget(m_cmd[i]);
    }

    auto* todo = new QVBoxLayout(this);
    todo->addLayout(titulo);
    todo->addWidget(fra0);
    todo->addLayout(botones);
    todo->addStretch();
    // The window always opens at the size its contents ask for, in either language.
    todo->setSizeConstraint(QLayout::SetFixedSize);
}

// Searches the whole widget tree by object name and "Index" property, both set when the box was
// named. An index without a box gives nullptr, so callers that use the result directly must pass
// one that Construir created.
ctlTextBox* F_DECLARANTE::txt(int indice) const {
    for (auto* t : findChildren<ctlTextBox*>(QStringLiteral("txt")))
        if (t->property("Index").toInt() == indice) return t;
    return nullptr;
}

void F_DECLARANTE::Mostrar() {
    Cargar();
    ui::execDialog(*this);
    booActivo = false;
}

void F_DECLARANTE::Cargar() {
    ui::trapErrorsVoid(QStringLiteral("Carga de Pantalla"), [&] {
        if (m_pantallas) {
            m_pantallas->Definicion(strNombre)->booInicializarPantalla(this, strIdioma, false);
            m_pantallas->InicializarInterfaz(this, *m_principal.objGestorObjetos, strNombre, strIdioma);
        }
        booActivo = true;
        // An empty Datos means a new declarant. The instance created for it is added to Datos so
        // that booMEM_PAN below finds a declarant to show.
        if (Datos->Count() > 0) {
            // The NIF identifies an existing declarant, so it cannot be edited in a modification.
            if (m_pantallas) m_pantallas->DesHabilitar(kObjeto, QStringLiteral("NIF"), this, strNombre);
            m_booAlta = false;
        } else {
            auto instancia = vb::Collection::create();
            m_declarante->booNuevo(instancia);
            Datos->Add(instancia, kObjeto);
            m_booAlta = true;
        }
        booMEM_PAN(Datos);
        // Only a declarant already stored can have texts longer than those admitted.
        if (!m_booAlta) ComprobarLongitudesGuardadas();
    });
}

// Looks up by NIF which stored texts exceed the admitted length, notes each one with the shortened
// text this window shows, and warns once. booCortesAceptados uses those notes when saving.
void F_DECLARANTE::ComprobarLongitudesGuardadas() {
    m_cortados.clear();
    if (!m_principal.objBDEscritura || !m_principal.objBDEscritura->Dtb()) return;
    clsgestorObjetos& objetos = *m_principal.objGestorObjetos;
    const vb::CollectionPtr instancia = Datos->collection(kObjeto);
    QVariant nif{QString()};
    objetos.RecuperarValor(kObjeto, QStringLiteral("NIF"), nif, instancia);
    const LongitudesDeclarantes::Hallazgos hallados =
        LongitudesDeclarantes::delNif(m_principal, *m_principal.objBDEscritura->Dtb(), nif.toString());
    if (hallados.empty()) return;
    for (const auto& h : hallados) {
        QVariant valor{QString()};
        objetos.RecuperarValor(h.objeto, h.propiedad, valor, instancia);
        // The text is kept trimmed because the later comparison trims too; adding or removing
        // outer blanks does not count as rewriting it.
        m_cortados.push_back({h.propiedad, objetos.strDescripcion(h.objeto, h.propiedad, strIdioma).trimmed(),
                              iban(valor).trimmed(), h.longitud, h.admitida});
    }
    ui::msgBox(LongitudesDeclarantes::strTexto(m_principal, LongitudesDeclarantes::strMensaje(m_principal, 5, strIdioma),
                                               hallados, strIdioma),
               ui::Icon::Exclamation, ui::Buttons::OK, kTituloAutoridad);
}

// Asks, for each text still standing as it was cut, whether to save it that way. A stored text of
// 60 characters where 40 are admitted is asked about with both numbers, unless the user has
// rewritten it. The first answer other than Yes stops the save and moves to that box. With no cut
// texts the result is true at once.
bool F_DECLARANTE::booCortesAceptados(const vb::CollectionPtr& datos) {
    clsgestorObjetos& objetos = *m_principal.objGestorObjetos;
    const vb::CollectionPtr instancia = datos->collection(kObjeto);
    for (const TextoCortado& c : m_cortados) {
        QVariant valor{QString()};
        objetos.RecuperarValor(kObjeto, c.propiedad, valor, instancia);
        // A value the user wrote anew is the user's; the stored one cut is not.
        if (iban(valor).trimmed() != c.cortado) continue;
        const QString pregunta = LongitudesDeclarantes::strMensaje(m_principal, 6, strIdioma)
                                     .arg(c.descripcion.isEmpty() ? c.propiedad : c.descripcion,
                                          QString::number(c.longitud), QString::number(c.admitida));
        if (ui::msgBox(pregunta, ui::Icon::Question, ui::Buttons::YesNo, kTituloAutoridad, 2) ==
            ui::Answer::Yes)
            continue;
        Enfocar(c.propiedad);
        return false;
    }
    return true;
}

void F_DECLARANTE::AvisarPegadoLargo(qsizetype largo, qint32 admitidos) {
    ui::msgBox(LongitudesDeclarantes::strMensaje(m_principal, 7, strIdioma)
                   .arg(QString::number(largo), QString::number(admitidos)),
               ui::Icon::Information, ui::Buttons::OK, kTituloAutoridad);
}

// The first box takes the focus as the window shows; nothing here runs events
// of its own, so the window is laid out and painted before anything else happens.
void F_DECLARANTE::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // A window can receive further show events, for example after being hidden; the flag limits
    // the initial focus to the first, so later ones leave the user's position alone.
    if (m_booActivado) return;
    m_booActivado = true;
    // In a modification the NIF box is disabled, so the name is the first one that can take the
    // focus.
    Enfocar(m_booAlta ? QStringLiteral("NIF") : QStringLiteral("NOMBRE"));
}

// Moving the focus is a convenience, so a failure is swallowed and does not interrupt the
// validation or question that asked for it.
void F_DECLARANTE::Enfocar(const QString& propiedad) {
    try {
        if (m_pantallas) m_pantallas->Enfocar(kObjeto, propiedad, this, strNombre);
    } catch (...) {
    }
}

// Enter anywhere moves on as Tab does.
void F_DECLARANTE::keyPressEvent(QKeyEvent* evento) {
    // Key_Return is the main key and Key_Enter the one on the keypad. Returning here keeps QDialog
    // from pressing a default button.
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(evento);
}

// Calls txt_LostFocus for the box that lost the focus, without consuming the event. The test on
// booActivo keeps this from running before loading and once closing has begun.
bool F_DECLARANTE::eventFilter(QObject* objeto, QEvent* evento) {
    // Only a focus that moves within the window counts as leaving the box:
    // a message box or another window taking the focus does not.
    if (evento->type() == QEvent::FocusOut && booActivo && isVisible()) {
        const auto razon = static_cast<QFocusEvent*>(evento)->reason();
        if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason)
            for (int i : kCajas)
                if (ctlTextBox* t = txt(i); t && t->txt() == objeto) {
                    txt_LostFocus(i);
                    break;
                }
    }
    return QDialog::eventFilter(objeto, evento);
}

// The IBAN's six screen parts from "CODIBAN", then every bound box.
bool F_DECLARANTE::booMEM_PAN(const vb::CollectionPtr& datos) {
    const bool bien = ui::trapErrors(QStringLiteral("MEM->PAN"), false, [&] {
        clsgestorObjetos& objetos = *m_principal.objGestorObjetos;
        const vb::CollectionPtr instancia = datos->collection(kObjeto);
        QVariant valor{QString()};
        objetos.RecuperarValor(kObjeto, QStringLiteral("CODIBAN"), valor, instancia);
        const QString codiban = iban(valor);
        for (int i = 1; i <= 6; ++i)
            objetos.AsignarValor(kObjeto, QStringLiteral("CODIBAN_%1").arg(i), GQ130_MAIN::strParteIBAN(codiban, i, true),
                                 instancia);
        return !m_pantallas || m_pantallas->Interfaz(strNombre)->booMEM_PAN(this, datos, objetos, strIdioma);
    });
    // Filling the boxes may itself raise their change signals, so the flags are cleared
    // afterwards: from here on they stand for edits made since the last fill.
    m_booCambios = false;
    m_booCambioNif = false;
    return bien;
}

// Every bound box into a new declarant of the data set, then the IBAN joined
// from its parts: each part keeps its place, padded with blanks, and an IBAN
// holding no more than its check digits counts as none.
bool F_DECLARANTE::booPAN_MEM(const vb::CollectionPtr& datos) {
    return ui::trapErrors(QStringLiteral("PAN->MEM"), false, [&] {
        clsgestorObjetos& objetos = *m_principal.objGestorObjetos;
        auto instancia = vb::Collection::create();
        // The instance is prepared and added to datos before the screen manager copies the boxes
        // into it. Both callers pass a newly created collection, so the key is still free.
        m_declarante->booNuevo(instancia);
        datos->Add(instancia, kObjeto);
        const bool bien = !m_pantallas || m_pantallas->Interfaz(strNombre)->booPAN_MEM(this, datos, objetos, strIdioma);
        QString resultado;
        for (int i = 1; i <= 6; ++i) {
            QVariant parte{QString()};
            objetos.RecuperarValor(kObjeto, QStringLiteral("CODIBAN_%1").arg(i), parte, instancia);
            // Padding keeps later parts in position when an earlier one is short: "12", "0049",
            // "15" and "0001" give "12004915  0001", not "1200490150001" or any other shifted
            // text.
            const int largo = i == 1 ? 2 : 4;
            resultado += iban(parte).trimmed().leftJustified(largo, QLatin1Char(' '));
        }
        // Parts totalling 2 + 5 × 4 = 22 characters become 24 with "ES". If just "12" was typed,
        // the trimmed length is 2 and the result is 24 blanks.
        const QString codiban = resultado.trimmed().length() <= 2 ? QString(24, QLatin1Char(' '))
                                                                  : QStringLiteral("ES") + resultado;
        objetos.AsignarValor(kObjeto, QStringLiteral("CODIBAN"), codiban, instancia);
        return bien;
    });
}

// Checks the NIF if that box was left, then recalculates if anything changed. The work is done on
// a temporary data set, so Datos keeps the declarant as it was given, which cmd_Click needs for
// its comparison. booMEM_PAN clears the change flag, so leaving another box without editing does
// nothing more.
void F_DECLARANTE::txt_LostFocus(int indice) {
    try {
        if (indice == 0) ComprobarNifExistente();
        if (m_booCambios) {
            auto datos = vb::Collection::create();
            booPAN_MEM(datos);
            m_declarante->Calcular(datos->collection(kObjeto));
            booMEM_PAN(datos);
        }
    } catch (...) {
    }
}

// The typed NIF formatted once, then refused at once when a declarant holds it.
void F_DECLARANTE::ComprobarNifExistente() {
    ctlTextBox* nif = txt(0);
    // Formatting runs only after an edit; the lookup below runs each time the box is left.
    if (m_booCambioNif) {
        clsValNIF val(win::isTestBuild());
        val.booAutoFormato(true);
        val.strValor(nif->Text());
        nif->Text(val.strValor());
        m_booCambioNif = false;
    }
    auto filas = vb::Collection::create();
    const SentenciaSQL consulta(QStringLiteral("SELECT NIF FROM DECLARANTES WHERE NIF = ?"), {nif->Text()});
    // A query that fails is treated like one without matches: the entry stays and the user goes
    // on.
    if (!m_principal.objBDEscritura->booRecuperarDatosSQL(consulta, filas) || filas->Count() < 1) return;
    ui::msgBox(m_principal.strObtenerMensaje(QStringLiteral("CLS"), 3, strIdioma), ui::Icon::Information,
               ui::Buttons::OK, kTituloAutoridad);
    // The duplicate is removed and the focus returned to the box; the flag is cleared so that the
    // emptied box is not formatted the next time it is left.
    nif->Text(QString());
    m_booCambioNif = false;
    nif->Enfocar();
}

void F_DECLARANTE::cmdL_Click() {
    ui::trapErrorsVoid(QStringLiteral("cmdL_Click"), [&] {
        clsGesPresentacion gestor;
        gestor.strIdioma(strIdioma);
        if (!gestor.booMostrarPantallaIBAN()) return;
        const F_IBAN* dialogo = gestor.frmIBAN();
        if (!dialogo || dialogo->booCancelado) return;
        // The positions follow a 24-character Spanish IBAN: ES00 1111 2222 33 4444444444 puts
        // "1111" in box 14, "2222" in 15, "33" in 16 and "4444444444" in 17.
        const QString codigo = dialogo->strIBAN;
        txt(2)->Text(GQ130_MAIN::strParteIBAN(codigo, 1, true));
        // Part i belongs in box i + 1, so parts 2 to 6 fill boxes 3 to 7.
        for (int i = 2; i <= 6; ++i) txt(i + 1)->Text(GQ130_MAIN::strParteIBAN(codigo, i, false));
        txt(14)->Text(codigo.mid(4, 4));
        txt(15)->Text(codigo.mid(8, 4));
        txt(16)->Text(codigo.mid(12, 2));
        txt(17)->Text(codigo.mid(14, 10));
    });
}

void F_DECLARANTE::cmd_Click(int indice) {
    // Lets events already queued, such as a pending focus change, finish before the boxes are
    // read.
    QApplication::processEvents();
    booAceptar = false;
    if (indice == 1) {
        // Calls the base class directly because this class's reject leads back to cmd_Click(1) and
        // would recurse without end.
        QDialog::reject();
        return;
    }
    // The save's reads and writes meet a database held elsewhere as one wait.
    const dao::WaitOperation espera(MensajesPrograma::texto(MensajesPrograma::Id::EsperaDetenidaDeclaranteSinGrabar));
    ui::trapErrorsVoid(QStringLiteral("Acción"), [&] {
        auto datos = vb::Collection::create();
        booPAN_MEM(datos);
        // The user's consent to cut texts comes before validation and writing, so a refusal leaves
        // the database untouched and the window open.
        if (!booCortesAceptados(datos)) return;
        QString propiedad;
        if (!m_declarante->booValidar(datos, propiedad, strIdioma, qint16(win::programVersion().revision))) {
            // The IBAN is spread over several boxes, so no single one is given the focus for
            // "CODIBAN".
            if (!propiedad.isEmpty() && propiedad != QLatin1String("CODIBAN")) Enfocar(propiedad);
            return;
        }
        bool importacion = false;
        // A modification writes only over the declarant as this window was
        // given it: another workstation's change since is refused, the
        // entries staying here.
        const bool grabado = m_declarante->booMEM_BAS(datos, m_booAlta, strIdioma, importacion,
                                                      m_booAlta ? nullptr : Datos->collection(kObjeto));
        // Cleared before the result is examined, so that after a failed save it does not still
        // hold data from an earlier one.
        DatosGrabados.reset();
        if (!grabado) return;
        DatosGrabados = datos;
        booAceptar = true;
        accept();
    });
}

// The close box and Esc behave as Cancelar.
void F_DECLARANTE::reject() { cmd_Click(1); }

void F_DECLARANTE::done(int resultado) {
    // Accepting and cancelling both end here. The flag is cleared before the dialog hides, so the
    // focus lost on closing does not start a NIF check or a recalculation.
    booActivo = false;
    QDialog::done(resultado);
}
