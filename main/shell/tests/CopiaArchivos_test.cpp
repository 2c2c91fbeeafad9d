#include "main/shell/CopiaArchivos.h"
#include "platform/testmain/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

int modo(const QString& ruta) {
    struct stat st {};
    if (::stat(QFile::encodeName(ruta).constData(), &st) != 0) return -1;
    return int(st.st_mode & 0777);
}

// The copies take the sharing of the folder they go into (a private copy
// once it is shared), whatever the origin's rights and the process's mask: the user's own folder keeps them for
// the user alone, a network folder of one group opens them to that group.
TEST(CopiaArchivos, CopiesAreSharedAsTheirFolder) {
    const struct {
        int carpeta, copia;
    } casos[] = {{0700, 0600}, {02770, 0660}};
    for (const mode_t mascara : {mode_t(0), mode_t(022), mode_t(077)}) {
        for (const auto& c : casos) {
            SCOPED_TRACE(QString::number(c.carpeta, 8).toStdString() + " mask " + QString::number(mascara, 8).toStdString());
            const mode_t antes = ::umask(mascara);
            testsupport::TempFolder dir;
            ::chmod(QFile::encodeName(dir.dir.path()).constData(), c.carpeta);
            const QString origen = dir.file("DA130D14VB.mdb", "datos");
            ::chmod(QFile::encodeName(origen).constData(), 0444);
            EXPECT_EQ(CopiaArchivos::copiarSiAusente(origen, dir.path("DA130D14.MDB")), CopiaArchivos::Resultado::Copiado);
            CopiaArchivos::CopiaPrivada privada = CopiaArchivos::copiaPrivada(origen, fs::Kind::Program, dir.path("DA130D14.MDB"));
            ::umask(antes);
            EXPECT_EQ(testsupport::readFile(dir.path("DA130D14.MDB")), "datos");
            EXPECT_EQ(modo(dir.path("DA130D14.MDB")), c.copia);
            // A private copy is the user's alone until its maker shares it,
            // once it holds what it is to share.
            EXPECT_EQ(testsupport::readFile(privada.ruta()), "datos");
            EXPECT_EQ(modo(privada.ruta()), 0600);
            QString error;
            EXPECT_TRUE(privada.booCompartir(&error)) << error.toStdString();
            EXPECT_EQ(modo(privada.ruta()), c.copia);
        }
    }
}

// A private copy is held for as long as it lives: a tidy of its folder leaves
// it; once let go it is gone, with what a database engine made beside it.
TEST(CopiaArchivos, APrivateCopyIsHeldWhileItLivesAndGoesWithIt) {
    testsupport::TempFolder dir;
    const QString origen = dir.file("DA130D14VB.mdb", "datos");
    QString ruta;
    {
        const CopiaArchivos::CopiaPrivada copia = CopiaArchivos::copiaPrivada(origen, fs::Kind::Program, dir.path("DA130D14.MDB"));
        ruta = copia.ruta();
        ASSERT_FALSE(ruta.isEmpty());
        testsupport::writeFile(ruta + "-journal", "diario");
        EXPECT_EQ(win::removeStaleWorkFiles(dir.dir.path()), 0);
        EXPECT_EQ(testsupport::readFile(ruta), "datos");
    }
    EXPECT_FALSE(QFile::exists(ruta));
    EXPECT_FALSE(QFile::exists(ruta + "-journal"));
}

}  // namespace

// The program's folder as its administrator made it: a package's files are
// links into its store, a deduplicated store's have several names. Each is
// read and copied (the installation's pieces, the first start's settings,
// the upgrade's template); only what is not a plain file at all is refused.
TEST(CopiaArchivos, TheProgramFoldersLinksAndHardLinksAreRead) {
    testsupport::TempFolder dir;
    const QString almacen = dir.file("almacen/DA130D14VB.mdb", "plantilla");
    QDir().mkpath(dir.path("programa"));
    ASSERT_TRUE(QFile::link(almacen, dir.path("programa/enlace.mdb")));
    ASSERT_EQ(::link(QFile::encodeName(almacen).constData(), QFile::encodeName(dir.path("programa/duro.mdb")).constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.path("programa/tuberia.mdb")).constData(), 0600), 0);
    QDir().mkpath(dir.path("destino"));
    const fs::Folder destino = fs::Folder::open(dir.path("destino"), fs::Kind::Own);
    QString error;
    const QList<CopiaArchivos::Resultado> hechos =
        CopiaArchivos::colocar(destino, {{dir.path("programa/enlace.mdb"), "A.MDB"}, {dir.path("programa/duro.mdb"), "B.MDB"}}, &error);
    EXPECT_EQ(hechos, (QList<CopiaArchivos::Resultado>{CopiaArchivos::Resultado::Copiado, CopiaArchivos::Resultado::Copiado}))
        << error.toStdString();
    EXPECT_EQ(testsupport::readFile(dir.path("destino/A.MDB")), "plantilla");
    EXPECT_EQ(testsupport::readFile(dir.path("destino/B.MDB")), "plantilla");
    EXPECT_EQ(CopiaArchivos::copiarSiAusente(dir.path("programa/enlace.mdb"), dir.path("destino/C.INI")),
              CopiaArchivos::Resultado::Copiado);
    const CopiaArchivos::CopiaPrivada plantilla =
        CopiaArchivos::copiaPrivada(dir.path("programa/duro.mdb"), fs::Kind::Program, dir.path("destino/A.MDB"), &error);
    EXPECT_EQ(testsupport::readFile(plantilla.ruta()), "plantilla") << error.toStdString();
    // A pipe never blocks the copy: it is refused at once.
    EXPECT_EQ(CopiaArchivos::copiarSiAusente(dir.path("programa/tuberia.mdb"), dir.path("destino/D.INI"), &error),
              CopiaArchivos::Resultado::Fallo);
    EXPECT_FALSE(QFileInfo::exists(dir.path("destino/D.INI")));
    EXPECT_EQ(testsupport::readFile(almacen), "plantilla");
}
