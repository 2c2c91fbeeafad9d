// A new file made beside another to take its place: the mode it is born with.

#include "common/Sustitucion.h"
#include "platform/testmain/testsupport.h"
#include "platform/win/workfiles.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A private new file beside one it replaces keeps that file's mode only when
// the file is this account's: a file another account made there (and may
// have given any mode, 0666 included) lends it nothing.
TEST(Sustitucion, APrivateFileBesideTakesTheModeOnlyOfAFileOfThisAccount) {
    struct Caso {
        const char* nombre;
        bool existe;
        bool ajeno;
        mode_t modo;
        mode_t esperado;
    } casos[] = {
        {"nothing at the name", false, false, 0, 0600},
        {"this account's file", true, false, 0640, 0640},
        {"another account's file open to all", true, true, 0666, 0600},
        {"another account's file open to its group", true, true, 0660, 0600},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (c.ajeno && ::geteuid() != 0) {
            std::cout << "[ skipped ] " << c.nombre << ": only root can give a file to another account\n";
            continue;
        }
        testsupport::TempFolder t;
        const QString junto = t.path("copia.csa");
        if (c.existe) {
            testsupport::writeFile(junto, "antes");
            const QByteArray nombre = QFile::encodeName(junto);
            ASSERT_EQ(::chmod(nombre.constData(), c.modo), 0);
            if (c.ajeno) {
                ASSERT_EQ(::chown(nombre.constData(), testsupport::kUnprivilegedId, testsupport::kUnprivilegedId), 0);
            }
        }
        QString error;
        win::WorkFileHold sujeto;
        const QString nuevo = Sustitucion::strNuevoJunto(junto, &error, &sujeto, Sustitucion::Reparto::Privado);
        ASSERT_FALSE(nuevo.isEmpty()) << error.toStdString();
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(nuevo).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.esperado) << std::oct << (st.st_mode & 07777);
        EXPECT_EQ(st.st_uid, ::geteuid());
    }
}

// A copy nobody holds any more is looked for by its path as the system walks
// it: after a link, ".." leads above the link's target, where the engine made
// the copy's journal. A file of the same work name in the folder the text
// would name when cleaned is not this run's, and stays.
TEST(Sustitucion, AnUnheldCopyIsClearedWhereItsPathLeads) {
    testsupport::TempFolder t;
    ASSERT_TRUE(QDir().mkpath(t.path("otra/sub")));
    ASSERT_EQ(::symlink(QFile::encodeName(t.path("otra/sub")).constData(), QFile::encodeName(t.path("enlace")).constData()), 0);
    const QString nombre = win::workNames(QStringLiteral("DA130D14.MDB"))(0);
    ASSERT_TRUE(win::isWorkFileName(nombre)) << nombre.toStdString();
    const QString ajeno = t.file(nombre + "-journal", "not this run's");
    const QString hecho = t.file("otra/" + nombre + "-journal", "this run's");
    t.file("otra/" + nombre, "the copy");
    Sustitucion::BorrarCopia(t.path("enlace/../" + nombre), win::WorkFileHold());
    EXPECT_FALSE(QFileInfo::exists(hecho));
    EXPECT_TRUE(QFileInfo::exists(ajeno));
    EXPECT_EQ(testsupport::readFile(ajeno), "not this run's");
    // Held by nobody, the copy itself is not removed by its name.
    EXPECT_TRUE(QFileInfo::exists(t.path("otra/" + nombre)));
}

}  // namespace
