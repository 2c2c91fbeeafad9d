#pragma once

#include <QString>
#include <optional>

// The database converter as the installation step uses it: it reads the layout
// version of a database and carries the data of an older write database into a
// copy of the current template. The backup library fills it; until then
// ConversorBDProvisional stands in.
class ConversorBD {
public:
    virtual ~ConversorBD() = default;

    // The largest NUMERO of the database's T_VERSION (0 when the table is empty);
    // nothing when the file is missing, is not a database or has no T_VERSION.
    virtual std::optional<long> lngVersionBD(const QString& rutaBD) = 0;
    // Carries the registered tables' data from the origin into the destination.
    virtual bool booTranspasarDatos(const QString& origen, const QString& destino) = 0;
    // Registers a table to carry over; without data it keeps the destination's rows.
    virtual bool booAgregarTabla(const QString& tabla, bool conDatos) = 0;
};
