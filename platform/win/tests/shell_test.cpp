#include "platform/win/shell.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utility>

namespace {

void writeText(const QString& path, const QByteArray& text) {
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

TEST(ShellTest, ShellOpenGivesTheOpenersVerdict) {
    QTemporaryDir dir;
    const QString seen = dir.filePath("seen");
    const QString opener = dir.filePath("opener");
    writeText(opener, "#!/bin/sh\nprintf %s \"$1\" > \"" + QFile::encodeName(seen) + "\"\n[ \"$1\" != bad ]\n");
    QFile::setPermissions(opener, QFile::permissions(opener) | QFileDevice::ExeOwner);
    qputenv("GQ130_OPENER", QFile::encodeName(opener));
    QString error;
    EXPECT_TRUE(win::shellOpen("https://example.org/a b", &error));
    QFile f(seen);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "https://example.org/a b");
    EXPECT_FALSE(win::shellOpen("bad", &error));
    EXPECT_FALSE(error.isEmpty());
    qputenv("GQ130_OPENER", QFile::encodeName(dir.filePath("missing-opener")));
    EXPECT_FALSE(win::shellOpen("x", &error));
    qunsetenv("GQ130_OPENER");
}

TEST(ShellTest, FindExecutableFollowsTheDesktopsChoice) {
    QTemporaryDir dir;
    const QByteArray oldData = qgetenv("XDG_DATA_HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("config")));
    writeText(dir.filePath("data/applications/visor.desktop"),
              "[Desktop Entry]\nType=Application\nName=Visor\nExec=sh -c true %f\n");
    writeText(dir.filePath("config/mimeapps.list"), "[Default Applications]\ntext/plain=visor.desktop\n");
    writeText(dir.filePath("doc.txt"), "hola\n");
    writeText(dir.filePath("doc.zzqq"), QByteArray("\x00\x01\x02", 3));

    struct Case { QString document; int code; bool found; };
    const Case cases[] = {
        {dir.filePath("doc.txt"), win::shellcode::Found, true},
        {dir.filePath("doc.zzqq"), win::shellcode::NoAssociation, false},
        {dir.filePath("missing.txt"), win::shellcode::FileNotFound, false},
    };
    for (const Case& c : cases) {
        QString executable = "stale";
        EXPECT_EQ(win::FindExecutable(c.document, executable), c.code) << c.document.toStdString();
        if (c.found) {
            EXPECT_TRUE(executable.endsWith("/sh")) << executable.toStdString();
        } else {
            EXPECT_TRUE(executable.isEmpty());
        }
    }
    for (auto [name, old] : {std::pair{"XDG_DATA_HOME", oldData}, std::pair{"XDG_CONFIG_HOME", oldConfig}}) {
        if (old.isEmpty()) qunsetenv(name);
        else qputenv(name, old);
    }
}

}  // namespace
