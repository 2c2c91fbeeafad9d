#pragma once

#include "common/clsFicTemporal.h"
#include "platform/ui/dialogs.h"

#include <QFile>
#include <QString>

// What the backup manager's writing and restoring halves both use.
namespace copias {

inline void caja(const QString& texto, const QString& titulo) {
    ui::msgBox(texto, ui::Icon::Information, ui::Buttons::OK, titulo);
}

// A temporary file removed whatever way the step ends.
struct Temporal {
    QString ruta = clsFicTemporal().strCrear();
    Temporal() = default;
    Temporal(const Temporal&) = delete;
    Temporal& operator=(const Temporal&) = delete;
    ~Temporal() {
        if (!ruta.isEmpty()) QFile::remove(ruta);
    }
};

}  // namespace copias
