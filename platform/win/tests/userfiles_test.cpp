#include "platform/testmain/testsupport.h"
#include "platform/win/userfiles.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sys/stat.h>

namespace {

int modo(const QString& ruta) {
    struct stat st {};
    if (::stat(QFile::encodeName(ruta).constData(), &st) != 0) return -1;
    return int(st.st_mode & 0777);
}

// The mask of the process as it was, put back when the test ends.
struct MascaraGuardada {
    mode_t antes = ::umask(022);
    ~MascaraGuardada() { ::umask(antes); }
};

// Whichever way a file or folder is created once the program has started, it
// is the user's alone.
TEST(UserFiles, NewFilesAndFoldersAreTheUsersAlone) {
    MascaraGuardada mascara;
    QTemporaryDir dir;
    win::keepNewFilesPrivate();
    const QString base = dir.path();
    struct Caso {
        const char* nombre;
        std::function<QString()> crear;
        int esperado;
    } casos[] = {
        {"QFile", [&] {
             QFile f(base + "/qfile.txt");
             f.open(QIODevice::WriteOnly);
             f.write("x");
             return f.fileName();
         }, 0600},
        {"QSaveFile", [&] {
             QSaveFile f(base + "/qsavefile.txt");
             f.open(QIODevice::WriteOnly);
             f.write("x");
             f.commit();
             return f.fileName();
         }, 0600},
        {"fopen", [&] {
             const QString r = base + "/fopen.txt";
             FILE* f = std::fopen(QFile::encodeName(r).constData(), "wb");
             if (f) std::fclose(f);
             return r;
         }, 0600},
        {"mkpath", [&] {
             QDir().mkpath(base + "/a/b/c");
             return base + "/a/b";
         }, 0700},
        {"makePrivateFolder", [&] {
             win::makePrivateFolder(base + "/p/q");
             return base + "/p";
         }, 0700},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(modo(c.crear()), c.esperado);
    }
}

TEST(UserFiles, MakePrivate) {
    MascaraGuardada mascara;
    QTemporaryDir dir;
    const QString fichero = dir.filePath("f.txt"), carpeta = dir.filePath("c");
    testsupport::writeFile(fichero, "x");
    QDir().mkdir(carpeta);
    ::chmod(QFile::encodeName(fichero).constData(), 0666);
    ::chmod(QFile::encodeName(carpeta).constData(), 0777);
    EXPECT_TRUE(win::makePrivate(fichero));
    EXPECT_TRUE(win::makePrivate(carpeta));
    EXPECT_EQ(modo(fichero), 0600);
    EXPECT_EQ(modo(carpeta), 0700);
    EXPECT_FALSE(win::makePrivate(dir.filePath("falta")));
    EXPECT_TRUE(win::makePrivateFolder(carpeta + "/x/y"));
    EXPECT_EQ(modo(carpeta + "/x"), 0700);
    EXPECT_EQ(modo(carpeta), 0700);
}

}  // namespace
