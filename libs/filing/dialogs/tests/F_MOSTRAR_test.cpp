// The viewer: lines from a file and from the caller, its two styles, and printing.
#include "libs/filing/dialogs/F_MOSTRAR.h"

#include "apoyo.h"
#include "libs/filing/dialogs/clsImpresoraActual.h"
#include "platform/testmain/textfit.h"
#include "platform/ui/scriptedhandler.h"

#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

class Visor : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Initialised from dir and used by impresoras, so these members have to keep this order.
    QString pdf = dir.filePath(QStringLiteral("visor.pdf"));
    ui::ScriptedHandler h;
    ui::ScopedHandler scope{h};
    print::printers::ScopedStandIns impresoras{{{QStringLiteral("Visor"), pdf}}, QStringLiteral("Visor")};
    std::shared_ptr<clsImpresoraActual> actual = std::make_shared<clsImpresoraActual>();
    QString fichero = dir.filePath(QStringLiteral("log.txt"));

    // The literal is split after \xf1 because the "a" that follows is a hexadecimal digit and
    // would be taken into the escape. The bytes mix three endings: CR LF, a lone LF and a lone CR.
    void Fichero() {
        // Windows-1252: "ñ" is one byte; a lone LF stays inside its line.
        testsupport::writeFile(fichero, QByteArray("Espa\xf1" "a\r\nuno\ndos\rtres\r\n"));
    }
};

TEST_F(Visor, FileLinesEndAtCarriageReturnsInTextStyle) {
    Fichero();
    F_MOSTRAR v(actual);
    v.strFichero(fichero);
    v.EstiloTexto();
    // Added before the load, so it stands ahead of the lines read from the file.
    v.AddMensaje(QStringLiteral("antes"));
    v.Form_Load();
    // The lone CR ends "dos" while the lone LF stays inside its line, and the CR LF at the end of
    // the file adds no empty line.
    EXPECT_EQ(testsupport::texts(v.colMensajes()),
              QStringList({"antes", QStringLiteral("España"), "uno\ndos", "tres"}));
    auto* texto = v.findChild<QPlainTextEdit*>(QStringLiteral("txtMensajes"));
    EXPECT_TRUE(texto->isVisibleTo(&v));
    EXPECT_FALSE(v.findChild<QListWidget*>(QStringLiteral("lstMensajes"))->isVisibleTo(&v));
    // Each line is followed by a line feed, so four lines split into five pieces, the last one
    // empty. The LF inside "uno\ndos" is shown as the symbol U+240A; a real one would make it look
    // like two lines.
    const QStringList lineas = texto->toPlainText().split(QLatin1Char('\n'));
    EXPECT_EQ(lineas, QStringList({"antes", QStringLiteral("España"), QStringLiteral("uno\u240Ados"), "tres", ""}));
    EXPECT_EQ(texto->font().family(), QStringLiteral("Courier New"));
    v.show();
    testsupport::grabWindow(v, QStringLiteral("F_MOSTRAR_texto"));
}

TEST_F(Visor, ListStyleShowsEachLineAsAnItem) {
    Fichero();
    F_MOSTRAR v(actual);
    v.strFichero(fichero);
    v.strTitulo(QStringLiteral("Registro"));
    v.EstiloLista();
    v.Form_Load();
    auto* lista = v.findChild<QListWidget*>(QStringLiteral("lstMensajes"));
    // Asserted because item(1) below is null when the list is too short.
    ASSERT_EQ(lista->count(), 3);
    // In the list an item keeps its line feed as it is, unlike the text style, which replaces it
    // with a symbol.
    EXPECT_EQ(lista->item(1)->text(), QStringLiteral("uno\ndos"));
    EXPECT_EQ(v.windowTitle(), QStringLiteral("Registro"));
    EXPECT_EQ(v.findChild<QComboBox*>(QStringLiteral("cboImpresoras"))->currentText(), QStringLiteral("Visor"));
    v.show();
    testsupport::grabWindow(v, QStringLiteral("F_MOSTRAR_lista"));
}

TEST_F(Visor, LinesAddedAfterTheLoadArePrintedNotShown) {
    F_MOSTRAR v(actual);
    // A file that does not exist adds no lines and raises no message; the caller's lines are still
    // shown and printed.
    v.strFichero(dir.filePath(QStringLiteral("no-existe.txt")));
    v.AddMensaje(QStringLiteral("primera"));
    // Runs inside v.Mostrar(), once the load has filled the view, so "segunda" comes too late for
    // the screen. The click that follows prints both lines.
    h.answerDialog([&](QDialog&) {
        v.AddMensaje(QStringLiteral("segunda"));
        v.findChild<QPushButton*>(QStringLiteral("cmd"))->click();
        return int(QDialog::Accepted);
    });
    v.Mostrar();
    EXPECT_EQ(v.findChild<QPlainTextEdit*>(QStringLiteral("txtMensajes"))->toPlainText(), QStringLiteral("primera\n"));
    const QStringList paginas = apoyo::PaginasPdf(pdf);
    // Asserted before at(0) is read; it also shows that the two lines share one page.
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_TRUE(paginas.at(0).contains(QStringLiteral("primera")));
    EXPECT_TRUE(paginas.at(0).contains(QStringLiteral("segunda")));
}

TEST_F(Visor, NothingToPrintAndNoPrinter) {
    F_MOSTRAR v(actual);
    v.Form_Load();
    // With no lines the click prints nothing, which shows in the PDF not being created although a
    // printer is there.
    v.cmd_Click();
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(v.findChild<QPushButton*>(QStringLiteral("cmd"))->toolTip().isEmpty());
    // Installed over the fixture's printer, and from here on the viewer finds none.
    print::printers::ScopedStandIns ninguna({}, QString());
    // The greyed print button says why, in the language it was given.
    for (const auto& [idioma, porque] : {std::pair{"C", "No hay ninguna impresora instalada."},
                                         std::pair{"E", "Ez dago inprimagailurik instalatuta."}}) {
        F_MOSTRAR sin;
        sin.strIdioma(QString::fromLatin1(idioma));
        // There is a line to print, so the button cannot be grey for want of content and the
        // tooltip has to name the missing printer.
        sin.AddMensaje(QStringLiteral("línea"));
        sin.Form_Load();
        EXPECT_FALSE(sin.findChild<QComboBox*>(QStringLiteral("cboImpresoras"))->isEnabled());
        auto* imprimir = sin.findChild<QPushButton*>(QStringLiteral("cmd"));
        EXPECT_FALSE(imprimir->isEnabled());
        EXPECT_EQ(imprimir->toolTip(), QString::fromUtf8(porque));
    }
}

// The print module's log as the filing road shows it: long descriptions shown
// whole, a window that can be closed, and no caption of the desktop's own.
TEST_F(Visor, TheLogOpensWideEnoughForItsLinesWithACloseBox) {
    const QString larga = QStringLiteral(
        "15/12/2026 03:46:08 GRAVE  El fichero de presentación supera el tamaño máximo y se ha borrado: "
        "Aurkezbide/11111111H_2014_1T_130.TXT");
    // Both styles are tried with the same lines, as each has its own widget to size.
    for (const bool lista : {false, true}) {
        SCOPED_TRACE(lista);
        F_MOSTRAR v(actual);
        v.AddMensaje(QStringLiteral("Inicio del proceso"));
        v.AddMensaje(larga);
        if (lista) v.EstiloLista();
        else v.EstiloTexto();
        h.answerDialog([&](QDialog& d) {
            d.show();
            EXPECT_TRUE(d.windowFlags().testFlag(Qt::WindowCloseButtonHint));
            EXPECT_NE(d.windowType(), Qt::Tool);
            EXPECT_EQ(d.windowTitle().trimmed(), "");
            // The two widgets are cast to the base class they share, since both branches of the
            // conditional need one type and viewport() is all the checks use from it.
            auto* vista = lista ? static_cast<QAbstractScrollArea*>(d.findChild<QListWidget*>("lstMensajes"))
                                : static_cast<QAbstractScrollArea*>(d.findChild<QPlainTextEdit*>("txtMensajes"));
            // The whole line, or as wide as the screen lets the window open.
            const int pantalla = d.screen()->availableGeometry().width() * 9 / 10;
            // Either condition is enough. On a screen with 800 pixels available the second one
            // holds from a width of 720, so a long line does not force the window beyond the
            // screen.
            EXPECT_TRUE(vista->viewport()->width() >= QFontMetrics(vista->font()).horizontalAdvance(larga) ||
                        d.width() >= pantalla)
                << vista->viewport()->width() << " " << d.width() << " " << pantalla;
            EXPECT_GT(d.width(), 403);
            EXPECT_LE(vista->geometry().right(), d.width());
            EXPECT_EQ(testsupport::textsThatDoNotFit(d).join('\n'), "");
            testsupport::grabWindow(d, lista ? "F_MOSTRAR_lista" : "F_MOSTRAR_texto");
            return int(QDialog::Rejected);
        });
        v.Mostrar();
    }
}

}  // namespace
