/*
 * Checks the record of a declarant, whose data lie in two tables: the name in PERSONAS and the
 * bank account in DECLARANTES. booBAS_MEM() loads both into one instance, booMEM_BAS() writes both
 * in one transaction and booEliminar() removes both together with the import mark. Failures half
 * way are brought about with the trigger of fallarAl(), and changes from elsewhere through otro or
 * a second workstation from puesto(). After a refusal the tests look at the box and at the rows,
 * since a save or delete that fails must leave the tables as they were.
 */
#include "common/MensajesPrograma.h"
#include "main/declarations/clsDeclarante.h"
#include "main/declarations/tests/declarantesfixture.h"

namespace {

class DeclaranteTest : public DeclarantesFixture {
protected:
    // The variant starts as an empty text, and the result of the call is not looked at; a test
    // sees a property only through the text that comes back.
    QString valor(const vb::CollectionPtr& instancia, const char* propiedad) {
        QVariant v{QString()};
        principal->objGestorObjetos->RecuperarValor("DECLARANTE", QString::fromLatin1(propiedad), v, instancia);
        return v.toString();
    }
    // A failed ASSERT leaves this helper only: the test is marked as failed but goes on with its
    // next line.
    void asignar(const vb::CollectionPtr& instancia, const char* propiedad, const QString& v) {
        ASSERT_TRUE(principal->objGestorObjetos->AsignarValor("DECLARANTE", QString::fromLatin1(propiedad), v, instancia));
    }
    // A data set holding a new declarant with the NIF and name.
    vb::CollectionPtr nuevo(const QString& nif, const QString& nombre) {
        auto instancia = vb::Collection::create();
        EXPECT_TRUE(registro().booNuevo(instancia));
        asignar(instancia, "NIF", nif);
        asignar(instancia, "NOMBRE", nombre);
        // Twenty-four blanks are an account that was not filled in, at the full length that
        // Calcular() splits.
        asignar(instancia, "CODIBAN", QString(24, QLatin1Char(' ')));
        auto datos = vb::Collection::create();
        datos->Add(instancia, "DECLARANTE");
        return datos;
    }
    // Saves without naming an instance to compare with, so the data set has to stand for what was
    // read itself; a test that needs another one calls booMEM_BAS() directly. What the call leaves
    // in importacion is not looked at.
    bool grabar(const vb::CollectionPtr& datos, bool alta, const QString& idioma = "C") {
        bool importacion = false;
        return registro().booMEM_BAS(datos, alta, idioma, importacion);
    }
    // Makes the next statement of that kind on the table fail. In SQLite, ABORT undoes the failing
    // statement but leaves the transaction open, so the statements before it disappear only if the
    // save rolls back. The trigger has a fixed name and stays until it is dropped, so a test must
    // drop it before making another.
    void fallarAl(const char* suceso, const char* tabla) {
        otro->Execute(QStringLiteral("CREATE TRIGGER FALLO BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'disco lleno'); END")
                          .arg(QString::fromLatin1(suceso), QString::fromLatin1(tabla)));
    }

    void SetUp() override {
        DeclarantesFixture::SetUp();
        registroPtr = std::make_unique<clsDeclarante>(*principal);
    }

    std::unique_ptr<clsDeclarante> registroPtr;
    clsDeclarante& registro() { return *registroPtr; }
};

TEST_F(DeclaranteTest, LoadsByNifTrimmedAndUpperCasedAndFailsWithoutDeclarantRow) {
    declarante("12345678Z", "GARCIA LOPEZ ANA");
    persona("B95000001", "SOLO PERSONA SL");
    auto instancia = vb::Collection::create();
    ASSERT_TRUE(registro().booBAS_MEM(instancia, "  12345678z "));
    EXPECT_EQ(valor(instancia, "NIF"), "12345678Z");
    EXPECT_EQ(valor(instancia, "NOMBRE"), "GARCIA LOPEZ ANA");

    // A blank NIF is no failure: it returns true and clears the declarant loaded just before into
    // the same instance.
    EXPECT_TRUE(registro().booBAS_MEM(instancia, "   "));
    EXPECT_EQ(valor(instancia, "NIF"), "");
    // This NIF has a row in PERSONAS only, and the next one has none at all. Both loads return
    // false without a box, which leaves it to the caller to say something.
    EXPECT_FALSE(registro().booBAS_MEM(instancia, "B95000001"));
    EXPECT_FALSE(registro().booBAS_MEM(instancia, "00000000T"));
    EXPECT_TRUE(avisos.messages().empty());
}

TEST_F(DeclaranteTest, NewDeclarantOverAnExistingPersonUpdatesThePersonWithoutABox) {
    // Only the PERSONAS row exists, so the NIF is not yet a declarant: the save updates the person
    // and inserts the missing DECLARANTES row.
    persona("12345678Z", "NOMBRE ANTIGUO");
    ASSERT_TRUE(grabar(nuevo("12345678Z", "NOMBRE NUEVO"), true));
    EXPECT_EQ(texto("SELECT NOMBRE FROM PERSONAS WHERE NIF = '12345678Z'"), "NOMBRE NUEVO");
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM DECLARANTES WHERE NIF = '12345678Z'"), 1);
    EXPECT_TRUE(avisos.messages().empty());
}

TEST_F(DeclaranteTest, NewDeclarantWhoseNifExistsGivesOneMessageAndWritesNothing) {
    declarante("12345678Z", "EXISTENTE");
    avisos.answerMessage(ui::Answer::OK, mensaje("CLS", 3));
    EXPECT_FALSE(grabar(nuevo("12345678Z", "OTRO NOMBRE"), true));
    ASSERT_EQ(avisos.messages().size(), 1u);
    EXPECT_EQ(avisos.messages().at(0).title, "Korvanko Foru Aldundia");
    // Makes sure that the expected text exists; with an empty one the box above would have been
    // compared with nothing.
    EXPECT_FALSE(mensaje("CLS", 3).isEmpty());
    // Said inside the save's transaction, told once it was rolled back.
    EXPECT_EQ(avisos.heldAtMessages(), std::vector<QString>{QString()});
    EXPECT_EQ(ui::keptCount(), 0);
    EXPECT_EQ(texto("SELECT NOMBRE FROM PERSONAS WHERE NIF = '12345678Z'"), "EXISTENTE");
}

TEST_F(DeclaranteTest, ASaveThatFailsHalfWayLeavesNothingWritten) {
    // New declarant: the person row of the first statement goes with the failure.
    fallarAl("INSERT", "DECLARANTES");
    avisos.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(grabar(nuevo("12345678Z", "NUEVO"), true));
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM PERSONAS"), 0);
    // The trigger has to go first: the next declarant is inserted into DECLARANTES too, and the
    // name FALLO is needed again.
    otro->Execute("DROP TRIGGER FALLO");

    // Existing declarant: the person's new name does not stay without its declarant row.
    declarante("87654321X", "NOMBRE");
    fallarAl("UPDATE", "DECLARANTES");
    avisos.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(grabar(nuevo("87654321X", "CAMBIADO"), false));
    EXPECT_EQ(texto("SELECT NOMBRE FROM PERSONAS WHERE NIF = '87654321X'"), "NOMBRE");
    // A failed save must not leave its transaction open, or later writes on this connection would
    // end up inside it.
    EXPECT_FALSE(principal->objBDEscritura->Dtb()->inTransaction());
    // Each failed statement's box came after its transaction, none is left kept.
    EXPECT_EQ(avisos.heldAtMessages(), (std::vector<QString>{QString(), QString()}));
    EXPECT_EQ(ui::keptCount(), 0);

    otro->Execute("DROP TRIGGER FALLO");
    // The very same save goes through once the trigger is gone, so the two failures left nothing
    // behind that stands in its way.
    ASSERT_TRUE(grabar(nuevo("87654321X", "CAMBIADO"), false));
    EXPECT_EQ(texto("SELECT NOMBRE FROM PERSONAS WHERE NIF = '87654321X'"), "CAMBIADO");
}

// A save that no validation went before (an import, a NIF change, a takeover
// call it so) refuses a name longer than its field instead of cutting it, in
// one box that says how long it may be, and writes nothing.
TEST_F(DeclaranteTest, ANameLongerThanItsFieldIsRefusedNotCutOnEverySave) {
    declarante("87654321X", "NOMBRE");
    // One character more than the field holds.
    const QString largo = QString(61, QLatin1Char('A'));
    // A new and an existing declarant, each in both languages, because the refusal must not depend
    // on either.
    const struct {
        bool alta;
        const char* nif;
        const char* idioma;
    } casos[] = {{true, "12345678Z", "C"}, {false, "87654321X", "C"}, {true, "12345678Z", "E"}, {false, "87654321X", "E"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.alta ? "new " : "existing ") + c.idioma);
        // Each case has its own handler, so its count of boxes starts at 0 and its unused answers
        // are not mixed with those of another case.
        ui::ScriptedHandler h;
        ui::ScopedHandler s(h);
        // The Spanish sentence about the length is expected for both languages; the check further
        // down looks for the field's name in the language of the case.
        h.answerMessage(ui::Answer::OK, "Admite 60 caracteres y tiene 61");
        EXPECT_FALSE(grabar(nuevo(c.nif, largo), c.alta, c.idioma));
        ASSERT_EQ(h.messages().size(), 1u);
        // Within the loop this variable hides the fixture's texto(), so the queries on the tables
        // wait until after it.
        const QString texto = h.messages().at(0).text;
        EXPECT_TRUE(texto.contains(c.idioma == QLatin1String("C") ? "Apellidos y nombre" : "Abizenak eta izena"))
            << texto.toStdString();
        EXPECT_FALSE(texto.contains("..")) << texto.toStdString();
        // Nothing pending means that the scripted answer was used.
        EXPECT_EQ(h.pending(), 0);
    }
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM PERSONAS WHERE NIF = '12345678Z'"), 0);
    EXPECT_EQ(texto("SELECT NOMBRE FROM PERSONAS WHERE NIF = '87654321X'"), "NOMBRE");
    // Sixty characters are the field's own.
    ASSERT_TRUE(grabar(nuevo("87654321X", QString(60, QLatin1Char('B'))), false));
    EXPECT_EQ(texto("SELECT NOMBRE FROM PERSONAS WHERE NIF = '87654321X'"), QString(60, QLatin1Char('B')));
}

TEST_F(DeclaranteTest, DeleteRemovesBothRowsAndTheMarkButNotTheDeclarations) {
    declarante("12345678Z", "BORRAR");
    declarante("87654321X", "QUEDA");
    // The second declarant is there to show that a delete takes the row and mark of its own NIF
    // only.
    otro->Execute("INSERT INTO MARCAS_IMPORTACION (IDENTIFICADOR) VALUES ('12345678Z'), ('87654321X')");
    otro->Execute("INSERT INTO [DECLARACION 130] (NIF, EJERCICIO, PERIODO, CONTADOR) VALUES ('12345678Z', 2015, '1T', 1)");
    auto instancia = vb::Collection::create();
    ASSERT_TRUE(registro().booBAS_MEM(instancia, "12345678Z"));

    // The delete is first made to fail at DECLARANTES: the person and both marks must still be
    // there afterwards, whichever statements had already run.
    fallarAl("DELETE", "DECLARANTES");
    avisos.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(registro().booEliminar(instancia, "C"));
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM PERSONAS WHERE NIF = '12345678Z'"), 1);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM MARCAS_IMPORTACION"), 2);
    otro->Execute("DROP TRIGGER FALLO");

    // The same instance is used again: the failed delete did not spoil it.
    ASSERT_TRUE(registro().booEliminar(instancia, "C"));
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM PERSONAS WHERE NIF = '12345678Z'"), 0);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM DECLARANTES WHERE NIF = '12345678Z'"), 0);
    EXPECT_EQ(texto("SELECT IDENTIFICADOR FROM MARCAS_IMPORTACION"), "87654321X");
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM [DECLARACION 130] WHERE NIF = '12345678Z'"), 1);
}


// Two workstations that both believe they hold the declarant (their locks
// wrong, or the names removed) both read it; one saves, or another program
// writes the rows. The other's save is refused with the box that says so,
// writes nothing, not even to the row nobody changed, and saves once it has
// read the declarant again.
TEST_F(DeclaranteTest, ASaveOverAChangeItDidNotSeeIsRefusedAndWritesNothing) {
    const QString nif = QStringLiteral("12345678Z");
    // Puts the name and the account into one text, with "-" for a part whose row is missing; with
    // both rows gone it reads "-|-". The numbered parameter ?1 takes the one bound NIF in both
    // places.
    const QString fila = QStringLiteral(
        "SELECT COALESCE((SELECT NOMBRE FROM PERSONAS WHERE NIF = ?1), '-') || '|' || "
        "COALESCE((SELECT CODIBAN || ENTIDAD FROM DECLARANTES WHERE NIF = ?1), '-')");
    std::unique_ptr<GQ130_MAIN> b = puesto("b");
    ASSERT_TRUE(b);
    // Each case is a change made behind the back of an instance already read. They go from a
    // regular save by b to rows that are gone, and include one where only the letter case differs,
    // so a comparison that ignores case would miss it.
    const struct {
        const char* que;
        std::function<void()> cambio;
    } casos[] = {
        {"saved by the other workstation",
         [&] {
             clsDeclarante deB(*b);
             auto instancia = vb::Collection::create();
             ASSERT_TRUE(deB.booBAS_MEM(instancia, nif));
             ASSERT_TRUE(b->objGestorObjetos->AsignarValor("DECLARANTE", "NOMBRE", QStringLiteral("CAMBIO DE B"), instancia));
             auto datos = vb::Collection::create();
             datos->Add(instancia, "DECLARANTE");
             bool importacion = false;
             ASSERT_TRUE(deB.booMEM_BAS(datos, false, "C", importacion));
         }},
        {"account written by another program",
         [&] { otro->Execute("UPDATE DECLARANTES SET CODIBAN = 'ES7921000813610123456789' WHERE NIF = ?", {nif}); }},
        {"only the letter case of the name",
         [&] { otro->Execute("UPDATE PERSONAS SET NOMBRE = 'garcia lopez ana' WHERE NIF = ?", {nif}); }},
        {"declarant row deleted", [&] { otro->Execute("DELETE FROM DECLARANTES WHERE NIF = ?", {nif}); }},
        {"both rows deleted",
         [&] {
             otro->Execute("DELETE FROM DECLARANTES WHERE NIF = ?", {nif});
             otro->Execute("DELETE FROM PERSONAS WHERE NIF = ?", {nif});
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        // The case before has left its own changes or deletions, so both tables are emptied and
        // the declarant entered anew.
        otro->Execute("DELETE FROM DECLARANTES");
        otro->Execute("DELETE FROM PERSONAS");
        declarante(nif, "GARCIA LOPEZ ANA");
        auto instancia = vb::Collection::create();
        ASSERT_TRUE(registro().booBAS_MEM(instancia, nif));
        c.cambio();
        // Taken after the other's change and before this side's save: it is the state that the
        // refused save must leave untouched.
        const QString visto = texto(fila, {nif});

        // The edits touch both tables, while the other side may have changed just one. Writing the
        // row that still agrees would show up in the comparison with visto.
        asignar(instancia, "NOMBRE", "CAMBIO DE A");
        asignar(instancia, "CODIBAN", "ES9121000418450200051332");
        auto datos = vb::Collection::create();
        datos->Add(instancia, "DECLARANTE");
        ui::ScriptedHandler h;
        ui::ScopedHandler ambitoCaso(h);
        const QString caja =
            MensajesPrograma::texto("C", MensajesPrograma::Id::DeclaranteCambiadoEnOtroPuesto, {nif});
        h.answerMessage(ui::Answer::OK, caja);
        EXPECT_FALSE(grabar(datos, false));
        ASSERT_EQ(h.messages().size(), 1u);
        EXPECT_EQ(h.messages().at(0).text, caja);
        EXPECT_EQ(h.messages().at(0).title, "Korvanko Foru Aldundia");
        EXPECT_EQ(texto(fila, {nif}), visto);
        EXPECT_FALSE(principal->objBDEscritura->Dtb()->inTransaction());

        // Read again, the user's own change goes in over the other's.
        if (cuenta("SELECT COUNT(*) FROM DECLARANTES WHERE NIF = ?", {nif}) == 0) continue;
        // Reached only where a DECLARANTES row is left, that is, in the first three cases; without
        // one there is nothing to load.
        auto releida = vb::Collection::create();
        ASSERT_TRUE(registro().booBAS_MEM(releida, nif));
        asignar(releida, "NOMBRE", "CAMBIO DE A");
        auto otraVez = vb::Collection::create();
        otraVez->Add(releida, "DECLARANTE");
        // The instance just read agrees with the rows, so the save that was refused before now
        // succeeds, and the count of boxes stays at 1.
        EXPECT_TRUE(grabar(otraVez, false));
        EXPECT_EQ(texto("SELECT NOMBRE FROM PERSONAS WHERE NIF = ?", {nif}), "CAMBIO DE A");
        EXPECT_EQ(h.messages().size(), 1u);
    }
}

// What a save compares with: the declarant as the window was given it (a
// data set of its own built from the screen), then what this workstation
// itself wrote; a save after its own save is never taken for another's.
TEST_F(DeclaranteTest, ASaveComparesWithWhatWasReadThenWithWhatItWrote) {
    const QString nif = QStringLiteral("12345678Z");
    declarante(nif, "GARCIA LOPEZ ANA");
    auto leida = vb::Collection::create();
    ASSERT_TRUE(registro().booBAS_MEM(leida, nif));
    // As a window saves: a new instance with the boxes' values, over the one read.
    auto datos = nuevo(nif, "PRIMER CAMBIO");
    bool importacion = false;
    // datos was built by nuevo() and never read from the tables, so leida is passed as the state
    // to compare with.
    ASSERT_TRUE(registro().booMEM_BAS(datos, false, "C", importacion, leida));
    asignar(datos->collection("DECLARANTE"), "NOMBRE", "SEGUNDO CAMBIO");
    // No instance to compare with is passed this time: after the save above, datos itself stands
    // for what was written, and "PRIMER CAMBIO" is not taken for somebody else's change.
    ASSERT_TRUE(grabar(datos, false));
    EXPECT_EQ(texto("SELECT NOMBRE FROM PERSONAS WHERE NIF = ?", {nif}), "SEGUNDO CAMBIO");
    EXPECT_TRUE(avisos.messages().empty());

    // The instance first read is out of date now: its save is refused.
    otro->Execute("UPDATE DECLARANTES SET CUENTA = '0123456789' WHERE NIF = ?", {nif});
    // Two answers, one for each of the two saves refused below.
    avisos.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK);
    asignar(datos->collection("DECLARANTE"), "NOMBRE", "TERCER CAMBIO");
    // datos agreed with the rows until CUENTA was changed from outside, so its third save is
    // refused.
    EXPECT_FALSE(grabar(datos, false));
    // leida is out of date twice over: this side has renamed the declarant since, and CUENTA has
    // changed. The refusal comes in the language passed, here E.
    EXPECT_FALSE(registro().booMEM_BAS(nuevo(nif, "CUARTO CAMBIO"), false, "E", importacion, leida));
    ASSERT_EQ(avisos.messages().size(), 2u);
    EXPECT_EQ(avisos.messages().at(1).text,
              MensajesPrograma::texto("E", MensajesPrograma::Id::DeclaranteCambiadoEnOtroPuesto, {nif}));
    EXPECT_EQ(texto("SELECT NOMBRE FROM PERSONAS WHERE NIF = ?", {nif}), "SEGUNDO CAMBIO");
    EXPECT_EQ(texto("SELECT CUENTA FROM DECLARANTES WHERE NIF = ?", {nif}), "0123456789");
}

// Two workstations enter the same new declarant: the second is told it
// exists, and the first one's rows stay as it saved them.
TEST_F(DeclaranteTest, ANewDeclarantAnotherWorkstationSavedFirstIsNotOverwritten) {
    std::unique_ptr<GQ130_MAIN> b = puesto("b");
    ASSERT_TRUE(b);
    bool importacion = false;
    auto deB = vb::Collection::create();
    // The instance is made by one clsDeclarante and saved by another: the data travel in the
    // collections, not in the record object. nuevo() cannot be used here because it works with
    // principal's object manager.
    ASSERT_TRUE(clsDeclarante(*b).booNuevo(deB));
    b->objGestorObjetos->AsignarValor("DECLARANTE", "NIF", QStringLiteral("12345678Z"), deB);
    b->objGestorObjetos->AsignarValor("DECLARANTE", "NOMBRE", QStringLiteral("DE B"), deB);
    b->objGestorObjetos->AsignarValor("DECLARANTE", "CODIBAN", QStringLiteral("ES7921000813610123456789"), deB);
    auto datosB = vb::Collection::create();
    datosB->Add(deB, "DECLARANTE");
    ASSERT_TRUE(clsDeclarante(*b).booMEM_BAS(datosB, true, "C", importacion));

    avisos.answerMessage(ui::Answer::OK, mensaje("CLS", 3));
    EXPECT_FALSE(grabar(nuevo("12345678Z", "DE A"), true));
    EXPECT_EQ(avisos.messages().size(), 1u);
    // The name and the account lie in different tables, so both are checked. The refused declarant
    // has another name and a blank account, and either would show if it had been written.
    EXPECT_EQ(texto("SELECT NOMBRE FROM PERSONAS WHERE NIF = '12345678Z'"), "DE B");
    EXPECT_EQ(texto("SELECT CODIBAN FROM DECLARANTES WHERE NIF = '12345678Z'"), "ES7921000813610123456789");
}

TEST_F(DeclaranteTest, CalcularSplitsOnlyAnIbanOfTwentyFourCharacters) {
    struct Caso {
        QString iban;
        QStringList partes;  // ENTIDAD, SUCURSAL, DC, CUENTA afterwards
    };
    // These values differ from every part the accounts below could give, so finding them
    // afterwards means that nothing was split.
    const QStringList previas{"1111", "2222", "33", "4444444444"};
    // The first four characters are skipped and the other twenty cut into 4, 4, 2 and 10: ES79
    // 2100 0813 61 0123456789. Twenty-four blanks are split in the same way into blank parts,
    // while 23 or 25 characters leave the four properties as they were.
    const Caso casos[] = {
        {"ES7921000813610123456789", {"2100", "0813", "61", "0123456789"}},
        {QString(24, QLatin1Char(' ')), {"    ", "    ", "  ", "          "}},
        {"ES792100081361012345678", previas},
        {"ES79210008136101234567890", previas},
    };
    for (const Caso& c : casos) {
        auto instancia = vb::Collection::create();
        ASSERT_TRUE(registro().booNuevo(instancia));
        const char* nombres[] = {"ENTIDAD", "SUCURSAL", "DC", "CUENTA"};
        for (int i = 0; i < 4; ++i) asignar(instancia, nombres[i], previas[i]);
        asignar(instancia, "CODIBAN", c.iban);
        // Calcular() writes the parts into the instance it is given, so they are read back from
        // there.
        registro().Calcular(instancia);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(valor(instancia, nombres[i]), c.partes[i]) << c.iban.toStdString();
    }
}

TEST_F(DeclaranteTest, ValidationNamesThePropertyOfTheFirstError) {
    avisos.answerMessage(ui::Answer::OK);
    QString propiedad;
    // The letter of a NIF is a check on its number: 12345678 divided by 23 leaves 14, which stands
    // for Z. With an A it is refused, and the same number with its Z passes below.
    EXPECT_FALSE(registro().booValidar(nuevo("12345678A", "NOMBRE"), propiedad, "C", 0));
    EXPECT_EQ(propiedad, "NIF");
    ASSERT_EQ(avisos.messages().size(), 1u);
    // A validation error is shown as a warning with the exclamation icon, and only one box
    // appears.
    EXPECT_EQ(avisos.messages().at(0).icon, ui::Icon::Exclamation);
    propiedad.clear();
    EXPECT_TRUE(registro().booValidar(nuevo("12345678Z", "GARCIA LOPEZ ANA"), propiedad, "C", 0));
}

}  // namespace
