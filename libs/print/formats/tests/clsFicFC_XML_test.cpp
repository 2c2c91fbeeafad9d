/*
 * Drives clsFicFC_XML through the life of a data file: booCrear opens it, booEscribirRegistro and
 * booEscribirColeccion add body lines, booCerrar resolves the list bookmarks and adds the XML
 * envelope, and booCopiar copies the closed file. The tests compare the resulting text, the files
 * left in the folder and the messages raised. A scripted handler answers the messages, so each
 * expected one is queued before the call that raises it. Calls made in the wrong state and
 * closings that fail midway are covered too.
 */
#include "libs/print/formats/clsFicFC_XML.h"
#include "platform/testmain/testsupport.h"
#include "platform/ui/scriptedhandler.h"
#include "bloques.h"
#include "valores.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

using bloques::bloque;
using testsupport::readFile;

namespace {

// h is declared before s because s refers to it: members are built in this order and destroyed in
// reverse, so s ends while h still exists.
struct Documento : testsupport::TempFolder {
    ui::ScriptedHandler h;
    ui::ScopedHandler s{h};
    QStringList ficheros() const {
        // The negative lookahead drops names starting with DEFINICIONES, so the definitions
        // database does not count as a leftover. QDir sorts by name, hence the order of the
        // expected lists.
        return QDir(dir.path()).entryList(QDir::Files).filter(QRegularExpression("^(?!DEFINICIONES)"));
    }
};

vb::CollectionPtr lineas(const QStringList& textos) {
    auto c = vb::Collection::create();
    for (const QString& t : textos) c->Add(t);
    return c;
}

QStringList textos(const vb::CollectionPtr& b) {
    QStringList l;
    for (const QVariant& v : *b) l << v.toString();
    return l;
}

QByteArray golden(const char* nombre) {
    return readFile(QStringLiteral(GQ_SOURCE_DIR "/libs/print/formats/tests/golden/") + nombre);
}

// A document as the print engine writes it: pages of partida blocks, list
// partidas registered with a bookmark at the first of each list, then closed.
TEST(clsFicFC_XML, ADocumentAsTheEngineWritesIt) {
    Documento x;
    const QString datos = x.path("DOCUMENTO.XML");
    clsFicFC_XML f;
    // The golden file is compared byte for byte, so the clock is replaced before booCrear; real
    // times would differ from run to run.
    f.objGeneradorFtoComun->reloj(valores::reloj);
    f.strBD = bloques::baseTotales(x.path("DEFINICIONES.MDB"));
    // The names carry Ñ, & and < so that the comparison also covers characters that need encoding
    // or escaping in XML.
    ASSERT_TRUE(f.booCrear(datos, valores::documento("130", {{"NOMBRE_ENT", QString::fromUtf8("PEÑA & HIJOS <SL>")},
                                                              {"NOMBRE_CON", QString::fromUtf8("Muñoz")}})));
    auto lista = [&](const QString& nombre, const QString& codigo, const QString& numero, const QString& valor) {
        f.objInfoListasXML->booAgregarDatosLista(nombre, bloque(codigo, numero, valor), 1);
    };
    // An ASSERT inside a lambda leaves just the lambda: a failed write is recorded, but the test
    // goes on with the next page.
    auto pagina = [&](const QString& num, const QStringList& cuerpo) {
        ASSERT_TRUE(f.booEscribirColeccion(lineas(QStringList{"   <PAGINA NUM='" + num + "'>"} + cuerpo +
                                                  QStringList{"   </PAGINA>"})));
    };

    QStringList primera = textos(bloque("1815", "0", "100")) + textos(bloque("1816", "0", "200"));
    // The bookmark is a body line of its own that holds the place of the list LST. It is written
    // once, at the first use; L4 and L5, registered later, get no second one.
    primera << ">>>LIST-BOOKMARK<<<LST_1";
    lista("LST", "2454", "1", "L1");
    lista("LST", "2454", "1", "L2");
    lista("LST", "2454", "2", "L3");
    primera << ">>>LIST-BOOKMARK<<<TFI_1";
    // This f hides the clsFicFC_XML object inside the loop, but lista captured the outer one and
    // still registers there. Names starting with A get code 4174 and the others 2500, so the code
    // changes back and forth within one list.
    for (const char* f : {"D1", "D2", "A1", "D3", "A2", "A3"})
        lista("TFI", f[0] == 'A' ? "4174" : "2500", "0", f);
    pagina("01", primera);
    lista("LST", "2454", "1", "L4");
    lista("LST", "2454", "2", "L5");
    pagina("02", textos(bloque("1815", "0", "300")));
    // Page 25 is written twice, and 025 and 250 resemble it without being the same text, so the
    // golden file pins how each of them is treated.
    pagina("25", textos(bloque("2454", "1", "7")));
    pagina("25", textos(bloque("1821", "1", "70")));
    pagina("025", textos(bloque("2454", "1", "9")));
    pagina("250", textos(bloque("2454", "1", "8")));

    ASSERT_TRUE(f.booCerrar());
    EXPECT_EQ(readFile(datos), golden("documento_130.xml"));
    EXPECT_EQ(x.ficheros(), QStringList{"DOCUMENTO.XML"});
    EXPECT_TRUE(x.h.messages().empty());
}

TEST(clsFicFC_XML, OpeningWritingAndClosingStates) {
    Documento x;
    const QString datos = x.path("datos.xml");
    {
        clsFicFC_XML f;
        EXPECT_TRUE(f.booCerrar());  // never opened
        x.h.answerMessage(ui::Answer::OK, QString::fromUtf8("No se puede escribir en el archivo ya que no está abierto."));
        EXPECT_FALSE(f.booEscribirRegistro("linea"));
        x.h.answerMessage(ui::Answer::OK, "No se encuentra el archivo ''");
        EXPECT_FALSE(f.booCopiar(x.path("copia.xml")));
        EXPECT_TRUE(x.ficheros().isEmpty());

        f.objGeneradorFtoComun->reloj(valores::reloj);
        ASSERT_TRUE(f.booCrear(datos, valores::documento()));
        x.h.answerMessage(ui::Answer::OK, "No puede utilizar este objeto sin cerrar previamente.");
        EXPECT_FALSE(f.booCrear(x.path("otro.xml"), valores::documento()));
        // A null collection and an empty one both count as success and raise no message.
        EXPECT_TRUE(f.booEscribirColeccion(nullptr));
        EXPECT_TRUE(f.booEscribirColeccion(vb::Collection::create()));
        x.h.answerMessage(ui::Answer::OK, QString::fromUtf8("No se puede copiar el archivo ya que se encuentra abierto.\r\n\r\n"
                                                            "Fichero: '") + datos + "'.");
        EXPECT_FALSE(f.booCopiar(x.path("copia.xml")));
        // An item that is no text is reported; the others are still written.
        auto mezcla = lineas({"uno"});
        mezcla->Add(vb::toVariant(vb::Collection::create()));
        mezcla->Add(QString("dos"));
        x.h.answerMessage(ui::Answer::OK, "No coinciden los tipos");
        EXPECT_FALSE(f.booEscribirColeccion(mezcla));
        EXPECT_EQ(x.h.messages().back().title, "booEscribirColeccion");
        ASSERT_TRUE(f.booCerrar());
        const QByteArray cerrado = readFile(datos);
        // The texts were written without indentation; closing moves them in by twelve spaces. They
        // stand on adjacent lines, so the rejected item left no gap between them.
        EXPECT_TRUE(cerrado.contains("\r\n            uno\r\n            dos\r\n\r\n         </D_DATOS>"));
        EXPECT_TRUE(f.booCerrar());  // a second time: nothing
        EXPECT_EQ(readFile(datos), cerrado);
        EXPECT_TRUE(f.booCopiar(x.path("copia.xml")));
        EXPECT_EQ(readFile(x.path("copia.xml")), cerrado);
    }
    EXPECT_TRUE(QFileInfo::exists(datos));  // a name the caller gave is never deleted
}

// Without a name the data file is a "DOZO" temporary file, completed and
// deleted when the object goes; a copy taken before stays.
TEST(clsFicFC_XML, ATemporaryDataFileGoesWithTheObject) {
    Documento x;
    QString nombre;
    {
        clsFicFC_XML f;
        ASSERT_TRUE(f.booCrear("", valores::documento()));
        nombre = f.strNombreFichero();
        EXPECT_TRUE(QFileInfo(nombre).fileName().startsWith("DOZ")) << nombre.toStdString();  // three letters, as the system names them
        EXPECT_TRUE(QFileInfo::exists(nombre));
        ASSERT_TRUE(f.booEscribirRegistro("   <PAGINA NUM='01'>"));
        ASSERT_TRUE(f.booCerrar());
        ASSERT_TRUE(f.booCopiar(x.path("copia.xml")));
    }
    EXPECT_FALSE(QFileInfo::exists(nombre));
    // Three spaces written by the caller plus the twelve added on closing make the fifteen seen
    // here.
    EXPECT_TRUE(readFile(x.path("copia.xml")).contains("<D_DATOS>\r\n               <PAGINA NUM='01'>\r\n"))
        << readFile(x.path("copia.xml")).right(200).toStdString();
    {
        // Released while open: the closing steps run, then the file goes.
        clsFicFC_XML f;
        ASSERT_TRUE(f.booCrear("", valores::documento()));
        nombre = f.strNombreFichero();
    }
    EXPECT_FALSE(QFileInfo::exists(nombre));
}

TEST(clsFicFC_XML, AFailedStepLeavesTheLastGoodFile) {
    Documento x;
    // The body as written, without envelope or indentation. After the failed close the file must
    // equal this, so no half-finished result may replace it.
    const QByteArray contenido = "   <PAGINA NUM='01'>\r\n   </PAGINA>\r\n";
    {
        // A header property missing: the envelope fails after its message.
        clsFicFC_XML f;
        const QString datos = x.path("datos.xml");
        // The null QString makes IBAN a missing property, which is noticed on closing and not by
        // booCrear.
        ASSERT_TRUE(f.booCrear(datos, valores::documento("130", {{"IBAN", QString()}})));
        ASSERT_TRUE(f.booEscribirColeccion(lineas({"   <PAGINA NUM='01'>", "   </PAGINA>"})));
        x.h.answerMessage(ui::Answer::OK, "No se encuentra la propiedad 'IBAN' del objeto 'CABECERA'");
        EXPECT_FALSE(f.booCerrar());
        EXPECT_EQ(readFile(datos), contenido);
        EXPECT_EQ(x.ficheros(), QStringList{"datos.xml"});
    }
    {
        // A bookmark whose list is not registered: nothing after the lists runs.
        clsFicFC_XML f;
        const QString datos = x.path("marcas.xml");
        ASSERT_TRUE(f.booCrear(datos, valores::documento()));
        f.objInfoListasXML->booAgregarDatosLista("LST", bloque("2454", "1", "x"), 1);
        // LST has entries, but the bookmark names OTRA_1, for which nothing was registered, so
        // resolving the lists fails. Page 25 appears twice to show whether later steps ran: the
        // file must still hold both blocks and the raw bookmark line.
        ASSERT_TRUE(f.booEscribirColeccion(lineas({"   <PAGINA NUM='25'>", ">>>LIST-BOOKMARK<<<OTRA_1", "   </PAGINA>",
                                                   "   <PAGINA NUM='25'>", "   </PAGINA>"})));
        x.h.answerMessage(ui::Answer::OK, QString::fromUtf8("asociada a la lista 'OTRA_1'."));
        EXPECT_FALSE(f.booCerrar());
        EXPECT_EQ(readFile(datos), "   <PAGINA NUM='25'>\r\n>>>LIST-BOOKMARK<<<OTRA_1\r\n   </PAGINA>\r\n"
                                   "   <PAGINA NUM='25'>\r\n   </PAGINA>\r\n");
        // datos.xml is left from the block above; besides the two documents no working file may
        // remain.
        EXPECT_EQ(x.ficheros(), (QStringList{"datos.xml", "marcas.xml"}));
    }
}

}  // namespace
