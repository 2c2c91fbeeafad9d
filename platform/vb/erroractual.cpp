/*
 * Rethrows the exception in flight to sort it by type; Error is caught before std::exception
 * because it derives from it.
 */
#include "platform/vb/erroractual.h"

#include "platform/vb/error.h"

#include <exception>

namespace vb {

QString descripcionErrorActual(const QString& otro) {
    try {
        throw;
    } catch (const Error& e) {
        return e.description();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return otro;
    }
}

}  // namespace vb
