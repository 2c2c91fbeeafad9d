#include "platform/testmain/testsupport.h"
#include "platform/win/userfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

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

int grupo(const QString& ruta) {
    struct stat st {};
    if (::stat(QFile::encodeName(ruta).constData(), &st) != 0) return -1;
    return int(st.st_gid);
}

// A group of this process's other than its own: root may use any; a user
// one it belongs to. -1 when there is none.
gid_t otroGrupo() {
    if (::geteuid() == 0) return 4242;
    gid_t grupos[64];
    const int n = ::getgroups(64, grupos);
    for (int i = 0; i < n; ++i)
        if (grupos[i] != ::getegid()) return grupos[i];
    return gid_t(-1);
}

// Whatever the process's mask, what is made in a folder others may write takes
// the folder's sharing: a file its read and write bits, a folder its bits, and
// the group a set-group-ID folder hands down, also to a file made elsewhere
// and renamed in; in a folder of the user's own it is the user's alone.
TEST(UserFiles, WhatIsMadeInAFolderTakesItsSharing) {
    const gid_t otro = otroGrupo();
    const struct Caso {
        int carpeta, fichero, subcarpeta;
        bool grupo;
    } casos[] = {
        {0700, 0600, 0700, false},  // the user's own folder
        {02770, 0660, 02770, true}, // a folder shared by one group
        // A folder of the user's that nobody else may write is the user's own,
        // whatever others may read: what is made there is the user's alone.
        {0750, 0600, 0700, false},
        {0755, 0600, 0700, false},
        {0777, 0666, 0777, false},
        {01777, 0600, 0700, false}, // the temporary folder shares nothing
        {03770, 0660, 03770, true}, // a sticky folder of one group is no temporary folder
        {01770, 0660, 01770, false},
    };
    for (const mode_t mascara : {mode_t(022), mode_t(077), mode_t(0)}) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(QString::number(c.carpeta, 8).toStdString() + " mask " + QString::number(mascara, 8).toStdString());
            MascaraGuardada guardada;
            ::umask(mascara);
            testsupport::TempFolder t;
            const QString carpeta = t.path("compartida");
            ASSERT_TRUE(QDir().mkdir(carpeta));
            // A folder its group may write is shared with that group's other
            // accounts: a group of its own (this account's private group)
            // would make it the user's own.
            if ((c.grupo || (c.carpeta & S_IWGRP)) && otro != gid_t(-1)) {
                ASSERT_EQ(::chown(QFile::encodeName(carpeta).constData(), -1, otro), 0);
            }
            ASSERT_EQ(::chmod(QFile::encodeName(carpeta).constData(), c.carpeta), 0);
            const QString fichero = carpeta + "/dato.mdb", traido = carpeta + "/traido.mdb";
            testsupport::writeFile(fichero, "x");
            testsupport::writeFile(t.path("fuera.mdb"), "y");
            ASSERT_TRUE(QFile::rename(t.path("fuera.mdb"), traido));
            for (const QString& f : {fichero, traido}) {
                ASSERT_TRUE(win::shareLikeFolder(f));
                EXPECT_EQ(modo(f), c.fichero) << f.toStdString();
                if (c.grupo && otro != gid_t(-1)) {
                    EXPECT_EQ(grupo(f), int(otro)) << f.toStdString();
                }
            }
            ASSERT_TRUE(fs::Folder::make(carpeta + "/_Usuarios/dentro", fs::Kind::AsFound).valid());
            for (const QString& sub : {carpeta + "/_Usuarios", carpeta + "/_Usuarios/dentro"}) {
                struct stat st {};
                ASSERT_EQ(::stat(QFile::encodeName(sub).constData(), &st), 0);
                EXPECT_EQ(int(st.st_mode & 07777), c.subcarpeta) << sub.toStdString();
                if (c.grupo && otro != gid_t(-1)) {
                    EXPECT_EQ(int(st.st_gid), int(otro));
                }
            }
        }
    }
    EXPECT_FALSE(win::shareLikeFolder("/nonexistent/gq130/file"));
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
    EXPECT_TRUE(fs::Folder::make(carpeta + "/x/y", fs::Kind::Own).valid());
    EXPECT_EQ(modo(carpeta + "/x"), 0700);
    EXPECT_EQ(modo(carpeta), 0700);

    // A tree another library wrote with the process's mask: all of it made the user's.
    ::umask(022);
    QDir().mkpath(carpeta + "/arbol/hoja");
    testsupport::writeFile(carpeta + "/arbol/hoja/f.pdf", "x");
    testsupport::writeFile(carpeta + "/arbol/g.log", "y");
    EXPECT_TRUE(win::makePrivateTree(carpeta + "/arbol"));
    for (const char* r : {"/arbol", "/arbol/hoja"}) EXPECT_EQ(modo(carpeta + r), 0700) << r;
    for (const char* r : {"/arbol/hoja/f.pdf", "/arbol/g.log"}) EXPECT_EQ(modo(carpeta + r), 0600) << r;
    EXPECT_FALSE(win::makePrivateTree(dir.filePath("falta")));
}

// The user's folders are reached as the desktop reaches them: the folder
// itself a link, or the nearest level that exists one (~/.local on another
// disk), the missing levels are made where the link leads; a link that leads
// nowhere, or a file in the way, makes nothing.
TEST(UserFiles, FoldersAreMadeThroughTheUsersLinks) {
    MascaraGuardada mascara;
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("disco/datos"));
    ASSERT_TRUE(QFile::link(dir.filePath("disco"), dir.filePath("local")));
    ASSERT_TRUE(QFile::link(dir.filePath("disco/datos"), dir.filePath("datos")));
    ASSERT_TRUE(QFile::link(dir.filePath("falta"), dir.filePath("roto")));
    testsupport::writeFile(dir.filePath("fichero"), "x");
    struct Caso {
        const char* nombre;
        QString carpeta;
        QString hecha;  // where the folder is made; empty: refused
    };
    const Caso casos[] = {
        {"the folder a link", dir.filePath("datos"), dir.filePath("disco/datos")},
        {"below the folder a link", dir.filePath("datos/a/b"), dir.filePath("disco/datos/a/b")},
        {"the nearest level a link", dir.filePath("local/share/gq130"), dir.filePath("disco/share/gq130")},
        {"a link that leads nowhere", dir.filePath("roto/x"), QString()},
        {"a file in the way", dir.filePath("fichero/x"), QString()},
    };
    const std::pair<const char*, std::function<bool(const QString&)>> funciones[] = {
        {"own", [](const QString& p) { return fs::Folder::make(p, fs::Kind::Own).valid(); }},
        {"as found", [](const QString& p) { return fs::Folder::make(p, fs::Kind::AsFound).valid(); }},
    };
    for (const auto& [funcion, hacer] : funciones) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(funcion) + ": " + c.nombre);
            EXPECT_EQ(hacer(c.carpeta), !c.hecha.isEmpty());
            if (!c.hecha.isEmpty()) {
                EXPECT_TRUE(QFileInfo(c.hecha).isDir());
            }
        }
        QDir(dir.filePath("disco/share")).removeRecursively();
        QDir(dir.filePath("disco/datos/a")).removeRecursively();
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("falta")));
    // The levels made are the user's alone; the link's own folder keeps its mode.
    ASSERT_TRUE(fs::Folder::make(dir.filePath("local/share/gq130"), fs::Kind::Own).valid());
    EXPECT_EQ(modo(dir.filePath("disco/share")), 0700);
    EXPECT_EQ(modo(dir.filePath("disco/share/gq130")), 0700);
}

}  // namespace
