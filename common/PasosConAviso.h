#pragma once

#include "platform/ui/dialogs.h"

#include <QString>

// The form classes' way with failures: each step of a member runs on its own; a
// step that fails is reported in an information box titled with the member's
// title (or passed over silently), the member goes on with its next step, and
// at the end it answers according to whether any step failed.
//
//     PasosConAviso paso(QStringLiteral("Agregar Fila"));
//     paso([&] { ... });
//     paso([&] { ... });
//     return !paso.fallo();
class PasosConAviso {
public:
    explicit PasosConAviso(const QString& titulo) : m_titulo(titulo), m_avisar(true) {}
    // Steps whose failures are passed over without a message.
    static PasosConAviso silenciosos() { return PasosConAviso(); }

    // Runs the step; false when it failed.
    template <typename F>
    bool operator()(F&& paso) {
        try {
            paso();
            return true;
        } catch (...) {
            if (m_avisar) ui::reportCurrentException(m_titulo);
            m_fallo = true;
            return false;
        }
    }

    bool fallo() const { return m_fallo; }
    void limpiar() { m_fallo = false; }

private:
    PasosConAviso() = default;

    QString m_titulo;
    bool m_avisar = false;
    bool m_fallo = false;
};
