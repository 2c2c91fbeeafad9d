// The look at a shared folder's file system before anything is built on it:
// run on the tests' temporary folder as the test main mounted it (the
// machine's own, bindfs, an SFTP mount in both mappings), as root and as an
// account of its own, each judged as that file system shows files to it.
#include "platform/fs/filesystemcheck.h"
#include "platform/fs/tests/fsfixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace fstest;

// What the look found, as text: "identity owners modes" with each "-" when
// lacking, or "error" when no file could be made; then the folder's names
// left, when any.
QString lookAt(const QString& path) {
    const fs::Folder folder = fs::Folder::open(path, fs::Kind::AsFound);
    if (!folder.valid()) return QStringLiteral("folder not opened: %1").arg(folder.error());
    const fs::FileSystemCheck check = fs::checkFileSystem(folder);
    QString said = check.error ? QStringLiteral("error")
                               : QStringLiteral("%1 %2 %3")
                                     .arg(check.oneIdentity ? "identity" : "-", check.ownersShown ? "owners" : "-",
                                          check.modesKept ? "modes" : "-");
    const QStringList left = QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (!left.isEmpty()) said += QStringLiteral(" left: ") + left.join(u',');
    return said;
}

TEST(FileSystemCheck, SaysWhatTheMountLacksAndLeavesNothing) {
    const QByteArray mount = testsupport::mountedWith();
    const bool sftp = mount.startsWith("sshfs");
    const bool root = ::geteuid() == 0;
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // A folder every account may write, and one only its owner may.
    const QString open = tmp.filePath(QStringLiteral("open")), closed = tmp.filePath(QStringLiteral("closed"));
    ASSERT_TRUE(QDir().mkdir(open) && QDir().mkdir(closed));
    ASSERT_EQ(::chmod(enc(tmp.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(enc(open).constData(), 0777), 0);
    ASSERT_EQ(::chmod(enc(closed).constData(), 0755), 0);

    struct Case {
        const char* what;
        bool asAccount;
        QString folder;
        QString expected;
    };
    // An SFTP mount shows each name as a file of its own, and every file as
    // the server's (root here) or, mapped, the tester's (root too): to root a
    // file made is its own, but a group or owner given to it does not show
    // when mapped; to the account of its own every file is root's.
    const QString identity = sftp ? QStringLiteral("-") : QStringLiteral("identity");
    const QString ownersToRoot = mount == "sshfs-uid" ? QStringLiteral("-") : QStringLiteral("owners");
    const QString ownersToAccount = sftp ? QStringLiteral("-") : QStringLiteral("owners");
    // As root to SFTP's server (root), nothing is closed.
    const QString closedToAccount = sftp ? identity + QStringLiteral(" ") + ownersToAccount + QStringLiteral(" modes")
                                         : QStringLiteral("error");
    const Case cases[] = {
        {"root, in its folder", false, open, identity + " " + ownersToRoot + " modes"},
        {"an account, in a folder open to all", true, open, identity + " " + ownersToAccount + " modes"},
        {"an account, in a folder it may not write", true, closed, closedToAccount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.asAccount && !root) continue;
        const QString said = c.asAccount ? inChild([&] { return lookAt(c.folder); }, testsupport::kUnprivilegedId,
                                                   testsupport::kUnprivilegedId)
                                               .said
                                         : lookAt(c.folder);
        EXPECT_EQ(said, c.expected);
    }
}

// A file system without hard links lacks nothing by that: the file layer
// makes its files another way there, and the look does not judge a second
// name it cannot make.
TEST(FileSystemCheck, NoHardLinksIsNoLack) {
    if (testsupport::onSftpMount()) GTEST_SKIP() << "an SFTP mount's owners are judged apart (the test above)";
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const unsigned before = fs::lacks();
    fs::setLacks(before | fs::NoHardLinks);
    const QString said = lookAt(tmp.path());
    fs::setLacks(before);
    EXPECT_EQ(said, QStringLiteral("identity owners modes"));
}

}  // namespace

namespace {

using fstest::enc;

// A start killed at any step of the look leaves at most its file under one
// or two private names (killed between the link and the unlink of its second
// name: one file of two names), which the next start's tidy removes, since
// nobody holds it any more: by the account that was killed and, where the
// tests run as root, by root too.
TEST(FileSystemCheck, WhatAStartKilledInTheLookLeavesGoesWithTheNextTidy) {
    if (fs::lacks() & fs::NoHardLinks) GTEST_SKIP() << "no second name is made without hard links";
    const bool root = ::geteuid() == 0;
    const uid_t account = testsupport::kUnprivilegedId;
    const gid_t group = testsupport::kUnprivilegedId;
    struct Step {
        const char* step;
        int names;  // left by the kill
    };
    const Step steps[] = {{"check.made", 1},     {"check.held", 1},     {"check.looked", 1},
                          {"check.linked", 2},   {"check.unlinked", 1}, {"check.closed", 1}};
    struct Who {
        const char* what;
        bool checksAsAccount, tidiesAsAccount;
    };
    const Who whos[] = {{"killed and tidied as itself", false, false},
                        {"killed and tidied as an account", true, true},
                        {"an account killed, root tidies", true, false}};
    const auto as = [&](bool asAccount, const std::function<QString()>& work) {
        return asAccount ? fstest::inChild(work, account, group) : fstest::inChild(work);
    };
    for (const Who& who : whos) {
        if ((who.checksAsAccount || who.tidiesAsAccount) && !root) continue;
        for (const Step& s : steps) {
            SCOPED_TRACE(std::string(who.what) + " at " + s.step);
            QTemporaryDir tmp;
            ASSERT_TRUE(tmp.isValid());
            ASSERT_EQ(::chmod(enc(tmp.path()).constData(), 0755), 0);
            // A shared folder as a network installation has it.
            const QString shared = tmp.filePath(QStringLiteral("shared"));
            ASSERT_TRUE(QDir().mkdir(shared));
            if (root) {
                ASSERT_EQ(::chown(enc(shared).constData(), 0, group), 0);
            }
            ASSERT_EQ(::chmod(enc(shared).constData(), 02770), 0);
            const auto left = [&] {
                return QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            };
            const fstest::ChildRun killed = as(who.checksAsAccount, [&] {
                fs::setStepHook([&](const char* step, const QString&) {
                    if (qstrcmp(step, s.step) == 0) ::raise(SIGKILL);
                });
                (void)fs::checkFileSystem(fs::Folder::open(shared, fs::Kind::AsFound));
                return QStringLiteral("not killed");
            });
            ASSERT_EQ(killed.status, 128 + SIGKILL) << qPrintable(killed.said);
            ASSERT_EQ(left().size(), s.names) << qPrintable(left().join(u','));
            for (int start = 0; start < 3; ++start) {
                const fstest::ChildRun tidy = as(who.tidiesAsAccount, [&] {
                    return QString::number(fs::Folder::open(shared, fs::Kind::AsFound).removeUnbornLeftovers());
                });
                EXPECT_EQ(tidy.said, QString::number(start == 0 ? s.names : 0)) << "start " << start;
            }
            EXPECT_EQ(left(), QStringList());
        }
    }
}

}  // namespace
