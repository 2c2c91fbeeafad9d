/*
 * Edits one text in a dialog and hands it back through strTexto. The first showing loads the
 * captions and the text; from then on Limitar trims what exceeds kMaximo, and Aceptar writes
 * strTexto and booAceptar before closing. The caller's members are read at that first showing, so
 * they must be set before the window runs.
 */
#include "libs/additional/core/F_ALEG_DOCU.h"

#include "common/Twips.h"
#include "libs/additional/core/EnterComoTab.h"
#include "libs/additional/core/VARGLOBAL.h"
#include "libs/messages/clsGestorMensajes.h"
#include "platform/ui/dialogs.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

QRect twips(int x, int y, int ancho, int alto) { return QRect(Twips::aPixelesPunto(x, y), Twips::aPixeles(ancho, alto)); }

}  // namespace

F_ALEG_DOCU::F_ALEG_DOCU(VARGLOBAL& p_Globales, QWidget* parent) : QDialog(parent), g(p_Globales) {
    setObjectName(QStringLiteral("F_ALEG_DOCU"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Twips::aPixeles(8895, 4230));
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("txtMemo"));
    m_memo->setProperty("Index", 0);
    m_memo->setGeometry(twips(120, 120, 8655, 3495));
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without this, Tab would be typed into the text instead of moving the focus.
    m_memo->setTabChangesFocus(true);
    const int izquierda[] = {6405, 7560};
    for (int i = 0; i < 2; ++i) {
        m_cmd[i] = new QPushButton(this);
        m_cmd[i]->setObjectName(QStringLiteral("cmd"));
        m_cmd[i]->setProperty("Index", i);
        m_cmd[i]->setGeometry(twips(izquierda[i], 3720, 1115, 435));
        m_cmd[i]->setAutoDefault(false);
    }
    setTabOrder(m_memo, m_cmd[0]);
    setTabOrder(m_cmd[0], m_cmd[1]);
    connect(m_cmd[0], &QPushButton::clicked, this, [this] { Aceptar(); });
    connect(m_cmd[1], &QPushButton::clicked, this, [this] {
        booAceptar = false;
        reject();
    });
    // Typed or pasted, the text stops at the maximum.
    connect(m_memo, &QPlainTextEdit::textChanged, this, [this] { Limitar(); });
    // Comes after the memo and the buttons exist, since children created later would get no
    // filter.
    InstalarEnterComoTab(this);
}

F_ALEG_DOCU::~F_ALEG_DOCU() = default;

void F_ALEG_DOCU::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // A later showing must not put strTexto back over what has been typed.
    if (m_cargada) return;
    m_cargada = true;
    Cargar();
}

void F_ALEG_DOCU::Cargar() {
    auto paso = [](auto&& cuerpo) { ui::trapErrorsVoid(QStringLiteral("Form load"), cuerpo); };
    const QString pan = QStringLiteral("PAN");
    paso([&] { setWindowTitle(g.objGestorMensajes->strMensaje(pan, booAlegacion ? 11 : 12, strIdioma)); });
    paso([&] {
        m_cmd[0]->setText(g.objGestorMensajes->strMensaje(pan, 13, strIdioma));
        m_cmd[1]->setText(g.objGestorMensajes->strMensaje(pan, 14, strIdioma));
    });
    paso([&] { m_memo->setPlainText(strTexto); });
}

void F_ALEG_DOCU::Limitar() {
    const QString texto = m_memo->toPlainText();
    if (texto.size() <= kMaximo) return;
    QTextCursor cursor = m_memo->textCursor();
    const int posicion = cursor.position();
    // With 64995 characters and 10 pasted at 20000, the size is 65005, sobra is 5 and the cursor
    // stands at 20010: positions 20005 to 20010 go, and the text around the paste stays whole.
    const int sobra = int(texto.size()) - kMaximo;
    // What went beyond the maximum is taken off where it was put in.
    const int desde = qMax(0, posicion - sobra);
    // The removal changes the text too; with the signals blocked it does not call Limitar again.
    const QSignalBlocker bloqueo(m_memo);
    cursor.setPosition(desde);
    cursor.setPosition(desde + sobra, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    // textCursor() gave a copy, so the memo has to be handed the moved cursor.
    m_memo->setTextCursor(cursor);
}

void F_ALEG_DOCU::Aceptar() {
    try {
        QString texto = m_memo->toPlainText();
        // One character replaces one, so the length stays within the maximum.
        texto.replace(QLatin1Char('\''), QLatin1Char('"'));
        strTexto = texto;
        booAceptar = true;
        accept();
    } catch (...) {
    }
}
