#pragma once

#include "platform/vb/error.h"

#include <QString>

class QFileDevice;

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

}  // namespace ErrorFichero
