#pragma once

#include <QString>

class QWidget;
class clsGesMsgDll;

// The tools library's main module: loading one text in the store's language,
// and redrawing a window's list views.
namespace B_MAIN {

// Stores the Basque text when the store's language is exactly "E", else the
// Spanish one. The group name only documents where the text belongs.
void CargarMensaje(clsGesMsgDll& store, const QString& grupo, const QString& numero,
                   const QString& textoCastellano, const QString& textoEuskera);

// Redraws every list view of the window with its border reset.
void RefrescarListViews(QWidget& ventana);

}  // namespace B_MAIN
