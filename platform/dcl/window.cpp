/*
 * Slides a fixed buffer over the input so that the compressor can look back and ahead by absolute
 * position. While enough is held, a reserve costs nothing; otherwise the bytes still in reach move
 * to the front and fill tops up the rest. Once the input has ended, fewer bytes than the
 * look-ahead may remain.
 */
#include "platform/dcl/window.h"

#include <algorithm>
#include <cstring>

namespace dcl {
namespace {
constexpr std::size_t kBlock = 64 * 1024;
}

Window::Window(const ByteSource &source, std::size_t history, std::size_t lookahead)
    : m_source(source), m_history(history), m_lookahead(lookahead),
      m_bytes(history + lookahead + kBlock)
{
}

bool Window::reserve(std::int64_t position)
{
    if (m_ended || available(position) >= m_lookahead) {
        return true;
    }
    // With a history of 4096, m_start 0 and position 70000, 65904 bytes are dropped; the max stops
    // an early position from giving a start before the buffer's.
    const std::int64_t keepFrom = std::max(m_start, position - static_cast<std::int64_t>(m_history));
    const auto dropped = static_cast<std::size_t>(keepFrom - m_start);
    std::memmove(m_bytes.data(), m_bytes.data() + dropped, m_size - dropped);
    m_size -= dropped;
    m_start = keepFrom;
    return fill();
}

bool Window::fill()
{
    while (m_size < m_bytes.size()) {
        const std::ptrdiff_t got = m_source(m_bytes.data() + m_size, m_bytes.size() - m_size);
        if (got == 0) {
            m_ended = true;
            return true;
        }
        if (got < 0 || static_cast<std::size_t>(got) > m_bytes.size() - m_size) {
            m_ended = true;
            return false;
        }
        m_size += static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace dcl
