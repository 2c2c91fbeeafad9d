#include "platform/testmain/testsupport.h"
#include "platform/win/profile.h"
#include "platform/win/workfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <memory>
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
