#pragma once
// Reads bit fields, least significant bit first, from a byte source, refilling a
// buffer of fixed size. Running out of input or a failing source is remembered and
// answered by the calls that need the missing bits.

#include "platform/dcl/status.h"
#include "platform/dcl/stream.h"

#include <array>
#include <cstdint>

namespace dcl {

class BitReader {
public:
    explicit BitReader(const ByteSource &source);

    // Takes `count` bits (count <= 32) into `value`; false when the input ends first.
    bool take(unsigned count, std::uint32_t &value)
    {
        if (m_bitCount < count && !refill(count)) {
            return false;
        }
        value = static_cast<std::uint32_t>(m_bits & ((std::uint64_t{1} << count) - 1));
        drop(count);
        return true;
    }

    // The next `count` bits without taking them, zero-filled past the end of input.
    std::uint32_t peek(unsigned count)
    {
        if (m_bitCount < count) {
            refill(count);
        }
        return static_cast<std::uint32_t>(m_bits & ((std::uint64_t{1} << count) - 1));
    }

    // Drops bits already looked at with peek; false when fewer are there.
    bool skip(unsigned count)
    {
        if (m_bitCount < count) {
            return false;
        }
        drop(count);
        return true;
    }

    // Whether `count` bits (count <= 56) of real input are held, refilling when
    // fewer are; then bits() and drop() may be used on them without further checks.
    bool have(unsigned count)
    {
        return m_bitCount >= count || refill(count);
    }

    // The bits held, next bit lowest; only those counted by have() are input.
    std::uint64_t bits() const { return m_bits; }

    // Drops `count` bits, which must be held.
    void drop(unsigned count)
    {
        m_bits >>= count;
        m_bitCount -= count;
    }

    // Why the last take or skip failed: Truncated, or ReadFailed.
    Status shortage() const { return m_readFailed ? Status::ReadFailed : Status::Truncated; }

private:
    bool refill(unsigned wanted);

    const ByteSource &m_source;
    std::array<std::uint8_t, 16 * 1024> m_buffer{};
    std::size_t m_position = 0;
    std::size_t m_size = 0;
    std::uint64_t m_bits = 0;
    unsigned m_bitCount = 0;
    bool m_ended = false;
    bool m_readFailed = false;
};

} // namespace dcl
