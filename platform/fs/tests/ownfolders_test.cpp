#include "platform/fs/sharedfolder.h"
#include "platform/fs/tests/fsfixture.h"
#include "platform/testmain/testsupport.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using fstest::enc;

// As root the folders are tried as an account without privileges; another
// account of its group stands for a co-worker.
constexpr uid_t kActing = testsupport::kUnprivilegedId;
constexpr uid_t kOther = testsupport::kUnprivilegedId - 1;

bool asRoot() { return ::geteuid() == 0; }
gid_t actingGroup() { return asRoot() ? gid_t(kActing) : ::getegid(); }

QString errorName(int error) {
    const char* name = ::strerrorname_np(error);
    return name ? QString::fromLatin1(name) : QString::number(error);
}

QString asActing(const std::function<QString()>& work) {
    if (!asRoot()) return work();
    const fstest::ChildRun run = fstest::inChild(work, kActing, kActing);
    if (run.status != 0) return QStringLiteral("<ended with %1>").arg(run.status);
    return run.said;
}

class OwnFolders : public fstest::ForOtherAccounts {
protected:
    QString path(const QString& name) const { return tmp.path() + u'/' + name; }
    void entry(const QString& p, uid_t uid, mode_t mode, bool folder = true) {
        if (folder) {
            ASSERT_TRUE(QDir().mkpath(path(p)));
        } else {
            testsupport::writeFile(path(p), "a file");
        }
        if (asRoot()) {
            ASSERT_EQ(::chown(enc(path(p)).constData(), uid, actingGroup()), 0);
        }
        ASSERT_EQ(::chmod(enc(path(p)).constData(), mode), 0);
    }
};

// A folder for the user's own work is the user's alone wherever it is named:
// made 0700 (the levels above it as the folder they are made in shares),
// taken as found only when it is the user's and nobody else may change it,
// and refused otherwise with what says why: the link refused, whose the
// folder is. Nothing lands anywhere on a refusal.
TEST_F(OwnFolders, AFolderForTheUsersWorkIsTheUsersAloneWhereverItIsNamed) {
    if (!asRoot()) GTEST_SKIP() << "a shared folder of a group with other accounts is tried only as root";
    // Its folders are other accounts' and so is a link among them (a link
    // given by a server that follows it, an SFTP server of this machine,
    // would lead back through the mount itself).
    FSTEST_NEEDS(tmp.path(), fstest::AccountsApart | fstest::LinkOwners);
    entry("office", 0, 02770);
    entry("office/mine", kActing, 0700);
    entry("office/left", kActing, 02770);  // an earlier version's, group-writable
    entry("office/theirs", kOther, 0700);
    entry("office/file", kActing, 0600, false);
    entry("open", kActing, 0755);
    entry("closed", 0, 0755);
    entry("own", kActing, 0700);
    testsupport::writeFile(path("own/secret.txt"), "the user's own");
    ASSERT_EQ(::chown(enc(path("own/secret.txt")).constData(), kActing, kActing), 0);
    ASSERT_EQ(::symlink(enc(path("own")).constData(), enc(path("office/link")).constData()), 0);
    ASSERT_EQ(::lchown(enc(path("office/link")).constData(), kOther, actingGroup()), 0);
    const struct Row {
        const char* what;
        const char* path;
        const char* said;  // "ok <mode of the folder>", or the refusal and what it names
    } rows[] = {
        {"missing, in a shared folder", "office/new", "ok 700"},
        {"missing, below missing levels", "office/a/b/new", "ok 700 (above: 2770)"},
        {"the user's own 0700 folder", "office/mine", "ok 700"},
        {"the user's own 0755 folder nobody else may change", "open", "ok 755"},
        {"the user's own folder the group may change", "office/left", "EPERM owner kActing"},
        {"a co-worker's folder", "office/theirs", "EPERM owner kOther"},
        {"a co-worker's link at its name", "office/link", "ELOOP office/link"},
        {"a co-worker's link above it", "office/link/x", "ELOOP office/link"},
        {"a file at its name", "office/file", "ENOTDIR"},
        {"a file above it", "office/file/x", "ENOTDIR"},
        {"below a folder the user may not write", "closed/x", "EACCES"},
        {"'..' after a level to be made", "office/none/..", "EINVAL"},
    };
    for (const Row& r : rows) {
        const QStringList before = testsupport::folderListing(tmp.path());
        const QString said = asActing([&] {
            const fs::Folder f = fs::Folder::makeOwn(path(QLatin1String(r.path)));
            if (!f.valid()) {
                QString detail;
                if (f.foreignOwner())
                    detail = *f.foreignOwner() == kActing ? QStringLiteral(" owner kActing")
                             : *f.foreignOwner() == kOther ? QStringLiteral(" owner kOther")
                                                            : QStringLiteral(" owner ?");
                if (!f.refusedLink().isEmpty()) detail = u' ' + f.refusedLink().mid(tmp.path().size() + 1);
                return errorName(f.error()) + detail;
            }
            struct stat st {}, above {};
            if (::fstat(f.fd(), &st) != 0) return QStringLiteral("no fstat");
            QString out = QStringLiteral("ok ") + QString::number(st.st_mode & 07777, 8);
            if (f.kind() != fs::Kind::Own) out += QStringLiteral(" not Own");
            if (QLatin1String(r.path) == QLatin1String("office/a/b/new") &&
                ::stat(enc(path("office/a/b")).constData(), &above) == 0)
                out += QStringLiteral(" (above: ") + QString::number(above.st_mode & 07777, 8) + u')';
            return out;
        });
        EXPECT_EQ(said, QLatin1String(r.said)) << r.what;
        if (!QLatin1String(r.said).startsWith(QLatin1String("ok"))) {
            EXPECT_EQ(testsupport::folderListing(tmp.path()), before) << r.what << ": something was made";
        }
    }
    EXPECT_EQ(testsupport::readFile(path("own/secret.txt")), "the user's own");
}

// A ".." after a link leads where the kernel leads it: to the folder above
// the link's target, never back to the level written before the link. Each
// path opens the very folder the system opens, and a folder made through
// such a path lands where the system would make it.
TEST(PathsAsTheSystemReadsThem, DotDotAfterALinkLeadsWhereTheKernelLeads) {
    testsupport::TempFolder t;
    FSTEST_NEEDS(t.dir.path(), fstest::LinksRead);
    for (const char* p : {"A/y", "B/sub", "B/y"}) ASSERT_TRUE(QDir().mkpath(t.path(QLatin1String(p))));
    fstest::link(QStringLiteral("../B/sub"), t.path(QStringLiteral("A/l")));
    fstest::link(t.path(QStringLiteral("B/sub")), t.path(QStringLiteral("A/abs")));
    const struct Row {
        const char* path;
        const char* is;  // the folder the kernel reaches
    } rows[] = {
        {"A/l/../y", "B/y"},
        {"A/abs/../y", "B/y"},
        {"A/l/..", "B"},
        {"A/./l//../y/", "B/y"},
        {"A/l/../../A/y", "A/y"},
        {"A/y/../l/../y", "B/y"},
    };
    const auto identity = [](const struct stat& st) { return qMakePair(quint64(st.st_dev), quint64(st.st_ino)); };
    for (const Row& r : rows) {
        const QString p = t.path(QLatin1String(r.path));
        struct stat kernel {}, expected {}, opened {};
        ASSERT_EQ(::stat(enc(p).constData(), &kernel), 0) << r.path;
        ASSERT_EQ(::stat(enc(t.path(QLatin1String(r.is))).constData(), &expected), 0) << r.path;
        ASSERT_EQ(identity(kernel), identity(expected)) << r.path << ": the fixture";
        for (const fs::Kind kind : {fs::Kind::AsFound, fs::Kind::Own}) {
            const fs::Folder f = fs::Folder::open(p, kind);
            ASSERT_TRUE(f.valid()) << r.path << ": " << std::strerror(f.error());
            ASSERT_EQ(::fstat(f.fd(), &opened), 0);
            EXPECT_EQ(identity(opened), identity(kernel)) << r.path;
        }
        // A file's folder, as the system reads its path.
        const fs::PathParts parts = fs::splitPath(p + QStringLiteral("/file"));
        EXPECT_EQ(parts.name, QStringLiteral("file")) << r.path;
        const fs::Folder folder = fs::Folder::open(parts.folder, fs::Kind::AsFound);
        ASSERT_TRUE(folder.valid()) << r.path;
        ASSERT_EQ(::fstat(folder.fd(), &opened), 0);
        EXPECT_EQ(identity(opened), identity(kernel)) << r.path;
    }
    // Made through such a path: where the system makes it.
    const fs::Folder made = fs::Folder::make(t.path(QStringLiteral("A/l/../y/new/deeper")), fs::Kind::AsFound);
    ASSERT_TRUE(made.valid()) << std::strerror(made.error());
    EXPECT_TRUE(QFileInfo(t.path(QStringLiteral("B/y/new/deeper"))).isDir());
    EXPECT_FALSE(QFileInfo::exists(t.path(QStringLiteral("A/y/new"))));
}

}  // namespace
