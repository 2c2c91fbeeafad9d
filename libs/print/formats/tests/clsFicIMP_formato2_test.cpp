// A report-form container loaded end to end: its definition files and print
// library fetched from a loopback FTP server, the report turned into records.
#include "libs/print/formats/clsFicIMP.h"

#include "libs/print/core/RegistroMotor.h"
#include "libs/print/formats/IGesDocVOV.h"
#include "libs/print/formats/clsFTP.h"
#include "libs/print/formats/tests/ServidorFTP.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/vb/error.h"
#include "platform/testmain/testsupport.h"

using pruebas::Servidor;
using testsupport::readFile;
using testsupport::TempFolder;
using testsupport::texts;

namespace {

// These tables form one chain ending in a printed field: document 130 names RP130, page P1 belongs
// to 130, the field at 10,20 has CONTADORPARTIDA 1, and RP130 with CONTADOR 1 names NIF. kXrp
// gives NIF its value, so the expected record has PX='10' PY='20' VALOR='12345678Z'.
const QByteArray kDocs = "ID_DOCUMENTO;RP_ASOCIADO\r\n130;RP130\r\n";
const QByteArray kPags = "ID_DOCUMENTO;ID_PAGINA;FIC_CAS;FIC_EUS;DES_CAS;DES_EUS;NUM_HOJA;ORIENTACION\r\n"
                         "130;P1;13001.wmf;13001.wmf;Hoja;Orria;1;1\r\n";
const QByteArray kCpos = "ID_DOCUMENTO;ID_PAGINA;PX;PY;TIPO;CONTADORPARTIDA;NUM;ALINEACION\r\n130;P1;10;20;TXT;1;9;I\r\n";
const QByteArray kFxml = "TIPO_REG;CONTADOR;NOMBRE_AURKEZBIDE;BILING\r\nRP130;1;NIF;N\r\n";
const QByteArray kXrp = "<FIELDS><FIELD NAME=\"NIF\"><VALUE>12345678Z</VALUE></FIELD></FIELDS>";

// The document manager of the test: its unpacking copies the definition files
// that the package would deliver.
class GesDoc : public IGesDocVOV {
public:
    QString biblioteca;
    QStringList llamadas;
    bool fallar = false;
    // No FTP object is offered here, so the reader has to provide its own from the container's
    // variables; the end-to-end test finds it in lector.objFTP.
    std::shared_ptr<clsFTP> objFTP() const override { return nullptr; }
    QString strBiblioteca() const override { return biblioteca; }
    bool booGestionarComprimidoBiblioteca(bool p_booDescomprimir, const QString& p_strBiblioteca,
                                          const QString& p_strCodigo, const QString& p_strVersion,
                                          vb::CollectionPtr&) override {
        // Recorded before fallar is looked at, so a failing call is listed too. The flag prints as
        // a digit, giving entries such as "1 ABC V1".
        llamadas << QStringLiteral("%1 %2 %3").arg(p_booDescomprimir).arg(p_strCodigo, p_strVersion);
        if (fallar) throw vb::Error(75, QStringLiteral("Error de acceso a la ruta o el archivo"));
        const QString paquete = p_strBiblioteca + u'/' + p_strCodigo + u'/' + p_strCodigo + u'_' + p_strVersion + ".KVL";
        const QString carpeta = p_strBiblioteca + u'/' + p_strCodigo + u'/' + p_strVersion;
        // Unpacking goes on only if the package lies at this path with the content held by the
        // server, so a true result proves that the transfer came first.
        if (readFile(paquete) != "package") return false;
        QDir().mkpath(carpeta);
        for (const auto& [n, c] : {std::pair{"DOCS.TXT", kDocs}, {"PAGS.TXT", kPags}, {"CPOS.TXT", kCpos},
                                   {"FXML.TXT", kFxml}})
            testsupport::writeFile(carpeta + u'/' + QString::fromLatin1(n), c);
        return true;
    }
};

// Builds the container: type line, CF2 line, variables, XML and a 35-byte mark. CF2 carries the
// XML length in ten digits and the number of variables in five; kXrp has 67 bytes, so with 7
// variables the line is CF2000000006700007. numVars must equal the number of VR lines passed in.
QByteArray contenedor(const QByteArray& variables, int numVars) {
    return "DEFXMLXML:RP\r\nCF2" + QByteArray::number(kXrp.size()).rightJustified(10, '0') +
           QByteArray::number(numVars).rightJustified(5, '0') + "\r\n" + variables + kXrp +
           // A mark that does not match: a report-form file loads all the same.
           "Z" + QByteArray(32, '0') + "\r\n";
}

// A library folder on a loopback FTP server, the definitions database and a
// reader with its log switched on.
struct Carpeta {
    // The folder is filled in a base class because bases are constructed before members: the
    // package is then in place when Montaje starts its server on it.
    TempFolder dir;
    Carpeta() { dir.file("raiz/ABC/ABC_V1.KVL", "package"); }
};

struct Montaje : Carpeta {
    Servidor servidor;
    std::shared_ptr<dao::Database> db;
    GesDoc ges;
    // Declared before lector, which receives its address, so it is built first and destroyed after
    // it.
    RegistroMotor registro;
    clsFicIMP lector{&registro};
    vb::CollectionPtr log;

    explicit Montaje(const QString& clave = QStringLiteral("clave")) : servidor(dir, false, clave) {
        db = dao::DBEngine().CreateDatabase(dir.path("DU.MDB"));
        db->ExecuteScript(QString::fromUtf8(readFile(GQ_SOURCE_DIR "/data/DU130R14/fichero_telematico.sql")));
        ges.biblioteca = dir.path("bib");
        registro.booLogActivo(true);
    }
};

}  // namespace

TEST(clsFicIMP, AReportFormContainerEndToEnd) {
    Montaje m(QStringLiteral("s3creto"));
    ASSERT_GT(m.servidor.puerto, 0);
    // Seven VR lines, matching the 7 given to contenedor. The password equals the one Montaje gave
    // the server and is distinctive enough to be searched for in the log.
    const QByteArray variables = "VR:URL=" + m.servidor.url().toLatin1() +
                                 "\r\nVR:USUARIO=gq\r\nVR:PASSWORD=s3creto\r\nVR:CODIGO=ABC\r\nVR:VERSION=V1\r\n"
                                 "VR:MODELO=130\r\nVR:ONLINE=S\r\n";
    const QString fichero = m.dir.file("informe.vov", contenedor(variables, 7));
    ASSERT_TRUE(m.lector.booCargarFormato(m.db, m.log));
    bool guardar = false;
    ASSERT_TRUE(m.lector.booCargar(fichero, &m.ges, guardar, m.log)) << texts(m.log).join(u'\n').toStdString();
    EXPECT_TRUE(guardar);
    EXPECT_EQ(m.ges.llamadas, QStringList{"1 ABC V1"});
    EXPECT_TRUE(m.servidor.log().contains("raiz/ABC/ABC_V1.KVL completed=1"));
    ASSERT_EQ(m.lector.colRegsRIM->Count(), 3);
    EXPECT_TRUE(m.lector.colRegsRIM->Item(1).toString().startsWith("DOC: CODIGO_APLICACION='ABC' VERSION_APLICACION='V1'"));
    EXPECT_TRUE(m.lector.colRegsRIM->Item(3).toString().startsWith("CAM: PX='10' PY='20' VALOR='12345678Z'"));
    ASSERT_TRUE(m.lector.objFTP);
    EXPECT_EQ(m.lector.objFTP->strUsuario, "gq");
    const QString lineas = texts(m.log).join(u'\n');
    EXPECT_TRUE(lineas.contains("[ERR]:[booCargar]:Error MD5: "));
    // The password is needed for the login, but in the log its value must show as ***.
    EXPECT_TRUE(lineas.contains("- Valor: ***"));
    EXPECT_FALSE(lineas.contains("s3creto")) << lineas.toStdString();
}

TEST(clsFicIMP, ACodeOrVersionThatIsNoPlainNameFetchesNothing) {
    // Code and version become parts of file paths, so a parent folder or a backslash in either
    // must stop the work before any login or unpacking. Each text holds two lines, which with URL
    // and USUARIO make the 4 variables passed below.
    for (const char* malo : {"VR:CODIGO=../ABC\r\nVR:VERSION=V1\r\n", "VR:CODIGO=ABC\r\nVR:VERSION=..\r\n",
                             "VR:CODIGO=ABC\r\nVR:VERSION=a\\b\r\n"}) {
        SCOPED_TRACE(malo);
        Montaje m;
        const QByteArray variables = "VR:URL=" + m.servidor.url().toLatin1() + "\r\nVR:USUARIO=gq\r\n" + malo;
        ASSERT_TRUE(m.lector.booCargarFormato(m.db, m.log));
        bool guardar = false;
        EXPECT_FALSE(m.lector.booCargar(m.dir.file("m.vov", contenedor(variables, 4)), &m.ges, guardar, m.log));
        EXPECT_TRUE(texts(m.log).contains("[ERR]:[booGenerarArchivoRIM]:No se pudo recuperar los archivos de definición."));
        EXPECT_FALSE(m.servidor.log().contains("USER"));
        EXPECT_TRUE(m.ges.llamadas.isEmpty());
    }
}

TEST(clsFicIMP, AnErrorWhileFetchingIsReportedWithItsOwnDescription) {
    Montaje m(QStringLiteral("s3creto"));
    ASSERT_GT(m.servidor.puerto, 0);
    const QByteArray variables = "VR:URL=" + m.servidor.url().toLatin1() +
                                 "\r\nVR:USUARIO=gq\r\nVR:PASSWORD=s3creto\r\nVR:CODIGO=ABC\r\nVR:VERSION=V1\r\n";
    // The error is thrown by GesDoc while unpacking. It must come out of booCargar as a false
    // result with the thrown description in the log, not as an exception.
    m.ges.fallar = true;
    ASSERT_TRUE(m.lector.booCargarFormato(m.db, m.log));
    bool guardar = false;
    EXPECT_FALSE(m.lector.booCargar(m.dir.file("m.vov", contenedor(variables, 5)), &m.ges, guardar, m.log));
    const QString lineas = texts(m.log).join(u'\n');
    EXPECT_TRUE(lineas.contains("Error de acceso a la ruta o el archivo")) << lineas.toStdString();
}
