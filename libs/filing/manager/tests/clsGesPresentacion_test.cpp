// The filing manager: its configuration, the declaration query and the remembered settings.
#include "libs/filing/manager/clsGesPresentacion.h"

#include "common/BFG_FINI.h"
#include "common/clsGesMSG.h"
#include "gestor_apoyo.h"
#include "libs/filing/manager/clsCampoConsulta.h"
#include "libs/filing/manager/clsComboConsulta.h"
#include "platform/ui/scriptedhandler.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace {

using gestor_apoyo::Crear;
using gestor_apoyo::Datos;

// The rows differ where the tests need it: a name with an apostrophe, which SQL writes doubled, a
// positive, a zero and a negative amount, a NULL destination, and the earliest year inserted last
// so that sorting shows.
const char* const kFilasLst03 =
    "INSERT INTO LST03 (NIF, NOMBRE, EJERCICIO, PER_COD, DES_PERIODO_CAS, GP10_TOTAL, DESTINO, DES_DESTINO_CAS) VALUES"
    " ('11111111H', 'O''Brien', 2014, '1T', 'Primer trimestre', 1234.5, 'P', 'Presentada'),"
    " ('22222222J', 'Zubiri', 2014, '2T', 'Segundo trimestre', 0, NULL, NULL),"
    " ('33333333P', 'Arana', 2013, '1T', 'Primer trimestre', -12, 'P', 'Presentada');";

// The manager is held by pointer and declared last, so it is destroyed first, while the message
// handler and the temporary directory with its files still exist.
class Gestor : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ui::ScriptedHandler h;
    ui::ScopedHandler scope{h};
    print::printers::ScopedStandIns impresoras{{}, QString()};
    std::unique_ptr<clsGesPresentacion> g = std::make_unique<clsGesPresentacion>();

    // Sets the database, the query and the settings file, all of which have to be in place before
    // booCargarConfiguracion. It loads nothing itself, so a test can still change the name or the
    // query in between.
    void Preparar(const QString& filas = QString::fromUtf8(kFilasLst03)) {
        g->strBD(Datos(dir, filas));
        g->strConsulta(QStringLiteral("LST03"));
        g->strFicConfiguracion(dir.filePath(QStringLiteral("GQ130_2014.ini")));
    }
    CampoConsultaPtr Campo(const QString& nombre) { return CampoDe(g->colCampos()->Item(nombre)); }
    ComboConsultaPtr Combo(const QString& nombre) { return ComboDe(g->colCombos()->Item(nombre)); }
    QStringList Orden() {
        QStringList nombres;
        for (const QVariant& c : *g->colOrden()) nombres.append(CampoDe(c)->strNombre);
        return nombres;
    }
    // Each declaration is itself a collection keyed by column name, so this reads one column down
    // the rows in the order the query returned them.
    QStringList Columna(const char* columna) {
        QStringList valores;
        for (const QVariant& fila : *g->colDeclaraciones()) {
            valores.append(fila.value<vb::CollectionPtr>()->Item(QString::fromLatin1(columna)).toString());
        }
        return valores;
    }
};

TEST_F(Gestor, TheShippedConfigurationLoadsOverAUserDatabaseWithLst03) {
    Preparar();
    ASSERT_TRUE(g->booCargarConfiguracion(gestor_apoyo::Definiciones(dir)));
    EXPECT_EQ(g->colCampos()->Count(), 16);
    EXPECT_EQ(g->colCombos()->Keys(), QStringList({"EJERCICIO", "PERIODO", "DESTINO"}));
    EXPECT_EQ(Orden(), QStringList({"EJERCICIO", "PER_COD", "NIF"}));
    EXPECT_EQ(g->strListaOrdenacion(), QStringLiteral("Ejercicio, Período, NIF"));
    EXPECT_FALSE(g->strAurkezbidePregunta().isEmpty());
    EXPECT_EQ(Campo(QStringLiteral("DES_PERIODO"))->strCampoTabla(), QStringLiteral("DES_PERIODO_CAS"));
    EXPECT_EQ(Campo(QStringLiteral("DES_PERIODO"))->strAlinecion, QStringLiteral("I"));
    ASSERT_TRUE(g->booCargarDeclaraciones());
    // Sorted by year, then period, then NIF: the 2013 row comes first although it was inserted
    // last, and 1T precedes 2T within 2014.
    EXPECT_EQ(Columna("NIF"), QStringList({"33333333P", "11111111H", "22222222J"}));
    // Every column the main program reads is in a row.
    const vb::CollectionPtr fila = g->colDeclaraciones()->collection(1);
    for (const char* c : {"EJERCICIO", "PER_COD", "NIF", "ENTIDAD", "SUCURSAL", "DC", "CUENTA", "GP10_TOTAL",
                          "PERIODO", "CONTADOR", "ENT_DECLARANTE", "CODIBAN", "NOMBRE"}) {
        EXPECT_TRUE(fila->Exists(QString::fromLatin1(c))) << c;
    }
    // The year box shows the year itself: one column, selected once.
    EXPECT_EQ(Combo(QStringLiteral("EJERCICIO"))->colValores->Count(), 3);
    QComboBox caja;
    Combo(QStringLiteral("PERIODO"))->CargarComboBox(caja);
    EXPECT_EQ(caja.count(), 3);
    EXPECT_EQ(caja.itemText(0), QStringLiteral("(Todos)"));
    EXPECT_EQ(caja.currentIndex(), 0);
    EXPECT_EQ(caja.itemText(1), QStringLiteral("Primer trimestre"));
    // Closing writes the personal settings, here to a file that did not exist before. The section
    // name ends in PRESENTACION because this test sets no name of its own; the count is that of
    // the loaded fields.
    g->Cerrar();
    EXPECT_EQ(BFG_FINI::strLeerValorINI(dir.filePath(QStringLiteral("GQ130_2014.ini")),
                                        QStringLiteral("Gestion de Presentaciones - PRESENTACION"),
                                        QStringLiteral("Numero Campos"), QString()),
              QStringLiteral("16"));
}

// The tenth value of each row is the initial sort position. The gap at 2 does not end the search,
// and of the two fields at 3 the one defined first wins, so EJERCICIO is left out of the order.
TEST_F(Gestor, FieldsWithInitialOrderOneThreeThreeSortOnTheFirstOfEach) {
    Preparar();
    // The name is the prefix of the definition tables, T_CAMPOS and T_COMBOS, so it has to be set
    // before the load. T_COMBOS may be empty but must exist for the load to succeed.
    g->strNombre(QStringLiteral("T"));
    const QString def = Crear(dir, QStringLiteral("DEF.MDB"), gestor_apoyo::TablaCampos(QStringLiteral(
        "INSERT INTO T_CAMPOS VALUES (1,'NIF','STR','9','I','a','a','S','S','1',NULL,NULL,'a','a',NULL),"
        " (2,'NOMBRE','STR','9','I','b','b','S','S','3',NULL,NULL,'b','b',NULL),"
        " (3,'EJERCICIO','NUM','9','I','c','c','S','S','3',NULL,NULL,'c','c',NULL);"
        "CREATE TABLE T_COMBOS (ORDEN INTEGER, NOMBRE TEXT, DES_CAS TEXT, DES_EUS TEXT, CAMPO_CODIGO TEXT,"
        " CAMPO_DESCRIPCION TEXT, OPCION_TODOS TEXT, ANCHURA TEXT);")));
    ASSERT_TRUE(g->booCargarConfiguracion(def));
    EXPECT_EQ(Orden(), QStringList({"NIF", "NOMBRE"}));
}

// The load goes on past the missing T_COMBOS and reports failure at the end: fields and message
// texts are there and the database is open, but the steps that depend on a complete configuration
// have not run.
TEST_F(Gestor, WithoutTheBoxTableTheRestLoadsButSortAndSettingsAreSkipped) {
    Preparar();
    g->strNombre(QStringLiteral("T"));
    testsupport::writeFile(dir.filePath(QStringLiteral("GQ130_2014.ini")),
                           "[Gestion de Presentaciones - T]\r\nNumero Campos=1\r\n[T - Campo 1]\r\nNombre=NIF\r\n"
                           "Valor Seleccion=X\r\n");
    const QString def = Crear(dir, QStringLiteral("DEF.MDB"), gestor_apoyo::TablaCampos(QStringLiteral(
        "INSERT INTO T_CAMPOS VALUES (1,'NIF','STR','9','I','a','a','S','S','1',NULL,NULL,'a','a',NULL);")));
    h.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(g->booCargarConfiguracion(def));
    EXPECT_EQ(h.messages().at(0).title, QStringLiteral("Consulta Base Datos"));
    EXPECT_EQ(g->colCampos()->Count(), 1);
    EXPECT_EQ(g->objGestorMensajes()->strMensaje(QStringLiteral("(TODOS)")), QStringLiteral("(Todos)"));
    // NIF has initial position 1, so an empty order shows that the sort step was skipped, not that
    // there was nothing to sort.
    EXPECT_EQ(g->colOrden()->Count(), 0);
    // The settings file holds X for this field; the empty value shows that it was not read.
    EXPECT_EQ(Campo(QStringLiteral("NIF"))->strValorSeleccion, QString());
    ASSERT_TRUE(g->dtbW());
    EXPECT_TRUE(g->dtbW()->isOpen());
    // Closing after a failed load keeps the user's settings as they were.
    Campo(QStringLiteral("NIF"))->strValorSeleccion = QStringLiteral("OTRO");
    g->Cerrar();
    EXPECT_EQ(BFG_FINI::strLeerValorINI(dir.filePath(QStringLiteral("GQ130_2014.ini")), QStringLiteral("T - Campo 1"),
                                        QStringLiteral("Valor Seleccion"), QString()),
              QStringLiteral("X"));
}

// Three fields whose names differ from their columns, so a test can tell which of the two is used:
// A reads NOMBRE, B reads EJERCICIO and C reads GP10_TOTAL as an amount. Fields are looked up by
// name, while statements and result rows use the column. B alone has an initial sort position.
class Consulta : public Gestor {
protected:
    void SetUp() override {
        Preparar();
        g->strNombre(QStringLiteral("T"));
        const QString def = Crear(dir, QStringLiteral("DEF.MDB"), gestor_apoyo::TablaCampos(QStringLiteral(
            "INSERT INTO T_CAMPOS VALUES (1,'A','STR','5','I','Campo A','A eremua','S','S','0','NOMBRE',NULL,'A','A',NULL),"
            " (2,'B','NUM','5','D','Campo B','B eremua','N','S','1','EJERCICIO',NULL,'B','B',NULL),"
            " (3,'C','NUM','14','D','Importe','Zenbatekoa','S','S','0','GP10_TOTAL',NULL,'C','C','IMPORTE');"
            "CREATE TABLE T_COMBOS (ORDEN INTEGER, NOMBRE TEXT, DES_CAS TEXT, DES_EUS TEXT, CAMPO_CODIGO TEXT,"
            " CAMPO_DESCRIPCION TEXT, OPCION_TODOS TEXT, ANCHURA TEXT);")));
        ASSERT_TRUE(g->booCargarConfiguracion(def));
    }
};

TEST_F(Consulta, FilterValuesAreBoundNeverWrittenIntoTheStatement) {
    EXPECT_EQ(g->strSQL_SELECT(), QStringLiteral("SELECT NOMBRE,EJERCICIO,GP10_TOTAL FROM LST03 ORDER BY EJERCICIO"));
    Campo(QStringLiteral("A"))->strValorSeleccion = QStringLiteral(" 2014 ");
    Campo(QStringLiteral("B"))->strValorSeleccion = QStringLiteral("3");
    EXPECT_EQ(g->strSQL_SELECT(),
              QStringLiteral("SELECT NOMBRE,EJERCICIO,GP10_TOTAL FROM LST03 WHERE NOMBRE=? AND EJERCICIO=? ORDER BY EJERCICIO"));
    // The values come in the order of the question marks, one for each field with a filter. The
    // field's type decides how a value is bound: " 2014 " on the text field A is trimmed and stays
    // a string, while "3" on the numeric field B becomes a double.
    const QVariantList valores = g->colValoresSQL();
    ASSERT_EQ(valores.size(), 2);
    EXPECT_EQ(valores.at(0).typeId(), QMetaType::QString);
    EXPECT_EQ(valores.at(0).toString(), QStringLiteral("2014"));
    EXPECT_EQ(valores.at(1).typeId(), QMetaType::Double);
    EXPECT_EQ(valores.at(1).toDouble(), 3.0);

    struct Caso {
        const char* a;
        const char* b;
        QStringList nombres;
    };
    // The apostrophe needs no doubling, because the name is compared as a bound value. The last
    // two filters hold SQL text; they match no row, and the load still succeeds with an empty
    // list. Had they become part of the condition, they would have returned rows.
    const Caso casos[] = {{"O'Brien", "", {"O'Brien"}},
                          {"", "2014", {"O'Brien", "Zubiri"}},
                          {"", "3 OR 1=1", {}},
                          {"' OR ''='", "", {}}};
    for (const Caso& c : casos) {
        Campo(QStringLiteral("A"))->strValorSeleccion = QString::fromUtf8(c.a);
        Campo(QStringLiteral("B"))->strValorSeleccion = QString::fromUtf8(c.b);
        EXPECT_TRUE(g->booCargarDeclaraciones()) << c.a << c.b;
        EXPECT_EQ(Columna("NOMBRE"), c.nombres) << c.a << c.b;
        EXPECT_FALSE(g->strSQL_SELECT().contains(QStringLiteral("1=1"))) << c.b;
        EXPECT_FALSE(g->strSQL_SELECT().contains(QLatin1Char('\''))) << c.a;
    }
}

TEST_F(Consulta, AmountsAreShownInScreenFormAtTheirKeyAndPlace) {
    // Without a sort order the rows come as inserted; sorted by year, the negative amount would be
    // first.
    g->colOrden()->Clear();
    ASSERT_TRUE(g->booCargarDeclaraciones());
    // 1234.5 gets a point for thousands, a comma and two decimals, and zero is shown as empty
    // text. The formatted text replaces the number under the same key, so the column order of the
    // row does not change.
    EXPECT_EQ(Columna("GP10_TOTAL"), QStringList({"1.234,50", "", "-12,00"}));
    const vb::CollectionPtr fila = g->colDeclaraciones()->collection(1);
    EXPECT_EQ(fila->Keys(), QStringList({"NOMBRE", "EJERCICIO", "GP10_TOTAL"}));
}

TEST_F(Consulta, FieldsPadTheirValuesByAlignment) {
    clsCampoConsulta campo;
    campo.lngLongitud = 5;
    struct Caso {
        const char* alineacion;
        const char* valor;
        const char* esperado;
        int columna;
    };
    // With a length of 5, "AB" leaves three blanks: all to the right for I, all to the left for D,
    // and one left and two right for C, where the odd blank goes to the right. Longer values are
    // cut to the length. An empty alignment gives column alignment 0, like I.
    const Caso casos[] = {{"I", "AB", "AB   ", 0}, {"D", "AB", "   AB", 1}, {"C", "AB", " AB  ", 2},
                          {"", "ABCDEFG", "ABCDE", 0}};
    for (const Caso& c : casos) {
        campo.strAlinecion = QString::fromLatin1(c.alineacion);
        EXPECT_EQ(campo.strValorFormateado(QString::fromLatin1(c.valor)), QString::fromLatin1(c.esperado));
        EXPECT_EQ(campo.lngColAlignment(), c.columna);
    }
}

TEST_F(Consulta, SettingsAreWrittenAndReadBack) {
    Campo(QStringLiteral("A"))->strValorSeleccion = QStringLiteral("Zubiri");
    // The order collection holds the field under its own name as key, and C follows the B that the
    // load put there, so it is written as sort field 2.
    g->colOrden()->Add(g->colCampos()->Item(QStringLiteral("C")), QStringLiteral("C"));
    g->GuardarConfiguracionPersonal();
    const QString ini = g->strFicConfiguracion();
    // The default "-" tells a key that is absent from one that was written empty.
    auto leer = [&](const char* seccion, const char* clave) {
        return BFG_FINI::strLeerValorINI(ini, QString::fromUtf8(seccion), QString::fromUtf8(clave), QStringLiteral("-"));
    };
    EXPECT_EQ(leer("Gestion de Presentaciones - T", "Numero Campos"), QStringLiteral("3"));
    EXPECT_EQ(leer("Gestion de Presentaciones - T", "Numero Campos Ordenacion"), QStringLiteral("2"));
    EXPECT_EQ(leer("Gestion de Presentaciones - T", "Campo Ordenacion 2"), QStringLiteral("C"));
    EXPECT_EQ(leer("T - Campo 1", "Valor Seleccion"), QStringLiteral("Zubiri"));
    EXPECT_EQ(leer("T - Campo 3", "Nombre"), QStringLiteral("C"));
    // Both settings are cleared in memory first, so what the checks find afterwards can only come
    // from the file.
    Campo(QStringLiteral("A"))->strValorSeleccion.clear();
    g->colOrden()->Clear();
    g->CargarConfiguracionPersonal();
    EXPECT_EQ(Orden(), QStringList({"B", "C"}));
    EXPECT_EQ(Campo(QStringLiteral("A"))->strValorSeleccion, QStringLiteral("Zubiri"));
}

TEST_F(Consulta, RestoringSettingsFromFilesAsTheyCome) {
    struct Caso {
        const char* nombre;
        const char* fichero;
        QStringList orden;
        const char* valorA;
        bool aviso;
    };
    // Restoring replaces the sort order only when the file gives a count above 0. Field names
    // match without regard to case, and blanks around a value are dropped. In the last case A is
    // accepted before the second name fails; the restore then stops with a message, so the order
    // stays at A and the value X further on is not applied.
    const Caso casos[] = {
        {"no main section", "[Otra]\r\nx=1\r\n", {"B"}, "", false},
        {"a count of 0 keeps the initial order",
         "[Gestion de Presentaciones - T]\r\nNumero Campos Ordenacion=0\r\nNumero Campos=1\r\n"
         "[T - Campo 1]\r\nNombre=a\r\nValor Seleccion=  Arana  \r\n",
         {"B"}, "Arana", false},
        {"names in another case",
         "[Gestion de Presentaciones - T]\r\nNumero Campos Ordenacion=1\r\nCampo Ordenacion 1=c\r\n", {"C"}, "", false},
        {"a sort name that is no field",
         "[Gestion de Presentaciones - T]\r\nNumero Campos Ordenacion=2\r\nCampo Ordenacion 1=A\r\n"
         "Campo Ordenacion 2=NOMBRE;DROP TABLE LST03\r\nNumero Campos=1\r\n[T - Campo 1]\r\nNombre=A\r\n"
         "Valor Seleccion=X\r\n",
         {"A"}, "", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case starts from the same state, no value for A and a sort order of just B, because
        // the manager is shared by the whole loop. An expected order of B therefore means that the
        // file changed nothing.
        Campo(QStringLiteral("A"))->strValorSeleccion.clear();
        g->colOrden()->Clear();
        g->colOrden()->Add(g->colCampos()->Item(QStringLiteral("B")), QStringLiteral("B"));
        testsupport::writeFile(g->strFicConfiguracion(), c.fichero);
        // An answer is queued only where a message is expected.
        if (c.aviso) h.answerMessage(ui::Answer::OK);
        g->CargarConfiguracionPersonal();
        EXPECT_EQ(Orden(), c.orden);
        EXPECT_EQ(Campo(QStringLiteral("A"))->strValorSeleccion, QString::fromLatin1(c.valorA));
        if (c.aviso) {
            EXPECT_EQ(h.messages().back().title, QStringLiteral("Cargar Configuracion Personal"));
        }
        // The sort names of the file end up in ORDER BY, so only those that match a loaded field
        // may get there.
        EXPECT_FALSE(g->strSQL_SELECT().contains(QStringLiteral("DROP")));
    }
}

// Table names cannot be bound like filter values, so they are checked before they go into a
// statement. A query name that is not plain gives a message and an empty string in place of a
// statement.
TEST_F(Gestor, OnlyPlainNamesFormTableNames) {
    Preparar();
    g->strConsulta(QStringLiteral("LST03; DELETE FROM LST03"));
    h.answerMessage(ui::Answer::OK);
    EXPECT_EQ(g->strSQL_SELECT(), QString());
    EXPECT_EQ(h.messages().at(0).title, QStringLiteral("strSQL_SELECT"));
    // The configuration name becomes part of the definition table names, so the same rule makes
    // the load fail. The query name set above is still in force here, and only the false result is
    // checked.
    g->strNombre(QStringLiteral("X; DROP"));
    h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK);
    h.setLenient();
    EXPECT_FALSE(g->booCargarConfiguracion(gestor_apoyo::Definiciones(dir)));
}

}  // namespace
