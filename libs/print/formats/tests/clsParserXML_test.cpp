/*
 * Writes small and big reports to a temporary folder and reads them with clsParserXML, either as
 * nested collections or in the flat form DatosXRP. The completos helpers turn both results into
 * the same lines of text, so one list of expected fields serves for both. Faults in a report go to
 * a log when the engine's register has logging on, or to a message box in a development build. The
 * later tests vary the size of the report, the place where a block ends and the working sizes,
 * none of which may change the fields, their order or the log.
 */
#include "libs/print/formats/clsParserXML.h"

#include "libs/print/core/RegistroMotor.h"
#include "platform/testmain/testsupport.h"

#include <QSet>

#include <functional>
#include <vector>

using testsupport::TempFolder;
using testsupport::texts;

namespace {

// The name and value of every field read, as "NAME=value".
QStringList leidos(const vb::CollectionPtr& campos) {
    QStringList r;
    for (const QVariant& v : *campos) {
        // Each field is a collection of its own, with the name and the value as items.
        const auto c = vb::toCollection(v);
        r << c->Item("NOMBRE").toString() + u'=' + c->Item("VALOR").toString();
    }
    return r;
}

// Every field read, with its attributes, as "NAME=value|ATTR:ATTR=VALUE|...":
// from the nested collections and from the flat form.
QStringList completos(const vb::CollectionPtr& campos) {
    QStringList r;
    for (auto it = campos->begin(); it != campos->end(); ++it) {
        const auto c = vb::toCollection(*it);
        // Takes the name from the key under which the field is stored, so a key that differs from
        // what is expected shows up.
        QString linea = it.key() + u'=' + c->Item("VALOR").toString();
        const auto propiedades = c->collection(QStringLiteral("PROPIEDADES"));
        for (auto p = propiedades->begin(); p != propiedades->end(); ++p) {
            const auto e = vb::toCollection(*p);
            // Writes the key and the stored name of the attribute, which are kept separately here.
            // An attribute without a name therefore appears as ":=" and its value.
            linea += u'|' + p.key() + u':' + e->Item("NOMBRE").toString() + u'=' + e->Item("VALOR").toString();
        }
        r << linea;
    }
    return r;
}

QStringList completos(const DatosXRP& datos) {
    QStringList r;
    for (qsizetype i = 0; i < datos.Count(); ++i) {
        QString linea = datos.Nombre(i) + u'=' + datos.Valor(i);
        for (qsizetype k = 0; k < datos.NumPropiedades(i); ++k) {
            // The flat form has a single name for each attribute; it is written twice to match the
            // lines made from the collections.
            const QString nombre = datos.NombrePropiedad(i, k);
            linea += u'|' + nombre + u':' + nombre + u'=' + datos.ValorPropiedad(i, k);
        }
        r << linea;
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
    // A well-formed field added to several cases, to show that reading goes on correctly around
    // the odd part.
    const QByteArray campo = "<FIELD NAME=\"IMPORTE\"><VALUE>1.234,56</VALUE></FIELD>";
    // The reader looks for tags in the text and is no general XML parser. Double quotes around a
    // name are dropped, but apostrophes stay part of it. Opening tags and value tags count only in
    // capitals. Line ends and tabs disappear from a value, so three lines become "unodostres", and
    // each quote of either kind turns into #. Entities are not resolved: &amp; and &e; come out as
    // written.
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
    // Without this the duplicate would leave no line in the log to compare.
    registro.booLogActivo(true);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        TempFolder dir;
        vb::CollectionPtr log;
        clsParserXML parser(&registro);
        // Sends a duplicate to the log. With true it would open a message box, as another test
        // shows.
        parser.booDesarrollo = false;
        const auto campos = parser.colObtenerDatosXRP(dir.file("r.xrp", c.xml), log);
        // A report without fields still gives a collection, an empty one; a null result means that
        // the file could not be read.
        ASSERT_TRUE(campos);
        EXPECT_EQ(leidos(campos), c.campos);
        // The log is created only when there is something to write, so a null one counts as empty.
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
    // The lone x has no equals sign and is dropped. Names and values of attributes are kept in
    // capitals, so num is read back as NUM.
    EXPECT_EQ(propiedades->Keys(), (QStringList{"NAME", "TIPO"}));
    EXPECT_EQ(propiedades->collection("TIPO")->Item("VALOR").toString(), "NUM");
}

TEST(clsParserXML, ADuplicateIsShownInADevelopmentBuild) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    // The second A is announced in a box whose text is the same as in the log line, without the
    // prefix.
    h.answerMessage(ui::Answer::OK, QStringLiteral("Campo duplicado en el XML: 'A' (se ignora)."));
    TempFolder dir;
    vb::CollectionPtr log;
    clsParserXML parser;
    parser.booDesarrollo = true;
    parser.colObtenerDatosXRP(dir.file("r.xrp", "<FIELDS><FIELD NAME=\"A\"></FIELD><FIELD NAME=\"A\"></FIELD></FIELDS>"),
                              log);
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages().at(0).title, "Versión en desarrollo");
    // The parser was built without a register, so the box is the only trace of the duplicate.
    EXPECT_EQ(log, nullptr);
}

TEST(clsParserXML, AMissingFileGivesNoCollectionAndOneLine) {
    TempFolder dir;
    RegistroMotor registro;
    registro.booLogActivo(true);
    vb::CollectionPtr log;
    // Null, unlike the empty collection given for a report that has no fields.
    EXPECT_EQ(clsParserXML(&registro).colObtenerDatosXRP(dir.path("no.xrp"), log), nullptr);
    ASSERT_TRUE(log);
    EXPECT_EQ(texts(log), QStringList{"[ERR]:[colObtenerDatosXRP]:[EJEC]:No se encontró el archivo"});
}

// The odd elements, each read as the nested collections always read them, by
// both forms of the result; the log tells of what was left out.
TEST(clsParserXML, TheFlatAndTheNestedFormsReadTheSame) {
    struct Caso {
        const char* nombre;
        QByteArray xml;
        // Expected lines in the format of completos, in the order of the file.
        QStringList campos;
        QStringList log;
    };
    // Used twice in one value, which makes 200000 bytes: the value starts in the first block of
    // 65536 and runs past three block ends.
    const QByteArray largo(100000, 'v');
    // Attributes are split at blanks and need exactly one equals sign. In the first case the x
    // stands alone and is dropped, the piece after it has a value but no name and gives ":=1", and
    // a=b=c is dropped as well. A repeated attribute costs the whole field, while a value that is
    // not closed only leaves the field empty. The opening tag after 65533 blanks has three bytes
    // in the first block and the rest in the second.
    const std::vector<Caso> casos = {
        {"attributes kept in order, quotes dropped",
         "<FIELDS><FIELD tipo='n' NAME=\"A\" x =\"\"1\"\" a=b=c><VALUE>1</VALUE></FIELD></FIELDS>",
         {"A=1|TIPO:TIPO='N'|NAME:NAME=A|:=1"}, {}},
        {"an attribute without a name has no key", "<FIELDS><FIELD =\"v\" NAME=A><VALUE>1</VALUE></FIELD></FIELDS>",
         {"A=1|:=V|NAME:NAME=A"}, {}},
        {"accented names, one key whatever the case",
         "<FIELDS><FIELD NAME=\"cami\xF3n\"><VALUE>1</VALUE></FIELD><FIELD NAME=\"CAMI\xD3N\"><VALUE>2</VALUE></FIELD>"
         "<FIELD NAME=\"camion\"><VALUE>3</VALUE></FIELD></FIELDS>",
         {QStringLiteral("CAMIÓN=1|NAME:NAME=CAMIÓN"), "CAMION=3|NAME:NAME=CAMION"},
         {QStringLiteral("[ERR]:[AgregarCampoXRP]:Campo duplicado en el XML: 'CAMIÓN' (se ignora).")}},
        {"an accented attribute", "<FIELDS><FIELD NAME=A \xE1=\xE9><VALUE>\xE1</VALUE></FIELD></FIELDS>",
         {QStringLiteral("A=á|NAME:NAME=A|Á:Á=É")}, {}},
        {"a repeated attribute leaves the field out",
         "<FIELDS><FIELD NAME=A name=B><VALUE>1</VALUE></FIELD><FIELD NAME=C><VALUE>2</VALUE></FIELD></FIELDS>",
         {"C=2|NAME:NAME=C"},
         {QStringLiteral("[ERR]:[AgregarCampoXRP]:[EJEC]:Esta clave ya está asociada con un elemento de esta colección")}},
        {"a closing tag in small letters gives no value",
         "<FIELDS><FIELD NAME=A><VALUE>1</VALUE></field><FIELD NAME=B><VALUE>2</VALUE></FIELD></FIELDS>",
         {"A=|NAME:NAME=A", "B=2|NAME:NAME=B"}, {}},
        {"the value tag inside the attributes", "<FIELDS><FIELD NAME=A<VALUE>1</VALUE></FIELD></FIELDS>",
         {"A<VALUE=1|NAME:NAME=A<VALUE"}, {}},
        {"an unclosed value", "<FIELDS><FIELD NAME=A><VALUE>1</FIELD></FIELDS>", {"A=|NAME:NAME=A"}, {}},
        {"a value with a tag in it", "<FIELDS><FIELD NAME=A><VALUE>a<b>c</VALUE></FIELD></FIELDS>",
         {"A=a<b>c|NAME:NAME=A"}, {}},
        {"tags broken by line ends", "<FIEL\r\nDS><FIELD NAME=A><VALUE>1</VALUE></FIE\nLD></FIELDS>",
         {"A=1|NAME:NAME=A"}, {}},
        {"a value longer than a block of the file",
         "<FIELDS><FIELD NAME=A><VALUE>" + largo + largo + "</VALUE></FIELD><FIELD NAME=B><VALUE>2</VALUE></FIELD></FIELDS>",
         {"A=" + QString::fromLatin1(largo + largo) + "|NAME:NAME=A", "B=2|NAME:NAME=B"}, {}},
        {"fields across a block's end", "<FIELDS>" + QByteArray(65530, ' ') +
                                            "<FIELD NAME=A><VALUE>1</VALUE></FIELD><FIELD NAME=B><VALUE>2</VALUE></FIELD>"
                                            "</FIELDS>",
         {"A=1|NAME:NAME=A", "B=2|NAME:NAME=B"}, {}},
        {"the opening tag across a block's end", QByteArray(65533, ' ') + "<FIELDS><FIELD NAME=A><VALUE>1</VALUE></FIELD>",
         {"A=1|NAME:NAME=A"}, {}},
        {"line ends and NULs inside the usual shape",
         "<FIELDS><FIELD NAME=\"A\"><VALUE>1\r\n2</VALUE></FIELD>\r\n<FIELD NAME=\"B\"><VALUE>" + QByteArray(1, '\0') +
             "x</VALUE>\t</FIELD><FIELD NAME=\"C\">\n<VALUE>3</VALUE></FIELD><FIELD\rNAME=D><VALUE>4</VALUE></FIELD></FIELDS>",
         {"A=12|NAME:NAME=A", "B=x|NAME:NAME=B", "C=3|NAME:NAME=C", "D=4|NAME:NAME=D"}, {}},
        {"the name's quotes and small letters, a blank before the '>'",
         "<FIELDS><FIELD NAME=\"\"q\"\"><VALUE>1</VALUE></FIELD><FIELD NAME=r ><VALUE>2</VALUE></FIELD>"
         "<FIELD NAME=\"\"><VALUE>3</VALUE></FIELD><FIELD NAME='s'><VALUE>4</VALUE></FIELD></FIELDS>",
         {"Q=1|NAME:NAME=Q", "R=2|NAME:NAME=R", "'S'=4|NAME:NAME='S'"}, {}},
        {"a closing tag of the fields in small letters inside a value ends them",
         "<FIELDS><FIELD NAME=A><VALUE>1</fields></VALUE></FIELD><FIELD NAME=B><VALUE>2</VALUE></FIELD></FIELDS>", {}, {}},
        {"a closing tag of a field in a value ends the field",
         "<FIELDS><FIELD NAME=A><VALUE>1</Field>2</VALUE></FIELD><FIELD NAME=B><VALUE>2</VALUE></FIELD></FIELDS>",
         {"A=|NAME:NAME=A", "B=2|NAME:NAME=B"}, {}},
        {"a report that ends inside a value", "<FIELDS><FIELD NAME=A><VALUE>1</VALUE></FIELD><FIELD NAME=B><VALUE>2",
         {"A=1|NAME:NAME=A"}, {}},
    };
    RegistroMotor registro;
    // Several cases expect the lines about duplicates and repeated attributes, which need logging
    // on.
    registro.booLogActivo(true);
    // Each also as a big report, which the reader keeps in memory of another kind.
    for (const QByteArray& antes : {QByteArray(), QByteArray(3 << 20, ' ')})
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        SCOPED_TRACE(antes.size());
        TempFolder dir;
        // The 3 MB of blanks are exactly 48 blocks of 64 KB, so the fields meet the block ends at
        // the same places as in the small report.
        const QString fichero = dir.file("r.xrp", antes + c.xml);
        clsParserXML parser(&registro);
        parser.booDesarrollo = false;
        vb::CollectionPtr log;
        const auto campos = parser.colObtenerDatosXRP(fichero, log);
        ASSERT_TRUE(campos);
        EXPECT_EQ(completos(campos), c.campos);
        EXPECT_EQ(log ? texts(log) : QStringList(), c.log);
        // A log of its own, so that each form must report the faults by itself and neither can
        // lean on the other's lines.
        vb::CollectionPtr logPlano;
        // The same parser reads the file a second time, so nothing of the first reading may be
        // left over in it.
        const auto datos = parser.datosXRP(fichero, logPlano);
        ASSERT_TRUE(datos);
        EXPECT_EQ(completos(*datos), c.campos);
        EXPECT_EQ(logPlano ? texts(logPlano) : QStringList(), c.log);
    }
}

// Names are found as a collection finds its keys: without regard to case,
// accented capitals included, but an accent makes another name.
TEST(clsParserXML, TheFlatFormFindsAFieldByItsName) {
    TempFolder dir;
    vb::CollectionPtr log;
    // The parser is a temporary and is gone after this statement; the result has to stand without
    // it.
    const auto datos = clsParserXML().datosXRP(
        dir.file("r.xrp", "<FIELDS><FIELD NAME=\"IMPORTE\"><VALUE>1</VALUE></FIELD>"
                          "<FIELD NAME=\"CAMI\xD3N\"><VALUE>2</VALUE></FIELD>"
                          "<FIELD NAME=\"Importe_Total_Del_A@o\"><VALUE>3</VALUE></FIELD>"
                          "<FIELD NAME=\"X[\"><VALUE>4</VALUE></FIELD></FIELDS>"),
        log);
    ASSERT_TRUE(datos);
    // The signs @ and ` differ by the same single bit as a capital and its small letter, and so do
    // [ and {. Ignoring case by clearing that bit would take them for equal, so X{ must not find
    // "X[". Shorter names such as IMPORT and the name without its last letter must not match
    // either.
    const std::vector<std::pair<QString, std::optional<QString>>> casos = {
        {"IMPORTE", "1"}, {"importe", "1"}, {"Importe", "1"}, {QStringLiteral("camión"), "2"},
        {QStringLiteral("CAMIÓN"), "2"}, {"CAMION", std::nullopt}, {"IMPORT", std::nullopt}, {"", std::nullopt},
        {"importe_total_del_a@o", "3"}, {"IMPORTE_TOTAL_DEL_A@O", "3"}, {"IMPORTE_TOTAL_DEL_A`O", std::nullopt},
        {"IMPORTE_TOTAL_DEL_A@", std::nullopt}, {"x[", "4"}, {"X{", std::nullopt},
    };
    for (const auto& [nombre, valor] : casos) {
        SCOPED_TRACE(nombre.toStdString());
        // An absent name gives no value at all, which is not the same as an empty value.
        EXPECT_EQ(datos->Valor(QStringView(nombre)), valor);
        EXPECT_EQ(datos->Exists(nombre), valor.has_value());
    }
}

// Many fields, more than the reader makes room for at first, each found by
// its name, and the repeated ones told of in the order of the file together
// with the other faults.
TEST(clsParserXML, AReportOfManyFieldsAndItsRepeatedNames) {
    // The small number stays close to the places where the odd fields are put in; the big one
    // makes the reader's storage grow many times.
    for (const int campos : {40, 200000}) {
        SCOPED_TRACE(campos);
        QByteArray xml = "<FIELDS>";
        for (int i = 0; i < campos; ++i) {
            xml += "<FIELD NAME=N" + QByteArray::number(i) + "><VALUE>" + QByteArray::number(i) + "</VALUE></FIELD>";
            // Repeats N3, read long before, in small letters.
            if (i == 20) xml += "<FIELD NAME=n3><VALUE>x</VALUE></FIELD>";
            // The attribute name comes twice, so the field is left out and neither E nor F exists.
            if (i == 21) xml += "<FIELD NAME=E name=F><VALUE>x</VALUE></FIELD>";
            // Repeats the name read just before, this time with a second attribute, and then an
            // older one in quotes and without a value: the shape of a field must not hide that its
            // name is repeated.
            if (i == 22) xml += "<FIELD NAME=N21 TIPO=T><VALUE>x</VALUE></FIELD><FIELD NAME=\"n2\"></FIELD>";
        }
        // The very last name again, to check that the end of the report is looked at too.
        xml += "<FIELD NAME=n" + QByteArray::number(campos - 1) + "><VALUE>x</VALUE></FIELD></FIELDS>";
        TempFolder dir;
        RegistroMotor registro;
        registro.booLogActivo(true);
        vb::CollectionPtr log;
        clsParserXML parser(&registro);
        parser.booDesarrollo = false;
        const auto datos = parser.datosXRP(dir.file("r.xrp", xml), log);
        ASSERT_TRUE(datos);
        // None of the added fields is kept, so the count is that of the loop alone.
        ASSERT_EQ(datos->Count(), campos);
        // The step grows with i: 0 to 10 one by one, then 12, 14 and so on. The start is checked
        // closely and the long rest by samples.
        for (int i = 0; i < campos; i += 1 + i / 10) {
            const QString nombre = u'n' + QString::number(i);
            // Asked for in small letters. The place equals i because fields that are left out take
            // up no place.
            ASSERT_EQ(datos->IndexOf(nombre), i) << nombre.toStdString();
            ASSERT_EQ(datos->Valor(nombre), QString::number(i));
            ASSERT_EQ(datos->NumPropiedades(i), 1);
            ASSERT_EQ(datos->ValorPropiedad(i, 0), nombre.toUpper());
        }
        ASSERT_TRUE(log);
        // Five lines in the order of the file. The one about the repeated attribute stands between
        // the duplicates and is not gathered apart from them.
        EXPECT_EQ(texts(log), (QStringList{
                                  "[ERR]:[AgregarCampoXRP]:Campo duplicado en el XML: 'N3' (se ignora).",
                                  QStringLiteral("[ERR]:[AgregarCampoXRP]:[EJEC]:Esta clave ya está asociada con un "
                                                 "elemento de esta colección"),
                                  "[ERR]:[AgregarCampoXRP]:Campo duplicado en el XML: 'N21' (se ignora).",
                                  "[ERR]:[AgregarCampoXRP]:Campo duplicado en el XML: 'N2' (se ignora).",
                                  "[ERR]:[AgregarCampoXRP]:Campo duplicado en el XML: 'N" +
                                      QString::number(campos - 1) + "' (se ignora).",
                              }));
    }
}

// The result is the reader's own: the report may change or go once read.
TEST(clsParserXML, TheFieldsOutliveTheirFile) {
    // Tried with a small and a big report, since the reader keeps the bytes of a big one in
    // another kind of memory.
    for (const QByteArray& antes : {QByteArray(), QByteArray(3 << 20, ' ')}) {
        SCOPED_TRACE(antes.size());
        TempFolder dir;
        const QString fichero =
            dir.file("r.xrp", antes + "<FIELDS><FIELD NAME=A><VALUE>uno</VALUE></FIELD><FIELD NAME=B tipo=n>"
                                      "<VALUE>dos</VALUE></FIELD></FIELDS>");
        vb::CollectionPtr log;
        const auto datos = clsParserXML().datosXRP(fichero, log);
        ASSERT_TRUE(datos);
        // The file now holds another value for A; a result still tied to the file would show it.
        testsupport::writeFile(fichero, "<FIELDS><FIELD NAME=A><VALUE>otro</VALUE></FIELD></FIELDS>");
        EXPECT_EQ(datos->Valor(u"a"), "uno");
        ASSERT_TRUE(QFile::remove(fichero));
        EXPECT_EQ(datos->Valor(u"B"), "dos");
        // Places count from 0: this is the second attribute of B, whose small n is kept as a
        // capital.
        EXPECT_EQ(datos->ValorPropiedad(1, 1), "N");
        // The nested collections are built from the flat form only now, with the file already
        // removed.
        EXPECT_EQ(completos(datos->coleccion()), (QStringList{"A=uno|NAME:NAME=A", "B=dos|NAME:NAME=B|TIPO:TIPO=N"}));
    }
}

// A big report's room serves the next big report once the first is let go:
// nothing of the first shows through the second, shorter or not, and one
// still held keeps its own.
TEST(clsParserXML, ABigReportReadAfterAnotherReadsItsOwnBytes) {
    TempFolder dir;
    // Makes a report big by putting blanks before its fields, which reading skips.
    const auto informe = [&](const char* nombre, qsizetype relleno, const QByteArray& campos) {
        return dir.file(nombre, QByteArray(relleno, ' ') + "<FIELDS>" + campos + "</FIELDS>");
    };
    const QString largo = informe("largo.xrp", 3 << 20,
                                  "<FIELD NAME=A><VALUE>primero</VALUE></FIELD><FIELD NAME=Z><VALUE>zeta</VALUE></FIELD>");
    // Fewer blanks and one field fewer, so it ends before the first report did. Bytes of the first
    // left beyond that end, such as field Z, must not be read.
    const QString corto = informe("corto.xrp", (3 << 20) - 40, "<FIELD NAME=A><VALUE>2</VALUE></FIELD>");
    vb::CollectionPtr log;
    // The result is a temporary and is released at the end of this statement, which leaves its
    // memory free for the next report.
    EXPECT_EQ(completos(clsParserXML().datosXRP(largo, log)->coleccion()),
              (QStringList{"A=primero|NAME:NAME=A", "Z=zeta|NAME:NAME=Z"}));
    const auto segundo = clsParserXML().datosXRP(corto, log);
    ASSERT_TRUE(segundo);
    EXPECT_EQ(completos(segundo->coleccion()), QStringList{"A=2|NAME:NAME=A"});
    // The second result is still held here, so this report must not be read into its memory.
    const auto tercero = clsParserXML().datosXRP(largo, log);
    ASSERT_TRUE(tercero);
    EXPECT_EQ(tercero->Count(), 2);
    // Checked after the third reading, which would have put "primero" here if the two shared their
    // bytes.
    EXPECT_EQ(segundo->Valor(u"A"), "2");
    EXPECT_FALSE(segundo->Exists(u"Z"));
    EXPECT_EQ(tercero->Valor(u"z"), "zeta");
}

TEST(clsParserXML, TheFlatFormOfAMissingFileIsNothing) {
    TempFolder dir;
    RegistroMotor registro;
    registro.booLogActivo(true);
    vb::CollectionPtr log;
    // The same line as for the nested form, with that method's name in it, so a log looks alike
    // whichever form was asked for.
    EXPECT_EQ(clsParserXML(&registro).datosXRP(dir.path("no.xrp"), log), nullptr);
    ASSERT_TRUE(log);
    EXPECT_EQ(texts(log), QStringList{"[ERR]:[colObtenerDatosXRP]:[EJEC]:No se encontró el archivo"});
}

// The report is read a block of 64 KB at a time: fields of every shape read
// the same wherever a block's end cuts them, after fields already kept, in a
// small report and in a big one; and one reader reading a report twice gives
// the same fields both times, the first result untouched by the second.
TEST(clsParserXML, AFieldCutByABlocksEndReadsTheSame) {
    // Longer than a block of 65536 bytes, so field D meets a block's end wherever it begins.
    const QByteArray largo(70000, 'v');
    // One field of each kind: plain, with line ends and a second attribute, with accented bytes, a
    // duplicate, a very long one, and a plain one after it that shows reading has found its way
    // again.
    const QByteArray campos = "<FIELD NAME=\"A\"><VALUE>uno</VALUE></FIELD>"
                              "<FIELD NAME=B tipo=n>\r\n<VALUE>d'os</VALUE></FIELD>\r\n"
                              "<FIELD NAME=C \xE1=\xE9><VALUE>\xE1</VALUE></FIELD>"
                              "<FIELD NAME=\"a\"><VALUE>otro</VALUE></FIELD>"
                              "<FIELD NAME=\"D\"><VALUE>" + largo + "</VALUE></FIELD>"
                              "<FIELD NAME=\"E\"><VALUE>5</VALUE></FIELD></FIELDS>";
    // The duplicate "a" is missing here and has its line in avisos instead.
    const QStringList esperados = {"A=uno|NAME:NAME=A", "B=d#os|NAME:NAME=B|TIPO:TIPO=N",
                                   QStringLiteral("C=á|NAME:NAME=C|Á:Á=É"),
                                   "D=" + QString::fromLatin1(largo) + "|NAME:NAME=D", "E=5|NAME:NAME=E"};
    const QStringList avisos = {"[ERR]:[AgregarCampoXRP]:Campo duplicado en el XML: 'A' (se ignora)."};
    RegistroMotor registro;
    registro.booLogActivo(true);
    TempFolder dir;
    // The end of the first block, and the end of the seventeenth at 1114112 bytes, which is past
    // the 1 MB where the loop below takes longer steps.
    for (const qint64 fin : {qint64(64) << 10, qint64(17) << 16}) {
        // Fields of the usual shape up to where the fields read begin, so
        // many bytes before the block's end: every byte of the small report's,
        // some of the big one's.
        for (qint64 antes = 0; antes <= 200; antes += fin < (qint64(1) << 20) ? 1 : 23) {
            SCOPED_TRACE(fin);
            SCOPED_TRACE(antes);
            QByteArray xml = "<REPORT>\r\n<FIELDS>";
            QStringList todos;
            // Stops 64 bytes short of the goal. A field takes 37 bytes plus twice the digits of i,
            // 47 with five digits, so the last one added cannot overshoot and the filling below
            // has a length above zero.
            for (int i = 0; xml.size() < fin - antes - 64; ++i) {
                xml += "<FIELD NAME=P" + QByteArray::number(i) + "><VALUE>" + QByteArray::number(i) + "</VALUE></FIELD>";
                todos << "P" + QString::number(i) + u'=' + QString::number(i) + "|NAME:NAME=P" + QString::number(i);
            }
            // Fills up with line ends, which give no field, so that campos begins exactly antes
            // bytes before the block's end.
            xml += QByteArray(fin - antes - xml.size(), '\n');
            const QString fichero = dir.file("r.xrp", xml + campos);
            todos += esperados;
            clsParserXML parser(&registro);
            parser.booDesarrollo = false;
            vb::CollectionPtr log;
            const auto primero = parser.datosXRP(fichero, log);
            ASSERT_TRUE(primero);
            // These comparisons stop the test at the first difference, so the offset traced above
            // is the one that fails.
            ASSERT_EQ(completos(*primero), todos);
            ASSERT_EQ(log ? texts(log) : QStringList(), avisos);
            vb::CollectionPtr otroLog;
            const auto segundo = parser.datosXRP(fichero, otroLog);
            ASSERT_TRUE(segundo);
            ASSERT_EQ(completos(*segundo), todos);
            // The first result again, now that the same parser has read the report a second time.
            ASSERT_EQ(completos(*primero), todos);
            ASSERT_EQ(primero->Valor(u"d"), QString::fromLatin1(largo));
            ASSERT_EQ(otroLog ? texts(otroLog) : QStringList(), avisos);
        }
    }
}

// Big reports of the usual shape whose names repeat in every way the index
// meets them: one name after another, the same name over and over, a repeated
// name written in small letters, as many fields as a report of that size
// usually has and more, and one field of another shape among them. The first
// of a name stays, each one after it is told of in the order of the file,
// and every field kept is found by its name at its place.
TEST(clsParserXML, TheRepeatedNamesOfABigReportAreToldInTheOrderOfTheFile) {
    // One report described by how many fields it has and how field i is called; the expected
    // result is worked out from this while the report is written.
    struct Caso {
        const char* nombre;
        int campos;
        // The name of the i-th field.
        std::function<QByteArray(int)> nombreCampo;
        int lineas = 0;  // line ends after each field: none make more fields than usual
        int otro = -1;  // where a field of another shape stands, if any
    };
    const auto unaVez = [](int i) { return "C" + QByteArray::number(i); };
    // Field 4 writes c1 and so repeats C1. Field 14 writes c4, which is new, because field 4 never
    // used the name C4; it is kept although it is in small letters.
    const auto repetidos = [](int i) { return i % 5 == 4 ? "c" + QByteArray::number(i / 3) : "C" + QByteArray::number(i); };
    // Two fields in three carry the same name, so only field 1 keeps it and the others are
    // reported.
    const auto siempre = [](int i) { return i % 3 ? QByteArray("SIEMPRE") : "C" + QByteArray::number(i); };
    // With 45000 fields the names go round three times: field 15000 is N0 again.
    const auto tresVeces = [](int i) { return "N" + QByteArray::number(i % 15000); };
    const std::vector<Caso> casos = {
        {"each name once", 60000, unaVez, 20},
        {"each name once, more fields than usual", 60000, unaVez},
        {"every fifth repeats one read before, in small letters", 60000, repetidos, 20},
        {"every fifth repeats one read before, more fields than usual", 60000, repetidos},
        {"one name over and over", 30000, siempre, 20},
        {"every name three times", 45000, tresVeces, 20},
        {"a field of another shape among them", 60000, repetidos, 20, 41234},
    };
    RegistroMotor registro;
    registro.booLogActivo(true);
    TempFolder dir;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        QByteArray xml = "<FIELDS>";
        QStringList nombres, avisos;
        QList<int> valores;
        // The names met so far, in capitals. It decides which field is the first of its name,
        // independently of the reader's own index.
        QSet<QString> vistos;
        for (int i = 0; i < caso.campos; ++i) {
            // Takes the place of field i and is not added to it, so that number appears in no name
            // or value.
            if (i == caso.otro) {
                // A repeated attribute: the field is left out.
                xml += "<FIELD NAME=OTRO TIPO=A TIPO=B><VALUE>0</VALUE></FIELD>";
                avisos << QStringLiteral("[ERR]:[AgregarCampoXRP]:[EJEC]:Esta clave ya está asociada con un "
                                         "elemento de esta colección");
                continue;
            }
            const QByteArray nombre = caso.nombreCampo(i);
            xml += "<FIELD NAME=" + nombre + "><VALUE>" + QByteArray::number(i) + "</VALUE></FIELD>" +
                   QByteArray(caso.lineas, '\n');
            // Names are kept in capitals, so both the comparison and the expected message use that
            // form.
            const QString mayusculas = QString::fromLatin1(nombre).toUpper();
            if (vistos.contains(mayusculas)) {
                avisos << "[ERR]:[AgregarCampoXRP]:Campo duplicado en el XML: '" + mayusculas + "' (se ignora).";
                continue;
            }
            vistos.insert(mayusculas);
            nombres << mayusculas;
            // The number in the file has to be remembered, since after the first repeated name a
            // field's place no longer equals i.
            valores << i;
        }
        xml += "</FIELDS>";
        clsParserXML parser(&registro);
        parser.booDesarrollo = false;
        vb::CollectionPtr log;
        const auto datos = parser.datosXRP(dir.file("r.xrp", xml), log);
        ASSERT_TRUE(datos);
        ASSERT_EQ(datos->Count(), nombres.size());
        for (qsizetype i = 0; i < nombres.size(); ++i) {
            ASSERT_EQ(datos->Nombre(i), nombres.at(i));
            // Looked up in small letters, and it must lead to the place of the first field with
            // that name.
            ASSERT_EQ(datos->IndexOf(nombres.at(i).toLower()), i) << nombres.at(i).toStdString();
            ASSERT_EQ(datos->Valor(i), QString::number(valores.at(i)));
        }
        // A field left out for its repeated attribute must not be found by name either.
        EXPECT_FALSE(datos->Exists(u"OTRO"));
        // One number past the last, so no case has written this name.
        EXPECT_FALSE(datos->Exists(QStringLiteral("C") + QString::number(caso.campos)));
        EXPECT_EQ(log ? texts(log) : QStringList(), avisos);
    }
}

// The sizes the reader works in (its blocks, the length from which a report
// goes in huge pages, the regions of its index) change nothing of what a
// report gives: small ones make a small report cross every block's end, the
// big reports' memory, taken again from the report read before, and many
// regions of the index, with fields of every shape and repeated names.
TEST(clsParserXML, TheSizesItWorksInChangeNothingOfWhatAReportGives) {
    // Plain fields mixed with one that has a repeated attribute, six long values of 300 bytes and
    // twelve fields with line ends, accents and an apostrophe, so that small blocks cut all these
    // shapes.
    QByteArray xml = "<REPORT>\r\n<FIELDS>";
    for (int i = 0; i < 3000; ++i) {
        if (i == 1234) xml += "<FIELD NAME=X name=Y><VALUE>1</VALUE></FIELD>";
        if (i % 500 == 7) xml += "<FIELD NAME=L" + QByteArray::number(i) + "><VALUE>" + QByteArray(300, 'v') + "</VALUE></FIELD>";
        if (i % 250 == 3) xml += "<FIELD tipo=n NAME=\"T" + QByteArray::number(i) + "\" \xE1=\xE9>\r\n<VALUE>d'os</VALUE>\t</FIELD>";
        // Field 6 writes c2 and repeats C2, while field 20 writes c6, which is new because field 6
        // did not use that name.
        const QByteArray nombre = i % 7 == 6 ? "c" + QByteArray::number(i / 3) : "C" + QByteArray::number(i);
        xml += "<FIELD NAME=" + nombre + "><VALUE>" + QByteArray::number(i) + "</VALUE></FIELD>\r\n";
    }
    xml += "</FIELDS></REPORT>";
    RegistroMotor registro;
    registro.booLogActivo(true);
    TempFolder dir;
    const QString fichero = dir.file("r.xrp", xml);
    // Reads with the sizes the parser has by itself; its result and its log are the measure for
    // the rest.
    clsParserXML propio(&registro);
    propio.booDesarrollo = false;
    vb::CollectionPtr logPropio;
    const auto esperado = propio.datosXRP(fichero, logPropio);
    ASSERT_TRUE(esperado);
    // Makes sure that the comparison is worth something: of the 3000 names only 428 are written in
    // small letters, so at least 2572 fields must be kept.
    ASSERT_GT(esperado->Count(), 2500);
    // Needed because the log is read below without asking whether it exists.
    ASSERT_TRUE(logPropio);
    // Block, length of a big report and index region, in that order. A length of 0 makes any
    // report count as big and 1 << 40 keeps this one small, as does 1 << 20, since it has far less
    // than a megabyte. Blocks go from a single byte, where each tag is cut at every letter, to
    // 100000 bytes.
    const clsParserXML::Medidas medidas[] = {
        {1, qint64(1) << 40, 1}, {7, 0, 2}, {64, 256, 8}, {4096, 0, 64}, {100000, 0, 16384}, {333, 1 << 20, 3},
    };
    for (const clsParserXML::Medidas& m : medidas) {
        SCOPED_TRACE(m.bloque);
        SCOPED_TRACE(m.grande);
        SCOPED_TRACE(m.region);
        // Twice each: the second big report's memory is the first one's.
        for (int vez = 0; vez < 2; ++vez) {
            clsParserXML parser(&registro);
            parser.booDesarrollo = false;
            // Set before reading, on a new parser, so nothing of the former sizes remains.
            parser.medidas = m;
            vb::CollectionPtr log;
            const auto datos = parser.datosXRP(fichero, log);
            ASSERT_TRUE(datos);
            // Compares names, values, attributes and their order at once, as text.
            ASSERT_EQ(completos(*datos), completos(*esperado));
            ASSERT_EQ(log ? texts(log) : QStringList(), texts(logPropio));
        }
    }
}
