#pragma once

// Small helpers the file layer's tests share.
#include "platform/fs/sharedfolder.h"
#include "platform/testmain/testsupport.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <iostream>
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

// What a test may need of the file system its folder lies on beyond what
// the layer's switches (fs::setLacks) stand for: a network mount may lack any
// of them (an SFTP mount lacks the first four, and in its uid=/gid= mapping
// the fifth). Each is tried on the folder itself, never guessed from the
// mount's name; a test that needs one its folder lacks skips itself with
// the reason (FSTEST_NEEDS).
enum Needs : unsigned {
    OneIdentity = 1u << 0,    // a file's two names (a hard link) are one file: one number, two names counted
    Pipes = 1u << 1,          // a pipe can be made
    AccountsApart = 1u << 2,  // what another account makes there is that account's (tried as root)
    LinkOwners = 1u << 3,     // a link can be given an owner of its own, not its target's (as root)
    OwnersShown = 1u << 4,    // an owner and group given to a file show as given (as root)
    LinksRead = 1u << 5,      // a link is read as made, one leading above its folder or from the root too
};

namespace detail {

// The file's number and count of names, read from the file system itself.
inline bool freshLook(const QByteArray& path, struct statx& stx) {
    return ::statx(AT_FDCWD, path.constData(), AT_SYMLINK_NOFOLLOW | AT_STATX_FORCE_SYNC,
                   STATX_INO | STATX_NLINK | STATX_UID | STATX_GID, &stx) == 0;
}

inline QString probeName(const QString& dir, const char* what) {
    return dir + QStringLiteral("/.fstest-probe-%1-%2").arg(::getpid()).arg(QLatin1String(what));
}

// Whether a hard link's two names show one file. A file system without hard
// links lacks nothing by this (the layer's own switch stands for that).
inline bool oneIdentity(const QString& dir) {
    const QByteArray a = enc(probeName(dir, "a")), b = enc(probeName(dir, "b"));
    const int fd = ::open(a.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return true;
    ::close(fd);
    bool one = true;
    if (::link(a.constData(), b.constData()) == 0) {
        struct statx first {}, second {};
        one = freshLook(a, first) && freshLook(b, second) && first.stx_ino == second.stx_ino &&
              first.stx_dev_major == second.stx_dev_major && first.stx_dev_minor == second.stx_dev_minor &&
              first.stx_nlink == 2 && second.stx_nlink == 2;
        ::unlink(b.constData());
    }
    ::unlink(a.constData());
    return one;
}

inline bool pipes(const QString& dir) {
    const QByteArray p = enc(probeName(dir, "pipe"));
    if (::mkfifo(p.constData(), 0600) != 0) return false;
    ::unlink(p.constData());
    return true;
}

// A file made by another account shows as that account's. The account tries
// in a folder of its own mode 0777 here; where it cannot even reach it, the
// file system checks the account asking, which tells accounts apart too.
inline bool accountsApart(const QString& dir) {
    if (::geteuid() != 0) return true;
    const QByteArray folder = enc(probeName(dir, "accounts")), file = folder + "/made";
    if (::mkdir(folder.constData(), 0777) != 0) return true;
    ::chmod(folder.constData(), 0777);
    const uid_t other = testsupport::kUnprivilegedId;
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(other, other, other) != 0 || ::setresuid(other, other, other) != 0)
            ::_exit(2);
        const int fd = ::open(file.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ::_exit(fd >= 0 ? 0 : 1);
    }
    int status = 0;
    while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    struct statx stx {};
    const bool made = child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const bool apart = !made || (freshLook(file, stx) && stx.stx_uid == other);
    ::unlink(file.constData());
    ::rmdir(folder.constData());
    return apart;
}

// A link to nothing given an owner: a file system that gives the owner to
// what the link names (an SFTP server, which has no call for a link's own)
// refuses, finding nothing there.
inline bool linkOwners(const QString& dir) {
    if (::geteuid() != 0) return true;
    const QByteArray l = enc(probeName(dir, "link"));
    if (::symlink(".fstest-probe-nothing-here", l.constData()) != 0) return true;
    const bool given = ::lchown(l.constData(), testsupport::kUnprivilegedId, testsupport::kUnprivilegedId) == 0;
    ::unlink(l.constData());
    return given;
}

inline bool linksRead(const QString& dir) {
    for (const char* target : {"../.fstest-probe-above", "/.fstest-probe-root"}) {
        const QByteArray l = enc(probeName(dir, "read"));
        if (::symlink(target, l.constData()) != 0) return true;
        char read[64] = {};
        const ssize_t n = ::readlink(l.constData(), read, sizeof read - 1);
        ::unlink(l.constData());
        if (n < 0 || QByteArray(read, int(n)) != target) return false;
    }
    return true;
}

inline bool ownersShown(const QString& dir) {
    if (::geteuid() != 0) return true;
    const QByteArray f = enc(probeName(dir, "owner"));
    const int fd = ::open(f.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return true;
    const uid_t other = testsupport::kUnprivilegedId;
    struct statx stx {};
    const bool shown = ::fchown(fd, other, other) == 0 && freshLook(f, stx) && stx.stx_uid == other && stx.stx_gid == other;
    ::close(fd);
    ::unlink(f.constData());
    return shown;
}

}  // namespace detail

// What of `needs` the file system of `dir` lacks, said for a skip; empty
// when it has them all.
inline QString lacking(const QString& dir, unsigned needs) {
    QStringList lacks;
    if ((needs & OneIdentity) && !detail::oneIdentity(dir))
        lacks << QStringLiteral("shows a file's two names as two files (hard links lose their identity)");
    if ((needs & Pipes) && !detail::pipes(dir)) lacks << QStringLiteral("makes no pipe");
    if ((needs & AccountsApart) && !detail::accountsApart(dir))
        lacks << QStringLiteral("makes another account's files as one account's (accounts are not told apart)");
    if ((needs & LinkOwners) && !detail::linkOwners(dir))
        lacks << QStringLiteral("gives a link no owner of its own (the owner goes to what it names)");
    if ((needs & OwnersShown) && !detail::ownersShown(dir))
        lacks << QStringLiteral("shows no owner or group as given (one mapped for every file)");
    if ((needs & LinksRead) && !detail::linksRead(dir))
        lacks << QStringLiteral("reads no link that leads above its folder or from the root");
    return lacks.join(QStringLiteral("; "));
}
inline bool has(const QString& dir, unsigned needs) { return lacking(dir, needs).isEmpty(); }

// Whether a test tries its pipes in `dir`: where no pipe can be made there,
// the rest of the test runs, and this says that its pipes were not tried.
inline bool pipesHere(const QString& dir) {
    if (has(dir, Pipes)) return true;
    std::cout << "[   NOTE   ] no pipe is tried: the file system here makes no pipe" << std::endl;
    return false;
}

}  // namespace fstest

// Skips the running test, saying why, when the file system of `dir` lacks
// any of `needs` (fstest::Needs).
#define FSTEST_NEEDS(dir, needs)                                                                  \
    do {                                                                                          \
        const QString fstestLacks = ::fstest::lacking((dir), (needs));                            \
        if (!fstestLacks.isEmpty()) GTEST_SKIP() << "the file system here " << fstestLacks.toStdString(); \
    } while (0)
