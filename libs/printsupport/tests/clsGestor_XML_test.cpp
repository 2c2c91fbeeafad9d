/*
 * Runs the XML filing writer over small format tables built in SQL and compares the files it
 * leaves with golden text, expected fragments and expected message boxes. Most tests go through
 * Escenario, which creates the database, loads the format and fixes the clock; the test then adds
 * declarations and generates, in that order. A successful run leaves the filing file, zipped on
 * request, and a plain copy at strVOVNET, which is where most checks look. The remaining tests
 * call the loading, value formatting and record splitting of the writer directly.
 */
#include "libs/printsupport/clsCampo_XML.h"
#include "libs/printsupport/clsGestor_XML.h"

#include "common/clsVovMD5.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/testmain/testsupport.h"
#include "platform/win/codepage.h"

#include <QDir>
#include <QProcess>

#include <string_view>

using testsupport::readFile;
using testsupport::TempFolder;
using testsupport::titles;

namespace {

const QString kGolden = QStringLiteral(GQ_SOURCE_DIR "/libs/printsupport/tests/golden/");

// The column order matters: LoadingReplacesTheGroupsAndReadsEachColumn inserts its 15 values
// without naming columns. Flags, counters and lengths are text, which lets the tests store values
// such as '12AB' or ' s '.
const char* kEsquema =
    "CREATE TABLE MI_FORMATO_XML (TIPO_REG TEXT, ORDEN INTEGER, NOMBRE TEXT, CONTADOR TEXT, VALOR TEXT,"
    " OBJETO TEXT, PROPIEDAD TEXT, TRATABLE TEXT, IMPRIMIBLE TEXT, TIPO_DATO TEXT, LONGITUD TEXT, TABLA TEXT,"
    " FTO TEXT, BILING TEXT, GENERABLE TEXT);";

// RC with its three named elements and a fixed value; R0 two counters and the
// version; RI two counters and an always-empty element; RP a printable, a
// non-printable and a non-generable element.
const char* kFormato =
    "INSERT INTO MI_FORMATO_XML (TIPO_REG, ORDEN, NOMBRE, CONTADOR, VALOR, TRATABLE, IMPRIMIBLE, GENERABLE) VALUES"
    " ('RC', 1, 'FCREAC', '0', '', '', '', ''),"
    " ('RC', 2, 'HCREAC', '0', '', '', '', ''),"
    " ('RC', 3, 'HASH', '0', '', '', '', ''),"
    " ('RC', 4, 'MODELO', '0', '130', '', '', ''),"
    " ('R0', 5, 'MODELO', '501', '', '', '', ''),"
    " ('R0', 6, 'EJERCICIO', '502', '', '', '', ''),"
    " ('R0', 7, 'VERSION', '0', '', '', '', ''),"
    " ('RI', 8, 'NIF', '1', '', '', '', ''),"
    " ('RI', 9, 'NOMBRE', '2', '', '', '', ''),"
    " ('RI', 10, 'SELLO', '3', 'V', '', '', ''),"
    " ('RP', 11, 'P01', '101', '', 'S', 'S', ''),"
    " ('RP', 12, 'P02', '102', '', 'S', 'N', 'S'),"
    " ('RP', 13, 'P03', '103', '', 'S', 'S', 'N');";

// Each call takes a new file name (DU1.MDB, DU2.MDB and so on), so one test can build two
// databases in the same folder. The given SQL runs after the table is created, so it may insert
// rows or drop the table again.
std::shared_ptr<dao::Database> baseDatos(const TempFolder& carpeta, const QString& sql) {
    static int numero = 0;
    auto db = dao::DBEngine().CreateDatabase(carpeta.path(QStringLiteral("DU%1.MDB").arg(++numero)));
    db->ExecuteScript(QString::fromLatin1(kEsquema) + sql);
    return db;
}

// Add takes the value first and the key second, the reverse of the pairs given here. Values are
// read as UTF-8 so that letters such as Ñ survive; the keys are plain K_ plus counter.
vb::CollectionPtr mapa(std::initializer_list<std::pair<const char*, const char*>> valores) {
    auto m = vb::Collection::create();
    for (const auto& [clave, valor] : valores) m->Add(QString::fromUtf8(valor), QString::fromLatin1(clave));
    return m;
}

vb::CollectionPtr bloque(const QString& texto) {
    auto b = vb::Collection::create();
    b->Add(texto);
    return b;
}

// Values for the R0 counters 501 and 502, passed at generation and not with a declaration.
vb::CollectionPtr cabecera() { return mapa({{"K_501", "130"}, {"K_502", "2015"}}); }

// K_102 is empty but present, which differs from a missing key: a missing one brings up the
// "Elemento no tratado:" box. K_103 belongs to the non-generable element, so its text must not
// reach the file.
vb::CollectionPtr declaracion1() {
    return mapa({{"K_1", "12345678Z"}, {"K_2", "GARCIA LOPEZ, JUAN"}, {"K_3", "SELLO"}, {"K_101", "1.000,00"},
                 {"K_102", ""}, {"K_103", "no se escribe"}});
}

// The counterpart of declaracion1 with the awkward values: a padded name with a non-ASCII letter,
// an amount of blanks only and an empty K_3.
vb::CollectionPtr declaracion2() {
    return mapa({{"K_1", "87654321X"}, {"K_2", "  AÑE  "}, {"K_3", ""}, {"K_101", "   "}, {"K_102", "7,50"},
                 {"K_103", ""}});
}

// Fixed at 10:30:05 on 20 July 2015. With the real clock the creation date and time, and the hash
// over any text that held them, could not be compared with a stored file.
QDateTime reloj() { return QDateTime(QDate(2015, 7, 20), QTime(10, 30, 5)); }

// A writer over the fixture table, the clock fixed, the copy file in the folder.
struct Escenario {
    // Declared first so that it is destroyed last, after the writer and the database that use
    // files in it.
    TempFolder dir;
    std::shared_ptr<dao::Database> db;
    clsGestor_XML gestor;
    QString ficNet;

    // EXPECT is used for the load because gtest's ASSERT macros return from the function and
    // cannot be used in a constructor. Tests that need other limits or paths change the public
    // fields after construction and before generating.
    explicit Escenario(const char* formato = kFormato) {
        db = baseDatos(dir, QString::fromLatin1(formato));
        gestor.strVOVNET = dir.path("VOVNET.TXT");
        gestor.lngMaxTamano = 2000000;
        gestor.Reloj(reloj);
        ficNet = dir.path("2015_T_1_12345678Z.130");
        EXPECT_TRUE(gestor.booCargarFormato(db, QStringLiteral("MI_FORMATO_XML")));
    }
    // A copy of a golden print file, as the print engine leaves it for the writer.
    QString impresos(const QString& nombre) const {
        // The writer deletes the print files it has read, so it is given a copy and never the
        // golden file itself. The remove comes first because QFile::copy does not overwrite an
        // existing file.
        const QString destino = dir.path(QStringLiteral("copia_") + nombre);
        QFile::remove(destino);
        QFile::copy(kGolden + nombre, destino);
        return destino;
    }
    QString impresos(const QString& nombre, const QByteArray& contenido) const {
        return dir.file(nombre, contenido);
    }
    void dos(const QString& impresos1, const QString& impresos2) {
        gestor.AddDeclaracion(declaracion1(), vb::Collection::create(), bloque("PDF130 UNO"), false, impresos1, 1);
        gestor.AddDeclaracion(declaracion2(), vb::Collection::create(), bloque("PDF130 DOS"), false, impresos2, 1);
    }
    // procesadas has to agree with the number of declarations added: two declarations with a count
    // of 3 end in E3. The version parts 1, 0 and 3 are the same in every run made through here.
    bool generar(qint32 procesadas, bool comprimir = false) {
        return gestor.booGenerarFichero(ficNet, cabecera(), false, procesadas, "1", "0", "3", comprimir, QString());
    }
};

// The golden file with the keyed mark of its own data part put in.
QByteArray golden() {
    // The stored file holds @HASH@ where the digest goes. The digest is taken over the bytes from
    // <R0> up to and including </IMPRESOS>, so comparing against the result also pins which part
    // of the file the writer hashes.
    QByteArray g = readFile(kGolden + "fichero_telematico.txt");
    const qsizetype desde = g.indexOf("<R0>");
    // indexOf gives the start of the closing tag; its 11 characters are added so that the tag
    // itself is part of the hashed bytes.
    const qsizetype hasta = g.indexOf("</IMPRESOS>") + qsizetype(strlen("</IMPRESOS>"));
    TempFolder dir;
    const QString parte = dir.file("parte.txt", g.mid(desde, hasta - desde));
    clsVovMD5 md5;
    md5.booUtilizarTemporal(true);
    EXPECT_TRUE(md5.booCodificarFichero(parte));
    // The digest is still read from the object after its temporary file has been destroyed.
    md5.DestruirFicheroTemporal();
    EXPECT_EQ(md5.strMD5().size(), 32);
    return g.replace("@HASH@", md5.strMD5().toLatin1());
}

// Needs the unzip program on the path. If it cannot be started the output is empty and the
// caller's comparison fails. The tests use -Z1 to list entry names only and -p to send an entry's
// contents to the output.
QByteArray unzip(const QStringList& argumentos) {
    QProcess p;
    p.start(QStringLiteral("unzip"), argumentos);
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}

// The lines between the opening and closing tags of a section of the copy file.
QByteArray seccion(const QByteArray& fichero, const QByteArray& desde, const QByteArray& hasta) {
    // Returns the first such section only. When either tag is absent the result is a marker naming
    // the opening tag, so a failed comparison shows what was not found.
    const qsizetype a = fichero.indexOf(desde);
    const qsizetype b = fichero.indexOf(hasta, a);
    if (a < 0 || b < 0) return "<missing " + desde + '>';
    return fichero.mid(a, b + hasta.size() - a);
}

}  // namespace

TEST(clsGestor_XML, WritesTheGoldenFilingFileZippedAndAsItsCopy) {
    Escenario e;
    const QString p1 = e.impresos("impresos_1.txt");
    const QString p2 = e.impresos("impresos_2.txt");
    e.dos(p1, p2);
    ASSERT_TRUE(e.generar(2, true));
    const QByteArray esperado = golden();
    EXPECT_EQ(readFile(e.gestor.strVOVNET), esperado);
    // The single entry is named after the filing file, with its ".130" turned into "_130.tmp".
    EXPECT_EQ(unzip({"-Z1", e.ficNet}), "2015_T_1_12345678Z_130.tmp\n");
    EXPECT_EQ(unzip({"-p", e.ficNet, "2015_T_1_12345678Z_130.tmp"}), esperado);
    // The print files are the writer's to delete once read.
    EXPECT_FALSE(QFile::exists(p1));
    EXPECT_FALSE(QFile::exists(p2));
    EXPECT_EQ(e.gestor.strCodigoError, "");
}

TEST(clsGestor_XML, UnzippedTheFilingFileEqualsItsCopy) {
    Escenario e;
    e.dos(e.impresos("impresos_1.txt"), e.impresos("impresos_2.txt"));
    ASSERT_TRUE(e.generar(2, false));
    EXPECT_EQ(readFile(e.ficNet), golden());
    EXPECT_EQ(readFile(e.gestor.strVOVNET), golden());
}

// Each case runs on a fresh Escenario and states the return value, the error code, which files
// exist afterwards, what the copy must and must not contain, and the titles of the boxes shown.
// The codes seen are E1 for too many declarations, E2 for a file over the size limit, E3 for
// counts that do not agree and E4 for a file that could not be written.
TEST(clsGestor_XML, Limits) {
    // The size of the golden run's file, for the size limit.
    qint64 tamano = 0;
    {
        Escenario e;
        e.dos(e.impresos("impresos_1.txt"), e.impresos("impresos_2.txt"));
        ASSERT_TRUE(e.generar(2));
        // Measured unzipped. The size is the same in later runs because the clock is fixed and the
        // digest has 32 characters whatever its value.
        tamano = QFileInfo(e.ficNet).size();
    }
    struct Caso {
        const char* nombre;
        // Changes the limits or paths it needs, adds the declarations and returns what the
        // generation returned.
        std::function<bool(Escenario&)> ejecutar;
        bool resultado;
        const char* codigo;
        bool fichero;
        bool copia;
        QByteArrayList contiene;
        QByteArrayList falta;
        QStringList cajas;
    };
    const auto declaraciones = [](Escenario& e, int n) {
        for (int i = 0; i < n; ++i)
            e.gestor.AddDeclaracion(declaracion1(), vb::Collection::create(), bloque("PDF"), false, QString(), 1);
    };
    const std::vector<Caso> casos = {
        {"100 declarations",
         [&](Escenario& e) {
             // The limit is inclusive: 100 declarations pass, and the 101 of the next case give E1
             // with neither file written.
             e.gestor.lngMaxDeclaraciones = 100;
             declaraciones(e, 100);
             return e.generar(100);
         },
         true, "", true, true, {"<RD NUMERO='100'>", "<DECLAR NAME='100'>", "<REG NAME='100'>"}, {"<DECLAR NAME='101'>"}, {}},
        {"101 declarations",
         [&](Escenario& e) {
             e.gestor.lngMaxDeclaraciones = 100;
             declaraciones(e, 101);
             return e.generar(101);
         },
         false, "E1", false, false, {}, {}, {}},
        {"exactly the size limit",
         [&](Escenario& e) {
             // A file of exactly the limit passes. With the limit one byte lower, in the next
             // case, the result is E2: the copy is there but no filing file is left.
             e.gestor.lngMaxTamano = qint32(tamano);
             e.dos(e.impresos("impresos_1.txt"), e.impresos("impresos_2.txt"));
             return e.generar(2);
         },
         true, "", true, true, {"</IMPRESOS>"}, {}, {}},
        {"one byte over the size limit",
         [&](Escenario& e) {
             e.gestor.lngMaxTamano = qint32(tamano - 1);
             e.dos(e.impresos("impresos_1.txt"), e.impresos("impresos_2.txt"));
             return e.generar(2);
         },
         false, "E2", false, true, {"</IMPRESOS>"}, {}, {}},
        {"processed count differs",
         [&](Escenario& e) {
             // A count that does not agree is found late: both files exist, but they end after the
             // data with no print section.
             e.dos(e.impresos("impresos_1.txt"), e.impresos("impresos_2.txt"));
             return e.generar(3);
         },
         false, "E3", true, true, {"</DATOS>\r\n\r\n</ENVIO>\r\n"}, {"<IMPRESOS>"}, {}},
        {"print file of field lines only",
         [&](Escenario& e) {
             // Lines that start with CAM: open no entry of their own, unlike a page line. The two
             // lines are still numbered 1 and 2, and the run ends in E3 with both files in place.
             e.dos(e.impresos("impresos_1.txt"), e.impresos("cam.txt", "CAM: VALOR='1'\r\nCAM: VALOR='2'\r\n"));
             return e.generar(2);
         },
         false, "E3", true, true,
         {"</REG>\r\n<SUBREG ORDEN='1'>CAM: VALOR='1'</SUBREG>\r\n<SUBREG ORDEN='2'>CAM: VALOR='2'</SUBREG>\r\n</REG>"},
         {},
         {}},
        {"a missing print file",
         [&](Escenario& e) {
             // The run reports failure through its return value and a box, while the error code
             // stays empty. The second declaration's print file is still written, under its own
             // number 2.
             e.dos(e.dir.path("no-existe.txt"), e.impresos("impresos_2.txt"));
             return e.generar(2);
         },
         false, "", true, true, {"<IMPRESOS>\r\n<REG NAME='2'>", "REF-2"}, {"REF-1"}, {""}},
        {"no declarations, no print files",
         [&](Escenario& e) { return e.generar(0); },
         true, "", true, true, {"<RD NUMERO='0'>\r\n</RD>", "</DATOS>\r\n\r\n</ENVIO>\r\n"}, {"<IMPRESOS>"}, {}},
        // A folder below a regular file: not even root writes there.
        {"a filing folder that cannot be written is no file too large",
         [&](Escenario& e) {
             // The copy exists by the time the filing file fails, so a problem with the filing
             // folder still leaves the working copy behind.
             e.ficNet = e.dir.file("carpeta", "no es una carpeta") + QStringLiteral("/2015_T_1_12345678Z.130");
             e.dos(e.impresos("impresos_1.txt"), e.impresos("impresos_2.txt"));
             return e.generar(2);
         },
         false, "E4", false, true, {"</IMPRESOS>"}, {},
         {"Funciones generales de ficheros:booCopiarFichero", "Crear fichero"}},
        {"a working copy that cannot be written fails the filing",
         [&](Escenario& e) {
             // The opposite order of failure: without its working copy the writer does not go on
             // to create the filing file.
             e.gestor.strVOVNET = e.dir.file("modulo", "no es una carpeta") + QStringLiteral("/VOVNET.TXT");
             e.dos(e.impresos("impresos_1.txt"), e.impresos("impresos_2.txt"));
             return e.generar(2);
         },
         false, "E4", false, false, {}, {}, {"Funciones generales de ficheros:booCopiarFichero"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        // Lenient mode lets boxes come up without a queued answer, so that their titles can be
        // compared afterwards. The handler is in place before Escenario is built and so also
        // covers the loading of the format.
        h.setLenient();
        Escenario e;
        EXPECT_EQ(c.ejecutar(e), c.resultado);
        EXPECT_EQ(e.gestor.strCodigoError, c.codigo);
        EXPECT_EQ(QFile::exists(e.ficNet), c.fichero);
        EXPECT_EQ(QFile::exists(e.gestor.strVOVNET), c.copia);
        const QByteArray copia = readFile(e.gestor.strVOVNET);
        for (const QByteArray& t : c.contiene) EXPECT_TRUE(copia.contains(t)) << t.toStdString();
        for (const QByteArray& t : c.falta) EXPECT_FALSE(copia.contains(t)) << t.toStdString();
        EXPECT_EQ(titles(h), c.cajas);
        // Compared through string_view because == on two char pointers would compare addresses and
        // not text.
        if (c.codigo == std::string_view("E4")) {
            EXPECT_TRUE(e.gestor.strFicheroNoEscrito == e.ficNet || e.gestor.strFicheroNoEscrito == e.gestor.strVOVNET);
            EXPECT_TRUE(e.gestor.strMotivoNoEscrito.contains(QStringLiteral("no existe la carpeta")))
                << e.gestor.strMotivoNoEscrito.toStdString();
        }
    }
}

// The same failure as the missing print file in Limits, here without lenient mode: the queued
// answer carries the full expected text, including the path.
TEST(clsGestor_XML, MissingPrintFileIsNamedInItsBox) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    Escenario e;
    const QString falta = e.dir.path("no-existe.txt");
    h.answerMessage(ui::Answer::OK, QStringLiteral("Error al agregar la generación de información de los impresos al "
                                                   "fichero XML: No se encuentra '") +
                                        falta + QStringLiteral("'."));
    e.dos(falta, e.impresos("impresos_2.txt"));
    EXPECT_FALSE(e.generar(2));
}

// Rows with an empty or null type are skipped without failing the load. Types are trimmed and
// upper-cased, and the rows of a type must follow one another: ' ri ' after RP is RI coming back,
// so loading stops with a box and false, with RI and RP already loaded. An empty table is a
// success with no groups.
TEST(clsGestor_XML, LoadingRules) {
    struct Caso {
        const char* nombre;
        // Runs after the table has been created, which is how the last case can drop it.
        const char* filas;
        bool resultado;
        QStringList grupos;
        QStringList cajas;
    };
    const std::vector<Caso> casos = {
        {"empty table", "", true, {}, {}},
        {"rows without a type",
         "INSERT INTO MI_FORMATO_XML (TIPO_REG, ORDEN, NOMBRE) VALUES ('', 1, 'A'), ('RI', 2, 'B'), (NULL, 3, 'C');",
         true, {"RI"}, {}},
        {"a type coming back",
         "INSERT INTO MI_FORMATO_XML (TIPO_REG, ORDEN, NOMBRE) VALUES ('RI', 1, 'A'), ('RP', 2, 'B'), (' ri ', 3, 'C');",
         false, {"RI", "RP"}, {"booCargarFormato"}},
        {"missing table", "DROP TABLE MI_FORMATO_XML;", false, {}, {"Consulta Base Datos", ""}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        h.setLenient();
        TempFolder dir;
        clsGestor_XML g;
        EXPECT_EQ(g.booCargarFormato(baseDatos(dir, QString::fromLatin1(c.filas)), "MI_FORMATO_XML"), c.resultado);
        EXPECT_EQ(g.colFormatos().Keys(), c.grupos);
        EXPECT_EQ(titles(h), c.cajas);
    }
}

TEST(clsGestor_XML, LoadingReplacesTheGroupsAndReadsEachColumn) {
    TempFolder dir;
    clsGestor_XML g;
    ASSERT_TRUE(g.booCargarFormato(baseDatos(dir, kFormato), "MI_FORMATO_XML"));
    // The second load leaves only RP, with nothing of the RC, R0 and RI groups of the first. Its
    // values are padded and in mixed case, so the checks below show which columns are trimmed and
    // which are upper-cased.
    ASSERT_TRUE(g.booCargarFormato(
        baseDatos(dir, "INSERT INTO MI_FORMATO_XML VALUES"
                       " (' rp ', 1, ' abc ', '12AB', ' Fijo ', ' dec130 ', ' gp1 ', 'S', ' s ', ' cur ', '9',"
                       "  ' lista ', '00', 's', ' n '),"
                       " ('RP', 2, 'B', 'XY', '', '', '', 'SI', 'X', '', '', '', '', '', 'S');"),
        "MI_FORMATO_XML"));
    ASSERT_EQ(g.colFormatos().Keys(), QStringList{"RP"});
    const vb::CollectionPtr rp = g.colFormatos().collection(QStringLiteral("RP"));
    ASSERT_EQ(rp->Count(), 2);
    // Items count from 1. The QVariant holds a shared pointer to clsCampo_XML, and value() gives a
    // null pointer if the type asked for differs from the one stored.
    const auto a = rp->Item(1).value<std::shared_ptr<clsCampo_XML>>();
    EXPECT_EQ(a->strNombre, "ABC");
    // Only the leading digits count: '12AB' gives 12, and 'XY' in the second row gives 0.
    EXPECT_EQ(a->lngContador, 12);
    // The fixed value is trimmed but keeps its case, unlike the names around it, because it is
    // text for the output.
    EXPECT_EQ(a->strVDefecto, "Fijo");
    EXPECT_EQ(a->strObjeto, "DEC130");
    EXPECT_EQ(a->strPropiedad, "GP1");
    EXPECT_TRUE(a->booTratable);
    EXPECT_TRUE(a->booImprimible);
    // The column behind this field is TIPO_DATO. The column called FTO goes to strFormatoNombre,
    // the row number format of list elements.
    EXPECT_EQ(a->strFTO_XML, "CUR");
    EXPECT_EQ(a->lngLongitud, 9);
    EXPECT_EQ(a->strTabla, "LISTA");
    EXPECT_TRUE(a->booCampoTabla());
    EXPECT_EQ(a->strFormatoNombre, "00");
    EXPECT_TRUE(a->booBiling);
    EXPECT_FALSE(a->booGenerable);
    const auto b = rp->Item(2).value<std::shared_ptr<clsCampo_XML>>();
    EXPECT_EQ(b->lngContador, 0);
    // Only a lone S, in either case and with blanks around it, switches a flag on: 'SI' and 'X'
    // both read as false.
    EXPECT_FALSE(b->booTratable);
    EXPECT_FALSE(b->booImprimible);
    EXPECT_TRUE(b->booGenerable);
    EXPECT_FALSE(b->booCampoTabla());
}

// Covers three rules: a fixed value wins over the clock for FCREAC, each version part is reduced
// to two digits, and neighbouring elements of the same list are written row by row, not element by
// element.
TEST(clsGestor_XML, ElementRules) {
    // RC's FCREAC with a fixed value; list elements with and without a row format.
    Escenario e(
        "INSERT INTO MI_FORMATO_XML (TIPO_REG, ORDEN, NOMBRE, CONTADOR, VALOR, TRATABLE, IMPRIMIBLE, TABLA, FTO)"
        " VALUES ('RC', 1, 'FCREAC', '0', '19990101', '', '', '', ''),"
        " ('RC', 2, 'HASH', '0', '', '', '', '', ''),"
        " ('R0', 3, 'VERSION', '0', '', '', '', '', ''),"
        " ('RI', 4, 'NIF', '1', '', '', '', '', ''),"
        " ('RP', 5, 'ABC', '7', '', 'S', 'N', 'LISTA', '00'),"
        " ('RP', 6, 'XYZ', '8', '', 'N', 'S', 'LISTA', ''),"
        " ('RP', 7, 'SUELTO', '9', '', 'N', 'N', '', '');");
    // Each list row is a value map of its own, with counters 7 and 8 for the two elements that
    // read from it.
    auto filas = vb::Collection::create();
    for (const char* v : {"uno", "dos", "tres"}) filas->Add(mapa({{"K_7", v}, {"K_8", v}}));
    auto tablas = vb::Collection::create();
    // The key has to match the TABLA column of the elements; that is how the writer finds the
    // rows.
    tablas->Add(filas, QStringLiteral("LISTA"));
    e.gestor.AddDeclaracion(mapa({{"K_1", "X"}, {"K_9", "s"}}), tablas, bloque("PDF"), false, QString(), 1);
    // The version parts are read as numbers and cut to their last two digits: "101" gives 01, "
    // 7x" gives 07 and "abc" gives 00, together 010700.
    ASSERT_TRUE(e.gestor.booGenerarFichero(e.ficNet, cabecera(), false, 1, "101", " 7x", "abc"));
    const QByteArray copia = readFile(e.gestor.strVOVNET);
    EXPECT_TRUE(copia.contains("<FCREAC>19990101</FCREAC>"));
    EXPECT_TRUE(copia.contains("<R0>\r\n<VERSION>010700</VERSION>\r\n</R0>"));
    // With the format '00' the row number is padded, so ABC becomes ABC01, while XYZ without one
    // becomes XYZ1. IMP follows IMPRIMIBLE and PRC follows TRATABLE.
    EXPECT_EQ(seccion(copia, "<RP>", "</RP>"),
              "<RP>\r\n"
              "<CMP ID='ABC01' IMP='N' PRC='S'>uno</CMP>\r\n<CMP ID='XYZ1' IMP='S' PRC='N'>uno</CMP>\r\n"
              "<CMP ID='ABC02' IMP='N' PRC='S'>dos</CMP>\r\n<CMP ID='XYZ2' IMP='S' PRC='N'>dos</CMP>\r\n"
              "<CMP ID='ABC03' IMP='N' PRC='S'>tres</CMP>\r\n<CMP ID='XYZ3' IMP='S' PRC='N'>tres</CMP>\r\n"
              "<CMP ID='SUELTO' IMP='N' PRC='N'>s</CMP>\r\n"
              "</RP>");
}

// A value missing from the map does not fail the run: the element is written empty either way.
// Outside development a box names it; in development nothing is queued, so any box would fail the
// test.
TEST(clsGestor_XML, ValuesWithoutASourceAreBoxedUnlessInDevelopment) {
    for (const bool desarrollo : {false, true}) {
        SCOPED_TRACE(desarrollo);
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        if (!desarrollo) h.answerMessage(ui::Answer::OK, QStringLiteral("Elemento no tratado:NOMBRE"));
        Escenario e;
        e.gestor.booDesarrollo = desarrollo;
        auto datos = declaracion1();
        // declaracion1 builds a new map on every call, so removing the key here does not reach
        // other tests.
        datos->Remove(QStringLiteral("K_2"));
        e.gestor.AddDeclaracion(datos, nullptr, bloque("PDF"), false, QString(), 1);
        EXPECT_TRUE(e.gestor.booGenerarFichero(e.ficNet, cabecera(), false, 1, "1", "0", "3"));
        EXPECT_TRUE(readFile(e.gestor.strVOVNET).contains("<NIF>12345678Z</NIF>\r\n<NOMBRE />\r\n"));
        if (!desarrollo) {
            ASSERT_EQ(h.messages().size(), 1u);
            EXPECT_EQ(h.messages().at(0).title, "Generar Sección");
        }
    }
}

// A new entry starts when a page's group differs from that of the page before it, so A, B, A gives
// three entries and not two. Each entry repeats the document line as its first record, and record
// numbers start again at 1. Groups are compared without blanks or case, so " a " continues A, but
// the line is written as it came.
TEST(clsGestor_XML, PrintRecordsOpenAnEntryPerChangeOfPageGroup) {
    const QByteArray doc = "DOC: REFERENCIA='R'";
    const auto pag = [](const char* g) { return QByteArray("PAG: COD_PAGINA='P' GRUPO='") + g + "'"; };
    const auto fichero = [&](std::initializer_list<QByteArray> lineas) {
        QByteArray t;
        for (const QByteArray& l : lineas) t += l + "\r\n";
        return t;
    };
    const auto sub = [](int n, const QByteArray& l) {
        return "<SUBREG ORDEN='" + QByteArray::number(n) + "'>" + l + "</SUBREG>\r\n";
    };
    struct Caso {
        const char* nombre;
        QByteArray impresos;
        QByteArray esperado;
    };
    const std::vector<Caso> casos = {
        {"groups A, A, B",
         fichero({doc, pag("A"), "CAM: V='1'", "CAM: V='2'", pag(" a "), "CAM: V='3'", pag("B"), "CAM: V='4'"}),
         "<IMPRESOS>\r\n<REG NAME='2'>\r\n" + sub(1, doc) + sub(2, pag("A")) + sub(3, "CAM: V='1'") +
             sub(4, "CAM: V='2'") + sub(5, pag(" a ")) + sub(6, "CAM: V='3'") + "</REG>\r\n<REG NAME='3'>\r\n" +
             sub(1, doc) + sub(2, pag("B")) + sub(3, "CAM: V='4'") + "</REG>\r\n</IMPRESOS>"},
        {"groups A, B, A",
         fichero({doc, pag("A"), pag("B"), pag("A")}),
         "<IMPRESOS>\r\n<REG NAME='2'>\r\n" + sub(1, doc) + sub(2, pag("A")) + "</REG>\r\n<REG NAME='3'>\r\n" +
             sub(1, doc) + sub(2, pag("B")) + "</REG>\r\n<REG NAME='4'>\r\n" + sub(1, doc) + sub(2, pag("A")) +
             "</REG>\r\n</IMPRESOS>"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Escenario e;
        e.gestor.AddDeclaracion(declaracion1(), nullptr, bloque("PDF"), false, QString(), 1);
        // The entries start at 2 because the first declaration, though it has no print file, has
        // already taken number 1.
        e.gestor.AddDeclaracion(declaracion2(), nullptr, bloque("PDF"), false, e.impresos("g.txt", c.impresos), 1);
        EXPECT_TRUE(e.generar(2));
        EXPECT_EQ(seccion(readFile(e.gestor.strVOVNET), "<IMPRESOS>", "</IMPRESOS>"), c.esperado);
    }
}

TEST(clsGestor_XML, OnePrintEntryPerPageWhenAsked) {
    Escenario e;
    e.gestor.AddDeclaracion(declaracion1(), nullptr, bloque("PDF"), false,
                            e.impresos("p.txt", "DOC: R='1'\r\nPAG: GRUPO='A'\r\nPAG: GRUPO='A'\r\n"), 1);
    // The third argument asks for an entry per page. With false these two pages of group A would
    // share one entry.
    ASSERT_TRUE(e.gestor.booGenerarFichero(e.ficNet, cabecera(), true, 1, "1", "0", "3"));
    EXPECT_EQ(seccion(readFile(e.gestor.strVOVNET), "<IMPRESOS>", "</IMPRESOS>"),
              "<IMPRESOS>\r\n<REG NAME='1'>\r\n<SUBREG ORDEN='1'>DOC: R='1'</SUBREG>\r\n"
              "<SUBREG ORDEN='2'>PAG: GRUPO='A'</SUBREG>\r\n</REG>\r\n<REG NAME='2'>\r\n"
              "<SUBREG ORDEN='1'>DOC: R='1'</SUBREG>\r\n<SUBREG ORDEN='2'>PAG: GRUPO='A'</SUBREG>\r\n"
              "</REG>\r\n</IMPRESOS>");
}

// The fourth argument of AddDeclaracion keeps a map apart as the presenter's. With true the number
// is ignored, as 7 shows; with false it counts from 1 over the other declarations only, so 0 and 2
// are both out of range and the box reports one loaded map.
TEST(clsGestor_XML, KeptValueMaps) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    Escenario e;
    h.answerMessage(ui::Answer::OK, QStringLiteral("No se ha agregado ningún MAC_RP al objeto"));
    EXPECT_EQ(e.gestor.colObtenerMAC_RP(true, 1), nullptr);
    const auto presentador = declaracion1();
    const auto declarante = declaracion2();
    e.gestor.AddDeclaracion(presentador, nullptr, bloque("PDF"), true, QString(), 1);
    e.gestor.AddDeclaracion(declarante, nullptr, bloque("PDF"), false, QString(), 1);
    // Comparing the pointers shows that the writer hands back the very map it was given and not a
    // copy.
    EXPECT_EQ(e.gestor.colObtenerMAC_RP(true, 7), presentador);
    EXPECT_EQ(e.gestor.colObtenerMAC_RP(false, 1), declarante);
    for (const int i : {0, 2}) {
        h.answerMessage(ui::Answer::OK, QStringLiteral("No se encuentra el MAC_RC número %1. (Número de MAC_RP "
                                                       "cargados= 1 ).")
                                            .arg(i));
        EXPECT_EQ(e.gestor.colObtenerMAC_RP(false, i), nullptr);
    }
}

TEST(clsGestor_XML, AnEnvelopeLeftInTheTemporaryFolderIsNeverFiled) {
    Escenario e;
    // The same name that the zipped run uses for its envelope, placed beforehand in the temporary
    // folder.
    const QString plantado = QDir(QString::fromLocal8Bit(qgetenv("GQ130_TEMP_DIR")))
                                 .filePath(QStringLiteral("2015_T_1_12345678Z_130.tmp"));
    testsupport::writeFile(plantado, "<PLANTADO>\r\n");
    e.dos(e.impresos("impresos_1.txt"), e.impresos("impresos_2.txt"));
    ASSERT_TRUE(e.generar(2, true));
    EXPECT_EQ(readFile(e.gestor.strVOVNET), golden());
    // The planted file must be neither used nor changed by the run.
    EXPECT_EQ(readFile(plantado), "<PLANTADO>\r\n");
    // This folder is not the test's own TempFolder, so the file has to be removed by hand.
    QFile::remove(plantado);
}

TEST(clsGestor_XML, AnEnvelopeThatCannotTakeItsDataPartFailsAndIsNeitherCopiedNorFiled) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.setLenient();
    Escenario e;
    // The envelope's name is the filing file's with "_130.tmp" in place of
    // ".130": four bytes longer than a name the file system takes.
    e.ficNet = e.dir.path(QString(251, u'X') + QStringLiteral(".130"));
    e.dos(e.impresos("impresos_1.txt"), e.impresos("impresos_2.txt"));
    EXPECT_FALSE(e.generar(2, true));
    EXPECT_FALSE(QFile::exists(e.gestor.strVOVNET));
    EXPECT_FALSE(QFile::exists(e.ficNet));
    // The code is empty although the run failed, so the return value is what tells a caller about
    // this failure.
    EXPECT_EQ(e.gestor.strCodigoError, "");
    EXPECT_TRUE(titles(h).contains("Concatenar Ficheros"));
}

// STR is trimmed before it is cut: " texto largo " at length 5 gives "texto", where cutting first
// would leave "text". COD pads with zeros, so 42 becomes 00042. NUM and CUR write nothing for
// zero, and CUR takes the last two digits as decimals, so 123456 becomes 1.234,56. An unknown type
// only trims.
TEST(clsGestor_XML, FormatsAPropertyByTheElementsType) {
    TempFolder dir;
    clsGestor_XML g;
    auto objeto = vb::Collection::create();
    objeto->Add(QStringLiteral(" texto largo "), QStringLiteral("T"));
    objeto->Add(42, QStringLiteral("N"));
    objeto->Add(QVariant(0), QStringLiteral("Z"));
    objeto->Add(123456, QStringLiteral("C"));
    // The value is found in two steps, first the object by strObjeto and then its property by
    // strPropiedad. No format has to be loaded for this.
    auto objetos = vb::Collection::create();
    objetos->Add(objeto, QStringLiteral("OBJ"));
    struct Caso {
        const char* tipo;
        const char* propiedad;
        qint32 longitud;
        QString esperado;
    };
    const std::vector<Caso> casos = {
        {"STR", "T", 5, "texto"}, {"COD", "N", 5, "00042"}, {"NUM", "N", 5, "42"}, {"NUM", "Z", 5, ""},
        {"CUR", "C", 0, "1.234,56"}, {"CUR", "Z", 0, ""}, {"OTRO", "T", 0, "texto largo"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        clsCampo_XML campo;
        campo.strObjeto = QStringLiteral("OBJ");
        campo.strPropiedad = QString::fromLatin1(c.propiedad);
        campo.strFTO_XML = QString::fromLatin1(c.tipo);
        campo.lngLongitud = c.longitud;
        EXPECT_EQ(g.strFormatearValorXML(objetos, campo), c.esperado);
    }
}

TEST(clsGestor_XML, SplitsARecordIntoTrimmedFields) {
    clsGestor_XML g;
    vb::Collection campos;
    // The last argument is the least number of fields: the text splits into a, b, an empty one and
    // c, and two empty ones are added to reach 6. Tabs and line ends are trimmed as well as
    // blanks.
    EXPECT_TRUE(g.DescomponerRegistro(QStringLiteral(" a |b\t\r\n|| c "), campos, QStringLiteral("|"), 6));
    EXPECT_EQ(testsupport::texts(campos), (QStringList{"a", "b", "", "c", "", ""}));
    // The same collection is passed again and holds only the new field, so it is emptied first. A
    // separator at the very end adds no empty field.
    EXPECT_TRUE(g.DescomponerRegistro(QStringLiteral("a|"), campos, QStringLiteral("|"), 0));
    EXPECT_EQ(testsupport::texts(campos), QStringList{"a"});
}
