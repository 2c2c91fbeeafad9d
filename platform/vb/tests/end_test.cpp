/*
 * Checks that End calls the installed hook once and lets its exception through.
 */
#include "platform/vb/end.h"

#include <gtest/gtest.h>

namespace {

struct Ended {};

TEST(End, GoesThroughTheHook) {
    int calls = 0;
    vb::ScopedEndHook hook([&] {
        ++calls;
        throw Ended{};
    });
    EXPECT_THROW(vb::End(), Ended);
    EXPECT_EQ(calls, 1);
}

}  // namespace
