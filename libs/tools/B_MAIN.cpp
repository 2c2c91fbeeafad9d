/*
 * Hands a message text to the store in the store's own language, under an error trap, and makes
 * the item views of a window draw themselves again.
 */
#include "libs/tools/B_MAIN.h"

#include "libs/tools/clsGesMsgDll.h"
#include "platform/ui/dialogs.h"

#include <QAbstractItemView>
#include <QFrame>

namespace B_MAIN {

void CargarMensaje(clsGesMsgDll& store, const QString& grupo, const QString& numero,
                   const QString& textoCastellano, const QString& textoEuskera) {
    Q_UNUSED(grupo);
    const bool euskera = store.strIdioma() == QLatin1String("E");
    ui::trapErrorsVoid(QStringLiteral("CargarMensaje"),
                       [&] { store.CargarMensaje(euskera ? textoEuskera : textoCastellano, numero); });
}

void RefrescarListViews(QWidget& ventana) {
    for (QAbstractItemView* lista : ventana.findChildren<QAbstractItemView*>()) {
        // The shape has to change and change back, since setting the same one could alter nothing.
        // Every view ends with a styled panel, whatever frame it had.
        lista->setFrameShape(QFrame::NoFrame);
        lista->setFrameShape(QFrame::StyledPanel);
        lista->viewport()->update();
    }
}

}  // namespace B_MAIN
