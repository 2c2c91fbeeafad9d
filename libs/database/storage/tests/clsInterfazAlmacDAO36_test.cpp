/*
 * Runs clsInterfazAlmacDAO36 against real database files in a temporary folder: the probe for
 * exclusive use, connecting and closing, the fiscal year variable, and writes with their error
 * codes and boxes. Boxes are answered by scripted handlers, whose answers must be set before the
 * call that shows the box. Two helpers create conditions a plain script cannot: HandlerConAccion
 * changes something while a box is up, and OtroProceso keeps the database open from a second
 * process.
 */
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "libs/database/storage/tests/almacfixture.h"
#include "platform/dao/database.h"
#include "platform/dao/jeterror.h"
#include "platform/testmain/testsupport.h"
#include "platform/ui/scriptedhandler.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kEsquema = QStringLiteral(
    "CREATE TABLE PERSONAS (NIF TEXT PRIMARY KEY, NOMBRE TEXT, IBAN TEXT);"
    "INSERT INTO PERSONAS VALUES ('11111111H', 'ANA', 'ES7620770024003102575766');");

// A handler whose answer to each box comes with something done meanwhile, as
// when the user frees the database before pressing Retry.
class HandlerConAccion : public ui::Handler {
public:
    struct Paso {
        ui::Answer respuesta;
        std::function<void()> accion;
    };
    // One step for each box expected, used in order; mensajes records the boxes that came.
    std::vector<Paso> pasos;
    std::vector<ui::MessageRequest> mensajes;

    ui::Answer messageBox(const ui::MessageRequest& r) override {
        // The request is stored before the check, so the size is already the number of this box.
        // With one step, the first box uses pasos[0] and a second one (2 > 1) fails the test and
        // gets Cancel instead of reading past the end.
        mensajes.push_back(r);
        if (mensajes.size() > pasos.size()) {
            ADD_FAILURE() << "unexpected box: " << r.text.toStdString();
            return ui::Answer::Cancel;
        }
        const Paso& paso = pasos[mensajes.size() - 1];
        // The action runs before the answer goes back, so whatever it changes is in place by the
        // time the caller acts on Retry.
        if (paso.accion) paso.accion();
        return paso.respuesta;
    }
    std::optional<QString> inputBox(const ui::InputRequest&) override { return std::nullopt; }
    int execDialog(QDialog&) override { return 0; }
};

class ScopedAnyHandler {
public:
    // The current handler is remembered before the new one takes its place, and the destructor
    // puts it back. Only addresses are kept, so h must outlive this object: declare h first.
    explicit ScopedAnyHandler(ui::Handler& h) : m_previo(&ui::handler()) { ui::setHandler(&h); }
    ~ScopedAnyHandler() { ui::setHandler(m_previo); }

private:
    ui::Handler* m_previo;
};

// Another process with the database open, for as long as it lives.
class OtroProceso {
public:
    explicit OtroProceso(const QString& ruta) {
        m_proceso.start(QStringLiteral(GQ_DAO_HELPER), {QStringLiteral("hold"), ruta, QStringLiteral("shared")});
        // Waits up to ten seconds for the first line of the helper. A test has to check
        // respuesta() before relying on the database being held, since the text is empty if no
        // line came.
        m_proceso.waitForReadyRead(10000);
        m_respuesta = QString::fromUtf8(m_proceso.readLine()).trimmed();
    }
    ~OtroProceso() { soltar(); }
    const QString& respuesta() const { return m_respuesta; }
    // Closes the helper's input and waits up to ten seconds for it to finish, so that the database
    // can be free on return. Once the process has ended a further call does nothing, which lets
    // the destructor follow an explicit call.
    void soltar() {
        if (m_proceso.state() == QProcess::NotRunning) return;
        m_proceso.closeWriteChannel();
        m_proceso.waitForFinished(10000);
    }

private:
    QProcess m_proceso;
    QString m_respuesta;
};

class Almacenamiento : public AlmacFixture {};

TEST_F(Almacenamiento, ExclusiveProbeTellsDatabaseInUseFromMissingFile) {
    const QString bd = crear(kEsquema);
    OtroProceso otro(bd);
    ASSERT_EQ(otro.respuesta(), QStringLiteral("OPEN"));
    clsInterfazAlmacDAO36 almac;

    // In use, the user gives up: true with cancel, and the box names the path.
    {
        ui::ScriptedHandler h;
        ui::ScopedHandler s(h);
        h.answerMessage(ui::Answer::Cancel, QStringLiteral("porque está siendo utilizada por otro usuario"));
        bool cancel = false;
        // The two results must be read together: true with cancel means the database is in use and
        // the user gave up, while false, as for the missing file below, means the probe itself
        // failed.
        EXPECT_TRUE(almac.booModoExclusivo(bd, cancel));
        EXPECT_TRUE(cancel);
        ASSERT_EQ(h.messages().size(), 1u);
        EXPECT_EQ(h.messages()[0].text, QStringLiteral("No se ha podido abrir la base de datos \r\n") + bd +
                                            QStringLiteral("\r\nporque está siendo utilizada por otro usuario"));
        EXPECT_EQ(h.messages()[0].title, QStringLiteral("Base de Datos"));
        EXPECT_EQ(h.messages()[0].icon, ui::Icon::Exclamation);
        EXPECT_EQ(h.messages()[0].buttons, ui::Buttons::RetryCancel);
    }
    // The other process lets go while the box is up; Retry finds it free.
    {
        HandlerConAccion h;
        h.pasos = {{ui::Answer::Retry, [&] { otro.soltar(); }}};
        ScopedAnyHandler s(h);
        // Starts as true so that the check below proves the call resets it.
        bool cancel = true;
        EXPECT_TRUE(almac.booModoExclusivo(bd, cancel));
        EXPECT_FALSE(cancel);
        EXPECT_EQ(h.mensajes.size(), 1u);
    }
    // The probe holds nothing: an exclusive open right after it succeeds.
    EXPECT_TRUE(almac.booConectar(bd, true, false, 2015));
    EXPECT_EQ(almac.Dtb() != nullptr, true);

    // A missing file is a failure, not "in use".
    {
        ui::ScriptedHandler h;
        ui::ScopedHandler s(h);
        h.answerMessage(ui::Answer::Cancel);
        bool cancel = false;
        EXPECT_FALSE(almac.booModoExclusivo(ruta(QStringLiteral("NO_ESTA.MDB")), cancel));
        EXPECT_TRUE(cancel);
    }
}

TEST_F(Almacenamiento, SharedOpenAsksRetryExclusiveOpenFailsQuietly) {
    clsInterfazAlmacDAO36 almac;
    const QString bd = crear(kEsquema);
    // A database is opened first so that the failed connect below has one to close.
    ASSERT_TRUE(almac.booConectar(bd, false, false, 2015));
    const QString falta = ruta(QStringLiteral("FALTA.MDB"));

    // Shared, missing, Cancel: false, and the old database was closed first.
    {
        ui::ScriptedHandler h;
        ui::ScopedHandler s(h);
        h.answerMessage(ui::Answer::Cancel);
        EXPECT_FALSE(almac.booConectar(falta, false, false, 2015));
        ASSERT_EQ(h.messages().size(), 1u);
        EXPECT_EQ(h.messages()[0].title, QStringLiteral("Base de Datos"));
        EXPECT_EQ(h.messages()[0].buttons, ui::Buttons::RetryCancel);
        EXPECT_EQ(almac.Dtb(), nullptr);
        // With no database open, the query returns false and shows a box of its own, which needs a
        // second answer.
        h.answerMessage(ui::Answer::OK);
        auto filas = vb::Collection::create();
        EXPECT_FALSE(almac.booRecuperarDatosSQL(QStringLiteral("SELECT * FROM PERSONAS"), filas));
        EXPECT_EQ(h.messages().back().title, QStringLiteral("Consulta SQL"));
    }
    // Exclusive, missing: false, no box (the strict handler would fail the test).
    EXPECT_FALSE(almac.booConectar(falta, true, false, 2015));

    // Shared, fails once, the file appears, Retry: true.
    {
        HandlerConAccion h;
        // The file is copied into place while the box is up, so the second try finds it.
        h.pasos = {{ui::Answer::Retry, [&] { QFile::copy(bd, falta); }}};
        ScopedAnyHandler s(h);
        EXPECT_TRUE(almac.booConectar(falta, false, false, 2015));
        EXPECT_NE(almac.Dtb(), nullptr);
        EXPECT_EQ(h.mensajes.size(), 1u);
    }
    // Closing twice, or closing an object that never connected, must do no harm.
    almac.CerrarBD();
    almac.CerrarBD();
    EXPECT_EQ(almac.Dtb(), nullptr);
    clsInterfazAlmacDAO36 nueva;
    nueva.CerrarBD();
}

TEST_F(Almacenamiento, FiscalYearZeroKeepsTheVariablesOfTheLastConnect) {
    const QString bd = crear(kEsquema);
    clsInterfazAlmacDAO36 almac;
    ASSERT_TRUE(almac.booConectar(bd, false, true, 2015));
    // Year 0 leaves EJERCICIO at 2015, whereas the 2014 of the next connect replaces it.
    ASSERT_TRUE(almac.booConectar(bd, false, true, 0));
    EXPECT_EQ(almac.GestorVariables().strReemplazarVariables(QStringLiteral("{$EJERCICIO$}")), QStringLiteral("2015"));
    ASSERT_TRUE(almac.booConectar(bd, false, true, 2014));
    EXPECT_EQ(almac.GestorVariables().strReemplazarVariables(QStringLiteral("{$EJERCICIO$}")), QStringLiteral("2014"));
}

TEST_F(Almacenamiento, DuplicateKeyIsReportedAsSuchAndBoxedOnlyWhenAsked) {
    clsInterfazAlmacDAO36 almac;
    // Before any write there is no duplicate to report.
    EXPECT_FALSE(almac.booClaveDuplicada());
    ASSERT_TRUE(almac.booConectar(crear(kEsquema), false, false, 2015));
    const SentenciaSQL insertar(QStringLiteral("INSERT INTO PERSONAS (NIF, NOMBRE, IBAN) VALUES (?, ?, ?)"),
                                {QStringLiteral("11111111H"), QStringLiteral("O'Brien"),
                                 QStringLiteral("ES7620770024003102575766")});
    qint32 codigo = 0;
    // The last flag is false, so the duplicate key shows no box; the caller learns of it from
    // codigo and booClaveDuplicada().
    EXPECT_FALSE(almac.booEjecutarSQL(insertar, true, false, &codigo));
    EXPECT_EQ(codigo, dao::jet::DuplicateKey);
    EXPECT_TRUE(almac.booClaveDuplicada());
    // A failed write gives -1, which keeps it apart from a write that succeeds but touches no row,
    // such as the DELETE below with its 0.
    EXPECT_EQ(almac.lngRegistrosAfectados(), -1);

    // A success clears it and leaves the caller's number alone.
    codigo = 77;
    EXPECT_TRUE(almac.booEjecutarSQL(SentenciaSQL(QStringLiteral("UPDATE PERSONAS SET NOMBRE = ? WHERE NIF = ?"),
                                                  {QStringLiteral("ANA MARÍA"), QStringLiteral("11111111H")}),
                                     true, false, &codigo));
    EXPECT_EQ(codigo, 77);
    EXPECT_FALSE(almac.booClaveDuplicada());
    EXPECT_EQ(almac.lngRegistrosAfectados(), 1);
    EXPECT_TRUE(almac.booEjecutarSQL(SentenciaSQL(QStringLiteral("DELETE FROM PERSONAS WHERE NIF = ?"),
                                                  {QStringLiteral("99999999R")}),
                                     true, false));
    EXPECT_EQ(almac.lngRegistrosAfectados(), 0);

    // Asked to report duplicates too: the write-error box, without the values.
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK);
    // Here the values are written into the SQL text itself instead of being bound, so the box can
    // hide them only by masking the literals in the statement.
    const QString aMano = QStringLiteral(
        "INSERT INTO PERSONAS (NIF, NOMBRE, IBAN) VALUES ('11111111H', 'O''Brien', 'ES7620770024003102575766')");
    EXPECT_FALSE(almac.booEjecutarSQL(aMano, true, true));
    ASSERT_EQ(h.messages().size(), 1u);
    const ui::MessageRequest& caja = h.messages()[0];
    EXPECT_EQ(caja.title, QStringLiteral("Error de grabación en Base de Datos "));
    EXPECT_EQ(caja.icon, ui::Icon::Information);
    EXPECT_TRUE(caja.text.contains(QStringLiteral("\r\n\r\nINSERT INTO PERSONAS (NIF, NOMBRE, IBAN) VALUES")));
    for (const char* dato : {"11111111H", "Brien", "ES7620770024003102575766"})
        EXPECT_FALSE(caja.text.contains(QString::fromLatin1(dato))) << dato;

    // Inside a caller's transaction the box waits for its end: told by
    // whoever ends it, once, with the write lock let go.
    h.clear();
    h.answerMessage(ui::Answer::OK, QStringLiteral("INSERT INTO PERSONAS"));
    // Between BeginTrans and Rollback the failed write still returns false at once, but its box is
    // kept: keptCount() is 1 until the rollback shows it, then 0.
    almac.Dtb()->BeginTrans();
    EXPECT_FALSE(almac.booEjecutarSQL(aMano, true, true));
    EXPECT_TRUE(h.messages().empty());
    EXPECT_EQ(ui::keptCount(), 1);
    almac.Dtb()->Rollback();
    EXPECT_EQ(testsupport::titles(h), QStringList{QStringLiteral("Error de grabación en Base de Datos ")});
    EXPECT_EQ(h.heldAtMessages(), std::vector<QString>{QString()});
    EXPECT_EQ(ui::keptCount(), 0);
}

TEST_F(Almacenamiento, WritesFailOnReadOnlyOrClosedDatabase) {
    const QString bd = crear(kEsquema);
    clsInterfazAlmacDAO36 almac;
    // The third argument opens the database read-only, so the DELETE fails with ReadOnlyDatabase.
    // After CerrarBD the same statement gives ObjectClosed instead.
    ASSERT_TRUE(almac.booConectar(bd, false, true, 2015));
    qint32 codigo = 0;
    EXPECT_FALSE(almac.booEjecutarSQL(QStringLiteral("DELETE FROM PERSONAS"), false, false, &codigo));
    EXPECT_EQ(codigo, dao::jet::ReadOnlyDatabase);
    almac.CerrarBD();
    EXPECT_FALSE(almac.booEjecutarSQL(QStringLiteral("DELETE FROM PERSONAS"), false, false, &codigo));
    EXPECT_EQ(codigo, dao::jet::ObjectClosed);
}

}  // namespace
