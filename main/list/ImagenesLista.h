#pragma once

#include <QIcon>
#include <QString>

// The list control's pictures, drawn here: the eight 16 x 16 button pictures
// and the two row marks.
namespace ImagenesLista {

// "BUSCAR" binoculars, "ORDEN" a and z with two circling arrows, "IMPRIMIR" a
// printer, "RELEER" a round arrow, "PRIMERO", "ANTERIOR", "SIGUIENTE", "ULTIMO" green triangles
// (against a bar for the first and last); "MARCA_NIF" and "MARCA_ERR" the row
// marks. Any other name gives an empty picture.
QIcon Imagen(const QString& nombre);

}  // namespace ImagenesLista
