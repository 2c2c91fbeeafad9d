#pragma once

#include "main/shell/ConversorBD.h"

#include <QString>
#include <memory>

class ClsConversionBD;
class GQ130_MAIN;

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
}  // namespace CopiasSeguridad
