#pragma once

#include <QString>

// Procedures shared by the record list control and its dialogs.
namespace basLista {

// The list control's error box for the exception being handled: its
// description, a line break, the place ("en ctrlLista.CargarElementos.") and
// a line break, titled "Error" with the information icon.
void MostrarError(const QString& lugar);

// Runs one step of a procedure that reports its failures and goes on: false
// when the step failed (after the box).
template <typename F>
bool booPaso(const QString& lugar, F&& paso) {
    try {
        paso();
        return true;
    } catch (...) {
        MostrarError(lugar);
        return false;
    }
}

// Runs one step whose failure is passed over without a message.
template <typename F>
bool booPasoSilencioso(F&& paso) {
    try {
        paso();
        return true;
    } catch (...) {
        return false;
    }
}

// The larger of two numbers (the first on a tie); the smaller (the first on a tie).
qint32 lngMax(qint32 a, qint32 b);
qint32 lngMin(qint32 a, qint32 b);

}  // namespace basLista
