#include "platform/win/folders.h"
#include "platform/testmain/testsupport.h"
#include "platform/win/profile.h"
#include "platform/win/tempfiles.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using testsupport::ScopedEnv;

TEST(FoldersTest, EachFolderHonoursItsVariableAndIsCreated) {
    QTemporaryDir dir;
    struct Case { const char* variable; std::function<QString()> folder; };
    const Case cases[] = {
        {"GQ130_WINDOWS_DIR", win::windowsFolder},
        {"GQ130_SYSTEM_DIR", win::systemFolder},
        {"GQ130_TEMP_DIR", win::tempFolder},
    };
    for (const Case& c : cases) {
        const QString wanted = dir.filePath(QString::fromLatin1(c.variable) + "/Sub Folder");
        ScopedEnv env(c.variable, wanted);
        EXPECT_EQ(c.folder(), wanted) << c.variable;
        EXPECT_TRUE(QFileInfo(wanted).isDir()) << c.variable;
    }
    ScopedEnv env("GQ130_PROGRAM_DIR", dir.filePath("Programa"));
    EXPECT_EQ(win::programFolder(), dir.filePath("Programa"));
}

TEST(FoldersTest, SystemFolderLiesInTheWindowsFolderByDefault) {
    QTemporaryDir dir;
    ScopedEnv windows("GQ130_WINDOWS_DIR", dir.filePath("win"));
    ScopedEnv system("GQ130_SYSTEM_DIR", std::nullopt);
    EXPECT_EQ(win::systemFolder(), dir.filePath("win/system"));
}

TEST(FoldersTest, DefaultsWithoutVariables) {
    QTemporaryDir home;
    ScopedEnv h("HOME", home.path());
    ScopedEnv w("GQ130_WINDOWS_DIR", std::nullopt);
    ScopedEnv t("GQ130_TEMP_DIR", std::nullopt);
    ScopedEnv p("GQ130_PROGRAM_DIR", std::nullopt);
    EXPECT_EQ(win::windowsFolder(), home.path() + "/.local/share/gq130/windows");
    EXPECT_EQ(win::tempFolder(), QDir::cleanPath(QDir::tempPath()));
    EXPECT_EQ(win::GetTempPath(), QDir::cleanPath(QDir::tempPath()) + "/");
    EXPECT_EQ(win::programFolder(), QCoreApplication::applicationDirPath());
}

// A user's folder that is a link (GQ130_WORK_DIR, GQ130_WINDOWS_DIR, or the
// default one under a home of links) is the folder it leads to; settings
// written there through the link land in that folder, and read back.
TEST(FoldersTest, TheUsersFoldersThroughLinksAreWhereTheyLead) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("disco/trabajo"));
    QDir().mkpath(dir.filePath("disco/ventanas"));
    QDir().mkpath(dir.filePath("casa"));
    QDir().mkpath(dir.filePath("disco/local/share/gq130/GQ130_2014"));
    ASSERT_TRUE(QFile::link(dir.filePath("disco/trabajo"), dir.filePath("trabajo")));
    ASSERT_TRUE(QFile::link(dir.filePath("disco/ventanas"), dir.filePath("ventanas")));
    ASSERT_TRUE(QFile::link(dir.filePath("disco/local"), dir.filePath("casa/.local")));
    {
        ScopedEnv w("GQ130_WORK_DIR", dir.filePath("trabajo"));
        ScopedEnv v("GQ130_WINDOWS_DIR", dir.filePath("ventanas"));
        EXPECT_EQ(win::userFolder(), dir.filePath("disco/trabajo"));
        EXPECT_EQ(win::windowsFolder(), dir.filePath("disco/ventanas"));
    }
    ScopedEnv h("HOME", dir.filePath("casa"));
    ScopedEnv w("GQ130_WORK_DIR", std::nullopt);
    // A link above the folder is followed as every path follows it: the folder keeps its name.
    EXPECT_EQ(win::userFolder(), dir.filePath("casa/.local/share/gq130/GQ130_2014"));

    // Settings saved in a folder named through a link save where they load from.
    for (const QString& ini : {dir.filePath("trabajo/GQ130_2014.ini"), win::userFolder() + "/GQ130_2014.ini"}) {
        SCOPED_TRACE(ini.toStdString());
        EXPECT_TRUE(win::profile::writeString(ini, "Opciones", "Idioma", "E"));
        EXPECT_EQ(win::profile::readString(ini, "Opciones", "Idioma"), "E");
        EXPECT_TRUE(win::profile::writeString(ini, "Opciones", "Idioma", "C"));
        EXPECT_EQ(win::profile::readString(ini, "Opciones", "Idioma"), "C");
    }
    EXPECT_TRUE(QFileInfo(dir.filePath("disco/trabajo/GQ130_2014.ini")).isFile());
    EXPECT_TRUE(QFileInfo(dir.filePath("disco/local/share/gq130/GQ130_2014/GQ130_2014.ini")).isFile());
}

// A ".." after a link in GQ130_WORK_DIR goes up from the link's target, as the
// system goes: the settings and the database are looked for where every other
// tool would open them, not beside the link.
TEST(FoldersTest, AParentStepAfterALinkLeadsWhereTheSystemLeads) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("A/y"));
    QDir().mkpath(dir.filePath("B/sub"));
    QDir().mkpath(dir.filePath("B/y"));
    ASSERT_TRUE(QFile::link(dir.filePath("B/sub"), dir.filePath("A/l")));
    ScopedEnv w("GQ130_WORK_DIR", dir.filePath("A/l/../y"));
    const QString elegida = win::userFolder();
    EXPECT_EQ(elegida, QFileInfo(dir.filePath("B/y")).canonicalFilePath());
    struct stat a {}, b {};
    ASSERT_EQ(::stat(QFile::encodeName(dir.filePath("A/l/../y")).constData(), &a), 0);
    ASSERT_EQ(::stat(QFile::encodeName(elegida).constData(), &b), 0);
    EXPECT_EQ(a.st_ino, b.st_ino);
}

// The user's own settings folder and the shared VOV.INI in it are the user's
// alone, also when an earlier version left them open to others; a VOV.INI
// written anew there is too, whatever the creation mask.
TEST(FoldersTest, TheSettingsFolderAndItsVovIniAreTheUsersAlone) {
    const auto modo = [](const QString& p) { return QFileInfo(p).permissions(); };
    const auto propio = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    QTemporaryDir home;
    ScopedEnv h("HOME", home.path());
    ScopedEnv w("GQ130_WINDOWS_DIR", std::nullopt);
    const QString carpeta = home.path() + "/.local/share/gq130/windows";
    {
        const mode_t antes = ::umask(022);
        const QString ruta = win::windowsFolder();
        ASSERT_TRUE(win::profile::writeString(ruta + "/VOV.INI", "A", "k", "1"));
        ::umask(antes);
    }
    EXPECT_EQ(modo(carpeta), propio | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    EXPECT_EQ(modo(home.path() + "/.local/share/gq130"), propio | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    EXPECT_EQ(modo(carpeta + "/VOV.INI"), propio);

    ASSERT_EQ(::chmod(QFile::encodeName(carpeta).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(carpeta + "/VOV.INI").constData(), 0644), 0);
    EXPECT_EQ(win::windowsFolder(), carpeta);
    EXPECT_EQ(modo(carpeta), propio | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    EXPECT_EQ(modo(carpeta + "/VOV.INI"), propio);
}

TEST(TempFilesTest, TempFileNamesAreNewEmptyFiles) {
    QTemporaryDir dir;
    QString first, second;
    const quint32 a = win::GetTempFileName(dir.path(), "VOVX", 0, first);
    const quint32 b = win::GetTempFileName(dir.path(), "VOVX", 0, second);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(first, second);
    for (const QString& name : {first, second}) {
        EXPECT_TRUE(name.startsWith(dir.path() + "/VOV")) << name.toStdString();
        EXPECT_TRUE(name.endsWith(".TMP"));
        EXPECT_TRUE(QFileInfo(name).isFile());
        EXPECT_EQ(QFileInfo(name).size(), 0);
    }
    QString formed;
    EXPECT_EQ(win::GetTempFileName(dir.path() + "/", "ab", 0x1F, formed), 0x1Fu);
    EXPECT_EQ(formed, dir.path() + "/ab1F.TMP");
    EXPECT_FALSE(QFileInfo::exists(formed));

    QString none = "old";
    EXPECT_EQ(win::GetTempFileName(dir.filePath("missing"), "VOV", 0, none), 0u);
    EXPECT_TRUE(none.isEmpty());
}

TEST(TempFilesTest, ShortPathOfExistingPathOnly) {
    QTemporaryDir dir;
    EXPECT_EQ(win::GetShortPathName(dir.path()), dir.path());
    EXPECT_EQ(win::GetShortPathName(dir.filePath("missing.txt")), QString());
}

// The volumes the folder dialogs offer: the home folder, the root of the file
// system whatever the mount table says (a chroot's lists only /proc, /dev and
// /dev/pts), then the other mounts, without the system's own; and the volume
// a folder lies in.
// The mount points are read from the mount table alone, so that a network
// mount whose server is gone holds no folder dialog up; the kernel's own file
// systems are left out, a network one is kept, an escaped name read back.
TEST(Volumes, MountPointsComeFromTheMountTableAlone) {
    const QByteArray tabla =
        "22 1 0:21 / /proc rw,nosuid - proc proc rw\n"
        "23 1 0:22 / /sys rw - sysfs sysfs rw\n"
        "1 0 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
        "30 23 0:26 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
        "41 1 8:2 / /home rw shared:1 master:2 - ext4 /dev/sda2 rw\n"
        "50 1 0:40 / /mnt/dos\\040discos rw - vfat /dev/sdb1 rw\n"
        "51 1 0:41 / /srv/oficina rw - fuse.sshfs servidor:/datos rw\n"
        "52 1 0:42 / /mnt/auto rw - autofs systemd-1 rw\n"
        "roto\n";
    EXPECT_EQ(win::mountPoints(tabla), (QStringList{"/", "/home", "/mnt/dos discos", "/srv/oficina"}));
    EXPECT_TRUE(win::mountPoints(QByteArray()).isEmpty());
}

TEST(Volumes, TheHomeAndTheRootComeFirstThenTheUsersMounts) {
    const struct {
        const char* nombre;
        QStringList montajes;
        QStringList esperadas;
    } casos[] = {
        {"a chroot's mount table", {"/proc", "/dev", "/dev/pts"}, {"/home/u", "/"}},
        {"a desktop's",
         {"/", "/sys", "/proc", "/dev", "/run", "/run/user/1000", "/boot", "/snap/core/1", "/home", "/mnt/usb", "/home"},
         {"/home/u", "/", "/boot", "/home", "/mnt/usb"}},
        {"names that only begin as the system's", {"/devel", "/processing", "/runs"}, {"/home/u", "/", "/devel", "/processing", "/runs"}},
        {"no mount at all", {}, {"/home/u", "/"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(win::volumes("/home/u", c.montajes), c.esperadas);
    }
    EXPECT_EQ(win::volumes("/", {"/", "/boot"}), (QStringList{"/", "/boot"}));  // root's home may be the root
    // This machine's: the home folder and the root first, whatever is mounted.
    const QStringList aqui = win::volumes();
    ASSERT_GE(aqui.size(), 2);
    EXPECT_EQ(aqui.first(), QDir::homePath());
    EXPECT_TRUE(aqui.contains("/"));

    const QStringList unidades{"/home/u", "/", "/mnt/usb"};
    const struct {
        const char* carpeta;
        const char* unidad;
    } dondeEsta[] = {
        {"/mnt/usb/copias", "/mnt/usb"}, {"/home/u", "/home/u"},  {"/home/u/datos/", "/home/u"},
        {"/home/uno", "/"},              {"/tmp/x", "/"},         {"/mnt/usbx", "/"},
        {"relativa/x", ""},
    };
    for (const auto& d : dondeEsta) EXPECT_EQ(win::volumeOf(unidades, d.carpeta), d.unidad) << d.carpeta;
}

}  // namespace
