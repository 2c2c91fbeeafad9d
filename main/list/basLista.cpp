#include "main/list/basLista.h"

#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

#include <exception>

namespace {

QString descripcionActual() {
    try {
        throw;
    } catch (const vb::Error& e) {
        return e.description();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Error desconocido");
    }
}

}  // namespace

void basLista::MostrarError(const QString& lugar) {
    ui::msgBox(descripcionActual() + u'\n' + lugar + u'\n', ui::Icon::Information, ui::Buttons::OK,
               QStringLiteral("Error"));
}

qint32 basLista::lngMax(qint32 a, qint32 b) { return a >= b ? a : b; }
qint32 basLista::lngMin(qint32 a, qint32 b) { return a <= b ? a : b; }
