#pragma once

#include <QString>

// The standard buttons of the message and input boxes speak the program's
// language, as its windows do.
namespace BotonesEstandar {

// Installs the captions of the language: "E" Basque, anything else Spanish,
// and the words in which a database error is said in the boxes.
// The program calls it at start and at every change of language.
void Instalar(const QString& p_strIdioma);
// The language last installed: "E" Basque, else "C" ("C" before any). What a
// layer below the windows says speaks the same.
QString strIdiomaInstalado();

}  // namespace BotonesEstandar
