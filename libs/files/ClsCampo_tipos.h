#pragma once
// The fifteen kinds of field, shared by the field's definition and its codec
// inside this library: the codec picks a kind's body by its place in the
// table, known once the definition is read, instead of by its format name.

#include <array>
#include <string>

namespace campo_tipos {

// How a kind's body is made from a value.
enum class Cuerpo : unsigned char { Texto, Numero, NumeroConSigno, NumN, Decimal };

struct TipoCampo {
    const char* codigo;
    const char* formateo;
    const char* prefijo;
    const char* sufijo;
    Cuerpo cuerpo;
    // Decimal bodies only.
    int decimales;
    bool signo;
    bool puntoImplicito;
};

// The two 3-decimal kinds cross their names on purpose: "DEC3" (no sign)
// formats as "FTO_DEC3+", "DEC3+-" (signed) as "FTO_DEC3".
inline constexpr std::array<TipoCampo, 15> kTipos{{
    {"TXT", "FTO_TXT", "", "", Cuerpo::Texto, 0, false, false},
    {"NUM", "FTO_NUM", "", "", Cuerpo::Numero, 0, false, false},
    {"NUM+-", "FTO_NUM+-", "", "", Cuerpo::NumeroConSigno, 0, false, false},
    {"NUMN", "FTO_NUMN", "", "", Cuerpo::NumN, 0, false, false},
    {"DEC3", "FTO_DEC3+", "", "", Cuerpo::Decimal, 3, false, false},
    {"DEC3+-", "FTO_DEC3", "", "", Cuerpo::Decimal, 3, true, false},
    {"CENT", "FTO_CENT", "", "", Cuerpo::Decimal, 2, false, true},
    {"CENT+-", "FTO_CENT+-", "", "", Cuerpo::Decimal, 2, true, true},
    {"CENT3", "FTO_CENT3", "", "", Cuerpo::Decimal, 3, false, true},
    {"CENT3+-", "FTO_CENT3+-", "", "", Cuerpo::Decimal, 3, true, true},
    {"NE+", "FTO_NUM", "*@+", "#", Cuerpo::Numero, 0, false, false},
    {"NNE+", "FTO_NUM", "*&+", "#", Cuerpo::Numero, 0, false, false},
    {"INE+", "FTO_NUM", "*\\+", "#", Cuerpo::Numero, 0, false, false},
    {"NE+-", "FTO_NUM+-", "*@", "#", Cuerpo::NumeroConSigno, 0, false, false},
    {"NNE+-", "FTO_NUM+-", "*&", "#", Cuerpo::NumeroConSigno, 0, false, false},
}};

// Characters a kind adds around its body (prefix and suffix).
inline constexpr std::array<long, kTipos.size()> kAdornos = [] {
    std::array<long, kTipos.size()> a{};
    for (size_t i = 0; i < kTipos.size(); ++i)
        a[i] = long(std::char_traits<char>::length(kTipos[i].prefijo) + std::char_traits<char>::length(kTipos[i].sufijo));
    return a;
}();

}  // namespace campo_tipos
