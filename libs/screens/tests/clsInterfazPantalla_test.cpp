/*
 * Runs the screen interface against real widgets and a small definitions database, in both
 * directions between a data set and the controls. Each transfer test prepares the database, loads
 * the screen manager and takes the interface of F_PRUEBA; values then travel from the data set to
 * the window by booMEM_PAN and back by booPAN_MEM. Other tests call B_Controles on single
 * controls, build grid rows and lists without a window, or load a row whose format does not exist.
 * Messages expected along the way are answered by a scripted handler that must be in place before
 * the call that raises them.
 */
#include "libs/screens/B_Controles.h"
#include "libs/screens/tests/pantallasfixture.h"
#include "libs/screens/tests/ventanaprueba.h"
#include "platform/vb/currency.h"

#include <gtest/gtest.h>

namespace {

// The screen rows must be in the database before the manager loads them, and the manager loaded
// before an interface is asked for, so SetUp keeps that order.
class Transferencia : public pantallasfixture::Fixture {
protected:
    void SetUp() override {
        crear(pantallasfixture::kPrueba);
        ASSERT_TRUE(pantallas.booCargarGestorPantallas(almacen, 2015));
        interfaz = pantallas.Interfaz(QStringLiteral("F_PRUEBA"));
    }

    InterfazPantallaPtr interfaz;
    VentanaPrueba w;
};

TEST_F(Transferencia, MemoryToScreenAndBackReturnsEveryValue) {
    auto d = datos();
    // IMPORTE uses format IMP with thousands separators, so 1234.5 must show as 1.234,50. CODIGO
    // uses COD5, of length 5 with zeros on the left, so 42 must show as 00042.
    asignar(d, "IMPORTE", QVariant::fromValue(testsupport::currency("1234.5")));
    asignar(d, "CODIGO", 42);
    asignar(d, "FECHA", QStringLiteral("31-12-2015"));
    asignar(d, "ACTIVO", true);
    asignar(d, "NOMBRE", QStringLiteral("Ana"));
    asignar(d, "TIPO", 2);
    asignar(d, "OPCION", false);
    asignar(d, "MARCA", true);
    asignar(d, "ETIQUETA", QStringLiteral("Hola"));
    asignar(d, "CANTIDAD", QVariant::fromValue(testsupport::currency("12.5")));
    asignar(d, "NOTA", QStringLiteral("nota"));
    // The button starts checked so that the false OPCION has something to clear. Qt ignores
    // setChecked(false) on the checked button of an exclusive group, so a plain call would leave
    // it on.
    w.opt[0]->setChecked(true);

    ASSERT_TRUE(interfaz->booMEM_PAN(&w, d, objetos, QStringLiteral("C")));
    EXPECT_EQ(w.txt[0]->Text(), QStringLiteral("1.234,50"));
    EXPECT_EQ(w.txt[1]->Text(), QStringLiteral("00042"));
    EXPECT_FALSE(w.txt[2]->Text().isEmpty());
    EXPECT_EQ(w.txt[3]->Text(), QStringLiteral("12,50"));
    EXPECT_EQ(w.sino->Text(), QStringLiteral("S"));
    // The combo holds the data 1, 2, 3 at the indexes 0, 1, 2, so TIPO 2 selects index 1.
    EXPECT_EQ(w.cbo->currentIndex(), 1);
    EXPECT_FALSE(w.opt[0]->isChecked()) << "N clears an option button of an exclusive group";
    EXPECT_TRUE(w.chk->isChecked());
    EXPECT_EQ(w.lbl->text(), QStringLiteral("Hola"));

    // The way back fills a fresh data set, so a value can match the first one only by having been
    // read from the screen.
    auto leido = datos();
    ASSERT_TRUE(interfaz->booPAN_MEM(&w, leido, objetos, QStringLiteral("C")));
    for (const char* p : {"CODIGO", "FECHA", "ACTIVO", "NOMBRE", "TIPO", "OPCION", "MARCA", "ETIQUETA", "NOTA"})
        EXPECT_EQ(valor(leido, p), valor(d, p)) << p;
    // The amounts are unwrapped first, so that two vb::Currency values are compared and not two
    // variants.
    for (const char* p : {"IMPORTE", "CANTIDAD"})
        EXPECT_EQ(valor(leido, p).value<vb::Currency>(), valor(d, p).value<vb::Currency>()) << p;
}

TEST_F(Transferencia, ScreenTextIsStoredWithoutAccents) {
    auto d = datos();
    // The outer blanks go, the accented letter becomes a capital A, the Ñ stays, and each quote
    // turns into a blank: this is why two blanks stand before the x.
    w.txtNombre->setText(QStringLiteral("  árbol Ñu 'x' "));
    w.txt[0]->Text(QStringLiteral("-12.5"));
    ASSERT_TRUE(interfaz->booPAN_MEM(&w, d, objetos, QStringLiteral("C")));
    EXPECT_EQ(valor(d, "NOMBRE").toString(), QStringLiteral("Arbol Ñu  x"));
    // The amount format takes a lone point as the comma and refuses the sign.
    EXPECT_EQ(valor(d, "IMPORTE").value<vb::Currency>(), vb::Currency());
    w.txt[0]->Text(QStringLiteral("12.5"));
    ASSERT_TRUE(interfaz->booPAN_MEM(&w, d, objetos, QStringLiteral("C")));
    EXPECT_EQ(valor(d, "IMPORTE").value<vb::Currency>(), testsupport::currency("12.5"));
}

// An amount the screen text cannot give fails the transfer and keeps the old
// value; the rows after it are still read.
TEST_F(Transferencia, ATextThatIsNoAmountFailsTheTransferAndKeepsTheValue) {
    auto d = datos();
    // The 7 is there beforehand so that a kept value can be told from a zero or an empty one.
    asignar(d, "IMPORTE", QVariant::fromValue(testsupport::currency("7")));
    w.txtNombre->setText(QStringLiteral("Ana"));
    // Far above what a VB Currency can hold, about 922 trillion, so the text cannot become an
    // amount although it has only digits.
    w.txt[0]->Text(QStringLiteral("99999999999999999999999"));
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK, QStringLiteral("Importe demasiado grande"));
    EXPECT_FALSE(interfaz->booPAN_MEM(&w, d, objetos, QStringLiteral("C")));
    EXPECT_EQ(valor(d, "IMPORTE").value<vb::Currency>(), testsupport::currency("7"));
    EXPECT_EQ(valor(d, "NOMBRE").toString(), QStringLiteral("Ana"));
    // The same data set takes a good amount afterwards, so a failed transfer leaves nothing behind
    // that blocks the next one.
    w.txt[0]->Text(QStringLiteral("8"));
    EXPECT_TRUE(interfaz->booPAN_MEM(&w, d, objetos, QStringLiteral("C")));
    EXPECT_EQ(valor(d, "IMPORTE").value<vb::Currency>(), testsupport::currency("8"));
}

TEST_F(Transferencia, PreparingSetsLengthsDigitsAlignmentAndTooltips) {
    // Language E makes the tooltips come from DES_EUS, the Basque description of each property.
    pantallas.InicializarInterfaz(&w, objetos, QStringLiteral("F_PRUEBA"), QStringLiteral("E"));
    // A number of length 0 with 2 decimals on a property of length 8: room for the comma.
    EXPECT_EQ(w.txt[3]->lngMaxLength(), 9);
    EXPECT_EQ(w.txt[3]->lngNumeroMaximoDigitos(), 8);
    EXPECT_EQ(w.txt[3]->lngDecimales(), 2);
    EXPECT_EQ(w.txt[3]->strFormato(), QStringLiteral("NUMERO"));
    EXPECT_EQ(w.txt[0]->lngMaxLength(), 21);
    EXPECT_EQ(w.txt[0]->lngNumeroMaximoDigitos(), 12);
    EXPECT_FALSE(w.txt[0]->booSigno());
    EXPECT_EQ(w.txt[0]->intAlineacion(), 1);
    EXPECT_EQ(w.txt[0]->strToolTipText(), QStringLiteral("Zenbatekoa"));
    EXPECT_EQ(w.txt[1]->lngNumeroMaximoDigitos(), 0);
    EXPECT_EQ(w.txt[2]->lngMaxLength(), 10);
    // The NOMBRE row names no format, so the limit is the property's own length of 20, and its DER
    // gives the right alignment.
    EXPECT_EQ(w.txtNombre->maxLength(), 20);
    EXPECT_TRUE(w.txtNombre->alignment() & Qt::AlignRight);
    EXPECT_EQ(w.sino->strToolTipText(), QStringLiteral("Aktiboa"));
    EXPECT_EQ(w.cbo->toolTip(), QStringLiteral("Mota"));
    // A kind written in small letters gets only its tooltip.
    EXPECT_EQ(w.txtNota->maxLength(), 32767);
    // The NOTA row does carry DER, yet the alignment stays as Qt set it, like the length of 32767,
    // which is QLineEdit's default.
    EXPECT_FALSE(w.txtNota->alignment() & Qt::AlignRight);
    EXPECT_EQ(w.txtNota->toolTip(), QStringLiteral("Oharra"));
    // The language reaches only the controls that take one.
    EXPECT_EQ(w.idioma->strIdioma(), QStringLiteral("E"));
    // Setting an undeclared property on a QObject creates a dynamic one, so a language written to
    // every control without asking would show up here.
    EXPECT_FALSE(w.lbl->property("strIdioma").isValid());
}

// In these cases an option button is cleared only by N, while a check box is set only by S,
// whatever its case and outer blanks. An empty text or an X therefore sets the first and clears
// the second.
TEST_F(Transferencia, CheckAndOptionReadAlikeButWriteDifferently) {
    struct Caso {
        const char* valor;
        bool opcion;
        bool marca;
    } casos[] = {{"", true, false}, {"S", true, true}, {" s ", true, true}, {"N", false, false}, {"X", true, false}};
    for (const Caso& c : casos) {
        w.opt[0]->setChecked(!c.opcion);
        // The box starts opposite to the expected state, so a write that did nothing would be
        // noticed.
        w.chk->setChecked(!c.marca);
        B_Controles::AsignarValorControl(w.opt[0], QStringLiteral("OPTION"), QString::fromLatin1(c.valor));
        B_Controles::AsignarValorControl(w.chk, QStringLiteral("CHECK"), QString::fromLatin1(c.valor));
        EXPECT_EQ(w.opt[0]->isChecked(), c.opcion) << c.valor;
        EXPECT_EQ(w.chk->isChecked(), c.marca) << c.valor;
        // The kind is given in small letters here and in capitals above: these direct calls accept
        // both.
        EXPECT_EQ(B_Controles::strRecuperarValorControl(w.opt[0], QStringLiteral("option")),
                  c.opcion ? QStringLiteral("S") : QStringLiteral("N"));
    }
}

TEST_F(Transferencia, CombosSelectByItemData) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK);
    const QString combo = QStringLiteral("COMBO");
    // The window leaves its combo with nothing selected, which reads as an empty text.
    EXPECT_EQ(B_Controles::strRecuperarValorControl(w.cbo, combo), QString());
    B_Controles::AsignarValorControl(w.cbo, combo, QStringLiteral("2"));
    EXPECT_EQ(w.cbo->currentIndex(), 1);
    EXPECT_EQ(B_Controles::strRecuperarValorControl(w.cbo, combo), QStringLiteral("2"));
    // None of these matches an item, and each must leave the earlier selection at index 1.
    for (const char* v : {"", "X", "9", "40000"}) {
        B_Controles::AsignarValorControl(w.cbo, combo, QString::fromLatin1(v));
        EXPECT_EQ(w.cbo->currentIndex(), 1) << v;
    }
    // Four unusable values give just one message; the other three are passed over in silence.
    EXPECT_EQ(testsupport::titles(h), QStringList({QStringLiteral("Control: Asignar Valor")}));
}

TEST_F(Transferencia, AMissingControlIsReportedAndTheOtherRowsStillRun) {
    // A deleted child removes itself from its parent, so the window will not delete it again. The
    // pointer w.lbl must not be used after this.
    delete w.lbl;
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK, QStringLiteral("lbl"));
    auto d = datos();
    asignar(d, "NOMBRE", QStringLiteral("Ana"));
    asignar(d, "CODIGO", 7);
    EXPECT_FALSE(interfaz->booMEM_PAN(&w, d, objetos, QStringLiteral("C")));
    EXPECT_EQ(testsupport::titles(h), QStringList({QStringLiteral("Asignar control")}));
    EXPECT_EQ(w.txtNombre->text(), QStringLiteral("Ana"));
    EXPECT_EQ(w.txt[1]->Text(), QStringLiteral("00007"));
}

TEST_F(Transferencia, GridRowsAndListsKeepEveryCellInPlace) {
    // The GRID rows name no real control: their INDICE, 0 to 2, is the position of the cell.
    const InterfazPantallaPtr grid = pantallas.Interfaz(QStringLiteral("GRID"));
    auto d = datos();
    asignar(d, "CODIGO", 7);
    asignar(d, "NOMBRE", QStringLiteral("Ana"));
    // A zero amount is an empty first cell: the row starts with a tab.
    EXPECT_EQ(grid->strMEM_GRID(d, objetos, QStringLiteral("C")), QStringLiteral("\t00007\tAna"));
    auto lista = vb::Collection::create();
    // An entry already in the list shows that MEM_LIST appends and does not start the list afresh.
    lista->Add(QStringLiteral("antes"));
    grid->MEM_LIST(d, objetos, QStringLiteral("C"), lista);
    EXPECT_EQ(testsupport::texts(lista), QStringList({QStringLiteral("antes"), QString(), QStringLiteral("00007"),
                                                      QStringLiteral("Ana")}));
    grid->MEM_LIST(d, objetos, QStringLiteral("C"), nullptr);

    // A value missing from the data set is reported and its cell stays, empty.
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK);
    // The value is taken out of the instance itself, so the definition still has CODIGO but the
    // data does not.
    d->collection(QStringLiteral("EJ"))->Remove(QStringLiteral("CODIGO"));
    EXPECT_EQ(grid->strMEM_GRID(d, objetos, QStringLiteral("C")), QStringLiteral("\t\tAna"));
    EXPECT_EQ(testsupport::titles(h), QStringList({QStringLiteral("Transferencia")}));
}

}  // namespace

namespace {

using FormatoAusente = pantallasfixture::Fixture;

// The only screen row names the format NADA, which no format row defines. Loading still succeeds
// after one message, and two more come up while the window is prepared and filled. The text is
// transferred all the same, with the length 20 taken from the definition of EJ.NOMBRE.
TEST_F(FormatoAusente, IsReportedAtEachTransferAndTheControlTakesThePropertysLength) {
    crear("INSERT INTO INTERFACES_PAN VALUES ('F_PRUEBA', 'EJ', 'NOMBRE', 'txtNombre', -1, 'TEXTBOX', 'NADA', '');");
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK, QStringLiteral("Su formato 'NADA'"));
    ASSERT_TRUE(pantallas.booCargarGestorPantallas(almacen, 2015));
    VentanaPrueba w;
    // Both answers are queued ahead, since the messages appear inside the two calls below.
    h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK);
    pantallas.InicializarInterfaz(&w, objetos, QStringLiteral("F_PRUEBA"), QStringLiteral("C"));
    auto d = datos();
    asignar(d, "NOMBRE", QStringLiteral("Ana"));
    EXPECT_TRUE(pantallas.Interfaz(QStringLiteral("F_PRUEBA"))->booMEM_PAN(&w, d, objetos, QStringLiteral("C")));
    EXPECT_EQ(testsupport::titles(h), QStringList({QStringLiteral("Cargar Interfaces"), QString(), QString()}));
    EXPECT_EQ(w.txtNombre->maxLength(), 20);
    EXPECT_EQ(w.txtNombre->text(), QStringLiteral("Ana"));
}

}  // namespace
