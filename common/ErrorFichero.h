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

}  // namespace ErrorFichero
