// Page navigation and the events the control passes on to its window.
#include "main/list/ctrlLista.h"

#include "common/Twips.h"
#include "main/list/basLista.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTreeWidget>

#include <limits>

namespace {

// Builds the place text handed to booPaso: "lsvLista_KeyUp" gives "en ctrlLista.lsvLista_KeyUp.".
QString lugar(const char* procedimiento) {
    return QStringLiteral("en ctrlLista.") + QLatin1String(procedimiento) + u'.';
}

// The character a key types, as the platform numbers it: 13 Enter, 8
// Backspace; 0 for a key that types none.
qint16 caracter(const QKeyEvent* tecla) {
    // The named keys are settled before the text is looked at, so Enter gives 13 from the main
    // keys and from the keypad alike.
    switch (tecla->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Tab: return 9;
    default: break;
    }
    const QString texto = tecla->text();
    // A control character, such as the 1 of Ctrl+A, counts as no character. The ceiling of 0x7FFF
    // keeps the result positive in a qint16.
    if (texto.size() != 1 || texto.at(0).unicode() < 32 || texto.at(0).unicode() > 0x7FFF) return 0;
    return qint16(texto.at(0).unicode());
}

// The platform's key code of a key.
qint16 codigoTecla(const QKeyEvent* tecla) {
    const int k = tecla->key();
    // Qt numbers these keys by their ASCII codes, so Key_A passes as 65 whether or not Shift is
    // held.
    if ((k >= Qt::Key_0 && k <= Qt::Key_9) || (k >= Qt::Key_A && k <= Qt::Key_Z) || k == Qt::Key_Space) return qint16(k);
    // The function keys run on from 112: F1 gives 112 and F5 gives 116.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F16) return qint16(112 + (k - Qt::Key_F1));
    switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
    }
}

// The modifiers add up as bits: Shift with Ctrl gives 3.
qint16 mayusculas(Qt::KeyboardModifiers m) {
    return qint16((m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0));
}

// The bits follow the platform's order, not Qt's names: left and right together give 3, middle
// alone 4.
qint16 botonRaton(Qt::MouseButtons b) {
    return qint16((b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0));
}

}  // namespace

// The counter is set before the rows are loaded, the same order booTeclaPagina keeps for Enter.
void ctrlLista::IrAPagina(qint32 pagina, const QString& donde) {
    basLista::booPaso(donde, [&] { ActualizarContadorPaginas(pagina); });
    basLista::booPaso(donde, [&] { CargarElementos(true); });
}

// The page box takes digits, Backspace and one "/"; Enter goes to the page
// typed before the "/" (the last page when it is past it).
bool ctrlLista::booTeclaPagina(QKeyEvent* tecla) {
    // Tab and Shift+Tab move the focus on: they type nothing in the box.
    if (tecla->key() == Qt::Key_Tab || tecla->key() == Qt::Key_Backtab) return false;
    // eventFilter hands this method's result straight to Qt: true swallows the key, false lets the
    // box handle it.
    const qint16 c = caracter(tecla);
    // Arrows, Delete and the Ctrl shortcuts have no character here and stay with the box, so it
    // can still be edited.
    if (c == 0) return false;
    if (c == 13) {
        basLista::booPasoSilencioso([&] {
            const QString texto = txtPag->text();
            // With "3/12" in the box just the "3" is read; without a bar the whole text is.
            const qsizetype barra = texto.indexOf(u'/');
            const double valor = vb::Val(barra < 0 ? texto : texto.left(barra));
            // A number past the 32-bit range names no page.
            if (!(valor < double(std::numeric_limits<qint32>::max()) + 0.5)) return;
            const qint32 pagina = vb::CLng(valor);
            if (pagina <= 0) return;
            // With 12 pages, 40 goes to page 12.
            ActualizarContadorPaginas(pagina < m_numPaginas ? pagina : m_numPaginas);
            CargarElementos(true);
        });
        return false;
    }
    if ((c >= '0' && c <= '9') || c == 8) return false;
    if (c == '/') return txtPag->text().contains(u'/');
    // Letters, signs and Escape end here and are swallowed.
    return true;
}

// The last column of the row carries the record's key as text. lngBuscarClave turns it into the
// value kept in m_registroSeleccionado, which the second step then reads. fila must not be null.
void ctrlLista::lsvLista_ItemClick(QTreeWidgetItem* fila) {
    const QString donde = lugar("lsvLista_ItemClick");
    basLista::booPaso(donde, [&] {
        const double valor = vb::Val(fila->text(fila->columnCount() - 1));
        m_registroSeleccionado = lngBuscarClave(vb::CLng(valor));
    });
    basLista::booPaso(donde, [&] { RellenarElemento(m_registroSeleccionado); });
}

bool ctrlLista::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == txtPag && evento->type() == QEvent::KeyPress) return booTeclaPagina(static_cast<QKeyEvent*>(evento));

    // A key sent again from below passes through this filter too. The flag lets it go straight to
    // the list; without it KeyDown and KeyPress would be emitted again for the substitute, and a
    // handler that changes each character could keep this going without end.
    if (objeto == lsvLista && !m_reenviandoTecla &&
        (evento->type() == QEvent::KeyPress || evento->type() == QEvent::KeyRelease)) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        qint16 codigo = codigoTecla(tecla);
        qint16 shift = mayusculas(tecla->modifiers());
        if (evento->type() == QEvent::KeyRelease) {
            basLista::booPaso(lugar("lsvLista_KeyUp"), [&] { emit KeyUp(codigo, shift); });
            return false;
        }
        basLista::booPaso(lugar("lsvLista_KeyDown"), [&] { emit KeyDown(codigo, shift); });
        const qint16 original = caracter(tecla);
        // A key with no character, such as an arrow, emits KeyDown alone and goes on to the list.
        if (original == 0) return false;
        qint16 ascii = original;
        basLista::booPaso(lugar("lsvLista_KeyPress"), [&] { emit KeyPress(ascii); });
        // A handler cancels the key by setting the character to 0.
        if (ascii == 0) return true;
        if (ascii != original) {
            // The handler typed another character in its place.
            QKeyEvent otra(QEvent::KeyPress, 0, tecla->modifiers(), QString(QChar(ascii)));
            m_reenviandoTecla = true;
            // sendEvent returns after the list has handled the key, so the flag covers exactly
            // that delivery. The first key is then swallowed, or the list would get both.
            QCoreApplication::sendEvent(lsvLista, &otra);
            m_reenviandoTecla = false;
            return true;
        }
        return false;
    }

    // A scroll area receives its mouse events on the viewport, not on the widget itself.
    if (objeto == lsvLista->viewport()) {
        auto raton = [&](const char* donde, auto senal) {
            auto* m = static_cast<QMouseEvent*>(evento);
            // On a release Qt no longer counts the button among those held, so it is taken from
            // button(). Otherwise all held buttons count: pressing right while left is down gives
            // 3.
            qint16 boton = botonRaton(evento->type() == QEvent::MouseButtonRelease ? Qt::MouseButtons(m->button())
                                                                                  : m->buttons() | m->button());
            qint16 shift = mayusculas(m->modifiers());
            // The position is rounded to whole pixels first and then turned into twips.
            float x = float(Twips::aTwips(qRound(m->position().x())));
            float y = float(Twips::aTwips(qRound(m->position().y())));
            basLista::booPaso(lugar(donde), [&] { emit(this->*senal)(boton, shift, x, y); });
        };
        switch (evento->type()) {
        case QEvent::MouseButtonPress: raton("lsvLista_MouseDown", &ctrlLista::MouseDown); break;
        case QEvent::MouseMove: raton("lsvLista_MouseMove", &ctrlLista::MouseMove); break;
        case QEvent::MouseButtonRelease:
            raton("lsvLista_MouseUp", &ctrlLista::MouseUp);
            // Click comes after MouseUp. Qt sends a double click in place of the second press, so
            // that press gives DblClick and no MouseDown, and its release gives MouseUp and Click
            // again.
            basLista::booPaso(lugar("lsvLista_Click"), [&] { emit Click(); });
            break;
        case QEvent::MouseButtonDblClick:
            basLista::booPaso(lugar("lsvLista_DblClick"), [&] { emit DblClick(); });
            break;
        default: break;
        }
    }
    // The mouse events are only reported, not consumed, so the list still selects and scrolls with
    // them.
    return QWidget::eventFilter(objeto, evento);
}
