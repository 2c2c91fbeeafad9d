#pragma once

#include <QString>
#include <QStringList>

// Where the main program finds its own files. The program folder is the build's
// output and may be read-only; what a user writes lives in a per-user folder.
// Names keep their letter case; a file that older installations spelt in more
// than one case is found in any case and written one way.
namespace RutasPrograma {

// The fixed name the settings file is written under.
inline const QString NOMBRE_INI = QStringLiteral("GQ130_2014.ini");

// The per-user folder of a local installation: $GQ130_WORK_DIR, else
// ~/.local/share/gq130/GQ130_2014. Not created here.
QString strCarpetaLocal();

// The name of an existing entry of the folder that equals `nombre` without
// regard to letter case, or the empty text. An exact match wins.
QString strBuscarSinMayusculas(const QString& carpeta, const QString& nombre);

// The settings file of the folder: an existing file named as the running
// program plus ".INI", or "GQ130_2014.ini", in any letter case; else the folder's
// "GQ130_2014.ini".
QString strFicheroINI(const QString& carpeta);

// The settings files of the folder that carry the network switch: every file
// whose name ends ".ini" in any case, in name order.
QStringList lstFicherosINI(const QString& carpeta);

// The program that an "X.exe" names lies in the folder as "X": the extension
// ".exe" in any case is dropped, the rest of the name kept.
QString strRutaPrograma(const QString& carpeta, const QString& nombreExe);

}  // namespace RutasPrograma
