#pragma once

#include "platform/win/profile.h"

#include <QList>
#include <QString>
#include <QVariant>

// Reading and writing one value of a settings (INI) file, and the two services
// of the main program built on them: the data folder of another installed help
// program and the program-origin mark of the print module's parameters file.
namespace BFG_FINI {

// The key's value, or the default when the file or the key is missing, at most
// 255 characters and with the blanks around it removed.
QString strLeerValorINI(const QVariant& fichero, const QString& seccion, const QString& clave,
                        const QString& defecto);
// Writes the value, creating the file, the section or the key as needed. A write
// that the system refuses is not reported.
void EscribirValorINI(const QString& fichero, const QString& seccion, const QString& clave,
                      const QString& valor);
// Several values, of one section or several, written as many EscribirValorINI
// calls would write them, the file read and written once.
void EscribirValoresINI(const QString& fichero, const QList<win::profile::Entry>& valores);

// The data folder of the help program registered under `codigoPrograma` in the
// shared "VOV.INI", whose own settings file is `ficheroINI`: its network folder
// for a network installation, else the folder of the registered path (with its
// final separator). Empty when the program is not registered.
QString strRutaProgramaAyuda(const QString& codigoPrograma, const QString& ficheroINI);

// Copies "TIPO_ORIGEN" of section "Opciones" of "Instal.ini" in the program folder
// ("I" when missing) into section "Parametros" of the given parameters file.
void GrabarMarcaOrigenPrograma(const QString& ficheroParametros);

}  // namespace BFG_FINI
