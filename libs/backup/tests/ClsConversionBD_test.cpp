/*
 * Exercises the transfer of data between two database files, built afresh in a temporary folder
 * from SQL scripts of version 1 and version 2. When the versions differ, the tables listed with
 * true are carried into the destination's own layout; when they are equal, the origin replaces the
 * destination whole, provided the layouts match. Refusals are checked by comparing the
 * destination's bytes before and after, and by reading the message boxes that a scripted handler
 * collects.
 */
#include "libs/backup/ClsConversionBD.h"
#include "libs/backup/tests/copiasupport.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/testmain/testsupport.h"
#include "platform/ui/scriptedhandler.h"

#include <QProcess>

using testsupport::readFile;
using testsupport::TempFolder;
using testsupport::titles;

namespace {

// The version read from this script is 2, the higher of its two rows. EDAD and NOTA have defaults
// and are absent from the version 1 script, so they show what a carried row gets in a column its
// origin lacks. The 'plantilla' row must disappear when PERSONAS is carried.
const char* kDestinoV2 =
    "CREATE TABLE T_VERSION (NUMERO INTEGER);"
    "INSERT INTO T_VERSION VALUES (1), (2);"
    "CREATE TABLE PERSONAS (ID INTEGER PRIMARY KEY, EDAD INTEGER DEFAULT 7, NOMBRE TEXT, NIF TEXT);"
    "INSERT INTO PERSONAS (NOMBRE, NIF) VALUES ('plantilla', '000');"
    "CREATE TABLE [DECLARACION 130] (NIF TEXT, PERIODO TEXT, IMPORTE REAL, NOTA TEXT DEFAULT 'nueva');"
    "CREATE TABLE EJERCICIO (ANIO INTEGER);"
    "INSERT INTO EJERCICIO VALUES (2015);";

// The columns stand in another order than in the version 2 script, so a copy by position would put
// NIF into ID. The names with an apostrophe and with Ñ check that text survives the transfer
// unchanged.
const char* kOrigenV1 =
    "CREATE TABLE T_VERSION (NUMERO INTEGER);"
    "INSERT INTO T_VERSION VALUES (1);"
    "CREATE TABLE PERSONAS (NIF TEXT, NOMBRE TEXT, ID INTEGER);"
    "INSERT INTO PERSONAS VALUES ('12345678Z', 'Iñaki O''Neill', 4), ('B1', 'Ñandú', 9);"
    "CREATE TABLE [DECLARACION 130] (PERIODO TEXT, NIF TEXT, IMPORTE REAL);"
    "INSERT INTO [DECLARACION 130] VALUES ('1T', '12345678Z', 10.5);"
    "CREATE TABLE EJERCICIO (ANIO INTEGER);"
    "INSERT INTO EJERCICIO VALUES (2014);";

// True marks a table whose rows come from the origin, false one that keeps the destination's rows.
// The list names the four tables of both scripts, which the refusal cases rely on when they add or
// drop one.
void listar(ClsConversionBD& c) {
    c.booAgregarTabla("T_VERSION", false);
    c.booAgregarTabla("PERSONAS", true);
    c.booAgregarTabla("DECLARACION 130", true);
    c.booAgregarTabla("EJERCICIO", false);
}

TEST(ClsConversionBD, CarriesAnOlderLayoutByColumnName) {
    TempFolder dir;
    const QString origen = copiasupport::crearBD(dir.path("viejo.mdb"), kOrigenV1);
    const QString destino = copiasupport::crearBD(dir.path("DA130D14.MDB"), kDestinoV2);
    ClsConversionBD c;
    listar(c);
    // Asks for the previous destination to be kept in the _bak folder under a numbered name. The
    // folder starts without copies, so the number is 1 and the name DA130D141.BAK.
    c.conservarDestino = {QStringLiteral("_bak"), [](int n) { return QStringLiteral("DA130D14%1.BAK").arg(n); }};
    const QByteArray antes = readFile(destino);
    ASSERT_TRUE(c.booTranspasarDatos(origen, destino));

    // ID 4 and 9 come from the origin, EDAD 7 from the destination's default, and the row that the
    // destination held before is gone.
    EXPECT_EQ(copiasupport::filas(destino, "SELECT ID, EDAD, NOMBRE, NIF FROM PERSONAS ORDER BY ID"),
              QStringList({"4|7|Iñaki O'Neill|12345678Z", "9|7|Ñandú|B1"}));
    EXPECT_EQ(copiasupport::filas(destino, "SELECT NIF, PERIODO, IMPORTE, NOTA FROM [DECLARACION 130]"),
              QStringList({"12345678Z|1T|10.5|nueva"}));
    // Tables kept: the destination's own rows.
    EXPECT_EQ(copiasupport::filas(destino, "SELECT NUMERO FROM T_VERSION"), QStringList({"1", "2"}));
    EXPECT_EQ(copiasupport::filas(destino, "SELECT ANIO FROM EJERCICIO"), QStringList({"2015"}));
    // The kept copy must hold the bytes read before the transfer, not those of the converted file.
    EXPECT_EQ(readFile(dir.path("_bak/DA130D141.BAK")), antes);
    EXPECT_EQ(c.strConservada, dir.path("_bak/DA130D141.BAK"));
    EXPECT_EQ(copiasupport::integridad(destino), "ok");
    // Nothing private is left beside the destination.
    EXPECT_EQ(QDir(dir.path(".")).entryList({"~*"}, QDir::Files), QStringList());
}

TEST(ClsConversionBD, EqualVersionsReplaceTheFileWhateverTheList) {
    TempFolder dir;
    const QString origen = copiasupport::crearBD(dir.path("a.mdb"), kDestinoV2);
    // The extra row makes the two files differ, so equal bytes afterwards can only come from
    // replacing the file. No table is listed here, and the transfer still succeeds.
    copiasupport::ejecutar(origen, "INSERT INTO EJERCICIO VALUES (1999)");
    const QString destino = copiasupport::crearBD(dir.path("b.mdb"), kDestinoV2);
    ClsConversionBD c;
    ASSERT_TRUE(c.booTranspasarDatos(origen, destino));
    EXPECT_EQ(readFile(destino), readFile(origen));
}

// Each case leaves the destination byte for byte as it was.
TEST(ClsConversionBD, RefusalsLeaveTheDestinationUntouched) {
    // A null change leaves that file as its script made it. In the unlisted table case the
    // destination has five tables against four listed, yet the box expected is the one naming
    // EXTRA, not the one about the count; dropping EJERCICIO gives the count message with 3
    // against 4.
    struct Caso {
        const char* nombre;
        const char* cambioDestino;  // run on the destination first
        const char* cambioOrigen;
        bool transferirTodas;
        bool resultado;
        QString texto;   // a box holding it
        QString titulo;  // of that box
    } casos[] = {
        {"unlisted table", "CREATE TABLE EXTRA (X INTEGER)", nullptr, false, false, "No se encuentra la tabla 'EXTRA'.",
         "Traspaso de datos"},
        {"missing table", "DROP TABLE EJERCICIO", nullptr, false, false,
         "El número de tablas de la BD 3 es diferente al de tablas consignadas 4.", "Traspaso de datos"},
        {"all tables: no check", "CREATE TABLE EXTRA (X INTEGER)", nullptr, true, true, "", ""},
        {"origin column the destination lacks", nullptr, "ALTER TABLE PERSONAS ADD COLUMN APODO TEXT", false, false,
         "APODO", "Traspaso de datos"},
        {"origin without a carried table", nullptr, "DROP TABLE [DECLARACION 130]", false, false, "DECLARACION 130",
         "Traspaso de datos"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        TempFolder dir;
        const QString origen = copiasupport::crearBD(dir.path("viejo.mdb"), kOrigenV1);
        const QString destino = copiasupport::crearBD(dir.path("nuevo.mdb"), kDestinoV2);
        if (k.cambioDestino) copiasupport::ejecutar(destino, k.cambioDestino);
        if (k.cambioOrigen) copiasupport::ejecutar(origen, k.cambioOrigen);
        // Read after the case's own change to the destination, so that change is not mistaken for
        // an effect of the transfer.
        const QByteArray antes = readFile(destino);
        ClsConversionBD c;
        listar(c);
        // Set after listar because a call to booAgregarTabla can turn this flag off, as
        // ListAndVersionEdges checks.
        c.booTransferirTodas = k.transferirTodas;
        ui::ScriptedHandler h;
        h.setLenient();
        ui::ScopedHandler scope(h);
        EXPECT_EQ(c.booTranspasarDatos(origen, destino), k.resultado);
        if (!k.resultado) {
            EXPECT_EQ(readFile(destino), antes);
            // Stops the test here if no box was shown, since the next lines read the first
            // message.
            ASSERT_EQ(h.messages().size(), 1u);
            EXPECT_TRUE(h.messages().at(0).text.contains(k.texto)) << h.messages().at(0).text.toStdString();
            EXPECT_EQ(h.messages().at(0).title, k.titulo);
        } else {
            EXPECT_EQ(h.messages().size(), 0u);
        }
        EXPECT_EQ(QDir(dir.path(".")).entryList({"~*"}, QDir::Files), QStringList());
    }
}

// A database of the same version replaces the destination whole only when it
// is made exactly like it (or like the template): anything more or less in it
// is refused and the destination stays byte for byte as it was. A version that
// cannot be read equals none, so an unreadable file never replaces another.
TEST(ClsConversionBD, SameVersionOriginMustMatchTheLayout) {
    // Both files start from the same version 2 script, so the versions are equal and the change to
    // the origin is the only difference. The last case adds just a row: data is not part of the
    // layout, so the file is replaced.
    struct Caso {
        const char* nombre;
        const char* cambioOrigen;
        bool plantilla;     // compared with a template instead of the destination
        const char* texto;  // nullptr: replaced
    } casos[] = {
        {"trigger", "CREATE TRIGGER B AFTER INSERT ON PERSONAS BEGIN DELETE FROM EJERCICIO; END", false,
         "sobra el desencadenador 'B'"},
        {"view", "CREATE VIEW V AS SELECT 1", false, "sobra la consulta 'V'"},
        {"index", "CREATE INDEX I ON PERSONAS (NIF)", false, "sobra el índice 'I'"},
        {"extra column", "ALTER TABLE PERSONAS ADD COLUMN APODO TEXT", false, "la tabla 'PERSONAS' es distinta"},
        {"column of another type", "DROP TABLE EJERCICIO; CREATE TABLE EJERCICIO (ANIO TEXT)", false,
         "la tabla 'EJERCICIO' es distinta"},
        {"missing table", "DROP TABLE EJERCICIO", false, "falta la tabla 'EJERCICIO'"},
        {"extra table", "CREATE TABLE OTRA (X)", false, "sobra la tabla 'OTRA'"},
        {"template with a trigger the origin lacks", "", true, "falta el desencadenador 'PLANTILLA'"},
        {"same layout", "INSERT INTO EJERCICIO VALUES (1999)", false, nullptr},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        TempFolder dir;
        const QString origen = copiasupport::crearBD(dir.path("a.mdb"), kDestinoV2);
        if (*k.cambioOrigen) copiasupport::ejecutar(origen, k.cambioOrigen);
        const QString destino = copiasupport::crearBD(dir.path("b.mdb"), kDestinoV2);
        const QByteArray antes = readFile(destino);
        ClsConversionBD c;
        // Here origin and destination have the same layout and only the template has the trigger,
        // so the refusal shows that the template is what the origin is compared with.
        if (k.plantilla) {
            c.strPlantilla = copiasupport::crearBD(dir.path("plantilla.mdb"), kDestinoV2);
            copiasupport::ejecutar(c.strPlantilla,
                                   "CREATE TRIGGER PLANTILLA AFTER DELETE ON PERSONAS BEGIN SELECT 1; END");
        }
        ui::ScriptedHandler h;
        h.setLenient();
        ui::ScopedHandler scope(h);
        const bool bien = c.booTranspasarDatos(origen, destino);
        if (!k.texto) {
            EXPECT_TRUE(bien);
            EXPECT_EQ(readFile(destino), readFile(origen));
            continue;
        }
        EXPECT_FALSE(bien);
        EXPECT_EQ(readFile(destino), antes);
        ASSERT_EQ(h.messages().size(), 1u);
        EXPECT_TRUE(h.messages().at(0).text.contains(QString::fromUtf8(k.texto))) << h.messages().at(0).text.toStdString();
        EXPECT_EQ(h.messages().at(0).title, "Traspaso de datos");
    }
}

// The origin has a version table without rows and the destination is a plain text file, so neither
// gives a version. Two missing versions must not pass for equal ones, or the origin would
// overwrite the text file.
TEST(ClsConversionBD, UnreadableVersionsNeverCompareEqual) {
    TempFolder dir;
    const QString origen = copiasupport::crearBD(dir.path("a.mdb"), "CREATE TABLE T_VERSION (NUMERO INTEGER);");
    const QString notas = dir.file("NOTAS.TXT", "mis notas\n");
    ClsConversionBD c;
    listar(c);
    ui::ScriptedHandler h;
    h.setLenient();
    ui::ScopedHandler scope(h);
    EXPECT_FALSE(c.booTranspasarDatos(origen, notas));
    EXPECT_EQ(readFile(notas), "mis notas\n");
    // Neither version can be read: both count as 0, yet nothing is copied whole.
    EXPECT_FALSE(ClsConversionBD::optVersionLegible(origen).has_value());
    EXPECT_FALSE(ClsConversionBD::optVersionLegible(notas).has_value());
    EXPECT_EQ(ClsConversionBD::optVersionLegible(copiasupport::crearBD(dir.path("v.mdb"), kDestinoV2)), 2);
}

TEST(ClsConversionBD, ListAndVersionEdges) {
    ui::ScriptedHandler h;
    h.setLenient();
    ui::ScopedHandler scope(h);
    ClsConversionBD c;
    EXPECT_TRUE(c.booAgregarTabla("Personas", true));
    c.booTransferirTodas = true;
    // Case and outer spaces do not make a new name: " PERSONAS " repeats "Personas". The repeated
    // call is refused, the first entry keeps its true, and the flag for all tables is turned off
    // even so.
    EXPECT_FALSE(c.booAgregarTabla(" PERSONAS ", false));
    EXPECT_FALSE(c.booTransferirTodas);
    ASSERT_EQ(c.colTablas().size(), 1);
    EXPECT_TRUE(c.colTablas().at(0).datos);
    ASSERT_EQ(h.messages().size(), 2u);
    EXPECT_EQ(h.messages().at(0).title, "booAgregarTabla");
    EXPECT_EQ(h.messages().at(1).text, "Nombre de Tabla repetido 'PERSONAS'.");
    h.clear();

    TempFolder dir;
    const QString vacia = copiasupport::crearBD(dir.path("v.mdb"), "CREATE TABLE T_VERSION (NUMERO INTEGER);");
    // The version is 0 both for an empty version table and for a file that does not exist, with a
    // box in each case. Only optVersionBD tells them apart, giving 0 for the first and no value
    // for the second.
    EXPECT_EQ(c.lngVersionBD(vacia), 0);
    EXPECT_EQ(titles(h), QStringList({"Versión de la base de datos"}));
    EXPECT_EQ(ClsConversionBD::optVersionBD(vacia), 0);
    EXPECT_EQ(ClsConversionBD::optVersionBD(dir.path("no-hay.mdb")), std::nullopt);
    h.clear();
    EXPECT_EQ(c.lngVersionBD(dir.path("no-hay.mdb")), 0);
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_TRUE(h.messages().at(0).text.endsWith("Base de datos: " + dir.path("no-hay.mdb")));
    h.clear();
    EXPECT_FALSE(c.booTranspasarDatos("", ""));
    EXPECT_EQ(h.messages().size(), 2u);
}

// Another process holding the destination open could lose its writes or write
// into the file being replaced: the transfer is refused, naming the file.
TEST(ClsConversionBD, RefusedWhileAnotherProcessHoldsTheDestination) {
    TempFolder dir;
    const QString origen = copiasupport::crearBD(dir.path("viejo.mdb"), kOrigenV1);
    const QString destino = copiasupport::crearBD(dir.path("nuevo.mdb"), kDestinoV2);
    const QByteArray antes = readFile(destino);
    // The other process takes a shared lock on the destination's lock file, and that alone must be
    // enough for the transfer to be refused. cat keeps it by waiting for input that is never sent.
    QProcess otro;
    // Held until its input ends, however long the case takes.
    otro.start("flock", {"-s", dao::DBEngine::lockFilePath(destino), "cat"});
    ASSERT_TRUE(otro.waitForStarted());
    // A started process may not have the lock yet, so the test waits until it is held; otherwise
    // the transfer could run first and succeed.
    ASSERT_TRUE(copiasupport::esperarBloqueo(dao::DBEngine::lockFilePath(destino)));
    ClsConversionBD c;
    listar(c);
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK, destino);
    EXPECT_FALSE(c.booTranspasarDatos(origen, destino));
    // Closing the input ends cat, and the lock goes with it. The wait has no time limit, so the
    // process is over before the folder is removed.
    otro.closeWriteChannel();
    otro.waitForFinished(-1);
    EXPECT_EQ(readFile(destino), antes);
}

}  // namespace
