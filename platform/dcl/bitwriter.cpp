/*
 * Hands gathered bytes to the sink and closes the stream; finish comes last, as it pads any partly
 * filled byte.
 */
#include "platform/dcl/bitwriter.h"

namespace dcl {

BitWriter::BitWriter(const ByteSink &sink)
    : m_sink(sink)
{
    m_chunk.reserve(kChunkSize + 8);
}

void BitWriter::drain()
{
    // After one refusal the sink gets nothing more.
    if (!m_failed && !m_chunk.empty() && !m_sink(m_chunk.data(), m_chunk.size())) {
        m_failed = true;
    }
    m_chunk.clear();
}

bool BitWriter::finish()
{
    if (m_pendingCount > 0) {
        m_chunk.push_back(static_cast<std::uint8_t>(m_pending));
        m_pending = 0;
        m_pendingCount = 0;
    }
    drain();
    return !m_failed;
}

} // namespace dcl
