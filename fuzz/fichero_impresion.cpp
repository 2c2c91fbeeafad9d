// The print file (DOC, PAG and CAM records) as the print engine reads it back:
// the page index and each page from its position, then appended to another.
#include "fuzz/fuzzsupport.h"
#include "libs/print/core/B_FUN_IMAGEN.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::iniciar();
    const QString fichero = fuzz::escribir(QStringLiteral("impresion.txt"), fuzz::bytes(data, size));
    vb::CollectionPtr doc;
    const vb::CollectionPtr indice = B_FUN_IMAGEN::colCargarIndicePaginas(fichero, doc);
    if (indice) {
        int paginas = 0;
        for (const QVariant& entrada : *indice) {
            if (++paginas > 64) break;
            B_FUN_IMAGEN::colCargarPagina_PorIndice(fichero, vb::toCollection(entrada));
        }
    }
    const QString destino = fuzz::ruta(QStringLiteral("destino.txt"));
    QFile::remove(destino);
    B_FUN_IMAGEN::booAgregarFicImpresion(fichero, destino);
    return 0;
}
