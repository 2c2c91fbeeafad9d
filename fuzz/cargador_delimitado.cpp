// The delimited file loader over an arbitrary file, with the options taken
// from the input's first byte (header, counter, group by name or position,
// filter) and the separator from the second.
#include "fuzz/fuzzsupport.h"
#include "common/BFG_COLFicheroGenerico.h"
#include "common/BFG_STR.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::iniciar();
    if (size < 3) return 0;
    const std::uint8_t o = data[0];
    const QString separador = QString(QChar(data[1] == 0 ? ';' : data[1]));
    const QByteArray contenido = fuzz::bytes(data + 2, size - 2);
    const QString fichero = fuzz::escribir(QStringLiteral("fuzz.txt"), contenido);
    static const char* grupos[] = {"", "1", "2", "A", "B", "3", "1e300", "-2"};
    const bool cabecera = o & 1;
    const QString grupo = QString::fromLatin1(grupos[(o >> 1) & 7]);
    const QString contador = (o & 16) ? (cabecera ? QStringLiteral("A") : QStringLiteral("1")) : QString();
    const QString filtro = (o & 32) ? (cabecera ? QStringLiteral("B") : QStringLiteral("2")) : QString();
    auto errores = vb::Collection::create();
    BFG_COL::colCargarFicheroGenerico(fichero, separador, grupo, cabecera, contador, o & 64, filtro,
                                      QStringLiteral("x"), errores);
    auto partes = vb::Collection::create();
    BFG_STR::DescomponerCadena(QString::fromLatin1(contenido), separador, partes, qint16(o), o & 128, false);
    return 0;
}
