#include "platform/dcl/matchfinder.h"

#include "platform/dcl/format.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace dcl {
namespace {

constexpr unsigned kHashBits = 15;
constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::min() / 2;
constexpr std::size_t kRing = format::kMaxDictionarySize;

unsigned hash3(const std::uint8_t *p)
{
    const std::uint32_t v = p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16);
    return (v * 2654435761u) >> (32 - kHashBits);
}

unsigned pairOf(const std::uint8_t *p)
{
    return p[0] | (unsigned{p[1]} << 8);
}

// How many leading bytes of `a` and `b` agree, up to `limit`.
unsigned commonLength(const std::uint8_t *a, const std::uint8_t *b, unsigned limit)
{
    unsigned n = 0;
    while (n + 8 <= limit) {
        std::uint64_t x = 0;
        std::uint64_t y = 0;
        std::memcpy(&x, a + n, 8);
        std::memcpy(&y, b + n, 8);
        if (x != y) {
            return n + static_cast<unsigned>(std::countr_zero(x ^ y) / 8);
        }
        n += 8;
    }
    while (n < limit && a[n] == b[n]) {
        ++n;
    }
    return n;
}

} // namespace

MatchFinder::MatchFinder(unsigned maxChain)
    : m_maxChain(maxChain), m_heads(std::size_t{1} << kHashBits, kNone), m_previous(kRing, kNone),
      m_lastPair(std::size_t{1} << 16, kNone)
{
}

void MatchFinder::start(unsigned dictionarySize)
{
    m_dictionarySize = std::min<unsigned>(dictionarySize, kRing);
    // A position of the new stream less its dictionary still lies past all that
    // is recorded, and every pair recorded is more than a short copy away.
    m_base = m_highest + 1 + static_cast<std::int64_t>(kRing);
}

void MatchFinder::insert(const Window &window, std::int64_t position)
{
    const std::size_t available = window.available(position);
    const std::uint8_t *p = window.at(position);
    const std::int64_t at = m_base + position;
    if (available >= 2) {
        m_lastPair[pairOf(p)] = at;
        m_highest = at;
    }
    if (available >= 3) {
        std::int64_t &head = m_heads[hash3(p)];
        m_previous[static_cast<std::size_t>(at) % kRing] = head;
        head = at;
    }
}

Match MatchFinder::find(const Window &window, std::int64_t position) const
{
    const auto maxLength = static_cast<unsigned>(
        std::min<std::size_t>(format::kMaxMatch, window.available(position)));
    Match best;
    if (maxLength >= 3) {
        best = findLong(window, position, maxLength);
    }
    if (best.length < 3 && maxLength >= 2) {
        best = findPair(window, position);
    }
    return best;
}

// Walks the chain of earlier positions with the same three-byte hash. A ring slot is
// only overwritten by a position a whole ring further on, so every slot read for a
// candidate inside the dictionary still belongs to that candidate.
Match MatchFinder::findLong(const Window &window, std::int64_t position, unsigned maxLength) const
{
    const std::uint8_t *here = window.at(position);
    const std::int64_t at = m_base + position;
    const std::int64_t oldest = at - m_dictionarySize;
    Match best;
    std::int64_t candidate = m_heads[hash3(here)];
    for (unsigned tries = m_maxChain; tries > 0 && candidate >= oldest; --tries) {
        const std::uint8_t *there = window.at(candidate - m_base);
        if (there[best.length] == here[best.length] && there[0] == here[0]) {
            const unsigned length = commonLength(there, here, maxLength);
            if (length > best.length && length >= 3) {
                best = {length, static_cast<unsigned>(at - candidate)};
                if (length == maxLength) {
                    break;
                }
            }
        }
        candidate = m_previous[static_cast<std::size_t>(candidate) % kRing];
    }
    return best;
}

Match MatchFinder::findPair(const Window &window, std::int64_t position) const
{
    const std::int64_t candidate = m_lastPair[pairOf(window.at(position))];
    const std::int64_t distance = m_base + position - candidate;
    if (distance > static_cast<std::int64_t>(format::kMaxShortDistance)) {
        return {};
    }
    return {2, static_cast<unsigned>(distance)};
}

} // namespace dcl
