#pragma once

#include "platform/vb/collection.h"

#include <QString>

// The engine log: lines of errors and information that a long operation
// collects while the log switch is on, stored Base64-encoded in the system's
// alphabet beside the program. The switch is no global: its owner (the
// document manager that previews documents) holds this context and hands it on.
class RegistroMotor {
public:
    bool booLogActivo() const { return m_activo; }
    void booLogActivo(bool activo) { m_activo = activo; }

    // "[" TYPE "]:[" step "]:" text, added only while the switch is on; a log that
    // is nothing is made on the first line.
    void AgregarLineaLog(const QString& texto, const QString& tipo, const QString& paso, vb::CollectionPtr& log) const;
    void AgregarErrorLog(const QString& texto, const QString& paso, vb::CollectionPtr& log, bool ejecucion) const;
    void AgregarInfoLog(const QString& texto, const QString& paso, vb::CollectionPtr& log) const;
    void AgregarErroresLog(const QString& paso, const vb::CollectionPtr& mensajes, vb::CollectionPtr& log) const;
    // Writes <carpeta>/<nombre>.LOG (the program's folder when carpeta is empty),
    // whether the switch is on or not; failures are not reported.
    static void GuardarLog(const vb::CollectionPtr& log, const QString& nombre, const QString& carpeta = QString());
    // True for a development build of the engine library (its revision above 0).
    static bool booVersionDesarrollo();

private:
    bool m_activo = false;
};
