// The program's own main(), compiled under another name so that the road's
// driver runs the very start, main window and wiring of GQ130_2014.
#define main gq130_programa_main
#include "main/program/main.cpp"
#undef main
