// The user's own folder (GQ130_WORK_DIR, or the default one) that cannot be
// the user's alone stops the start before anything is written, with a box
// that says why: a co-worker's folder (whose it is), a co-worker's link (which,
// and whose), a file where a folder is wanted. In the system's language: no
// settings file is read yet.
#include "common/BotonesEstandar.h"
#include "main/shell/GQ130_MAIN.h"
#include "main/shell/tests/shelltestsupport.h"
#include "platform/fs/sharedfolder.h"
#include "platform/testmain/testsupport.h"
#include "platform/ui/dialogs.h"

#include <QDir>
#include <QFile>

#include <functional>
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

}  // namespace
