#pragma once
// Inputs shared by the codec's tests: text, repetitive data and random bytes, made
// from a fixed seed so a failure repeats.

#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

namespace dcltest {

using Bytes = std::vector<std::uint8_t>;

inline Bytes fromText(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

inline Bytes randomBytes(std::size_t size, std::uint32_t seed)
{
    std::mt19937 engine(seed);
    Bytes bytes(size);
    for (auto &b : bytes) {
        b = static_cast<std::uint8_t>(engine());
    }
    return bytes;
}

// Words and lines much like the records and reports the program stores.
inline Bytes text(std::size_t size, std::uint32_t seed)
{
    static constexpr std::string_view kWords[] = {
        "declaracion", "ejercicio", "trimestre", "rendimiento", "actividad", "importe",
        "retenciones", "NIF", "12345678Z", "pagos", "fraccionados", "130", "2015", "el", "de",
        "la", "y", "en", "Korvanko", "Foru", "Aldundia", "0,00", "1.234,56", "\"COP_130_2015\""};
    std::mt19937 engine(seed);
    Bytes bytes;
    bytes.reserve(size + 32);
    while (bytes.size() < size) {
        const auto word = kWords[engine() % std::size(kWords)];
        bytes.insert(bytes.end(), word.begin(), word.end());
        const char *separator = engine() % 12 == 0 ? "\r\n" : engine() % 5 == 0 ? ", " : " ";
        bytes.insert(bytes.end(), separator, separator + std::char_traits<char>::length(separator));
    }
    bytes.resize(size);
    return bytes;
}

// `block` repeated until `size` bytes: every repeat lies exactly `block.size()` back.
inline Bytes repeated(const Bytes &block, std::size_t size)
{
    Bytes bytes;
    bytes.reserve(size);
    while (bytes.size() < size) {
        bytes.push_back(block[bytes.size() % block.size()]);
    }
    return bytes;
}

} // namespace dcltest
