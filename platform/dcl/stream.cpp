/*
 * Adapts memory to the codec's two callbacks; neither the source nor the sink owns the bytes it
 * works on.
 */
#include "platform/dcl/stream.h"

#include <algorithm>
#include <cstring>

namespace dcl {

ByteSource memorySource(std::span<const std::uint8_t> data)
{
    return [data, position = std::size_t{0}](std::uint8_t *buffer, std::size_t capacity) mutable {
        const std::size_t n = std::min(capacity, data.size() - position);
        // An empty span may hold a null pointer, which memcpy must not get even for zero bytes.
        if (n > 0) {
            std::memcpy(buffer, data.data() + position, n);
        }
        position += n;
        return static_cast<std::ptrdiff_t>(n);
    };
}

ByteSink vectorSink(std::vector<std::uint8_t> &output)
{
    return [&output](const std::uint8_t *data, std::size_t size) {
        output.insert(output.end(), data, data + size);
        return true;
    };
}

} // namespace dcl
