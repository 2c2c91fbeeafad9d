/*
 * Checks the taking of numbered files that one holder at a time may own, within this process or
 * across processes. strCrear walks the codes upwards from a starting one and takes the first file
 * that it can open and nobody holds. The object keeps that file until booCerrar, or until it is
 * destroyed, which also deletes it. After booCerrar the name is kept so that booBorrar can still
 * delete the file. A helper process plays the rival holder.
 */
#include "libs/general/clsFicheroUnico.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Another process that takes `cuantos` files with these settings and holds
// them until it is let go.
class Poseedor {
public:
    // Returns once the helper has reported one name per file, so the files are already held when a
    // test goes on. If the helper ends or stays silent for ten seconds, an empty name is stored
    // and the test's check of nombres() fails.
    Poseedor(const QString& carpeta, const QString& prefijo, int longitud, const QString& ext, int cuantos = 1) {
        m_proceso.start(QStringLiteral(GQ_GENERAL_HELPER),
                        {carpeta, prefijo, QString::number(longitud), ext, QString::number(cuantos)});
        for (int i = 0; i < cuantos; ++i) {
            // canReadLine comes first because one read may bring several lines; waiting again for
            // data that has already arrived would stall.
            while (!m_proceso.canReadLine() && m_proceso.waitForReadyRead(10000)) {}
            m_nombres << QString::fromLocal8Bit(m_proceso.readLine()).trimmed();
        }
    }
    ~Poseedor() { soltar(); }
    const QStringList& nombres() const { return m_nombres; }
    void soltar() {
        // Lets a test release the files early and the destructor call this again without effect.
        if (m_proceso.state() == QProcess::NotRunning) return;
        // The end of its input tells the helper to let go. Waiting for it to finish ensures the
        // files are free before the caller tries to take them.
        m_proceso.closeWriteChannel();
        m_proceso.waitForFinished(10000);
    }

private:
    QProcess m_proceso;
    QStringList m_nombres;
};

class clsFicheroUnicoTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Ends in a separator, as strPath() does, so that expected names can be built by adding the
    // file name.
    QString carpeta() const { return dir.path() + u'/'; }
};

TEST_F(clsFicheroUnicoTest, takesTheFirstCodeAndDeletesItsFileAtTheEnd) {
    QString nombre;
    {
        clsFicheroUnico u;
        // The length 6 covers prefix and code but not the extension: AB leaves four digits, so the
        // first code is 0000.
        nombre = u.strCrear(dir.path(), QStringLiteral("AB"), 6, QStringLiteral("txt"));
        EXPECT_EQ(nombre, carpeta() + QStringLiteral("AB0000.txt"));
        EXPECT_EQ(u.strCodigo(), QStringLiteral("0000"));
        EXPECT_EQ(u.strFileName(), QStringLiteral("AB0000.txt"));
        EXPECT_EQ(u.strPath(), carpeta());
        EXPECT_TRUE(u.booAbierto());
        EXPECT_TRUE(QFileInfo(nombre).isFile());
    }
    EXPECT_FALSE(QFile::exists(nombre));
}

TEST_F(clsFicheroUnicoTest, aFileHeldInThisProcessGoesToNobodyElse) {
    clsFicheroUnico primero, segundo;
    EXPECT_EQ(primero.strCrear(dir.path(), QStringLiteral("AB"), 6, QStringLiteral("txt")),
              carpeta() + QStringLiteral("AB0000.txt"));
    EXPECT_EQ(segundo.strCrear(dir.path(), QStringLiteral("AB"), 6, QStringLiteral("txt")),
              carpeta() + QStringLiteral("AB0001.txt"));
}

TEST_F(clsFicheroUnicoTest, aFileHeldByAnotherProcessIsRefused) {
    Poseedor otro(dir.path(), QStringLiteral("AB"), 6, QStringLiteral("txt"));
    ASSERT_EQ(otro.nombres(), QStringList{carpeta() + QStringLiteral("AB0000.txt")});
    {
        clsFicheroUnico u;
        EXPECT_EQ(u.strCrear(dir.path(), QStringLiteral("AB"), 6, QStringLiteral("txt")),
                  carpeta() + QStringLiteral("AB0001.txt"));
    }
    // With the helper gone, code 0000 is free again, and a new search starts from the first code
    // instead of going on after 0001.
    otro.soltar();
    clsFicheroUnico u;
    EXPECT_EQ(u.strCrear(dir.path(), QStringLiteral("AB"), 6, QStringLiteral("txt")),
              carpeta() + QStringLiteral("AB0000.txt"));
}

TEST_F(clsFicheroUnicoTest, aClosedNameTakenByAnotherHolderIsNotDeleted) {
    clsFicheroUnico u;
    const QString nombre = u.strCrear(dir.path(), QStringLiteral("AB"), 6, QStringLiteral("txt"));
    // Closing gives up the hold but not the name, so u and the helper now both know the same file.
    // booBorrar must then refuse, or it would delete a file in use by another holder.
    ASSERT_TRUE(u.booCerrar());

    Poseedor otro(dir.path(), QStringLiteral("AB"), 6, QStringLiteral("txt"));
    ASSERT_EQ(otro.nombres(), QStringList{nombre});
    EXPECT_FALSE(u.booBorrar());
    EXPECT_TRUE(QFile::exists(nombre));
}

TEST_F(clsFicheroUnicoTest, noNameWhenEveryCodeIsHeldElsewhere) {
    // Length 2 with a one-letter prefix leaves one digit, so the ten files A0 to A9 use up every
    // code.
    Poseedor otro(dir.path(), QStringLiteral("A"), 2, QStringLiteral("dat"), 10);
    ASSERT_EQ(otro.nombres().size(), 10);
    EXPECT_EQ(otro.nombres().last(), carpeta() + QStringLiteral("A9.dat"));

    clsFicheroUnico u;
    EXPECT_TRUE(u.strCrear(dir.path(), QStringLiteral("A"), 2, QStringLiteral("dat")).isEmpty());
    EXPECT_FALSE(u.booAbierto());
}

TEST_F(clsFicheroUnicoTest, settingsThatAllowNoNameGiveNone) {
    struct Caso { const char* motivo; QString carpeta; QString prefijo; int longitud; };
    const Caso casos[] = {
        {"no code digits", dir.path(), "AB", 2},
        {"length 0", dir.path(), "", 0},
        {"negative length", dir.path(), "", -3},
        {"missing folder", dir.filePath("falta"), "AB", 6},
        {"a file, not a folder", QString(), "AB", 6},
    };
    QFile fichero(dir.filePath(QStringLiteral("fichero")));
    ASSERT_TRUE(fichero.open(QIODevice::WriteOnly));
    // Taken by value because the row with a null folder gets the path of the plain file here,
    // which is not known when the table is built.
    for (Caso c : casos) {
        if (c.carpeta.isNull()) c.carpeta = fichero.fileName();
        clsFicheroUnico u;
        EXPECT_TRUE(u.strCrear(c.carpeta, c.prefijo, c.longitud, QStringLiteral("txt")).isEmpty()) << c.motivo;
        EXPECT_FALSE(u.booAbierto()) << c.motivo;
    }
    clsFicheroUnico sinCarpeta;
    EXPECT_TRUE(sinCarpeta.strCrear().isEmpty());
}

TEST_F(clsFicheroUnicoTest, codesRunFromTheFirstOneGivenAndSkipWhatCannotBeWritten) {
    QDir(dir.path()).mkdir(QStringLiteral("X05"));                         // a folder of that name
    QFile::link(QStringLiteral("/etc/passwd"), dir.filePath(QStringLiteral("X06")));  // a link
    clsFicheroUnico u;
    // Length 3 less the prefix leaves two digits, so the start 5 is written 05. X05 is a folder
    // and X06 a link, which leaves X07; the lone dot adds no extension.
    EXPECT_EQ(u.strCrear(dir.path(), QStringLiteral("X"), 3, QStringLiteral("."), 5), carpeta() + QStringLiteral("X07"));
    EXPECT_EQ(u.strCodigo(), QStringLiteral("07"));
    // The link is passed over, neither replaced nor followed to its target.
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("X06"))).isSymLink());
}

TEST_F(clsFicheroUnicoTest, aHeldFileIsKeptUntilClosed) {
    clsFicheroUnico u;
    const QString nombre = u.strCrear(dir.path(), QStringLiteral("AB"), 4, QStringLiteral(".log"));
    ASSERT_FALSE(nombre.isEmpty());
    // While a file is held, another strCrear gives no name and leaves the current one untouched.
    EXPECT_TRUE(u.strCrear(dir.path(), QStringLiteral("CD"), 4).isEmpty());
    EXPECT_EQ(u.strFileName(), QStringLiteral("AB00.log"));

    EXPECT_TRUE(u.booCerrar());
    EXPECT_FALSE(u.booAbierto());
    EXPECT_EQ(u.strFileName(), QStringLiteral("AB00.log"));  // kept for booBorrar
    EXPECT_TRUE(QFile::exists(nombre));
    EXPECT_TRUE(u.booBorrar());
    EXPECT_FALSE(QFile::exists(nombre));
    EXPECT_EQ(u.strCodigo(), QStringLiteral("00"));
}

TEST_F(clsFicheroUnicoTest, anExistingFileNobodyHoldsIsTakenAndEmptied) {
    QFile previo(dir.filePath(QStringLiteral("AB00.txt")));
    ASSERT_TRUE(previo.open(QIODevice::WriteOnly));
    previo.write("antiguo");
    // Closed so that the text is on disk and nobody holds the file when strCrear reaches it.
    previo.close();

    clsFicheroUnico u;
    EXPECT_EQ(u.strCrear(dir.path(), QStringLiteral("AB"), 4, QStringLiteral("txt")), carpeta() + QStringLiteral("AB00.txt"));
    EXPECT_EQ(QFileInfo(previo.fileName()).size(), 0);
}

TEST_F(clsFicheroUnicoTest, extensionAndFolderSetters) {
    struct Caso { const char* dado; const char* leido; };
    // The rows share one object and depend on their order: a lone dot or blanks leave the
    // extension as it was, here the .dat of the second row.
    const Caso casos[] = {{"txt", ".txt"}, {".dat", ".dat"}, {".", ".dat"}, {"  ", ".dat"}, {"a.b", ".a.b"}};
    clsFicheroUnico u;
    for (const Caso& c : casos) {
        u.strFileExt(QString::fromUtf8(c.dado));
        EXPECT_EQ(u.strFileExt(), QString::fromUtf8(c.leido)) << c.dado;
    }
    // The folder keeps its letter case and gains its final separator.
    u.strPath(QStringLiteral("  /Datos/Mixtos "));
    EXPECT_EQ(u.strPath(), QStringLiteral("/Datos/Mixtos/"));
    // A blank folder is ignored, so the earlier one stays.
    u.strPath(QStringLiteral("   "));
    EXPECT_EQ(u.strPath(), QStringLiteral("/Datos/Mixtos/"));
}

}  // namespace
