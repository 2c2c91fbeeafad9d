#pragma once

#include "main/shell/ConversorBD.h"

#include <QStringList>

// Stands in for the converter until the backup library provides it: reads
// versions, remembers the registered tables and refuses every transfer with a box.
class ConversorBDProvisional : public ConversorBD {
public:
    std::optional<long> lngVersionBD(const QString& rutaBD) override;
    bool booTranspasarDatos(const QString& origen, const QString& destino) override;
    bool booAgregarTabla(const QString& tabla, bool conDatos) override;

    const QStringList& tablas() const { return m_tablas; }

private:
    QStringList m_tablas;
};

// The version read the way every converter reads it: read-only, shared.
std::optional<long> lngLeerVersionBD(const QString& rutaBD);

// Why the version of a database cannot be read, in the program's words and
// the boxes' language, naming it (the engine's own text goes to the log):
// missing, in use at another workstation, damaged or none of the program's,
// or the engine's reason for it; empty when it can be read.
QString strVersionIlegible(const QString& rutaBD);
