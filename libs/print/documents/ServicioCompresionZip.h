#pragma once

#include "libs/print/documents/IServicioCompresion.h"

class RegistroMotor;

// Our compression service over ZIP archives, for hosts and tests:
// - "COMPRIMIR" stores "FICHERO" as the one entry of the archive "FIC_ZIP",
//   written beside it and renamed into place only when complete;
// - "DESCOMPRIMIR" writes the archive's one entry over "FICHERO";
// - "DESCOMPRIMIR_CARPETA" puts every entry straight into "CARPETA".
// Entry names that would leave the folder refuse the archive. Another group or
// service answers False. Failures are logged as error lines through the engine
// log of the given context (always, when none is given).
class ServicioCompresionZip : public IServicioCompresion {
public:
    explicit ServicioCompresionZip(const RegistroMotor* registro = nullptr) : m_registro(registro) {}

    bool booEjecutarServicio(const QString& p_strGrupo, const QString& p_strServicio,
                             const vb::CollectionPtr& p_colParametros, vb::CollectionPtr& p_colLog) override;

private:
    bool Comprimir(const QString& fichero, const QString& zip, QString& error);
    bool Descomprimir(const QString& zip, const QString& fichero, QString& error);
    bool DescomprimirCarpeta(const QString& zip, const QString& carpeta, QString& error);
    void Anotar(const QString& texto, vb::CollectionPtr& log) const;

    const RegistroMotor* m_registro;
};
