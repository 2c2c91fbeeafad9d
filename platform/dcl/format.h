#pragma once
// The fixed parts of the DCL format: header bytes, the three Huffman codes and the
// length and distance alphabets. Shared by the compressor and the decompressor.

#include <array>
#include <cstdint>

namespace dcl::format {

inline constexpr std::uint8_t kBinaryLiterals = 0; // first header byte
inline constexpr std::uint8_t kCodedLiterals = 1;
inline constexpr unsigned kMinDictionaryBits = 4; // second header byte: log2(size) - 6
inline constexpr unsigned kMaxDictionaryBits = 6;
inline constexpr unsigned kMaxDictionarySize = 4096;

inline constexpr unsigned kMinMatch = 2;
inline constexpr unsigned kMaxMatch = 518;
inline constexpr unsigned kEndOfStream = 519; // the length value that ends a stream
// A length-2 copy carries only two low distance bits, so it reaches at most this far.
inline constexpr unsigned kMaxShortDistance = 256;
inline constexpr unsigned kShortDistanceBits = 2;

inline constexpr unsigned kLengthSymbols = 16;
inline constexpr unsigned kDistanceSymbols = 64;
inline constexpr unsigned kLiteralSymbols = 256;
inline constexpr unsigned kMaxCodeLength = 13;

// One prefix code word as it goes on the wire: `bits` are ready to be written with
// the least significant bit first.
struct CodeWord {
    std::uint16_t bits = 0;
    std::uint8_t length = 0;
};

template <std::size_t N>
using Code = std::array<CodeWord, N>;

const Code<kLiteralSymbols> &literalCode();
const Code<kLengthSymbols> &lengthCode();
const Code<kDistanceSymbols> &distanceCode();

// Length symbol s stands for lengthBase(s) plus lengthExtraBits(s) raw bits.
unsigned lengthBase(unsigned symbol);
unsigned lengthExtraBits(unsigned symbol);
// The symbol that carries `length` (2 .. 519).
unsigned lengthSymbol(unsigned length);

// Fast decoding: an entry for every value of the next `width` input bits.
struct DecodeEntry {
    std::uint8_t symbol = 0;
    std::uint8_t length = 0; // 0: no code word starts with these bits
};

template <unsigned Width>
using DecodeTable = std::array<DecodeEntry, std::size_t{1} << Width>;

inline constexpr unsigned kLiteralTableBits = kMaxCodeLength;
inline constexpr unsigned kLengthTableBits = 7;
inline constexpr unsigned kDistanceTableBits = 8;

const DecodeTable<kLiteralTableBits> &literalTable();
const DecodeTable<kLengthTableBits> &lengthTable();
const DecodeTable<kDistanceTableBits> &distanceTable();

} // namespace dcl::format
