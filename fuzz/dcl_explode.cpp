// DCL explode over arbitrary bytes; what explodes must come back from a
// compression and a second explosion unchanged.
#include "fuzz/fuzzsupport.h"
#include "platform/dcl/explode.h"
#include "platform/dcl/implode.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> salida;
    if (dcl::explode(std::span<const std::uint8_t>(data, size), salida) != dcl::Status::Ok) return 0;
    if (salida.size() > 1 << 20) return 0;
    const dcl::Mode modo = size > 0 && data[0] == 1 ? dcl::Mode::Ascii : dcl::Mode::Binary;
    std::vector<std::uint8_t> comprimido, vuelta;
    if (dcl::implode(salida, comprimido, modo, dcl::kDefaultDictionarySize) != dcl::Status::Ok)
        fuzz::fallo("implode refused exploded data");
    if (dcl::explode(comprimido, vuelta) != dcl::Status::Ok || vuelta != salida)
        fuzz::fallo("round trip changed the data");
    return 0;
}
