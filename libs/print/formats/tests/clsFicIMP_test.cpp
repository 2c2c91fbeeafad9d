/*
 * Tests writing and reading containers with clsFicIMP, chiefly the form that packs images,
 * variables and print records into one file. booCargarFormato comes first and takes the record
 * layouts from a database; booGenerarFichero then writes a container, and booCargar reads one into
 * colRegsRIM, colArchivosWMF and colVariables. The helpers build the layout lines by hand, so the
 * written bytes are compared with text made independently of the class. Damaged containers are
 * matched against the log line each should cause.
 */
#include "libs/print/formats/clsFicIMP.h"

#include "common/clsVovMD5.h"
#include "libs/print/core/RegistroMotor.h"
#include "libs/print/formats/IGesDocVOV.h"
#include "libs/print/formats/clsFTP.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/testmain/testsupport.h"

using testsupport::readFile;
using testsupport::TempFolder;
using testsupport::texts;

namespace {

// The shipped layouts, from the definitions' SQL text.
std::shared_ptr<dao::Database> formatoVOV(const TempFolder& dir) {
    auto db = dao::DBEngine().CreateDatabase(dir.path("DU.MDB"));
    db->ExecuteScript(QString::fromUtf8(readFile(GQ_SOURCE_DIR "/data/DU130R14/fichero_telematico.sql")));
    return db;
}

// Holds each byte value once, including zero, CR and LF, so an image treated as text on the way
// would come back changed. The reversed order gives a second image of equal length that cannot be
// mistaken for the first.
QByteArray bytes256(bool alReves) {
    QByteArray b;
    for (int i = 0; i < 256; ++i) b += char(alReves ? 255 - i : i);
    return b;
}

vb::CollectionPtr item(std::initializer_list<std::pair<const char*, QString>> v) {
    auto c = vb::Collection::create();
    for (const auto& [k, x] : v) c->Add(x, QString::fromLatin1(k));
    return c;
}

// A file with the integrity mark appended.
QString marcado(const TempFolder& dir, const char* nombre, const QByteArray& contenido) {
    const QString ruta = dir.file(nombre, contenido);
    clsVovMD5 md5;
    md5.booUtilizarTemporal(false);
    EXPECT_TRUE(md5.booCodificarFichero(ruta));
    return ruta;
}

// Zero-padded fields follow CF1: image count in 5 digits, length of the print records in 10, their
// number in 7 and variable count in 5. For cf1(0, 12, 1, 0) they are 00000, 0000000012, 0000001
// and 00000, with nothing between them. They start at offsets 3, 8, 18 and 25; LoadFailures relies
// on the first two.
QString cf1(int wmf, int longRim, int rim, int vars) {
    return QStringLiteral("CF1%1%2%3%4")
        .arg(wmf, 5, 10, QLatin1Char('0'))
        .arg(longRim, 10, 10, QLatin1Char('0'))
        .arg(rim, 7, 10, QLatin1Char('0'))
        .arg(vars, 5, 10, QLatin1Char('0'));
}

// One line per image: the code padded with blanks to 40 characters, then the byte length in 10
// digits. The images follow later in the same order, so these lengths are what separates them.
QString caw(const QString& codigo, int lon) {
    return QStringLiteral("CAW") + codigo.leftJustified(40) + QStringLiteral("%1").arg(lon, 10, 10, QLatin1Char('0'));
}

// Five lines and 43 bytes but three records: the empty line and the blank one count in the length
// and are skipped on loading.
const QByteArray kRIM = "DOC: A='1'\r\n\r\nPAG: B='2'\r\n   \r\nCAM: C='3'\r\n";

class GesDocPrueba : public IGesDocVOV {
public:
    std::shared_ptr<clsFTP> ftp;
    QString biblioteca;
    QStringList llamadas;
    std::shared_ptr<clsFTP> objFTP() const override { return ftp; }
    QString strBiblioteca() const override { return biblioteca; }
    bool booGestionarComprimidoBiblioteca(bool p_booDescomprimir, const QString& p_strBiblioteca,
                                          const QString& p_strCodigo, const QString& p_strVersion,
                                          vb::CollectionPtr&) override {
        llamadas << QStringLiteral("%1 %2 %3").arg(p_booDescomprimir).arg(p_strCodigo, p_strVersion);
        return true;
    }
};

}  // namespace

TEST(clsFicIMP, RoundTripOfAFormatOneContainer) {
    TempFolder dir;
    auto db = formatoVOV(dir);
    const QString rim = dir.file("rim.txt", kRIM);
    auto wmf = vb::Collection::create();
    wmf->Add(item({{"CODIGO", "P1"}, {"FICHERO", dir.file("p1.wmf", bytes256(false))}}), "P1");
    wmf->Add(item({{"CODIGO", "P2"}, {"FICHERO", dir.file("p2.wmf", bytes256(true))}}), "P2");
    auto variables = vb::Collection::create();
    variables->Add(item({{"NOMBRE", " modelo "}, {"VALOR", "  130  "}}));
    // The password is left out of the file, so the header counts 2 variables and not 3. Names and
    // values are trimmed while the name keeps its case: " modelo " with "  130  " is written as
    // modelo=130.
    variables->Add(item({{"NOMBRE", "PASSWORD"}, {"VALOR", "secreto"}}));
    variables->Add(item({{"NOMBRE", "Idioma"}, {"VALOR", "E"}}));
    QString fichero;
    vb::CollectionPtr log;
    {
        clsFicIMP escritor;
        ASSERT_TRUE(escritor.booCargarFormato(db, log));
        ASSERT_TRUE(escritor.booGenerarFichero(rim, 3, wmf, variables, fichero, log));
    }
    EXPECT_TRUE(QFileInfo(fichero).fileName().startsWith("VOV"));
    const QByteArray contenido = readFile(fichero);
    const QByteArray cabecera = "DEFIMPWMF+RIM\r\n" + cf1(2, kRIM.size(), 3, 2).toLatin1() + "\r\n" +
                                caw("P1", 256).toLatin1() + "\r\n" + caw("P2", 256).toLatin1() +
                                "\r\nVR:modelo=130\r\nVR:Idioma=E\r\n";
    // The last 35 bytes are the integrity mark, checked on the next line. Before it the order is
    // fixed: header, image lines, variables, both images, then the print records with their blank
    // lines intact.
    EXPECT_EQ(contenido.left(contenido.size() - 35), cabecera + bytes256(false) + bytes256(true) + kRIM);
    EXPECT_TRUE(clsVovMD5().booDecodificarFichero(fichero));

    clsFicIMP lector;
    bool guardar = true;
    ASSERT_TRUE(lector.booCargarFormato(db, log));
    // This form loads without a document manager, hence the null. guardar starts true, so the
    // false expected next must have been written by the call.
    ASSERT_TRUE(lector.booCargar(fichero, nullptr, guardar, log));
    EXPECT_FALSE(guardar);
    EXPECT_EQ(texts(lector.colRegsRIM), (QStringList{"DOC: A='1'", "PAG: B='2'", "CAM: C='3'"}));
    EXPECT_EQ(lector.colArchivosWMF->Keys(), (QStringList{"P1", "P2"}));
    EXPECT_EQ(readFile(lector.colArchivosWMF->collection("P1")->Item("ARCHIVO").toString()), bytes256(false));
    EXPECT_EQ(readFile(lector.colArchivosWMF->collection("P2")->Item("ARCHIVO").toString()), bytes256(true));
    // The keys are in upper case although the file has modelo and Idioma. VERSION and ONLINE are
    // not in the file; loading adds them after the variables read.
    EXPECT_EQ(lector.colVariables->Keys(), (QStringList{"MODELO", "IDIOMA", "VERSION", "ONLINE"}));
    EXPECT_EQ(lector.colVariables->collection("MODELO")->Item("VALOR").toString(), "130");
    EXPECT_EQ(lector.objFTP, nullptr);
    // fichero was passed empty and got its name from booGenerarFichero, so the test removes the
    // file itself.
    QFile::remove(fichero);
}

TEST(clsFicIMP, WithoutVariablesVersionAndOnlineAreLoadedAndSavedAgain) {
    TempFolder dir;
    auto db = formatoVOV(dir);
    const QString rim = dir.file("rim.txt", "DOC: A='1'\r\n");
    vb::CollectionPtr log;
    QString primero = dir.path("uno.vov");
    clsFicIMP a;
    a.booCargarFormato(db, log);
    ASSERT_TRUE(a.booGenerarFichero(rim, 1, vb::Collection::create(), nullptr, primero, log));
    EXPECT_TRUE(readFile(primero).startsWith("DEFIMPWMF+RIM\r\n" + cf1(0, 12, 1, 0).toLatin1() + "\r\nDOC: A='1'\r\n"));
    clsFicIMP b;
    bool guardar = false;
    b.booCargarFormato(db, log);
    ASSERT_TRUE(b.booCargar(primero, nullptr, guardar, log));
    EXPECT_EQ(b.colArchivosWMF->Count(), 0);
    EXPECT_EQ(b.colVariables->Keys(), (QStringList{"VERSION", "ONLINE"}));
    // Both values come from loading, since the file holds no variables. Handed to
    // booGenerarFichero below, they are written out like any others, and the second header counts
    // 2 where the first had 0.
    EXPECT_EQ(b.colVariables->collection("VERSION")->Item("VALOR").toString(), "V0100");
    EXPECT_EQ(b.colVariables->collection("ONLINE")->Item("VALOR").toString(), "S");
    QString segundo = dir.path("dos.vov");
    ASSERT_TRUE(b.booGenerarFichero(rim, 1, vb::Collection::create(), b.colVariables, segundo, log));
    EXPECT_TRUE(readFile(segundo).startsWith("DEFIMPWMF+RIM\r\n" + cf1(0, 12, 1, 2).toLatin1() +
                                             "\r\nVR:VERSION=V0100\r\nVR:ONLINE=S\r\n"));
}

TEST(clsFicIMP, WritingWithoutItsPrintRecords) {
    TempFolder dir;
    RegistroMotor registro;
    registro.booLogActivo(true);
    clsFicIMP c(&registro);
    vb::CollectionPtr log;
    c.booCargarFormato(formatoVOV(dir), log);
    QString fichero;
    EXPECT_FALSE(c.booGenerarFichero(dir.path("no.txt"), 0, vb::Collection::create(), nullptr, fichero, log));
    EXPECT_EQ(fichero, "");
    EXPECT_TRUE(texts(log).contains("[ERR]:[booGenerarFichero]:No se encuentra el archivo RIM '" + dir.path("no.txt") +
                                    "'."));
}

TEST(clsFicIMP, LoadFailures) {
    const QByteArray def1 = "DEFIMPWMF+RIM\r\n";
    const QByteArray def2 = "DEFXMLXML:RP\r\n";
    const QByteArray rim = "DOC: A='1'\r\n";
    const QByteArray cf1ok = cf1(0, rim.size(), 1, 0).toLatin1() + "\r\n";
    struct Caso {
        const char* nombre;
        QByteArray contenido;
        // Tells whether a valid integrity mark is appended. The format 1 rows need it to pass the
        // MD5 check and reach the damage they test, except the first, which is meant to stop
        // there. The format 2 rows reach their own errors without it.
        bool marca;
        QString linea;
    };
    // The LONG_RIM row declares 13 bytes for a record of 12, and the mark that follows does not
    // make up for the missing one. LON_WMF declares 500 for two bytes, LON_XML 100 for eight. The
    // replace calls overwrite NUM_WMF at offset 3 and LONG_RIM at offset 8 with text of the same
    // width, so the later fields stay in place.
    const std::vector<Caso> casos = {
        {"a changed byte", def1 + cf1ok + "DOC: A='2'\r\n", false, "[ERR]:[booCargar]:Error de comprobación MD5: "},
        {"type imp", "DEFimpWMF+RIM\r\n" + cf1ok + rim, true, "[ERR]:[booCargar]:Tipo de fichero no tratable."},
        {"a second line CAW", def1 + caw("P1", 0).toLatin1() + "\r\n" + rim, true,
         "[ERR]:[booCargarRegistro]:El tipo de registro: 'CAW' no es el esperado."},
        {"format 2 ending after DEF", def2, false, "[ERR]:[booCargarRegistro]:Fin de fichero no esperado"},
        {"two variables differing in case", def1 + cf1(0, rim.size(), 1, 2).toLatin1() + "\r\nVR:a=1\r\nVR:A=2\r\n" + rim,
         true, "[ERR]:[booCargarVariable]:[EJEC]:Esta clave ya está asociada con un elemento de esta colección"},
        {"two images with one code",
         def1 + cf1(2, rim.size(), 1, 0).toLatin1() + "\r\n" + caw("P1", 1).toLatin1() + "\r\n" +
             caw("p1", 1).toLatin1() + "\r\nab" + rim,
         true, "[ERR]:[booCargarFichero_Formato1]:[EJEC]:Esta clave ya está asociada con un elemento de esta colección"},
        {"LON_WMF past the end", def1 + cf1(1, 0, 0, 0).toLatin1() + "\r\n" + caw("P1", 500).toLatin1() + "\r\nab", true,
         "[ERR]:[booCargarFichero_Formato1]:Error al extraer el metafile."},
        {"LONG_RIM past the end", def1 + cf1(0, rim.size() + 1, 1, 0).toLatin1() + "\r\n" + rim, true,
         "[ERR]:[booCargarFichero_Formato1]:Error al extraer los registros RIM."},
        // Counts no file can hold are a damaged file (the first overflows a 64-bit number).
        {"a count overflowing a 64-bit number", def1 + "CF100:0200D0", true,
         "[ERR]:[booCargarFichero_Formato1]:[EJEC]:El fichero está dañado: el valor de NUM_VARS está fuera de rango."},
        {"NUM_WMF beyond a Long", def1 + cf1(0, rim.size(), 1, 0).toLatin1().replace(3, 5, "9E+99") + "\r\n" + rim,
         true, "[ERR]:[booCargarFichero_Formato1]:[EJEC]:El fichero está dañado: el valor de NUM_WMF"},
        {"LONG_RIM negative", def1 + cf1(0, 0, 1, 0).toLatin1().replace(8, 10, "-000000001") + "\r\n" + rim, true,
         "[ERR]:[booCargarFichero_Formato1]:[EJEC]:El fichero está dañado: el valor de LONG_RIM"},
        {"LON_XML past the end", def2 + "CF20000000100" + QByteArray("00000\r\n<FIELDS>"), false,
         "[ERR]:[booCargarFichero_Formato2]:Error al extraer los campos XML."},
    };
    // Each row runs with the log on and off: switching it off must not change the failure, but log
    // then stays null.
    for (const bool activo : {true, false}) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nombre);
            SCOPED_TRACE(activo);
            TempFolder dir;
            const QString fichero = c.marca ? marcado(dir, "f.vov", c.contenido) : dir.file("f.vov", c.contenido);
            RegistroMotor registro;
            registro.booLogActivo(activo);
            clsFicIMP lector(&registro);
            vb::CollectionPtr log;
            ASSERT_TRUE(lector.booCargarFormato(formatoVOV(dir), log));
            bool guardar = false;
            GesDocPrueba ges;
            EXPECT_FALSE(lector.booCargar(fichero, &ges, guardar, log));
            if (!activo) {
                EXPECT_EQ(log, nullptr);
                continue;
            }
            const QStringList lineas = texts(log);
            // Comparing the start of a line is enough: other lines may be logged around it, and
            // some messages go on after the listed text.
            EXPECT_TRUE(std::any_of(lineas.begin(), lineas.end(), [&](const QString& l) { return l.startsWith(c.linea); }))
                << lineas.join(u'\n').toStdString();
        }
    }
}
