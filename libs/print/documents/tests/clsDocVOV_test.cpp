/*
 * Feeds print records to clsDocVOV and checks the pages, fields, files and texts it builds from
 * them. The tests share a few record constants and read the result back through helpers that
 * flatten a page into strings, so that a whole page is compared at once. Order matters: variables
 * are set before the first record arrives, and the answer to a message box is queued before the
 * call that shows it.
 */
#include "libs/print/core/B_FUN_IMAGEN.h"
#include "libs/print/core/RegistroMotor.h"
#include "libs/print/documents/clsDocVOV.h"
#include "platform/testmain/testsupport.h"
#include "platform/win/codepage.h"

using testsupport::readFile;
using testsupport::TempFolder;

namespace {

// Each entry is keyed by its trimmed, upper-case name while NOMBRE keeps the text as given:
// {"Idioma", "E"} is stored under IDIOMA. Two names differing only in case would therefore ask for
// the same key.
vb::CollectionPtr variables(std::initializer_list<std::pair<const char*, const char*>> lista) {
    auto c = vb::Collection::create();
    for (const auto& [nombre, valor] : lista) {
        auto v = vb::Collection::create();
        v->Add(QString::fromUtf8(nombre), "NOMBRE");
        v->Add(QString::fromUtf8(valor), "VALOR");
        c->Add(v, QString::fromUtf8(nombre).trimmed().toUpper());
    }
    return c;
}

// The fields of a page as "TIPO PX,PY VALOR".
QStringList campos(const clsDocVOV& d, int pagina) {
    QStringList out;
    // The page is taken by its position in order of arrival, counted from 1, and not by its
    // NUM_HOJA: a repeated kPAG2 is page 3 although it says sheet 2.
    const auto p = vb::toCollection(d.colPaginas()->Item(pagina));
    for (const QVariant& c : *p->collection("CAMPOS")) {
        const auto campo = vb::toCollection(c);
        auto v = [&](const char* n) { return B_FUN_IMAGEN::strPropiedadObjeto(campo, n); };
        out << v("TIPO") + " " + v("PX") + "," + v("PY") + " " + v("VALOR");
    }
    return out;
}

QString propiedadPagina(const clsDocVOV& d, int pagina, const char* nombre) {
    return B_FUN_IMAGEN::strPropiedadPagina(vb::toCollection(d.colPaginas()->Item(pagina)), nombre);
}

const char* kDOC1 = "DOC: CODIGO_APLICACION='red13014' VERSION_APLICACION='1.0'";
const char* kDOC2 = "DOC: CODIGO_APLICACION=' abc ' VERSION_APLICACION='2.1'";
const char* kPAG1 = "PAG: COD_PAGINA='P1' PREIMPRESO_WMF='C:\\PROG\\_WMF\\P1.SVG' NUM_HOJA='1' DESCRIPCION='Año Ñ'";
const char* kPAG2 = "pag: COD_PAGINA='P2' PREIMPRESO_WMF='P2.SVG' NUM_HOJA='2' DESCRIPCION='Dos'";
const char* kCAM = "CAM: PX='100' PY='200' VALOR='X' TIPO='TXT'";

}  // namespace

// The records a document is fed and what it builds of them, case by case.
TEST(DocumentoVOV, Registros) {
    TempFolder tmp;
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    {
        clsDocVOV d;  // no record at all
        EXPECT_EQ(d.lngNumRegsRIM(), 0);
        // The name goes in empty and the call has to supply one, since the next checks open and
        // remove the file through this same variable. Further down a path is given and is the one
        // written.
        QString fichero;
        vb::CollectionPtr informe;
        EXPECT_TRUE(d.booGenerarFicheroRIM(fichero, informe));
        EXPECT_TRUE(QFile::exists(fichero));
        EXPECT_EQ(readFile(fichero), "");
        QFile::remove(fichero);
        EXPECT_EQ(d.colPreimpresosWMF(tmp.path("lib"))->Count(), 0);
        h.answerMessage(ui::Answer::OK, "No se encontró la propiedad 'CODIGO_APLICACION'.");
        EXPECT_EQ(d.strCodigoDocumento(), "");
        // With no variables handed over, the version falls back to V0100, whatever the case or the
        // blanks of the name asked for.
        EXPECT_EQ(d.strVariableInternet(" version "), "V0100");
        EXPECT_EQ(d.strTextoBorrador(), "");
    }
    clsDocVOV d;
    // Nine records and three pages: the first CAM comes before any page, the XYZ record is counted
    // and written back although it builds nothing, and the last kPAG2 opens a page that receives
    // no field.
    const QStringList lineas = {kCAM, kDOC1, kDOC2, kPAG1, kCAM, "XYZ: lo que sea", kPAG2, kCAM, kPAG2};
    for (const QString& l : lineas) EXPECT_TRUE(d.booAgregarRegistroImpresion(l)) << l.toStdString();
    for (const char* malo : {"sin dos puntos", ": empieza por ellos", ""})
        EXPECT_FALSE(d.booAgregarRegistroImpresion(malo)) << malo;
    // The three refused lines must not count, so the figure stays at nine.
    EXPECT_EQ(d.lngNumRegsRIM(), lineas.size());
    EXPECT_EQ(d.strCodigoDocumento(), "ABC") << "the second DOC record is the document's";
    EXPECT_EQ(d.strVersionDocumento(), "2.1");
    ASSERT_EQ(d.colPaginas()->Count(), 3) << "\"pag\" is a page; other types build nothing";
    EXPECT_EQ(propiedadPagina(d, 1, "PREIMPRESO_WMF"), "P1.SVG") << "the file name of a full path";
    EXPECT_EQ(propiedadPagina(d, 1, "DESCRIPCION"), "Año Ñ");
    EXPECT_EQ(campos(d, 1), QStringList({"TXT 100,200 X"})) << "the CAM before the first page made no field";
    EXPECT_EQ(campos(d, 2), QStringList({"TXT 100,200 X"}));
    EXPECT_TRUE(campos(d, 3).isEmpty());

    // Written back as received, in Windows-1252 with CR LF, refused lines left out.
    QString fichero = tmp.path("rim.txt");
    vb::CollectionPtr informe;
    ASSERT_TRUE(d.booGenerarFicheroRIM(fichero, informe));
    EXPECT_EQ(readFile(fichero), win::toAnsi(lineas.join("\r\n") + "\r\n"));

    // Two pages of one code give one pre-print; a missing one names its page.
    for (const char* f : {"lib/ABC/2.1/P1.SVG", "lib/ABC/2.1/P2.SVG"}) tmp.file(f, "<svg/>");
    const auto lista = d.colPreimpresosWMF(tmp.path("lib"));
    ASSERT_TRUE(lista);
    ASSERT_EQ(lista->Count(), 2);
    // The list can be read by page code or by position, and the positions follow the order in
    // which the codes first appeared.
    EXPECT_EQ(lista->collection("P2")->Item("FICHERO").toString(), tmp.path("lib/ABC/2.1/P2.SVG"));
    EXPECT_EQ(lista->collection(1)->Item("CODIGO").toString(), "P1");
    // P2.SVG is still there, yet the expected result is no list at all: one missing picture must
    // not yield a shorter list.
    QFile::remove(tmp.path("lib/ABC/2.1/P1.SVG"));
    h.answerMessage(ui::Answer::OK, "No se pudo recuperar el preimpreso de la página 'P1'.");
    EXPECT_EQ(d.colPreimpresosWMF(tmp.path("lib")), nullptr);
}

// Draft copies, languages and the version by the variables, one table.
TEST(DocumentoVOV, Variables) {
    const QString cas = "Copia no válida para presentación en papel";
    const QString eus = "Paperan Aurkezteko Kopia Baliogaea";
    struct Caso {
        const char* borrador;
        const char* idioma;
        bool campos;      // the two draft fields on each page
        QString texto;    // strTextoBorrador
    };
    // The draft fields need exactly "S", while the text of strTextoBorrador is also given for " s
    // ". Only an upper-case "E" selects the text in eus; "e" and "C" both give the one in cas.
    const Caso casos[] = {{"S", "E", true, eus}, {"S", "e", true, cas}, {"S", "C", true, cas},
                          {" s ", "E", false, eus}, {"N", "E", false, ""}, {"", "", false, ""}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.borrador) + "/" + c.idioma);
        clsDocVOV d;
        d.colVariablesInternet(variables({{"BORRADOR", c.borrador}, {"Idioma", c.idioma}}));
        d.booAgregarRegistroImpresion(kDOC1);
        d.booAgregarRegistroImpresion(kPAG1);
        d.booAgregarRegistroImpresion(kCAM);
        EXPECT_EQ(d.strTextoBorrador(), c.texto);
        // Both draft fields are expected ahead of the field from kCAM, so they have to be on the
        // page before that record is added. The variables are set first for this reason.
        const QStringList esperados = c.campos ? QStringList{"TXT 10,10 " + c.texto, "MBO 3000,14400 " + c.texto,
                                                             "TXT 100,200 X"}
                                               : QStringList{"TXT 100,200 X"};
        EXPECT_EQ(campos(d, 1), esperados);
        EXPECT_EQ(d.strVariableInternet("version"), "V0100");
        EXPECT_EQ(d.strVariableInternet(" idioma "), c.idioma);
    }
    clsDocVOV conVersion;
    conVersion.colVariablesInternet(variables({{"VERSION", "V0200"}}));
    EXPECT_EQ(conVersion.strVariableInternet("VERSION"), "V0200");
}

// A write that fails is logged as a run-time error line while the log is on.
TEST(DocumentoVOV, FicheroQueNoSePuedeEscribir) {
    TempFolder tmp;
    RegistroMotor registro;
    registro.booLogActivo(true);
    clsDocVOV d;
    // The log is declared before the document that is handed its address, so it is destroyed after
    // it.
    d.objRegistro(&registro);
    d.booAgregarRegistroImpresion(kDOC1);
    // The folders of this path are never created, so the file cannot be opened for writing.
    QString fichero = tmp.path("no/existe/rim.txt");
    vb::CollectionPtr informe;
    EXPECT_FALSE(d.booGenerarFicheroRIM(fichero, informe));
    ASSERT_TRUE(informe);
    EXPECT_TRUE(informe->Item(1).toString().startsWith("[ERR]:[booGenerarFicheroRIM]:[EJEC]:"));
}
