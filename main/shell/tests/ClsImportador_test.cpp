/*
 * Checks the way from last year's program to this year's database: finding the old file, letting
 * the user point at it, and bringing its persons and declarants across. The helpers build a
 * make-believe installation: an entry in VOV.INI leads to a program folder, and the ini in that
 * folder says whether the data is local or on a network. The search tests and the import tests
 * both start from that entry. VOV.INI is shared by the tests, so whoever registers a program has
 * to remove the file afterwards.
 */
#include "main/shell/ClsImportador.h"
#include "main/shell/F_BUSCAR_BD.h"
#include "main/shell/GQ130_MAIN.h"
#include "main/shell/clsObtenerBdAnterior.h"
#include "main/shell/tests/shelltestsupport.h"

#include "platform/win/profile.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>

using shelltest::filas;
using testsupport::readFile;
using testsupport::TempFolder;

namespace {

const char* kPregunta = "No se ha encontrado la instalación del programa del ejercicio anterior.";

// Last year's program registered under "KZ13" in VOV.INI, installed in `carpeta`.
void registrar(const QString& carpeta, const QString& ini) {
    win::profile::writeString(qEnvironmentVariable("GQ130_WINDOWS_DIR") + "/VOV.INI", "PROGRAMAS DE AYUDA", "KZ13",
                              carpeta + "/GQ130_2013.exe");
    // Only the folder and the ini beside the program are made; the .exe named in the entry is not
    // created.
    QDir().mkpath(carpeta);
    // Written as Latin-1, so a path placed in the ini, such as CarpetaRed, can only use characters
    // of that encoding.
    testsupport::writeFile(carpeta + "/GQ130_2013.ini", ini.toLatin1());
}

// Does nothing when VOV.INI is already gone, so a test may also call it first to start with no
// program registered.
void olvidarRegistro() { QFile::remove(qEnvironmentVariable("GQ130_WINDOWS_DIR") + "/VOV.INI"); }

// A database of last year's generation: its columns in another order than ours.
void crearAnterior(const QString& ruta, const QString& filasExtra = QString()) {
    // The doubled quote is SQL's escape: the stored name is O'BRIEN JOHN, which makes the import
    // carry a quote inside a value. Of the two persons only 11111111H has a row in DECLARANTES.
    shelltest::crearBD(ruta, "CREATE TABLE PERSONAS (NOMBRE TEXT, NIF TEXT PRIMARY KEY);"
                             "CREATE TABLE DECLARANTES (CUENTA TEXT, NIF TEXT PRIMARY KEY, ENTIDAD TEXT, SUCURSAL TEXT,"
                             " DC TEXT, CODIBAN TEXT, OTRA TEXT);"
                             "INSERT INTO PERSONAS VALUES ('ANA PEREZ', '11111111H');"
                             "INSERT INTO PERSONAS VALUES ('O''BRIEN JOHN', 'X1234567L');"
                             "INSERT INTO DECLARANTES VALUES ('0123456789', '11111111H', '2095', '0001', '12', 'ES12', 'z');" +
                                 filasExtra);
}

// Gives a search ready to run. The default installation folder does not exist, so a database that
// is found has to come from the VOV.INI entry. A search empties colCodigos, which is why each one
// starts from a new object.
clsObtenerBdAnterior localizador() {
    clsObtenerBdAnterior l;
    l.strBaseDatosEscritura = "GQ130W13.mdb";
    l.StrFicheroINI = "GQ130_2013.ini";
    l.strTituloAplicacion = "Modelo 130";
    l.strRutaInstalacionDefecto = "/nonexistent/2014";
    l.colCodigos << "KZ13";
    return l;
}

TEST(clsObtenerBdAnterior, FindsLastYearsDatabaseInALocalOrANetworkInstallation) {
    TempFolder t;
    const QString programa = t.path("programa 2013");
    const QString red = t.path("red 2013");
    struct Caso {
        const char* nombre;
        QString ini;
        QString carpetaBD;
    } casos[] = {
        {"local", "[Instalacion]\r\nTipoInstalacion=LOCAL\r\n", programa},
        {"network", "[Instalacion]\r\nTipoInstalacion=red\r\nCarpetaRed=" + red + "\r\n", red},
    };
    // Both rounds use the same program folder, and the first leaves its GQ130W13.mdb there. The
    // network round therefore also shows that CarpetaRed wins over a database lying beside the
    // program.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        registrar(programa, c.ini);
        QDir().mkpath(c.carpetaBD);
        crearAnterior(c.carpetaBD + "/GQ130W13.mdb");
        auto l = localizador();
        QString ruta;
        EXPECT_TRUE(l.booObtenerBdEjAnterior(ruta));
        EXPECT_EQ(ruta, c.carpetaBD + "/GQ130W13.mdb");
        EXPECT_TRUE(l.colCodigos.isEmpty());
    }
    olvidarRegistro();
}

TEST(clsObtenerBdAnterior, NothingFoundAsksUnlessToldNotTo) {
    olvidarRegistro();
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::No, kPregunta);
    auto l = localizador();
    // Starts with a value so that the check below proves a failed search clears it.
    QString ruta = "x";
    EXPECT_FALSE(l.booObtenerBdEjAnterior(ruta));
    EXPECT_TRUE(ruta.isEmpty());
    EXPECT_EQ(h.messages().at(0).title, "Korvanko Foru Aldundia");
    EXPECT_TRUE(h.dialogs().empty());

    // The same handler is still in place, so a message count that stays at one shows that the
    // second search asked nothing.
    auto callado = localizador();
    callado.booOmitirPregunta = true;
    EXPECT_FALSE(callado.booObtenerBdEjAnterior(ruta));
    EXPECT_EQ(h.messages().size(), 1u);
}

TEST(F_BUSCAR_BD, AcceptsAnExistingFileOfTheExpectedNameInAnyCase) {
    TempFolder t;
    const QString buena = t.file("Otra Carpeta/gq130w13.MDB", "x");
    const QString otra = t.file("GQ130W14.mdb", "x");
    // The first path differs from the expected name in case and has blanks around it, yet passes.
    // The second exists under another name, and the third has the right name but no file behind
    // it.
    struct Caso {
        QString escrito;
        bool aceptado;
        QString caja;
    } casos[] = {
        {"  " + buena + " ", true, {}},
        {otra, false, "Nombre de Fichero incorrecto. 'GQ130W13.MDB'"},
        {t.path("GQ130W13.mdb"), false, "No existe el fichero."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.escrito.toStdString());
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        if (!c.caja.isEmpty()) h.answerMessage(ui::Answer::OK, c.caja);
        F_BUSCAR_BD v;
        v.strAplicacion = "Modelo 130";
        // strBDE goes in as the proposed path and comes out as the accepted one. It is set before
        // Cargar, along with strAplicacion, because the title and the label are made from them;
        // the label shows just the file name, not the folders.
        v.strBDE = "/C/VOV/MOD_130/2014/GQ130W13.mdb";
        v.Cargar();
        EXPECT_EQ(v.windowTitle(), "Modelo 130 - Recuperación de datos de la versión anterior.");
        EXPECT_EQ(v.findChildren<QLabel*>("Lbl").at(0)->text(),
                  "Indique la ubicación del archivo GQ130W13.mdb si desea importar los datos que tenía grabados en la "
                  "versión anterior.");
        v.findChild<QLineEdit*>("Txt")->setText(c.escrito);
        v.PulsarBoton(1);
        EXPECT_EQ(v.booAceptado, c.aceptado);
        if (!c.caja.isEmpty()) {
            EXPECT_EQ(h.messages().at(0).title, v.windowTitle());
        }
        if (c.aceptado) {
            // The path is returned as typed, with its surrounding blanks: they are ignored for the
            // check but not removed from the result.
            EXPECT_EQ(v.strBDE, c.escrito);
        }
    }
    // A cancelled file dialog leaves the path as it was, without a message.
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerDialog([](QDialog& d) {
        d.reject();
        return 0;
    });
    F_BUSCAR_BD v;
    v.strBDE = buena;
    v.Cargar();
    v.PulsarBoton(0);
    EXPECT_EQ(v.findChild<QLineEdit*>("Txt")->text(), buena);
    v.show();
    v.adjustSize();
    // Lets Qt lay out and paint the window before it is grabbed.
    QApplication::processEvents();
    QDir().mkpath(QStringLiteral(GQ_BINARY_DIR) + "/screenshots");
    EXPECT_TRUE(v.grab().save(QStringLiteral(GQ_BINARY_DIR) + "/screenshots/F_BUSCAR_BD.png"));
}

// Gives each test a registered local installation with last year's data and a fresh copy of this
// year's database to import into. GoogleTest builds a new fixture for every test, so the databases
// never carry over; only VOV.INI would, hence TearDown.
class Importador : public ::testing::Test {
protected:
    void SetUp() override {
        registrar(carpeta.path("programa 2013"), "[Instalacion]\r\nTipoInstalacion=LOCAL\r\n");
        // Comes after registrar, which makes the folder this database is written to.
        crearAnterior(anterior());
        // The apostrophe and the ñ are deliberate: the destination path then holds a quote and a
        // letter outside ASCII, which any SQL or file call using it must cope with.
        QDir().mkpath(carpeta.path("año's datos"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(GQ_PROGRAM_DIR) + "/DA130D14.MDB", destino()));
    }
    void TearDown() override { olvidarRegistro(); }
    QString anterior() const { return carpeta.path("programa 2013/GQ130W13.mdb"); }
    QString destino() const { return carpeta.path("año's datos/DA130D14.MDB"); }
    // Passes the destination and only the name of the source file; its folder has to be found
    // through the registration made in SetUp.
    bool recuperar() { return ClsImportador().booRecuperarDeclarantes(destino(), "GQ130W13.mdb"); }

    TempFolder carpeta;
};

TEST_F(Importador, PersonsAndDeclarantsLandInTheirOwnColumns) {
    EXPECT_TRUE(recuperar());
    EXPECT_EQ(filas(destino(), "SELECT NIF, NOMBRE FROM PERSONAS ORDER BY NIF"),
              (QStringList{"11111111H|ANA PEREZ", "X1234567L|O'BRIEN JOHN"}));
    // The source declares CUENTA first and NIF second and has an extra column OTRA, so a copy by
    // position would put the account number under NIF.
    EXPECT_EQ(filas(destino(), "SELECT NIF, ENTIDAD, SUCURSAL, DC, CUENTA, CODIBAN FROM DECLARANTES"),
              QStringList{"11111111H|2095|0001|12|0123456789|ES12"});
}

// The destination already holds X1234567L, which the source also has. ANA PEREZ clashes with
// nothing, but she must not stay behind either: the import goes in whole or not at all, and the
// existing name is kept.
TEST_F(Importador, OneDuplicatePersonChangesNeitherTable) {
    auto bd = dao::DBEngine().OpenDatabase(destino());
    bd->Execute("INSERT INTO PERSONAS (NIF, NOMBRE) VALUES ('X1234567L', 'YA ESTABA')");
    bd->Close();
    const QByteArray antes = readFile(destino());
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(recuperar());
    EXPECT_EQ(h.messages().at(0).title, "Recuperar datos del ejercicio anterior");
    EXPECT_EQ(filas(destino(), "SELECT NIF, NOMBRE FROM PERSONAS"), QStringList{"X1234567L|YA ESTABA"});
    EXPECT_TRUE(filas(destino(), "SELECT NIF FROM DECLARANTES").isEmpty());
}

TEST_F(Importador, ASourceHeldElsewhereCanBeGivenUpLeavingBothUntouched) {
    shelltest::Sujecion otro(anterior());
    ASSERT_TRUE(otro.sujeta());
    const QByteArray antesOrigen = readFile(anterior());
    const QByteArray antesDestino = readFile(destino());
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    // Cancel answers a Retry/Cancel box. The single message recorded shows that the import gave up
    // at once instead of trying again.
    h.answerMessage(ui::Answer::Cancel);
    EXPECT_FALSE(recuperar());
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages().at(0).buttons, ui::Buttons::RetryCancel);
    EXPECT_EQ(readFile(anterior()), antesOrigen);
    EXPECT_EQ(readFile(destino()), antesDestino);
}

TEST_F(Importador, AnAccessFileOrAForeignDatabaseIsNoLastYearsDatabase) {
    // The length is given because the text begins with a zero byte, where a plain C string would
    // end: 4 bytes and the 15 letters and blanks of the name make 19. The file lies outside the
    // program folder, so anterior() stays intact for the last check.
    const QString access = carpeta.file("GQ130W13.mdb", QByteArray("\x00\x01\x00\x00Standard Jet DB", 19));
    EXPECT_FALSE(GQ130_MAIN::booValidarBDAnterior(access));
    // A readable database is not enough: this one has a PERSONAS table, but without NOMBRE, and no
    // DECLARANTES.
    shelltest::crearBD(carpeta.path("otra.mdb"), "CREATE TABLE PERSONAS (NIF TEXT);");
    EXPECT_FALSE(GQ130_MAIN::booValidarBDAnterior(carpeta.path("otra.mdb")));
    EXPECT_TRUE(GQ130_MAIN::booValidarBDAnterior(anterior()));
}

}  // namespace
