// The XML report reader over arbitrary bytes: every field it gives has a name
// and is found under that name.
#include "fuzz/fuzzsupport.h"
#include "libs/print/formats/clsParserXML.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::iniciar();
    const QString fichero = fuzz::escribir(QStringLiteral("fuzz.xrp"), fuzz::bytes(data, size));
    vb::CollectionPtr log;
    clsParserXML lector;
    lector.booDesarrollo = false;
    const vb::CollectionPtr campos = lector.colObtenerDatosXRP(fichero, log);
    if (!campos) fuzz::fallo("a readable report gave no collection");
    for (const QVariant& v : *campos) {
        const QString nombre = vb::toCollection(v)->Item("NOMBRE").toString();
        if (nombre.isEmpty() || !campos->Exists(nombre)) fuzz::fallo("a field without its name");
    }
    return 0;
}
