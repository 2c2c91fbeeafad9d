#include "main/program/VentanasDeclarantes.h"

#include "main/declarations/F_DECLARANTE_LISTA.h"
#include "main/program/PantallasArranque.h"
#include "main/shell/GQ130_MAIN.h"

#include <QApplication>
#include <QMdiArea>

namespace {

Mdi* ventanaPrincipal(QWidget& hijo) {
    for (QWidget* w = &hijo; w; w = w->parentWidget())
        if (auto* mdi = dynamic_cast<Mdi*>(w)) return mdi;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* mdi = dynamic_cast<Mdi*>(w)) return mdi;
    return nullptr;
}

}  // namespace

void conectarVentanasDeclarantes(Mdi::Servicios& servicios, std::shared_ptr<PantallasArranque> pantallas,
                                 GQ130_MAIN* const& principal) {
    servicios.listaDeclarantes = [pantallas, &principal](QMdiArea& area) -> QWidget* {
        if (!principal) return nullptr;
        F_DECLARANTE_LISTA::Servicios s;
        auto* lista = new F_DECLARANTE_LISTA(*principal, pantallas->gestor().get(), std::move(s));
        lista->setAttribute(Qt::WA_DeleteOnClose);
        if (Mdi* mdi = ventanaPrincipal(area)) lista->strIdioma = mdi->strIdioma();
        lista->Cargar();
        return lista;
    };
}
