#include "platform/dcl/bitreader.h"

#include <bit>
#include <cstring>

namespace dcl {

BitReader::BitReader(const ByteSource &source)
    : m_source(source)
{
}

bool BitReader::refill(unsigned wanted)
{
    if constexpr (std::endian::native == std::endian::little) {
        // Eight bytes at once while the buffer holds them; the bits loaded past
        // the whole bytes counted are the next bytes, loaded again in place later.
        if (m_size - m_position >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, m_buffer.data() + m_position, 8);
            m_bits |= word << m_bitCount;
            const unsigned bytes = (63 - m_bitCount) / 8;
            m_position += bytes;
            m_bitCount += bytes * 8;
            return m_bitCount >= wanted;
        }
    }
    while (m_bitCount <= 56) {
        if (m_position == m_size) {
            if (m_ended) {
                break;
            }
            const std::ptrdiff_t got = m_source(m_buffer.data(), m_buffer.size());
            if (got <= 0 || static_cast<std::size_t>(got) > m_buffer.size()) {
                m_ended = true;
                m_readFailed = got != 0;
                break;
            }
            m_position = 0;
            m_size = static_cast<std::size_t>(got);
        }
        m_bits |= std::uint64_t{m_buffer[m_position++]} << m_bitCount;
        m_bitCount += 8;
    }
    return m_bitCount >= wanted;
}

} // namespace dcl
