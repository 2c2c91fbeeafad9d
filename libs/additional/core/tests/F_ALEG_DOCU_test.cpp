/*
 * Drives the window that edits the text of an allegation or of the documents attached. The fixture
 * fills the public fields as a caller would and shows the window; the tests then write in
 * txtMemo(0), press cmd(0) to accept or cmd(1) to cancel, and read the outcome back from
 * booAceptar and strTexto. They also cover the length limit and the captions in both languages.
 */
#include "libs/additional/core/F_ALEG_DOCU.h"
#include "libs/additional/core/tests/sesionabierta.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using componente::SesionAbierta;

namespace {

class Texto : public SesionAbierta {
protected:
    // The fields are set before show, as the window takes its caption and text from them. The two
    // flags are opposites here, so other combinations need a window built by hand.
    std::unique_ptr<F_ALEG_DOCU> abrir(bool alegacion, const QString& texto, const QString& idioma = "C") {
        auto v = std::make_unique<F_ALEG_DOCU>(globales);
        v->booAlegacion = alegacion;
        v->booDocumentacion = !alegacion;
        v->strTexto = texto;
        v->strIdioma = idioma;
        v->show();
        return v;
    }
};

}  // namespace

TEST_F(Texto, AcceptTurnsApostrophesIntoQuotes) {
    const struct {
        const char* dentro;
        const char* fuera;
    } casos[] = {{"l'acte 'firme'", "l\"acte \"firme\""}, {"Sin comillas\nsegunda línea", "Sin comillas\nsegunda línea"}};
    for (const auto& c : casos) {
        auto v = abrir(true, "previo");
        v->txtMemo(0)->setPlainText(QString::fromUtf8(c.dentro));
        // Accepting is what copies the memo into strTexto, apostrophes replaced; line breaks come
        // through unchanged.
        v->cmd(0)->click();
        EXPECT_TRUE(v->booAceptar);
        EXPECT_EQ(v->strTexto, QString::fromUtf8(c.fuera));
    }
}

TEST_F(Texto, CancelAndTheCloseBoxKeepTheCallersText) {
    auto v = abrir(true, "del llamador");
    v->txtMemo(0)->setPlainText("cambiado");
    v->cmd(1)->click();
    EXPECT_FALSE(v->booAceptar);
    EXPECT_EQ(v->strTexto, "del llamador");
    v = abrir(false, "del llamador");
    v->txtMemo(0)->setPlainText("cambiado");
    v->close();
    EXPECT_FALSE(v->booAceptar);
    EXPECT_EQ(v->strTexto, "del llamador");
}

TEST_F(Texto, TypingAndPastingStopAtTheMaximum) {
    // Three characters short of the limit: x, y and the line break fill it, and the two z are
    // dropped.
    auto v = abrir(true, QString(F_ALEG_DOCU::kMaximo - 3, 'a'));
    QPlainTextEdit* memo = v->txtMemo(0);
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, "xy");
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "zz");
    EXPECT_EQ(memo->toPlainText().size(), F_ALEG_DOCU::kMaximo);
    EXPECT_TRUE(memo->toPlainText().endsWith("xy\n"));
    // The paste is cut, not refused: "inicio" takes 6 characters, so kMaximo - 6 of the pasted
    // ones remain.
    memo->setPlainText("inicio");
    memo->moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText(QString(F_ALEG_DOCU::kMaximo, 'p'));
    memo->paste();
    EXPECT_EQ(memo->toPlainText().size(), F_ALEG_DOCU::kMaximo);
    EXPECT_TRUE(memo->toPlainText().startsWith("iniciopp"));
}

TEST_F(Texto, TheCaptionFollowsTheAllegationFlagAlone) {
    // Both flags set gives the allegation title and neither gives the documents one, so
    // booDocumentacion has no say.
    const struct {
        bool alegacion, documentacion;
        const char* idioma;
        const char* titulo;
    } casos[] = {{true, true, "C", "Alegaciones"}, {false, false, "C", "Documentación"}, {false, true, "E", "Dokumentazioa"},
                 {true, false, "E", "Alegazioak"}};
    for (const auto& c : casos) {
        auto v = std::make_unique<F_ALEG_DOCU>(globales);
        v->booAlegacion = c.alegacion;
        v->booDocumentacion = c.documentacion;
        v->strIdioma = c.idioma;
        v->show();
        EXPECT_EQ(v->windowTitle(), QString::fromUtf8(c.titulo));
    }
    for (const char* idioma : {"C", "E"}) {
        auto v = abrir(true, "Primera alegación: el importe no es correcto.\nSegunda: se adjunta el justificante.", idioma);
        testsupport::grabWindow(*v, QString("F_ALEG_DOCU_") + idioma);
        EXPECT_EQ(v->cmd(0)->text(), idioma == QString("C") ? "&Aceptar" : "&Onartu");
    }
}
