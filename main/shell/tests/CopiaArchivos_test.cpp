#include "main/shell/CopiaArchivos.h"
#include "platform/testmain/testsupport.h"

#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

int modo(const QString& ruta) {
    struct stat st {};
    if (::stat(QFile::encodeName(ruta).constData(), &st) != 0) return -1;
    return int(st.st_mode & 0777);
}

// The user's databases and settings are copied for the user alone, whatever
// the origin's rights and the process's mask.
TEST(CopiaArchivos, CopiesAreTheUsersAlone) {
    const mode_t antes = ::umask(0);
    testsupport::TempFolder dir;
    const QString origen = dir.file("DA130D14VB.mdb", "datos");
    ::chmod(QFile::encodeName(origen).constData(), 0444);
    EXPECT_EQ(CopiaArchivos::copiarSiAusente(origen, dir.path("DA130D14.MDB")), CopiaArchivos::Resultado::Copiado);
    const QString privada = CopiaArchivos::strCopiaPrivada(origen, dir.path("DA130D14.MDB"));
    ::umask(antes);
    for (const QString& copia : {dir.path("DA130D14.MDB"), privada}) {
        SCOPED_TRACE(copia.toStdString());
        EXPECT_EQ(testsupport::readFile(copia), "datos");
        EXPECT_EQ(modo(copia), 0600);
    }
}

}  // namespace
