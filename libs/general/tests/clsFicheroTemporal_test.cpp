/*
 * Checks the making of temporary files: strCrear picks an unused name from a folder, a prefix and
 * a number, and normally creates the empty file too. The object remembers its latest name, which
 * booReCrear empties or creates on disk and Borrar deletes and forgets. Files outlive the object
 * that made them unless Borrar is called. The first folder used stays in force for later calls.
 */
#include "libs/general/clsFicheroTemporal.h"

#include "platform/vb/collection.h"
#include "platform/win/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString carpetaDe(const QString& ruta) { return QFileInfo(ruta).absolutePath(); }

TEST(clsFicheroTemporal, createsAnEmptyFileInTheTemporaryFolder) {
    clsFicheroTemporal t;
    EXPECT_FALSE(t.booCreado());

    const QString nombre = t.strCrear();

    ASSERT_FALSE(nombre.isEmpty());
    EXPECT_TRUE(t.booCreado());
    EXPECT_EQ(t.strNF_Temporal(), nombre);
    EXPECT_EQ(carpetaDe(nombre), QDir(win::tempFolder()).absolutePath());
    // The default prefix is _$$, followed by one to four upper-case hexadecimal digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^_\\$\\$[0-9A-F]{1,4}\\.TMP$"))
                    .match(QFileInfo(nombre).fileName()).hasMatch()) << nombre.toStdString();
    EXPECT_TRUE(QFileInfo(nombre).isFile());
    EXPECT_EQ(QFileInfo(nombre).size(), 0);
    // This file lies in the shared temporary folder, so it is deleted by hand; the other tests use
    // a QTemporaryDir, which removes itself with its contents.
    t.Borrar();
}

TEST(clsFicheroTemporal, theFirstFolderStaysAndEarlierFilesStayOnDisk) {
    QTemporaryDir primera, otra;
    clsFicheroTemporal t;
    const QString uno = t.strCrear(primera.path(), QStringLiteral("PRESENTA"));
    // The second folder is ignored because the first call already set one. The prefix is cut to
    // its first three characters, PRE.
    const QString dos = t.strCrear(otra.path(), QStringLiteral("PRESENTA"));

    ASSERT_FALSE(uno.isEmpty());
    ASSERT_FALSE(dos.isEmpty());
    EXPECT_NE(uno, dos);
    EXPECT_EQ(t.strPath(), primera.path());
    EXPECT_EQ(carpetaDe(dos), primera.path());
    EXPECT_TRUE(QFileInfo(uno).fileName().startsWith(QStringLiteral("PRE")));
    EXPECT_TRUE(QFile::exists(uno));
    EXPECT_TRUE(QFile::exists(dos));
    EXPECT_TRUE(QDir(otra.path()).isEmpty());
}

TEST(clsFicheroTemporal, namesAreNeverShared) {
    QTemporaryDir dir;
    QSet<QString> vistos;
    for (int i = 0; i < 40; ++i) {
        clsFicheroTemporal t;
        const QString nombre = t.strCrear(dir.path(), QStringLiteral("AB"));
        ASSERT_FALSE(nombre.isEmpty());
        EXPECT_FALSE(vistos.contains(nombre));
        vistos.insert(nombre);
    }
    // Each object is gone after its turn, yet its file must remain, or a later turn could be given
    // the same name again.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 40);
}

TEST(clsFicheroTemporal, aGivenNumberOnlyFormsTheName) {
    QTemporaryDir dir;
    clsFicheroTemporal t;
    t.strPath(dir.path());
    // 26 is 1A in hexadecimal, hence xy1A.TMP. With a number given, no file is made: booCreado is
    // true because a name is held, and booReCrear puts the file on disk.
    const QString nombre = t.strCrear(QString(), QStringLiteral("xy"), 26);

    EXPECT_EQ(nombre, dir.filePath(QStringLiteral("xy1A.TMP")));
    EXPECT_TRUE(t.booCreado());
    EXPECT_FALSE(QFile::exists(nombre));
    EXPECT_TRUE(t.booReCrear());
    EXPECT_TRUE(QFile::exists(nombre));
}

TEST(clsFicheroTemporal, booReCrearEmptiesAndBorrarDeletes) {
    QTemporaryDir dir;
    clsFicheroTemporal t;
    const QString nombre = t.strCrear(dir.path());
    {
        // The block closes the file, so the text is written out before booReCrear empties it.
        QFile f(nombre);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("contenido");
    }
    EXPECT_TRUE(t.booReCrear());
    EXPECT_EQ(QFileInfo(nombre).size(), 0);

    t.Borrar();
    EXPECT_FALSE(QFile::exists(nombre));
    EXPECT_FALSE(t.booCreado());
    EXPECT_TRUE(t.strNF_Temporal().isEmpty());
    // Borrar forgot the name, so there is nothing left to create again.
    EXPECT_FALSE(t.booReCrear());
}

TEST(clsFicheroTemporal, noNameWhenNoneCanBeMade) {
    QTemporaryDir dir;
    clsFicheroTemporal enCarpetaInexistente;
    EXPECT_TRUE(enCarpetaInexistente.strCrear(dir.filePath(QStringLiteral("falta"))).isEmpty());
    EXPECT_FALSE(enCarpetaInexistente.booCreado());

    clsFicheroTemporal conPrefijoNoTexto;
    // A collection cannot be turned into text, so no prefix can be formed and the call gives an
    // empty name.
    const QVariant coleccion = vb::toVariant(vb::Collection::create());
    EXPECT_TRUE(conPrefijoNoTexto.strCrear(dir.path(), coleccion).isEmpty());
    EXPECT_FALSE(conPrefijoNoTexto.booCreado());

    // A name held before a failed call is forgotten; its file stays.
    clsFicheroTemporal t;
    const QString primero = t.strCrear(dir.path());
    EXPECT_TRUE(t.strCrear(QString(), QStringLiteral("A"), QStringLiteral("no es un número")).isEmpty());
    EXPECT_FALSE(t.booCreado());
    EXPECT_TRUE(QFile::exists(primero));
}

}  // namespace
