/*
 * Turns the fixed lists of word lengths into the code words for literals, copy lengths and
 * distances, and turns each code into a table that decodes a word with one lookup. buildCode
 * assigns the words and buildTable spreads them over the table's indexes. Each code and table is
 * built on the first call that asks for it and then shared by reference, and a table fetches its
 * own code, so callers need no set-up order.
 */
#include "platform/dcl/format.h"

#include <cstddef>

namespace dcl::format {
namespace {

// Code word lengths of the fixed codes. The codes are canonical: shorter words come
// first and, within one length, lower symbols first; the stream carries each word
// with its bits inverted, first bit first.

// Coded literals, by byte value. Text characters get the short words.
constexpr std::array<std::uint8_t, kLiteralSymbols> kLiteralLengths = {
    11, 12, 12, 12, 12, 12, 12, 12, 12,  8,  7, 12, 12,  7, 12, 12, // 0x00
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 13, 12, 12, 12, 12, 12, // 0x10
     4, 10,  8, 12, 10, 12, 10,  8,  7,  7,  8,  9,  7,  6,  7,  8, // 0x20
     7,  6,  7,  7,  7,  7,  8,  7,  7,  8,  8, 12, 11,  7,  9, 11, // 0x30
    12,  6,  7,  6,  6,  5,  7,  8,  8,  6, 11,  9,  6,  7,  6,  6, // 0x40
     7, 11,  6,  6,  6,  7,  9,  8,  9,  9, 11,  8, 11,  9, 12,  8, // 0x50
    12,  5,  6,  6,  6,  5,  6,  6,  6,  5, 11,  7,  5,  6,  5,  5, // 0x60
     6, 10,  5,  5,  5,  5,  8,  7,  8,  8, 10, 11, 11, 12, 12, 12, // 0x70
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, // 0x80
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, // 0x90
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, // 0xA0
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, // 0xB0
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, // 0xC0
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, // 0xD0
    13, 12, 13, 13, 13, 12, 13, 13, 13, 12, 13, 13, 13, 13, 12, 13, // 0xE0
    13, 13, 12, 12, 12, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, // 0xF0
};

// Length symbols 0 .. 15.
constexpr std::array<std::uint8_t, kLengthSymbols> kLengthLengths = {
    2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 7, 7};

// Distance symbols 0 .. 63: the high bits of distance - 1.
constexpr std::array<std::uint8_t, kDistanceSymbols> kDistanceLengths = {
    2, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6,
    6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};

// Symbol 1 is the shortest copy (2 bytes); symbol 0 (3 bytes) has the shortest word.
constexpr std::array<std::uint16_t, kLengthSymbols> kLengthBase = {
    3, 2, 4, 5, 6, 7, 8, 9, 10, 12, 16, 24, 40, 72, 136, 264};
// Base and extra bits must change together, as each range ends where the next begins: symbol 8
// covers 10 to 11, symbol 9 covers 12 to 15, symbol 15 covers 264 to 519.
constexpr std::array<std::uint8_t, kLengthSymbols> kLengthExtra = {
    0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};

// Words are counted up with their first bit highest, while the bit reader and writer work from the
// lowest bit, so the order is turned round: 011 becomes 110.
std::uint16_t reverseBits(unsigned value, unsigned count)
{
    unsigned result = 0;
    for (unsigned i = 0; i < count; ++i) {
        result = (result << 1) | ((value >> i) & 1u);
    }
    return static_cast<std::uint16_t>(result);
}

template <std::size_t N>
Code<N> buildCode(const std::array<std::uint8_t, N> &lengths)
{
    Code<N> code{};
    unsigned next = 0;
    for (unsigned length = 1; length <= kMaxCodeLength; ++length) {
        for (std::size_t symbol = 0; symbol < N; ++symbol) {
            if (lengths[symbol] != length) {
                continue;
            }
            // The mask drops the ones that inverting sets above the word. For the length code,
            // symbol 1 is given 010, inverted to 101, and symbol 2 is given 011, inverted to 100
            // and stored reversed as 001.
            const unsigned inverted = ~next & ((1u << length) - 1u);
            code[symbol] = {reverseBits(inverted, length), static_cast<std::uint8_t>(length)};
            ++next;
        }
        // Going on from the next unused word with a zero appended keeps any shorter word from
        // being the start of a longer one.
        next <<= 1;
    }
    return code;
}

template <std::size_t Width, std::size_t N>
DecodeTable<Width> buildTable(const Code<N> &code)
{
    DecodeTable<Width> table{};
    for (std::size_t symbol = 0; symbol < N; ++symbol) {
        const CodeWord word = code[symbol];
        // The bits above the word belong to whatever follows it, so each of their values gets the
        // same entry: length symbol 0, word 3 of 2 bits, fills 3, 7, 11 and so on. Width must be
        // no less than the longest word.
        for (std::size_t high = 0; high < (std::size_t{1} << (Width - word.length)); ++high) {
            table[word.bits | (high << word.length)] = {static_cast<std::uint8_t>(symbol), word.length};
        }
    }
    return table;
}

} // namespace

const Code<kLiteralSymbols> &literalCode()
{
    static const Code<kLiteralSymbols> code = buildCode(kLiteralLengths);
    return code;
}

const Code<kLengthSymbols> &lengthCode()
{
    static const Code<kLengthSymbols> code = buildCode(kLengthLengths);
    return code;
}

const Code<kDistanceSymbols> &distanceCode()
{
    static const Code<kDistanceSymbols> code = buildCode(kDistanceLengths);
    return code;
}

unsigned lengthBase(unsigned symbol)
{
    return kLengthBase[symbol];
}

unsigned lengthExtraBits(unsigned symbol)
{
    return kLengthExtra[symbol];
}

unsigned lengthSymbol(unsigned length)
{
    // Needs a length of at least 2. Symbols 0 and 1 are swapped against length order; 4 to 9 map
    // to 2 to 7.
    if (length <= 9) {
        return length == 2 ? 1 : length == 3 ? 0 : length - 2;
    }
    unsigned symbol = 8;
    // Stops at the last base not above the length: 30 gives symbol 11 (base 24), leaving 6 for the
    // extra bits. The bound check comes first so that lengths from 264 up don't read past the
    // table.
    while (symbol + 1 < kLengthSymbols && kLengthBase[symbol + 1] <= length) {
        ++symbol;
    }
    return symbol;
}

const DecodeTable<kLiteralTableBits> &literalTable()
{
    static const auto table = buildTable<kLiteralTableBits>(literalCode());
    return table;
}

const DecodeTable<kLengthTableBits> &lengthTable()
{
    static const auto table = buildTable<kLengthTableBits>(lengthCode());
    return table;
}

const DecodeTable<kDistanceTableBits> &distanceTable()
{
    static const auto table = buildTable<kDistanceTableBits>(distanceCode());
    return table;
}

} // namespace dcl::format
