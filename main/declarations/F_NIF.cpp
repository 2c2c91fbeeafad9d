/*
 * Asks for a new NIF in a modal window, checks it and has the change engine apply it. The opener
 * fills in the properties; Cargar then sets strNif aside as the NIF to replace and empties it.
 * Both buttons end in Pulsar, and accepting goes on to booAceptar, which runs the checks and the
 * change in turn. A refused NIF leaves the window open for another try. After closing,
 * booModificado and strNif hold the outcome.
 */
#include "main/declarations/F_NIF.h"

#include "libs/general/clsValNIF.h"
#include "libs/screens/clsDefinicionPantalla.h"
#include "libs/screens/clsGestorPantallas.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

#include <QApplication>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Returns the control with its own type so it can be created and placed in one expression.
// Controls may share a name and are then told apart by "Index", as the two "Lbl" are.
template <typename W>
W* control(W* w, const char* nombre, int indice) {
    w->setObjectName(QString::fromLatin1(nombre));
    w->setProperty("Index", indice);
    return w;
}

}  // namespace

F_NIF::F_NIF(clsGestorPantallas* pantallas, bool compilacionPruebas, QWidget* parent)
    : QDialog(parent), m_pantallas(pantallas), m_compilacionPruebas(compilacionPruebas) {
    setObjectName(QStringLiteral("F_NIF"));
    setWindowTitle(QStringLiteral("Modificar Nif_"));
    auto* marco = new QGroupBox(this);
    marco->setObjectName(QStringLiteral("Fra"));
    auto* rejilla = new QGridLayout(marco);
    rejilla->addWidget(control(new QLabel(QStringLiteral("Introduzca el nuevo Nif_")), "Lbl", 1), 0, 0, 1, 2);
    rejilla->addWidget(control(new QLabel(QStringLiteral("Nif _")), "Lbl", 0), 1, 0);
    m_txt = control(new QLineEdit, "txt", 0);
    m_txt->setMaxLength(9);
    m_txt->installEventFilter(this);
    rejilla->addWidget(m_txt, 1, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    const char* textos[] = {"&Aceptar_", "&Cancelar_"};
    for (int i = 0; i < 2; ++i) {
        m_cmd[i] = control(new QPushButton(QString::fromUtf8(textos[i])), "Cmd", i);
        // With auto-default on, a focused button would take Enter as a click, and Enter could not
        // move the focus on.
        m_cmd[i]->setAutoDefault(false);
        connect(m_cmd[i], &QPushButton::clicked, this, [this, i] { Pulsar(i); });
        botones->addWidget(m_cmd[i]);
    }
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(marco);
    todo->addLayout(botones);
    // Typed letters become capitals as they are typed.
    connect(m_txt, &QLineEdit::textEdited, this, [this](const QString& t) {
        // setText sends the cursor to the end, so its place is kept: a letter typed after the
        // first character of "1234" leaves the cursor at 2, not at 5. setText does not emit
        // textEdited, so this does not call itself.
        const int cursor = m_txt->cursorPosition();
        m_txt->setText(t.toUpper());
        m_txt->setCursorPosition(cursor);
    });
}

F_NIF::~F_NIF() = default;

void F_NIF::Cargar() {
    ui::trapErrorsVoid(QStringLiteral("Form load"), [&] {
        booModificado = false;
        // Must come before strNif is emptied, as this is the only copy of the NIF that the change
        // will look for.
        strNifAnterior = strNif;
        strNif.clear();
        if (m_pantallas) {
            if (const DefinicionPantallaPtr def = m_pantallas->Definicion(strNombre))
                def->booInicializarPantalla(this, strIdioma, false);
        }
        m_txt->clear();
    });
}

// Entering the box selects its text, so typing replaces it; leaving formats it. The events are
// still passed on, because the box needs them itself.
bool F_NIF::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == m_txt) {
        if (evento->type() == QEvent::FocusIn) m_txt->selectAll();
        else if (evento->type() == QEvent::FocusOut) Formatear();
    }
    return QDialog::eventFilter(objeto, evento);
}

// Enter moves on as Tab does.
void F_NIF::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(evento);
}

// Automatic formatting is switched on before the value goes in. With booFormatearNifIncorrecto
// off, the box keeps what was typed.
void F_NIF::Formatear() {
    clsValNIF val(m_compilacionPruebas);
    val.booAutoFormato(true);
    val.strValor(m_txt->text());
    if (booFormatearNifIncorrecto) m_txt->setText(val.strValor());
}

bool F_NIF::booValidarNuevoNif(const QString& nif) {
    return ui::trapErrors(QStringLiteral("Validar Nif"), false, [&] {
        clsValNIF val(m_compilacionPruebas);
        val.intAppRevision(intAppRevision);
        val.strValor(nif);
        return val.booVal_Correcto();
    });
}

// The outcome is cleared at each press, so a failed or cancelled try never leaves an earlier NIF
// behind. The messages are loaded before booAceptar because it picks from them; a null controller
// also gives false here, which is what lets booAceptar use the pointer unchecked.
void F_NIF::Pulsar(int indice) {
    QApplication::processEvents();
    booModificado = false;
    strNif.clear();
    const QString nuevo = m_txt->text();
    const bool mensajes = ui::trapErrors(QStringLiteral("Cmd Click"), false,
                                         [&] { return objModNifPrivada && objModNifPrivada->booCargarMensajes(); });
    if (indice == 1) {
        reject();
        return;
    }
    QString mensaje;
    if (mensajes && booAceptar(nuevo, mensaje)) {
        strNif = nuevo;
        booModificado = true;
        accept();
        return;
    }
    if (!mensaje.isEmpty()) ui::msgBox(mensaje, ui::Icon::Information, ui::Buttons::OK, windowTitle());
    m_txt->setFocus();
}

// The checks that need no database come first, and the connection is opened only once they have
// passed. On false, mensaje holds the reason if there is one to show.
bool F_NIF::booAceptar(const QString& nuevo, QString& mensaje) {
    if (nuevo == strNifAnterior) {
        mensaje = strMSG_NoSeModificoNif;
        return false;
    }
    if (!booValidarNuevoNif(nuevo)) {
        mensaje = strMSG_NifIncorrecto;
        return false;
    }
    if (!objModNifPrivada->booValidarNif(strTabla, nuevo, mensaje)) return false;
    return ui::trapErrors(QStringLiteral("Cmd Click"), false, [&] {
        auto bd = dao::DBEngine().OpenDatabase(strBaseDatos, false, false);
        bool existente = false;
        bool bien = false;
        try {
            bien = objModNifPublica.booModificacionNif(strTabla, strCampo, strMensajeDup, strNifAnterior, nuevo, *bd,
                                                       mensaje, existente);
        } catch (...) {
            // The connection belongs to this attempt, so it is closed on the failing path too
            // before the error goes on to trapErrors.
            bd->Close();
            throw;
        }
        booNifNuevoExistente = existente;
        bd->Close();
        return bien;
    });
}
