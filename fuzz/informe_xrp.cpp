// The XML report reader over arbitrary bytes: every field it gives has a name
// and is found under that name, and the report gives the same fields and the
// same log read with the reader's own sizes and with small ones (blocks of a
// few bytes, huge-page memory from small reports on, regions of the names'
// index of a few slots), so that an input of a few kilobytes crosses block
// ends, the big reports' memory and the index's regions; chosen from the input,
// so that a finding replays.
#include "fuzz/fuzzsupport.h"
#include "libs/print/core/RegistroMotor.h"
#include "libs/print/formats/clsParserXML.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace {

// Every field with its value and attributes, and the log.
QStringList leido(const DatosXRP* datos, const vb::CollectionPtr& log) {
    QStringList r;
    if (!datos) r << QStringLiteral("(nothing)");
    for (qsizetype i = 0; datos && i < datos->Count(); ++i) {
        QString linea = datos->Nombre(i) + u'=' + datos->Valor(i);
        for (qsizetype k = 0; k < datos->NumPropiedades(i); ++k)
            linea += u'|' + datos->NombrePropiedad(i, k) + u'=' + datos->ValorPropiedad(i, k);
        r << linea;
    }
    if (log)
        for (const QVariant& v : *log) r << QStringLiteral("log: ") + v.toString();
    return r;
}

// Small sizes taken from the input's length and bytes; the blocks never so
// small that a big input takes more than a few thousand reads.
clsParserXML::Medidas pequenas(const std::uint8_t* data, std::size_t size) {
    quint32 h = 2166136261u ^ quint32(size);
    for (std::size_t i = 0; i < std::min<std::size_t>(size, 64); ++i) h = (h ^ data[i]) * 16777619u;
    static constexpr std::array<qint64, 11> kBloques = {1, 2, 3, 5, 8, 16, 63, 64, 100, 1000, 4096};
    static constexpr std::array<qint64, 4> kGrandes = {0, 256, 4096, qint64(1) << 20};
    static constexpr std::array<qsizetype, 5> kRegiones = {1, 2, 8, 64, 16384};
    clsParserXML::Medidas m;
    m.bloque = std::max<qint64>(kBloques[h % kBloques.size()], qint64(size / 4096));
    m.grande = kGrandes[(h >> 8) % kGrandes.size()];
    m.region = kRegiones[(h >> 12) % kRegiones.size()];
    return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::iniciar();
    const QString fichero = fuzz::escribir(QStringLiteral("fuzz.xrp"), fuzz::bytes(data, size));
    static RegistroMotor registro;
    registro.booLogActivo(true);
    clsParserXML lector(&registro);
    lector.booDesarrollo = false;
    vb::CollectionPtr log;
    const std::shared_ptr<DatosXRP> datos = lector.datosXRP(fichero, log);
    if (!datos) fuzz::fallo("a readable report gave no fields");
    const vb::CollectionPtr campos = datos->coleccion();
    for (const QVariant& v : *campos) {
        const QString nombre = vb::toCollection(v)->Item("NOMBRE").toString();
        if (nombre.isEmpty() || !campos->Exists(nombre)) fuzz::fallo("a field without its name");
    }
    clsParserXML otro(&registro);
    otro.booDesarrollo = false;
    otro.medidas = pequenas(data, size);
    vb::CollectionPtr otroLog;
    const std::shared_ptr<DatosXRP> otros = otro.datosXRP(fichero, otroLog);
    if (leido(otros.get(), otroLog) != leido(datos.get(), log))
        fuzz::fallo("the report read in other sizes gave other fields");
    return 0;
}
