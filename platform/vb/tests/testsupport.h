#pragma once

#include "platform/vb/error.h"

#include <QString>

#include <functional>
#include <ostream>

// Readable QStrings in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace vbtest {

// The VB error number a call raises, 0 when it raises none.
inline long errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const vb::Error& e) {
        return e.number();
    }
    return 0;
}

}  // namespace vbtest
