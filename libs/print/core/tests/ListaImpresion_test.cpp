/*
 * Loads list definitions from the database and prints them to a print file, then checks field
 * positions, messages and the records written. definirLista supplies the fields, filaLista the
 * list's own row and datosLista the values; impresos reads the finished file back as short
 * strings. Rows advance by SALTO, and when NUM_LINEAS rows are full the list goes on in a further
 * block shifted by SUBL_SALTO. Message boxes are answered from a script, so an answer is queued
 * before the call that raises the box.
 */
#include "FixturaImpresion.h"
#include "libs/print/core/B_FUN_IMAGEN.h"
#include "libs/print/core/clsCampoImpresion.h"
#include "libs/print/core/clsListaImpresion.h"
#include "libs/print/core/clsPaginaImpresion.h"

using fixtura::Definicion;

namespace {

// A list "LX" of page P10: two detail fields in a row and a total.
void definirLista(Definicion& def) {
    // Field 41 is inserted before 40, so the tests can tell a sorted list from one left in table
    // order. Both detail fields share PY 4000, while the total sits lower and further right.
    def.db->ExecuteScript(
        "INSERT INTO [PARTIDAS MAESTRO] VALUES (40, 401, 'TX'), (41, 402, 'IM'), (42, 403, 'IM');"
        "INSERT INTO MI_DEFIMP_CAMPOS (ID_DOCUMENTO, ID_PAGINA, PX, PY, CONTADORPARTIDA, NUM, TIPO, TABLA, LST_ID,"
        "  LST_TIPO) VALUES ('130', 'P10', 3000, 4000, 41, 6, 'T', 'S', 'LX', 'DETALLE'),"
        "  ('130', 'P10', 1000, 4000, 40, 6, 'T', 'S', 'LX', 'DETALLE'),"
        "  ('130', 'P10', 5000, 6000, 42, 6, 'T', 'S', 'LX', 'TOTAL');");
}

// Starts from a full row of defaults and replaces the given columns, so a test names just what it
// changes. The defaults hold two traps: the list id is in lower case, though the table has LX, and
// the additional page contains "NULL:", which must load as no page.
vb::CollectionPtr filaLista(std::initializer_list<std::pair<const char*, QVariant>> valores) {
    auto f = vb::Collection::create();
    const std::pair<const char*, QVariant> base[] = {
        {"ID_DOCUMENTO", "130"}, {"ID_PAGINA", "P10"}, {"ID_LISTA", "lx"}, {"CONTADOR", ""},
        {"NUM_LINEAS", "10"}, {"SALTO", "200"}, {"ORIENTACION", ""}, {"ID_PAGINA_ADICIONAL", "x NULL: y"},
        {"ADI_PX", "700"}, {"ADI_PY", "900"}, {"ADI_NUM_LINEAS", "30"}, {"SUBL_NUMERO", "0"},
        {"SUBL_SALTO", "0"}, {"SUBL_TIPO", "SIMPLE"}, {"CAMPO_LIBRE", ""}};
    for (const auto& [c, v] : base) f->Add(v, c);
    for (const auto& [c, v] : valores) f->Replace(QString::fromLatin1(c), v);
    return f;
}

clsPaginaImpresion pagina(const QString& codigo) {
    clsPaginaImpresion p;
    p.strDocumento = "130";
    p.strCodigo = codigo;
    return p;
}

// Written as counter:PX,PY in collection order, so a comparison checks both sorting and
// coordinates.
QStringList posiciones(const clsListaImpresion& lista) {
    QStringList out;
    for (const QVariant& v : *lista.colCampos()) {
        const auto c = v.value<CampoImpresionPtr>();
        out << QString("%1:%2,%3").arg(c->lngContador).arg(c->lngPx).arg(c->lngPy);
    }
    return out;
}

// An element or a totals set by counter.
vb::CollectionPtr elemento(int n) {
    // elemento(3) holds "A3" for counter 40 and "3" for counter 41.
    return fixtura::datos({{40, "A" + QString::number(n)}, {41, QString::number(n)}});
}

vb::CollectionPtr datosLista(int elementos, bool conTotales = true) {
    auto datos = vb::Collection::create();
    auto lista = vb::Collection::create();
    for (int n = 1; n <= elementos; ++n) lista->Add(elemento(n));
    datos->Add(lista, "DATOS");
    // Without totals the key itself is absent, which is an error for the list, unlike a list with
    // no elements.
    if (conTotales) datos->Add(fixtura::datos({{42, "T"}}), "TOTALES");
    return datos;
}

// "VALOR@PX,PY#secuencia" of every CAM record of a print file.
QStringList impresos(const QString& fichero) {
    vb::CollectionPtr doc;
    QStringList out;
    // Pages can be read just through their index entries, so the index is built first.
    const auto indice = B_FUN_IMAGEN::colCargarIndicePaginas(fichero, doc);
    for (const QVariant& e : *indice) {
        const auto p = B_FUN_IMAGEN::colCargarPagina_PorIndice(fichero, vb::toCollection(e));
        for (const QVariant& c : *p->collection("CAMPOS")) {
            const auto cam = vb::toCollection(c);
            out << B_FUN_IMAGEN::strPropiedadObjeto(cam, "VALOR").trimmed() + "@" +
                       B_FUN_IMAGEN::strPropiedadObjeto(cam, "PX") + "," +
                       B_FUN_IMAGEN::strPropiedadObjeto(cam, "PY") + "#" +
                       B_FUN_IMAGEN::strPropiedadObjeto(cam, "PARTIDA_SECUENCIA");
        }
    }
    return out;
}

}  // namespace

TEST(ListaImpresion, CargaDeLaDefinicion) {
    Definicion def;
    definirLista(def);
    const auto cargar = [&](clsListaImpresion& l, const vb::CollectionPtr& fila, const QString& enPagina = "P10") {
        return l.booCargar(pagina(enPagina), fila, def.db, "MI_DEFIMP_CAMPOS", "PARTIDAS MAESTRO");
    };
    // An empty counter and "0" both mean that no guide field is named, which marks the new kind of
    // definition.
    for (const char* contador : {"", "0"}) {
        clsListaImpresion l;
        ASSERT_TRUE(cargar(l, filaLista({{"CONTADOR", contador}})));
        EXPECT_TRUE(l.booNuevaVersion());
        EXPECT_EQ(l.strID_Lista, "LX");
        EXPECT_EQ(l.strID_PaginaAnexo, "");
        EXPECT_EQ(posiciones(l), QStringList({"40:1000,4000", "41:3000,4000", "42:5000,6000"}));
    }
    const struct {
        const char* orientacion;
        const char* esperada;
        QStringList orden;
    } orientaciones[] = {{"c", "C", {"41:3000,4000", "40:1000,4000", "42:5000,6000"}},
                         {" C ", "C", {"41:3000,4000", "40:1000,4000", "42:5000,6000"}},
                         {"", "F", {"40:1000,4000", "41:3000,4000", "42:5000,6000"}}};
    for (const auto& o : orientaciones) {
        clsListaImpresion l;
        ASSERT_TRUE(cargar(l, filaLista({{"ORIENTACION", o.orientacion}})));
        EXPECT_EQ(l.strOrientacion, o.esperada);
        // Ordered by PY with "C" (the total, lowest, comes last), else by PX (the total is right-most).
        EXPECT_EQ(posiciones(l).last(), "42:5000,6000");
        // With "C" the two detail fields tie on PY 4000, so the full order is compared for "F"
        // alone.
        if (QString(o.esperada) == "F") {
            EXPECT_EQ(posiciones(l), o.orden);
        }
    }
    clsListaImpresion capacidad;
    ASSERT_TRUE(cargar(capacidad, filaLista({{"SUBL_NUMERO", "2"}, {"NUM_LINEAS", "10"}})));
    // SUBL_NUMERO counts the extra blocks: 10 lines * (2 + 1) = 30.
    EXPECT_EQ(capacidad.lngCapacidad(), 30);

    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    // An unknown subtype raises a message, yet loading succeeds and keeps the name in upper case.
    h.answerMessage(ui::Answer::OK, "Error al cargar el subtipo de lista: 'TOTAL'.");
    clsListaImpresion total;
    EXPECT_TRUE(cargar(total, filaLista({{"SUBL_TIPO", "total"}})));
    EXPECT_EQ(total.strSublista_Tipo, "TOTAL");

    // On its additional page: external, its detail fields only, moved as a block.
    clsListaImpresion externa;
    // The page being loaded is the additional one, so the ADI_ columns replace the normal position
    // and line count, and the subtype becomes SIMPLE. The block's corner moves from 1000,4000 to
    // 700,900, a shift of -300,-3100, which takes field 41 from 3000 to 2700 and keeps the gap
    // between fields.
    ASSERT_TRUE(cargar(externa, filaLista({{"ID_PAGINA_ADICIONAL", "A1"}, {"SUBL_TIPO", "DETALLE"}}), "A1"));
    EXPECT_TRUE(externa.booExterna());
    EXPECT_EQ(externa.lngLineas, 30);
    EXPECT_EQ(externa.strSublista_Tipo, "SIMPLE");
    EXPECT_EQ(posiciones(externa), QStringList({"40:700,900", "41:2700,900"}));

    // No field has counter 77. A guide counter must match exactly one field, and none is reported
    // with the same wording as several.
    h.answerMessage(ui::Answer::OK, "La tabla 'LX' de la página 'P10': Hay varios campos tipo tabla con el mismo "
                                    "contador: 77");
    clsListaImpresion sinGuia;
    EXPECT_FALSE(cargar(sinGuia, filaLista({{"CONTADOR", "77"}})));
    // A second field with counter 40 on the same page makes that guide ambiguous.
    def.db->Execute("INSERT INTO MI_DEFIMP_CAMPOS (ID_DOCUMENTO, ID_PAGINA, PX, PY, CONTADORPARTIDA, TABLA) VALUES "
                    "('130', 'P10', 1, 4000, 40, 'S')");
    h.answerMessage(ui::Answer::OK, "Hay varios campos tipo tabla con el mismo contador: 40");
    clsListaImpresion dosGuias;
    EXPECT_FALSE(cargar(dosGuias, filaLista({{"CONTADOR", "40"}})));
    h.answerMessage(ui::Answer::OK, "La tabla 'NADA' de la página 'P10' no tiene campos asociados.");
    clsListaImpresion sinCampos;
    EXPECT_FALSE(cargar(sinCampos, filaLista({{"ID_LISTA", "nada"}})));
}

TEST(ListaImpresion, ImpresionEnElFicheroDeImpresion) {
    Definicion def;
    definirLista(def);
    auto pi = def.maestro();
    // Each call loads a new list and opens its own file copy, so results do not mix. The page's
    // preprint goes out before the list, and the document is finalised before the file is read
    // back.
    const auto imprimir = [&](const vb::CollectionPtr& fila, const vb::CollectionPtr& datos, bool& resultado) {
        clsListaImpresion lista;
        EXPECT_TRUE(lista.booCargar(pagina("P10"), fila, def.db, "MI_DEFIMP_CAMPOS", "PARTIDAS MAESTRO"));
        auto copia = pi->objProcesadorImpresion_ModoFichero("A", "", true, "", nullptr);
        copia->objPagina("P10")->ImprimirPreImpreso(*copia);
        resultado = lista.booImprimir(*copia, datos, true);
        copia->FinalizarDocumento();
        return impresos(copia->strFicheroDOC());
    };
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    bool ok = false;
    h.answerMessage(ui::Answer::OK, "Tamaño (núm.elementos): 10\r\nElementos solicitados para imprimir: 12\r\n"
                                    "Aviso: Solo se imprimirán los 10 primeros elementos.");
    const QStringList doce = imprimir(filaLista({}), datosLista(12), ok);
    EXPECT_TRUE(ok);
    // Ten rows of two fields plus one total make 21 records.
    EXPECT_EQ(doce.size(), 10 * 2 + 1);
    EXPECT_EQ(doce.at(0), "A1@1000,4000#1");
    // The tenth row is nine steps down: 4000 + 9 * 200 = 5800. The total carries sequence 0, as it
    // belongs to no row.
    EXPECT_EQ(doce.at(19), "10@3000,5800#10");
    EXPECT_EQ(doce.last(), "T@5000,6000#0");

    // Seven elements over five lines spill into a second block, 3000 lower. Element 6 opens it at
    // 4000 + 3000 = 7000 with its sequence back at 1, and the total is repeated at 6000 + 3000 =
    // 9000.
    const QStringList siete =
        imprimir(filaLista({{"NUM_LINEAS", "5"}, {"SUBL_NUMERO", "1"}, {"SUBL_SALTO", "3000"}}), datosLista(7), ok);
    EXPECT_EQ(siete.filter("T@").size(), 2);
    EXPECT_TRUE(siete.contains("A6@1000,7000#1"));
    EXPECT_TRUE(siete.contains("T@5000,9000#0"));
    // Five elements fill the first block exactly, so no second block or second total is printed.
    const QStringList cinco =
        imprimir(filaLista({{"NUM_LINEAS", "5"}, {"SUBL_NUMERO", "1"}, {"SUBL_SALTO", "3000"}}), datosLista(5), ok);
    EXPECT_EQ(cinco.filter("T@").size(), 1);

    // With "C" the elements advance along X and the blocks along Y. Element 8 is the third of the
    // second block: X = 1000 + 2 * 500 = 2000 and Y = 4000 + 2000 = 6000.
    const QStringList columna = imprimir(
        filaLista({{"ORIENTACION", "C"}, {"SALTO", "500"}, {"NUM_LINEAS", "5"}, {"SUBL_NUMERO", "1"},
                   {"SUBL_SALTO", "2000"}}),
        datosLista(8), ok);
    EXPECT_TRUE(columna.contains("A8@2000,6000#3"));
    EXPECT_TRUE(columna.contains("T@5000,8000#0"));

    // With no elements even the supplied total is left out, and that counts as success.
    EXPECT_TRUE(imprimir(filaLista({}), datosLista(0), ok).isEmpty());
    EXPECT_TRUE(ok);

    auto sinClave = datosLista(3);
    // Values are keyed "K_" plus the counter. One missing value makes the result false, but the
    // rest still prints: element 3 keeps its place at 4000 + 2 * 200 = 4400.
    sinClave->collection("DATOS")->collection(2)->Remove("K_41");
    h.answerMessage(ui::Answer::OK);
    h.answerMessage(ui::Answer::OK, "No se encontró el valor impresión de ...");
    const QStringList faltan = imprimir(filaLista({}), sinClave, ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(faltan.contains("A3@1000,4400#3"));
    EXPECT_FALSE(faltan.contains("2@3000,4200#2"));

    // Missing totals stop the list before any detail row is written.
    h.answerMessage(ui::Answer::OK, "No se pasó la colección 'TOTALES' para imprimir la Lista 'LX' de la página 'P10'.");
    EXPECT_TRUE(imprimir(filaLista({}), datosLista(2, false), ok).isEmpty());
    EXPECT_FALSE(ok);
}

TEST(ListaImpresion, ListaDeDetalle) {
    Definicion def;
    definirLista(def);
    auto pi = def.maestro();
    clsListaImpresion lista;
    ASSERT_TRUE(lista.booCargar(pagina("P10"), filaLista({{"SUBL_TIPO", "DETALLE"}, {"SUBL_NUMERO", "1"},
                                                          {"SUBL_SALTO", "3000"}}),
                                def.db, "MI_DEFIMP_CAMPOS", "PARTIDAS MAESTRO"));
    auto tres = vb::Collection::create();
    // With DETALLE each entry carries its own DATOS and TOTALES and fills one block. One extra
    // block gives room for two entries.
    for (const int n : {12, 1, 1}) tres->Add(datosLista(n));
    auto copia = pi->objProcesadorImpresion_ModoFichero("A", "", true, "", nullptr);
    copia->objPagina("P10")->ImprimirPreImpreso(*copia);
    EXPECT_TRUE(lista.booImprimir(*copia, tres, true));
    copia->FinalizarDocumento();
    const QStringList impreso = impresos(copia->strFicheroDOC());
    EXPECT_EQ(impreso.size(), 10 * 2 + 1 + 2 + 1);  // 12 cut at 10 silently; the third entry is not printed
}
