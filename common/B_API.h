#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Starting programs and opening files, addresses and folders with the desktop.
// A program starts from its path (or a name found in PATH) and an argument list,
// never through a shell. The window style of the Windows calls has no meaning on
// this desktop and is accepted only for the callers' sake.
namespace B_API {

// Starts the program and, when asked, waits without a time limit for its end,
// whose exit code goes to `codigoSalida` (minus the signal's number when a
// signal ended it), for the caller to tell. `mensaje` is emptied first and says
// why on failure. A blank program starts nothing and gives true. What fails is
// shown titled "booLanzarProceso" and gives false: a program that cannot be
// started, one that cannot be waited for, and, for a caller that takes no code,
// one that ended with a status other than 0 or by a signal.
bool booLanzarProceso(const QString& programa, const QStringList& argumentos, qint32 estiloVentana,
                      bool esperar, QString& mensaje, int* codigoSalida = nullptr);
// The same for a command line, split into program and arguments by Windows' rules
// for quotes (no shell is involved); a failed end is told as a failure.
bool booLanzarProceso(const QString& lineaComandos, qint32 estiloVentana, bool esperar, QString& mensaje);

// Opens the file or address with the program the desktop associates with it.
// True only when the desktop's opener says it succeeded; otherwise a box titled
// "Abrir con programa asociado" says, in the program's language (that of the
// buttons installed), what could not be opened; the opener's own words go to
// the log. The desktop's opener takes neither parameters nor a working folder:
// they are left as they are.
bool booAbrirConProgramaAsociado(QWidget* propietario, const QString& fichero, QString& parametros,
                                 QString& carpetaTrabajo);
// Opens the folder in the desktop's file manager; a failure is shown in the same words.
void ExplorarCarpeta(QWidget* propietario, const QString& carpeta);
// What the user reads when the desktop could not open the file, address or
// folder: in the program's words and language ("E" Basque, else Spanish).
QString strNoSePudoAbrir(const QString& destino, const QString& idioma);
// Opens a file, folder or address with the desktop's opener, or says in the
// language that it could not (the opener's own words go to the log).
bool booAbrirEnIdioma(const QString& destino, const QString& idioma);
QString strTituloAbrir(const QString& idioma);

}  // namespace B_API
