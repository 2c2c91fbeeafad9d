#include "platform/dcl/implode.h"

#include "platform/dcl/bitwriter.h"
#include "platform/dcl/format.h"
#include "platform/dcl/matchfinder.h"
#include "platform/dcl/window.h"

#include <algorithm>
#include <array>
#include <memory>

namespace dcl {
namespace {

// Candidates tried per position; beyond this the ratio hardly improves on our data.
constexpr unsigned kMaxChain = 64;
// A copy this long is taken at once, without asking whether the next byte starts a
// longer one.
constexpr unsigned kLazyLimit = 32;
// Short copies can cost more bits than the bytes they replace (coded text literals
// are short); these are weighed against the literals.
constexpr unsigned kWeighedLength = 4;

unsigned dictionaryBits(unsigned dictionarySize)
{
    switch (dictionarySize) {
    case 1024: return 4;
    case 2048: return 5;
    case 4096: return 6;
    default: return 0;
    }
}

class Imploder {
public:
    Imploder(const ByteSource &source, const ByteSink &sink, bool codedLiterals, unsigned dictionaryBits,
             MatchFinder &finder)
        : m_window(source, format::kMaxDictionarySize, format::kMaxMatch + 2),
          m_finder(finder), m_out(sink),
          m_codedLiterals(codedLiterals), m_dictionaryBits(dictionaryBits)
    {
        m_finder.start(64u << dictionaryBits);
    }

    Status run()
    {
        m_out.put(m_codedLiterals ? format::kCodedLiterals : format::kBinaryLiterals, 8);
        m_out.put(m_dictionaryBits, 8);
        std::int64_t position = 0;
        while (!m_out.failed()) {
            if (!m_window.reserve(position)) {
                return Status::ReadFailed;
            }
            if (position >= m_window.end()) {
                break;
            }
            position += step(position);
        }
        putCopyLength(format::kEndOfStream);
        return m_out.finish() ? Status::Ok : Status::WriteFailed;
    }

private:
    // Writes what starts at `position`, a literal or a copy; answers the bytes covered.
    unsigned step(std::int64_t position)
    {
        const Match match = bestAt(position);
        if (match.length == 0) {
            putLiteral(*m_window.at(position));
            return 1;
        }
        if (match.length < kLazyLimit && position + 1 < m_window.end()) {
            const Match next = bestAt(position + 1);
            if (next.length > match.length) {
                putLiteral(*m_window.at(position));
                return 1;
            }
        }
        putCopy(match);
        return match.length;
    }

    // The copy to write at `position`, remembered for the position asked twice when
    // the copy one byte further on was weighed.
    Match bestAt(std::int64_t position)
    {
        if (position == m_cachedPosition) {
            return m_cached;
        }
        for (; m_inserted < position; ++m_inserted) {
            m_finder.insert(m_window, m_inserted);
        }
        m_cachedPosition = position;
        m_cached = worthwhile(m_finder.find(m_window, position), position);
        return m_cached;
    }

    Match worthwhile(Match match, std::int64_t position) const
    {
        if (match.length == 0 || match.length > kWeighedLength) {
            return match;
        }
        const std::uint8_t *bytes = m_window.at(position);
        unsigned literalBits = 0;
        for (unsigned i = 0; i < match.length; ++i) {
            literalBits += literalCost(bytes[i]);
        }
        return copyCost(match) < literalBits ? match : Match{};
    }

    unsigned literalCost(std::uint8_t byte) const
    {
        return 1 + (m_codedLiterals ? format::literalCode()[byte].length : 8u);
    }

    unsigned lowBits(unsigned length) const
    {
        return length == 2 ? format::kShortDistanceBits : m_dictionaryBits;
    }

    unsigned copyCost(Match match) const
    {
        const unsigned symbol = format::lengthSymbol(match.length);
        const unsigned low = lowBits(match.length);
        return 1 + format::lengthCode()[symbol].length + format::lengthExtraBits(symbol)
               + format::distanceCode()[(match.distance - 1) >> low].length + low;
    }

    void putLiteral(std::uint8_t byte)
    {
        if (m_codedLiterals) {
            const format::CodeWord word = format::literalCode()[byte];
            m_out.put(std::uint32_t{word.bits} << 1, word.length + 1u);
        } else {
            m_out.put(std::uint32_t{byte} << 1, 9);
        }
    }

    void putCopyLength(unsigned length)
    {
        const unsigned symbol = format::lengthSymbol(length);
        const format::CodeWord word = format::lengthCode()[symbol];
        m_out.put(1u | (std::uint32_t{word.bits} << 1), word.length + 1u);
        m_out.put(length - format::lengthBase(symbol), format::lengthExtraBits(symbol));
    }

    void putCopy(Match match)
    {
        putCopyLength(match.length);
        const unsigned low = lowBits(match.length);
        const unsigned distance = match.distance - 1;
        const format::CodeWord word = format::distanceCode()[distance >> low];
        m_out.put(word.bits, word.length);
        m_out.put(distance & ((1u << low) - 1u), low);
    }

    Window m_window;
    MatchFinder &m_finder;
    BitWriter m_out;
    bool m_codedLiterals;
    unsigned m_dictionaryBits;
    std::int64_t m_inserted = 0;
    std::int64_t m_cachedPosition = -1;
    Match m_cached;
};

} // namespace

Status implode(const ByteSource &source, const ByteSink &sink, Mode mode, unsigned dictionarySize)
{
    if (mode != Mode::Binary && mode != Mode::Ascii) {
        return Status::InvalidMode;
    }
    const unsigned bits = dictionaryBits(dictionarySize);
    if (bits == 0) {
        return Status::InvalidDictionarySize;
    }
    // The finder's tables take longer to set up than a short record takes to
    // compress, so each thread keeps one from call to call. A call made from
    // inside another (by its source or sink) uses a finder of its own.
    thread_local std::unique_ptr<MatchFinder> kept;
    thread_local bool inUse = false;
    if (inUse) {
        MatchFinder own(kMaxChain);
        return Imploder(source, sink, mode == Mode::Ascii, bits, own).run();
    }
    if (!kept) {
        kept = std::make_unique<MatchFinder>(kMaxChain);
    }
    inUse = true;
    struct Release {
        ~Release() { inUse = false; }
    } release;
    return Imploder(source, sink, mode == Mode::Ascii, bits, *kept).run();
}

Status implode(std::span<const std::uint8_t> input, std::vector<std::uint8_t> &output, Mode mode,
               unsigned dictionarySize)
{
    output.clear();
    const Status status = implode(memorySource(input), vectorSink(output), mode, dictionarySize);
    if (status != Status::Ok) {
        output.clear();
    }
    return status;
}

} // namespace dcl
