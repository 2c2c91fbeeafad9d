// Recording and restoring the enabled state of a window's controls, so that a
// long operation can disable a window and give each control back its state.
#include "common/BFG_BAS.h"

#include "common/BFG_COL.h"

#include <QList>
#include <QVariant>
#include <QWidget>

namespace BFG_BAS {

namespace {

// The index of a control within its control array, -1 when it is in none.
qint32 indiceDe(const QWidget& control) {
    const QVariant indice = control.property("Index");
    bool ok = false;
    const int valor = indice.toInt(&ok);
    return indice.isValid() && ok ? valor : -1;
}

// Qt's own helper widgets (viewports, scroll bars of a scroll area) carry
// names beginning "qt_": they are no controls of the window.
bool esControl(const QWidget& control) {
    const QString nombre = control.objectName();
    return !nombre.isEmpty() && !nombre.startsWith(QLatin1String("qt_"));
}

QWidget* buscarControl(QWidget& ventana, const QString& nombre, qint32 indice) {
    const QList<QWidget*> candidatos = ventana.findChildren<QWidget*>(nombre);
    for (QWidget* control : candidatos)
        if (indiceDe(*control) == indice) return control;
    return nullptr;
}

// Gives each recorded control `habilitar(item)`; controls gone are passed over.
template <typename F>
void aplicarEstado(QWidget& ventana, const vb::Collection& estado, F habilitar) {
    for (const QVariant& item : estado) {
        const vb::CollectionPtr registro = vb::toCollection(item);
        if (!registro) continue;
        QWidget* control = buscarControl(ventana, registro->Item("NAME").toString(), registro->Item("INDEX").toInt());
        if (control) control->setEnabled(habilitar(*registro));
    }
}

}  // namespace

void GuardarEstadoControles(QWidget* ventana, const vb::CollectionPtr& estado, bool deshabilitar) {
    if (!estado) return;
    BFG_COL::VaciarColeccion(estado);
    if (!ventana) return;
    for (QWidget* control : ventana->findChildren<QWidget*>()) {
        if (!esControl(*control)) continue;
        auto registro = vb::Collection::create();
        registro->Add(control->objectName(), QStringLiteral("NAME"));
        registro->Add(qint32(indiceDe(*control)), QStringLiteral("INDEX"));
        // Its own state, not the one a disabled parent imposes on it.
        registro->Add(!control->testAttribute(Qt::WA_ForceDisabled), QStringLiteral("ENABLED"));
        estado->Add(registro);
    }
    if (deshabilitar) aplicarEstado(*ventana, *estado, [](const vb::Collection&) { return false; });
}

void RestaurarEstadoControles(QWidget* ventana, const vb::CollectionPtr& estado) {
    if (!ventana || !estado) return;
    aplicarEstado(*ventana, *estado, [](const vb::Collection& r) { return r.Item("ENABLED").toBool(); });
}

}  // namespace BFG_BAS
