#pragma once

// What the archive layer's sources share, included by nobody outside it.

#include <QtGlobal>

namespace ziparchive::detail {

// Reads the bytes of `fd` from `at`, as many as fit (fewer only at its end);
// -1 with errno on a failure.
qint64 readAt(int fd, char* into, qint64 size, qint64 at);

}  // namespace ziparchive::detail
