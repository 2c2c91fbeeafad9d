/*
 * Builds run-time errors from a number and a text, taking the text from a fixed Spanish table when
 * only the number is given.
 */
#include "platform/vb/error.h"

namespace vb {

// The base class gets the description as UTF-8, so what() works for code that catches
// std::exception, while the QString copy serves description() without converting back.
Error::Error(long number, const QString& description, const QString& source)
    : std::runtime_error(description.toStdString()),
      m_number(number),
      m_description(description),
      m_source(source) {}

// A number added to err needs its own case here, or it gets the general text of the default
// branch.
QString Error::standardDescription(long number) {
    switch (number) {
    case err::InvalidProcedureCall: return QStringLiteral("Argumento o llamada a procedimiento no válida");
    case err::Overflow: return QStringLiteral("Desbordamiento");
    case err::OutOfMemory: return QStringLiteral("Memoria insuficiente");
    case err::SubscriptOutOfRange: return QStringLiteral("El subíndice está fuera del intervalo");
    case err::DivisionByZero: return QStringLiteral("División por cero");
    case err::TypeMismatch: return QStringLiteral("No coinciden los tipos");
    case err::FileNotFound: return QStringLiteral("No se encontró el archivo");
    case err::FileAlreadyOpen: return QStringLiteral("El archivo ya está abierto");
    case err::FileAlreadyExists: return QStringLiteral("El archivo ya existe");
    case err::PermissionDenied: return QStringLiteral("Permiso denegado");
    case err::PathNotFound: return QStringLiteral("No se encontró la ruta de acceso");
    case err::InvalidUseOfNull: return QStringLiteral("Uso no válido de Null");
    case err::ObjectRequired: return QStringLiteral("Se requiere un objeto");
    case err::KeyAlreadyAssociated:
        return QStringLiteral("Esta clave ya está asociada con un elemento de esta colección");
    default: return QStringLiteral("Error definido por la aplicación o por el objeto");
    }
}

// The source stays empty on this road; number 11, for example, carries "División por cero".
Error Error::standard(long number) { return Error(number, standardDescription(number)); }

}  // namespace vb
