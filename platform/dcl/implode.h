#pragma once
// Compression into a DCL stream ("implode").

#include "platform/dcl/status.h"
#include "platform/dcl/stream.h"

#include <cstdint>
#include <span>
#include <vector>

namespace dcl {

// Compresses everything `source` gives into `sink` with the given literal mode and
// dictionary size (1024, 2048 or 4096), holding only a few buffers of fixed size,
// so input of any length passes through. The stream always ends with the end marker.
Status implode(const ByteSource &source, const ByteSink &sink, Mode mode,
               unsigned dictionarySize = kDefaultDictionarySize);

// The same over memory: `output` is replaced by the compressed stream (left empty on
// failure).
Status implode(std::span<const std::uint8_t> input, std::vector<std::uint8_t> &output, Mode mode,
               unsigned dictionarySize = kDefaultDictionarySize);

} // namespace dcl
