/*
 * Checks how the boxes of a printed page become XML lines: the conversion of single values, the
 * lines of a page, and the special rules for model 220, lists and annex pages. The tests build
 * pages in memory with pagina and caja, and escribir passes them to booAgregarPagina together with
 * an EscritorGrabador. That writer stands in for the real one and keeps the lines, the list data
 * and the registered lists in memory. It keeps them across calls, so a test that writes several
 * pages clears what it does not want to carry over.
 */
#include "FixturaImpresion.h"
#include "libs/print/core/B_FUN_IMAGEN.h"
#include "libs/print/core/FicheroTexto.h"
#include "libs/print/core/IFicFC_XML.h"

using namespace B_FUN_IMAGEN;

namespace {

// A writer that records what it is handed.
class EscritorGrabador : public IFicFC_XML {
public:
    // booAgregarPagina reads the model through strModelo, and a test switches it to "220" to reach
    // the rules for that model.
    QString modelo = "130";
    QStringList escritas;
    QStringList listas;  // "key: CODIGO line"
    QSet<QString> registradas;

    void strBD(const QString&) override {}
    bool booCrear(const QString&, const vb::CollectionPtr&) override { return true; }
    bool booEscribirColeccion(const vb::CollectionPtr& r) override {
        escritas += testsupport::texts(r);
        return true;
    }
    bool booCerrar() override { return true; }
    QString strModelo() override { return modelo; }
    void ConversionKorvana_Comun(qint32 numero, qint32 secuencia, qint32& numeroComun, qint32& secuenciaComun,
                                 QString&, QString&) override {
        // The shift by 1000 makes the conversion visible in the output: box 5 has to appear as
        // CODIGO 1005.
        numeroComun = numero + 1000;
        secuenciaComun = secuencia;
    }
    bool booListaRegistrada(const QString& clave) override { return registradas.contains(clave); }
    bool booAgregarDatosLista(const QString& lista, const vb::CollectionPtr& grupo, qint32 desglose) override {
        // The key joins list and breakdown, as in "L2_0", the same form that follows the bookmark
        // mark in the written lines.
        const QString clave = lista + "_" + QString::number(desglose);
        // The list counts as registered from its first data on, so booListaRegistrada answers True
        // for later boxes of the same list.
        registradas.insert(clave);
        listas << clave + ": " + grupo->Item("CODIGO").toString().trimmed();
        return true;
    }
};

vb::CollectionPtr pagina(const QString& id, const QString& especial = QString()) {
    auto p = colNuevaPagina();
    strPropiedadPagina(p, "ID_PAG_FTO_COMUN", "01");
    strPropiedadPagina(p, "IDENTIFICATIVO", id);
    strPropiedadPagina(p, "ESPECIAL", especial);
    return p;
}

// Adds a box at the fixed position 100,200, which the expected PX and PY lines repeat. Naming a
// list also sets the list flag "S"; without one both stay empty and the box is an ordinary one.
void caja(const vb::CollectionPtr& p, const QString& numero, const QString& valor, const QString& tipo = "TX",
          const QString& tag = QString(), const QString& lista = QString()) {
    AgregarCampo(p, 100, 200, valor, "TXT", "1", numero, 0, tipo, lista.isEmpty() ? "" : "S", lista, "", "", false, 0,
                 tag);
}

// booAgregarPagina also needs an open text file, so one is created in a temporary folder that goes
// away on return; the tests look at what the writer recorded. The processor may be null, and the
// annex case is the one that passes it.
bool escribir(EscritorGrabador& xml, const vb::CollectionPtr& p, ClsProcesadorImpresion* pi = nullptr) {
    testsupport::TempFolder tmp;
    FicheroTexto f;
    f.abrir(tmp.path("doc.txt"), FicheroTexto::Modo::Escritura);
    return booAgregarPagina(f, p, &xml, pi);
}

}  // namespace

TEST(CajasXML, ConversionDeValores) {
    // The amount type IM loses both separators, so 1.234,56 becomes 123456, while N3 and PR turn
    // the decimal comma into a point. Dates become year, month, day with or without slashes, and
    // an empty date is valid. TX escapes the ampersand; EP removes the blanks and leaves it as it
    // is.
    const struct {
        const char* tipo;
        const char* valor;
        bool valido;
        const char* comun;
        const char* convertido;
    } casos[] = {
        {"IM", "1.234,56", true, "IMP", "123456"}, {"n3", "1234,56", true, "DEC", "1234.56"},
        {"N0", "123.456", true, "ENT", "123456"},  {"PR", "5,5", true, "PCT", "5.5"},
        {"FE", "25/12/2026", true, "FEC", "20261225"}, {"FE", "25122026", true, "FEC", "20261225"},
        {"FE", "", true, "FEC", ""},                {"TX", "A & B", true, "TXT", "A &amp; B"},
        {"EP", " A & B ", true, "TXT", "A&B"},      {"MR", "X", true, "MAR", "X"},
    };
    for (const auto& c : casos) {
        QString comun, convertido;
        EXPECT_EQ(booConversionValorTipoXML(c.tipo, c.valor, comun, convertido), c.valido) << c.tipo << c.valor;
        EXPECT_EQ(comun, c.comun) << c.tipo;
        EXPECT_EQ(convertido, c.convertido) << c.tipo << c.valor;
    }
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK, "Error al generar partida XML: Valor incorrecto en partida tipo fecha.");
    h.answerMessage(ui::Answer::OK, "Error al generar partida XML: Tipo de partida desconocido.");
    QString comun, convertido;
    // Nine digits are no date: the call fails, yet convertido still receives the trimmed text.
    EXPECT_FALSE(booConversionValorTipoXML("FE", " 251220261 ", comun, convertido));
    EXPECT_EQ(convertido, "251220261");
    EXPECT_FALSE(booConversionValorTipoXML("ZZ", "1", comun, convertido));
    // Both calls share comun, so this shows that an unknown type leaves the common code empty.
    EXPECT_EQ(comun, "");
}

TEST(CajasXML, LineasDeLasPaginas) {
    EscritorGrabador xml;
    // Box number 0 marks text outside the boxes. A page with nothing else writes no lines, not
    // even its PAGINA tags, and still succeeds.
    auto vacia = pagina("P9");
    caja(vacia, "0", "fuera de casillas");
    EXPECT_TRUE(escribir(xml, vacia));
    EXPECT_TRUE(xml.escritas.isEmpty());

    auto p = pagina("P9");
    caja(p, "5", "A & B");
    EXPECT_TRUE(escribir(xml, p));
    // One box gives 8 lines and the page 2 more, for its opening and closing tags.
    EXPECT_EQ(xml.escritas, QStringList({"   <PAGINA NUM='01'>", "   <PARTIDA>", "      <CODIGO>1005</CODIGO>",
                                         "      <SECUENCIA>0</SECUENCIA>", "      <VALOR>A &amp; B</VALOR>",
                                         "      <TIPO>TXT</TIPO>", "      <PX>100</PX>", "      <PY>200</PY>",
                                         "   </PARTIDA>", "   </PAGINA>"}));

    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK, "Valor incorrecto en partida tipo fecha.");
    xml.escritas.clear();
    auto fecha = pagina("P9");
    caja(fecha, "5", "123456789", "FE");
    EXPECT_FALSE(escribir(xml, fecha));
    // The bad date is the page's one box, and the opening PAGINA line must not be written for it
    // either.
    EXPECT_TRUE(xml.escritas.isEmpty());
}

TEST(CajasXML, Modelo220YListas) {
    EscritorGrabador xml;
    xml.modelo = "220";
    // Writes a BARRA page with the given number of boxes and returns how many lines came out,
    // clearing the recorded lines first so that each call counts its own.
    const auto barra = [&](int cajas) {
        xml.escritas.clear();
        auto p = pagina("P9", "BARRA");
        // Each box gives 9 lines (with DESGLOSE), and the page two more.
        for (int i = 0; i < cajas; ++i) caja(p, "7", "X");
        escribir(xml, p);
        return xml.escritas.size();
    };
    EXPECT_EQ(barra(2), 0);   // 20 lines: not written
    EXPECT_EQ(barra(3), 29);  // 29 lines
    xml.escritas.clear();
    auto tag = pagina("P9");
    // The box carries a tag, which under model 220 takes the place of the converted number: CODIGO
    // is 123 and not 3850.
    caja(tag, "2850", "X", "TX", "123");
    escribir(xml, tag);
    EXPECT_TRUE(xml.escritas.contains("      <CODIGO>123</CODIGO>"));

    EscritorGrabador listas;
    auto p1 = pagina("P9");
    caja(p1, "7", "A", "TX", "", "L1");
    caja(p1, "8", "B", "TX", "", "L1");
    escribir(listas, p1);
    auto p2 = pagina("P9");
    // A second page with the same list: its box adds data to L1, but L1 is already registered and
    // gets no second bookmark, hence one bookmark for three entries.
    caja(p2, "7", "C", "TX", "", "L1");
    escribir(listas, p2);
    EXPECT_EQ(listas.escritas.filter(">>>LIST-BOOKMARK<<<").size(), 1);
    EXPECT_EQ(listas.escritas.first(), "   <PAGINA NUM='01'>");
    EXPECT_EQ(listas.listas.size(), 3);

    // An annex page gives only its bookmarks.
    fixtura::Definicion def;
    auto pi = def.maestro();
    EscritorGrabador anexo;
    auto a = pagina("A1");
    caja(a, "7", "A", "TX", "", "L2");
    caja(a, "8", "B", "TX");
    caja(a, "9", "C", "TX");
    EXPECT_TRUE(escribir(anexo, a, pi.get()));
    EXPECT_EQ(anexo.escritas, QStringList());  // one bookmark line alone is not more than the page's two
    // Two more lists bring the bookmarks to three, which is more than the two lines of the page,
    // so now they are written. The plain boxes 8 and 9 and the PAGINA tags stay out.
    caja(a, "10", "D", "TX", "", "L3");
    caja(a, "11", "E", "TX", "", "L4");
    // The first attempt may have registered L2 although nothing was written. Without this, its
    // bookmark could be missing from the second result.
    anexo.registradas.clear();
    EXPECT_TRUE(escribir(anexo, a, pi.get()));
    EXPECT_EQ(anexo.escritas, QStringList({">>>LIST-BOOKMARK<<<L2_0", ">>>LIST-BOOKMARK<<<L3_0",
                                           ">>>LIST-BOOKMARK<<<L4_0"}));
}
