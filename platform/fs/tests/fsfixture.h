#pragma once

// Small helpers the file layer's tests share.
#include "platform/fs/sharedfolder.h"
#include "platform/testmain/testsupport.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace fstest {

inline QByteArray enc(const QString& p) { return QFile::encodeName(p); }

// The mode bits of what is at `path` (a link's own); -1 when nothing is there.
inline mode_t modeOf(const QString& path) {
    struct stat st {};
    if (::lstat(enc(path).constData(), &st) != 0) return mode_t(-1);
    return st.st_mode & 07777;
}

inline void link(const QString& target, const QString& at) {
    ASSERT_EQ(::symlink(enc(target).constData(), enc(at).constData()), 0);
}

// Sets a step hook for one scope.
struct ScopedHook {
    explicit ScopedHook(fs::StepHook h) { fs::setStepHook(std::move(h)); }
    ~ScopedHook() { fs::setStepHook({}); }
};

// A folder standing for the shared one, and a file and folder of the user
// outside it that nothing done there may reach (nor make anything in).
class SharedAndOwn : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(shared()));
        testsupport::writeFile(own("secret.txt"), "the user's own");
        ASSERT_EQ(::chmod(enc(own("secret.txt")).constData(), 0600), 0);
        testsupport::writeFile(own("folder/kept.txt"), "kept");
    }
    QString shared(const QString& name = QString()) const {
        return name.isEmpty() ? tmp.path("shared") : tmp.path("shared/" + name);
    }
    QString own(const QString& name) const { return tmp.path("own/" + name); }
    void ownUntouched() const {
        EXPECT_EQ(testsupport::readFile(own("secret.txt")), "the user's own");
        EXPECT_EQ(modeOf(own("secret.txt")), mode_t(0600));
        EXPECT_EQ(testsupport::readFile(own("folder/kept.txt")), "kept");
        EXPECT_FALSE(QFileInfo::exists(own("planted")));
    }
    testsupport::TempFolder tmp;
};

}  // namespace fstest
