// The import-marks file as the print module reads it back, through the
// parameters file that names it.
#include "fuzz/fuzzsupport.h"
#include "libs/tools/clsGestorMarImpMI.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::iniciar();
    const QString marcas = fuzz::escribir(QStringLiteral("MARCAS.TXT"), fuzz::bytes(data, size));
    static const QString parametros = fuzz::escribir(
        QStringLiteral("PARAMETROS.INI"),
        QByteArray("[VOV]\r\nFicheroMarcasImportacion=") + marcas.toUtf8() + QByteArray("\r\n"));
    clsGestorMarImpMI lector;
    lector.booCargarFicheroMarcas(parametros);
    lector.booMarcado(QStringLiteral("12345678Z"));
    return 0;
}
