/*
 * Runs the conversion of an XRP value file into print records against a small set of definition
 * files written to a temporary folder. The document line leads to its pages, each page to its
 * fields, and a field's counter, looked up among the XML format lines of the associated code,
 * gives the name of the value in the XRP file. The records are checked in three forms: a
 * collection, a file read back by the page reader, and an XML file. Other tests break one
 * definition at a time and check what is logged.
 */
#include "libs/print/formats/clsConversorFormatos.h"

#include "libs/print/core/B_FUN_IMAGEN.h"
#include "libs/print/core/RegistroMotor.h"
#include "platform/testmain/testsupport.h"
#include "platform/win/version.h"

using testsupport::readFile;
using testsupport::TempFolder;
using testsupport::texts;

namespace {

// The blanks and lower case in " rp130 " must not stop it from finding the RP130 lines of kFxml.
// 131 appears twice, 132 is absent and 133 points to a code without format lines, one failure
// each.
const QByteArray kDocs = "ID_DOCUMENTO;RP_ASOCIADO\r\n130; rp130 \r\n200;R200\r\n131;X\r\n131;Y\r\n133;NADA\r\n";
// Page p1 is written in lower case here and as P1 in kCpos, and both must meet. Its file name
// carries a folder, which the records drop: wmf\13001C.wmf gives page code 13001C.
const QByteArray kPags =
    "ID_DOCUMENTO;ID_PAGINA;FIC_CAS;FIC_EUS;DES_CAS;DES_EUS;NUM_HOJA;ORIENTACION\r\n"
    "130;p1;wmf\\13001C.wmf;wmf\\13001E.wmf;Hoja 1;Orria 1;1;1\r\n"
    "130;P2;13002C.wmf;13002E.wmf;Hoja 2;Orria 2;2;1\r\n"
    "130;P3;13003C.wmf;13003E.wmf;Hoja 3;Orria 3;3;2\r\n"
    "200;Q1;200.wmf;200.wmf;Una;Bat;1;1\r\n"
    "133;Q1;200.wmf;200.wmf;Una;Bat;1;1\r\n";
// CONTADORPARTIDA is the link to CONTADOR in kFxml and NUM is the width the value is filled to.
// The 9 characters of the NIF in width 10 get their blank in front with D and behind with I.
const QByteArray kCpos =
    "ID_DOCUMENTO;ID_PAGINA;PX;PY;TIPO;CONTADORPARTIDA;NUM;ALINEACION\r\n"
    "130;P1;100;200;TXT;1;10;D\r\n"
    "130;P1;100;400;TXT;2;5;I\r\n"
    "130;P1;100;600;TXT;3;5;I\r\n"
    "130;P2;300;300;TXT;7;6;I\r\n"
    "130;P2;300;500;TXT;1;10;I\r\n"
    "130;P3;500;500;TXT;1;10;I\r\n"
    "200;Q1;10;20;TXT;1;9;I\r\n";
// The counter of OTRO is written 007, so field counter 7 finds nothing.
const QByteArray kFxml =
    "TIPO_REG;CONTADOR;NOMBRE_AURKEZBIDE;BILING\r\n"
    "RP130;1;NIF;N\r\nRP130;2;NOMBRE; s \r\nRP130;3;VACIO;N\r\nRP130;007;OTRO;N\r\n"
    "R200;1;NIF;N\r\n";
// NOMBRE is marked as bilingual, so its value is looked up as C_NOMBRE or E_NOMBRE according to
// the language. VACIO exists but is blank: its field gives no record, is not counted in NUM_CAMPOS
// and is not reported as missing.
const QByteArray kXrp =
    "<FIELDS><FIELD NAME=\"NIF\"><VALUE>12345678Z</VALUE></FIELD>"
    "<FIELD NAME=\"C_NOMBRE\"><VALUE>Ane</VALUE></FIELD><FIELD NAME=\"E_NOMBRE\"><VALUE>Anek</VALUE></FIELD>"
    "<FIELD NAME=\"VACIO\"><VALUE>   </VALUE></FIELD><FIELD NAME=\"OTRO\"><VALUE>x</VALUE></FIELD></FIELDS>";

// A fixed time, so that FECHA and HORA in the document record can be compared exactly.
QDateTime reloj() { return QDateTime(QDate(2015, 7, 20), QTime(10, 30, 5)); }

// The file names matter: booGenerarXML_RIM receives just the folder and looks for them there. The
// field definitions can be replaced to build a faulty set.
struct Biblioteca {
    TempFolder dir;
    explicit Biblioteca(const QByteArray& cpos = kCpos) {
        dir.file("DOCS.TXT", kDocs);
        dir.file("PAGS.TXT", kPags);
        dir.file("CPOS.TXT", cpos);
        dir.file("FXML.TXT", kFxml);
        dir.file("r.xrp", kXrp);
    }
    QString p(const char* n) const { return dir.path(QString::fromLatin1(n)); }
};

// The outputs of one conversion. The record collection has to exist before the call, which fills
// it; the log starts as null and is supplied by the call.
struct Conversion {
    bool resultado = false;
    bool falta = false;
    vb::CollectionPtr registros = vb::Collection::create();
    vb::CollectionPtr log;
};

Conversion convertir(const Biblioteca& b, const QString& modelo, const QString& idioma, bool online,
                     bool omitir = true) {
    RegistroMotor registro;
    registro.booLogActivo(true);
    clsConversorFormatos c(&registro);
    c.booOmitirMsgCampoNoEncontrado = omitir;
    c.Reloj(reloj);
    Conversion r;
    QString rim;
    // Because a collection is handed in, the records are taken from there and the name in rim is
    // not used.
    r.resultado = c.booXRP_to_RIM(b.p("r.xrp"), b.p("DOCS.TXT"), b.p("PAGS.TXT"), b.p("CPOS.TXT"), b.p("FXML.TXT"), rim,
                                  "APL", "1.2", modelo, idioma, online, r.registros, r.log, r.falta);
    return r;
}

// "TYPE:NAME=value,..." of the records, with only the properties asked for.
QStringList resumen(const vb::Collection& registros, const QStringList& propiedades) {
    QStringList r;
    for (const QVariant& v : registros) {
        QString tipo, resto;
        B_FUN_IMAGEN::booDescomponerRegistroImpresion(v.toString(), tipo, resto);
        const auto valores = B_FUN_IMAGEN::colObtenerValoresRegistro(resto);
        QStringList partes;
        // Properties a record lacks are skipped, so one list serves all record types: a document
        // gives just "DOC:". The order is that of the request, not of the record.
        for (const QString& p : propiedades)
            if (const auto e = valores->find(p)) partes << p + u'=' + vb::toCollection(*e)->Item("VALOR").toString();
        r << tipo + u':' + partes.join(u',');
    }
    return r;
}

const QStringList kPropiedades = {"COD_PAGINA", "PREIMPRESO_WMF", "NUM_CAMPOS", "DESCRIPCION", "PX", "PY", "VALOR"};

}  // namespace

// Page P2 holds the field whose counter finds nothing. Off line the conversion stops at P1, so no
// missing value is flagged. The empty language selects the C files, descriptions and values.
TEST(clsConversorFormatos, OffLineGivesTheDocumentAndItsFirstPage) {
    Biblioteca b;
    const Conversion c = convertir(b, "130", "", false);
    EXPECT_TRUE(c.resultado);
    EXPECT_FALSE(c.falta);
    EXPECT_EQ(resumen(*c.registros, kPropiedades),
              (QStringList{"DOC:", "PAG:COD_PAGINA=13001C,PREIMPRESO_WMF=13001C.wmf,NUM_CAMPOS=2,DESCRIPCION=Hoja 1",
                           "CAM:PX=100,PY=200,VALOR= 12345678Z", "CAM:PX=100,PY=400,VALOR=Ane  "}));
    // Collections count from 1, so this is the document record.
    const QString doc = c.registros->Item(1).toString();
    EXPECT_TRUE(doc.contains("CODIGO_APLICACION='APL' VERSION_APLICACION='1.2' VERSION_LIBRERIA='" +
                             win::versionText() + "'"));
    EXPECT_TRUE(doc.contains("FECHA='2015/07/20' HORA='10:30:05'"));
}

// A missing value does not make the conversion fail: the field is left out, NUM_CAMPOS of P2 drops
// to 1 and the flag is set. The option to omit the message affects the dialog alone; the log line
// is the same in both rounds.
TEST(clsConversorFormatos, OnLineGivesEveryPageAndAMissingValueIsReported) {
    for (const bool omitir : {false, true}) {
        SCOPED_TRACE(omitir);
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        const QString mensaje = QStringLiteral("Campo de impresión no encontrado. Código Númerico del campo: 7.");
        // An answer is scripted for the round that shows the message; the other round expects
        // none.
        if (!omitir) h.answerMessage(ui::Answer::OK, mensaje);
        Biblioteca b;
        const Conversion c = convertir(b, "130", "E", true, omitir);
        EXPECT_TRUE(c.resultado);
        EXPECT_TRUE(c.falta);
        EXPECT_EQ(resumen(*c.registros, kPropiedades),
                  (QStringList{"DOC:", "PAG:COD_PAGINA=13001E,PREIMPRESO_WMF=13001E.wmf,NUM_CAMPOS=2,DESCRIPCION=Orria 1",
                               "CAM:PX=100,PY=200,VALOR= 12345678Z", "CAM:PX=100,PY=400,VALOR=Anek ",
                               "PAG:COD_PAGINA=13002E,PREIMPRESO_WMF=13002E.wmf,NUM_CAMPOS=1,DESCRIPCION=Orria 2",
                               "CAM:PX=300,PY=500,VALOR=12345678Z ",
                               "PAG:COD_PAGINA=13003E,PREIMPRESO_WMF=13003E.wmf,NUM_CAMPOS=1,DESCRIPCION=Orria 3",
                               "CAM:PX=500,PY=500,VALOR=12345678Z "}));
        EXPECT_EQ(texts(c.log), QStringList{"[ERR]:[booObtenerValorXRP]:" + mensaje});
    }
}

TEST(clsConversorFormatos, DefinitionFilesThatDoNotFit) {
    struct Caso {
        const char* nombre;
        const char* modelo;
        QByteArray cpos;
        QString linea;
    };
    // The last two cases replace the field file. In one, P2 has no line at all; in the other, the
    // lines of P1 are split by one of P2, which is refused because a page's fields must stand
    // together.
    const std::vector<Caso> casos = {
        {"two documents", "131", kCpos, "Error en la carga del fichero de documentos: Se cargaron 2 documentos."},
        {"no document", "132", kCpos, "Error en la carga del fichero de documentos: Se cargaron 0 documentos."},
        {"no format lines", "133", kCpos, "Error en la carga del fichero de formato XML: Se cargaron 0 formatos XML."},
        {"a page without fields", "130", "ID_DOCUMENTO;ID_PAGINA;PX\r\n130;P1;1\r\n",
         "No se pudo recuperar los campos de la página 'P2'."},
        {"a page's fields in two runs", "130", "ID_DOCUMENTO;ID_PAGINA;PX\r\n130;P1;1\r\n130;P2;1\r\n130;P1;1\r\n",
         "Error al cargar "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Biblioteca b(c.cpos);
        // On line, so that P2 is among the pages converted.
        const Conversion r = convertir(b, c.modelo, "", true);
        EXPECT_FALSE(r.resultado);
        // Stops here if there is no log, since the next line reads its texts.
        ASSERT_TRUE(r.log);
        EXPECT_TRUE(texts(r.log).join(u'\n').contains(c.linea)) << texts(r.log).join(u'\n').toStdString();
    }
}

TEST(clsConversorFormatos, RecordsReadBackByThePageReader) {
    Biblioteca b;
    clsConversorFormatos c;
    c.booOmitirMsgCampoNoEncontrado = true;
    vb::CollectionPtr log;
    bool falta = false;
    QString rim;
    // With null in place of the collection the records go to a new file, whose name comes back in
    // rim.
    ASSERT_TRUE(c.booXRP_to_RIM(b.p("r.xrp"), b.p("DOCS.TXT"), b.p("PAGS.TXT"), b.p("CPOS.TXT"), b.p("FXML.TXT"), rim,
                                "APL", "1", "130", "", true, nullptr, log, falta));
    EXPECT_TRUE(QFileInfo(rim).fileName().startsWith("VOV"));
    vb::CollectionPtr doc;
    const auto indice = B_FUN_IMAGEN::colCargarIndicePaginas(rim, doc);
    ASSERT_TRUE(indice);
    ASSERT_EQ(indice->Count(), 3);
    // One list per page. The field without a value and the blank one must be absent after reading
    // back, as they are in the collection.
    const QStringList esperado[] = {{"100,200, 12345678Z", "100,400,Ane  "}, {"300,500,12345678Z "}, {"500,500,12345678Z "}};
    for (qsizetype i = 1; i <= indice->Count(); ++i) {
        // Each page is loaded separately through its index entry, so this also checks that the
        // index leads to the right page. Entries count from 1, the expected lists from 0.
        const auto pagina = B_FUN_IMAGEN::colCargarPagina_PorIndice(rim, indice->collection(i));
        ASSERT_TRUE(pagina);
        QStringList campos;
        for (const QVariant& v : *pagina->collection("CAMPOS")) {
            const auto cam = vb::toCollection(v);
            campos << B_FUN_IMAGEN::strPropiedadObjeto(cam, "PX") + u',' + B_FUN_IMAGEN::strPropiedadObjeto(cam, "PY") +
                          u',' + B_FUN_IMAGEN::strPropiedadObjeto(cam, "VALOR");
        }
        EXPECT_EQ(campos, esperado[i - 1]);
    }
    QFile::remove(rim);
}

TEST(clsConversorFormatos, WritesThePrintRecordsXmlFile) {
    Biblioteca b;
    clsConversorFormatos c;
    c.Reloj(reloj);
    vb::CollectionPtr informe;
    // Starts as true, so the check below proves that the call clears it.
    bool falta = true;
    ASSERT_TRUE(c.booGenerarXML_RIM(b.p("r.xrp"), b.dir.path(""), b.p("salida.xml"), "APL", "1.2", "200", "", informe,
                                    falta));
    EXPECT_FALSE(falta);
    // Properties without a value are still written, as empty quotes, and their order is fixed,
    // since the whole file is compared byte by byte.
    const QByteArray doc = "DOC: CODIGO_APLICACION='APL' VERSION_APLICACION='1.2' VERSION_LIBRERIA='" +
                           win::versionText().toLatin1() +
                           "' TIPO_EJEMPLAR='' REFERENCIA='' FECHA='2015/07/20' HORA='10:30:05'";
    const QByteArray pag = "PAG: COD_PAGINA='200' PREIMPRESO_WMF='200.wmf' NUM_CAMPOS='1' NUM_HOJA='1' "
                           "DESCRIPCION='Una' GRUPO='' ID_CONTENIDO='' ORIENTACION='1' ESPECIAL='' IDENTIFICATIVO='' "
                           "ID_PAG_FTO_COMUN=''";
    const QByteArray cam = "CAM: PX='10' PY='20' VALOR='12345678Z' TIPO='TXT' PARTIDA_CONTADOR='' PARTIDA_NUMERO='' "
                           "PARTIDA_SECUENCIA='' PARTIDA_TIPO='' PAGINA_DESGLOSE='' TAG='' LISTA_MARCA='' LISTA_ID='' "
                           "LISTA_TIPO='' LISTA_FTO_COMUN=''";
    // Model 200 has one page with one field, hence three records. ORDEN runs on through document,
    // page and field, and each line ends in CR LF.
    EXPECT_EQ(readFile(b.p("salida.xml")), "<IMPRESOS>\r\n<REG NAME='1'>\r\n<SUBREG ORDEN='1'>" + doc +
                                               "</SUBREG>\r\n<SUBREG ORDEN='2'>" + pag +
                                               "</SUBREG>\r\n<SUBREG ORDEN='3'>" + cam +
                                               "</SUBREG>\r\n</REG>\r\n</IMPRESOS>\r\n");
    // With two inputs gone, both must be reported in one call, the XRP file first, and no output
    // file may appear.
    QFile::remove(b.p("PAGS.TXT"));
    QFile::remove(b.p("r.xrp"));
    // Cleared so that the report compared below comes from the second call alone.
    informe = nullptr;
    EXPECT_FALSE(c.booGenerarXML_RIM(b.p("r.xrp"), b.dir.path(""), b.p("otra.xml"), "APL", "1.2", "200", "", informe,
                                     falta));
    EXPECT_EQ(texts(informe), (QStringList{"No se encuentra: " + b.p("r.xrp"), "No se encuentra: " + b.p("PAGS.TXT")}));
    EXPECT_FALSE(QFile::exists(b.p("otra.xml")));
}
