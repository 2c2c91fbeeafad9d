// The main of every test program: a headless Qt application, a handler that
// turns any unexpected message box or dialog (and any asked while a write
// transaction is open) into a test failure, and special
// folders in a private temporary folder so that no test touches the user's own.
#include "platform/fs/sharedfolder.h"
#include "platform/held/held.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/scriptedhandler.h"
#include "platform/testmain/testsupport.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void useFolder(const char* variable, const QString& path) {
    if (qEnvironmentVariableIsSet(variable)) return;
    QDir().mkpath(path);
    qputenv(variable, QFile::encodeName(path));
}

// GQ130_TEST_FUSE set: the tests' temporary folder (TMPDIR) lies on a FUSE
// mount (bindfs over a folder like /tmp), which behaves as the network file
// systems an office's shared folder lives on do: no file made without a name,
// no rename that refuses to replace, a removed name of an open file kept as a
// hidden name, attributes cached for a moment. Made for this process and
// taken down at its end; where it cannot be made every test is skipped with
// the reason, never passed unseen.
constexpr long kFuseMagic = 0x65735546;
const char kFuseBase[] = "/tmp/gq130-fuse-";

// Removes a folder this process (or a killed test process of root's) made in
// /tmp, through its open and never following a link in it.
void removeMade(const QString& path) {
    const QFileInfo info(path);
    const fs::Folder above = fs::Folder::open(info.absolutePath(), fs::Kind::AsFound);
    const fs::Folder held = above.sub(info.fileName());
    if (held.valid()) above.removeWorkFolder(info.fileName(), held);
}

// Gives the folder at `path`, just made by this process, `mode` on its open.
bool giveMode(const QString& path, mode_t mode) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool given = ::fchmod(fd, mode) == 0;
    ::close(fd);
    return given;
}

// Mounts left by test processes that were killed before their end.
void removeDeadMounts() {
    QDirIterator it(QStringLiteral("/tmp"), {QString::fromLatin1(kFuseBase).mid(5) + QLatin1Char('*')}, QDir::Dirs);
    while (it.hasNext()) {
        const QString base = it.next();
        const QString pid = QFileInfo(base).fileName().section(u'-', 2, 2);
        bool ok = false;
        const pid_t owner = pid_t(pid.toLong(&ok));
        if (!ok || owner <= 0 || owner == ::getpid() || ::kill(owner, 0) == 0 || errno != ESRCH) continue;
        ::umount2(QFile::encodeName(base + QStringLiteral("/mnt")).constData(), MNT_DETACH);
        removeMade(base);
    }
}

// The file system the temporary folder is mounted with: bindfs over a folder
// (GQ130_TEST_FUSE=1), or an SFTP mount (sshfs) served by the SFTP server of
// this machine through a pipe, without network or daemon, whose files show
// the server account as their owner ("sshfs") or the tester's own account
// mapped for every file ("sshfs-uid": uid= and gid=, as SMB mounts often map
// one credential: the tester owns every file there, whoever made it). An SFTP mount shows each name of a file as a file of its own.
enum class Mounted { Bindfs, Sshfs, SshfsMapped };

const char kSftpServer[] = "/usr/lib/openssh/sftp-server";

// Starts `argv` with its standard input and output on `io`, as a child of
// nobody here: the mount's processes are not this process's children, so no
// test that waits for its own children ever reaps them. They end when the
// mount is taken down.
bool startDetached(const std::vector<QByteArray>& argv, int io) {
    const pid_t first = ::fork();
    if (first < 0) return false;
    if (first == 0) {
        if (::fork() != 0) ::_exit(0);
        ::setsid();
        ::dup2(io, 0);
        ::dup2(io, 1);
        const int devnull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (devnull >= 0) ::dup2(devnull, 2);
        std::vector<char*> args;
        for (const QByteArray& a : argv) args.push_back(const_cast<char*>(a.constData()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(first, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct FuseMount {
    QString base, mount, refusal;
    ~FuseMount() {
        if (mount.isEmpty()) return;
        ::umount2(QFile::encodeName(mount).constData(), MNT_DETACH);
        removeMade(base);
    }
    bool make(Mounted how) {
        if (::geteuid() != 0) return refuse(QStringLiteral("only root mounts the test folder"));
        const QString tool = QStandardPaths::findExecutable(how == Mounted::Bindfs ? QStringLiteral("bindfs")
                                                                                   : QStringLiteral("sshfs"));
        if (tool.isEmpty())
            return refuse(QStringLiteral("%1 is not installed (scripts/install-deps.sh installs it)")
                              .arg(how == Mounted::Bindfs ? "bindfs" : "sshfs"));
        if (how != Mounted::Bindfs && ::access(kSftpServer, X_OK) != 0)
            return refuse(QStringLiteral("%1 is not installed (openssh-sftp-server; scripts/install-deps.sh installs it)")
                              .arg(QString::fromLatin1(kSftpServer)));
        if (::access("/dev/fuse", R_OK | W_OK) != 0)
            return refuse(QStringLiteral("/dev/fuse is not usable: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        removeDeadMounts();
        QByteArray pattern = QByteArray(kFuseBase) + QByteArray::number(::getpid()) + "-XXXXXX";
        if (!::mkdtemp(pattern.data())) return refuse(QStringLiteral("no folder for the mount"));
        base = QFile::decodeName(pattern);
        const QString source = base + QStringLiteral("/src"), point = base + QStringLiteral("/mnt");
        // Every account passes the base; the folder mounted is as open as /tmp.
        if (!QDir().mkdir(source) || !QDir().mkdir(point) || !giveMode(source, 01777) || !giveMode(base, 0755))
            return refuse(QStringLiteral("the mount's folders could not be made"));
        if (how == Mounted::Bindfs) {
            QProcess p;
            p.start(tool, {QStringLiteral("-o"), QStringLiteral("allow_other"), source, point});
            if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
                return refuse(QStringLiteral("bindfs failed: %1").arg(QString::fromLocal8Bit(p.readAllStandardError()).trimmed()));
        } else if (!mountSftp(tool, source, point, how == Mounted::SshfsMapped)) {
            return refuse(QStringLiteral("sshfs did not mount the folder through the SFTP server"));
        }
        struct statfs sf {};
        if (::statfs(QFile::encodeName(point).constData(), &sf) != 0 || sf.f_type != kFuseMagic) {
            removeMade(base);
            return refuse(QStringLiteral("%1 did not mount a FUSE file system").arg(how == Mounted::Bindfs ? "bindfs" : "sshfs"));
        }
        mount = point;
        return true;
    }
    // sshfs speaking SFTP on its standard input and output (passive) with
    // the SFTP server at the other end of a socket pair; it stays in the
    // foreground until the mount is taken down. Waited for until the mount
    // is there, within a bound.
    static bool mountSftp(const QString& sshfs, const QString& source, const QString& point, bool mapped) {
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return false;
        QByteArray options = "passive,allow_other";
        if (mapped) options += ",uid=" + QByteArray::number(::geteuid()) + ",gid=" + QByteArray::number(::getegid());
        const bool started =
            startDetached({QByteArray(kSftpServer)}, pair[0]) &&
            startDetached({QFile::encodeName(sshfs), "-f", "-o", options, "localhost:" + QFile::encodeName(source),
                           QFile::encodeName(point)},
                          pair[1]);
        ::close(pair[0]);
        ::close(pair[1]);
        if (!started) return false;
        const QByteArray at = QFile::encodeName(point);
        for (int tries = 0; tries < 300; ++tries) {
            struct statfs sf {};
            if (::statfs(at.constData(), &sf) == 0 && sf.f_type == kFuseMagic) return true;
            ::usleep(100 * 1000);
        }
        return false;
    }
    bool refuse(const QString& why) {
        refusal = why;
        if (!base.isEmpty() && mount.isEmpty()) removeMade(base);
        return false;
    }
};

class FuseUnusable : public ::testing::Environment {
public:
    explicit FuseUnusable(QString why) : m_why(std::move(why)) {}
    void SetUp() override { GTEST_SKIP() << "FUSE cannot be used here: " << m_why.toStdString(); }

private:
    QString m_why;
};

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);

    FuseMount fuse;
    // "1" asks for the mount; the process that made it leaves "mounted" to the
    // programs it starts (a test run again as another account, a second
    // workstation), which work in the folders it gives them.
    const QByteArray asked = qgetenv("GQ130_TEST_FUSE");
    if (asked == "1" || asked == "sshfs" || asked == "sshfs-uid") {
        const Mounted how = asked == "1" ? Mounted::Bindfs : asked == "sshfs" ? Mounted::Sshfs : Mounted::SshfsMapped;
        if (fuse.make(how)) {
            qputenv("TMPDIR", QFile::encodeName(fuse.mount));
            qputenv("GQ130_TEST_FUSE", "mounted");
            qputenv(testsupport::kMountVariable, asked == "1" ? "bindfs" : asked);
        } else {
            std::fprintf(stderr, "FUSE cannot be used here: %s\n", qPrintable(fuse.refusal));
            ::testing::AddGlobalTestEnvironment(new FuseUnusable(fuse.refusal));
        }
    }

    QTemporaryDir sandbox;
    useFolder("GQ130_WINDOWS_DIR", sandbox.filePath("windows"));
    useFolder("GQ130_SYSTEM_DIR", sandbox.filePath("windows/system"));
    useFolder("GQ130_TEMP_DIR", sandbox.filePath("temp"));

    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("GQ130 tests"));

    ui::ScriptedHandler::setFailureHook([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    // No box waits for the user while this process holds a database's write lock.
    ui::ScriptedHandler::setHeldProbe([] {
        const int open = held::count();
        return open > 0 ? QStringLiteral("%1 write transaction(s) were open").arg(open) : QString();
    });
    ui::ScriptedHandler strict;
    ui::setHandler(&strict);

    const int result = RUN_ALL_TESTS();
    return result;
}
