// The texts of recorded findings, the listings and the continue dialog.
#include "libs/errors/clsListaErrores.h"

#include "libs/errors/tests/BaseErrores.h"

#include <gtest/gtest.h>

namespace {

// A lone carriage return parts the field line from the error line inside a box text. The question
// of the continue dialog is set off by full CR LF pairs instead, so the two breaks are not
// interchangeable in the expected texts.
const QString CR = QString(QChar(13));

// Each test starts from a newly loaded manager and an empty list of findings. Findings go in
// through agregar and are read back by position, and the manager is passed again to every call
// that makes a text.
class TextosErrores : public ::testing::Test {
protected:
    void SetUp() override {
        // A null manager ends SetUp here, before it is used to create the list, and the test body
        // is then not run.
        gestor = base.cargado();
        ASSERT_TRUE(gestor);
        lista = gestor->objCrearListaErrores();
    }
    void agregar(qint32 codigo, const char* objeto, const char* campo, const char* complemento = "",
                 bool mostrar = true) {
        // The object and field indexes are 0 and there is no second field, value or extra
        // collection. The assertion ends this helper only, so a refused finding is reported but
        // the calling test goes on.
        ASSERT_TRUE(lista->booAgregarError(codigo, objeto, 0, campo, "", 0, 0, "", "", complemento, nullptr, mostrar));
    }
    // Positions count from 1, in the order the findings were added. The result is used without a
    // check, so a test must only ask for positions it has filled.
    RegErrorPtr reg(qint32 posicion) const { return lista->colErrores()->Item(qsizetype(posicion)).value<RegErrorPtr>(); }

    // Codes of our own: a text of two lines, and texts that end in a full stop.
    BaseErrores base{"INSERT INTO LISTA_ERRORES VALUES (70, 'Primera' || char(13) || char(10) || 'segunda', "
                     "'Lehena', 'MENSAJE', 700);"
                     "INSERT INTO LISTA_ERRORES VALUES (71, 'Valor demasiado largo para el campo.', "
                     "'Balioa luzeegia da eremurako.  ', 'GRAVE', 710);"};
    GestorErroresPtr gestor;
    ListaErroresPtr lista;
};

TEST_F(TextosErrores, MessageBoxTextInBothLanguages) {
    // The same code is recorded for a named field, for "$GENERAL" and for "$AVISO", which lead to
    // the three labels checked below. The complement "b12" comes out in capitals after a full stop
    // and a space.
    agregar(7, "DECLARANTE", "NIF", "b12");
    agregar(7, "DECLARANTE", "$GENERAL", "b12");
    agregar(7, "DECLARANTE", "$AVISO");
    QString campo = "antes";
    EXPECT_EQ(reg(1)->strMsgBox(*gestor, "C", campo), "Campo: NIF del declarante" + CR + "El NIF no es correcto. B12");
    // The last argument gives back the field's name, so that a caller can tell which field the
    // text is about.
    EXPECT_EQ(campo, "NIF");
    // A generic field leaves the caller's field name alone.
    campo = "antes";
    EXPECT_EQ(reg(2)->strMsgBox(*gestor, "C", campo), "Error: El NIF no es correcto. B12");
    EXPECT_EQ(campo, "antes");
    EXPECT_EQ(reg(2)->strMsgBox(*gestor, "E", campo), "Akatsa: IFZ ez da zuzena. B12");
    // With no complement nothing is appended, not even the full stop.
    EXPECT_EQ(reg(3)->strMsgBox(*gestor, "E", campo), "Oharra: IFZ ez da zuzena");
    // Only "E" itself is Basque.
    EXPECT_EQ(reg(1)->strMsgBox(*gestor, "e", campo), "Campo: NIF del declarante" + CR + "El NIF no es correcto. B12");
    EXPECT_EQ(reg(1)->strMsgBox(*gestor, "E", campo), "Eremua: Aitorlearen IFZ" + CR + "IFZ ez da zuzena. B12");
}

// One full stop between the description and its complementary text, whether
// the description ends in one or not, in the box and in the parts.
TEST_F(TextosErrores, OneFullStopBeforeTheComplementaryText) {
    // The stored Spanish text of code 71 ends in a full stop, its Basque text in a full stop and
    // two spaces, and the text of code 7 in neither. All three must join the complement the same
    // way: "eremurako.  " plus the complement gives "eremurako. ADMITE 60 Y TIENE 61".
    agregar(71, "DECLARANTE", "$GENERAL", "admite 60 y tiene 61");
    agregar(71, "DECLARANTE", "$GENERAL");
    agregar(7, "DECLARANTE", "$GENERAL", "admite 9 y tiene 10");
    const struct {
        int registro;
        const char* idioma;
        const char* esperado;
    } casos[] = {
        {1, "C", "Valor demasiado largo para el campo. ADMITE 60 Y TIENE 61"},
        {1, "E", "Balioa luzeegia da eremurako. ADMITE 60 Y TIENE 61"},
        {2, "C", "Valor demasiado largo para el campo."},
        {3, "C", "El NIF no es correcto. ADMITE 9 Y TIENE 10"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.registro);
        QString campo, desCampo, desError, tipo;
        // The label belongs to the box text only, as ObtenerPartesError gives the description
        // without it. It is therefore added to the expected text for the box and left out for the
        // parts.
        const QString etiqueta = QString::fromLatin1(c.idioma) == "E" ? QStringLiteral("Akatsa: ") : QStringLiteral("Error: ");
        EXPECT_EQ(reg(c.registro)->strMsgBox(*gestor, c.idioma, campo), etiqueta + c.esperado);
        lista->ObtenerPartesError(*gestor, c.registro, c.idioma, desCampo, desError, tipo);
        // Spaces at either end are ignored in the parts, while the box text above has to match to
        // the last character.
        EXPECT_EQ(desError.trimmed(), c.esperado);
        EXPECT_FALSE(desError.contains("..")) << desError.toStdString();
    }
}

TEST_F(TextosErrores, AManagerWithoutTheCodeGivesNoText) {
    agregar(7, "DECLARANTE", "NIF");
    // This manager has had nothing loaded into it, so code 7, known to the manager that made the
    // list, is unknown here.
    auto otro = std::make_shared<clsGestorErrores>();
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    // Two boxes are expected in this order: the lookup reports the missing code, then strMsgBox
    // reports its own failure and gives an empty text.
    h.answerMessage(ui::Answer::OK, "No existe el error con código 7").answerMessage(ui::Answer::OK);
    QString campo;
    EXPECT_EQ(reg(1)->strMsgBox(*otro, "C", campo), "");
    EXPECT_EQ(titulos(h), QStringList({"Propiedad Obtener Error", "strMsgBox"}));
}

TEST_F(TextosErrores, PartsOfARecord) {
    agregar(7, "DECLARANTE", "NIF");
    agregar(18, "DEC130", "$GENERAL", "ver");
    // The texts start as "x" so that a part left unwritten shows up, above all the field
    // description, which must become empty for a generic record.
    QString desCampo = "x", desError = "x", tipo = "x";
    lista->ObtenerPartesError(*gestor, 1, "C", desCampo, desError, tipo);
    EXPECT_EQ(desCampo, "NIF del declarante");
    EXPECT_EQ(desError, "El NIF no es correcto");
    EXPECT_EQ(tipo, "GRAVE");
    lista->ObtenerPartesError(*gestor, 2, "E", desCampo, desError, tipo);
    EXPECT_EQ(desCampo, "");
    EXPECT_EQ(desError, "2015 ekitaldiko aitorpenak ez du zenbatekorik. VER");
    // These are the positions just outside the two records. The call for 0 finds the error text
    // and type of record 2 still in the variables, so it has to clear them and not merely return.
    for (qint32 fuera : {0, 3}) {
        lista->ObtenerPartesError(*gestor, fuera, "C", desCampo, desError, tipo);
        EXPECT_EQ(desCampo + desError + tipo, "");
    }
}

TEST_F(TextosErrores, ListingsByTypeAndTheGenericListing) {
    // The four findings are a grave error, a warning that is not to be shown, a message and
    // another grave error. The type comes from the definition of the code, not from the call that
    // records it.
    agregar(7, "DECLARANTE", "NIF");
    agregar(50, "DECLARANTE", "NOMBRE", "", false);
    agregar(70, "DEC130", "$GENERAL");
    agregar(5, "DECLARANTE", "$GENERAL");
    // Only the first and fourth findings are grave, and they keep the order in which they were
    // recorded. The message of code 70 appears in neither of the two listings by type.
    EXPECT_EQ(textos(lista->colListadoErrores(*gestor, "C")),
              QStringList({"Campo: NIF del declarante" + CR + "El NIF no es correcto",
                           "Error: Primero en orden de error"}));
    // Records not meant to be shown are listed all the same.
    EXPECT_EQ(textos(lista->colListadoAvisos(*gestor, "C")),
              QStringList({"Campo: Apellidos y nombre" + CR + "Compruebe el dato"}));

    // The generic listing has one keyed collection for each finding, whatever its type, in
    // recording order.
    const vb::CollectionPtr lineas = lista->colListadoGenerico(*gestor, "C");
    ASSERT_EQ(lineas->Count(), 4);
    const vb::CollectionPtr primera = lineas->collection(1);
    EXPECT_EQ(primera->Keys(), QStringList({"TIPO", "MENSAJE_COMPLETO", "DES_CAMPO", "DES_ERROR", "MOSTRAR"}));
    // The full message is a single line: the carriage return that parts field and error in the box
    // becomes a space.
    EXPECT_EQ(primera->Item("MENSAJE_COMPLETO").toString(), "Campo: NIF del declarante El NIF no es correcto");
    EXPECT_EQ(primera->Item("DES_CAMPO").toString(), "NIF del declarante");
    EXPECT_EQ(primera->Item("DES_ERROR").toString(), "El NIF no es correcto");
    EXPECT_EQ(primera->Item("TIPO").toString(), "GRAVE");
    EXPECT_EQ(lineas->collection(2)->Item("TIPO").toString(), "AVISO");
    // The flag given when the finding was recorded travels with the line, so the reader of the
    // listing can decide whether to show it.
    EXPECT_FALSE(lineas->collection(2)->Item("MOSTRAR").toBool());
    // The stored text holds a CR LF pair. The CR turns into a space and the LF into a full stop,
    // which gives "Primera .segunda".
    EXPECT_EQ(lineas->collection(3)->Item("MENSAJE_COMPLETO").toString(), "Error: Primera .segunda");
    EXPECT_EQ(lineas->collection(3)->Item("TIPO").toString(), "MENSAJE");
    // The stored " grave " is listed as a grave error.
    EXPECT_EQ(lineas->collection(4)->Item("TIPO").toString(), "GRAVE");
    // A second call still gives 4 lines and not 8, so each call builds its own listing. An empty
    // list gives an empty collection, not a null one.
    EXPECT_EQ(lista->colListadoGenerico(*gestor, "C")->Count(), 4);
    EXPECT_EQ(gestor->objCrearListaErrores()->colListadoGenerico(*gestor, "C")->Count(), 0);
}

TEST_F(TextosErrores, FirstErrorAndFirstWarningTexts) {
    EXPECT_EQ(lista->strMensajePrimerError(*gestor, "C"), "");
    EXPECT_EQ(lista->strMensajePrimerAviso(*gestor, "C"), "");
    // The warning is recorded before the error, so each method has to look for the first finding
    // of its own type instead of taking the first record.
    agregar(50, "DEC130", "$AVISO");
    agregar(18, "DEC130", "$GENERAL");
    EXPECT_EQ(lista->strMensajePrimerError(*gestor, "C"), "Error: La declaración del ejercicio 2015 no tiene importes");
    EXPECT_EQ(lista->strMensajePrimerAviso(*gestor, "E"), "Oharra: Egiaztatu datua");
}

TEST_F(TextosErrores, FlatDescriptionOfARecord) {
    auto extra = vb::Collection::create();
    ASSERT_TRUE(lista->booAgregarError(7, "DECLARANTE", -2, "NIF", "", 3, 0, "b12", "", "", extra));
    // With one record, positions 0 and 2 lie on either side of the valid range and give a null
    // pointer.
    EXPECT_FALSE(lista->objPropiedadesRegistro(0, *gestor, "C"));
    EXPECT_FALSE(lista->objPropiedadesRegistro(2, *gestor, "C"));
    const PropiedadesErrorPtr p = lista->objPropiedadesRegistro(1, *gestor, "C");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->strObjeto_Nombre, "DECLARANTE");
    EXPECT_EQ(p->strObjeto_Descripcion, "Declarante");
    // Both indexes come back as text, the sign included, and the unused second field still has the
    // index "0".
    EXPECT_EQ(p->strObjeto_Index, "-2");
    EXPECT_EQ(p->strCampo_Nombre, "NIF");
    EXPECT_EQ(p->strCampo_Index, "3");
    EXPECT_EQ(p->strCampo_Descripcion, "NIF del declarante");
    EXPECT_EQ(p->strCampo_Valor, "B12");
    EXPECT_EQ(p->strCampoAdicional_Nombre + p->strCampoAdicional_Descripcion + p->strCampoAdicional_Valor, "");
    EXPECT_EQ(p->strCampoAdicional_Index, "0");
    EXPECT_EQ(p->strError_Tipo, "GRAVE");
    EXPECT_EQ(p->strError_Codigo, 7);
    // The value "b12" was given as the field's value and not as a complement, so it does not
    // follow the description here.
    EXPECT_EQ(p->strError_Descripcion, "El NIF no es correcto");
    EXPECT_EQ(p->colValoresAdicionales, extra);
}

// --- the continue dialog --------------------------------------------------------

struct Dialogo {
    // The flags start as a dialog with nothing to show must leave them: not grave, go on, no
    // focus. MessagesAloneShowNothing compares a run against these defaults.
    bool grave = false, continuar = true, enfocar = false;
    // The "x" tells a text that was emptied from one that was never written.
    QString objeto = "x", propiedad = "x";
};

class DialogoErrores : public TextosErrores {
protected:
    // Runs the dialog once on the findings recorded so far and gathers its five output arguments.
    // The fixed "Declarante" is the title expected on the box.
    Dialogo ejecutar(const QString& idioma = "C", bool simbolo = false) {
        Dialogo d;
        lista->GestionMensaje(idioma, "Declarante", d.grave, d.continuar, d.enfocar, d.objeto, d.propiedad, simbolo);
        return d;
    }
    // Keeps the boxes of successive runs until clear is called, so the indexes into messages go on
    // counting from one run to the next.
    ui::ScriptedHandler h;
};

TEST_F(DialogoErrores, AGraveErrorIsShownAloneAndStops) {
    // The warning is recorded first and must still give way to the grave error, whose field is the
    // one that gets the focus.
    agregar(50, "DECLARANTE", "NIF");
    agregar(3, "DECLARANTE", "NOMBRE");
    ui::ScopedHandler s(h);
    // The last argument changes the icon alone: Exclamation in the first run, Critical in the
    // second.
    for (bool simbolo : {false, true}) {
        h.answerMessage(ui::Answer::OK);
        const Dialogo d = ejecutar("C", simbolo);
        EXPECT_TRUE(d.grave);
        EXPECT_FALSE(d.continuar);
        EXPECT_TRUE(d.enfocar);
        EXPECT_EQ(d.objeto, "DECLARANTE");
        EXPECT_EQ(d.propiedad, "NOMBRE");
    }
    ASSERT_EQ(h.messages().size(), 2u);
    EXPECT_EQ(h.messages()[0].text, "Campo: Apellidos y nombre" + CR + "Escriba los apellidos y el nombre");
    EXPECT_EQ(h.messages()[0].title, "Declarante");
    EXPECT_EQ(h.messages()[0].buttons, ui::Buttons::OK);
    EXPECT_EQ(h.messages()[0].icon, ui::Icon::Exclamation);
    EXPECT_EQ(h.messages()[1].icon, ui::Icon::Critical);
}

TEST_F(DialogoErrores, AGraveErrorOnTheWholeObjectFocusesNothing) {
    agregar(18, "DEC130", "$GENERAL");
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK, "Error: La declaración");
    const Dialogo d = ejecutar();
    // "$GENERAL" names no field to go to, so the focus flag stays off and the property is empty,
    // but the object is still reported.
    EXPECT_FALSE(d.enfocar);
    EXPECT_EQ(d.propiedad, "");
    EXPECT_EQ(d.objeto, "DEC130");
}

TEST_F(DialogoErrores, WarningsOfOneCodeAreAskedAboutOnce) {
    // Three findings share code 50, so there is one question, worded after the first of them.
    for (const char* campo : {"NIF", "NOMBRE", "CUENTA"}) agregar(50, "DECLARANTE", campo);
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::Yes);
    const Dialogo d = ejecutar();
    EXPECT_FALSE(d.grave);
    EXPECT_TRUE(d.continuar);
    // After a Yes no focus is asked for, even though the warning names a field.
    EXPECT_FALSE(d.enfocar);
    ASSERT_EQ(h.messages().size(), 1u);
    const ui::MessageRequest& m = h.messages()[0];
    EXPECT_EQ(m.text, "Campo: NIF del declarante" + CR + "Compruebe el dato\r\n\r\n¿Desea continuar?");
    EXPECT_EQ(m.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(m.defaultButton, 1);
    EXPECT_EQ(m.icon, ui::Icon::Question);
}

TEST_F(DialogoErrores, EachWarningCodeIsAskedAboutUntilTheUserStops) {
    // Code 51 is recorded first, but the box of code 50 is expected first, so the questions do not
    // follow recording order. Code 60 is a message and gets no box.
    agregar(51, "DEC130", "$AVISO");
    agregar(50, "DECLARANTE", "NOMBRE");
    agregar(60, "DECLARANTE", "NIF");
    {
        ui::ScopedHandler s(h);
        h.answerMessage(ui::Answer::Yes, "Compruebe el dato").answerMessage(ui::Answer::Yes, "Revise el ejercicio 2014");
        const Dialogo d = ejecutar();
        EXPECT_TRUE(d.continuar);
        EXPECT_FALSE(d.enfocar);
        // The field named by the first warning stays when a later one is generic.
        EXPECT_EQ(d.propiedad, "NOMBRE");
        // The object does follow the last warning asked about, unlike the property above.
        EXPECT_EQ(d.objeto, "DEC130");
    }
    // Drops the boxes of the run before, so that messages()[1] below is the second box of the new
    // run.
    h.clear();
    {
        ui::ScopedHandler s(h);
        h.answerMessage(ui::Answer::Yes).answerMessage(ui::Answer::No, "Oharra: Berrikusi 2014 ekitaldia");
        const Dialogo d = ejecutar("E");
        EXPECT_FALSE(d.continuar);
        // A No asks for the focus even here, where the warning refused is the generic one.
        EXPECT_TRUE(d.enfocar);
        EXPECT_TRUE(h.messages()[1].text.endsWith("\r\n\r\nJarraitu nahi duzu?"));
    }
    h.clear();
    {
        ui::ScopedHandler s(h);
        // A No to the first question ends the dialog, so the object is still that of code 50 and
        // code 51 is not reached.
        h.answerMessage(ui::Answer::No);
        const Dialogo d = ejecutar();
        EXPECT_FALSE(d.continuar);
        EXPECT_TRUE(d.enfocar);
        EXPECT_EQ(d.propiedad, "NOMBRE");
        EXPECT_EQ(d.objeto, "DECLARANTE");
    }
}

TEST_F(DialogoErrores, MessagesAloneShowNothing) {
    agregar(60, "DECLARANTE", "NIF");
    // The same three checks run on a real dialog and on the untouched defaults, so a finding of
    // message type must change none of the flags.
    for (const Dialogo& d : {ejecutar(), Dialogo()}) {
        EXPECT_FALSE(d.grave);
        EXPECT_TRUE(d.continuar);
        EXPECT_FALSE(d.enfocar);
    }
    lista->colErrores()->Clear();
    const Dialogo vacio = ejecutar();
    EXPECT_TRUE(vacio.continuar);
    // The object is emptied even when there are no findings at all, so a caller cannot keep a name
    // from an earlier run.
    EXPECT_EQ(vacio.objeto, "");
}

}  // namespace
