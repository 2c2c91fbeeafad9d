/*
 * Exercises the loading of record formats from a table, the identification of records by those
 * formats, the lookups and edits on them, and the conversion of values to fixed file text. The
 * tests that need a real table write its rows through Base, load them with booFormatos_Cargar and
 * then question the same processor. Message boxes go to a ScriptedHandler: answers are queued
 * before the call that raises the boxes, in the order the boxes come, and titles are read back
 * afterwards. One test swaps the database for a fixed store, to pin the exact statements and bound
 * parameters.
 */
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "libs/files/AlmacenFormatosAlmac.h"
#include "libs/files/clsProcesadorFicheros.h"
#include "filas.h"
#include "tablaformatos.h"

#include "platform/ui/scriptedhandler.h"
#include "platform/vb/regional.h"

#include <gtest/gtest.h>

using tablaformatos::Base;
using tablaformatos::nombres;

namespace {

// Three formats whose record types come out of the table unsorted. B1 and C2
// both accept a record starting with "X"; A3 accepts "A3..." unless told to
// have no identifying field (then it accepts everything).
void tresFormatos(Base& b, bool a3Identifica) {
    // The rows go in as C2, B1, A3, so a loader that kept the table's own order would be caught.
    // Each format adds up to 5 characters (1 + 4 or 2 + 3), the length of the sample records.
    b.crear("T");
    b.fila("T", {"C2", 1, "K", "TXT", 1, "X", "S", "0"});
    b.fila("T", {"C2", 2, "RESTO", "TXT", 4, "", "", "0"});
    b.fila("T", {"B1", 1, "K", "TXT", 1, "X", "S", "0"});
    b.fila("T", {"B1", 2, "RESTO", "TXT", 4, "", "", "0"});
    // Only the flag changes with a3Identifica; the constant "A3" stays in the row either way, so
    // the tests show that the flag, not the constant, decides whether the field identifies.
    b.fila("T", {"A3", 1, "K", "TXT", 2, "A3", a3Identifica ? "S" : "N", "0"});
    b.fila("T", {"A3", 2, "RESTO", "TXT", 3, "", "", "0"});
}

TEST(clsProcesadorFicheros, LoadsRecordTypesInAscendingOrderAndIdentifiesByThatOrder) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    Base b;
    tresFormatos(b, true);
    clsProcesadorFicheros p;
    ASSERT_TRUE(p.booFormatos_Cargar(b.db, "T"));
    EXPECT_EQ(nombres(p), (QStringList{"A3", "B1", "C2"}));
    // "Xabcd" fits both B1 and C2. B1 wins because it sorts first, although C2 was inserted before
    // it.
    EXPECT_EQ(p.strFormato("Xabcd"), "B1");
    EXPECT_EQ(p.strFormato("A3xyz"), "A3");
    EXPECT_EQ(p.strFormato("Zzzzz"), "");

    // With its flag at "N", A3 has nothing to compare and stands first in the order, so it takes
    // "Xabcd" before B1 is tried. The same processor is loaded again, now from another database.
    Base sinClave;
    tresFormatos(sinClave, false);
    ASSERT_TRUE(p.booFormatos_Cargar(sinClave.db, "T"));
    EXPECT_EQ(p.strFormato("Xabcd"), "A3");
    EXPECT_EQ(p.strFormato(""), "A3");
    EXPECT_TRUE(h.messages().empty());
}

// Both tables live in one database and share no record type, so a leftover R01 or R02 after the
// second load would show up in the list of names.
TEST(clsProcesadorFicheros, LoadingTwiceKeepsOnlyTheSecondTable) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    Base b;
    b.entrada();
    tresFormatos(b, true);
    clsProcesadorFicheros p;
    ASSERT_TRUE(p.booFormatos_Cargar(b.db, "MI_FORMATO_ENTRADA"));
    EXPECT_EQ(nombres(p), (QStringList{"R01", "R02"}));
    ASSERT_TRUE(p.booFormatos_Cargar(b.db, "T"));
    EXPECT_EQ(nombres(p), (QStringList{"A3", "B1", "C2"}));
}

// Rows without a record type make no format and raise no box, so the single box counted here
// belongs to the repeated field name. That box does not fail the load, which still returns true.
TEST(clsProcesadorFicheros, EmptyOrNullRecordTypesAndRepeatedFieldNames) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    Base b;
    b.crear("T");
    b.fila("T", {vb::Null(), 1, "HUERFANO", "TXT", 4, "", "", "0"});
    b.fila("T", {"", 1, "VACIO", "TXT", 4, "", "", "0"});
    b.fila("T", {"R9", 1, "A", "TXT", 2, "", "", "0"});
    b.fila("T", {"R9", 2, "A", "TXT", 5, "", "", "0"});
    b.fila("T", {"R9", 3, "B", "TXT", 3, "", "", "0"});
    clsProcesadorFicheros p;
    h.answerMessage(ui::Answer::OK);  // the format's own box for the second "A"
    EXPECT_TRUE(p.booFormatos_Cargar(b.db, "T"));
    EXPECT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(nombres(p), QStringList{"R9"});
    // The first "A" keeps its width of 2; the second, 5 wide, is dropped. B comes after the
    // repeated row and is still loaded.
    EXPECT_EQ(p.lngLongitudCampo("R9", "", "A"), 2);
    EXPECT_EQ(p.lngLongitudCampo("R9", "", "B"), 3);
}

TEST(clsProcesadorFicheros, ATableShortOfItsFieldsFailsTheLoadButNotTheNextFormat) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    Base b;
    b.crear("T");
    // GRUPO announces three fields, but only U and V follow before the record type changes to B1.
    // The group must not take W from the next format to make up its number.
    b.fila("T", {"A1", 1, "GRUPO", "2", 3, "", "", "TAB"});
    b.fila("T", {"A1", 2, "U", "TXT", 1, "", "", "0"});
    b.fila("T", {"A1", 3, "V", "TXT", 1, "", "", "0"});
    b.fila("T", {"B1", 1, "W", "TXT", 4, "", "", "0"});
    clsProcesadorFicheros p;
    h.answerMessage(ui::Answer::OK, "No se cargó correctamente la tabla 'GRUPO' del formato 'A1'.");
    EXPECT_FALSE(p.booFormatos_Cargar(b.db, "T"));
    // The false result does not mean an empty collection: A1 stays listed beside B1, so a caller
    // has to look at the return value to learn that something went wrong.
    EXPECT_EQ(nombres(p), (QStringList{"A1", "B1"}));
    EXPECT_EQ(p.lngLongitudCampo("B1", "", "W"), 4);  // a field of B1, not of the group
}

TEST(clsProcesadorFicheros, AMissingTableIsReportedWithTheStatement) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    Base b;
    clsProcesadorFicheros p;
    // Two boxes come from one failure: first the one titled "Consulta Base Datos", then the one
    // that names the table and quotes the statement. The answers are queued in that order.
    h.answerMessage(ui::Answer::OK);
    h.answerMessage(ui::Answer::OK, "Error al recuperar los formatos de la tabla 'NO_HAY'.\n"
                                    "SELECT DISTINCT [TIPO_REG] FROM [NO_HAY] ORDER BY [TIPO_REG]");
    EXPECT_FALSE(p.booFormatos_Cargar(b.db, "NO_HAY"));
    EXPECT_EQ(h.messages().front().title, "Consulta Base Datos");
    EXPECT_EQ(p.colFormatos()->Count(), 0);
}

// The table name is pasted into the statement; only a plain name gets there.
// The record type travels bound, so an apostrophe in it is just a character.
TEST(clsProcesadorFicheros, TableNamesAreCheckedAndRecordTypesBound) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    Base b;
    b.crear("T");
    b.fila("T", {"O'B", 1, "CAMPO", "TXT", 6, "", "", "0"});
    clsProcesadorFicheros p;
    ASSERT_TRUE(p.booFormatos_Cargar(b.db, "T"));
    EXPECT_EQ(nombres(p), QStringList{"O'B"});
    EXPECT_EQ(p.lngLongitudCampo("O'B", "", "CAMPO"), 6);

    // Brackets, semicolons and a leading blank are all refused, even where the rest of the name is
    // the existing table T.
    for (const char* mala : {"T]; DROP TABLE [T", "T]", "", " T", "T;"}) {
        h.answerMessage(ui::Answer::OK, "Nombre de tabla no válido");
        EXPECT_FALSE(p.booFormatos_Cargar(b.db, mala)) << mala;
        // The processor held O'B from the load above, so a count of 0 also shows that a refused
        // name empties what was loaded before.
        EXPECT_EQ(p.colFormatos()->Count(), 0);
    }
    // T is still there, so the DROP text inside the first name was not run.
    EXPECT_TRUE(b.db->hasTableDef("T"));
}

// A store that is not a database: the storage interface of the definitions
// database implements the same two calls.
class AlmacenFijo : public AlmacenFormatos {
public:
    // Statements and parameters are kept in call order, one entry in each list per call, so index
    // 1 in both belongs to the second call.
    QStringList sentencias;
    QList<QVariantList> parametros;
    bool booRecuperarDatosSQL(const QString& sql, const QVariantList& params, vb::Collection& datos) override {
        sentencias << sql;
        parametros << params;
        auto fila = vb::Collection::create();
        // The two calls are told apart by their parameters: the query for record types has none,
        // the query for one type's fields carries that type. Either way the answer is a single
        // row.
        if (params.isEmpty()) {
            fila->Add(QString("z9"), "tipo_reg");
        } else {
            // Values as the storage may deliver them: numbers and Null, lower-case names.
            fila->Add(QString("CAMPO"), "nombre");
            fila->Add(QString("TXT"), "tipo_dato");
            fila->Add(7.0, "longitud");
            for (const char* c : {"val_def", "descripcion", "objeto", "propiedad", "tipo_visor", "define_reg",
                                  "obligatorio"})
                fila->Add(vb::Null(), c);
            fila->Add(QVariant(0), "contador");
        }
        datos.Add(fila);
        return true;
    }
};

TEST(clsProcesadorFicheros, AnyStoreServesThroughTheStorageInterface) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    AlmacenFijo almacen;
    clsProcesadorFicheros p;
    ASSERT_TRUE(p.booFormatos_Cargar(almacen, "MI_FORMATO_LOG"));
    // The load makes exactly two calls here: one for the list of types and one for the fields of
    // the only type returned.
    EXPECT_EQ(almacen.sentencias,
              (QStringList{"SELECT DISTINCT [TIPO_REG] FROM [MI_FORMATO_LOG] ORDER BY [TIPO_REG]",
                           "SELECT * FROM [MI_FORMATO_LOG]  WHERE [TIPO_REG]=? ORDER BY [ORDEN]"}));
    // The parameter keeps the spelling the store delivered, "z9", while the format is listed as
    // "Z9". Binding the upper-case form could miss rows in a store that compares case.
    EXPECT_EQ(almacen.parametros.at(1), QVariantList{QString("z9")});
    EXPECT_EQ(nombres(p), QStringList{"Z9"});
    // Neither the format name nor the field name depends on case, and the length delivered as the
    // number 7.0 reads back as 7.
    EXPECT_EQ(p.lngLongitudCampo("z9", "", "campo"), 7);
}

TEST(clsProcesadorFicheros, LoadsThroughTheStorageInterfaceOfTheDefinitionsDatabase) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    Base b;
    b.entrada();
    const QString ruta = b.db->Name();
    // The path is read before closing, and the database is closed so that the next connection
    // opens the file by itself. Base must outlive this use, because its QTemporaryDir deletes the
    // folder when destroyed.
    b.db->Close();
    clsInterfazAlmacDAO36 almac;
    ASSERT_TRUE(almac.booConectar(ruta, false, true, 0));
    AlmacenFormatosAlmac almacen(almac);
    clsProcesadorFicheros p;
    ASSERT_TRUE(p.booFormatos_Cargar(almacen, "MI_FORMATO_ENTRADA"));
    EXPECT_EQ(nombres(p), (QStringList{"R01", "R02"}));
    EXPECT_EQ(p.strFormato(tablaformatos::kR02), "R02");
    EXPECT_EQ(p.lngLongitudCampo("R02", "LINEAS", "VALOR"), 3);

    h.answerMessage(ui::Answer::OK);
    h.answerMessage(ui::Answer::OK, "Error al recuperar los formatos de la tabla 'NO_HAY'.");
    EXPECT_FALSE(p.booFormatos_Cargar(almacen, "NO_HAY"));
}

TEST(clsProcesadorFicheros, AddingRenamingAndRemovingFormats) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    clsProcesadorFicheros p;
    for (const char* n : {"A3", "B1", "C2"}) ASSERT_TRUE(p.booAgregarFormato(n));
    EXPECT_FALSE(p.booAgregarFormato(""));
    EXPECT_TRUE(h.messages().empty());
    // A code counts as repeated after case and outer blanks are ignored, so all three spellings
    // collide with B1.
    for (const char* repetido : {"B1", "b1", " B1 "}) {
        h.answerMessage(ui::Answer::OK, "Ya hay un formato con el mismo código");
        EXPECT_FALSE(p.booAgregarFormato(repetido));
    }

    // Renaming stores the new code in upper case and keeps the position: B9 stands where B1 stood,
    // between A3 and C2.
    EXPECT_TRUE(p.booModificarFormato("B1", "b9"));
    EXPECT_EQ(nombres(p), (QStringList{"A3", "B9", "C2"}));

    // The log is cleared so that the indexes below start at this call's boxes. A clash with an
    // existing code raises two, and the list is left as it was.
    h.clear();
    h.answerMessage(ui::Answer::OK);
    h.answerMessage(ui::Answer::OK, "El Formato C2 definido existe");
    EXPECT_FALSE(p.booModificarFormato("B9", "C2"));
    ASSERT_EQ(h.messages().size(), 2u);
    EXPECT_EQ(h.messages()[0].title, "Modificar Formato");
    EXPECT_EQ(h.messages()[1].title, "Error del Formato");
    EXPECT_EQ(nombres(p), (QStringList{"A3", "B9", "C2"}));

    h.clear();
    h.answerMessage(ui::Answer::OK, "Argumento o llamada a procedimiento no válida");
    EXPECT_FALSE(p.booModificarFormato("NO", "D4"));
    EXPECT_EQ(h.messages().size(), 1u);

    h.answerMessage(ui::Answer::OK, "No existe NO' en la Colección de Formatos");
    EXPECT_FALSE(p.booBorrarFormato("NO"));
    EXPECT_TRUE(p.booBorrarFormato("b9"));
    EXPECT_EQ(nombres(p), (QStringList{"A3", "C2"}));

    // The collection passed in is emptied before it is filled: "viejo" is gone and only the codes
    // remain.
    vb::Collection lista;
    lista.Add(QString("viejo"));
    p.ColeccionFormato(lista);
    EXPECT_EQ(testsupport::texts(lista), (QStringList{"A3", "C2"}));
}

TEST(clsProcesadorFicheros, LookupsByPositionAndName) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    Base b;
    b.entrada();
    clsProcesadorFicheros p;
    ASSERT_TRUE(p.booFormatos_Cargar(b.db, "MI_FORMATO_ENTRADA"));
    // Positions run from 1 to the number of formats, here 2. Both 0 and 3 fall outside and give
    // empty text without a box.
    EXPECT_EQ(p.strNombreFormato(0), "");
    EXPECT_EQ(p.strNombreFormato(3), "");
    EXPECT_EQ(p.lngLongitudCampo("R02", "LINEAS", "VALOR"), 3);
    EXPECT_EQ(p.lngContadorCampo("r01", "IMPORTE"), 27);
    EXPECT_EQ(p.lngNumFilasTabla("R02", "LINEAS"), 2);
    EXPECT_TRUE(h.messages().empty());

    h.answerMessage(ui::Answer::OK, "Nombre de Formato vácio");
    EXPECT_EQ(p.lngNumFilasTabla("", "LINEAS"), 0);
    EXPECT_EQ(h.messages().back().title, "Número Filas Tabla");
    h.answerMessage(ui::Answer::OK, "Argumento o llamada a procedimiento no válida");
    EXPECT_EQ(p.lngNumFilasTabla("R07", "LINEAS"), 0);
    // This title ends in a blank, unlike the one for a missing format name above, so the two
    // failures can be told apart by title.
    EXPECT_EQ(h.messages().back().title, "Número Filas Tabla ");
    h.answerMessage(ui::Answer::OK);
    EXPECT_EQ(p.lngContadorCampo("R07", "IMPORTE"), 0);
    EXPECT_EQ(h.messages().back().title, "Contador Campo");

    vb::Collection conSin;
    EXPECT_TRUE(p.booFormat_Con_Sin_Tabla(conSin));
    // The result is keyed by format name, and its TAB item tells R02, which holds the table
    // LINEAS, from R01, which has none.
    EXPECT_EQ(conSin.collection("R01")->Item("TAB").toString(), "");
    EXPECT_EQ(conSin.collection("R02")->Item("TAB").toString(), "TAB");

    h.answerMessage(ui::Answer::OK, "Argumento o llamada a procedimiento no válida");
    h.answerMessage(ui::Answer::OK, "No se encuentra el formato 'R07'");
    p.InsertarCampoVacio("R07", "NIF");
    EXPECT_EQ(h.messages().back().title, "");
    EXPECT_EQ(h.messages().back().icon, ui::Icon::None);
}

TEST(clsProcesadorFicheros, ValuesToFixedFileText) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    vb::ScopedRegional espanol{vb::RegionalSettings{}};
    struct Caso {
        // The amount is given in ten-thousandths, the scale in which Currency stores it: 12345000
        // is 1234.5, and two decimals make it "1234,50".
        qint64 diezmilesimas;
        qint16 decimales;
        const char* separador;
        const char* texto;
    } casos[] = {
        {12345000, 2, ",", "1234,50"},  {-5000, 3, ".", "-0.500"},     {70000, 0, "", "7,"},
        {-12345678, 2, ",", "-1234,57"}, {0, 3, ".", "0.000"},          {1250, 2, ".", "0.13"},
        {50, 2, ".", "0.01"},            {49, 2, ".", "0.00"},          {15000, 0, ".", "2."},
        {12345, 6, "", "1,234500"},      {10000, 1, "/;", "1/0"},
    };
    // Halves round away from zero: 1250 is 0.125 and gives "0.13", where rounding to even would
    // give 0.12. 50 is 0.005 and gives "0.01", while 49 gives "0.00". The separator is written
    // even with no decimals, as in "2.", and only the first character of "/;" is used.
    for (const Caso& c : casos) {
        // The expected text is the same for both values of the flag, negative amounts included.
        for (bool consigno : {false, true})
            EXPECT_EQ(clsProcesadorFicheros::strCUR_FIC(vb::Currency::fromRaw(c.diezmilesimas), c.decimales,
                                                        c.separador, consigno),
                      c.texto)
                << c.diezmilesimas << " " << c.decimales;
    }
    EXPECT_EQ(clsProcesadorFicheros::strLNG_FIC(-42), "-42");
    EXPECT_EQ(clsProcesadorFicheros::strLNG_FIC(0), "0");
    EXPECT_EQ(clsProcesadorFicheros::strBOO_FIC_SN(true), "S");
    EXPECT_EQ(clsProcesadorFicheros::strBOO_FIC_SN(false), "N");
    EXPECT_EQ(clsProcesadorFicheros::strBOO_FIC_X(true), "X");
    EXPECT_EQ(clsProcesadorFicheros::strBOO_FIC_X(false), " ");
}

}  // namespace
