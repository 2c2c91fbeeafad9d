/*
 * Checks that only a revision above zero marks a test build, that a version is written as three
 * dotted numbers, and the form of the program's and computer's names.
 */
#include "platform/win/system.h"
#include "platform/win/version.h"

#include <gtest/gtest.h>

namespace {

TEST(VersionTest, RevisionAboveZeroMarksATestBuild) {
    EXPECT_FALSE(win::isTestBuild(win::Version{1, 0, 0}));
    EXPECT_TRUE(win::isTestBuild(win::Version{1, 0, 1}));
    EXPECT_EQ(win::versionText(win::Version{2, 14, 3}), "2.14.3");
    // The build's version has three numbers.
    EXPECT_EQ(win::versionText().count(u'.'), 2);
    EXPECT_EQ(win::isTestBuild(), win::programVersion().revision > 0);
}

TEST(VersionTest, NamesOfProgramAndComputer) {
    // This is the test binary's own name, so renaming it breaks this.
    EXPECT_EQ(win::exeName(), "gq_win_tests");
    const QString name = win::computerName();
    EXPECT_FALSE(name.isEmpty());
    EXPECT_LE(name.size(), 15);
    EXPECT_EQ(name, name.toUpper());
    EXPECT_FALSE(name.contains(u'.'));
}

}  // namespace
