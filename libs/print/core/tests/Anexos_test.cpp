/*
 * Prints pages whose lists overflow through booImprimirPagina_y_Anexos and checks which lines land
 * on which sheet. Where the fixture's definition is not enough, a test adds boxes and list rows by
 * SQL, then takes a maestro and from it a copy in file mode. List data is handed over keyed by
 * list id, and the counters inside it have to match the CONTADORPARTIDA of the boxes. After
 * FinalizarDocumento, hojas reads the print file back as one string per sheet, which the expected
 * values are compared with. Prints that must fail are checked by their False result and the
 * message box they raise.
 */
#include "FixturaImpresion.h"
#include "libs/print/core/B_FUN_IMAGEN.h"

using fixtura::Definicion;

namespace {

// Per sheet: "page:values of counter a|values of counter b|...".
QStringList hojas(const QString& fichero, const QList<int>& contadores) {
    vb::CollectionPtr doc;
    QStringList out;
    const auto indice = B_FUN_IMAGEN::colCargarIndicePaginas(fichero, doc);
    for (const QVariant& e : *indice) {
        const auto p = B_FUN_IMAGEN::colCargarPagina_PorIndice(fichero, vb::toCollection(e));
        QStringList columnas;
        // A counter with no values on the sheet still adds an empty column, so the number of bars
        // stays fixed: "P10:11-20|TA||" means that counters 62 and 63 printed nothing there.
        for (const int contador : contadores) {
            QStringList v;
            for (const QVariant& c : *p->collection("CAMPOS")) {
                const auto cam = vb::toCollection(c);
                if (B_FUN_IMAGEN::strPropiedadObjeto(cam, "PARTIDA_CONTADOR") == QString::number(contador))
                    v << B_FUN_IMAGEN::strPropiedadObjeto(cam, "VALOR").trimmed();
            }
            columnas << (v.size() > 2 ? v.first() + "-" + v.last() : v.join(","));
        }
        out << B_FUN_IMAGEN::strPropiedadPagina(p, "IDENTIFICATIVO") + ":" + columnas.join("|");
    }
    return out;
}

// Builds the data of one list: under DATOS one record per line, holding the line number from 1 up
// as the value of the given counter, and under TOTALES a single record with the total. Because the
// values are the line numbers, the sheets show directly which lines each one took. Callers that
// need no total pass 0 as its counter.
vb::CollectionPtr lista(int lineas, int contador, const QString& total, int contadorTotal) {
    auto datos = vb::Collection::create();
    for (int i = 1; i <= lineas; ++i) datos->Add(fixtura::datos({{contador, QString::number(i)}}));
    auto l = vb::Collection::create();
    l->Add(datos, "DATOS");
    l->Add(fixtura::datos({{contadorTotal, total}}), "TOTALES");
    return l;
}

}  // namespace

TEST(Anexos, ContinuacionEnLaMismaPagina) {
    Definicion def;
    // Two lists share P10. LA takes 10 lines a sheet and names no annex page, while LB takes 5 and
    // names P10 itself; the test expects both settings to mean the same, a continuation on a
    // further sheet of P10.
    def.db->ExecuteScript(
        "INSERT INTO [PARTIDAS MAESTRO] VALUES (60, 0, 'TX'), (61, 0, 'TX'), (62, 0, 'TX'), (63, 0, 'TX');"
        "INSERT INTO MI_DEFIMP_CAMPOS (ID_DOCUMENTO, ID_PAGINA, PX, PY, CONTADORPARTIDA, NUM, TIPO, LST_ID, LST_TIPO)"
        " VALUES ('130', 'P10', 1000, 3000, 60, 5, 'T', 'LA', 'DETALLE'), ('130', 'P10', 1000, 9000, 61, 5, 'T', 'LA',"
        " 'TOTAL'), ('130', 'P10', 5000, 3000, 62, 5, 'T', 'LB', 'DETALLE'), ('130', 'P10', 5000, 9000, 63, 5, 'T',"
        " 'LB', 'TOTAL');"
        "INSERT INTO MI_DEFIMP_LISTAS (ID_DOCUMENTO, ID_PAGINA, ID_LISTA, NUM_LINEAS, SALTO, SUBL_NUMERO, SUBL_TIPO,"
        " ID_PAGINA_ADICIONAL) VALUES ('130', 'P10', 'LA', 10, 200, 0, 'SIMPLE', ''),"
        " ('130', 'P10', 'LB', 5, 200, 0, 'SIMPLE', 'P10');");
    auto pi = def.maestro();
    auto copia = pi->objProcesadorImpresion_ModoFichero("A", "", true, "", nullptr);
    auto listas = vb::Collection::create();
    // 25 lines at 10 a sheet need three sheets, and the 3 lines of LB fit on the first, so the
    // longest list sets the number of sheets.
    listas->Add(lista(25, 60, "TA", 61), "LA");
    listas->Add(lista(3, 62, "TB", 63), "LB");
    bool impresa = false;
    // The page id goes in as lower case and comes back as P10 in the sheets below.
    EXPECT_TRUE(copia->booImprimirPagina_y_Anexos("p10", fixtura::datos({{30, "X"}}), listas, false, impresa));
    copia->FinalizarDocumento();
    // The total of LA repeats on its three sheets. LB is used up after the first one, so neither
    // its lines nor its total TB appear again.
    EXPECT_EQ(hojas(copia->strFicheroDOC(), {60, 61, 62, 63}),
              QStringList({"P10:1-10|TA|1-3|TB", "P10:11-20|TA||", "P10:21-25|TA||"}));
}

TEST(Anexos, PaginasDeAnexoPropias) {
    Definicion def;
    auto pi = def.maestro();
    // The two cases sit on either side of the page's limit of 10 lines. With 11, the last line
    // moves to a sheet of A1, and the total T stays on P9 alone.
    const struct {
        int lineas;
        QStringList hojas;
    } casos[] = {{10, {"P9:1-10|T"}}, {11, {"P9:1-10|T", "A1:11|"}}};
    for (const auto& c : casos) {
        // Both cases share the maestro, but each takes its own copy, so the file read back holds
        // the sheets of that case alone.
        auto copia = pi->objProcesadorImpresion_ModoFichero("A", "", true, "", nullptr);
        auto listas = vb::Collection::create();
        listas->Add(lista(c.lineas, 20, "T", 21), "L1");
        bool impresa = false;
        EXPECT_TRUE(copia->booImprimirPagina_y_Anexos("P9", fixtura::datos({{7, "1"}, {8, "2"}}), listas, false,
                                                      impresa));
        copia->FinalizarDocumento();
        EXPECT_EQ(hojas(copia->strFicheroDOC(), {20, 21}), c.hojas) << c.lineas;
    }
}

TEST(Anexos, AnexosMezcladosYDatosQueFaltan) {
    Definicion def;
    // LA is added to P9 without an annex page, next to the fixture's L1, which continues on A1.
    // That mix of a continuation on the same page and one on a different page is what has to be
    // refused.
    def.db->ExecuteScript(
        "INSERT INTO [PARTIDAS MAESTRO] VALUES (60, 0, 'TX');"
        "INSERT INTO MI_DEFIMP_CAMPOS (ID_DOCUMENTO, ID_PAGINA, PX, PY, CONTADORPARTIDA, NUM, TIPO, LST_ID, LST_TIPO)"
        " VALUES ('130', 'P9', 1000, 3000, 60, 5, 'T', 'LA', 'DETALLE');"
        "INSERT INTO MI_DEFIMP_LISTAS (ID_DOCUMENTO, ID_PAGINA, ID_LISTA, NUM_LINEAS, SALTO, SUBL_NUMERO, SUBL_TIPO,"
        " ID_PAGINA_ADICIONAL) VALUES ('130', 'P9', 'LA', 10, 200, 0, 'SIMPLE', '');");
    auto pi = def.maestro();
    auto copia = pi->objProcesadorImpresion_ModoFichero("A", "", true, "", nullptr);
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK, "Los anexos de las listas de la página deben ser, TODOS IGUALES ó TODOS "
                                    "DIFERENTES a la primera página.");
    bool impresa = false;
    auto listas = vb::Collection::create();
    // One line per list is enough: the mix is refused by the definition, even though nothing here
    // overflows.
    listas->Add(lista(1, 20, "T", 21), "L1");
    listas->Add(lista(1, 60, "T", 61), "LA");
    EXPECT_FALSE(copia->booImprimirPagina_y_Anexos("P9", fixtura::datos({}), listas, false, impresa));
    def.db->Execute("DELETE FROM MI_DEFIMP_LISTAS WHERE ID_LISTA='LA'");
    // The definition has changed, so a new maestro is taken and the second case does not lean on
    // what the first one read.
    auto otro = def.maestro();
    auto c2 = otro->objProcesadorImpresion_ModoFichero("A", "", true, "", nullptr);
    h.answerMessage(ui::Answer::OK, "No se encontró la colección de datos de la lista 'L1' en la colección "
                                    "p_colDatosImpresionListas");
    EXPECT_FALSE(c2->booImprimirPagina_y_Anexos("P9", fixtura::datos({}), vb::Collection::create(), false, impresa));
    c2->FinalizarDocumento();
    vb::CollectionPtr doc;
    // The missing list data is found before anything is written: the document closes with an empty
    // index, not with a half-filled P9.
    EXPECT_EQ(B_FUN_IMAGEN::colCargarIndicePaginas(c2->strFicheroDOC(), doc)->Count(), 0);
}

TEST(Anexos, ListaDeDetalleConHojasDeAnexo) {
    Definicion def;
    // LD has SUBL_TIPO DETALLE, so its data is a collection of lists and each element starts its
    // own sheet of P10. P10 holds 4 lines and each A1 sheet 20, placed from ADI_PX and ADI_PY.
    // Counter 71 is a list total on P10 but a plain page box on A1.
    def.db->ExecuteScript(
        "INSERT INTO [PARTIDAS MAESTRO] VALUES (70, 0, 'TX'), (71, 0, 'TX'), (72, 0, 'TX');"
        "INSERT INTO MI_DEFIMP_CAMPOS (ID_DOCUMENTO, ID_PAGINA, PX, PY, CONTADORPARTIDA, NUM, TIPO, LST_ID, LST_TIPO)"
        " VALUES ('130', 'P10', 1000, 3000, 70, 5, 'T', 'LD', 'DETALLE'),"
        " ('130', 'P10', 1000, 9000, 71, 5, 'T', 'LD', 'TOTAL');"
        "INSERT INTO MI_DEFIMP_CAMPOS (ID_DOCUMENTO, ID_PAGINA, PX, PY, CONTADORPARTIDA, NUM, TIPO)"
        " VALUES ('130', 'A1', 1000, 500, 71, 5, 'T');"
        "INSERT INTO MI_DEFIMP_LISTAS (ID_DOCUMENTO, ID_PAGINA, ID_LISTA, NUM_LINEAS, SALTO, SUBL_NUMERO, SUBL_TIPO,"
        " ID_PAGINA_ADICIONAL, ADI_PX, ADI_PY, ADI_NUM_LINEAS) VALUES ('130', 'P10', 'LD', 4, 200, 0, 'DETALLE',"
        " 'A1', 1000, 1000, 20);"
        "DELETE FROM MI_DEFIMP_LISTAS WHERE ID_LISTA='l1';");  // the annex page carries this list alone
    auto pi = def.maestro();
    auto copia = pi->objProcesadorImpresion_ModoFichero("A", "", true, "", nullptr);
    auto elementos = vb::Collection::create();
    // The elements go in without a key, so their order alone decides the order of the groups on
    // paper.
    elementos->Add(lista(3, 70, "T1", 71));
    elementos->Add(lista(30, 70, "T2", 71));
    auto listas = vb::Collection::create();
    listas->Add(elementos, "LD");
    // Counter 71 is also in the page data, with a value that must not reach the paper: the annex
    // sheets have to show the total of the group being printed, T2, in that box.
    auto datos = fixtura::datos({{30, "X"}, {71, "PAGINA"}});
    bool impresa = false;
    EXPECT_TRUE(copia->booImprimirPagina_y_Anexos("P10", datos, listas, false, impresa));
    copia->FinalizarDocumento();
    // T1 has 3 lines and fits on P10. T2 has 30: 4 go on P10, the next 20 (5-24) on the first
    // annex sheet and the remaining 6 (25-30) on the second.
    EXPECT_EQ(hojas(copia->strFicheroDOC(), {70, 71}),
              QStringList({"P10:1-3|T1", "P10:1-4|T2", "A1:5-24|T2", "A1:25-30|T2"}));
    // The page data holds the same keys and values again.
    EXPECT_EQ(testsupport::texts(datos), QStringList({"X", "PAGINA"}));
    EXPECT_EQ(datos->Keys(), QStringList({"K_30", "K_71"}));
}

TEST(Anexos, LineasQueNoCabenJuntoAUnaListaDeDetalle) {
    Definicion def;
    // A SIMPLE list, LS, stands beside the DETALLE list LD on P10, with room for 2 lines on the
    // page and 2 on each annex sheet.
    def.db->ExecuteScript(
        "INSERT INTO [PARTIDAS MAESTRO] VALUES (70, 0, 'TX'), (80, 0, 'TX');"
        "INSERT INTO MI_DEFIMP_CAMPOS (ID_DOCUMENTO, ID_PAGINA, PX, PY, CONTADORPARTIDA, NUM, TIPO, LST_ID, LST_TIPO)"
        " VALUES ('130', 'P10', 1000, 3000, 70, 5, 'T', 'LD', 'DETALLE'),"
        " ('130', 'P10', 5000, 3000, 80, 5, 'T', 'LS', 'DETALLE');"
        "INSERT INTO MI_DEFIMP_LISTAS (ID_DOCUMENTO, ID_PAGINA, ID_LISTA, NUM_LINEAS, SALTO, SUBL_NUMERO, SUBL_TIPO,"
        " ID_PAGINA_ADICIONAL, ADI_NUM_LINEAS) VALUES ('130', 'P10', 'LD', 4, 200, 0, 'DETALLE', 'A1', 20),"
        " ('130', 'P10', 'LS', 2, 200, 0, 'SIMPLE', 'A1', 2);"
        "DELETE FROM MI_DEFIMP_LISTAS WHERE ID_LISTA='l1';");
    auto pi = def.maestro();
    auto copia = pi->objProcesadorImpresion_ModoFichero("A", "", true, "", nullptr);
    auto elementos = vb::Collection::create();
    // Both groups have 3 lines and fit in the 4 of P10, so LD needs no annex sheet on which LS
    // could continue.
    elementos->Add(lista(3, 70, "T1", 0));
    elementos->Add(lista(3, 70, "T2", 0));
    auto listas = vb::Collection::create();
    listas->Add(elementos, "LD");
    // Even with 2 lines on the P10 sheet of each group, LS has 4 places for its 7 lines. The print
    // has to fail with a message instead of dropping the rest.
    listas->Add(lista(7, 80, "", 0), "LS");
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK, "Las líneas de la lista 'LS' no caben en las hojas de la página 'P10'.");
    bool impresa = false;
    EXPECT_FALSE(copia->booImprimirPagina_y_Anexos("P10", fixtura::datos({{30, "X"}}), listas, false, impresa));
}

TEST(Anexos, ListaDeDetalleSinElementosYDatosImpresosDosVeces) {
    Definicion def;
    def.db->ExecuteScript(
        "INSERT INTO [PARTIDAS MAESTRO] VALUES (70, 0, 'TX'), (71, 0, 'TX');"
        "INSERT INTO MI_DEFIMP_CAMPOS (ID_DOCUMENTO, ID_PAGINA, PX, PY, CONTADORPARTIDA, NUM, TIPO, LST_ID, LST_TIPO)"
        " VALUES ('130', 'P10', 1000, 3000, 70, 5, 'T', 'LD', 'DETALLE'),"
        " ('130', 'P10', 1000, 9000, 71, 5, 'T', 'LD', 'TOTAL');"
        "INSERT INTO MI_DEFIMP_CAMPOS (ID_DOCUMENTO, ID_PAGINA, PX, PY, CONTADORPARTIDA, NUM, TIPO)"
        " VALUES ('130', 'A1', 1000, 500, 71, 5, 'T');"
        "INSERT INTO MI_DEFIMP_LISTAS (ID_DOCUMENTO, ID_PAGINA, ID_LISTA, NUM_LINEAS, SALTO, SUBL_NUMERO, SUBL_TIPO,"
        " ID_PAGINA_ADICIONAL, ADI_PX, ADI_PY, ADI_NUM_LINEAS) VALUES ('130', 'P10', 'LD', 4, 200, 0, 'DETALLE',"
        " 'A1', 1000, 1000, 20);"
        "DELETE FROM MI_DEFIMP_LISTAS WHERE ID_LISTA='l1';");
    // Prints one set of elements as list LD and returns the sheets, with the print's own result in
    // resultado. Each call takes a new maestro, so the updates of the definition made between
    // calls count, while the elements are the caller's own collection and keep whatever a print
    // does to them.
    const auto imprimir = [&](const vb::CollectionPtr& elementos, bool& resultado) {
        auto pi = def.maestro();
        auto copia = pi->objProcesadorImpresion_ModoFichero("A", "", true, "", nullptr);
        auto listas = vb::Collection::create();
        listas->Add(elementos, "LD");
        bool impresa = false;
        resultado = copia->booImprimirPagina_y_Anexos("P10", fixtura::datos({{30, "X"}}), listas, false, impresa);
        copia->FinalizarDocumento();
        return hojas(copia->strFicheroDOC(), {70, 71});
    };
    // No elements: nothing printed and True, with or without an annex page.
    bool ok = false;
    // The order matters: the last round leaves ID_PAGINA_ADICIONAL empty, and the case after the
    // loop relies on that.
    for (const char* anexo : {"A1", ""}) {
        def.db->Execute("UPDATE MI_DEFIMP_LISTAS SET ID_PAGINA_ADICIONAL=? WHERE ID_LISTA='LD'", {QString(anexo)});
        EXPECT_EQ(imprimir(vb::Collection::create(), ok), QStringList()) << anexo;
        EXPECT_TRUE(ok) << anexo;
    }
    // Elements and no annex page: the groups still print, the lines beyond the page as before.
    auto dos = vb::Collection::create();
    // Groups of 2 and 3 lines both fit in the 4 lines of P10, so the missing annex page loses
    // nothing here.
    dos->Add(lista(2, 70, "T1", 71));
    dos->Add(lista(3, 70, "T2", 71));
    EXPECT_EQ(imprimir(dos, ok), QStringList({"P10:1,2|T1", "P10:1-3|T2"}));
    EXPECT_TRUE(ok);

    // Printed once, the data holds its overflow apart from its lines: a second print
    // fails with the trap's box and prints nothing rather than lose lines 5-9.
    def.db->Execute("UPDATE MI_DEFIMP_LISTAS SET ID_PAGINA_ADICIONAL='A1' WHERE ID_LISTA='LD'");
    // 9 lines split as 4 on P10 and 5 on A1, so this print has an overflow, which the second print
    // of the same collection depends on.
    auto nueve = vb::Collection::create();
    nueve->Add(lista(9, 70, "T9", 71));
    EXPECT_EQ(imprimir(nueve, ok), QStringList({"P10:1-4|T9", "A1:5-9|T9"}));
    EXPECT_TRUE(ok);
    // The handler is installed just before the print that must fail, as the prints above are
    // expected to raise no box.
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK);
    EXPECT_EQ(imprimir(nueve, ok), QStringList());
    EXPECT_FALSE(ok);
    // The answer above was given without a text, so the title is what tells which method's trap
    // raised the box.
    EXPECT_EQ(testsupport::titles(h), QStringList({"booImprimirPagina_ConAnexos"}));
}
