/*
 * Drives the help window through its public members and checks what it shows: captions by
 * language, the back and forward lists with their menus and buttons, the start page command,
 * printing and closing. Most tests make a Ventana, which writes a set of linked pages to a
 * temporary folder, installs a scripted dialog handler and shows the window on the start page.
 * Links are followed by emitting the browser's own signal, and the lists are then compared by file
 * name, newest entry first. The last test runs on the shipped pages in the source tree and saves
 * pictures of them.
 */
#include "libs/help/F_INTERNET.h"

#include "platform/print/printers.h"
#include "platform/testmain/testsupport.h"
#include "platform/ui/scriptedhandler.h"

#include <QAction>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTextBrowser>
#include <gtest/gtest.h>

using testsupport::TempFolder;

namespace {

// A null title leaves the title element out altogether. An empty but non-null one would still
// write an empty element, so callers pass QByteArray() for a page without a title.
QByteArray pagina(const QByteArray& titulo, const QByteArray& cuerpo) {
    const QByteArray t = titulo.isNull() ? QByteArray() : "<title>" + titulo + "</title>";
    return "<html><head><meta charset=\"utf-8\">" + t + "</head><body>" + cuerpo + "</body></html>";
}

// A start page and a chain of pages: inicio -> p1 -> p2 -> ... -> p12, each linking to the
// next under the text "Ir a pN", and back to the start.
struct Paginas {
    TempFolder carpeta;
    Paginas() {
        QByteArray largo;
        // The 200 paragraphs make the start page taller than the window. StartPageCommand needs
        // that, as it scrolls down before it checks the return to the top.
        for (int i = 0; i < 200; ++i) largo += "<p>Línea " + QByteArray::number(i) + "</p>";
        carpeta.file("Kz00_C.HTML", pagina("Inicio", "<h1>Inicio</h1><a href=\"p1.HTML\">Ir a p1</a>" + largo));
        // Page 3 gets no title, which lets a test see the window's fallback caption. The link on
        // p12 names p13.HTML, which is not written, so a chain of followed links has to end at
        // p12.
        for (int i = 1; i <= 12; ++i) {
            const QByteArray n = QByteArray::number(i), sig = QByteArray::number(i + 1);
            carpeta.file("p" + n + ".HTML",
                         pagina(i == 3 ? QByteArray() : "Página " + n,
                                "<a href=\"p" + sig + ".HTML\">Ir a p" + sig + "</a> <a href=\"Kz00_C.HTML\">Inicio</a>"));
        }
    }
    QString inicio() const { return carpeta.path("Kz00_C.HTML"); }
    // The window's entries hold file addresses, not plain paths, so an expected tag has to be
    // converted in the same way before it is compared.
    QString url(const QString& nombre) const { return QUrl::fromLocalFile(carpeta.path(nombre)).toString(); }
};

// Members are destroyed in reverse order, so the window goes first, then the handler's scope, the
// handler and last the folder with the pages. The window therefore never outlives what it uses.
struct Ventana {
    Paginas paginas;
    ui::ScriptedHandler h;
    ui::ScopedHandler s{h};
    F_INTERNET v;
    explicit Ventana(const QString& idioma = QStringLiteral("C")) {
        // Language and address have to be set before show(), which is when the window loads its
        // start page. The "#" at the end is what the help manager sends when there is no marker.
        v.strIdioma = idioma;
        v.strURL = paginas.inicio() + "#";
        v.show();
    }
    // Stands in for a mouse click on a link. The name is relative, as in the pages' href, and it
    // is left to the window to resolve it against the page on show.
    void seguir(const QString& nombre) { emit v.Explorador()->anchorClicked(QUrl(nombre)); }
    QString mostrada() const { return v.Explorador()->source().fileName(); }
    bool activo(const char* clave) const { return v.boton(clave)->isEnabled(); }
    // Cuts each entry's address down to its file name, so that expected lists don't depend on the
    // temporary folder.
    static QStringList tags(const std::vector<F_INTERNET::Entrada>& l) {
        QStringList r;
        for (const auto& e : l) r << QUrl(e.tag).fileName();
        return r;
    }
    static QStringList titulos(const std::vector<F_INTERNET::Entrada>& l) {
        QStringList r;
        for (const auto& e : l) r << e.titulo;
        return r;
    }
};

TEST(F_INTERNET, CaptionsByLanguage) {
    // "E" and "Eus" give the Basque captions, while "C", an empty language and a small "e" give
    // the Spanish ones: letter case counts, and Spanish is the fallback.
    const std::pair<QString, QStringList> casos[] = {
        {"E", {"Aurrekoa", "Hurrengoa", "Inprimatu", "Oraingotu", "Irten"}},
        {"Eus", {"Aurrekoa", "Hurrengoa", "Inprimatu", "Oraingotu", "Irten"}},
        {"C", {"Atrás", "Adelante", "Imprimir", "Actualizar", "Salir"}},
        {"", {"Atrás", "Adelante", "Imprimir", "Actualizar", "Salir"}},
        {"e", {"Atrás", "Adelante", "Imprimir", "Actualizar", "Salir"}},
    };
    for (const auto& [idioma, textos] : casos) {
        Ventana w(idioma);
        QStringList vistos;
        for (const char* clave : {"ATRAS", "ADELANTE", "IMPRIMIR", "ACTUALIZAR", "SALIR"}) vistos << w.v.boton(clave)->text();
        EXPECT_EQ(vistos, textos) << idioma.toStdString();
    }
}

TEST(F_INTERNET, StartPageLoadedOnShowWithButtonsDisabled) {
    Ventana w;
    EXPECT_EQ(w.mostrada(), "Kz00_C.HTML");
    EXPECT_EQ(w.v.windowTitle(), "Inicio");
    EXPECT_FALSE(w.activo("ATRAS"));
    EXPECT_FALSE(w.activo("ADELANTE"));
    // The drop-down menu has to be attached from the start, even though there is nothing to go
    // back to yet.
    EXPECT_TRUE(w.v.boton("ATRAS")->menu() != nullptr);
}

TEST(F_INTERNET, FollowedLinksFillTheBackListNewestFirst) {
    Ventana w;
    w.seguir("p1.HTML");
    w.seguir("p2.HTML");
    w.seguir("p3.HTML");
    EXPECT_EQ(w.mostrada(), "p3.HTML");
    // A page without a title.
    EXPECT_EQ(w.v.windowTitle(), "Ayuda");
    EXPECT_EQ(Ventana::tags(w.v.colAtras()), QStringList({"p2.HTML", "p1.HTML", "Kz00_C.HTML"}));
    // Each page is listed under the text of the link that led to it.
    EXPECT_EQ(Ventana::titulos(w.v.colAtras()), QStringList({"Ir a p2", "Ir a p1", "Inicio"}));
    // The full address is compared here: the start page was opened with a "#" at its end, and the
    // entry is stored without it.
    EXPECT_EQ(w.v.colAtras().back().tag, w.paginas.url("Kz00_C.HTML"));
    // The menu mirrors the list.
    ASSERT_EQ(w.v.menuAtras()->actions().size(), 3);
    EXPECT_EQ(w.v.menuAtras()->actions()[0]->text(), "Ir a p2");
    EXPECT_TRUE(w.activo("ATRAS"));
    EXPECT_FALSE(w.activo("ADELANTE"));
}

TEST(F_INTERNET, AnAddressInsideTheNewestEntryIsNotPushedButEnablesItsButton) {
    Ventana w;
    w.seguir("p1.HTML");
    w.v.ButtonClick("ATRAS");
    ASSERT_EQ(Ventana::tags(w.v.colAdelante()), QStringList({"p1.HTML"}));
    // p1 is visited a second time while the forward list has already held it. Going back again has
    // to leave one p1 there, not two, and the forward button must still be enabled.
    w.seguir("p1.HTML");
    w.v.ButtonClick("ATRAS");
    EXPECT_EQ(Ventana::tags(w.v.colAdelante()), QStringList({"p1.HTML"}));
    EXPECT_TRUE(w.activo("ADELANTE"));
    // The start page's own address, the "#" dropped, is inside the newest back entry too.
    w.v.ButtonClick("ADELANTE");
    EXPECT_EQ(Ventana::tags(w.v.colAtras()), QStringList({"Kz00_C.HTML"}));
    EXPECT_TRUE(w.activo("ATRAS"));
}

TEST(F_INTERNET, TheTenthPushDropsTheOldest) {
    Ventana w;
    // Ten links leave ten pages behind: the start page and p1 to p9. The list keeps nine, so the
    // start page, the oldest, drops out and p9 stands at the front.
    for (int i = 1; i <= 10; ++i) w.seguir(QStringLiteral("p%1.HTML").arg(i));
    ASSERT_EQ(w.v.colAtras().size(), 9u);
    EXPECT_EQ(QUrl(w.v.colAtras().front().tag).fileName(), "p9.HTML");
    EXPECT_EQ(QUrl(w.v.colAtras().back().tag).fileName(), "p1.HTML");
    EXPECT_EQ(w.v.menuAtras()->actions().size(), 9);
}

TEST(F_INTERNET, BackThenForwardReturnsAndEmptiesTheForwardList) {
    Ventana w;
    w.seguir("p1.HTML");
    w.seguir("p2.HTML");
    w.v.ButtonClick("ATRAS");
    EXPECT_EQ(w.mostrada(), "p1.HTML");
    EXPECT_EQ(w.v.windowTitle(), "Página 1");
    EXPECT_EQ(Ventana::tags(w.v.colAdelante()), QStringList({"p2.HTML"}));
    EXPECT_TRUE(w.activo("ADELANTE"));
    w.v.ButtonClick("ADELANTE");
    EXPECT_EQ(w.mostrada(), "p2.HTML");
    EXPECT_TRUE(w.v.colAdelante().empty());
    EXPECT_FALSE(w.activo("ADELANTE"));
    // Going back took p1 out of the back list, and going forward puts it on top again, so the list
    // ends as it was before the two clicks.
    EXPECT_EQ(Ventana::tags(w.v.colAtras()), QStringList({"p1.HTML", "Kz00_C.HTML"}));
}

TEST(F_INTERNET, MenuJumpMovesTheNewerEntriesToTheForwardList) {
    Ventana w;
    for (int i = 1; i <= 4; ++i) w.seguir(QStringLiteral("p%1.HTML").arg(i));
    // Back list p3, p2, p1, start; item 3 is p1.
    w.v.ButtonMenuClick(w.v.menuAtras(), 3);
    EXPECT_EQ(w.mostrada(), "p1.HTML");
    EXPECT_EQ(QUrl(w.v.strURLActual()).fileName(), "p1.HTML");
    // The page left, p4, and the entries skipped, p3 and p2, all move over. The nearest page ahead
    // comes first, so one forward click from p1 would lead to p2.
    EXPECT_EQ(Ventana::tags(w.v.colAdelante()), QStringList({"p2.HTML", "p3.HTML", "p4.HTML"}));
    EXPECT_EQ(Ventana::tags(w.v.colAtras()), QStringList({"Kz00_C.HTML"}));
    EXPECT_TRUE(w.activo("ATRAS"));
    // Its forward mirror: item 2 brings p3, p2 goes back, p4 stays ahead.
    w.v.ButtonMenuClick(w.v.menuAdelante(), 2);
    EXPECT_EQ(w.mostrada(), "p3.HTML");
    EXPECT_EQ(Ventana::tags(w.v.colAtras()), QStringList({"p2.HTML", "p1.HTML", "Kz00_C.HTML"}));
    EXPECT_EQ(Ventana::tags(w.v.colAdelante()), QStringList({"p4.HTML"}));
}

TEST(F_INTERNET, StartPageCommand) {
    Ventana w;
    // On the start page it only scrolls to the top.
    QScrollBar* barra = w.v.Explorador()->verticalScrollBar();
    // The page is first scrolled to its end, and the check below makes sure it moved; otherwise a
    // final value of 0 would prove nothing.
    barra->setValue(barra->maximum());
    ASSERT_GT(barra->value(), 0);
    w.v.ButtonClick("ACTUALIZAR");
    EXPECT_EQ(barra->value(), 0);
    EXPECT_TRUE(w.v.colAtras().empty());
    EXPECT_FALSE(w.activo("ATRAS"));
    // From another page it goes to the start page and records the page left.
    w.seguir("p1.HTML");
    w.seguir("p2.HTML");
    w.v.ButtonClick("ACTUALIZAR");
    EXPECT_EQ(w.mostrada(), "Kz00_C.HTML");
    EXPECT_EQ(w.v.windowTitle(), "Inicio");
    // Before the command the list held p1 and the start page. The page left, p2, is put on top,
    // and the older entries stay.
    EXPECT_EQ(Ventana::tags(w.v.colAtras()), QStringList({"p2.HTML", "p1.HTML", "Kz00_C.HTML"}));
}

TEST(F_INTERNET, FormatAddressDropsOneTrailingHash) {
    // One "#" goes, and just at the very end: "a.HTML##" keeps its first one, and a marker after
    // the "#" leaves the address as it is.
    EXPECT_EQ(F_INTERNET::strFormatearURL("a.HTML#"), "a.HTML");
    EXPECT_EQ(F_INTERNET::strFormatearURL("a.HTML##"), "a.HTML#");
    EXPECT_EQ(F_INTERNET::strFormatearURL("a.HTML#x"), "a.HTML#x");
    EXPECT_EQ(F_INTERNET::strFormatearURL(""), "");
}

TEST(F_INTERNET, PrintsThePageThroughThePrintDialog) {
    Ventana w;
    const QString pdf = w.paginas.carpeta.path("pagina.pdf");
    print::printers::ScopedStandIns impresora({{QStringLiteral("Oficina"), pdf}}, QStringLiteral("Oficina"));
    w.h.answerDialog([&](QDialog& d) {
        auto& dialogo = dynamic_cast<QPrintDialog&>(d);
        dialogo.printer()->setOutputFormat(QPrinter::PdfFormat);
        dialogo.printer()->setOutputFileName(pdf);
        return int(QDialog::Accepted);
    });
    w.v.ButtonClick("IMPRIMIR");
    ASSERT_TRUE(testsupport::readFile(pdf).startsWith("%PDF"));
    const QString programa = QStandardPaths::findExecutable("pdftotext");
    // The check of the printed text needs an external program. By this point the PDF's signature
    // has been checked, so a skip loses just the text comparison.
    if (programa.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    QProcess p;
    p.start(programa, {pdf, "-"});
    p.waitForFinished(30000);
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(texto.contains("Inicio"));
    EXPECT_TRUE(texto.contains("Ir a p1"));
}

TEST(F_INTERNET, WithoutAPrinterTheUserIsToldAndNoDialogOpens) {
    print::printers::ScopedStandIns ninguna({}, QString());
    for (const auto& [idioma, texto] : {std::pair{"C", "No hay ninguna impresora instalada."},
                                        std::pair{"E", "Ez dago inprimagailurik instalatuta."}}) {
        Ventana w(idioma);
        // The answer is prepared before the click because the box opens inside ButtonClick. It
        // also carries the text expected in the window's language.
        w.h.answerMessage(ui::Answer::OK, QString::fromUtf8(texto));
        w.v.ButtonClick("IMPRIMIR");
        ASSERT_EQ(w.h.messages().size(), 1u);
        EXPECT_EQ(w.h.messages().at(0).title, w.v.windowTitle());
        EXPECT_TRUE(w.h.dialogs().empty());
    }
}

TEST(F_INTERNET, ExitClosesTheWindow) {
    Ventana w;
    w.v.ButtonClick("SALIR");
    EXPECT_FALSE(w.v.isVisible());
}

}  // namespace

namespace {

// The shipped pages in both languages, a link followed and back, grabbed for a look.
TEST(F_INTERNET, ShippedPagesGrabbed) {
    for (const QString idioma : {"C", "E"}) {
        ui::ScriptedHandler h;
        ui::ScopedHandler s(h);
        F_INTERNET v;
        v.strIdioma = idioma;
        v.strURL = QStringLiteral(GQ_SOURCE_DIR "/data/help/_HTML/Kz00_") + idioma + ".HTML#";
        v.show();
        // "Ayuda" is the caption used for a page without a title, so any other caption shows that
        // the shipped page was found and its title read.
        EXPECT_NE(v.windowTitle(), "Ayuda");
        emit v.Explorador()->anchorClicked(QUrl("Kz02_" + idioma + ".HTML"));
        EXPECT_EQ(v.Explorador()->source().fileName(), "Kz02_" + idioma + ".HTML");
        // The picture is for a person to look at; the result of the save is not checked.
        v.grab().save(QStringLiteral(GQ_BINARY_DIR "/F_INTERNET_") + idioma + ".png");
        v.ButtonClick("ATRAS");
        EXPECT_EQ(v.Explorador()->source().fileName(), "Kz00_" + idioma + ".HTML");
        EXPECT_TRUE(v.boton("ADELANTE")->isEnabled());
        v.grab().save(QStringLiteral(GQ_BINARY_DIR "/F_INTERNET_inicio_") + idioma + ".png");
    }
}

}  // namespace
