/*
 * Exercises the NIF change of clsModNifPublica without its window, calling booModificacionNif on a
 * database connection of its own. The fixture registers the table and the persons columns with
 * motor, cambiar runs one change over bd, and the results are read back through otro, so they show
 * what was really committed. An outcome has three parts that the tests check together: the
 * returned bool, the text in mensaje and the flag existente. The last test instead runs the change
 * in a helper process and kills it, to check that a change is applied whole or not at all.
 */
#include "main/declarations/clsModNifPublica.h"
#include "main/declarations/tests/declarantesfixture.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <csignal>

namespace {

class ModNifPublicaTest : public DeclarantesFixture {
protected:
    void SetUp() override {
        DeclarantesFixture::SetUp();
        // The engine knows just the tables and column names it is given, so these settings must be
        // in place before the first call to cambiar.
        motor.booAgregarTabla("DECLARANTES", "NIF");
        motor.strTablaPersonas = "PERSONAS";
        motor.strCampoNifPersonas = "NIF";
        motor.strCampoNombrePersonas = "NOMBRE";
        motor.strMSG_NifCoincidente = "Ya pertenece a:";
        motor.strMSG_DeseaContinuar = "¿Continuar?";
        // A connection apart from principal's and otro's, so a test can ask it alone whether a
        // transaction was left open.
        bd = dao::DBEngine().OpenDatabase(rutaUsuario());
    }
    void TearDown() override {
        // bd is closed before the base class takes down the rest of the environment.
        bd.reset();
        DeclarantesFixture::TearDown();
    }
    // mensaje and existente are fixture members handed to the engine, so after a call the
    // assertions read that call's outcome from them.
    bool cambiar(const QString& anterior, const QString& nuevo) {
        return motor.booModificacionNif("DECLARANTES", "NIF", "duplicado", anterior, nuevo, *bd, mensaje, existente);
    }
    // Adds n declarations numbered 1 to n in CONTADOR. The single transaction spares a commit per
    // row, which matters with 5000 of them, and its commit frees the database for the writes of
    // bd.
    void declaraciones(const QString& nif, int n) {
        otro->BeginTrans();
        for (int i = 1; i <= n; ++i)
            otro->Execute("INSERT INTO [DECLARACION 130] (NIF, EJERCICIO, PERIODO, CONTADOR) VALUES (?, 2015, '1T', ?)",
                          {nif, i});
        otro->CommitTrans();
    }

    clsModNifPublica motor;
    std::shared_ptr<dao::Database> bd;
    // This member hides the base class function of the same name, so a test here that wants a
    // program message must call DeclarantesFixture::mensaje.
    QString mensaje;
    bool existente = false;
};

TEST_F(ModNifPublicaTest, AChangeMovesTheDeclarantItsDeclarationsAndACopyOfItsPerson) {
    // The apostrophe in the name would break a statement that pasted it between quotes.
    declarante("12345678Z", "O'BRIEN SMITH, JOHN");
    persona("87654321X", "RESTO ANTIGUO");  // a persons row left over under the new NIF
    declaraciones("12345678Z", 3);
    ASSERT_TRUE(cambiar("12345678Z", "87654321X")) << mensaje.toStdString();
    EXPECT_TRUE(mensaje.isEmpty());
    EXPECT_FALSE(existente);
    EXPECT_EQ(texto("SELECT NIF FROM DECLARANTES"), "87654321X");
    EXPECT_EQ(texto("SELECT NOMBRE FROM PERSONAS WHERE NIF = '87654321X'"), "O'BRIEN SMITH, JOHN");
    // The person is copied, not moved: the row under the old NIF has to survive.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM PERSONAS WHERE NIF = '12345678Z'"), 1);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM [DECLARACION 130] WHERE NIF = '87654321X'"), 3);
    EXPECT_TRUE(avisos.messages().empty());
}

// The copy of the person refused by the database: the change is rolled back
// whole, and the copy's box is told after the rollback, with nothing held.
TEST_F(ModNifPublicaTest, ACopyOfThePersonThatFailsIsToldOnceTheChangeIsRolledBack) {
    declarante("12345678Z", "GARCIA LOPEZ, JUAN");
    declaraciones("12345678Z", 2);
    // The trigger is stored in the database, so it also stops the insert made through bd although
    // otro created it. Its text is the one the message box must show.
    otro->Execute("CREATE TRIGGER COPIA_RECHAZADA BEFORE INSERT ON PERSONAS "
                  "WHEN NEW.NIF = '87654321X' BEGIN SELECT RAISE(ABORT, 'copia rechazada'); END");
    avisos.answerMessage(ui::Answer::OK, "copia rechazada");
    EXPECT_FALSE(cambiar("12345678Z", "87654321X"));
    EXPECT_EQ(texto("SELECT NIF FROM DECLARANTES"), "12345678Z");
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM [DECLARACION 130] WHERE NIF = '12345678Z'"), 2);
    ASSERT_EQ(avisos.messages().size(), 1u);
    EXPECT_EQ(avisos.heldAtMessages(), std::vector<QString>{QString()});
    EXPECT_EQ(ui::keptCount(), 0);
    EXPECT_FALSE(bd->inTransaction());
}

TEST_F(ModNifPublicaTest, ANifInUseAsksFirstAndNoWritesNothing) {
    declarante("12345678Z", "UNO");
    declarante("87654321X", "DOS");
    for (ui::Answer a : {ui::Answer::No, ui::Answer::Cancel}) {
        avisos.answerMessage(a, "Ya pertenece a:\r\n\r\n87654321X - DOS\r\n\r\n¿Continuar?");
        EXPECT_FALSE(cambiar("12345678Z", "87654321X"));
        EXPECT_TRUE(mensaje.isEmpty());
        EXPECT_FALSE(existente);
    }
    // Answering Yes does not join the two declarants: the change is still refused, but now with
    // the duplicate text passed by cambiar and existente set.
    avisos.answerMessage(ui::Answer::Yes);
    EXPECT_FALSE(cambiar("12345678Z", "87654321X"));
    EXPECT_EQ(mensaje, "duplicado");
    EXPECT_TRUE(existente);
    EXPECT_EQ(avisos.messages().at(0).icon, ui::Icon::Question);
    EXPECT_EQ(avisos.messages().at(0).buttons, ui::Buttons::YesNoCancel);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM DECLARANTES WHERE NIF IN ('12345678Z', '87654321X')"), 2);
}

TEST_F(ModNifPublicaTest, AFailureHalfWayRollsBackTheDeletionOfLeftoverPersons) {
    // The declarant has no persons row to copy: the change fails silently and
    // the leftover row under the new NIF is still there.
    otro->Execute("PRAGMA foreign_keys = OFF");
    // With foreign keys switched off, this connection can add a declarant that has no PERSONAS
    // row. SQLite keeps that setting per connection, so bd is not affected.
    otro->Execute("INSERT INTO DECLARANTES (NIF) VALUES ('12345678Z')");
    persona("87654321X", "RESTO");
    EXPECT_FALSE(cambiar("12345678Z", "87654321X"));
    EXPECT_TRUE(mensaje.isEmpty());
    EXPECT_EQ(texto("SELECT NOMBRE FROM PERSONAS WHERE NIF = '87654321X'"), "RESTO");
    EXPECT_EQ(texto("SELECT NIF FROM DECLARANTES"), "12345678Z");
    EXPECT_FALSE(bd->inTransaction());
}

TEST_F(ModNifPublicaTest, AMissingRegisteredTableGivesTheDatabaseDescription) {
    // A fresh engine is used because motor already has a valid table registered.
    clsModNifPublica otroMotor;
    otroMotor.booAgregarTabla("NO_EXISTE", "NIF");
    EXPECT_FALSE(otroMotor.booModificacionNif("DECLARANTES", "NIF", "dup", "A", "B", *bd, mensaje, existente));
    EXPECT_FALSE(mensaje.isEmpty());
    // A name that cannot be written between brackets never reaches a statement.
    clsModNifPublica malo;
    // The ] in the name would close the bracketed identifier early and let the rest be read as
    // SQL.
    malo.booAgregarTabla("DECLARANTES] WHERE 1=1; --", "NIF");
    EXPECT_FALSE(malo.booModificacionNif("DECLARANTES", "NIF", "dup", "A", "B", *bd, mensaje, existente));
    EXPECT_FALSE(mensaje.isEmpty());
}

// A workstation killed at any moment of a change leaves the database sound and
// the declarant with its declarations entirely under one of the two NIFs.
TEST_F(ModNifPublicaTest, AChangeKilledAtRandomMomentsIsWholeOrAbsent) {
    const QString a = "12345678Z", bnif = "87654321X";
    declarante(a, "MATADO");
    // With 5000 rows to move, a change lasts long enough for a kill to land in the middle of it.
    declaraciones(a, 5000);
    // The test lets go of bd and the write connection, so that they do not compete with the helper
    // for the database.
    bd.reset();
    principal->objBDEscritura->CerrarBD();
    auto* azar = QRandomGenerator::global();
    QString actual = a;
    for (int vuelta = 0; vuelta < 12; ++vuelta) {
        // Each run starts from the NIF the last one left.
        QProcess hijo;
        hijo.start(QStringLiteral(GQ_DECLARATIONS_HELPER), {rutaUsuario(), actual, actual == a ? bnif : a});
        // The helper prints a line once its database is open and just before its first change, so
        // the delay below counts from there.
        ASSERT_TRUE(hijo.waitForReadyRead(10000)) << hijo.readAllStandardError().toStdString();
        // Waits between 1 and just under 40 milliseconds, a different moment on each round.
        QThread::usleep(azar->bounded(1000, 40000));
        ::kill(hijo.processId(), SIGKILL);
        // The process must be gone, and its file locks with it, before the database is read.
        hijo.waitForFinished(10000);
        EXPECT_EQ(texto("PRAGMA integrity_check"), "ok");
        const QString nif = texto("SELECT NIF FROM DECLARANTES");
        ASSERT_TRUE(nif == a || nif == bnif) << nif.toStdString();
        // The full 5000 under the surviving NIF means that none stayed behind under the other one.
        EXPECT_EQ(cuenta("SELECT COUNT(*) FROM [DECLARACION 130] WHERE NIF = ?", {nif}), 5000) << vuelta;
        EXPECT_EQ(cuenta("SELECT COUNT(*) FROM PERSONAS WHERE NIF = ?", {nif}), 1);
        actual = nif;
    }
}

}  // namespace
