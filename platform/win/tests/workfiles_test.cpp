#include "platform/fs/filelock.h"
#include "platform/fs/sharedfolder.h"
#include "platform/testmain/testsupport.h"
#include "platform/win/profile.h"
#include "platform/win/workfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// What carries the programs' mark and what only looks like it.
TEST(WorkFiles, OnlyNamesWithTheProgramsMarkAreWorkNames) {
    const struct {
        const char* name;
        bool work;
    } cases[] = {
        {"~GQ130-a1B2c3~DA130D14.MDB", true},
        {"~GQ130-a1B2c3~DA130D14.ldb", true},
        {"~GQ130-a1B2c3~DA130D14.MDB-journal", true},
        {"~GQ130-Zz9Yy8~copia.VOV", true},
        {"GQ130_2014.ini.backup", false},
        {"GQ130_2014.ini.Xy7Q2b", false},
        {"~a1b2c3_DA130D14.MDB", false},
        {"DA130D14.MDB.a1b2c3.part", false},
        {"~GQ130-a1B2c~copia.VOV", false},
        {"~GQ130-a1B2c3~", false},
        {"x~GQ130-a1B2c3~copia.VOV", false},
        {"~GQ130-a1_2c3~copia.VOV", false},
    };
    for (const auto& c : cases) EXPECT_EQ(win::isWorkFileName(QString::fromLatin1(c.name)), c.work) << c.name;
    // The template makes such names, beside the file it stands for.
    QTemporaryFile f(win::workFileTemplate(QDir::tempPath() + "/copia.VOV"));
    ASSERT_TRUE(f.open());
    EXPECT_EQ(QFileInfo(f.fileName()).path(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_TRUE(win::isWorkFileName(QFileInfo(f.fileName()).fileName())) << f.fileName().toStdString();
    EXPECT_TRUE(f.fileName().endsWith("~copia.VOV"));
}

// Left work files and folders go; a held one and every other name stay.
TEST(WorkFiles, WhatNobodyHoldsIsRemovedAndNothingElse) {
    testsupport::TempFolder t;
    for (const char* n : {"~GQ130-aaaaaa~copia.VOV", "~GQ130-bbbbbb~Copia/VOV1.TMP", "~GQ130-cccccc~DA130D14.ldb",
                          "~GQ130-dddddd~copia.VOV", "~GQ130-eeeeee~Restaurar/x", "~GQ130-ffffff~DA130D14.MDB",
                          "~GQ130-ffffff~DA130D14.ldb", "GQ130_2014.ini.backup",
                          "~a1b2c3_copia.VOV", "copia.VOV"})
        t.file(n, "x");
    std::vector<std::unique_ptr<win::WorkFileHold>> held;
    held.push_back(std::make_unique<win::WorkFileHold>(t.path("~GQ130-dddddd~copia.VOV")));
    held.push_back(std::make_unique<win::WorkFileHold>(t.path("~GQ130-eeeeee~Restaurar")));
    // A database open in a work file: the engine holds its lock file, and the
    // database beside it stays with it.
    held.push_back(std::make_unique<win::WorkFileHold>(t.path("~GQ130-ffffff~DA130D14.ldb")));
    EXPECT_EQ(win::removeStaleWorkFiles(t.dir.path()), 3);
    QStringList left = QDir(t.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, (QStringList{"GQ130_2014.ini.backup", "copia.VOV", "~GQ130-dddddd~copia.VOV",
                                 "~GQ130-eeeeee~Restaurar", "~GQ130-ffffff~DA130D14.MDB", "~GQ130-ffffff~DA130D14.ldb",
                                 "~a1b2c3_copia.VOV"}));
    held.clear();
    EXPECT_EQ(win::removeStaleWorkFiles(t.dir.path()), 4);
}

// A work file made held is held from its first moment, through the
// descriptor it is written by.
TEST(WorkFiles, AWorkFileMadeHeldIsNeverTakenForLeft) {
    testsupport::TempFolder t;
    const fs::Folder carpeta = fs::Folder::open(t.dir.path(), fs::Kind::AsFound);
    win::WorkFileHold h = win::WorkFileHold::create(carpeta, "copia.VOV");
    ASSERT_TRUE(h.held());
    EXPECT_TRUE(win::isWorkFileName(h.name())) << h.name().toStdString();
    EXPECT_TRUE(h.name().endsWith("~copia.VOV"));
    EXPECT_EQ(::write(h.fd(), "abc", 3), 3);
    EXPECT_EQ(win::removeStaleWorkFiles(carpeta), 0);
    EXPECT_EQ(testsupport::readFile(t.path(h.name())), "abc");
    const QString nombre = h.name();
    h.release();
    EXPECT_EQ(win::removeStaleWorkFiles(carpeta), 1);
    EXPECT_FALSE(QFileInfo::exists(t.path(nombre)));
}

// Where a work file is given its name by a second name (no file without a
// name, no rename that refuses to replace: a network file system), its hold
// passes from the open of its private name to an open by its work name. A
// tidy run at each moment of that passage takes neither name, and the file
// comes held under its work name alone. (Where a lock holds only what was
// opened through one name, as on the tests' FUSE mount, the private name has
// no lock of its own once its open is closed: the tidy keeps it for the held
// work name.)
TEST(WorkFiles, AWorkFileGivenItsNameByASecondNameIsHeldAtEveryMoment) {
    testsupport::TempFolder t;
    struct Lacks {
        unsigned before = fs::lacks();
        Lacks() { fs::setLacks(fs::NoUnnamedFiles | fs::NoRenameNoReplace); }
        ~Lacks() { fs::setLacks(before); }
    } lacks;
    const fs::Folder carpeta = fs::Folder::open(t.dir.path(), fs::Kind::AsFound);
    for (const char* paso : {"create.linked", "create.handover", "create.closed", "create.unlinked"}) {
        SCOPED_TRACE(paso);
        int vistos = 0, quitados = 0;
        fs::setStepHook([&](const char* step, const QString&) {
            if (std::string_view(step) != paso) return;
            ++vistos;
            quitados += win::removeStaleWorkFiles(carpeta);
        });
        win::WorkFileHold h = win::WorkFileHold::create(carpeta, "copia.VOV");
        fs::setStepHook({});
        ASSERT_TRUE(h.held());
        EXPECT_EQ(vistos, 1);
        EXPECT_EQ(quitados, 0);
        EXPECT_TRUE(fs::stillNamed(h.fd(), carpeta.fd(), QFile::encodeName(h.name()).constData()));
        EXPECT_EQ(win::removeStaleWorkFiles(carpeta), 0);
        QStringList quedan;
        for (const QString& n : QDir(t.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            if (!testsupport::hiddenTwin(n)) quedan << n;
        EXPECT_EQ(quedan, QStringList{h.name()});
        h.release();
        EXPECT_EQ(win::removeStaleWorkFiles(carpeta), 1);
    }
}

// A work folder is never found under its work name unheld: a tidy run at the
// moment it has just been made (not yet locked) finds nothing to remove, and
// it comes held under a name that leads to it.
TEST(WorkFiles, AWorkFolderIsHeldBeforeItHasItsWorkName) {
    testsupport::TempFolder t;
    const fs::Folder carpeta = fs::Folder::open(t.dir.path(), fs::Kind::AsFound);
    int vistos = 0, quitados = 0;
    bool nombradaVista = false;
    // A tidy at the first making, and at the first one under a work name
    // (where the folder is made so).
    fs::setStepHook([&](const char* step, const QString& path) {
        if (std::string_view(step) != "folder.made") return;
        const bool conNombre = !QFileInfo(path).fileName().startsWith(u'.');
        if (++vistos == 1 || (conNombre && !nombradaVista)) quitados += win::removeStaleWorkFiles(carpeta);
        nombradaVista = nombradaVista || conNombre;
    });
    QString nombre;
    const fs::Folder hecha = carpeta.makeWorkFolder(win::workNameTemplate("Copia"), &nombre);
    fs::setStepHook({});
    ASSERT_TRUE(hecha.valid());
    // Where a folder cannot be renamed without replacing (found at the first
    // rename), it is made under its name and locked at once: one the tidy
    // took in between is left to it, and another name is made.
    const bool nombrada = (fs::lacks() & fs::NoRenameNoReplace) != 0 || !testsupport::renamesWithoutReplacing(t.dir.path());
    EXPECT_EQ(vistos, nombrada ? 3 : 1);
    EXPECT_EQ(quitados, nombrada ? 1 : 0);
    EXPECT_TRUE(win::isWorkFileName(nombre)) << nombre.toStdString();
    EXPECT_EQ(hecha.path(), t.path(nombre));
    EXPECT_TRUE(fs::stillNamed(hecha.fd(), carpeta.fd(), QFile::encodeName(nombre).constData()));
    EXPECT_EQ(win::removeStaleWorkFiles(carpeta), 0);
    EXPECT_EQ(QDir(t.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{nombre});
}

// What a run killed between the making of its work folder and its naming
// left is no work name for a tidy; the next work folder of the same kind
// removes it, unless somebody holds it (its maker, still at work).
TEST(WorkFiles, AWorkFolderLeftBeforeItsNamingGoesWithTheNextOfItsKind) {
    testsupport::TempFolder t;
    for (const char* n : {".~GQ130-aaaaaa~Copia/", ".~GQ130-bbbbbb~Copia/", ".~GQ130-cccccc~Restaurar/", ".~GQ130-dd~Copia/"})
        QDir().mkpath(t.path(n));
    const fs::Folder carpeta = fs::Folder::open(t.dir.path(), fs::Kind::AsFound);
    const fs::Folder suya = carpeta.sub(".~GQ130-bbbbbb~Copia");
    ASSERT_EQ(fs::takeLock(suya.fd(), fs::LockKind::Exclusive), 0);
    EXPECT_EQ(win::removeStaleWorkFiles(carpeta), 0);
    QString nombre;
    const fs::Folder hecha = carpeta.makeWorkFolder(win::workNameTemplate("Copia"), &nombre);
    ASSERT_TRUE(hecha.valid());
    QStringList quedan = QDir(t.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    quedan.sort();
    EXPECT_EQ(quedan, (QStringList{".~GQ130-bbbbbb~Copia", ".~GQ130-cccccc~Restaurar", ".~GQ130-dd~Copia", nombre}));
}

// The tidy follows nothing: a link under a work name is unlinked and what it
// leads to stays; a work file it cannot open (another account's, or one its
// owner may not read) is in use as far as it can tell, and stays with all
// that shares its mark.
TEST(WorkFiles, TheTidyFollowsNoLinkAndLeavesWhatItCannotOpen) {
    if (testsupport::ranAsUnprivileged()) return;
    testsupport::TempFolder t;
    t.file("mio/guardado.txt", "del usuario");
    t.file("mio/sub/otro.txt", "del usuario");
    t.file("compartida/~GQ130-cerrad~copia.VOV", "x");
    t.file("compartida/~GQ130-cerrad~copia.ldb", "x");
    t.file("compartida/~GQ130-libres~Copia/VOV1.TMP", "x");
    ASSERT_EQ(::chmod(QFile::encodeName(t.path("compartida/~GQ130-cerrad~copia.VOV")).constData(), 0), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(t.path("mio")).constData(),
                        QFile::encodeName(t.path("compartida/~GQ130-zzzzzz~d")).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(t.path("mio/guardado.txt")).constData(),
                        QFile::encodeName(t.path("compartida/~GQ130-yyyyyy~f")).constData()), 0);
    EXPECT_EQ(win::removeStaleWorkFiles(t.path("compartida")), 3);
    QStringList left = QDir(t.path("compartida")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    left.sort();
    EXPECT_EQ(left, (QStringList{"~GQ130-cerrad~copia.VOV", "~GQ130-cerrad~copia.ldb"}));
    EXPECT_EQ(testsupport::readFile(t.path("mio/guardado.txt")), "del usuario");
    EXPECT_EQ(testsupport::readFile(t.path("mio/sub/otro.txt")), "del usuario");
}

// A settings file is saved through a work file: nothing is left beside it, and
// a user's copy of it of a like name is never taken for one.
TEST(WorkFiles, SavingSettingsLeavesNoWorkFile) {
    testsupport::TempFolder t;
    const QString ini = t.file("GQ130_2014.ini", "[A]\r\nk=1\r\n");
    t.file("GQ130_2014.ini.backup", "[A]\r\nk=0\r\n");
    EXPECT_TRUE(win::profile::writeString(ini, "A", "k", "2"));
    EXPECT_EQ(testsupport::readFile(ini), "[A]\r\nk=2\r\n");
    EXPECT_EQ(QDir(t.dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"GQ130_2014.ini", "GQ130_2014.ini.backup"}));
}

}  // namespace

// A folder of the user's own reached through a link of the user's (a backup
// folder kept on another disk): its leftovers are tidied where the link
// leads, as they were made there.
TEST(WorkFiles, AUsersFolderReachedThroughALinkIsTidiedWhereItLeads) {
    testsupport::TempFolder t;
    QDir().mkpath(t.path("disco/copias"));
    ASSERT_TRUE(QFile::link(t.path("disco/copias"), t.path("copias")));
    testsupport::writeFile(t.path("disco/copias/~GQ130-abcdef~Copia.VOV"), "resto");
    testsupport::writeFile(t.path("disco/copias/Copia.VOV"), "del usuario");
    EXPECT_EQ(win::removeStaleWorkFiles(t.path("copias")), 1);
    EXPECT_FALSE(QFileInfo::exists(t.path("disco/copias/~GQ130-abcdef~Copia.VOV")));
    EXPECT_EQ(testsupport::readFile(t.path("disco/copias/Copia.VOV")), "del usuario");
    EXPECT_TRUE(QFileInfo(t.path("copias")).isSymLink());
}
