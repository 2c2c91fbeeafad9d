#pragma once
// The codec over files and Qt devices, as the compressor classes use it: one file
// in, one file out.

#include "platform/dcl/status.h"
#include "platform/dcl/stream.h"

#include <QString>

class QIODevice;

namespace dcl {

// Compresses the file `source` into `destination`, which is created or replaced.
// The destination only changes when the whole stream was written; on failure an
// existing destination keeps its content. Bad arguments fail before any file is
// touched.
Status compressFile(const QString &source, const QString &destination, Mode mode = Mode::Binary,
                    unsigned dictionarySize = kDefaultDictionarySize);

// Decompresses the file `source` into `destination`, with the same guarantee: a
// corrupt or cut stream leaves an existing destination as it was.
Status extractFile(const QString &source, const QString &destination);

// Between devices already open (for reading, and for writing): for callers that
// create and open the files themselves.
Status compressDevice(QIODevice &source, QIODevice &destination, Mode mode = Mode::Binary,
                      unsigned dictionarySize = kDefaultDictionarySize);
Status extractDevice(QIODevice &source, QIODevice &destination);

ByteSource deviceSource(QIODevice &device);
ByteSink deviceSink(QIODevice &device);

} // namespace dcl
