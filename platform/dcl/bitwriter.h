#pragma once
// Packs bit fields, least significant bit first, into bytes handed to a sink in
// chunks of fixed size.

#include "platform/dcl/stream.h"

#include <cstdint>
#include <vector>

namespace dcl {

class BitWriter {
public:
    explicit BitWriter(const ByteSink &sink);

    // Appends the low `count` bits of `bits` (count <= 32).
    void put(std::uint32_t bits, unsigned count)
    {
        m_pending |= std::uint64_t{bits} << m_pendingCount;
        m_pendingCount += count;
        while (m_pendingCount >= 8) {
            m_chunk.push_back(static_cast<std::uint8_t>(m_pending));
            m_pending >>= 8;
            m_pendingCount -= 8;
        }
        if (m_chunk.size() >= kChunkSize) {
            drain();
        }
    }

    // Pads the last byte with zero bits and hands everything to the sink; false when
    // the sink refused any of it.
    bool finish();
    bool failed() const { return m_failed; }

private:
    static constexpr std::size_t kChunkSize = 32 * 1024;
    void drain();

    const ByteSink &m_sink;
    std::vector<std::uint8_t> m_chunk;
    std::uint64_t m_pending = 0;
    unsigned m_pendingCount = 0;
    bool m_failed = false;
};

} // namespace dcl
