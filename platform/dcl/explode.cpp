#include "platform/dcl/explode.h"

#include "platform/dcl/bitreader.h"
#include "platform/dcl/format.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace dcl {
namespace {

// Writes `length` bytes at `to` from `distance` bytes back; where the two
// overlap, the last `distance` bytes repeat.
inline void copyBack(std::uint8_t *to, unsigned distance, unsigned length)
{
    const std::uint8_t *from = to - distance;
    if (distance >= length) {
        std::memcpy(to, from, length);
    } else if (distance == 1) {
        std::memset(to, *from, length);
    } else {
        for (unsigned i = 0; i < length; ++i) {
            to[i] = from[i];
        }
    }
}

// The tail of the output that copies may still reach, plus a chunk of fresh output
// waiting for the sink.
class OutputWindow {
public:
    explicit OutputWindow(const ByteSink &sink)
        : m_sink(sink), m_buffer(kHistory + kChunk + format::kMaxMatch)
    {
    }

    // Room for one more token's bytes: always there, as every token is followed
    // by drainIfFull, which leaves at least the longest copy free.
    void room() {}

    void put(std::uint8_t byte) { m_buffer[m_size++] = byte; }

    // Copies `length` bytes from `distance` back; the copy may overlap what it writes,
    // which repeats the last `distance` bytes.
    void copy(unsigned distance, unsigned length)
    {
        copyBack(m_buffer.data() + m_size, distance, length);
        m_size += length;
    }

    // Whether a copy from `distance` back stays inside the data written so far.
    bool reaches(unsigned distance) const { return distance <= m_total + m_size; }

    // Passes on all but the history once a chunk has gathered; false when the sink refuses.
    bool drainIfFull() { return m_size < kHistory + kChunk || drain(kHistory); }
    bool finish() { return drain(0); }

private:
    static constexpr std::size_t kHistory = format::kMaxDictionarySize;
    static constexpr std::size_t kChunk = 64 * 1024;

    bool drain(std::size_t keep)
    {
        if (m_size <= keep) {
            return true;
        }
        const std::size_t out = m_size - keep;
        if (!m_sink(m_buffer.data(), out)) {
            return false;
        }
        std::memmove(m_buffer.data(), m_buffer.data() + out, keep);
        m_size = keep;
        m_total += out;
        return true;
    }

    const ByteSink &m_sink;
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_size = 0;
    std::uint64_t m_total = 0; // bytes already handed to the sink
};

// The whole output in one vector, written in place: copies read their history
// from the vector itself, so nothing is gathered and passed on. The vector
// grows by doubling and is cut to the bytes written at the end.
class VectorOutput {
public:
    VectorOutput(std::vector<std::uint8_t> &output, std::size_t expected)
        : m_output(output)
    {
        m_output.resize(std::max<std::size_t>(expected, 64 * 1024));
        m_data = m_output.data();
    }

    // Room for one more token's bytes (a literal or the longest copy), so that
    // put and copy need not look.
    void room()
    {
        if (m_output.size() - m_size < format::kMaxMatch) {
            grow(format::kMaxMatch);
        }
    }

    void put(std::uint8_t byte) { m_data[m_size++] = byte; }

    void copy(unsigned distance, unsigned length)
    {
        copyBack(m_data + m_size, distance, length);
        m_size += length;
    }

    bool reaches(unsigned distance) const { return distance <= m_size; }
    bool drainIfFull() { return true; }
    bool finish()
    {
        m_output.resize(m_size);
        return true;
    }

private:
    void grow(std::size_t needed)
    {
        m_output.resize(std::max(m_output.size() * 2, m_size + needed));
        m_data = m_output.data();
    }

    std::vector<std::uint8_t> &m_output;
    std::uint8_t *m_data = nullptr;
    std::size_t m_size = 0;
};

template <class Output>
class Exploder {
public:
    Exploder(const ByteSource &source, const ByteSink &sink)
        : m_in(source), m_out(sink)
    {
        keepTables();
    }
    Exploder(const ByteSource &source, std::vector<std::uint8_t> &output, std::size_t expected)
        : m_in(source), m_out(output, expected)
    {
        keepTables();
    }

    Status run()
    {
        Status status = readHeader();
        while (status == Status::Ok && !m_ended) {
            m_out.room();
            status = m_in.have(kLongestToken) ? readHeldToken() : readToken();
            if (status == Status::Ok && !m_out.drainIfFull()) {
                status = Status::WriteFailed;
            }
        }
        if (status == Status::Ok && !m_out.finish()) {
            status = Status::WriteFailed;
        }
        return status;
    }

private:
    // The code tables and the lengths' bases and extra bits, looked up once
    // rather than through a call for every token.
    void keepTables()
    {
        for (unsigned symbol = 0; symbol < format::kLengthSymbols; ++symbol) {
            m_lengthBase[symbol] = static_cast<std::uint16_t>(format::lengthBase(symbol));
            m_lengthExtra[symbol] = static_cast<std::uint8_t>(format::lengthExtraBits(symbol));
        }
    }

    Status readHeader()
    {
        std::uint32_t literals = 0;
        std::uint32_t dictionaryBits = 0;
        if (!m_in.take(8, literals) || !m_in.take(8, dictionaryBits)) {
            return m_in.shortage();
        }
        if (literals != format::kBinaryLiterals && literals != format::kCodedLiterals) {
            return Status::InvalidMode;
        }
        if (dictionaryBits < format::kMinDictionaryBits || dictionaryBits > format::kMaxDictionaryBits) {
            return Status::InvalidDictionarySize;
        }
        m_codedLiterals = literals == format::kCodedLiterals;
        m_dictionaryBits = dictionaryBits;
        return Status::Ok;
    }

    template <unsigned Width>
    Status decode(const format::DecodeTable<Width> &table, unsigned &symbol)
    {
        const format::DecodeEntry entry = table[m_in.peek(Width)];
        if (entry.length == 0) {
            return Status::BadData;
        }
        if (!m_in.skip(entry.length)) {
            return m_in.shortage();
        }
        symbol = entry.symbol;
        return Status::Ok;
    }

    Status take(unsigned count, std::uint32_t &value)
    {
        return m_in.take(count, value) ? Status::Ok : m_in.shortage();
    }

    // The most bits one token takes: the copy flag, the longest length word and
    // its extra bits, the longest distance word and the most low distance bits.
    static constexpr unsigned kLongestToken = 1 + format::kLengthTableBits + 8 + format::kDistanceTableBits
                                              + format::kMaxDictionaryBits;

    // One token whose bits are all held already: read from one word, with no
    // check for the end of the input on the way.
    Status readHeldToken()
    {
        const std::uint64_t bits = m_in.bits();
        if ((bits & 1u) == 0) {
            if (!m_codedLiterals) {
                m_in.drop(9);
                m_out.put(static_cast<std::uint8_t>(bits >> 1));
                return Status::Ok;
            }
            const format::DecodeEntry entry = m_literalTable[(bits >> 1) & kLiteralMask];
            if (entry.length == 0) {
                return Status::BadData;
            }
            m_in.drop(1u + entry.length);
            m_out.put(entry.symbol);
            return Status::Ok;
        }
        const format::DecodeEntry lengthEntry = m_lengthTable[(bits >> 1) & kLengthMask];
        if (lengthEntry.length == 0) {
            return Status::BadData;
        }
        unsigned used = 1u + lengthEntry.length;
        const unsigned extraBits = m_lengthExtra[lengthEntry.symbol];
        const unsigned length =
            m_lengthBase[lengthEntry.symbol] + static_cast<unsigned>((bits >> used) & ((1u << extraBits) - 1u));
        used += extraBits;
        if (length == format::kEndOfStream) {
            m_in.drop(used);
            m_ended = true;
            return Status::Ok;
        }
        const format::DecodeEntry distanceEntry = m_distanceTable[(bits >> used) & kDistanceMask];
        if (distanceEntry.length == 0) {
            return Status::BadData;
        }
        used += distanceEntry.length;
        const unsigned lowBits = length == 2 ? format::kShortDistanceBits : m_dictionaryBits;
        const unsigned low = static_cast<unsigned>((bits >> used) & ((1u << lowBits) - 1u));
        m_in.drop(used + lowBits);
        const unsigned distance = (unsigned{distanceEntry.symbol} << lowBits) + low + 1;
        if (!m_out.reaches(distance)) {
            return Status::BadData;
        }
        m_out.copy(distance, length);
        return Status::Ok;
    }

    static constexpr std::uint64_t kLiteralMask = (std::uint64_t{1} << format::kLiteralTableBits) - 1;
    static constexpr std::uint64_t kLengthMask = (std::uint64_t{1} << format::kLengthTableBits) - 1;
    static constexpr std::uint64_t kDistanceMask = (std::uint64_t{1} << format::kDistanceTableBits) - 1;

    Status readToken()
    {
        std::uint32_t isCopy = 0;
        if (Status s = take(1, isCopy); s != Status::Ok) {
            return s;
        }
        return isCopy ? readCopy() : readLiteral();
    }

    Status readLiteral()
    {
        unsigned symbol = 0;
        std::uint32_t raw = 0;
        const Status s = m_codedLiterals ? decode<format::kLiteralTableBits>(m_literalTable, symbol) : take(8, raw);
        if (s == Status::Ok) {
            m_out.put(static_cast<std::uint8_t>(m_codedLiterals ? symbol : raw));
        }
        return s;
    }

    Status readCopy()
    {
        unsigned symbol = 0;
        std::uint32_t extra = 0;
        if (Status s = decode<format::kLengthTableBits>(m_lengthTable, symbol); s != Status::Ok) {
            return s;
        }
        if (Status s = take(m_lengthExtra[symbol], extra); s != Status::Ok) {
            return s;
        }
        const unsigned length = m_lengthBase[symbol] + extra;
        if (length == format::kEndOfStream) {
            m_ended = true;
            return Status::Ok;
        }
        const unsigned lowBits = length == 2 ? format::kShortDistanceBits : m_dictionaryBits;
        std::uint32_t low = 0;
        if (Status s = decode<format::kDistanceTableBits>(m_distanceTable, symbol); s != Status::Ok) {
            return s;
        }
        if (Status s = take(lowBits, low); s != Status::Ok) {
            return s;
        }
        const unsigned distance = (symbol << lowBits) + low + 1;
        if (!m_out.reaches(distance)) {
            return Status::BadData;
        }
        m_out.copy(distance, length);
        return Status::Ok;
    }

    BitReader m_in;
    Output m_out;
    const format::DecodeTable<format::kLiteralTableBits> &m_literalTable = format::literalTable();
    const format::DecodeTable<format::kLengthTableBits> &m_lengthTable = format::lengthTable();
    const format::DecodeTable<format::kDistanceTableBits> &m_distanceTable = format::distanceTable();
    std::array<std::uint16_t, format::kLengthSymbols> m_lengthBase{};
    std::array<std::uint8_t, format::kLengthSymbols> m_lengthExtra{};
    bool m_codedLiterals = false;
    unsigned m_dictionaryBits = 0;
    bool m_ended = false;
};

} // namespace

Status explode(const ByteSource &source, const ByteSink &sink)
{
    return Exploder<OutputWindow>(source, sink).run();
}

Status explode(std::span<const std::uint8_t> input, std::vector<std::uint8_t> &output)
{
    output.clear();
    // A guess at the output's size (most data packs to a third or more); the
    // vector grows past it when needed.
    const ByteSource source = memorySource(input);
    const Status status = Exploder<VectorOutput>(source, output, std::min<std::size_t>(input.size() * 4, 64u << 20)).run();
    if (status != Status::Ok) {
        output.clear();
    }
    return status;
}

} // namespace dcl
