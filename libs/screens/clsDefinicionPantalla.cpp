/*
 * Centres a window and captions its controls from definition rows, and copies such a row with the
 * variables in its captions replaced. Both methods rely on the same positions, where value 4 is
 * the default caption and 5 the one for language "E", so a change of layout touches both.
 */
#include "libs/screens/clsDefinicionPantalla.h"

#include "libs/database/storage/clsGestorVariables.h"
#include "libs/screens/B_Controles.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

bool clsDefinicionPantalla::booInicializarPantalla(QWidget* p_Form, const QString& p_strIdioma, bool p_booCentrar) {
    bool todo = ui::trapErrors(QStringLiteral("Inicializar Pantalla"), false, [&] {
        if (p_booCentrar) {
            const QRect pantalla = QGuiApplication::primaryScreen()->geometry();
            // The frame size includes borders and title bar: a frame 800 wide on a screen 1920
            // wide goes to x = 560.
            p_Form->move((pantalla.width() - p_Form->frameGeometry().width()) / 2,
                         (pantalla.height() - p_Form->frameGeometry().height()) / 2);
        }
        return true;
    });
    const bool euskera = p_strIdioma == u"E";
    for (const QVariant& item : *m_controles) {
        // Each row has its own trap and is run before its result is combined, so a control that
        // fails makes the answer false without stopping the others.
        const bool bien = ui::trapErrors(QStringLiteral("Inicializar Pantalla"), false, [&] {
            const vb::CollectionPtr fila = vb::toCollection(item);
            const QString nombre = fila->Item(2).toString();
            // Val gives 0 for a text without a number, so a blank index becomes 0.
            const qint32 indice = vb::CLng(QVariant(vb::Val(fila->Item(3).toString())));
            const QString caption = fila->Item(euskera ? 5 : 4).toString();
            const QString tipo = fila->Item(6).toString();
            QObject* control = nullptr;
            if (!B_Controles::booAsignarControl(p_Form, nombre, indice, tipo, control)) return false;
            return B_Controles::AsignarDescripcion(control, tipo, caption);
        });
        todo = todo && bien;
    }
    return todo;
}

// Values are appended, so p_colDefinicionModificada must come in empty for them to keep positions
// 1 to 6. After a failure it holds the values added so far.
bool clsDefinicionPantalla::booObtenerDefinicionModificada(const vb::CollectionPtr& p_colDefinicion,
                                                           const vb::CollectionPtr& p_colDefinicionModificada,
                                                           const clsGestorVariables& p_objGestorVariables) {
    return ui::trapErrors(QStringLiteral("booObtenerDefinicionModificada"), false, [&] {
        for (qsizetype i = 1; i <= 6; ++i) {
            const QString valor = p_colDefinicion->Item(i).toString();
            p_colDefinicionModificada->Add(i == 4 || i == 5 ? p_objGestorVariables.strReemplazarVariables(valor) : valor);
        }
        return true;
    });
}
