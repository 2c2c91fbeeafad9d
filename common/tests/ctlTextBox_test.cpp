/*
 * Drives ctlTextBox through the events a user causes and checks the text, selection, colours and
 * signals that follow. The helpers send focus and key events straight to the inner line edit that
 * txt() returns, so the filter and the rewriting on leaving can be tested without a shown window.
 * Tests that depend on real focus show a window and wait until it is active. A new box has maximum
 * length 0, so tests that type text raise it first. Values meant to skip the box's own handling
 * are written with setText on the inner edit.
 */
#include "common/ctlTextBox.h"

#include "common/FCC.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Delivers a FocusIn event synchronously without moving the real focus: the box reacts as if
// entered, but hasFocus() does not change.
void enfocar(ctlTextBox& box) {
    QFocusEvent e(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(box.txt(), &e);
}

// The counterpart of enfocar. The FocusOut makes the box rewrite a number or amount and restore
// its colours, all before sendEvent returns.
void salir(ctlTextBox& box) {
    QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box.txt(), &e);
}

// Types each character as a key press carrying it, as the keyboard sends it.
void teclear(ctlTextBox& box, const QString& texto) {
    for (QChar c : texto) {
        // The key code is 0, so only the text identifies the key. Shortcuts and editing keys,
        // which need a real key code, are sent with QTest::keyClick instead.
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box.txt(), &e);
    }
}

// One row of the filter table: preparar configures a new box, and esperado is what remains of
// tecleado once each refused character has been dropped on its own.
struct CasoFiltro {
    const char* nombre;
    std::function<void(ctlTextBox&)> preparar;
    QString tecleado;
    QString esperado;
};

TEST(ctlTextBox, KeyFilterOfEachKind) {
    // Appended to the number and free text rows, whose expected text contains none of these
    // characters.
    const QString refusedEverywhere = QStringLiteral("<>[]'\"|*#\r\n");
    const std::vector<CasoFiltro> casos = {
        {"number", [](ctlTextBox& b) { b.strFormato("NUMERO"); }, "12,5.-+a " + refusedEverywhere, "12,5."},
        {"number with sign", [](ctlTextBox& b) { b.strFormato("numero"); b.booSigno(true); }, "-1+", "-1"},
        {"amount", [](ctlTextBox& b) { b.strFormato("IMPORTE"); }, "9.9e", "9.9"},
        {"code ignores the text classes", [](ctlTextBox& b) { b.strFormato("CODIGO"); b.booDigitos(false); },
         "a1b2 ,.", "12"},
        {"any text", [](ctlTextBox& b) { b.strFormato("TEXTO"); }, "ok " + refusedEverywhere + "ñÑ¿áé€x",
         "ok ñÑx"},
        {"letters only", [](ctlTextBox& b) { b.booCualquierCaracter(false); b.booAlfabeticos(true); },
         "aZ ñÑ1-", "aZñÑ"},
        {"digits, blank and others", [](ctlTextBox& b) {
             // Three classes add up here: 1 and 2 are digits, the blank and the slash are admitted
             // separately, and the letter a belongs to none of them.
             b.booCualquierCaracter(false); b.booDigitos(true); b.booEspacios(true); b.strOtrosCaracteres("/");
         }, "1 2/a", "1 2/"},
        {"upper case", [](ctlTextBox& b) { b.booMayusculas(true); }, "abñ 1", "ABÑ 1"},
        {"upper case before the classes", [](ctlTextBox& b) {
             // Shows the order of the steps: a becomes A and is then found in "AB", while c
             // becomes C and is refused. Checking the class first would refuse all three letters.
             b.booMayusculas(true); b.booCualquierCaracter(false); b.strOtrosCaracteres("AB");
         }, "abc", "AB"},
        {"upper case has no effect on a date", [](ctlTextBox& b) { b.strFormato("FECHA"); b.booMayusculas(true); },
         "1/ene", "1/ene"},
        {"forbidden even in a free text", [](ctlTextBox& b) { b.strProhibidos("x%"); }, "axb%c", "abc"},
        {"control characters pass where all do", [](ctlTextBox& b) { b.strFormato("FECHA"); }, "1\x03" "2", "12"},
    };
    for (const CasoFiltro& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // A new box for each row keeps the settings of one kind from reaching the next.
        ctlTextBox box;
        // Must come before the typing: with the initial maximum of 0 each character would be
        // refused and the filter would not be what is tested.
        box.lngMaxLength(40);
        caso.preparar(box);
        teclear(box, caso.tecleado);
        EXPECT_EQ(box.txt()->text(), caso.esperado);
    }
}

TEST(ctlTextBox, AcceptedCharacters) {
    ctlTextBox box;
    EXPECT_EQ(box.strCaracteresAceptados(), "");
    box.booCualquierCaracter(false);
    box.booDigitos(true);
    box.booAlfabeticos(true);
    box.booEspacios(true);
    box.strOtrosCaracteres("-");
    // The list has a fixed order: digits, capitals, small letters, blank, then the other
    // characters. Ñ follows N in both alphabets.
    EXPECT_EQ(box.strCaracteresAceptados(),
              "0123456789ABCDEFGHIJKLMNÑOPQRSTUVWXYZabcdefghijklmnñopqrstuvwxyz -");
    // The name is trimmed and put in capitals. A named format also overrides the classes set
    // above, so letters, blank and hyphen leave the list.
    box.strFormato(" importe ");
    EXPECT_EQ(box.strFormato(), "IMPORTE");
    EXPECT_EQ(box.strCaracteresAceptados(), "0123456789,.");
    box.booSigno(true);
    EXPECT_EQ(box.strCaracteresAceptados(), "0123456789,.-");
    // A name that is not a known format falls back to TEXTO instead of keeping the previous one.
    box.strFormato("moneda");
    EXPECT_EQ(box.strFormato(), "TEXTO");
}

TEST(ctlTextBox, MaximumLengthZeroRefusesAllButBackspaceAndTab) {
    ctlTextBox box;  // a new box has maximum length 0
    teclear(box, "a1");
    EXPECT_EQ(box.txt()->text(), "");
    // Writing from the program is not held to the maximum length: three characters enter a box
    // whose maximum is 0.
    box.Text("abc");
    box.txt()->setCursorPosition(3);
    QTest::keyClick(box.txt(), Qt::Key_Backspace);
    EXPECT_EQ(box.txt()->text(), "ab");
    teclear(box, "\t");
    EXPECT_EQ(box.txt()->text(), "ab");
    // A selection is replaced even in a full box.
    box.txt()->selectAll();
    teclear(box, "z");
    EXPECT_EQ(box.txt()->text(), "z");

    box.lngMaxLength(3);
    box.Text("");
    // With room for three characters, a, b and c enter and d is refused.
    teclear(box, "abcd");
    EXPECT_EQ(box.txt()->text(), "abc");
}

TEST(ctlTextBox, FocusColoursSelectionAndRememberedValue) {
    ctlTextBox box;
    // Written through the inner edit to keep the outer blanks, which box.Text() would trim. The
    // remembered value and the selection keep them; only the reading through Text() drops them.
    box.txt()->setText("  12 ");
    enfocar(box);
    EXPECT_EQ(box.strValorGotFocus(), "  12 ");
    EXPECT_EQ(box.Text(), "12");
    EXPECT_EQ(box.txt()->selectedText(), "  12 ");
    EXPECT_EQ(box.txt()->palette().color(QPalette::Base), QColor(0, 0, 255));
    EXPECT_EQ(box.txt()->palette().color(QPalette::Text), QColor(255, 255, 255));
    // Colours are numbers with red in the lowest byte, so 0xFF0000 is the same blue as QColor(0,
    // 0, 255).
    EXPECT_EQ(box.lngBackColor(), 0xFF0000);
    salir(box);
    EXPECT_FALSE(box.txt()->hasSelectedText());
    EXPECT_EQ(box.txt()->palette().color(QPalette::Base), QColor(255, 255, 255));
    EXPECT_EQ(box.txt()->palette().color(QPalette::Text), QColor(0, 0, 0));
    EXPECT_EQ(box.txt()->text(), "  12 ");  // a free text is never rewritten
}

TEST(ctlTextBox, AValueTooLongForTheBoxShowsItsBeginning) {
    ctlTextBox box;
    // Too narrow for the text, so the caret position decides which part is visible; at 0 it is the
    // beginning.
    box.resize(80, 20);
    box.Text("Hacienda y Finanzas - Servicio de Gestión Tributaria");
    EXPECT_EQ(box.txt()->cursorPosition(), 0);
    box.show();
    // hasFocus() is true only in the active window, so activation has to come before setFocus().
    QApplication::setActiveWindow(&box);
    box.txt()->setFocus();
    ASSERT_TRUE(box.txt()->hasFocus());
    box.txt()->end(false);
    box.Text("Ogasun eta Finantza Saila - Zerga Kudeaketa Zerbitzua");
    EXPECT_GT(box.txt()->cursorPosition(), 0);  // the box being typed in keeps its caret
}

// digitos counts all the digits and decimales those after the comma, so the integer part may have
// digitos - decimales of them.
struct CasoSalida {
    const char* formato;
    qint32 digitos;
    qint32 decimales;
    QString texto;
    QString esperado;
};

TEST(ctlTextBox, RewriteOnLeavingCutsToTheDigitLimits) {
    // The integer part loses digits from the left and the decimals from the right. With 5 and 2,
    // "-1.234,567" has room for three integer digits: 1234 becomes 234, 567 becomes 56, and the
    // sign stays, giving "-234,56". A single point counts as the decimal separator, so "1.500"
    // without decimals gives "1", while the two points of "1.500.000" separate thousands and its
    // last three digits remain.
    const std::vector<CasoSalida> casos = {
        {"IMPORTE", 5, 2, "123,45", "123,45"},
        {"IMPORTE", 5, 2, "1.234,5", "234,5"},
        {"IMPORTE", 5, 2, "12,345", "12,34"},
        {"IMPORTE", 5, 2, "-1.234,567", "-234,56"},
        {"IMPORTE", 5, 2, ",125", "0,12"},
        {"IMPORTE", 5, 2, "-,5", "-,5"},
        {"NUMERO", 3, 0, "1.5", "1"},
        {"NUMERO", 3, 0, "1.500", "1"},
        {"NUMERO", 3, 0, "1.500.000", "000"},
        {"NUMERO", 3, 0, "12", "12"},
        {"NUMERO", 0, 0, "123456,789", "123456,789"},  // no limits: never cut
        {"NUMERO", 2, 2, "123", "123"},
        {"IMPORTE", 5, 2, "   ", "   "},
        {"CODIGO", 1, 0, "12345", "12345"},
        // A lone point is the decimal separator the box took: it becomes the comma.
        {"IMPORTE", 0, 0, "12.5", "12,5"},
        {"IMPORTE", 6, 2, "1.5", "1,5"},
        {"IMPORTE", 6, 2, "1.234,5", "1.234,5"},
    };
    for (const CasoSalida& caso : casos) {
        SCOPED_TRACE(caso.texto.toStdString());
        ctlTextBox box;
        box.strFormato(caso.formato);
        box.lngNumeroMaximoDigitos(caso.digitos);
        box.lngDecimales(caso.decimales);
        // setText goes past the key filter, which would refuse the digits beyond the limits, so
        // the rewriting on leaving receives values that need cutting.
        box.txt()->setText(caso.texto);
        enfocar(box);
        salir(box);
        EXPECT_EQ(box.txt()->text(), caso.esperado);
    }
}

TEST(ctlTextBox, AmountTypedWithAPointReadsAsTyped) {
    ctlTextBox box;
    box.lngMaxLength(20);
    box.strFormato("IMPORTE");
    box.lngNumeroMaximoDigitos(9);
    box.lngDecimales(2);
    enfocar(box);
    // The filter takes the point as typed; leaving turns "12.5" into "12,5", and the conversion
    // reads that as twelve and a half.
    teclear(box, "12.5");
    salir(box);
    EXPECT_EQ(FCC::curPAN_MEM_Currency(box.Text(), 2), vb::Currency::fromDouble(12.5));
}

TEST(ctlTextBox, KeystrokesBeyondTheDigitLimitsAreRefused) {
    ctlTextBox box;
    // Well above the text typed, so any refusal below comes from the digit limits and not from the
    // length.
    box.lngMaxLength(20);
    box.strFormato("IMPORTE");
    box.booSigno(true);
    box.lngNumeroMaximoDigitos(5);
    box.lngDecimales(2);
    // Five digits with two decimals leave three for the integer part: 4 and 5 are refused, and the
    // sign uses up no digit.
    teclear(box, "-12345");
    EXPECT_EQ(box.txt()->text(), "-123");
    // The comma opens the decimals, 4 and 5 fill them, and 6 and 7 are refused.
    teclear(box, ",4567");
    EXPECT_EQ(box.txt()->text(), "-123,45");
    salir(box);
    EXPECT_EQ(box.txt()->text(), "-123,45");
    // Typing at the start of a full integer part is refused too.
    box.txt()->setCursorPosition(1);
    teclear(box, "9");
    EXPECT_EQ(box.txt()->text(), "-123,45");
}

TEST(ctlTextBox, PastedTextGoesThroughTheFilter) {
    ctlTextBox box;
    box.lngMaxLength(10);
    box.strFormato("NUMERO");
    box.lngNumeroMaximoDigitos(4);
    QApplication::clipboard()->setText("12a");
    QTest::keyClick(box.txt(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.txt()->text(), "");  // one refused character refuses the paste
    // The outer blank and the line end are removed before the filter looks at the text; otherwise
    // they would refuse the whole paste. The four digits left just fill the limit.
    QApplication::clipboard()->setText(" 1234\r\n");
    QTest::keyClick(box.txt(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.txt()->text(), "1234");
    box.Text("");
    EXPECT_FALSE(box.Pegar("12345"));  // beyond the digit limit: nothing is cut silently
    EXPECT_EQ(box.txt()->text(), "");

    ctlTextBox texto;
    texto.lngMaxLength(5);
    texto.booMayusculas(true);
    EXPECT_TRUE(texto.Pegar("abñ"));
    EXPECT_EQ(texto.txt()->text(), "ABÑ");
    // Three of the five places are taken, so three more characters do not fit and none of them is
    // inserted.
    EXPECT_FALSE(texto.Pegar("xyz"));  // longer than the room left
    EXPECT_EQ(texto.txt()->text(), "ABÑ");
}

TEST(ctlTextBox, ChangeRaisedByTypingWritingAndRewriting) {
    ctlTextBox box;
    box.lngMaxLength(10);
    box.strFormato("NUMERO");
    box.lngNumeroMaximoDigitos(2);
    QSignalSpy cambios(&box, &ctlTextBox::Change);
    // Trimming happens before the text is set, so the write raises one Change and not two.
    box.Text(" 123 ");
    EXPECT_EQ(box.txt()->text(), "123");
    EXPECT_EQ(cambios.count(), 1);
    // The limit of two digits cuts "123" to "23" on leaving, and this rewriting raises Change as
    // well.
    salir(box);
    EXPECT_EQ(box.txt()->text(), "23");
    EXPECT_EQ(cambios.count(), 2);
    box.Text("");
    teclear(box, "7");
    // Emptying the box is the third change and the typed 7 the fourth.
    EXPECT_EQ(cambios.count(), 4);
}

TEST(ctlTextBox, EnabledColourCodeAndAlignment) {
    ctlTextBox box;
    box.lngBackColor(0x0000FF);
    EXPECT_EQ(box.txt()->palette().color(QPalette::Base), QColor(255, 0, 0));
    // Disabling replaces the red background with white, yet a colour set afterwards is still
    // taken.
    box.Enabled(false);
    EXPECT_FALSE(box.Enabled());
    EXPECT_EQ(box.lngBackColor(), 0xFFFFFF);
    box.lngBackColor(0xC0C0C0);
    EXPECT_EQ(box.lngBackColor(), 0xC0C0C0);

    box.strCodigo(" 12ab ");
    EXPECT_EQ(box.strCodigo(), "12AB");
    // The code is read as the number it begins with, and the letters after it are ignored.
    EXPECT_EQ(box.lngCodigo(), 12);
    box.strCodigo("abc");
    EXPECT_EQ(box.lngCodigo(), 0);
    // Halves round to the even number: 2.5 gives 2 here and 3.5 gives 4 below.
    box.strCodigo("2.5");
    EXPECT_EQ(box.lngCodigo(), 2);
    // The blank between digits is skipped, and e5 is not read as an exponent.
    box.strCodigo("1 2e5");
    EXPECT_EQ(box.lngCodigo(), 12);
    box.strCodigo("3.5x");
    EXPECT_EQ(box.lngCodigo(), 4);
    // Beyond the range of a 32-bit integer: the result is 0 rather than a wrapped number.
    box.strCodigo("99999999999");
    EXPECT_EQ(box.lngCodigo(), 0);

    box.intAlineacion(1);
    EXPECT_TRUE(box.txt()->alignment() & Qt::AlignRight);
    box.booTabStop(false);
    EXPECT_FALSE(box.booTabStop());
    box.strToolTipText("ayuda");
    EXPECT_EQ(box.txt()->toolTip(), "ayuda");
    // Shown first because Qt holds back the resize event of a hidden widget until it is shown, and
    // the inner edit follows the size of the box.
    box.show();
    box.resize(120, 30);
    EXPECT_EQ(box.txt()->size(), QSize(120, 30));
}

TEST(ctlTextBox, EnfocarTakesTheFocus) {
    QWidget ventana;
    auto* box = new ctlTextBox(&ventana);
    auto* otro = new QLineEdit(&ventana);
    box->Text("5");
    ventana.show();
    ventana.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    // Puts the focus elsewhere first, so that Enfocar has a real change of focus to make.
    otro->setFocus();
    box->Enfocar();
    EXPECT_TRUE(box->txt()->hasFocus());
    EXPECT_EQ(box->strValorGotFocus(), "5");
    EXPECT_EQ(box->txt()->selectedText(), "5");
    box->strFormato("IMPORTE");
    box->Text("7.25");
    otro->setFocus();  // a real change of focus rewrites the amount and repaints the box
    EXPECT_EQ(box->Text(), "7,25");
    EXPECT_EQ(box->txt()->palette().color(QPalette::Base), QColor(255, 255, 255));
}

}  // namespace

namespace {

// A box in a shown, active window beside another box that holds the focus.
struct VentanaConCaja {
    // Declared first because the two boxes take it as parent while they are constructed. It also
    // owns and deletes them, so there is no destructor.
    QWidget ventana;
    ctlTextBox* box = new ctlTextBox(&ventana);
    QLineEdit* otro = new QLineEdit(&ventana);
    VentanaConCaja() {
        box->setGeometry(10, 10, 150, 24);
        box->lngMaxLength(20);
        otro->setGeometry(10, 50, 150, 24);
        ventana.resize(200, 100);
        ventana.show();
        ventana.activateWindow();
        // EXPECT and not ASSERT: the fatal form returns from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&ventana));
        otro->setFocus();
    }
};

TEST(ctlTextBox, AClickIntoTheBoxSelectsItsTextAsTabbingInDoes) {
    struct Caso { const char* formato; QString valor; QString tecleado; QString esperado; };
    for (const Caso& c : {Caso{"IMPORTE", "0,00", "30000", "30000"}, Caso{"TEXTO", "ANTIGUO", "NUEVO", "NUEVO"},
                          Caso{"NUMERO", "12", "7", "7"}}) {
        SCOPED_TRACE(c.formato);
        VentanaConCaja v;
        v.box->strFormato(c.formato);
        v.box->lngNumeroMaximoDigitos(15);
        v.box->lngDecimales(2);
        v.box->Text(c.valor);
        // The click lands towards the right of the box, where a plain click would only place the
        // caret. With the old value selected, "30000" replaces "0,00" instead of being added to
        // it.
        QTest::mouseClick(v.box->txt(), Qt::LeftButton, {}, QPoint(100, 12));
        ASSERT_TRUE(v.box->txt()->hasFocus());
        EXPECT_EQ(v.box->txt()->selectedText(), c.valor);
        teclear(*v.box, c.tecleado);
        EXPECT_EQ(v.box->txt()->text(), c.esperado);
        // Once in, a click places the caret as usual.
        QTest::mouseClick(v.box->txt(), Qt::LeftButton, {}, QPoint(2, 12));
        EXPECT_FALSE(v.box->txt()->hasSelectedText());
    }
}

TEST(ctlTextBox, TheBoxAWindowOpensInHasItsTextSelectedAndKeepsItsCaretWhenTheWindowComesBack) {
    QWidget ventana;
    auto* box = new ctlTextBox(&ventana);
    auto* otro = new ctlTextBox(&ventana);
    box->setGeometry(10, 10, 150, 24);
    otro->setGeometry(10, 50, 150, 24);
    for (ctlTextBox* b : {box, otro}) {
        b->strFormato("IMPORTE");
        b->lngNumeroMaximoDigitos(15);
        b->lngDecimales(2);
        b->lngMaxLength(20);
        b->Text("0,00");
    }
    ventana.show();
    ventana.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    // Nothing has called setFocus: activating the window gives the focus to the first box in the
    // tab order, the one created first.
    ASSERT_TRUE(box->txt()->hasFocus());
    EXPECT_EQ(box->txt()->selectedText(), "0,00");
    EXPECT_EQ(box->strValorGotFocus(), "0,00");
    teclear(*box, "40000");
    EXPECT_EQ(box->txt()->text(), "40000");
    // Another window to the front and back: the caret stays where the typing left it.
    QWidget delante;
    delante.show();
    delante.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&delante));
    ventana.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    ASSERT_TRUE(box->txt()->hasFocus());
    EXPECT_FALSE(box->txt()->hasSelectedText());
    // The caret is after the fifth character of "40000". Selecting again on return would make the
    // next key erase what was typed.
    EXPECT_EQ(box->txt()->cursorPosition(), 5);
    // A box the focus moved to while its window was at the back gains it on the way back.
    delante.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&delante));
    // In a window at the back this only records which widget will have the focus; the box gets its
    // FocusIn when the window becomes active again.
    otro->txt()->setFocus();
    ventana.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    ASSERT_TRUE(otro->txt()->hasFocus());
    EXPECT_EQ(otro->txt()->selectedText(), "0,00");
}

TEST(ctlTextBox, TheBoxShortcutsPassTheKeyFilterOfRestrictedBoxes) {
    // Each kind refuses the letters of the shortcuts as characters.
    for (const char* formato : {"IMPORTE", "NUMERO", "CODIGO"}) {
        SCOPED_TRACE(formato);
        VentanaConCaja v;
        v.box->strFormato(formato);
        v.box->Text("1234");
        v.box->Enfocar();
        // Enfocar has selected the text, so the selection is dropped to make sure that Ctrl+A is
        // what restores it.
        v.box->txt()->deselect();
        QTest::keyClick(v.box->txt(), Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(v.box->txt()->selectedText(), "1234");
        // Emptied so that the text found next can only come from Ctrl+C.
        QApplication::clipboard()->clear();
        QTest::keyClick(v.box->txt(), Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), "1234");
        QTest::keyClick(v.box->txt(), Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(v.box->txt()->text(), "");
        QTest::keyClick(v.box->txt(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(v.box->txt()->text(), "1234");
        // Delete and the letters themselves: an editing key passes, a letter does not.
        v.box->txt()->setCursorPosition(0);
        v.box->Text("56");
        v.box->txt()->setCursorPosition(0);
        // Delete removes the 5 after the caret and the plain A is refused, which leaves "6".
        QTest::keyClick(v.box->txt(), Qt::Key_Delete);
        QTest::keyClick(v.box->txt(), Qt::Key_A);
        EXPECT_EQ(v.box->txt()->text(), "6");
    }
}

TEST(ctlTextBox, EnfocarRunsNoEventsOfItsOwn) {
    // A call from a window being shown must not deliver the events waiting behind it.
    VentanaConCaja v;
    bool entregado = false;
    // Queued, so it runs only when events are processed. If Enfocar processed them, the flag would
    // already be set on its return.
    QMetaObject::invokeMethod(&v.ventana, [&] { entregado = true; }, Qt::QueuedConnection);
    v.box->Enfocar();
    EXPECT_TRUE(v.box->txt()->hasFocus());
    EXPECT_FALSE(entregado);
    // Proves that the call was really waiting; without this step the check above could pass with
    // nothing queued.
    QApplication::processEvents();
    EXPECT_TRUE(entregado);
}

}  // namespace
