#pragma once
// What the codec answers, and the choices a caller makes when compressing.

namespace dcl {

// Results of every codec call. Ok is 0 and every failure is non-zero, as callers
// of the old library only test for 0; the first values keep that library's numbers.
enum class Status : int {
    Ok = 0,
    InvalidDictionarySize = 1, // asked for, or found in a stream header
    InvalidMode = 2,           // literal mode asked for, or found in a stream header
    BadData = 3,               // a copy reaching back before the start of the data
    Truncated = 4,             // the stream ends before its end marker
    ReadFailed = 5,            // the source reported an error
    WriteFailed = 6,           // the destination refused data
    OpenFailed = 7,            // the source file cannot be opened
    CreateFailed = 8,          // the destination file cannot be created
};

// How literal bytes are written: Binary writes each byte as it is; Ascii writes it
// with a fixed Huffman code that favours the letters, digits and punctuation of text.
// These numbers are ours: the stream's first byte, and the old library's
// "compression type", number binary 0 and ASCII 1, so callers map explicitly.
enum class Mode : int {
    Binary = 1,
    Ascii = 2,
};

// Dictionary sizes the format knows; larger finds matches further back.
inline constexpr unsigned kDictionarySizes[] = {1024, 2048, 4096};
inline constexpr unsigned kDefaultDictionarySize = 4096;

// A short English description, for logs and message boxes.
const char *statusText(Status status);

} // namespace dcl
