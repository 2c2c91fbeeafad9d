#include "main/shell/CarpetaCerrada.h"
#include "main/shell/tests/shelltestsupport.h"

#include <QDir>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

using shelltest::Puesto;
using testsupport::TempFolder;

namespace {

constexpr gid_t kGrupo = 61000;
constexpr uid_t kAna = 61001;  // the account whose first start is cut short
constexpr uid_t kBen = 61002;

QByteArray enc(const QString& ruta) { return QFile::encodeName(ruta); }

// A first start of Ana's account cut short (killed) at a step of the users
// folder's birth or of her slot's, on a 2770 and a 3770 shared folder of the
// group; then both accounts start again, the one the row says first. Every
// later start works, or is told whose the folder is and what mends it; once
// Ana's account has started again, both work, and the users folder has the
// shared folder's sharing.
TEST(CarpetaCerrada, AFirstStartKilledAtTheUsersFolderLeavesEveryLaterStartWorkingOrToldTheMend) {
    if (::geteuid() != 0) GTEST_SKIP() << "a second account is needed: the test runs two through setpriv as root";
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty()) GTEST_SKIP() << "setpriv is needed to run two accounts";
    const auto como = [&](uid_t uid) {
        return QStringList{setpriv, QStringLiteral("--reuid=%1").arg(uid), QStringLiteral("--regid=%1").arg(kGrupo),
                           QStringLiteral("--groups=%1").arg(kGrupo), QStringLiteral("--")};
    };
    const struct Caso {
        const char* paso;
        // The file system's abilities the start goes without (GQ130_FS_LACKS),
        // so that it takes that step; nullptr: as this run has them.
        const char* faltas;
        bool cierra;  // killed there, the users folder is left closed to the group
        bool benPrimero;
    } casos[] = {
        // Made under its own name and shared after (no rename without
        // replacing): killed in between, the folder is left Ana's alone.
        {"folder.made", "noreplace", true, true},
        {"folder.made", "noreplace", true, false},
        {"folder.unborn", nullptr, false, true},
        {"folder.born", nullptr, false, true},
        // Her slot's birth, in a users folder already shared.
        {"create.unborn", nullptr, false, true},
        {"create.named", "all", false, true},
    };
    TempFolder carpeta;
    ASSERT_EQ(::chmod(enc(carpeta.path("")).constData(), 0755), 0);
    const QString programa = carpeta.path("programa");
    ASSERT_TRUE(QDir().mkpath(programa));
    for (const mode_t modo : {mode_t(02770), mode_t(03770)}) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QString::number(modo, 8), c.paso, c.benPrimero ? "Ben" : "Ana").toStdString());
            const QString compartida = carpeta.path("compartida");
            const QString usuarios = compartida + "/_Usuarios";
            const QString bd = compartida + "/GQ130N14.MDB";
            QDir(compartida).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(compartida));
            ASSERT_EQ(::chown(enc(compartida).constData(), 0, kGrupo), 0);
            ASSERT_EQ(::chmod(enc(compartida).constData(), modo), 0);
            shelltest::crearBDBloqueos(bd);
            ASSERT_EQ(::chown(enc(bd).constData(), 0, kGrupo), 0);
            ASSERT_EQ(::chmod(enc(bd).constData(), 0660), 0);

            bool cortado = false;
            {
                testsupport::ScopedEnv paso("GQ_HELPER_KILLED_AT", QString::fromLatin1(c.paso));
                std::optional<testsupport::ScopedEnv> faltas;
                if (c.faltas) faltas.emplace("GQ130_FS_LACKS", QString::fromLatin1(c.faltas));
                Puesto ana(programa, usuarios, bd, como(kAna));
                const QString linea = ana.linea();
                // A step this file system does not take is not reached: the start ends whole.
                cortado = linea.isEmpty();
                if (!cortado) {
                    EXPECT_TRUE(linea.startsWith("SLOT ")) << linea.toStdString();
                    ana.terminar();
                }
            }
            if (c.faltas) {
                EXPECT_TRUE(cortado);
            }
            struct stat st {};
            const bool cerrada = ::stat(enc(usuarios).constData(), &st) == 0 && (st.st_mode & S_IRWXG) == 0;
            EXPECT_EQ(cerrada, c.cierra && cortado);

            // What a start said: "SLOT <name>", or its box and its failure.
            const auto arranque = [&](uid_t uid) {
                Puesto p(programa, usuarios, bd, como(uid));
                QString linea = p.linea();
                if (linea.startsWith("BOX ")) linea = linea.mid(4) + " / " + p.linea();
                const QString dicho = linea.startsWith("SLOT ") ? QStringLiteral("SLOT") : linea;
                p.terminar();
                return dicho;
            };
            const QString aviso =
                QStringLiteral("La carpeta %1 es del usuario %2 y quedó cerrada al grupo: los demás puestos no pueden "
                               "usarla. El puesto de ese usuario debe arrancar el programa una vez, o el dueño de la "
                               "carpeta o un administrador puede arreglarlo con: chgrp %3 %1; chmod %4 %1 / FAILED NO-SLOT")
                    .arg(usuarios, CarpetaCerrada::strCuenta(kAna), CarpetaCerrada::strGrupo(kGrupo),
                         QString::number(modo, 8));
            if (c.benPrimero) {
                EXPECT_EQ(arranque(kBen), cerrada ? aviso : QStringLiteral("SLOT"));
                // Told again until Ana's account starts: nothing of Ben's mends it.
                if (cerrada) {
                    EXPECT_EQ(arranque(kBen), aviso);
                }
            }
            EXPECT_EQ(arranque(kAna), "SLOT");
            EXPECT_EQ(arranque(kBen), "SLOT");
            ASSERT_EQ(::stat(enc(usuarios).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, modo);
            EXPECT_EQ(st.st_gid, kGrupo);
            // Nothing of a birth cut short stays.
            for (const QString& c : {compartida, usuarios})
                for (const QString& n : QDir(c).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
                    EXPECT_FALSE(n.startsWith(".~")) << (c + "/" + n).toStdString();
        }
    }
}

// The mend named: the group only where the folder above hands its group down
// (set-group-ID), the mode always, in the language asked for.
TEST(CarpetaCerrada, TheMendNamesTheGroupOnlyWhereTheFolderAboveHandsItDown) {
    const QString ruta = QStringLiteral("/srv/gq 130/_Usuarios");
    const struct {
        const char* idioma;
        bool grupoCuenta;
        mode_t modo;
        QString dice;  // what the text says of whose it is
        QString final;
    } casos[] = {
        {"C", true, 02770, "es del usuario " + CarpetaCerrada::strCuenta(kAna),
         ": chgrp " + CarpetaCerrada::strGrupo(kGrupo) + " " + ruta + "; chmod 2770 " + ruta},
        {"C", false, 0770, "es del usuario " + CarpetaCerrada::strCuenta(kAna), ": chmod 770 " + ruta},
        {"E", true, 03770, CarpetaCerrada::strCuenta(kAna) + " erabiltzailearena da",
         ": chgrp " + CarpetaCerrada::strGrupo(kGrupo) + " " + ruta + "; chmod 3770 " + ruta},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromLatin1(c.idioma), QString::number(c.modo, 8)).toStdString());
        const QString texto = CarpetaCerrada::strAviso(ruta, {kAna, kAna, 02700, kGrupo, c.modo, c.grupoCuenta},
                                                       QString::fromLatin1(c.idioma));
        EXPECT_TRUE(texto.startsWith(ruta) || texto.startsWith("La carpeta " + ruta)) << texto.toStdString();
        EXPECT_TRUE(texto.contains(c.dice)) << texto.toStdString();
        EXPECT_TRUE(texto.endsWith(c.final)) << texto.toStdString();
        EXPECT_EQ(texto.count(QStringLiteral("chgrp")), c.grupoCuenta ? 1 : 0);
    }
}

}  // namespace
