#pragma once

#include <QString>

// What the main program says when it is started where no display is, before
// anything else is done: which variables name a display, how to start it.
namespace SinPantalla {

// The language the user chose last ("C" Spanish, "E" Basque), as the settings
// file in the user's folder keeps it; empty when none is kept there yet.
QString strIdiomaGuardado();

// The message, in the given language, or in Spanish and Basque both when the
// language is empty. `programa`: the program's name, as the user starts it.
QString strMensaje(const QString& idioma, const QString& programa);

// The message when a display is named (`pantalla`: the variables that name it,
// as "DISPLAY=:0") but the program could not open it.
QString strMensajeNoSeAbre(const QString& idioma, const QString& programa, const QString& pantalla);

}  // namespace SinPantalla
