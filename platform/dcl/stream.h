#pragma once
// The two callbacks through which the codec reads its input and writes its output,
// so that a file of any size passes through a few buffers of fixed size.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace dcl {

// Fills at most `capacity` bytes at `buffer`; answers how many it filled, 0 at the
// end of the data and a negative number when reading failed.
using ByteSource = std::function<std::ptrdiff_t(std::uint8_t *buffer, std::size_t capacity)>;

// Takes `size` bytes; answers false when they could not be stored.
using ByteSink = std::function<bool(const std::uint8_t *data, std::size_t size)>;

// A source over bytes in memory, which must outlive it.
ByteSource memorySource(std::span<const std::uint8_t> data);

// A sink appending to `output`, which must outlive it.
ByteSink vectorSink(std::vector<std::uint8_t> &output);

} // namespace dcl
