/*
 * Turns Enter into Tab through one event filter, installed on the window and on the child widgets
 * it holds at that moment, so the call belongs after the controls have been created.
 */
#include "libs/additional/core/EnterComoTab.h"

#include "common/B_Utilidades_Comun.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {

class FiltroEnter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() != QEvent::KeyPress) return false;
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        if (tecla->key() != Qt::Key_Return && tecla->key() != Qt::Key_Enter) return false;
        if (qobject_cast<QAbstractButton*>(objeto) || qobject_cast<QPlainTextEdit*>(objeto) ||
            qobject_cast<QTextEdit*>(objeto))
            return false;
        qint16 codigo = 13;
        B_Utilidades_Comun::EnviarTecla_Tab(codigo);
        // The press is consumed here, so it does not reach the dialog's default-button handling.
        return true;
    }
};

}  // namespace

void InstalarEnterComoTab(QWidget* p_Ventana) {
    // As a child of the window, the filter is destroyed with it.
    auto* filtro = new FiltroEnter(p_Ventana);
    p_Ventana->installEventFilter(filtro);
    for (QWidget* hijo : p_Ventana->findChildren<QWidget*>()) hijo->installEventFilter(filtro);
}
