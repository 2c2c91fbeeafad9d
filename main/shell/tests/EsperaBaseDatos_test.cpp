/*
 * Checks what the user sees and can do while a database is locked by another program. A second
 * SQLite connection holds the lock, the engine's busy wait is passed to the dialog layer, and a
 * scripted handler stops it. The observer and the box language outlast the test's own objects, so
 * both are put back at the end.
 */
#include "main/shell/EsperaBaseDatos.h"

#include "common/BotonesEstandar.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/dao/jeterror.h"
#include "platform/testmain/testsupport.h"
#include "platform/ui/scriptedhandler.h"

#include <QFile>
#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

// A start against a database another workstation is writing: the wait is
// told to the dialog layer in the language of the boxes, naming the
// database, and the user's stop ends it long before the engine's time, the
// open failing as one in use.
TEST(EsperaBaseDatos, AWaitForAHeldDatabaseIsToldInTheBoxesLanguageAndTheUserMayStopIt) {
    testsupport::TempFolder carpeta;
    const QString ruta = carpeta.path(QStringLiteral("DA130D14.MDB"));
    dao::DBEngine motor;
    motor.CreateDatabase(ruta)->ExecuteScript(QStringLiteral("CREATE TABLE T (A TEXT);"));
    sqlite3* otroPuesto = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(ruta).constData(), &otroPuesto, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    // Opened through SQLite itself, apart from the engine under test; an exclusive transaction
    // keeps other connections from reading as well as writing.
    ASSERT_EQ(sqlite3_exec(otroPuesto, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // 60000 ms is the limit that appears as "60 s" at the end of the text.
    motor.setBusyTimeoutMs(60000);
    EsperaBaseDatos::Instalar();
    struct Caso {
        const char* idioma;
        const char* titulo;
        const char* texto;
        const char* boton;
    };
    for (const Caso& c :
         {Caso{"C", "Esperando a la base de datos", "La base de datos %1 está en uso en otro puesto. Esperando", "&Dejar de esperar"},
          Caso{"E", "Datu-basearen zain", "%1 datu-basea beste lanpostu batean erabiltzen ari dira. Libre geratu arte",
               "&Utzi itxaroteari"}}) {
        SCOPED_TRACE(c.idioma);
        BotonesEstandar::Instalar(QString::fromLatin1(c.idioma));
        ui::ScriptedHandler h;
        ui::ScopedHandler ambito(h);
        // Stands for the user pressing the stop button early in the wait, at 300 against a limit
        // of 60000.
        h.stopWaitingAt(300);
        try {
            motor.OpenDatabase(ruta);
            ADD_FAILURE() << "opened";
        } catch (const vb::Error& e) {
            EXPECT_EQ(e.number(), dao::jet::DatabaseInUse);
        }
        ASSERT_EQ(h.waits().size(), 1u);
        const ui::WaitRequest& espera = h.waits().front();
        EXPECT_EQ(espera.title, QString::fromUtf8(c.titulo));
        EXPECT_TRUE(espera.text.startsWith(QString::fromUtf8(c.texto).arg(ruta))) << espera.text.toStdString();
        // The two endings allow for the word order of each language.
        EXPECT_TRUE(espera.text.endsWith(QStringLiteral(" s / 60 s.")) || espera.text.endsWith(QStringLiteral(" s de 60 s.")))
            << espera.text.toStdString();
        EXPECT_EQ(espera.stopCaption, QString::fromUtf8(c.boton));
        // Half the engine's limit leaves room for a slow machine and still proves that the stop,
        // not the timeout, ended the wait.
        EXPECT_LT(espera.waitedMs, 30000);
    }
    BotonesEstandar::Instalar(QStringLiteral("C"));
    // Removes the observer set by Instalar, so that later waits in the same process are not
    // reported to it.
    dao::setBusyObserver(nullptr);
    sqlite3_exec(otroPuesto, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(otroPuesto);
}

}  // namespace
