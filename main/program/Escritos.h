#pragma once

#include "main/shell/Mdi.h"

#include <QString>

class GQ130_MAIN;

// The additional-data writs: the main window's three commands, and the
// declarant list's pop-up for one declarant. Each opens the writ with the
// program folder's read database and the work folder's user database, in the
// language of the window it came from, with the test flag of a revision
// above zero; the writ runs modally until its window closes.
void conectarEscritos(Mdi::Servicios& servicios, GQ130_MAIN* const& principal);

// Entry 1 rectification, 2 requirement answer, 3 appeal.
void MostrarEscritoDeclarante(const GQ130_MAIN& principal, int entrada, const QString& nif, const QString& nombre,
                              const QString& idioma);
