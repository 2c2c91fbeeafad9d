#pragma once
// The compressor's view of its input: the bytes that copies may still reach, the
// bytes being compressed and the look-ahead that matches are measured against.
// Positions are counted from the start of the input, so they survive sliding.

#include "platform/dcl/stream.h"

#include <cstdint>
#include <vector>

namespace dcl {

class Window {
public:
    Window(const ByteSource &source, std::size_t history, std::size_t lookahead);

    // Makes sure `lookahead` bytes from `position` on are held, unless the input ends
    // first; slides out what lies more than `history` bytes before `position`.
    // False when the source failed.
    bool reserve(std::int64_t position);

    // One past the last position held.
    std::int64_t end() const { return m_start + static_cast<std::int64_t>(m_size); }
    std::size_t available(std::int64_t position) const { return static_cast<std::size_t>(end() - position); }
    const std::uint8_t *at(std::int64_t position) const { return m_bytes.data() + (position - m_start); }

private:
    bool fill();

    const ByteSource &m_source;
    std::size_t m_history;
    std::size_t m_lookahead;
    std::vector<std::uint8_t> m_bytes;
    std::int64_t m_start = 0; // position of m_bytes[0]
    std::size_t m_size = 0;
    bool m_ended = false;
};

} // namespace dcl
