#pragma once

#include <QString>
#include <QStringList>

// Where the main program finds its own files. The program folder is the build's
// output and may be read-only; what a user writes lives in a per-user folder.
// Names keep their letter case; a file that older installations spelt in more
// than one case is found in any case and written one way.
//
// This is the one place that says which folder of the user's takes what the
// program writes: the settings file, the help pages, the PDF files, the filing
// files and the working files of each print run. The program folder is only
// read.
namespace RutasPrograma {

// The fixed name the settings file is written under.
inline const QString NOMBRE_INI = QStringLiteral("GQ130_2014.ini");

// The per-user folder of a local installation: $GQ130_WORK_DIR, else
// ~/.local/share/gq130/GQ130_2014. Not created here.
QString strCarpetaLocal();

// The folders of the user's folder that take the program's output. Not
// created here: whoever writes into one makes it (strCrearCarpeta).
// The help pages, unpacked from the package shipped in the program folder.
QString strCarpetaAyuda(const QString& carpetaUsuario);
// The PDF files of printed forms ("Inprimaketak").
QString strCarpetaPDF(const QString& carpetaUsuario);
// The electronic filing files ("Aurkezbide").
QString strCarpetaPresentaciones(const QString& carpetaUsuario);
// The folders of the print runs, one a run (CarpetaEjecucion).
QString strCarpetaEjecuciones(const QString& carpetaUsuario);

// Makes the folder with every missing level. False when it is not there
// afterwards; `motivo` then says why.
bool booCrearCarpeta(const QString& carpeta, QString* motivo = nullptr);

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
