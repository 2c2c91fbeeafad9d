#include "platform/dcl/bitreader.h"

namespace dcl {

BitReader::BitReader(const ByteSource &source)
    : m_source(source)
{
}

bool BitReader::refill(unsigned wanted)
{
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
