#include "platform/fs/sharedfolder.h"
#include "platform/fs/tests/fsfixture.h"
#include "platform/testmain/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using fstest::enc;

// As root the names are judged as an account without privileges; another
// account stands for a co-worker.
constexpr uid_t kJudging = testsupport::kUnprivilegedId;
constexpr uid_t kCoWorker = testsupport::kUnprivilegedId - 1;

class ChangeableNames : public fstest::ForOtherAccounts {
protected:
    QString path(const QString& name) const { return tmp.path() + u'/' + name; }
    void folder(const char* p, uid_t uid, mode_t mode) {
        ASSERT_TRUE(QDir().mkpath(path(QLatin1String(p))));
        ASSERT_EQ(::chown(enc(path(QLatin1String(p))).constData(), uid, kJudging), 0);
        ASSERT_EQ(::chmod(enc(path(QLatin1String(p))).constData(), mode), 0);
    }
};

// Whether a co-worker may make a name lead elsewhere: where a level lies in
// a folder others may change, unless the system keeps that name to its owner
// (a sticky folder of this account's or root's, the level this account's).
// A link on the way is judged where it leads too, and levels still missing
// as they would be made. The folder at fault is named, with its mode.
TEST_F(ChangeableNames, ANameIsOthersToChangeWhereALevelLiesInAFolderTheyMayChange) {
    if (::geteuid() != 0) GTEST_SKIP() << "folders of a group with other accounts are tried only as root";
    // Owners given to folders and to the user's own link, and that link read as made.
    FSTEST_NEEDS(tmp.path(), fstest::AccountsApart | fstest::LinkOwners | fstest::OwnersShown | fstest::LinksRead);
    folder("office", 0, 02770);
    folder("office/mine", kJudging, 0700);
    folder("sticky", 0, 03770);
    folder("sticky/mine", kJudging, 0700);
    folder("theirs", kCoWorker, 03777);  // sticky, but its owner may rename any name in it
    folder("theirs/mine", kJudging, 0700);
    folder("scratch", 0, 01777);
    folder("own", kJudging, 0700);
    folder("own/deep", kJudging, 0700);
    ASSERT_EQ(::symlink(enc(path("office/mine")).constData(), enc(path("own/link")).constData()), 0);
    ASSERT_EQ(::lchown(enc(path("own/link")).constData(), kJudging, kJudging), 0);
    const struct Row {
        const char* what;
        const char* path;
        const char* said;  // "no", or the folder at fault and its mode
    } rows[] = {
        {"the user's folder in the user's own", "own/deep", "no"},
        {"a folder in a group's folder", "office/mine", "office 2770"},
        {"the user's folder in a sticky folder of root's", "sticky/mine", "no"},
        {"the user's folder in a sticky folder of a co-worker's", "theirs/mine", "theirs 3777"},
        {"the user's link to a folder in a group's folder", "own/link", "office 2770"},
        {"missing, in the user's own", "own/new/newer", "no"},
        {"missing, in a group's folder", "office/new", "office 2770"},
        {"missing, in a sticky folder", "sticky/new", "no"},
        {"missing below a level made in a sticky group's folder", "sticky/new/newer", "sticky 3770"},
        {"missing below a level made in the temporary folder kind", "scratch/new/newer", "no"},
    };
    for (const Row& r : rows) {
        const fstest::ChildRun run = fstest::inChild(
            [&] {
                fs::ChangeableLevel where;
                if (!fs::nameOthersMayChange(path(QLatin1String(r.path)), &where)) return QStringLiteral("no");
                QString said = where.folder.startsWith(tmp.path() + u'/') ? where.folder.mid(tmp.path().size() + 1)
                                                                          : where.folder;
                said += u' ' + QString::number(where.mode, 8);
                if (where.error != 0) said += QStringLiteral(" error %1").arg(where.error);
                return said;
            },
            kJudging, kJudging);
        ASSERT_EQ(run.status, 0) << r.what;
        EXPECT_EQ(run.said, QLatin1String(r.said)) << r.what;
    }
    // Judged, nothing made.
    EXPECT_FALSE(QFileInfo::exists(path("own/new")));
    EXPECT_FALSE(QFileInfo::exists(path("sticky/new")));
}

}  // namespace
