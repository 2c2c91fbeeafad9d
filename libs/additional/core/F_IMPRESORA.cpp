/*
 * Asks for the print options in a dialog whose working state is m_parametros, a collection of
 * strings by key. On the first showing Cargar sets the captions, fills the printer list, enters
 * today's date and reads the INI; MostrarValores then carries the collection to the controls, and
 * RecuperarValores carries it back. Aceptar recovers, validates and saves before it sets
 * booAceptarPulsado and closes. strIdioma and booAdministracion are read while loading, so the
 * caller sets them before the window is shown and reads the results afterwards through
 * strValorParametro.
 */
#include "libs/additional/core/F_IMPRESORA.h"

#include "common/B_Utilidades_Comun.h"
#include "common/Twips.h"
#include "libs/additional/core/VARGLOBAL.h"
#include "libs/general/clsValFecha.h"
#include "libs/messages/clsGestorMensajes.h"
#include "platform/print/printers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/taborder.h"
#include "platform/vb/conversion.h"

#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace adicional {

namespace {

QRect twips(int x, int y, int ancho, int alto) { return QRect(Twips::aPixelesPunto(x, y), Twips::aPixeles(ancho, alto)); }

template <typename T>
T* nombrar(T* control, const char* nombre, int indice) {
    control->setObjectName(QString::fromLatin1(nombre));
    // A negative index leaves the property unset, as for the printer list, which is not part of a
    // control array.
    if (indice >= 0) control->setProperty("Index", indice);
    return control;
}

const QString kWindir = QStringLiteral("($WINDIR)");
const QString kVov = QStringLiteral("VOV.INI");
const QString kSeccion = QStringLiteral("OPCIONES IMPRESION");

// Brings a count to plain digits through Val: "07" becomes "7" and an empty text becomes "0".
QString numero(const QString& texto) { return QString::number(qint64(vb::Val(texto))); }

}  // namespace

F_IMPRESORA::F_IMPRESORA(VARGLOBAL& p_Globales, QWidget* parent)
    : QDialog(parent), g(p_Globales), m_parametros(vb::Collection::create()) {
    setObjectName(QStringLiteral("F_IMPRESORA"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Twips::aPixeles(5400, 2700));
    // The five keys have to exist from the start: strValorParametro refuses to read or write a key
    // that is not already there.
    for (const auto& [clave, valor] : {std::pair{"LOC", ""}, {"FEC", ""}, {"IMP", ""}, {"INT", "1"}, {"ADM", "1"}})
        m_parametros->Add(QString::fromLatin1(valor), QString::fromLatin1(clave));
    const char* etiquetas[] = {"Localidad_", "Copias interesado_", "Copias administración_", "Fecha_", "Impresora_"};
    const int ly[] = {540, 960, 1380, 120, 1800};
    for (int i = 0; i < 5; ++i) {
        m_lbl[i] = nombrar(new QLabel(QString::fromUtf8(etiquetas[i]), this), "Lbl", i);
        m_lbl[i]->setGeometry(twips(120, ly[i] + 40, 2200, 260));
    }
    // In box order: place, interested party's copies, administration's copies, date. Two
    // characters limit the copies to 99, and ten fit a full date with its separators.
    const struct {
        int y, ancho, maximo;
    } cajas[] = {{540, 2800, 20}, {960, 500, 2}, {1380, 500, 2}, {120, 1300, 10}};
    for (int i = 0; i < 4; ++i) {
        m_txt[i] = nombrar(new QLineEdit(this), "txt", i);
        m_txt[i]->setGeometry(twips(2400, cajas[i].y, cajas[i].ancho, 315));
        m_txt[i]->setMaxLength(cajas[i].maximo);
        m_txt[i]->installEventFilter(this);
    }
    m_impresoras = nombrar(new QComboBox(this), "cboImpresoras", -1);
    m_impresoras->setGeometry(twips(2400, 1800, 2880, 315));
    m_impresoras->setEditable(false);
    const char* botones[] = {"Aceptar_", "Cancelar_"};
    for (int i = 0; i < 2; ++i) {
        m_cmd[i] = nombrar(new QPushButton(QString::fromUtf8(botones[i]), this), "Cmd", i);
        m_cmd[i]->setGeometry(twips(2880 + i * 1260, 2220, 1150, 400));
        m_cmd[i]->setAutoDefault(false);
    }
    // With autoDefault off on both buttons, the default does not wander to the one that has the
    // focus.
    m_cmd[0]->setDefault(true);
    ui::setTabOrder({m_txt[3], m_txt[0], m_txt[1], m_txt[2], m_impresoras, m_cmd[0], m_cmd[1]});
    connect(m_cmd[0], &QPushButton::clicked, this, [this] { Aceptar(); });
    connect(m_cmd[1], &QPushButton::clicked, this, [this] {
        booAceptarPulsado = false;
        reject();
    });
    // The date gets its separators as the digits are typed.
    connect(m_txt[3], &QLineEdit::textEdited, this, [this](const QString& t) {
        // The slash goes in after the year and month in language "E" ("2024" becomes "2024/",
        // "2024/05" becomes "2024/05/"), otherwise after the day and month ("12", then "12/05").
        // textEdited is not emitted by setText, so this does not call itself.
        const bool eus = strIdioma == QLatin1String("E");
        if ((eus && (t.size() == 4 || t.size() == 7)) || (!eus && (t.size() == 2 || t.size() == 5))) {
            m_txt[3]->setText(t + QLatin1Char('/'));
            m_txt[3]->end(false);
        }
    });
}

F_IMPRESORA::~F_IMPRESORA() = default;

QString F_IMPRESORA::strValorParametro(const QString& p_strParametro) const {
    if (!m_parametros->Exists(p_strParametro)) {
        ui::msgBox(QStringLiteral("No existe la clave: ") + p_strParametro, ui::Icon::Information, ui::Buttons::OK,
                   QStringLiteral("Get Parametros"));
        return QString();
    }
    return m_parametros->Item(p_strParametro).toString();
}

void F_IMPRESORA::strValorParametro(const QString& p_strParametro, const QString& p_strValor) {
    if (!m_parametros->Exists(p_strParametro)) {
        ui::msgBox(QStringLiteral("Intentaba insertar una Clave ") + p_strParametro + QStringLiteral(" incorrecta"),
                   ui::Icon::Information, ui::Buttons::OK, QStringLiteral("Let Parametro"));
        return;
    }
    // Replacing is removing and adding under the same key; the entry's position does not matter
    // here because the values are looked up by key.
    m_parametros->Remove(p_strParametro);
    m_parametros->Add(p_strValor, p_strParametro);
}

void F_IMPRESORA::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // Loading again would reset the date and put the INI's values over those entered.
    if (m_cargada) return;
    m_cargada = true;
    Cargar();
}

void F_IMPRESORA::Cargar() {
    auto texto = [&](int codigo) { return g.objGestorMensajes->strMensaje(QStringLiteral("PAN"), codigo, strIdioma); };
    ui::trapErrorsVoid(QStringLiteral("Form load"), [&] {
        m_lbl[0]->setText(texto(15));
        m_lbl[1]->setText(texto(booAdministracion ? 16 : 17));
        m_lbl[2]->setText(texto(18));
        m_lbl[3]->setText(texto(19));
        m_lbl[4]->setText(texto(20));
        m_cmd[0]->setText(texto(13));
        m_cmd[1]->setText(texto(14));
        // The hidden box still takes part in MostrarValores and RecuperarValores, so the
        // remembered count of administration copies goes back to the INI unchanged in kind.
        m_lbl[2]->setVisible(booAdministracion);
        m_txt[2]->setVisible(booAdministracion);
        m_fechaIncorrecta = texto(21);
        m_sinCopias = texto(23);
        setWindowTitle(texto(24));
    });
    ui::trapErrorsVoid(QStringLiteral("Form load"), [&] {
        m_impresoras->clear();
        m_impresoras->addItems(print::printers::names());
        // The default printer is the starting choice; MostrarValores replaces it when the
        // remembered one is in the list.
        m_impresoras->setCurrentIndex(m_impresoras->findText(print::printers::defaultName()));
        // Without a printer there is nothing to accept.
        m_cmd[0]->setEnabled(m_impresoras->count() > 0);
    });
    const QDate hoy = QDate::currentDate();
    // Set on loading and absent from the INI options, so the date starts as today's whatever was
    // used last time.
    strValorParametro(QStringLiteral("FEC"), hoy.toString(strIdioma == QLatin1String("E") ? QStringLiteral("yyyy/MM/dd")
                                                                                            : QStringLiteral("dd/MM/yyyy")));
    LeerOpcionesINI();
    MostrarValores();
}

void F_IMPRESORA::LeerOpcionesINI() {
    const struct {
        const char* clave;
        const char* parametro;
        const char* defecto;
    } opciones[] = {{"Localidad", "LOC", ""}, {"Interesado", "INT", "1"}, {"Administracion", "ADM", "1"},
                    {"Impresora", "IMP", ""}};
    // Each option has its own trap, so an error in one does not stop the reading of the next.
    for (const auto& o : opciones)
        ui::trapErrorsVoid(QStringLiteral("Leer INI"), [&] {
            strValorParametro(QString::fromLatin1(o.parametro),
                              B_Utilidades_Comun::strLeerINI(kWindir, kVov, kSeccion, QString::fromLatin1(o.clave),
                                                             QString::fromLatin1(o.defecto)));
        });
}

void F_IMPRESORA::GuardarOpcionesINI() {
    const std::pair<const char*, const char*> opciones[] = {
        {"Localidad", "LOC"}, {"Interesado", "INT"}, {"Administracion", "ADM"}, {"Impresora", "IMP"}};
    for (const auto& [clave, parametro] : opciones)
        ui::trapErrorsVoid(QStringLiteral("Leer INI"), [&] {
            B_Utilidades_Comun::EscribirINI(kWindir, kVov, kSeccion, QString::fromLatin1(clave),
                                            strValorParametro(QString::fromLatin1(parametro)));
        });
}

void F_IMPRESORA::MostrarValores() {
    m_txt[0]->setText(m_parametros->Item("LOC").toString());
    const QString interesado = m_parametros->Item("INT").toString();
    // A count that is zero, negative or not a number is shown as 1: an emptied box gives "0" in
    // RecuperarValores and comes back as "1". The administration's count has no such floor.
    m_txt[1]->setText(vb::Val(interesado) > 0 ? interesado : QStringLiteral("1"));
    m_txt[2]->setText(m_parametros->Item("ADM").toString());
    m_txt[3]->setText(m_parametros->Item("FEC").toString());
    const int i = m_impresoras->findText(m_parametros->Item("IMP").toString());
    // A remembered printer that is no longer in the list leaves the current selection as it is.
    if (i >= 0) m_impresoras->setCurrentIndex(i);
}

void F_IMPRESORA::RecuperarValores() {
    // Writes the collection in the form it is stored and validated in: the place in capitals, the
    // counts as digits. Whatever reads m_parametros after an edit needs this call first.
    strValorParametro(QStringLiteral("LOC"), m_txt[0]->text().toUpper().trimmed());
    strValorParametro(QStringLiteral("INT"), numero(m_txt[1]->text()));
    strValorParametro(QStringLiteral("ADM"), numero(m_txt[2]->text()));
    strValorParametro(QStringLiteral("FEC"), m_txt[3]->text().trimmed());
    strValorParametro(QStringLiteral("IMP"), m_impresoras->currentText());
}

void F_IMPRESORA::aviso(const QString& p_strTexto, QWidget* p_Foco) {
    ui::msgBox(p_strTexto, ui::Icon::Information, ui::Buttons::OK, windowTitle());
    // The focus moves once the message has been closed, and the box's FocusIn then selects its
    // text for retyping.
    p_Foco->setFocus();
}

// Looks at the collection and not at the control, so RecuperarValores must have run; the control
// serves to receive the focus.
bool F_IMPRESORA::booDatoObligatorio(const QString& p_strParametro, QWidget* p_Control) {
    if (!m_parametros->Item(p_strParametro).toString().isEmpty()) return true;
    aviso(g.objGestorMensajes->strMensaje(QStringLiteral("PAN"), 26, strIdioma), p_Control);
    return false;
}

// Stops at the first failure, with one message and the focus on the box concerned.
bool F_IMPRESORA::booValidarDatos() {
    if (!booDatoObligatorio(QStringLiteral("LOC"), m_txt[0])) return false;
    if (!booDatoObligatorio(QStringLiteral("FEC"), m_txt[3])) return false;
    clsValFecha fecha;
    fecha.Formato(strIdioma == QLatin1String("E") ? tipffaaaammdd : tipffDDMMAAAA);
    fecha.strValor(m_txt[3]->text().trimmed());
    if (!fecha.booVal_Correcto()) {
        aviso(m_fechaIncorrecta, m_txt[3]);
        return false;
    }
    strValorParametro(QStringLiteral("FEC"), m_txt[3]->text().trimmed());
    // The interested party's copies are the ones printed: with the
    // administration's hidden, 0 of them would print nothing without a word.
    const double interesado = vb::Val(m_parametros->Item("INT").toString());
    // With the administration shown, 0 and 2 copies add up to 2 and pass; with it hidden, its
    // count is taken as 0 and the interested party's must be above 0.
    const double administracion = booAdministracion ? vb::Val(m_parametros->Item("ADM").toString()) : 0;
    if (interesado + administracion == 0 || (!booAdministracion && interesado <= 0)) {
        aviso(m_sinCopias, m_txt[1]);
        return false;
    }
    return true;
}

void F_IMPRESORA::Aceptar() {
    // Cleared first, so that a refused or failed attempt does not leave an earlier True behind.
    booAceptarPulsado = false;
    ui::trapErrorsVoid(QStringLiteral("cmd_click"), [&] {
        RecuperarValores();
        if (!booValidarDatos()) return;
        // Comes after the validation, so refused values do not reach the INI.
        GuardarOpcionesINI();
        booAceptarPulsado = true;
        accept();
    });
}

bool F_IMPRESORA::eventFilter(QObject* objeto, QEvent* evento) {
    auto* caja = qobject_cast<QLineEdit*>(objeto);
    if (!caja) return QDialog::eventFilter(objeto, evento);
    if (evento->type() == QEvent::FocusIn) {
        // Put off to the next turn of the event loop, because the mouse press that gives the focus
        // would otherwise undo the selection when it places the cursor. With the box as context,
        // the call is dropped if the box is destroyed.
        QTimer::singleShot(0, caja, [caja] { caja->selectAll(); });
    } else if (evento->type() == QEvent::FocusOut) {
        // The round trip through the collection shows the user the stored form at once: " madrid "
        // becomes "MADRID" and "03" becomes "3".
        RecuperarValores();
        MostrarValores();
    } else if (evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
            qint16 codigo = 13;
            B_Utilidades_Comun::EnviarTecla_Tab(codigo);
            return true;
        }
        if (caja == m_txt[3]) {
            // Either key empties the whole date, so the digits and the automatic separators start
            // again together.
            if (tecla->key() == Qt::Key_Backspace || tecla->key() == Qt::Key_Delete) {
                caja->clear();
                return true;
            }
            const QString t = tecla->text();
            // Keys without text, such as the arrows, go through; a typed slash is refused, since
            // the separators are put in automatically.
            if (!t.isEmpty() && !(t.size() == 1 && t[0].isDigit())) return true;
        } else if (!tecla->text().isEmpty() && tecla->text()[0].isLetter()) {
            QKeyEvent mayuscula(QEvent::KeyPress, tecla->key(), tecla->modifiers(), tecla->text().toUpper());
            // Calling event() directly goes past the installed filters, so the capital letter does
            // not come back here.
            caja->event(&mayuscula);
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

}  // namespace adicional
