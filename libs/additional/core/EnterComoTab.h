#pragma once

class QWidget;

// In the component's windows Enter moves the focus on to the next control, as
// Tab does (B_Utilidades_Comun.EnviarTecla_Tab). Buttons keep Enter as their
// click, and a multi-line text keeps it as its line break.
void InstalarEnterComoTab(QWidget* p_Ventana);
