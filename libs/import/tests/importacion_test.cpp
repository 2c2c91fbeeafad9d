// The import run of step 3, and the run as one unit of work for the host.
#include "libs/import/F_IMPORTAR.h"
#include "libs/import/tests/fixtura_importacion.h"
#include "platform/testmain/testsupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// Pads to ten without cutting, so a longer text would make the line wider than the 13 characters
// of OTR.
QString Nieto(const char* texto) { return QStringLiteral("OTR") + QString::fromLatin1(texto).leftJustified(10); }

using fixtura::Hijo;
using fixtura::Padre;

// An empty subclass, so that the tests bear a suite name of their own while the fixture stays
// shared.
class ImportacionTest : public fixtura::Importacion {};

TEST_F(ImportacionTest, EachRecordGoesWithItsAncestorsAndALookAtTheNext) {
    // Counts calls of booImportar and not lines. The second call asks for the skip, so the first
    // "nieto" line is never handed over and five lines give four calls.
    host->saltarEn = 2;
    auto w = Importar({Padre("A", "Uno", 1), Hijo("A", 1, "x"), Nieto("nieto"), Hijo("A", 2, "y"), Nieto("nieto2")});
    ASSERT_EQ(host->importaciones.size(), 4u);
    EXPECT_EQ(host->importaciones[0].claves, QStringList({"PADRE"}));
    EXPECT_EQ(host->importaciones[0].entidadSiguiente, "HIJO");
    EXPECT_EQ(host->importaciones[1].claves, QStringList({"HIJO", "PADRE"}));
    // The third record was skipped at the host's request; the fourth goes again.
    EXPECT_EQ(host->importaciones[2].entidad, "HIJO");
    EXPECT_EQ(host->importaciones[2].v1, "A");
    // The last NIETO hangs from the HIJO read just before it, and that one from the PADRE of the
    // first line. The skipped record leaves no trace among the ancestors.
    EXPECT_EQ(host->importaciones[3].claves, QStringList({"NIETO", "HIJO", "PADRE"}));
    // Nothing follows the last record, and an empty name is how the host learns it.
    EXPECT_EQ(host->importaciones[3].entidadSiguiente, "");
    EXPECT_EQ(Filas(), 4);
    EXPECT_EQ(qobject_cast<QLabel*>(w->control(QStringLiteral("lbl"), 9))->text(), "Importación terminada.");
    // Button 1 is the one the fixture clicks to move forward; with the import done there is no
    // further step for it.
    EXPECT_FALSE(w->control(QStringLiteral("cmd"), 1)->isEnabled());
    EXPECT_TRUE(w->control(QStringLiteral("cmd"), 2)->isEnabled());
}

// The look at the next record is the host's to change: whatever it does to it,
// the next record still goes with its own data and ancestors alone.
TEST_F(ImportacionTest, WhatTheHostDoesToTheLookAtTheNextNeverReachesTheNextRecord) {
    // The fourth line climbs from a grandchild straight to a new parent, so the ancestors of A
    // must all be dropped, and the fifth must find B.
    const QStringList lineas{Padre("A", "Uno", 1), Hijo("A", 1, "x"), Nieto("nieto"), Padre("B", "Dos", 2),
                             Hijo("B", 1, "y")};
    const std::vector<QStringList> claves{
        {"PADRE"}, {"HIJO", "PADRE"}, {"NIETO", "HIJO", "PADRE"}, {"PADRE"}, {"HIJO", "PADRE"}};
    // The line holds "nieto" in small letters and the host is expected to get "NIETO".
    const QStringList v1{"A", "A", "NIETO", "B", "B"};
    struct Caso {
        const char* que;
        std::function<void(vb::Collection&)> cambio;
    };
    const Caso casos[] = {
        {"left as it is", [](vb::Collection&) {}},
        {"emptied", [](vb::Collection& s) { s.Clear(); }},
        {"first item taken away", [](vb::Collection& s) { if (s.Count() > 0) s.Remove(1); }},
        {"an item added", [](vb::Collection& s) { s.Add(vb::Collection::create(), QStringLiteral("OTRA")); }},
        {"first item in another's place",
         [](vb::Collection& s) {
             // Replacing item 1 needs an item to be there, and the look may come empty.
             if (s.Count() == 0) return;
             auto otra = vb::Collection::create();
             // A value found in none of the lines, so if this item reached the next record its v1
             // would read "Z".
             otra->Add(QStringLiteral("Z"), QStringLiteral("K_1"));
             s.Replace(qsizetype(1), vb::toVariant(otra));
         }},
        {"rebuilt under other keys",
         [](vb::Collection& s) {
             // Built aside and then assigned through the reference, so the caller's own collection
             // changes, and the loop doesn't run over a collection that is growing.
             vb::Collection r;
             for (qsizetype i = 1; i <= s.Count(); ++i) r.Add(s.Item(i), s.KeyAt(i).toLower());
             s = r;
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        // The same host serves all the cases. Without this the entries of earlier cases would come
        // first and every index below would be wrong.
        host->importaciones.clear();
        host->conSiguiente = c.cambio;
        // The wizard returned is destroyed at once, so each case starts with a new one.
        Importar(lineas);
        ASSERT_EQ(host->importaciones.size(), claves.size());
        for (size_t i = 0; i < claves.size(); ++i) {
            EXPECT_EQ(host->importaciones[i].claves, claves[i]) << i;
            EXPECT_EQ(host->importaciones[i].v1, v1[int(i)]) << i;
        }
    }
}

TEST_F(ImportacionTest, ReplaceIsPassedOnlyWhenDataExist) {
    Importar({Padre("A", "Uno", 1)});
    // Set after the first run, which therefore finds no existing data and is given no option to
    // choose. In the next two, option 1 replaces the existing data and option 0 doesn't.
    host->existentes = {"B"};
    Importar({Padre("B", "Dos", 2)}, 1);
    Importar({Padre("B", "Dos", 2)}, 0);
    ASSERT_EQ(host->importaciones.size(), 3u);
    EXPECT_FALSE(host->importaciones[0].sustituir);
    EXPECT_TRUE(host->importaciones[1].sustituir);
    EXPECT_FALSE(host->importaciones[2].sustituir);
}

TEST_F(ImportacionTest, TheListKeepsFiveHundredMessagesTheLastOfThemSelected) {
    // One more than the list holds, all from a single record.
    host->mensajesPorRegistro = 501;
    auto w = Importar({Padre("A", "Uno", 1)});
    auto* lista = qobject_cast<QListWidget*>(w->control(QStringLiteral("lstErrores")));
    ASSERT_EQ(lista->count(), 500);
    // Rows count from 0, so 499 is the last of 500. Its text, "Mensaje 1.500", shows that the
    // message left out is the 501st and not the oldest.
    EXPECT_EQ(lista->currentRow(), 499);
    EXPECT_EQ(lista->currentItem()->text(), "Mensaje 1.500");
}

// The same run over ten thousand records is in bench/longtrials.
TEST_F(ImportacionTest, AHostFailureUndoesTheWholeRunAndSaysSoOnce) {
    // Written outside any run, so it must outlive the rollback; it is the one row counted at the
    // end.
    host->db->Execute(QStringLiteral("INSERT INTO DATOS (ENTIDAD, V1) VALUES ('PREVIO', 'X')"));
    // Parents and children alternate, so the sixth record is the child of parent "2". Five rows
    // are already in the transaction when the error comes.
    host->fallarEnImportacion = 6;
    QStringList lineas;
    for (int i = 0; i < 5; ++i) lineas << Padre(QString::number(i), QStringLiteral("P"), i) << Hijo(QString::number(i), 1, "h");
    // The handler is declared before the scope that installs it and the wizard comes last, so on
    // leaving the test they go in reverse and the wizard closes with its handler still in place.
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK, "Fallo del anfitrión en el registro 6");
    auto w = Importar(lineas);
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].title, "Realizar Importación");
    EXPECT_TRUE(h.messages()[0].text.contains("se ha deshecho"));
    EXPECT_EQ(host->importaciones.size(), 5u);
    EXPECT_EQ(Filas(), 1);
    EXPECT_FALSE(host->db->inTransaction());
}

// Runs the helper program that imports a file into its host's table, kills it
// with SIGKILL at a random moment and checks the table: as before or complete.
TEST_F(ImportacionTest, AnImportKilledAtAnyMomentLeavesTheHostsTableBeforeOrComplete) {
    const int registros = 1500;
    QStringList lineas;
    for (int i = 0; i < registros; ++i) lineas << Padre(QString::number(i), QStringLiteral("P"), i);
    // Unlike the lines that Importar writes, the last one has no line break after it and must
    // still count among the 1500.
    const QString datos = dir.file(QStringLiteral("muerte.txt"), lineas.join(QStringLiteral("\r\n")).toLatin1());
    const QString hostBase = dir.path(QStringLiteral("HOSTK.MDB"));
    host.reset();
    { fixtura::HostPrueba previo(hostBase); previo.db->Execute(QStringLiteral("INSERT INTO DATOS (ENTIDAD) VALUES ('PREVIO')")); }
    // Runs known to have been committed. The table isn't emptied between trials, so each of them
    // adds 1500 rows for good.
    int completas = 0;
    for (int intento = 0; intento < 4; ++intento) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(GQ_IMPORT_HELPER), {base, datos, hostBase, dir.path(QStringLiteral("k.ini"))});
        ASSERT_TRUE(p.waitForStarted());
        // The last trial runs to its end.
        if (intento < 3) {
            // The helper prints its line once its transaction is open, so the kill can't fall in
            // the program's start-up, where it would prove nothing.
            ASSERT_TRUE(p.waitForReadyRead(120000));
            // The first trial waits 0 to 4 ms and so aims at the start of the run. The others wait
            // 0 to 399 ms, which may reach into the commit or past the end.
            QThread::msleep(QRandomGenerator::global()->bounded(intento == 0 ? 5 : 400));
            ::kill(pid_t(p.processId()), SIGKILL);
        }
        ASSERT_TRUE(p.waitForFinished(120000));
        // Opened only after the helper has gone. SQLite undoes what an unfinished transaction left
        // in the file when the database is next read, so the counts show committed rows.
        auto db = dao::DBEngine().OpenDatabase(hostBase);
        const int filas = db->OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM DATOS"))->value(0).toInt();
        const int previos =
            db->OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM DATOS WHERE ENTIDAD = 'PREVIO'"))->value(0).toInt();
        EXPECT_EQ(previos, 1);
        // With one run complete so far, 1501 rows means that this trial was undone and 3001 that
        // it was committed. Any number between them would be a run stored in part.
        EXPECT_TRUE(filas == 1 + completas * registros || filas == 1 + (completas + 1) * registros)
            << "trial " << intento << ": " << filas << " rows";
        if (filas == 1 + (completas + 1) * registros) ++completas;
    }
    // The last trial isn't killed, so at least one run must have been stored whole.
    EXPECT_GE(completas, 1);
}

}  // namespace
