// The user's own folder (GQ130_WORK_DIR, or the default one) that cannot be
// the user's alone stops the start before anything is written, with a box
// that says why: a co-worker's folder (whose it is), a co-worker's link (which,
// and whose), a file where a folder is wanted, a name a co-worker could make
// lead elsewhere. In the system's language: no settings file is read yet.
#include "common/BotonesEstandar.h"
#include "main/shell/GQ130_MAIN.h"
#include "main/shell/tests/shelltestsupport.h"
#include "platform/fs/sharedfolder.h"
#include "platform/testmain/testsupport.h"
#include "platform/ui/dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::TempFolder;

constexpr uid_t kOther = testsupport::kUnprivilegedId - 1;

TEST(CarpetaPropia, AUsersFolderThatCannotBeTheUsersAloneStopsTheStartSayingWhy) {
    if (::geteuid() != 0) GTEST_SKIP() << "a co-worker's folder and link are tried only as root";
    TempFolder t;
    const QString programa = t.path(QStringLiteral("programa"));
    shelltest::prepararPrograma(programa, "#!/bin/sh\nexit 0\n");
    const QString oficina = t.path(QStringLiteral("oficina"));
    ASSERT_TRUE(QDir().mkpath(oficina));
    ASSERT_EQ(::chmod(QFile::encodeName(oficina).constData(), 02770), 0);
    const QString otro = fs::accountName(kOther);
    const struct Caso {
        const char* nombre;
        QString carpeta;
        std::function<void()> preparar;
        QString castellano;  // the cause, as said
        QString euskera;
    } casos[] = {
        {"a co-worker's folder", oficina + "/ajena",
         [&] {
             ASSERT_TRUE(QDir().mkpath(oficina + "/ajena"));
             ASSERT_EQ(::chown(QFile::encodeName(oficina + "/ajena").constData(), kOther, kOther), 0);
         },
         "la carpeta " + oficina + "/ajena es de la cuenta '" + otro + "'",
         oficina + "/ajena karpeta '" + otro + "' kontuarena da"},
        {"a co-worker's link", oficina + "/enlace",
         [&] {
             ASSERT_TRUE(QDir().mkpath(t.path(QStringLiteral("casa"))));
             ASSERT_EQ(::symlink(QFile::encodeName(t.path(QStringLiteral("casa"))).constData(),
                                 QFile::encodeName(oficina + "/enlace").constData()),
                       0);
             ASSERT_EQ(::lchown(QFile::encodeName(oficina + "/enlace").constData(), kOther, kOther), 0);
         },
         oficina + "/enlace es un enlace de la cuenta '" + otro + "'",
         oficina + "/enlace '" + otro + "' kontuaren esteka da"},
        {"a file", t.path(QStringLiteral("fichero")),
         [&] { testsupport::writeFile(t.path(QStringLiteral("fichero")), "un fichero"); },
         t.path(QStringLiteral("fichero")) + " no es una carpeta", t.path(QStringLiteral("fichero")) + " ez da karpeta bat"},
        {"below a file", t.path(QStringLiteral("fichero/dentro")), [] {},
         t.path(QStringLiteral("fichero")) + " no es una carpeta", t.path(QStringLiteral("fichero")) + " ez da karpeta bat"},
    };
    for (const Caso& c : casos) {
        c.preparar();
        for (const bool vasco : {false, true}) {
            SCOPED_TRACE(std::string(c.nombre) + (vasco ? " (eu)" : " (es)"));
            testsupport::ScopedEnv lengua("LC_ALL", vasco ? QStringLiteral("eu_ES.UTF-8") : QStringLiteral("es_ES.UTF-8"));
            const QStringList antes = testsupport::folderListing(t.dir.path());
            ui::ScriptedHandler h;
            ui::ScopedHandler scope(h);
            h.setLenient();
            {
                GQ130_MAIN principal(programa, c.carpeta, GQ130_MAIN::Servicios{});
                EXPECT_FALSE(principal.Main());
            }
            BotonesEstandar::Instalar(QStringLiteral("C"));
            ASSERT_FALSE(h.messages().empty());
            const QString dicho = h.messages().front().text;
            const QString inicio = vasco ? "Ezin da " + c.carpeta + " karpeta erabili: " : "No se puede usar la carpeta " + c.carpeta + ": ";
            EXPECT_TRUE(dicho.startsWith(inicio)) << dicho.toStdString();
            EXPECT_TRUE(dicho.contains(vasco ? c.euskera : c.castellano)) << dicho.toStdString();
            EXPECT_EQ(testsupport::folderListing(t.dir.path()), antes) << "something was written";
        }
    }
}

// A user's folder whose name another account could make lead elsewhere is
// refused too: the program works on it by its name after the start's check,
// so a co-worker who may rename a level above it (a group's folder that is
// not sticky) could put her own folder at its name and have the user's files
// written there. The box names the folder, the one others may change and
// whose it is, and the mend; nothing is made or written. A folder in a sticky
// group's folder, or in the user's home folder, is used as before.
TEST(CarpetaPropia, AUsersFolderWhoseNameOthersMayChangeIsRefusedWithItsMend) {
    if (::geteuid() != 0) GTEST_SKIP() << "group folders are tried only as root";
    TempFolder t;
    const QString programa = t.path(QStringLiteral("programa"));
    shelltest::prepararPrograma(programa, "#!/bin/sh\nexit 0\n");
    const QString oficina = t.path(QStringLiteral("oficina"));
    const QString fija = t.path(QStringLiteral("oficina-fija"));
    for (const auto& [carpeta, modo] : {std::pair{oficina, 02770}, std::pair{fija, 03770}}) {
        ASSERT_TRUE(QDir().mkpath(carpeta));
        ASSERT_EQ(::chmod(QFile::encodeName(carpeta).constData(), modo), 0);
    }
    ASSERT_TRUE(QDir().mkpath(oficina + "/hecha"));
    ASSERT_EQ(::chmod(QFile::encodeName(oficina + "/hecha").constData(), 0700), 0);
    const QString grupo = QFileInfo(oficina).group();
    const QString castellano = "otras cuentas pueden cambiar la carpeta " + oficina + " (de la cuenta 'root' y el grupo '" +
                               grupo + "', permisos 2770) y con ello hacer que el nombre ";
    const QString euskera = "beste kontu batzuek alda dezakete " + oficina + " karpeta ('root' kontuarena eta '" + grupo +
                            "' taldearena, 2770 baimenak)";
    const struct Caso {
        const char* nombre;
        QString carpeta;
        bool usada;
        QString castellano;  // the cause, as said, when refused
        QString euskera;
    } casos[] = {
        {"missing, in a group's folder", oficina + "/nueva", false, castellano, euskera},
        {"the user's own, in a group's folder", oficina + "/hecha", false, castellano, euskera},
        {"missing below a level that would take a sticky group's sharing", fija + "/nueva/gq", false,
         "otras cuentas pueden cambiar la carpeta " + fija + " (de la cuenta 'root' y el grupo '" + grupo +
             "', permisos 3770)",
         "beste kontu batzuek alda dezakete " + fija + " karpeta"},
        {"missing, in a sticky group's folder", fija + "/ana", true, {}, {}},
        {"in the home folder", t.path(QStringLiteral("casa/.local/share/gq130/GQ130_2014")), true, {}, {}},
    };
    for (const Caso& c : casos) {
        for (const bool vasco : {false, true}) {
            SCOPED_TRACE(std::string(c.nombre) + (vasco ? " (eu)" : " (es)"));
            testsupport::ScopedEnv lengua("LC_ALL", vasco ? QStringLiteral("eu_ES.UTF-8") : QStringLiteral("es_ES.UTF-8"));
            const QStringList antes = testsupport::folderListing(t.dir.path());
            ui::ScriptedHandler h;
            ui::ScopedHandler scope(h);
            h.setLenient();
            {
                GQ130_MAIN principal(programa, c.carpeta, GQ130_MAIN::Servicios{});
                principal.Main();
            }
            BotonesEstandar::Instalar(QStringLiteral("C"));
            const QString rechazo = vasco ? "Ezin da " + c.carpeta + " karpeta erabili: "
                                          : "No se puede usar la carpeta " + c.carpeta + ": ";
            const QString dicho = h.messages().empty() ? QString() : h.messages().front().text;
            if (c.usada) {
                EXPECT_FALSE(dicho.startsWith(rechazo)) << dicho.toStdString();
                struct stat st {};
                ASSERT_EQ(::stat(QFile::encodeName(c.carpeta).constData(), &st), 0);
                EXPECT_TRUE(S_ISDIR(st.st_mode));
                EXPECT_EQ(st.st_mode & 07777, 0700u);
                continue;
            }
            EXPECT_TRUE(dicho.startsWith(rechazo)) << dicho.toStdString();
            EXPECT_TRUE(dicho.contains(vasco ? c.euskera : c.castellano)) << dicho.toStdString();
            const QString enmienda = vasco ? "zure karpeta pertsonalaren barruko karpeta bat" : "dentro de su carpeta personal";
            EXPECT_TRUE(dicho.contains(enmienda)) << dicho.toStdString();
            EXPECT_TRUE(dicho.contains("chmod +t")) << dicho.toStdString();
            EXPECT_EQ(testsupport::folderListing(t.dir.path()), antes) << "something was written";
        }
    }
}

}  // namespace
