#pragma once

#include <QVariant>

// The observer side of an observer arrangement: other classes derive from it
// and override obsUpdate. The library's own class does nothing.
class iObserver {
public:
    virtual ~iObserver() = default;
    // Told by the observed subject that it changed, with the data it passes.
    virtual void obsUpdate(QVariant& p_varDatos) { Q_UNUSED(p_varDatos); }
    void obsUpdate() {
        QVariant datos(0);
        obsUpdate(datos);
    }
};
