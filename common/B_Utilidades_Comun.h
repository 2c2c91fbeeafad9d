#pragma once

#include <QList>
#include <QString>

#include <utility>

class QWidget;

// Small services of the main program's shell: one key of a settings file found by
// folder and file name, starting a program, Enter as a move to the next control,
// and the program's version in a window caption.
namespace B_Utilidades_Comun {

// The settings file's path by the folder rule: "($WINDIR)" (any case, blanks
// around it) is the Windows folder, an empty folder the current one; a separator
// is added between folder and file name when the folder lacks one.
QString strRutaFicheroINI(const QString& carpeta, const QString& fichero);

// The key's value, at most 1023 characters, exactly as the profile reader gives
// it (not trimmed); the default when the file or the key is missing.
QString strLeerINI(const QString& carpeta, const QString& fichero, const QString& seccion, const QString& clave,
                   const QString& defecto);
void EscribirINI(const QString& carpeta, const QString& fichero, const QString& seccion, const QString& clave,
                 const QString& valor);
void EscribirINIFichero(const QString& rutaFichero, const QString& seccion, const QString& clave,
                        const QString& valor);
// Several keys of one section into one file, read and written once; a value
// that would break its line is left out, as a write of it alone leaves it.
void EscribirINIFicheroVarios(const QString& rutaFichero, const QString& seccion,
                              const QList<std::pair<QString, QString>>& clavesYValores);

// Starts the command line (split into program and arguments, no shell) and, when
// asked, waits for its end. A blank command line starts nothing and gives true;
// a program that cannot be started, or cannot be waited for, gives false.
bool booLanzarProceso(const QString& lineaComandos, bool esperar, qint32 estiloVentana);

// For a window's key-press handler when the key is Enter: moves the focus to the
// next control as Tab would, and sets the key code to 0 so the Enter is dropped.
void EnviarTecla_Tab(qint16& codigoTecla);

// Appends " (vMAJOR.MINOR)" to the caption, or " (Test vMAJOR.MINOR.REVISION)" in
// a test build.
void PonerCaptionVersion(QWidget& ventana);

// Gives the program and every window it opens the program's own icon, the
// drawing that lies in the program folder; False when it is not there.
bool booPonerIconoPrograma(const QString& p_strCarpetaPrograma);

}  // namespace B_Utilidades_Comun
