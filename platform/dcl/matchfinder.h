#pragma once
// Finds earlier occurrences of the bytes at a position: hash chains over three-byte
// prefixes for copies of three bytes and more, and the last occurrence of every byte
// pair for two-byte copies, which the format only allows over short distances.

#include "platform/dcl/window.h"

#include <cstdint>
#include <vector>

namespace dcl {

struct Match {
    unsigned length = 0; // 0: nothing worth copying
    unsigned distance = 0;
};

// One finder serves one stream after another: start() begins the next, whose
// positions count from 0 again, without clearing the tables. Inside the tables a
// stream's positions are shifted past everything an earlier stream recorded by
// more than the largest dictionary, so that no copy can reach what an earlier
// stream left there and the answers are those of a fresh finder.
class MatchFinder {
public:
    // `maxChain` bounds the candidates tried per position: speed against ratio.
    explicit MatchFinder(unsigned maxChain);

    // Begins a new stream with copies reaching at most `dictionarySize` bytes back.
    void start(unsigned dictionarySize);

    // Records `position`; every position before it must have been recorded already.
    void insert(const Window &window, std::int64_t position);

    // The longest earlier occurrence (the nearest among equals) of the bytes at
    // `position`, which must not be recorded yet.
    Match find(const Window &window, std::int64_t position) const;

private:
    Match findLong(const Window &window, std::int64_t position, unsigned maxLength) const;
    Match findPair(const Window &window, std::int64_t position) const;

    unsigned m_dictionarySize = 0;
    unsigned m_maxChain;
    std::int64_t m_base = 0;     // the current stream's position 0 in the tables
    std::int64_t m_highest = -1; // the highest position in the tables so far
    std::vector<std::int64_t> m_heads;     // by hash of three bytes: latest position
    std::vector<std::int64_t> m_previous;  // by position modulo the largest dictionary
    std::vector<std::int64_t> m_lastPair;  // by two-byte value: latest position
};

} // namespace dcl
