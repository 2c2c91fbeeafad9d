/*
 * Checks the reading and writing of settings files by running the Windows-shaped calls and the
 * win::profile helpers on real files in a temporary folder. A typical test lays down known lines
 * or bytes, makes one or more calls, and compares the returned count and buffer, or the whole file
 * byte by byte. Reading tests pin down matching, trimming, defaults and cutting to a buffer size.
 * Writing tests pin down what must stay untouched, what is refused, and which encoding, line ends
 * and file mode result. Several tests chain calls on one file, so their steps depend on order.
 */
#include "platform/testmain/testsupport.h"
#include "platform/win/codepage.h"
#include "platform/win/profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>


namespace {

// GoogleTest builds a new fixture for each test, so a test starts with an empty folder of its own
// and path names a file that does not exist until something writes it. The folder goes away with
// the fixture.
class ProfileTest : public ::testing::Test {
protected:
    // Must stay declared before path: members are initialized in declaration order, and path's
    // initializer calls dir.filePath().
    QTemporaryDir dir;
    QString path = dir.filePath("Ajustes.ini");

    void writeFile(const QByteArray& bytes) { testsupport::writeFile(path, bytes); }
    QByteArray readFile() { return testsupport::readFile(path); }
    // A file in Windows-1252 written from readable text with CRLF line ends.
    void writeLines(const QStringList& lines) { writeFile(win::toAnsi(lines.join("\r\n") + "\r\n")); }

    // Reads from the fixture's file. The size is passed apart from the buffer, so callers here
    // first make the buffer at least that long.
    quint32 get(const QString& section, const QString& key, const QString& def, QString& buffer, quint32 size) {
        return win::GetPrivateProfileString(section, key, def, buffer, size, path);
    }
};

// Shared by the lookup test and the listing test, so a line added here can change what both
// expect. It holds blanks around "=", a complete and an unclosed quote pair, an empty value, a
// line without "=", and accented names.
const QStringList sample = {
    "; settings of the program",
    "[Configuracion]",
    "Idioma = C ",
    "Año=2015",
    "Ruta=  \"  C:\\Datos  \"  ",
    "Simple='x'",
    "Abierta=\"solo una",
    "Vacia=",
    "SinIgual",
    "; a comment inside",
    "",
    "[Niño]",
    "Clave=ñ€",
    "[CSA]",
    "Activa=S",
};

TEST_F(ProfileTest, LookupsIgnoreCaseBlanksAndOneQuotePair) {
    writeLines(sample);
    // found says whether the key exists with a value, and picks what readString must return in the
    // loop below.
    struct Case { QString section, key, def, expected; bool found; };
    // Outer blanks go first, then one matching quote pair, and blanks inside the quotes stay: Ruta
    // yields two blanks, C:\Datos, two blanks. An unclosed quote is kept as text. An empty value
    // counts as found, so Vacia gives "" and not the default. A default loses its trailing blanks
    // but keeps its leading ones.
    const Case cases[] = {
        {"Configuracion", "Idioma", "X", "C", true},
        {"CONFIGURACION", "idioma", "X", "C", true},
        {"  configuracion ", " IDIOMA ", "X", "C", true},
        {"Configuracion", "AÑO", "", "2015", true},
        {"NIÑO", "clave", "", "ñ€", true},
        {"Configuracion", "Ruta", "", "  C:\\Datos  ", true},
        {"Configuracion", "Simple", "", "x", true},
        {"Configuracion", "Abierta", "", "\"solo una", true},
        {"Configuracion", "Vacia", "def", "", true},
        // A line without "=" holds no value: the default comes back.
        {"Configuracion", "SinIgual", "def", "def", false},
        {"Configuracion", "Falta", "def  ", "def", false},
        {"Configuracion", "Falta", "  def", "  def", false},
        {"Falta", "Idioma", "def", "def", false},
        {"Configuracion", "Falta", QString(), "", false},
    };
    for (const Case& c : cases) {
        // Filled with blanks so that the checks below can see exactly where the call stopped
        // writing.
        QString buffer(256, u' ');
        quint32 n = get(c.section, c.key, c.def, buffer, 256);
        EXPECT_EQ(buffer.left(n), c.expected) << c.section.toStdString() << "/" << c.key.toStdString();
        EXPECT_EQ(buffer.at(n), QChar(0));
        EXPECT_EQ(buffer.at(n + 1), u' ') << "the rest of the buffer is left alone";
        // Unlike the buffer call, readString hands the default back as given: "def  " keeps its
        // two trailing blanks here, while the buffer above received "def".
        EXPECT_EQ(win::profile::readString(path, c.section, c.key, c.def), c.found ? c.expected : c.def);
    }
}

TEST_F(ProfileTest, MissingFileGivesTheDefault) {
    QString buffer(10, u' ');
    // The count is the length of "dflt" without its closing NUL.
    EXPECT_EQ(win::GetPrivateProfileString("A", "B", "dflt", buffer, 10, dir.filePath("nada.ini")), 4u);
    EXPECT_EQ(buffer.left(4), "dflt");
    EXPECT_FALSE(win::profile::value(dir.filePath("nada.ini"), "A", "B").has_value());
}

TEST_F(ProfileTest, ValueIsCutToTheBuffer) {
    // The quotes around Q come off before the cut, so a size of 4 gives abc and not a quote
    // followed by ab.
    writeLines({"[S]", "K=" + QString(300, u'x'), "Q=\"abcdef\""});
    struct Case { QString key; quint32 size; quint32 count; QString text; };
    // One place is reserved for the NUL, so the count is the smaller of the value's length and
    // size - 1: 300 characters in 256 places give 255, and the six of abcdef first fit whole at
    // size 7. Sizes 1 and 0 both give 0.
    const Case cases[] = {
        {"K", 256, 255, QString(255, u'x')},
        {"K", 1, 0, ""},
        {"K", 0, 0, ""},
        {"Q", 4, 3, "abc"},
        {"Q", 7, 6, "abcdef"},
        {"Q", 8, 6, "abcdef"},
    };
    for (const Case& c : cases) {
        QString buffer(c.size, u' ');
        EXPECT_EQ(get("S", c.key, "", buffer, c.size), c.count) << c.size;
        EXPECT_EQ(buffer.left(c.count), c.text);
        // With size 0 the buffer has no character to look at, so the NUL check would read out of
        // range.
        if (c.size > 0) {
            EXPECT_EQ(buffer.at(c.count), QChar(0));
        }
    }
    // This variant returns the text itself, but its size argument still counts the NUL: 1024 holds
    // all 300 characters, 256 only 255.
    EXPECT_EQ(win::getPrivateProfileString("S", "K", "", 1024, path), QString(300, u'x'));
    EXPECT_EQ(win::getPrivateProfileString("S", "K", "", 256, path).size(), 255);
}

TEST_F(ProfileTest, ListsSectionsAndKeys) {
    writeLines(sample);
    const QString nul(QChar(0));
    QString buffer(256, u' ');
    // A null section asks for the section names, and a null key for the keys of a section; the
    // default plays no part in either.
    quint32 n = get(QString(), QString(), "ignored", buffer, 256);
    // The count includes the NUL after each name but not the extra one closing the list: 14 + 5 +
    // 4 = 23, hence n + 1 to see both final NULs.
    EXPECT_EQ(buffer.left(n + 1), "Configuracion" + nul + "Niño" + nul + "CSA" + nul + nul);
    n = get("configuracion", QString(), "ignored", buffer, 256);
    // Comments and SinIgual, which has no "=", are not listed as keys; Vacia is, although its
    // value is empty.
    EXPECT_EQ(buffer.left(n).split(nul, Qt::SkipEmptyParts),
              QStringList({"Idioma", "Año", "Ruta", "Simple", "Abierta", "Vacia"}));
    // An unknown section gives an empty list, which still ends in two NULs, so code that walks the
    // list up to a double NUL stops at once.
    EXPECT_EQ(get("Falta", QString(), "", buffer, 256), 0u);
    EXPECT_EQ(buffer.at(0), QChar(0));
    EXPECT_EQ(buffer.at(1), QChar(0));
    EXPECT_EQ(win::profile::sectionNames(path), QStringList({"Configuracion", "Niño", "CSA"}));
    // Here the entries are whole key=value lines, not just keys, and the section name again
    // matches in any case.
    n = win::GetPrivateProfileSection("csa", buffer, 256, path);
    EXPECT_EQ(buffer.left(n + 1), "Activa=S" + nul + nul);
}

TEST_F(ProfileTest, ListCutKeepsTwoNulsAndReturnsSizeLessTwo) {
    writeLines({"[Alpha]", "[Beta]"});
    const QString nul(QChar(0));
    struct Case { quint32 size; quint32 count; QString text; };
    // The whole list takes 12 places: 5 + 1 + 4 + 1 and the closing NUL. At 12 it fits and the
    // count is 11. From 11 down, the text is cut to size - 2 characters and two NULs follow, so 11
    // gives 9 with Beta shortened to Bet, and 2 leaves room for the NULs alone.
    const Case cases[] = {
        {12, 11, "Alpha" + nul + "Beta" + nul + nul},
        {11, 9, "Alpha" + nul + "Bet" + nul + nul},
        {7, 5, "Alpha" + nul + nul},
        {5, 3, "Alp" + nul + nul},
        {2, 0, nul + nul},
    };
    for (const Case& c : cases) {
        QString buffer(c.size, u' ');
        EXPECT_EQ(get(QString(), QString(), "", buffer, c.size), c.count) << c.size;
        // For size 12 this asks for 13 characters; left() then returns the 12 there are, so the
        // uncut case passes through the same check.
        EXPECT_EQ(buffer.left(c.count + 2), c.text) << c.size;
    }
}

TEST_F(ProfileTest, IntReadsLeadingNumber) {
    writeLines({"[N]", "a=42", "b= -7 ", "c=12abc", "d=0x1F", "e=", "f=abc"});
    struct Case { QString key; qint32 expected; };
    // Reading stops at the first character that does not belong to the number, so 12abc gives 12,
    // and 0x1F is read as hexadecimal, 31. An empty value and a missing key give the default 99,
    // but text with no number, as in f, gives 0.
    const Case cases[] = {{"a", 42}, {"b", -7}, {"c", 12}, {"d", 31}, {"e", 99}, {"f", 0}, {"zz", 99}};
    for (const Case& c : cases)
        EXPECT_EQ(win::GetPrivateProfileInt("n", c.key, 99, path), c.expected) << c.key.toStdString();
}

TEST_F(ProfileTest, WritingKeepsOtherLinesAndComments) {
    // The first section has a comment between its keys and a blank line after them, so the result
    // shows where a new key lands.
    writeFile("; cabecera\r\n[A]\r\nuno = 1 ; no comment here\r\n; nota\r\ndos=2\r\n\r\n[B]\r\nx=y\r\n");
    EXPECT_TRUE(win::WritePrivateProfileString("a", "DOS", "22", path));
    EXPECT_TRUE(win::WritePrivateProfileString("A", "tres", "3", path));
    EXPECT_TRUE(win::WritePrivateProfileString("Nueva", "k", "ñ€", path));
    // The existing spelling wins: writing DOS changes the value of dos and leaves its name. The
    // new key goes after the section's last key, before the blank line, and a new section goes at
    // the end. Without a byte order mark the text is stored in Windows-1252, so ñ€ takes two
    // bytes.
    EXPECT_EQ(readFile(),
              "; cabecera\r\n[A]\r\nuno = 1 ; no comment here\r\n; nota\r\ndos=22\r\ntres=3\r\n\r\n"
              "[B]\r\nx=y\r\n[Nueva]\r\nk=\xF1\x80\r\n");
    EXPECT_EQ(win::profile::readString(path, "NUEVA", "K"), "ñ€");
}

TEST_F(ProfileTest, WritingCreatesTheFileAndReadsLfFiles) {
    EXPECT_TRUE(win::WritePrivateProfileString("S", "k", "v", path));
    EXPECT_EQ(readFile(), "[S]\r\nk=v\r\n");
    writeFile("[S]\nk=v\n");
    EXPECT_TRUE(win::profile::writeString(path, "S", "j", "w"));
    // Any rewrite puts CRLF on all lines, including the ones it did not change.
    EXPECT_EQ(readFile(), "[S]\r\nk=v\r\nj=w\r\n");
    // A missing folder is not created; the write fails.
    EXPECT_FALSE(win::WritePrivateProfileString("S", "k", "v", dir.filePath("no/such/folder.ini")));
}

TEST_F(ProfileTest, NullValueDeletesKeyAndNullKeyDeletesSection) {
    // The key k appears twice in the first section, in different case, and the section name itself
    // appears twice, to show that deletion reaches every match.
    writeFile("[A]\r\nk=1\r\nK=dup\r\nm=2\r\n[B]\r\nk=3\r\n[a]\r\nk=4\r\n");
    EXPECT_TRUE(win::WritePrivateProfileString("A", "k", QString(), path));
    // Both k and K are gone from [A], and so is k=4 from the later [a], whose emptied header
    // stays. The k of [B] is untouched.
    EXPECT_EQ(readFile(), "[A]\r\nm=2\r\n[B]\r\nk=3\r\n[a]\r\n");
    EXPECT_TRUE(win::WritePrivateProfileString("b", QString(), QString(), path));
    EXPECT_EQ(readFile(), "[A]\r\nm=2\r\n[a]\r\n");
    EXPECT_TRUE(win::profile::deleteSection(path, "A"));
    EXPECT_EQ(readFile(), "");
    // Deleting from a file that does not exist succeeds, since the key is already absent, and must
    // not create the file as a side effect.
    EXPECT_TRUE(win::profile::deleteKey(dir.filePath("missing.ini"), "A", "k"));
    EXPECT_FALSE(QFile::exists(dir.filePath("missing.ini")));
}

TEST_F(ProfileTest, WritesThatWouldBreakTheFileAreRefused) {
    writeFile("[A]\r\nk=1\r\n");
    struct Case { QString section, key, value; };
    // Each of these would read back as something else: a line break in a value would start a new
    // line, "=" in a key would move the split, a leading "[" or ";" would look like a section or a
    // comment, and "]" would end a section name early. Blank keys and empty or null section names
    // are refused too.
    const Case cases[] = {
        {"A", "k", "two\r\nlines"}, {"A", "k", "cr\r"}, {"A", "k", "lf\n"},
        {"A", "k=x", "v"}, {"A", "[k", "v"}, {"A", ";k", "v"}, {"A", " ", "v"},
        {"A]", "k", "v"}, {"A\n", "k", "v"}, {"", "k", "v"}, {QString(), "k", "v"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(win::WritePrivateProfileString(c.section, c.key, c.value, path))
            << c.section.toStdString() << "/" << c.key.toStdString();
    EXPECT_EQ(readFile(), "[A]\r\nk=1\r\n");
    // All three null names nothing to change and counts as success, whereas a null section with a
    // key is refused above.
    EXPECT_TRUE(win::WritePrivateProfileString(QString(), QString(), QString(), path));
}

// Several keys written at once leave the file as the same keys written one by
// one: a refused pair is left out and said, the rest still written; an
// unchanged file or a file that cannot be read is not written over.
TEST_F(ProfileTest, SeveralKeysAtOnceWriteWhatOneByOneWrites) {
    struct Case {
        const char* name;
        QByteArray before;  // empty: no file
        QList<std::pair<QString, QString>> pairs;
        bool all;
    };
    const Case cases[] = {
        {"new file", {}, {{"uno", "1"}, {"Dos", "ñ"}}, true},
        {"existing keys, other case", "; c\r\n[S]\r\nUNO=0\r\nz=9\r\n", {{"uno", "1"}, {"tres", "3"}}, true},
        {"a pair refused", "[S]\r\nk=1\r\n", {{"k", "two\r\nlines"}, {"j", "2"}, {"a=b", "x"}}, false},
        {"only refused pairs, no file", {}, {{"k", "cr\r"}}, false},
        {"nothing changes", "[S]\r\nk=1\r\n", {{"K", "1"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString uno = dir.filePath("uno.ini");
        const QString varios = dir.filePath("varios.ini");
        // A run's scratch file, not waited for on the disk, holds the same bytes.
        const QString borrador = dir.filePath("borrador.ini");
        // The three names are reused by each case, so files left from the case before must go
        // first.
        for (const QString& f : {uno, varios, borrador}) {
            QFile::remove(f);
            if (!c.before.isEmpty()) testsupport::writeFile(f, c.before);
        }
        bool all = true;
        // The call stands to the left of && on purpose: the other way round, the first refused
        // pair would short-circuit the rest and the later keys would never be written.
        for (const auto& [k, v] : c.pairs) all = win::profile::writeString(uno, "S", k, v) && all;
        EXPECT_EQ(win::profile::writeStrings(varios, "S", c.pairs), c.all);
        QList<win::profile::Entry> entradas;
        for (const auto& [k, v] : c.pairs) entradas.append({"S", k, v});
        EXPECT_EQ(win::profile::writeStrings(borrador, entradas, win::Durability::Scratch), c.all);
        EXPECT_EQ(all, c.all);
        EXPECT_EQ(QFile::exists(varios), QFile::exists(uno));
        EXPECT_EQ(QFile::exists(borrador), QFile::exists(uno));
        if (QFile::exists(uno)) {
            EXPECT_EQ(testsupport::readFile(varios), testsupport::readFile(uno));
            EXPECT_EQ(testsupport::readFile(borrador), testsupport::readFile(uno));
        }
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir("carpeta.ini"));
    EXPECT_FALSE(win::profile::writeStrings(dir.filePath("carpeta.ini"), "S", {{"k", "v"}}));
    EXPECT_FALSE(win::profile::writeString(dir.filePath("carpeta.ini"), "S", "k", "v", win::Durability::Scratch));
    EXPECT_TRUE(QFileInfo(dir.filePath("carpeta.ini")).isDir());
    EXPECT_FALSE(win::profile::writeStrings(path, "S]", {{"k", "v"}}));
    EXPECT_FALSE(QFile::exists(path));
    // Keys of several sections, a refused one among them, in one write.
    EXPECT_FALSE(win::profile::writeStrings(path, {{"A", "k", "1"}, {"B]", "k", "2"}, {"B", "j", "2"}, {"a", "K", "3"}}));
    // The fourth entry lands on the first, as names match in any case, so k ends as 3. The entry
    // for "B]" is refused and makes the call return false, yet the others are written.
    EXPECT_EQ(readFile(), "[A]\r\nk=3\r\n[B]\r\nj=2\r\n");
}

TEST_F(ProfileTest, WriteThatCannotReplaceTheFileFails) {
    // Something that is not a readable file stands in the way: it must be left alone.
    ASSERT_TRUE(QDir(dir.path()).mkdir("carpeta.ini"));
    EXPECT_FALSE(win::WritePrivateProfileString("A", "k", "2", dir.filePath("carpeta.ini")));
    EXPECT_TRUE(QFileInfo(dir.filePath("carpeta.ini")).isDir());
}

// A file saved as UTF-8 with its byte order mark stays UTF-8: text outside
// Windows-1252 is written and read back unchanged, in sections of such names too.
TEST_F(ProfileTest, Utf8FileWithByteOrderMarkKeepsItsEncoding) {
    // before and after are whole files, mark included. The first case also shows that accented
    // names match in any case, and the second has a character outside the basic plane, two QChars
    // in memory but four bytes in the file.
    struct Case {
        const char* name;
        QByteArray before;
        QString section, key, value;
        QByteArray after;
    } cases[] = {
        {"accents and euro", "\xEF\xBB\xBF[Secci\xC3\xB3n]\r\nA\xC3\xB1o=\xE2\x82\xAC\r\n", "SECCIÓN", "k", "v",
         "\xEF\xBB\xBF[Secci\xC3\xB3n]\r\nA\xC3\xB1o=\xE2\x82\xAC\r\nk=v\r\n"},
        {"Greek and Cyrillic", "\xEF\xBB\xBF[A]\r\n", QString::fromUtf8("Ωμέγα"), QString::fromUtf8("ключ"), QString::fromUtf8("значение ŁŻ 𝄞"),
         "\xEF\xBB\xBF[A]\r\n[\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1]\r\n"
         "\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87=\xD0\xB7\xD0\xBD\xD0\xB0\xD1\x87\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xB5 "
         "\xC5\x81\xC5\xBB \xF0\x9D\x84\x9E\r\n"},
        {"section of a non-Latin-1 name", "\xEF\xBB\xBF[\xC5\x93]\r\n", QString::fromUtf8("œ"), "k", QString::fromUtf8("ő"),
         "\xEF\xBB\xBF[\xC5\x93]\r\nk=\xC5\x91\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.before);
        EXPECT_TRUE(win::profile::writeString(path, c.section, c.key, c.value));
        EXPECT_EQ(readFile(), c.after);
        EXPECT_EQ(win::profile::readString(path, c.section, c.key), c.value);
    }
}

// A file that claims UTF-8 but is not cannot be written back as it was: it is
// left alone rather than have its bytes replaced by "?".
TEST_F(ProfileTest, FileClaimingUtf8ThatIsNotIsNotRewritten) {
    // The length counts the three bytes of the mark and the three after it. A lone F3 opens a
    // longer UTF-8 sequence that never follows, so the text cannot be decoded.
    const QByteArray bytes("\xEF\xBB\xBF[\xF3]", 6);
    writeFile(bytes);
    EXPECT_FALSE(win::profile::writeString(path, QString(QChar(0xF3)), "k", "v"));
    // Even a deletion that would match nothing fails here, unlike deleting from a missing file,
    // which succeeds.
    EXPECT_FALSE(win::profile::deleteSection(path, "A"));
    EXPECT_EQ(readFile(), bytes);
}

TEST_F(ProfileTest, FileNamesKeepTheirCase) {
    writeLines({"[A]", "k=1"});
    // Sections and keys match in any case, but the file name goes to the file system as it is, so
    // this test needs a case-sensitive one.
    EXPECT_EQ(win::profile::readString(dir.filePath("AJUSTES.INI"), "A", "k", "none"), "none");
}

}  // namespace

// A settings file written over keeps its mode only when it was the user's
// own: another account's file lends it nothing, and the new one is the
// folder's sharing (in the user's own folder, the user's alone).
TEST_F(ProfileTest, RewrittenFileKeepsTheModeOnlyOfTheUsersOwn) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another account needs root";
    struct Case {
        const char* name;
        // Owner 0 is the user running the test, as the check above lets only root through.
        uid_t owner;
        mode_t mode;
        mode_t expected;
    } cases[] = {
        {"the user's own, opened to the group", 0, 0640, 0640},
        {"the user's own, private", 0, 0600, 0600},
        {"another account's, open to all", 54321, 0666, 0600},
        {"another account's, private", 54321, 0604, 0600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeLines({"[A]", "k=1"});
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), c.owner, 0), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.mode), 0);
        ASSERT_TRUE(win::WritePrivateProfileString("A", "k", "2", path));
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
        // The mask drops the file type bits. Another account's 0666 must not carry over: the
        // result is 0600, in line with a temporary folder open to its owner alone.
        EXPECT_EQ(st.st_mode & 07777, c.expected);
        // Holds for the files first given to account 54321 as well: after the write they belong to
        // the writer.
        EXPECT_EQ(st.st_uid, ::geteuid());
        EXPECT_EQ(readFile(), "[A]\r\nk=2\r\n");
    }
}
