#pragma once

// Small helpers the file layer's tests share.
#include "platform/fs/sharedfolder.h"

#include <QByteArray>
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

}  // namespace fstest
