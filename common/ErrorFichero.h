#pragma once

#include "platform/vb/error.h"

#include <QString>

class QFileDevice;

namespace fs {
class Folder;
}

// The run-time errors that the file procedures raise, with the numbers and the
// Spanish descriptions that the rest of the system shows for them.
namespace ErrorFichero {

// The error for an errno value left by a failed file-system call.
vb::Error desdeErrno(int numeroErrno, const QString& ruta = QString());
// The error for a QFile (or QSaveFile) whose last operation failed.
vb::Error desdeFichero(const QFileDevice& fichero);

// What the user is told of a link or a file of another kind found where the
// program expects one of its own (dao::isNotProgramFile), in the language
// "C" (Spanish) or "E" (Basque).
QString strNoEsDelPrograma(const QString& ruta, const QString& idioma);
// What the user is told of a file of the program's that has another name in
// another folder (someone made a hard link to it: dao::hasOtherName, EMLINK
// from the file layer), so that an administrator knows what to look for.
QString strOtroNombre(const QString& ruta, const QString& idioma);
// The one of the two above for a file refused by the layers with `numero`
// (EMLINK: another name; any other: a link or a file of another kind).
QString strRechazado(int numero, const QString& ruta, const QString& idioma);

// What the program could not do with a file of its own.
enum class Accion { Leer, Escribir, Crear, Copiar, Sustituir, Conservar, Compartir };

// A failed call on the file `ruta` told in the program's words, in the
// language "C" or "E", naming the file and why (no permission, disk full, a
// link or a file of another kind...); the system's own text goes to the log.
QString strNoSePudo(Accion accion, int numeroErrno, const QString& ruta, const QString& idioma);

// The same for the file `ruta` to be made or written in `carpeta`, the
// folder opened for it: a folder that could not be opened is told by its own
// cause, a link on its way that was not followed named as that link (as the
// user's path met it); else as above, `numeroErrno` the failing call's.
// `ruta` is the file as the user named it, never a work name of the program.
QString strNoSePudoEn(Accion accion, const fs::Folder& carpeta, int numeroErrno, const QString& ruta,
                      const QString& idioma);

// A file another account made, which a sticky shared folder lets only that
// account replace or remove.
QString strDeOtraCuenta(const QString& ruta, const QString& idioma);

// A file the program wrote that its name no longer leads to: someone removed
// or replaced it meanwhile.
QString strYaNoEsElEscrito(const QString& ruta, const QString& idioma);

}  // namespace ErrorFichero
