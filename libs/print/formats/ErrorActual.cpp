#include "libs/print/formats/ErrorActual.h"

#include "platform/vb/error.h"

#include <exception>

QString strDescripcionErrorActual() {
    try {
        throw;
    } catch (const vb::Error& e) {
        return e.description();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return vb::Error::standardDescription(0);
    }
}
