/*
 * Checks fixed-width text records: values are fitted into fields, lines are written from a layout,
 * recognised by their type fields and read back, and a byte range is cut out of a file. Several
 * tests share the format built by formato(), which adds each layout, gives it its fields and calls
 * ObtenerValoresCalculados at the end, before a line is identified or read. The order of adding
 * matters, because the first layout that matches a line names it. Refusals show as a return value
 * plus messages, which a scripted handler collects.
 */
#include "libs/print/formats/BFG_FOR_FIC.h"

#include "platform/testmain/testsupport.h"

using testsupport::readFile;
using testsupport::TempFolder;
using testsupport::titles;
namespace F = BFG_FOR_FIC;

namespace {

// Add takes the item first and the key second, the reverse of the pairs passed in. The case of a
// key does not matter to the callers: "cod" supplies field COD.
vb::CollectionPtr valores(std::initializer_list<std::pair<const char*, QString>> v) {
    auto c = vb::Collection::create();
    for (const auto& [k, x] : v) c->Add(x, QString::fromLatin1(k));
    return c;
}

// Layouts CF1 (type field at 1-3), CAW (type at 1-3) and LIBRE (no type field,
// so it matches every line).
vb::CollectionPtr formato() {
    auto f = F::colNuevoFormato(" vov ");
    auto cf1 = F::colNuevoRegistro("cf1");
    F::booAgregarRegistro(f, cf1);
    // Name and type value are given in lower case but are held in upper case, so the layout
    // matches "CF1" and not "cf1". The widths 3, 6 and 5 put IMPORTE at 4-9 and TEXTO at 10-14.
    F::colNuevoCampo("tipo", "STR", 3, "cf1", true, cf1);
    F::colNuevoCampo("importe", "NUM", 6, "", false, cf1);
    F::colNuevoCampo("texto", "STR", 5, "", false, cf1);
    auto caw = F::colNuevoRegistro("CAW");
    F::booAgregarRegistro(f, caw);
    F::colNuevoCampo("TIPO", "STR", 3, "CAW", true, caw);
    F::colNuevoCampo("COD", "STR", 4, "", false, caw);
    F::colNuevoCampo("RESTO", "STR", 0, "", false, caw);
    // Has to stay the last layout added; ahead of CF1 or CAW it would claim their lines too.
    auto libre = F::colNuevoRegistro("LIBRE");
    F::booAgregarRegistro(f, libre);
    F::colNuevoCampo("LINEA", "STR", 0, "", false, libre);
    F::ObtenerValoresCalculados(f);
    return f;
}

}  // namespace

TEST(BFG_FOR_FIC, FitsValuesIntoTheirFields) {
    struct Caso {
        const char* tipo;
        qint32 ancho;
        QString valor;
        QString esperado;
    };
    // NUM keeps the digits alone, fills with zeros on the left and drops surplus digits from the
    // left: "12345678" in 6 places gives "345678". STR trims, fills with blanks on the right and
    // cuts on the right. Width 0 means neither filling nor cutting.
    const std::vector<Caso> casos = {
        {"NUM", 6, QStringLiteral("−12,50 €"), "001250"}, {"NUM", 6, "12345678", "345678"},
        {"NUM", 6, "", "000000"},                          {"STR", 5, "  abc", "abc  "},
        {"STR", 5, "abcdefg", "abcde"},                    {"STR", 5, "", "     "},
        {"num", 0, "a1b2", "12"},                          {"STR", 0, " Sin Ancho ", "Sin Ancho"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor.toStdString());
        EXPECT_EQ(F::strValorCampo(F::colNuevoCampo("C", c.tipo, c.ancho, "", false), c.valor), c.esperado);
    }
}

TEST(BFG_FOR_FIC, ReadsAndIdentifiesLines) {
    const auto f = formato();
    const auto cf1 = F::colRegistroFormato(f, "CF1");
    const auto caw = F::colRegistroFormato(f, "caw");
    const auto campo = [&](const vb::CollectionPtr& r, const char* n) {
        return F::colCamposRegistro(r)->collection(QString::fromLatin1(n));
    };
    struct Caso {
        const char* nombre;
        QString linea;
        QString identificado;
    };
    // Only the type field decides, so "CF1 " matches although it is too short to hold an amount.
    // The comparison is case-sensitive, which sends "cf1000125" on to LIBRE.
    const std::vector<Caso> casos = {
        {"upper-case code", "CF1000125abc  ", "CF1"},
        {"code with a blank after it", "CF1 ", "CF1"},
        {"lower-case code", "cf1000125", "LIBRE"},
        {"second layout", "CAW0001the rest", "CAW"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QString nombre = QStringLiteral("antes");
        EXPECT_TRUE(F::booIdentificarRegistro(f, c.linea, nombre));
        EXPECT_EQ(nombre, c.identificado);
    }
    // Fields: leading zeros kept, a line ending inside a field, a line short of
    // a field's start, a width-0 field running to the end of the line.
    EXPECT_EQ(F::strExtraerCampoRegistro("CF1000125abc  ", campo(cf1, "IMPORTE")), "000125");
    // TEXTO starts at 10 and this line has 11 characters, so two are left. The 5 characters of the
    // next line end before that start, which gives an empty text and no error.
    EXPECT_EQ(F::strExtraerCampoRegistro("CF1000125ab", campo(cf1, "TEXTO")), "ab");
    EXPECT_EQ(F::strExtraerCampoRegistro("CF100", campo(cf1, "TEXTO")), "");
    EXPECT_EQ(F::strExtraerCampoRegistro("CAW0001 the rest ", campo(caw, "RESTO")), "the rest");
    // CAW comes from the layout, so no value for TIPO is passed. "7" is filled to the 4 places of
    // COD, and RESTO, having no width, is trimmed only.
    EXPECT_EQ(F::strGenerarRegistro(caw, valores({{"cod", "7"}, {"resto", " sin ancho "}})), "CAW7   sin ancho");
    // Without the layout without type fields nothing matches a strange line,
    // and the name handed in stays.
    auto solo = F::colNuevoFormato("X");
    // The same layout object now sits in two formats; its positions were already worked out in
    // formato().
    F::booAgregarRegistro(solo, cf1);
    QString nombre = QStringLiteral("antes");
    EXPECT_FALSE(F::booIdentificarRegistro(solo, "ZZZ", nombre));
    EXPECT_EQ(nombre, "antes");
}

TEST(BFG_FOR_FIC, TheFirstLayoutAddedWins) {
    auto f = F::colNuevoFormato("F");
    // Both layouts have the type value XX at 1-2. B goes in before A, so a search in alphabetical
    // order would fail here.
    for (const char* n : {"B", "A"}) {
        auto r = F::colNuevoRegistro(n);
        F::booAgregarRegistro(f, r);
        F::colNuevoCampo("T", "STR", 2, "XX", true, r);
    }
    F::ObtenerValoresCalculados(f);
    QString nombre;
    EXPECT_TRUE(F::booIdentificarRegistro(f, "XX", nombre));
    EXPECT_EQ(nombre, "B");
}

TEST(BFG_FOR_FIC, RoundTripOfEveryLayout) {
    const auto f = formato();
    // One set of values serves all three layouts; each picks the names of its own fields. LINEA
    // must not begin with CF1 or CAW, or its line would be identified as another layout.
    const auto v = valores({{"importe", "4567"}, {"TEXTO", "abc"}, {"cod", "AB"}, {"RESTO", "fin"}, {"LINEA", "x y"}});
    for (const QVariant& r : *F::colRegistrosFormato(f)) {
        const auto registro = vb::toCollection(r);
        const QString nombre = registro->Item("REG_NOM").toString();
        SCOPED_TRACE(nombre.toStdString());
        const QString linea = F::strGenerarRegistro(registro, v);
        QString identificado;
        ASSERT_TRUE(F::booIdentificarRegistro(f, linea, identificado));
        EXPECT_EQ(identificado, nombre);
        const auto leidos = F::colValoresRegistro(linea, registro);
        for (const QVariant& c : *F::colCamposRegistro(registro)) {
            const auto campo = vb::toCollection(c);
            const QString n = campo->Item("CPO_NOM").toString();
            // The values passed in hold no type field, so its expected text comes from the
            // definition. Others are trimmed because reading strips the filling: "abc" is written
            // as "abc  " and read as "abc", while 4567 comes back as "004567".
            const QString esperado = campo->Item("CPO_DEFINE_TIPO").toBool()
                                         ? campo->Item("CPO_VAL").toString()
                                         : F::strValorCampo(campo, v->Item(n).toString()).trimmed();
            EXPECT_EQ(leidos->Item(n).toString(), esperado) << n.toStdString();
        }
    }
}

TEST(BFG_FOR_FIC, AMissingValueGivesNoLine) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK);
    // The missing TEXTO raises two messages, and this second one, without a title, names the
    // field. No partial line is returned, although IMPORTE had a value.
    h.answerMessage(ui::Answer::OK, QStringLiteral("No se pudo recuperar el valor del campo 'TEXTO'."));
    EXPECT_EQ(F::strGenerarRegistro(F::colRegistroFormato(formato(), "CF1"), valores({{"importe", "1"}})), "");
    EXPECT_EQ(titles(h), (QStringList{"strGenerarRegistro", ""}));
}

TEST(BFG_FOR_FIC, RepeatedNamesAndMissingLayoutsAreRefused) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.setLenient();
    auto f = formato();
    EXPECT_FALSE(F::booAgregarRegistro(f, F::colNuevoRegistro("CF1")));
    const auto cf1 = F::colRegistroFormato(f, "CF1");
    // The refused field is flagged as a type field, so the count of 1 below shows that the refusal
    // leaves the list of type fields unchanged too.
    EXPECT_EQ(F::colNuevoCampo("texto", "STR", 1, "", true, cf1), nullptr);
    EXPECT_EQ(F::colCamposTipoRegistro(cf1)->Count(), 1);
    EXPECT_EQ(F::colRegistroFormato(f, "nada"), nullptr);
    EXPECT_EQ(titles(h), (QStringList{"booAgregarRegistro", "booAgregarCampo", ""}));
    EXPECT_TRUE(h.messages().back().text.startsWith("Error al recuperar el registro 'nada' del formato. Error: "));
}

TEST(BFG_FOR_FIC, ExtractsAStretchOfAFile) {
    TempFolder dir;
    QByteArray todos;
    for (int i = 0; i < 256; ++i) todos += char(i);
    QByteArray grande(12000, 'x');
    // Cut to a byte, i * 7 runs through all 256 values before it repeats, so the long block is
    // binary data as well.
    for (int i = 0; i < grande.size(); ++i) grande[i] = char(i * 7);
    const QString origen = dir.file("origen.bin", "ABC" + todos + grande);
    struct Caso {
        const char* nombre;
        qint64 inicio;
        qint64 longitud;
        bool resultado;
        QByteArray bytes;
    };
    // Positions count from 1: ABC fills 1-3, the 256 values 4-259 and the long block 260-12259, so
    // 12001 bytes from 260 is one too many. A refused request leaves an existing target as it was,
    // while length 0 succeeds and empties it.
    const std::vector<Caso> casos = {
        {"all 256 byte values", 4, 256, true, todos},
        {"length 0", 4, 0, true, ""},
        {"12000 bytes", 260, 12000, true, grande},
        {"beyond the end", 260, 12001, false, "<untouched>"},
        {"start below 1", 0, 3, false, "<untouched>"},
        {"negative length", 1, -1, false, "<untouched>"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QString destino = dir.file("destino.bin", "<untouched>");
        EXPECT_EQ(F::booExtraerCadenadeFichero(origen, c.inicio, c.longitud, destino, true), c.resultado);
        EXPECT_EQ(readFile(destino), c.bytes);
    }
    QString texto = QStringLiteral("antes");
    // With false as last argument the text itself comes back instead of going to a file. Byte D1
    // must be read as one single-byte character, Ñ.
    EXPECT_TRUE(F::booExtraerCadenadeFichero(dir.file("t.txt", "xx\xD1y"), 3, 2, texto, false));
    EXPECT_EQ(texto, QStringLiteral("Ñy"));
    // An empty target makes the function choose a file name and hand it back, so the test has to
    // delete that file itself.
    QString nuevo;
    EXPECT_TRUE(F::booExtraerCadenadeFichero(origen, 1, 3, nuevo, true));
    EXPECT_TRUE(QFileInfo(nuevo).fileName().startsWith("VOV"));
    EXPECT_EQ(readFile(nuevo), "ABC");
    QFile::remove(nuevo);
}
