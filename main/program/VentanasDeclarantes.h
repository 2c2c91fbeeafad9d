#pragma once

#include "main/shell/Mdi.h"

#include <memory>

class GQ130_MAIN;
class PantallasArranque;

// The main window's commands that open the declarants' and declarations'
// windows. The module is made after the main window's services, so it is
// reached through a pointer that the program fills once it exists.
void conectarVentanasDeclarantes(Mdi::Servicios& servicios, std::shared_ptr<PantallasArranque> pantallas,
                                 GQ130_MAIN* const& principal);
