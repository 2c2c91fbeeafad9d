#pragma once

#include "main/shell/ConversorBD.h"
#include "main/shell/GQ130_MAIN.h"
#include "main/shell/Mdi.h"

#include <QString>
#include <functional>
#include <memory>

class ClsConversionBD;

// The backup library's converter behind the start-up's converter interface;
// the restore hands the same instance to the backup manager.
class ConversorBDCopias : public ConversorBD {
public:
    ConversorBDCopias();
    std::optional<long> lngVersionBD(const QString& rutaBD) override;
    bool booTranspasarDatos(const QString& origen, const QString& destino) override;
    bool booAgregarTabla(const QString& tabla, bool conDatos) override;
    const std::shared_ptr<ClsConversionBD>& conversor() const { return m_conversor; }

private:
    std::shared_ptr<ClsConversionBD> m_conversor;
};

// The main window's backup and restore commands.
namespace CopiasSeguridad {
bool booHacerCopia(const GQ130_MAIN& principal, const QString& idioma, QString& ruta, bool& cancelado);
bool booRecuperarCopia(const GQ130_MAIN& principal, const QString& idioma, bool& cancelado);
// Gives the start its converter and the main window its backup and restore
// commands. The start's module is made after the main window's services, so it
// is reached through a pointer the program fills once it exists; `idioma`
// answers the main window's language at the moment of the command.
void Conectar(GQ130_MAIN::Servicios& arranque, Mdi::Servicios& ventana, GQ130_MAIN* const& principal,
              std::function<QString()> idioma);
}  // namespace CopiasSeguridad
