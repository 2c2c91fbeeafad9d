// The update descriptor as the update wizard reads it: its keys, the version,
// the size and digests of the program and the change reports.
#include "fuzz/fuzzsupport.h"
#include "libs/tools/clsActualizacion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::iniciar();
    const QString fichero = fuzz::escribir(QStringLiteral("GQ130.IAV"), fuzz::bytes(data, size));
    clsActualizacion descriptor;
    if (!descriptor.booCargarArchivoIAV(fichero)) return 0;
    descriptor.lngVersionUnica();
    descriptor.strDescripcionVersion();
    descriptor.strDescripcionVersion_Numero();
    for (const char* idioma : {"C", "E", "X"}) descriptor.colInforme(QString::fromLatin1(idioma));
    return 0;
}
