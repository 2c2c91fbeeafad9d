#pragma once

// Small helpers the file layer's tests share.
#include "platform/fs/sharedfolder.h"
#include "platform/testmain/testsupport.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

// What a child process said and how it ended: its exit status, or 128 and the
// signal that ended it.
struct ChildRun {
    QString said;
    int status = -1;
};

// Runs `work` in a child process (a kill there ends only the child), as the
// account `uid` of the group `gid` when this process is root and they are
// given (no other groups); what `work` returns comes back through a pipe. A
// child still running after `boundSeconds` (blocked) is ended by SIGALRM.
inline ChildRun inChild(const std::function<QString()>& work, uid_t uid = uid_t(-1), gid_t gid = gid_t(-1),
                        unsigned boundSeconds = 20) {
    int out[2];
    if (::pipe(out) != 0) return {QStringLiteral("<no pipe>"), -1};
    const pid_t child = ::fork();
    if (child < 0) return {QStringLiteral("<no child>"), -1};
    if (child == 0) {
        ::close(out[0]);
        ::alarm(boundSeconds);
        if (uid != uid_t(-1) && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0))
            ::_exit(125);
        const QByteArray said = work().toUtf8();
        (void)!::write(out[1], said.constData(), size_t(said.size()));
        ::_exit(0);
    }
    ::close(out[1]);
    ChildRun run;
    QByteArray said;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        said.append(buffer, n);
    }
    ::close(out[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    run.said = QString::fromUtf8(said);
    run.status = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    return run;
}

// The abilities the layer goes without for one scope.
struct ScopedLacks {
    explicit ScopedLacks(unsigned l) : old(fs::lacks()) { fs::setLacks(l); }
    ~ScopedLacks() { fs::setLacks(old); }
    unsigned old;
};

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

// A test whose steps run as other accounts when it runs as root: its
// temporary folder is opened to them (the test is skipped where a folder
// above keeps them out).
class ForOtherAccounts : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        if (::geteuid() != 0) return;
        if (!testsupport::othersPassAbove(tmp.path())) GTEST_SKIP() << "the temporary folder is out of other accounts' reach";
        ASSERT_EQ(::chmod(enc(tmp.path()).constData(), 0755), 0);
    }
    QTemporaryDir tmp;
};

}  // namespace fstest
