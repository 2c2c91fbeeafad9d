// A new file made beside another to take its place: the mode it is born with.

#include "common/Sustitucion.h"
#include "platform/testmain/testsupport.h"
#include "platform/win/workfiles.h"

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

}  // namespace
