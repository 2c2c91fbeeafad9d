/*
 * Checks how the help manager forms a document's address and which way it takes to show it,
 * without starting a program. EscritorioDePrueba answers the association look-up with a chosen
 * code and records the launches, while the help window goes through the real dialog layer, where a
 * scripted handler reads its fields and closes it. A test sets up the handler and its answers
 * first, then the desktop and the manager, and last compares what was recorded.
 */
#include "libs/help/clsGestorAyuda.h"

#include "libs/help/F_INTERNET.h"
#include "platform/testmain/testsupport.h"
#include "platform/ui/scriptedhandler.h"

#include <gtest/gtest.h>

namespace {

struct Lanzamiento {
    QString fichero;
    QString parametros;
};

// A desktop whose association look-up answers from the test and whose opener
// records each launch.
struct EscritorioDePrueba {
    // Any code above 32 counts as found, so by default the look-up succeeds; a test lowers it to
    // play a failure.
    int codigo = 42;
    QString programa = QStringLiteral("/usr/bin/visor");
    QStringList buscados;
    std::vector<Lanzamiento> lanzamientos;

    // The functions keep a pointer to this object, so it has to outlive the manager that receives
    // them. mostrarVentana is left empty on purpose of the set-up: the manager then fills in the
    // system's function, which the scripted handler can answer.
    clsGestorAyuda::Escritorio escritorio() {
        clsGestorAyuda::Escritorio e;
        e.buscarPrograma = [this](const QString& documento, QString& p) {
            buscados << documento;
            // The text after the NUL shows whether the manager cuts the path there. On a failure
            // code the program is left untouched.
            if (codigo > 32) p = programa + QChar(0) + QStringLiteral("basura");
            return codigo;
        };
        e.abrir = [this](const QString& f, const QString& a) -> long {
            lanzamientos.push_back({f, a});
            return 42;
        };
        return e;
    }
};

// The window the manager shows: its address and language, and closed at once.
struct VentanaVista {
    QString url;
    QString idioma;
};

// vista is captured by reference and filled when the window opens, so it has to live until the
// manager's call is over. The cast to a reference throws if another kind of dialog appears.
void esperarVentana(ui::ScriptedHandler& h, VentanaVista& vista) {
    h.answerDialog([&vista](QDialog& d) {
        auto& v = dynamic_cast<F_INTERNET&>(d);
        vista.url = v.strURL;
        vista.idioma = v.strIdioma;
        return int(QDialog::Rejected);
    });
}

TEST(clsGestorAyuda, WindowAddressesFromFolderNameLanguageAndMarker) {
    struct Caso {
        QString carpeta, nombre, idioma, marcador, extension, url;
    };
    // The rows cover a folder with and without its final slash, a name that starts with either
    // kind of slash, an empty folder, and blanks around folder and name, which are dropped.
    const Caso casos[] = {
        // The main program's call.
        {"/p/_HTML", "Kz00", "E", "", "HTML", "/p/_HTML/Kz00_E.HTML#"},
        {"/p/_HTML/", "Kz00", "C", "intro", "HTML", "/p/_HTML/Kz00_C.HTML#intro"},
        {"/p", "\\Kz00", "C", "", "HTM", "/p/Kz00_C.HTM#"},
        {"/p", "/Kz00", "C", "", "HTML", "/p/Kz00_C.HTML#"},
        {"", "Kz00", "C", "", "HTML", "Kz00_C.HTML#"},
        // The help window gets a marker of blanks as it is.
        {" /p ", " Kz00 ", "c", "  ", "HTML", "/p/Kz00_c.HTML#  "},
    };
    for (const Caso& c : casos) {
        ui::ScriptedHandler h;
        ui::ScopedHandler s(h);
        VentanaVista vista;
        esperarVentana(h, vista);
        EscritorioDePrueba e;
        clsGestorAyuda g(e.escritorio());
        g.strRuta = c.carpeta;
        g.MostrarAyuda(c.nombre, c.idioma, c.marcador, c.extension);
        EXPECT_EQ(vista.url, c.url) << c.nombre.toStdString();
        EXPECT_EQ(vista.idioma, c.idioma);
        // An HTML page must not touch the association look-up or the opener at all.
        EXPECT_TRUE(e.buscados.isEmpty());
        EXPECT_TRUE(e.lanzamientos.empty());
    }
}

TEST(clsGestorAyuda, DefaultExtensionIsHtmlAndTheResultIsEmpty) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    VentanaVista vista;
    esperarVentana(h, vista);
    EscritorioDePrueba e;
    clsGestorAyuda g(e.escritorio());
    const QVariant r = g.Ayuda("/p/_HTML", "Kz00", "C");
    // Ayuda returns an invalid QVariant even when the window was shown, so the result says nothing
    // about success.
    EXPECT_FALSE(r.isValid());
    EXPECT_EQ(vista.url, "/p/_HTML/Kz00_C.HTML#");
}

TEST(clsGestorAyuda, OtherExtensionsGoToTheAssociatedProgram) {
    // Letter case counts: only "HTML" and "HTM" open the help window.
    for (const QString ext : {"htm", "Html", "PDF"}) {
        ui::ScriptedHandler h;
        ui::ScopedHandler s(h);
        EscritorioDePrueba e;
        clsGestorAyuda g(e.escritorio());
        g.Ayuda("/p/_HTML", "Kz00", "C", "intro", ext);
        ASSERT_EQ(e.buscados, QStringList{"/p/_HTML/Kz00_C." + ext});
        ASSERT_EQ(e.lanzamientos.size(), 1u) << ext.toStdString();
        // Another program gets the document as a file address; the marker is dropped.
        EXPECT_EQ(e.lanzamientos[0].fichero, "file:///p/_HTML/Kz00_C." + ext);
        EXPECT_EQ(e.lanzamientos[0].parametros, "");
    }
}

TEST(clsGestorAyuda, RelativeDocumentForAnotherProgramKeepsThreeSlashes) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    EscritorioDePrueba e;
    clsGestorAyuda g(e.escritorio());
    g.Ayuda("", "Kz00", "C", "", "PDF");
    ASSERT_EQ(e.lanzamientos.size(), 1u);
    // There is no leading slash in "Kz00_C.PDF", so the prefix has to supply all three.
    EXPECT_EQ(e.lanzamientos[0].fichero, "file:///Kz00_C.PDF");
}

TEST(clsGestorAyuda, NoAssociationShowsTheCodesTextAndOpensNothing) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    // The answer has to be waiting before Ayuda is called, because the message box opens inside
    // that call.
    h.answerMessage(ui::Answer::OK);
    EscritorioDePrueba e;
    e.codigo = 31;
    clsGestorAyuda g(e.escritorio());
    g.Ayuda("/p", "Kz00", "C", "", "PDF");
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].text, "No association for file extension");
    EXPECT_EQ(h.messages()[0].title, "DO14_GAYU");
    EXPECT_EQ(h.messages()[0].icon, ui::Icon::None);
    EXPECT_TRUE(e.lanzamientos.empty());
}

TEST(clsGestorAyuda, FailureCodeTexts) {
    // 32 is the highest code that still means failure. 0, 4 and -1 have no text of their own and
    // fall to the default.
    const std::pair<int, const char*> casos[] = {
        {2, "File not found"}, {3, "Path not found"}, {32, "DLL not found"}, {0, "Unknown error"},
        {4, "Unknown error"},  {-1, "Unknown error"}, {26, "A sharing violation occurred"},
    };
    for (const auto& [codigo, texto] : casos) EXPECT_EQ(clsGestorAyuda::strTextoError(codigo), texto) << codigo;
}

TEST(clsGestorAyuda, TheOldBrowserGetsTheAnchorOnlyWhenTheMarkerIsNotBlank) {
    struct Caso {
        QString marcador;
        Lanzamiento esperado;
    };
    // A marker of blanks is treated like an empty one: the document is then the file opened, and
    // the browser's path doesn't appear in the launch.
    const Caso casos[] = {
        {"intro", {"/opt/iexplore.exe", "/p/Kz00_C.htm#intro"}},
        {"   ", {"/p/Kz00_C.htm", ""}},
        {"", {"/p/Kz00_C.htm", ""}},
    };
    for (const Caso& c : casos) {
        ui::ScriptedHandler h;
        ui::ScopedHandler s(h);
        EscritorioDePrueba e;
        e.programa = "/opt/iexplore.exe";
        clsGestorAyuda g(e.escritorio());
        // The small-letter extension is needed here: "HTM" would open the help window and the
        // look-up would never run.
        g.Ayuda("/p", "Kz00", "C", c.marcador, "htm");
        ASSERT_EQ(e.lanzamientos.size(), 1u);
        // The program path is taken as the look-up gave it, up to its first NUL.
        EXPECT_EQ(e.lanzamientos[0].fichero, c.esperado.fichero);
        EXPECT_EQ(e.lanzamientos[0].parametros, c.esperado.parametros);
    }
}

}  // namespace
