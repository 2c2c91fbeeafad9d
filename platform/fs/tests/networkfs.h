#pragma once

// A folder on a file system that behaves as the ones an office's shared
// folder lives on (NFS, SMB): a FUSE mount made with bindfs over a 2770
// folder. There a file cannot be made without a name, a rename cannot refuse
// to replace, a name removed while the file is open through it is kept as a
// hidden ".fuse_hidden…" name, and attributes are cached for about a second.
// Where FUSE or bindfs cannot be used, or the tests do not run as root (they
// mount, and act as two accounts of one group), the test is skipped saying
// why: never a silent pass.
#include "platform/fs/tests/fsfixture.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fstest {

// The two accounts of one group the tests act as, and their group.
inline constexpr uid_t kAccountA = testsupport::kUnprivilegedId;
inline constexpr uid_t kAccountB = testsupport::kUnprivilegedId - 1;
inline constexpr gid_t kOffice = testsupport::kUnprivilegedId;

// A child process acting as one account that stays alive, holding what it
// opened, until it is let go: what `work` said is read once it said it.
class Alive {
public:
    Alive(const std::function<QString()>& work, uid_t uid, gid_t gid) {
        int said[2], stay[2];
        if (::pipe(said) != 0 || ::pipe(stay) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(said[0]);
            ::close(stay[1]);
            ::alarm(60);
            if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0)
                ::_exit(125);
            const QByteArray out = work().toUtf8();
            (void)!::write(said[1], out.constData(), size_t(out.size()));
            ::close(said[1]);
            char c;
            (void)!::read(stay[0], &c, 1);
            ::_exit(0);
        }
        ::close(said[1]);
        ::close(stay[0]);
        m_stay = stay[1];
        QByteArray out;
        char buffer[1024];
        for (ssize_t n; (n = ::read(said[0], buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            out.append(buffer, n);
        }
        ::close(said[0]);
        m_said = QString::fromUtf8(out);
    }
    ~Alive() { letGo(); }
    Alive(const Alive&) = delete;
    Alive& operator=(const Alive&) = delete;
    const QString& said() const { return m_said; }
    // Ends the child: what it held is closed.
    void letGo() {
        if (m_pid <= 0) return;
        ::close(m_stay);
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_stay = -1;
    QString m_said;
};

class NetworkFolder : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "a network file system is tried only as root (it is mounted, and two accounts act on it)";
        const QString bindfs = QStandardPaths::findExecutable(QStringLiteral("bindfs"));
        if (bindfs.isEmpty()) GTEST_SKIP() << "bindfs is not installed: nothing is tried on a network file system";
        const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (fuse < 0) GTEST_SKIP() << "/dev/fuse cannot be used (" << std::strerror(errno) << "): nothing is tried on a network file system";
        ::close(fuse);
        ASSERT_TRUE(m_tmp.isValid());
        if (!testsupport::othersPassAbove(m_tmp.path())) GTEST_SKIP() << "the temporary folder is out of other accounts' reach";
        ASSERT_EQ(::chmod(enc(m_tmp.path()).constData(), 0755), 0);
        ASSERT_TRUE(QDir().mkpath(under()));
        ASSERT_TRUE(QDir().mkpath(mounted()));
        ASSERT_EQ(::chown(enc(under()).constData(), 0, kOffice), 0);
        ASSERT_EQ(::chmod(enc(under()).constData(), 02770), 0);
        QProcess mount;
        mount.start(bindfs, {QStringLiteral("-o"), QStringLiteral("allow_other"), under(), mounted()});
        if (!mount.waitForFinished(20000) || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0)
            GTEST_SKIP() << "bindfs could not mount (" << mount.readAllStandardError().toStdString()
                         << "): nothing is tried on a network file system";
        m_mounted = true;
        struct stat a {}, b {};
        ASSERT_EQ(::stat(enc(under()).constData(), &a), 0);
        ASSERT_EQ(::stat(enc(mounted()).constData(), &b), 0);
        ASSERT_NE(a.st_dev, b.st_dev) << "the mount is not in place";
    }
    void TearDown() override {
        if (!m_mounted) return;
        if (QProcess::execute(QStringLiteral("fusermount"), {QStringLiteral("-u"), mounted()}) != 0)
            (void)QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), mounted()});
    }
    // The shared folder as the workstations reach it (on the mount), and as
    // it lies beneath.
    QString mounted(const QString& name = QString()) const { return inTmp(QStringLiteral("mnt"), name); }
    QString under(const QString& name = QString()) const { return inTmp(QStringLiteral("src"), name); }
    // Every name in the folder beneath the mount, hidden ones included.
    QStringList listing(const QString& sub = QString()) const {
        QStringList out = QDir(under(sub)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        out.sort();
        return out;
    }

private:
    QString inTmp(const QString& top, const QString& name) const {
        return name.isEmpty() ? m_tmp.path() + u'/' + top : m_tmp.path() + u'/' + top + u'/' + name;
    }
    QTemporaryDir m_tmp;
    bool m_mounted = false;
};

}  // namespace fstest
