#include "libs/print/formats/clsParserXML.h"

#include "libs/print/core/RegistroMotor.h"
#include "platform/testmain/testsupport.h"

using testsupport::TempFolder;
using testsupport::texts;

namespace {

// The name and value of every field read, as "NAME=value".
QStringList leidos(const vb::CollectionPtr& campos) {
    QStringList r;
    for (const QVariant& v : *campos) {
        const auto c = vb::toCollection(v);
        r << c->Item("NOMBRE").toString() + u'=' + c->Item("VALOR").toString();
    }
    return r;
}

}  // namespace

TEST(clsParserXML, ReadsTheFieldsOfAReport) {
    struct Caso {
        const char* nombre;
        QByteArray xml;
        QStringList campos;
        QStringList log;
    };
    const QByteArray campo = "<FIELD NAME=\"IMPORTE\"><VALUE>1.234,56</VALUE></FIELD>";
    const std::vector<Caso> casos = {
        {"double quotes", "<FIELDS>" + campo + "</FIELDS>", {"IMPORTE=1.234,56"}, {}},
        {"apostrophes", "<FIELDS><FIELD NAME='IMPORTE'><VALUE>1</VALUE></FIELD></FIELDS>", {"'IMPORTE'=1"}, {}},
        {"lower-case attribute", "<FIELDS><FIELD name=\"importe\"><VALUE>1</VALUE></FIELD></FIELDS>", {"IMPORTE=1"}, {}},
        {"lower-case element", "<FIELDS><field NAME=\"A\"><VALUE>1</VALUE></field>" + campo + "</FIELDS>",
         {"IMPORTE=1.234,56"}, {}},
        {"lower-case value tags", "<FIELDS><FIELD NAME=\"A\"><value>1</value></FIELD></FIELDS>", {"A="}, {}},
        {"blanks around the equals sign", "<FIELDS><FIELD NAME = \"A\"><VALUE>1</VALUE></FIELD></FIELDS>", {}, {}},
        {"a value over three lines with tabs",
         "<FIELDS>\r\n<FIELD NAME=\"A\">\r\n<VALUE>uno\r\n\tdos\r\ntres &amp; m\xE1s</VALUE>\r\n</FIELD>\r\n</FIELDS>",
         {QStringLiteral("A=unodostres &amp; más")}, {}},
        {"quotes in a value", "<FIELDS><FIELD NAME=\"A\"><VALUE>l'\"x\"</VALUE></FIELD></FIELDS>", {"A=l##x#"}, {}},
        {"a duplicate", "<FIELDS><FIELD NAME=\"A\"><VALUE>1</VALUE></FIELD><FIELD NAME=\"a\"><VALUE>2</VALUE></FIELD></FIELDS>",
         {"A=1"}, {"[ERR]:[AgregarCampoXRP]:Campo duplicado en el XML: 'A' (se ignora)."}},
        {"text outside FIELDS", "antes<FIELD NAME=\"B\"><VALUE>0</VALUE></FIELD><FIELDS>" + campo +
                                    "</FIELDS><FIELD NAME=\"C\"><VALUE>0</VALUE></FIELD>",
         {"IMPORTE=1.234,56"}, {}},
        {"no FIELDS", campo, {}, {}},
        {"an external entity stays text",
         "<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><FIELDS><FIELD NAME=\"A\"><VALUE>&e;</VALUE></FIELD></FIELDS>",
         {"A=&e;"}, {}},
    };
    RegistroMotor registro;
    registro.booLogActivo(true);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        TempFolder dir;
        vb::CollectionPtr log;
        clsParserXML parser(&registro);
        parser.booDesarrollo = false;
        const auto campos = parser.colObtenerDatosXRP(dir.file("r.xrp", c.xml), log);
        ASSERT_TRUE(campos);
        EXPECT_EQ(leidos(campos), c.campos);
        EXPECT_EQ(log ? texts(log) : QStringList(), c.log);
    }
}

TEST(clsParserXML, KeepsTheAttributesOfAField) {
    TempFolder dir;
    vb::CollectionPtr log;
    const auto campos = clsParserXML().colObtenerDatosXRP(
        dir.file("r.xrp", "<FIELDS><FIELD NAME=\"A\" tipo=\"num\" x><VALUE>1</VALUE></FIELD></FIELDS>"), log);
    ASSERT_TRUE(campos);
    const auto propiedades = vb::toCollection(campos->collection("A")->Item("PROPIEDADES"));
    EXPECT_EQ(propiedades->Keys(), (QStringList{"NAME", "TIPO"}));
    EXPECT_EQ(propiedades->collection("TIPO")->Item("VALOR").toString(), "NUM");
}

TEST(clsParserXML, ADuplicateIsShownInADevelopmentBuild) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK, QStringLiteral("Campo duplicado en el XML: 'A' (se ignora)."));
    TempFolder dir;
    vb::CollectionPtr log;
    clsParserXML parser;
    parser.booDesarrollo = true;
    parser.colObtenerDatosXRP(dir.file("r.xrp", "<FIELDS><FIELD NAME=\"A\"></FIELD><FIELD NAME=\"A\"></FIELD></FIELDS>"),
                              log);
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages().at(0).title, "Versión en desarrollo");
    EXPECT_EQ(log, nullptr);
}

TEST(clsParserXML, AMissingFileGivesNoCollectionAndOneLine) {
    TempFolder dir;
    RegistroMotor registro;
    registro.booLogActivo(true);
    vb::CollectionPtr log;
    EXPECT_EQ(clsParserXML(&registro).colObtenerDatosXRP(dir.path("no.xrp"), log), nullptr);
    ASSERT_TRUE(log);
    EXPECT_EQ(texts(log), QStringList{"[ERR]:[colObtenerDatosXRP]:[EJEC]:No se encontró el archivo"});
}
