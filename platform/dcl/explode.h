#pragma once
// Decompression of a DCL stream ("explode"): either literal mode, any of the three
// dictionary sizes, as the stream's two header bytes say.

#include "platform/dcl/status.h"
#include "platform/dcl/stream.h"

#include <cstdint>
#include <span>
#include <vector>

namespace dcl {

// Decompresses the stream read from `source` into `sink`, holding only a few buffers
// of fixed size, so data of any length passes through. Reading stops at the stream's
// end marker; whatever follows it is ignored. On failure the sink may already have
// received part of the data.
Status explode(const ByteSource &source, const ByteSink &sink);

// The same over memory: `output` is replaced by the decompressed data (left empty
// on failure).
Status explode(std::span<const std::uint8_t> input, std::vector<std::uint8_t> &output);

} // namespace dcl
