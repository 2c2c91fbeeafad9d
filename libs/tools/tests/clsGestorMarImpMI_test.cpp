/*
 * Checks the loading of import marks in two steps: a parameters file names the marks file, and
 * each line of that file becomes a mark. A missing setting is a success with no marks, while a
 * marks file that cannot be opened is a failure with one message box. Each load starts from an
 * empty set.
 */
#include "libs/tools/clsGestorMarImpMI.h"
#include "platform/testmain/testsupport.h"
#include "platform/win/codepage.h"

using testsupport::TempFolder;

namespace {

TEST(clsGestorMarImpMI, LoadsTheMarksTheParametersFileNames) {
    TempFolder dir;
    // Five lines give two marks: "abc" and "  ABC  " are the same one once trimmed and compared
    // without case, and the two blank lines are dropped. The last name is written in the ANSI code
    // page, so its accented letters also test the conversion.
    const QString marks = dir.file("marcas.txt", "abc\r\n  ABC  \r\n\r\n   \r\n" + win::toAnsi(QString::fromUtf8("ñandú")) + "\r\n");
    const QString longPath = dir.path(QString(300, 'x'));
    const struct {
        const char* name;
        QByteArray params;  // empty: no parameters file
        bool ok;
        int count;
        int boxes;
    } cases[] = {
        {"no parameters file", {}, true, 0, 0},
        {"no section", "[OTRA]\r\nFicheroMarcasImportacion=" + marks.toUtf8() + "\r\n", true, 0, 0},
        {"blank key", "[VOV]\r\nFicheroMarcasImportacion=   \r\n", true, 0, 0},
        {"missing marks file", "[VOV]\r\nFicheroMarcasImportacion= " + dir.path("nada.txt").toUtf8() + " \r\n", false, 0, 1},
        {"marks", "[VOV]\r\nFicheroMarcasImportacion=" + marks.toUtf8() + "\r\n", true, 2, 0},
    };
    for (const auto& tc : cases) {
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        // An answer is queued just for the case that expects a box, with the exact text that names
        // the file.
        if (tc.boxes) h.answerMessage(ui::Answer::OK, "No se puede acceder al fichero '" + dir.path("nada.txt") + "'.");
        const QString params = tc.params.isEmpty() ? dir.path("none.ini") : dir.file("p.ini", tc.params);
        clsGestorMarImpMI m;
        // This mark is there before the load and must be gone afterwards, even when the load finds
        // no setting or fails.
        m.AgregarIdentificador("OLD");
        EXPECT_EQ(m.booCargarFicheroMarcas(params), tc.ok) << tc.name;
        EXPECT_EQ(m.count(), tc.count) << tc.name;
        EXPECT_EQ(int(h.messages().size()), tc.boxes) << tc.name;
        EXPECT_FALSE(m.booMarcado("OLD")) << tc.name;
        EXPECT_FALSE(m.booMarcado("")) << tc.name;
        if (tc.count) {
            EXPECT_TRUE(m.booMarcado(" abc ")) << tc.name;
            EXPECT_TRUE(m.booMarcado(QString::fromUtf8("ñandú"))) << tc.name;
            // Ignoring case has to cover Ñ and Ú too, not just the ASCII letters.
            EXPECT_TRUE(m.booMarcado(QString::fromUtf8("ÑANDÚ"))) << tc.name;
        }
    }
    // A second load keeps only its own file's marks.
    clsGestorMarImpMI m;
    const QString other = dir.file("otras.txt", "XYZ\r\n");
    ASSERT_TRUE(m.booCargarFicheroMarcas(dir.file("p1.ini", "[VOV]\r\nFicheroMarcasImportacion=" + marks.toUtf8() + "\r\n")));
    ASSERT_TRUE(m.booCargarFicheroMarcas(dir.file("p2.ini", "[VOV]\r\nFicheroMarcasImportacion=" + other.toUtf8() + "\r\n")));
    EXPECT_FALSE(m.booMarcado("abc"));
    EXPECT_TRUE(m.booMarcado("xyz"));

    // A value of 300 characters is cut to 255 before it names the file.
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(m.booCargarFicheroMarcas(dir.file("p3.ini", "[VOV]\r\nFicheroMarcasImportacion=" + longPath.toUtf8() + "\r\n")));
    ASSERT_EQ(h.messages().size(), 1);
    EXPECT_EQ(h.messages().at(0).text, "No se puede acceder al fichero '" + longPath.left(255) + "'.");
}

}  // namespace
