#pragma once

// The box the file layer shows its notices in: an information icon, one OK
// button and the caller's title.
#include "platform/ui/dialogs.h"

#include <QString>

namespace ficheros {

inline void cajaInformacion(const QString& texto, const QString& titulo = QString()) {
    ui::msgBox(texto, ui::Icon::Information, ui::Buttons::OK, titulo);
}

}  // namespace ficheros
