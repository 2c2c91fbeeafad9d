/*
 * Builds the windows behind the main window's declarant commands and links them to one another.
 * The declarant list opens a declaration list for the chosen declarant, and that list can ask for
 * the declarant list again, positioned on one declarant. The NIF for that return travels in a
 * string shared by the callbacks. The main window is looked up anew in each callback, and the
 * start's module is reached through the caller's pointer, so both may be missing at connection
 * time.
 */
#include "main/program/VentanasDeclarantes.h"

#include "main/declarations/ClsPresentacion.h"
#include "main/declarations/F_DECLARACION_LISTA.h"
#include "main/declarations/F_DECLARANTE_LISTA.h"
#include "main/program/Escritos.h"
#include "main/program/PantallasArranque.h"
#include "main/shell/GQ130_MAIN.h"

#include <QApplication>
#include <QMdiArea>

namespace {

Mdi* ventanaPrincipal() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* mdi = dynamic_cast<Mdi*>(w)) return mdi;
    return nullptr;
}

QString nifDe(const vb::CollectionPtr& declarante) {
    // A null collection or one without a NIF gives an empty text, which later means that no
    // declarant is positioned on.
    return declarante ? declarante->find(QStringLiteral("NIF")).value_or(QString()).toString() : QString();
}

}  // namespace

void conectarVentanasDeclarantes(Mdi::Servicios& servicios, std::shared_ptr<PantallasArranque> pantallas,
                                 GQ130_MAIN* const& principal) {
    // Print and internet of the declarations chosen on the filing manager's selection screen.
    servicios.seleccion = [&principal] {
        Mdi* mdi = ventanaPrincipal();
        if (principal) ClsPresentacion::MostrarSeleccion(*principal, mdi ? mdi->strIdioma() : QStringLiteral("C"), mdi);
    };
    // The declarant to position on when the list is reopened from a declaration list.
    auto pendiente = std::make_shared<QString>();
    servicios.listaDeclarantes = [pantallas, &principal, pendiente](QMdiArea&) -> QWidget* {
        if (!principal) return nullptr;
        F_DECLARANTE_LISTA::Servicios s;
        // The pop-up's writs for the chosen declarant, in the language the list opened with.
        auto idioma = std::make_shared<QString>(QStringLiteral("C"));
        // `idioma` is shared because this callback is made before the list exists; its value is
        // filled in further down, once the list has its language, and read when a writ is chosen.
        s.escrito = [&principal, idioma](int entrada, const QString& nif, const QString& nombre) {
            if (principal) MostrarEscritoDeclarante(*principal, entrada, nif, nombre, *idioma);
        };
        s.revisarBloqueos = [] {
            if (Mdi* mdi = ventanaPrincipal()) mdi->RevisarBloqueos();
        };
        s.listaDeclaraciones = [pantallas, &principal, pendiente](const vb::CollectionPtr& declarante,
                                                                  const vb::CollectionPtr& declaracion) {
            Mdi* mdi = ventanaPrincipal();
            if (!mdi || !principal) return;
            const QString nif = nifDe(declarante->collection(QStringLiteral("DECLARANTE")));
            F_DECLARACION_LISTA::Servicios d;
            // Each command first asks whether the declarant is still this workstation's.
            d.retenido = [nif] {
                Mdi* m = ventanaPrincipal();
                // True unless the main window's lock check names this NIF, whatever its case; with
                // no main window it is also true.
                return !m || !m->RevisarBloqueos().contains(nif, Qt::CaseInsensitive);
            };
            d.listaDeclarantes = [pendiente](const vb::CollectionPtr& elegido) {
                *pendiente = nifDe(elegido);
                // The NIF has to be stored before the list is asked for, because the list's
                // builder reads it while creating the window.
                if (Mdi* m = ventanaPrincipal()) m->ListaDeclarantes();
            };
            // The form-130 window's print and internet commands, in the language it opened with.
            d.presentar = [&principal, idioma = mdi->strIdioma()](const vb::CollectionPtr& datos, const QString& tipo) {
                if (principal) ClsPresentacion::booPresentarDeclaracion(*principal, datos, tipo, idioma);
            };
            auto* lista = new F_DECLARACION_LISTA(*principal, pantallas->gestor().get(), std::move(d));
            // Qt deletes the window when it closes, so no pointer to it may be used after that.
            lista->setAttribute(Qt::WA_DeleteOnClose);
            lista->strIdioma = mdi->strIdioma();
            // The language and both collections are put in place before `Cargar`, under the keys
            // "DECLARANTE" and "DEC130".
            lista->Datos->Add(declarante->collection(QStringLiteral("DECLARANTE")), QStringLiteral("DECLARANTE"));
            lista->Datos->Add(declaracion, QStringLiteral("DEC130"));
            lista->Cargar();
            mdi->ListaDeclaraciones(lista, nif);
        };
        auto* lista = new F_DECLARANTE_LISTA(*principal, pantallas->gestor().get(), std::move(s));
        lista->setAttribute(Qt::WA_DeleteOnClose);
        if (Mdi* mdi = ventanaPrincipal()) lista->strIdioma = mdi->strIdioma();
        *idioma = lista->strIdioma;
        // An empty pending NIF opens the list without a selection. After a return from a
        // declaration list with a NIF, this is true and `strNif` carries that NIF.
        lista->booSeleccionar = !pendiente->isEmpty();
        lista->strNif = *pendiente;
        // Used once: without the clearing, the next ordinary opening would again jump to the
        // earlier declarant.
        pendiente->clear();
        lista->Cargar();
        return lista;
    };
}
