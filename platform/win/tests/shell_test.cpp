/*
 * Runs the opening of a target and the search for a document's program against files made in a
 * temporary folder. Environment variables lead the code there: one names the opener script, two
 * give the desktop's data and configuration folders. The results so rest on what each test writes,
 * not on the user's own associations.
 */
#include "platform/win/shell.h"

#include "platform/testmain/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utility>

namespace {

using testsupport::ScopedEnv;
using testsupport::writeFile;

TEST(ShellTest, ShellOpenGivesTheOpenersVerdict) {
    QTemporaryDir dir;
    const QString seen = dir.filePath("seen");
    const QString opener = dir.filePath("opener");
    // The script records its first argument with no newline added, and its last command sets the
    // exit status: 0 for the address, 1 for "bad".
    writeFile(opener, "#!/bin/sh\nprintf %s \"$1\" > \"" + QFile::encodeName(seen) + "\"\n[ \"$1\" != bad ]\n");
    QFile::setPermissions(opener, QFile::permissions(opener) | QFileDevice::ExeOwner);
    ScopedEnv openerEnv("GQ130_OPENER", opener);
    QString error;
    EXPECT_TRUE(win::shellOpen("https://example.org/a b", &error));
    EXPECT_EQ(testsupport::readFile(seen), "https://example.org/a b");
    EXPECT_FALSE(win::shellOpen("bad", &error));
    EXPECT_FALSE(error.isEmpty());
    // Here no program can be started at all, which must fail like a refusing opener.
    ScopedEnv missingOpener("GQ130_OPENER", dir.filePath("missing-opener"));
    EXPECT_FALSE(win::shellOpen("x", &error));
}

TEST(ShellTest, FindExecutableFollowsTheDesktopsChoice) {
    QTemporaryDir dir;
    ScopedEnv data("XDG_DATA_HOME", dir.filePath("data"));
    ScopedEnv config("XDG_CONFIG_HOME", dir.filePath("config"));
    writeFile(dir.filePath("data/applications/visor.desktop"),
              "[Desktop Entry]\nType=Application\nName=Visor\nExec=sh -c true %f\n");
    writeFile(dir.filePath("config/mimeapps.list"), "[Default Applications]\ntext/plain=visor.desktop\n");
    writeFile(dir.filePath("doc.txt"), "hola\n");
    // The length is given because the first byte is zero, where a plain C string would end.
    writeFile(dir.filePath("doc.zzqq"), QByteArray("\x00\x01\x02", 3));

    struct Case { QString document; int code; bool found; };
    const Case cases[] = {
        {dir.filePath("doc.txt"), win::shellcode::Found, true},
        {dir.filePath("doc.zzqq"), win::shellcode::NoAssociation, false},
        {dir.filePath("missing.txt"), win::shellcode::FileNotFound, false},
    };
    for (const Case& c : cases) {
        // A leftover value shows that a failed search empties the result.
        QString executable = "stale";
        EXPECT_EQ(win::FindExecutable(c.document, executable), c.code) << c.document.toStdString();
        if (c.found) {
            EXPECT_TRUE(executable.endsWith("/sh")) << executable.toStdString();
        } else {
            EXPECT_TRUE(executable.isEmpty());
        }
    }
}

}  // namespace
