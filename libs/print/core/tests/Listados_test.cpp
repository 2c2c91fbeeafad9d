/*
 * Covers three things around the print engine: splitting a long listing into sheets, finding the
 * page that starts a declaration, and the engine's log. Listings are printed to a file and then
 * counted sheet by sheet through the page index. Start-page checks change the definition tables
 * and call maestro() again after each change. The log is built in memory as a collection of lines,
 * saved encoded, and decoded again to compare its text.
 */
#include "FixturaImpresion.h"
#include "common/BFG_FIC.h"
#include "libs/print/core/B_FUN_IMAGEN.h"
#include "libs/print/core/RegistroMotor.h"
#include "libs/print/core/clsB64.h"
#include "libs/print/core/clsPaginaImpresion.h"

using fixtura::Definicion;

namespace {

// The number of rows on each sheet of a print file.
QList<int> filasPorHoja(const QString& fichero) {
    vb::CollectionPtr doc;
    QList<int> out;
    const auto indice = B_FUN_IMAGEN::colCargarIndicePaginas(fichero, doc);
    for (const QVariant& e : *indice) {
        const auto p = B_FUN_IMAGEN::colCargarPagina_PorIndice(fichero, vb::toCollection(e));
        int filas = 0;
        // Counting by counter 50 leaves out other fields on the sheet, such as the heading value
        // passed under counter 30.
        for (const QVariant& c : *p->collection("CAMPOS"))
            if (B_FUN_IMAGEN::strPropiedadObjeto(vb::toCollection(c), "PARTIDA_CONTADOR") == "50") ++filas;
        out << filas;
    }
    return out;
}

vb::CollectionPtr filas(int n) {
    auto f = vb::Collection::create();
    for (int i = 1; i <= n; ++i) f->Add(fixtura::datos({{50, "FILA " + QString::number(i)}}));
    return f;
}

}  // namespace

TEST(Listados, HojasDeUnListado) {
    Definicion def;
    def.db->ExecuteScript("INSERT INTO [PARTIDAS MAESTRO] VALUES (50, 0, 'TX');"
                          "INSERT INTO MI_DEFIMP_CAMPOS (ID_DOCUMENTO, ID_PAGINA, PX, PY, CONTADORPARTIDA, NUM, TIPO,"
                          " TABLA) VALUES ('130', 'P10', 1000, 3000, 50, 10, 'T', 'S');");
    auto pi = def.maestro();
    const struct {
        int filas;
        // With 10 rows a sheet, 25 rows give 10, 10 and 5. An exact multiple must not add an empty
        // sheet, and no rows give no sheet at all.
        QList<int> hojas;
    } casos[] = {{25, {10, 10, 5}}, {20, {10, 10}}, {0, {}}};
    for (const auto& c : casos) {
        auto copia = pi->objProcesadorImpresion_ModoFichero("A", "", true, "", nullptr);
        // Printing uses up the list, as the zero count below shows, so each case needs a new one.
        const auto lista = filas(c.filas);
        copia->MAC_ImprimirListado(fixtura::datos({{30, "CABECERA"}}), lista, "P10", 10, "Listado");
        copia->FinalizarDocumento();
        EXPECT_EQ(filasPorHoja(copia->strFicheroDOC()), c.hojas) << c.filas;
        EXPECT_EQ(lista->Count(), 0);
    }
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    // An unknown page raises two boxes, so two answers are queued, and the titles are checked in
    // the order shown.
    h.answerMessage(ui::Answer::OK);
    h.answerMessage(ui::Answer::OK, "No se encuentra la página cuyo código es 'NADA'");
    pi->MAC_ImprimirListado(fixtura::datos({}), filas(3), "NADA", 10, "Listado");
    EXPECT_EQ(testsupport::titles(h), QStringList({"Imprimir Documento", ""}));
}

TEST(Listados, PaginaDeInicioDeLaDeclaracion) {
    Definicion def;
    EXPECT_EQ(def.maestro()->strPaginaInicioDeclaracion(), "P9");
    // The page code is compared without regard to case or outer spaces.
    EXPECT_TRUE(def.maestro()->booEsPaginaAnexo(" a1 "));
    EXPECT_FALSE(def.maestro()->booEsPaginaAnexo("P9"));
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    // An annex page that starts a declaration is not counted.
    def.db->Execute("UPDATE MI_DEFIMP_PAGINAS SET INICIO_DECLARACION='S' WHERE ID_PAGINA='A1'");
    EXPECT_EQ(def.maestro()->strPaginaInicioDeclaracion(), "P9");
    // P9 and P10 are now both start pages. The choice is ambiguous, so a message is raised and the
    // code comes back empty.
    def.db->Execute("UPDATE MI_DEFIMP_PAGINAS SET INICIO_DECLARACION='S' WHERE ID_PAGINA='P10'");
    h.answerMessage(ui::Answer::OK, "Error Crítico: Ha definido más de una página de inicio de declaración");
    EXPECT_EQ(def.maestro()->strPaginaInicioDeclaracion(), "");
    // Having no start page is as critical as having two, with the same empty result.
    def.db->Execute("UPDATE MI_DEFIMP_PAGINAS SET INICIO_DECLARACION=''");
    h.answerMessage(ui::Answer::OK, "Error Crítico: No se ha definido la pagina de inicio de declaración");
    EXPECT_EQ(def.maestro()->strPaginaInicioDeclaracion(), "");
    EXPECT_EQ(h.messages().back().icon, ui::Icon::Critical);
}

TEST(RegistroMotor, LineasYFicheroDelRegistro) {
    RegistroMotor registro;
    vb::CollectionPtr log;
    registro.AgregarInfoLog("nada", "FTP", log);
    EXPECT_FALSE(log);  // the switch is off: a log that is nothing stays nothing
    registro.booLogActivo(true);
    // The first line logged while the switch is on creates the collection. The type is trimmed and
    // put in upper case, but the text and the step keep their spaces.
    registro.AgregarLineaLog(" texto ", " inf ", " paso ", log);
    // The final true adds the [EJEC] mark.
    registro.AgregarErrorLog("fallo", "FTP", log, true);
    auto mensajes = vb::Collection::create();
    for (const char* m : {"uno", "dos", "tres"}) mensajes->Add(QString(m));
    // A collection of messages becomes one log line per message, in the same order.
    registro.AgregarErroresLog("FTP", mensajes, log);
    EXPECT_EQ(testsupport::texts(log), QStringList({"[INF]:[ paso ]: texto ", "[ERR]:[FTP]:[EJEC]:fallo",
                                                    "[ERR]:[FTP]:uno", "[ERR]:[FTP]:dos", "[ERR]:[FTP]:tres"}));

    testsupport::TempFolder tmp;
    // The saved file takes the given name plus .LOG and is encoded, so it must go through clsB64
    // before its text can be compared. Each decoded line, the last included, ends in CR LF.
    RegistroMotor::GuardarLog(log, "VOV-SAVE", tmp.path(""));
    ASSERT_TRUE(QFile::exists(tmp.path("VOV-SAVE.LOG")));
    clsB64 b64;
    ASSERT_TRUE(b64.booDecodificarFichero(tmp.path("VOV-SAVE.LOG"), tmp.path("claro.txt")));
    EXPECT_EQ(testsupport::readFile(tmp.path("claro.txt")),
              "[INF]:[ paso ]: texto \r\n[ERR]:[FTP]:[EJEC]:fallo\r\n[ERR]:[FTP]:uno\r\n[ERR]:[FTP]:dos\r\n"
              "[ERR]:[FTP]:tres\r\n");
    // Saving must leave no VOV file behind in the general temporary directory.
    EXPECT_TRUE(QDir(BFG_FIC::strDirectorioTemporal()).entryList({"VOV*"}, QDir::Files).isEmpty());
    EXPECT_FALSE(RegistroMotor::booVersionDesarrollo());
}
