// The keyed file mark checked over an arbitrary file, with the system's key
// and without one; a file that was just marked must check.
#include "fuzz/fuzzsupport.h"
#include "common/clsVovMD5.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::iniciar();
    const QString fichero = fuzz::escribir(QStringLiteral("fuzz.vov"), fuzz::bytes(data, size));
    for (const bool conClave : {true, false}) {
        clsVovMD5 marca;
        if (!conClave) marca.strClave(QString());
        marca.booDecodificarFichero(fichero);
        marca.booUtilizarTemporal(true);
        if (marca.booCodificarFichero(fichero)) {
            clsVovMD5 comprobacion;
            if (!conClave) comprobacion.strClave(QString());
            if (!comprobacion.booDecodificarFichero(marca.strFicheroCodificado())) fuzz::fallo("a fresh mark does not check");
            marca.DestruirFicheroTemporal();
        }
    }
    return 0;
}
