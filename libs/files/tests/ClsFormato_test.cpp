/*
 * Exercises a fixed-width record format from declaration to use: elements are added in order,
 * booAgregar_LngIni_Campos works out where each one starts, and then records are built from
 * values, split back into values, verified and listed. The same data travels through several
 * layouts, by counter, object, place or field name, and the tests check that the different routes
 * agree with each other. Notices reach a ui::ScriptedHandler, whose answers are queued just before
 * the call that shows the box, or which is set lenient where the boxes are not scripted one by
 * one. Most expectations rest on one 37-character sample record shared through Fixture.
 */
#include "libs/files/ClsFormato.h"
#include "libs/files/clsTabla.h"
#include "filas.h"

#include <gtest/gtest.h>

using filas::fila;
using testsupport::texts;

namespace {

// R01 (3) + NIF (9, mandatory) + IMPORTE (CENT+- 8, counter 27) + a table of
// 3 rows of CASILLA (NUM 2) and VALOR (NUM 3) + PIE (TXT 2).
struct Fixture {
    // The order of these three members matters: scope takes h by reference, so h has to be built
    // before it and destroyed after it.
    ClsFormato f;
    ui::ScriptedHandler h;
    ui::ScopedHandler scope{h};

    // The order of the additions is the order of the record, so the table has to go in between
    // IMPORTE and PIE. Positions are worked out last, once the table has both its fields, since
    // everything behind the table depends on its full width.
    Fixture() {
        f.strNombre(" r01 ");
        add({{"NOMBRE", "TIPO"}, {"TIPO_DATO", "TXT"}, {"LONGITUD", "3"}, {"VAL_DEF", "R01"}, {"DEFINE_REG", "S"}});
        add({{"NOMBRE", "nif"}, {"TIPO_DATO", "TXT"}, {"LONGITUD", "9"}, {"OBLIGATORIO", "S"}, {"OBJETO", "DECLARANTE"},
             {"PROPIEDAD", "NIF"}, {"CONTADOR", "1"}});
        add({{"NOMBRE", "IMPORTE"}, {"TIPO_DATO", "CENT+-"}, {"LONGITUD", "8"}, {"CONTADOR", "27"},
             {"OBJETO", "DEC130"}, {"PROPIEDAD", "IMPORTE"}, {"DESCRIPCION", "Importe"}});
        auto t = std::make_shared<clsTabla>();
        // For a table the field columns carry other meanings: TIPO_DATO gives the number of rows
        // and LONGITUD the number of fields in a row, not a width. Here that is 3 rows of 2
        // fields.
        t->AsignarPropiedades(fila({{"NOMBRE", "Lineas"}, {"TIPO_DATO", "3"}, {"LONGITUD", "2"}, {"CONTADOR", "TAB"}}));
        f.AgregarTabla(t);
        // Comes back with the number of fields the table still expects. It starts at -1 so that a
        // call leaving it untouched cannot pass for a result; the two additions bring it to 1 and
        // then 0.
        qint16 restantes = -1;
        f.AgregarCampoTabla("LINEAS", fila({{"NOMBRE", "CASILLA"}, {"TIPO_DATO", "NUM"}, {"LONGITUD", "2"}}), "R01", "T",
                            restantes);
        EXPECT_EQ(restantes, 1);
        f.AgregarCampoTabla("LINEAS", fila({{"NOMBRE", "VALOR"}, {"TIPO_DATO", "NUM"}, {"LONGITUD", "3"}}), "R01", "T",
                            restantes);
        EXPECT_EQ(restantes, 0);
        add({{"NOMBRE", "PIE"}, {"TIPO_DATO", "TXT"}, {"LONGITUD", "2"}});
        EXPECT_TRUE(f.booAgregar_LngIni_Campos());
    }
    // Each addition is checked here, so a refused field shows up while the fixture is being set up
    // rather than as a wrong position later.
    void add(filas::Columnas c) { EXPECT_TRUE(f.booAgregarCampo(fila(c), "R01", "T")); }

    // One table row, keyed by the bare field names without a row number. The row's place in the
    // outer collection tells which row it is.
    vb::CollectionPtr filaTabla(const QString& casilla, const QString& valor) {
        auto r = vb::Collection::create();
        r->Add(casilla, "CASILLA");
        r->Add(valor, "VALOR");
        return r;
    }
};

// Written in pieces so that the table rows can be seen: "02002" is row 2, CASILLA 02 and VALOR
// 002. Counted from 1, the fields start at 1, 4, 13, 21 (table) and 36. QString offsets count from
// 0, so the tests that cut or patch the record use one less.
const QString kRegistro = QStringLiteral("R0112345678Z+0001250" "01001" "02002" "03003" "PI");
// kRegistro's fields, in the layout's order, and their values.
const QStringList kCamposRegistro{"TIPO", "NIF", "IMPORTE", "CASILLA1", "VALOR1", "CASILLA2", "VALOR2",
                                  "CASILLA3", "VALOR3", "PIE"};
const QStringList kValoresRegistro{"R01", "12345678Z", "+0001250", "01", "001", "02", "002", "03", "003", "PI"};

TEST(ClsFormato, LengthsAndPositions) {
    Fixture x;
    // The name was given as " r01 "; it is kept trimmed and in capitals.
    EXPECT_EQ(x.f.strNombre(), "R01");
    // The table counts with all its rows: 3 rows of 2 + 3 characters make the 15, and the total is
    // 37.
    EXPECT_EQ(x.f.lnglongitud(), 3 + 9 + 8 + 15 + 2);
    EXPECT_EQ(kRegistro.size(), x.f.lnglongitud());
    EXPECT_TRUE(x.f.booTieneTabla());
    // An empty table name asks for a field outside any table. Field and table names are found
    // whatever their case.
    EXPECT_EQ(x.f.lngLongitudCampo("", "importe"), 8);
    EXPECT_EQ(x.f.lngLongitudCampo("lineas", "VALOR"), 3);
    EXPECT_EQ(x.f.lngContadorCampo("Importe"), 27);
    EXPECT_EQ(x.f.lngNumFilasTabla("LINEAS"), 3);
    // The table starts at 21 and a row takes 5 characters, so row 3 starts at 31; CASILLA fills 31
    // and 32, which puts VALOR at 33. Rows are counted from 1.
    EXPECT_EQ(x.f.tabla("LINEAS")->Item("VALOR")->lngPosicionInicial(3), 21 + 2 * 5 + 2);
}

TEST(ClsFormato, IdentificationIgnoresCaseAndBlanks) {
    Fixture x;
    EXPECT_TRUE(x.f.booIdentificarRegistro(kRegistro));
    // Only the identifying field is compared, so a record that holds nothing but its first three
    // characters is still recognised.
    EXPECT_TRUE(x.f.booIdentificarRegistro("r01"));
    EXPECT_FALSE(x.f.booIdentificarRegistro("R02" + kRegistro.mid(3)));

    // A format without identifying fields takes every record, whatever its length.
    ClsFormato libre;
    EXPECT_TRUE(libre.booAgregarCampo(fila({{"NOMBRE", "A"}, {"TIPO_DATO", "TXT"}, {"LONGITUD", "5"}}), "X", "T"));
    EXPECT_TRUE(libre.booAgregar_LngIni_Campos());
    EXPECT_TRUE(libre.booIdentificarRegistro(""));

    // A constant field compared trimmed: " ab" within a 4-character field.
    ClsFormato corrido;
    EXPECT_TRUE(corrido.booAgregarCampo(
        fila({{"NOMBRE", "K"}, {"TIPO_DATO", "TXT"}, {"LONGITUD", "4"}, {"VAL_DEF", "AB"}, {"DEFINE_REG", "S"}}), "X", "T"));
    EXPECT_TRUE(corrido.booAgregar_LngIni_Campos());
    // The field covers the first four characters, " ab ", which become "AB" once trimmed and put
    // in capitals. What follows the field plays no part.
    EXPECT_TRUE(corrido.booIdentificarRegistro(" ab xyz"));
}

// The key compared trimmed and in capitals, letters beyond ASCII and
// blanks beyond the space included.
TEST(ClsFormato, IdentificationByKeyTextsOfEveryKind) {
    struct Caso {
        const char* clave;
        const char16_t* registro;
        bool identificado;
    };
    // The field is 4 wide, so "ñ1  x" is compared as "Ñ1" and its last character is left out. The
    // match is on the whole key: "ab" does not satisfy "ABC", and N does not stand for Ñ. A record
    // shorter than the field can still match, as "áb" does, but an empty one cannot match a key
    // that has text.
    const Caso casos[] = {
        {"AB", u"ab  x", true},         {"AB", u"aC  x", false},      {"ABC", u"ab  x", false},
        {"Ñ1", u"ñ1  x", true},         {"Ñ1", u"N1  x", false},      {"É", u" é  x", true},
        {"AB", u" ab x", true},    {"A-1", u"a-1 x", true},      {"A-1", u"a_1 x", false},
        {"ÁB", u"áb", true},            {"AB", u"", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QString::fromUtf16(c.registro).toStdString());
        ClsFormato f;
        ASSERT_TRUE(f.booAgregarCampo(fila({{"NOMBRE", "K"},
                                            {"TIPO_DATO", "TXT"},
                                            {"LONGITUD", "4"},
                                            {"VAL_DEF", c.clave},
                                            {"DEFINE_REG", "S"}}),
                                      "X", "T"));
        ASSERT_TRUE(f.booAgregar_LngIni_Campos());
        EXPECT_EQ(f.booIdentificarRegistro(QString::fromUtf16(c.registro)), c.identificado);
    }
}

TEST(ClsFormato, ExtractAndAssign) {
    Fixture x;
    EXPECT_EQ(x.f.strExtraerCampo(kRegistro, "importe", "", 0), "+0001250");
    EXPECT_EQ(x.f.strExtraerCampo(kRegistro, "VALOR", "LINEAS", 2), "002");
    // IMPORTE fills positions 13 to 20. With 15 characters only part of it is there, and the
    // result is empty rather than the fragment; with 20 the field is complete and is read,
    // although nothing follows it.
    EXPECT_EQ(x.f.strExtraerCampo(kRegistro.left(15), "IMPORTE", "", 0), "");  // record ends inside the field
    EXPECT_EQ(x.f.strExtraerCampo(kRegistro.left(20), "IMPORTE", "", 0), "+0001250");

    QString registro = kRegistro;
    QString mensaje;
    // The value is turned into hundredths and padded after its sign: -3.5 is 350 hundredths, so
    // the 8 characters are "-0000350". The record is changed in place, at offset 12 for position
    // 13.
    EXPECT_TRUE(x.f.BooAsignarValor(registro, "-3.5", "IMPORTE", "", 0, false, mensaje));
    EXPECT_EQ(registro.mid(12, 8), "-0000350");
    // Row 3 of VALOR starts at position 33, which is offset 32. The table name is accepted with
    // blanks around it and in small letters.
    EXPECT_TRUE(x.f.BooAsignarValor(registro, "9", "VALOR", " lineas ", 3, false, mensaje));
    EXPECT_EQ(registro.mid(32, 3), "009");

    x.h.answerMessage(ui::Answer::OK, "El Nombre del Campo NOPE no existe en el Formato R01");
    // Kept to show that a refused assignment leaves the record exactly as it was.
    const QString antes = registro;
    EXPECT_FALSE(x.f.BooAsignarValor(registro, "1", "NOPE", "", 0, false, mensaje));
    EXPECT_EQ(registro, antes);
    x.h.answerMessage(ui::Answer::OK, "no existe en el Formato");  // a table is not a field
    EXPECT_EQ(x.f.strExtraerCampo(kRegistro, "LINEAS", "", 0), "");
}

TEST(ClsFormato, BuildFromLayouts) {
    Fixture x;
    vb::Collection mac;
    // In the "MAC" layout a value is found under K_ plus the field's counter, so IMPORTE, with
    // counter 27, is read from K_27. The table is found under its own name and its rows by their
    // place.
    mac.Add(QString("12345678Z"), "K_1");
    mac.Add(QString("12.5"), "K_27");
    auto lineas = vb::Collection::create();
    lineas->Add(x.filaTabla("1", "1"));
    mac.Add(lineas, "LINEAS");
    // Rows 2 and 3 are absent: written with each field's default text.
    EXPECT_EQ(x.f.strConstruirRegistro(mac, "MAC"), "R0112345678Z+0001250" "01001" "00000" "00000" "  ");

    vb::Collection vac;
    vac.Add(vb::Collection::create(), "LINEAS");
    x.h.setLenient();  // mandatory NIF without value shows its boxes
    // Even with no values at all the record keeps its full length, each field filling its own
    // width, so the fields behind an empty one do not move.
    EXPECT_EQ(x.f.strConstruirRegistro(vac, "VAC").size(), x.f.lnglongitud());
}

TEST(ClsFormato, RefusedValueIsNeverBuiltIntoARecord) {
    Fixture x;
    vb::Collection mac;
    mac.Add(QString("12345678Z"), "K_1");
    // Hundredths hold two decimals, and 12.345 is refused instead of being rounded or cut.
    mac.Add(QString("12.345"), "K_27");  // three decimals for a hundredths field
    mac.Add(vb::Collection::create(), "LINEAS");
    x.h.answerMessage(ui::Answer::OK, "para campo en centieuros con signo 'IMPORTE'");
    bool rechazado = false;
    // One refused field empties the whole result. The flag tells this apart from a format that has
    // no fields, which also builds an empty text.
    EXPECT_EQ(x.f.strConstruirRegistro(mac, "MAC", &rechazado), "");
    EXPECT_TRUE(rechazado);
}

TEST(ClsFormato, SplitIntoLayouts) {
    Fixture x;
    vb::Collection mao, map, macL;
    // "MAO" groups the values by object and, inside each group, by property. The values are the
    // raw text of the record, sign and zeros included, not converted amounts.
    EXPECT_TRUE(x.f.booCargar_Maestro(kRegistro, mao, "MAO"));
    EXPECT_EQ(mao.collection("DECLARANTE")->Item("NIF").toString(), "12345678Z");
    EXPECT_EQ(mao.collection("DEC130")->Item("IMPORTE").toString(), "+0001250");
    EXPECT_TRUE(x.f.booCargar_Maestro(kRegistro, map, "MAP"));
    EXPECT_EQ(map.Count(), 2);  // the table's fields have no object
    EXPECT_TRUE(x.f.booCargar_Maestro(kRegistro, macL, "MAC"));
    // Only the fields with a counter are loaded here, so R01, PIE and the table's fields leave no
    // key.
    EXPECT_EQ(macL.Keys(), (QStringList{"K_1", "K_27"}));
    x.h.answerMessage(ui::Answer::OK);  // the same record twice into one MAC
    // K_1 is already taken by the first load, so the second is refused with a notice and the
    // collection keeps its two entries.
    EXPECT_FALSE(x.f.booCargar_Maestro(kRegistro, macL, "MAC"));
    EXPECT_EQ(x.h.messages().back().title, "Carga Maestro");
    EXPECT_EQ(macL.Count(), 2);
    {
        // Two fields of one counter: the second is refused into an empty MAC too.
        Fixture y;
        // Takes the counter that IMPORTE already has, so the clash lies within the format itself
        // and shows up on the very first load.
        y.add({{"NOMBRE", "OTRO"}, {"TIPO_DATO", "TXT"}, {"LONGITUD", "1"}, {"CONTADOR", "27"}});
        vb::Collection repetido;
        y.h.answerMessage(ui::Answer::OK);
        EXPECT_FALSE(y.f.booCargar_Maestro(QString(kRegistro) + "X", repetido, "MAC"));
        ASSERT_FALSE(y.h.messages().empty());
        EXPECT_EQ(y.h.messages().back().title, "Carga Maestro");
        // The entries loaded before the clash stay in the collection; a refused load does not take
        // them back.
        EXPECT_EQ(repetido.Keys(), (QStringList{"K_1", "K_27"}));
    }

    x.h.answerMessage(ui::Answer::OK);  // the same record twice into one MAO
    EXPECT_FALSE(x.f.booCargar_Maestro(kRegistro, mao, "MAO"));
    EXPECT_EQ(x.h.messages().back().title, "Carga Maestro");

    vb::Collection col;
    // An old entry is left in on purpose: the count below would be 8 if it survived.
    col.Add(QString("viejo"));
    EXPECT_TRUE(x.f.booObtenerValorCampoTabla(kRegistro, col));
    EXPECT_EQ(col.Count(), 3 + 3 + 1);  // emptied first; three fields, one collection per row, the last field
    // Entry 4 is row 1 of the table, after the three leading fields. Inside a row the values go by
    // place, CASILLA first and VALOR second.
    EXPECT_EQ(col.collection(4)->Item(2).toString(), "001");
    vb::Collection pares;
    EXPECT_TRUE(x.f.booFTO_CamposValoresCOL(kRegistro, pares));
    // Here the table is laid flat: 4 plain fields and 3 rows of 2. The row number is added to the
    // field name, so entry 4 is CASILLA1 and entry 9 is VALOR3.
    EXPECT_EQ(pares.Count(), 4 + 6);
    EXPECT_EQ(pares.collection(4)->Item("CAMPO").toString(), "CASILLA1");
    EXPECT_EQ(pares.collection(9)->Item("VALOR").toString(), "003");
}

TEST(ClsFormato, VerificationCollectsEveryFinding) {
    Fixture x;
    vb::Collection errores;
    QString malo = kRegistro;
    // Row 2 starts at 26 and its VALOR at 28, which is offset 27. The field then reads "A12", and
    // the finding gives the position where the field starts, counted from 1.
    malo.replace(27, 2, "A1");         // VALOR of row 2, at 28
    malo.replace(3, 9, "         ");  // NIF blank: present, so not missing
    EXPECT_FALSE(x.f.booVerificarRegistro(malo, errores, nullptr, false));
    // Plain NUM fields of a table always get the numeric test; the walk goes on after a finding.
    EXPECT_EQ(texts(errores), QStringList{"Contenido Alfanumerico en un Campo numérico VALOR 28"});

    // Emptied so that entry 1 below is the first finding of the next record. That record ends at
    // position 3, just before NIF starts, which makes the mandatory field missing and not merely
    // blank.
    errores.Clear();
    EXPECT_FALSE(x.f.booVerificarRegistro(kRegistro.left(3), errores, nullptr, false));
    EXPECT_EQ(errores.Item(1).toString(), "El campo NIFes obligatorio. No tiene valor.");
}

TEST(ClsFormato, EditingTheElementList) {
    Fixture x;
    x.h.answerMessage(ui::Answer::OK);  // duplicate name
    // The new name differs from NIF only in its case, which is enough to make it a duplicate.
    EXPECT_FALSE(x.f.booAgregarCampo(fila({{"NOMBRE", "nif"}, {"TIPO_DATO", "TXT"}, {"LONGITUD", "1"}}), "R01", "T"));
    EXPECT_EQ(x.h.messages().back().title, "Agregar Campo");

    x.f.AgregarCampoVacio("PIE");
    x.h.answerMessage(ui::Answer::OK, "No puede insertar dos Campos vacíos a la vez");
    x.f.AgregarCampoVacio("PIE");
    EXPECT_EQ(x.f.intCamposVacios(), 2);
    // An empty name stands for the empty field added above, and no CPO_KKK entry is left in the
    // collection afterwards.
    EXPECT_TRUE(x.f.booBorrarCampo(""));
    EXPECT_FALSE(x.f.colCampos().Exists("CPO_KKK"));

    ClsFormato vacio;
    // The same deletion on a format without elements finds nothing: it shows a notice and returns
    // false. The other calls on an empty format give zero, false or an empty result without any
    // notice.
    x.h.answerMessage(ui::Answer::OK, "No existe ' ' en la Colección de Formato");
    EXPECT_FALSE(vacio.booBorrarCampo(""));
    vb::Collection lista;
    EXPECT_EQ(vacio.lnglongitud(), 0);
    EXPECT_FALSE(vacio.booTieneTabla());
    EXPECT_FALSE(vacio.booExiste_Si_No_Tabla(lista));
    EXPECT_TRUE(vacio.booGridCampos(lista));
    EXPECT_EQ(lista.Count(), 0);
    EXPECT_EQ(vacio.strConstruirRegistro(lista, "VAC"), "");
}

// Records built and read after each change of the element list follow the
// list as it is then; a copy of a format changes apart from the original.
TEST(ClsFormato, RecordsFollowTheElementListAfterEachChange) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope{h};
    ClsFormato f;
    f.strNombre("R02");
    // Works out the positions again after each addition, since a field put in the middle moves all
    // those behind it. With antesDe given, the new field goes before that one; otherwise it goes
    // last.
    const auto campo = [&](ClsFormato& formato, const char* nombre, const char* tipo, const char* largo,
                           const char* contador, const QString& antesDe = QString()) {
        EXPECT_TRUE(formato.booAgregarCampo(
            fila({{"NOMBRE", nombre}, {"TIPO_DATO", tipo}, {"LONGITUD", largo}, {"CONTADOR", contador}}), "R02", "T",
            antesDe));
        EXPECT_TRUE(formato.booAgregar_LngIni_Campos());
    };
    // Hands the values over under K_1, K_2 and so on, so it matches the fields by counter and not
    // by their place in the list.
    const auto porContador = [](const ClsFormato& formato, const QStringList& valores) {
        vb::Collection datos;
        for (int i = 0; i < valores.size(); ++i) datos.Add(valores[i], QString("K_%1").arg(i + 1));
        return formato.strConstruirRegistro(datos, "MAC");
    };
    const auto leidos = [](const ClsFormato& formato, const QString& registro) {
        QStringList valores;
        EXPECT_TRUE(formato.booValoresCampos(registro, valores));
        return valores;
    };
    campo(f, "A", "TXT", "2", "1");
    campo(f, "B", "NUM", "3", "2");
    // A list of values is matched by place. Text is filled with blanks on the right and numbers
    // with zeros on the left: "x" in 2 characters is "x " and "5" in 3 is "005".
    EXPECT_EQ(f.strConstruirRegistro(QStringList{"x", "5"}), "x 005");
    EXPECT_EQ(porContador(f, {"x", "5"}), "x 005");

    campo(f, "C", "TXT", "1", "3");
    EXPECT_EQ(f.strConstruirRegistro(QStringList{"x", "5", "z"}), "x 005z");
    EXPECT_EQ(porContador(f, {"x", "5", "z"}), "x 005z");
    EXPECT_EQ(leidos(f, "x 005z"), (QStringList{"x ", "005", "z"}));

    campo(f, "D", "TXT", "1", "4", "B");  // before B
    // D has counter 4 but now stands second, and its value is second in the list as well: the
    // place decides here, not the counter.
    EXPECT_EQ(f.strConstruirRegistro(QStringList{"x", "d", "5", "z"}), "x d005z");
    EXPECT_EQ(leidos(f, "x d005z"), (QStringList{"x ", "d", "005", "z"}));

    // The copy is changed first and the original later, and each is built again after the other's
    // change, so elements or positions still shared between them would show up in either
    // direction.
    ClsFormato copia = f;
    EXPECT_TRUE(copia.booBorrarCampo("D"));
    EXPECT_TRUE(copia.booAgregar_LngIni_Campos());
    EXPECT_EQ(copia.strConstruirRegistro(QStringList{"x", "5", "z"}), "x 005z");
    EXPECT_EQ(f.strConstruirRegistro(QStringList{"x", "d", "5", "z"}), "x d005z");

    EXPECT_TRUE(f.booBorrarCampo("A"));
    EXPECT_TRUE(f.booAgregar_LngIni_Campos());
    EXPECT_EQ(f.strConstruirRegistro(QStringList{"d", "5", "z"}), "d005z");
    EXPECT_EQ(leidos(f, "d005z"), (QStringList{"d", "005", "z"}));
    EXPECT_EQ(copia.strConstruirRegistro(QStringList{"x", "5", "z"}), "x 005z");
}

TEST(ClsFormato, Listings) {
    Fixture x;
    vb::Collection informe;
    x.f.ObtenerInforme(informe);
    // The listing opens with three heading lines, so field number n is at index n + 2. The
    // numbering runs on through the table's rows: CASILLA of row 1 is field 4 and PIE is field 10.
    const QStringList l = texts(informe);
    EXPECT_EQ(l.at(0), QString(100, '-'));
    EXPECT_EQ(l.at(1), "    Formato: R01");
    EXPECT_TRUE(l.at(3).startsWith("    1     1     3"));
    EXPECT_TRUE(l.at(6).startsWith("    4    21    22"));   // CASILLA row 1
    EXPECT_TRUE(l.at(11).startsWith("    9    33    35"));  // VALOR row 3
    EXPECT_TRUE(l.at(12).startsWith("   10    36    37"));  // PIE
    EXPECT_EQ(l.last(), "    Formato: R01  tiene longitud de Registro 37");

    vb::Collection datos;
    x.f.ObtenerDatosFormato(datos);
    EXPECT_EQ(datos.Count(), 4 + 6);
    EXPECT_EQ(datos.collection(1)->Item(1).toString(), "R01");
    EXPECT_EQ(datos.collection(1)->Item(2).toInt(), 0);  // the first field is number 0 here

    vb::Collection grid;
    x.h.answerMessage(ui::Answer::OK, "Esta intentando cargar una Tabla en un Grid Campos");
    EXPECT_FALSE(x.f.booGridCampos(grid));
    // The table brings a notice and a false result, yet the grid still holds 4 entries, as many as
    // the fixture has fields outside its table.
    EXPECT_EQ(grid.Count(), 4);
}

TEST(ClsTabla, DeclarationAndRows) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    clsTabla t;
    t.AsignarPropiedades(fila({{"NOMBRE", " abc "}, {"TIPO_DATO", "10"}, {"LONGITUD", "3"}}));
    EXPECT_EQ(t.strNombre(), "ABC");
    EXPECT_EQ(t.lngFilas(), 10);
    for (const char* n : {"A", "B", "C"})
        t.AgregarCampo(fila({{"NOMBRE", n}, {"TIPO_DATO", "TXT"}, {"LONGITUD", "1"}}), "F", "T");
    // LONGITUD "3" limits the table to three fields; the fourth is refused with this notice and
    // the count stays at 3.
    h.answerMessage(ui::Answer::OK, "La tabla 'ABC' ya tiene los campos que necesita.");
    t.AgregarCampo(fila({{"NOMBRE", "D"}, {"TIPO_DATO", "TXT"}, {"LONGITUD", "1"}}), "F", "T");
    EXPECT_EQ(t.intCampos(), 3);

    const QString resumen = t.strResumenTabla("12", "|");
    EXPECT_EQ(resumen.size(), 56);
    // The columns have fixed widths: the name takes 33 characters with its leading blank, so "
    // ABC" is followed by 29 more, and the whole line is 56 long.
    EXPECT_EQ(resumen, " 12   | TAB | ABC" + QString(29, ' ') + "|  10 |  3");

    clsTabla sinFilas;
    sinFilas.AsignarPropiedades(fila({{"NOMBRE", "X"}, {"TIPO_DATO", "muchas"}, {"LONGITUD", "0"}}));
    // A number of rows that is not numeric counts as zero, which gives the table no length.
    EXPECT_EQ(sinFilas.lngFilas(), 0);
    EXPECT_EQ(sinFilas.lngLongRealTabla(), 0);

    // Goes in as the last number already used and comes out as the last one written: 2 rows of 3
    // fields take the numbers 5 to 10.
    qint16 n = 4;
    vb::Collection informe;
    clsTabla dos;
    dos.AsignarPropiedades(fila({{"NOMBRE", "D"}, {"TIPO_DATO", "2"}, {"LONGITUD", "3"}}));
    for (const char* c : {"A", "B", "C"})
        dos.AgregarCampo(fila({{"NOMBRE", c}, {"TIPO_DATO", "TXT"}, {"LONGITUD", "1"}}), "F", "T");
    // Goes in as the table's first position and comes out as the first one after it: 6 fields of 1
    // character move it from 1 to 7.
    long pos = 1;
    EXPECT_TRUE(dos.booAgregar_LngIni_Campos(pos));
    EXPECT_EQ(pos, 7);
    dos.ObtenerInforme(informe, n);
    EXPECT_EQ(n, 10);
    EXPECT_TRUE(texts(informe).at(0).startsWith("    5"));
}

// The record builder appends each field's text to the record as it is made;
// the field's own reader makes the same text apart. Both must give the same
// record, the same refusal and the same notices, for every kind of field and
// the values that reach the edges of the codec.
TEST(ClsFormato, CounterRecordEqualsTheFieldTextsJoined) {
    ClsFormato f;
    f.strNombre("TODOS");
    vb::Collection tipos;
    ClsCampo::ObtenerListaTipos(tipos);
    QStringList nombres;
    int contador = 0;
    for (const QVariant& t : tipos) {
        const QString tipo = t.toString();
        ++contador;
        const QString nombre = QStringLiteral("C_") + tipo;
        nombres << nombre;
        // One value is tried on every kind, so the widths are wide enough to let the value, and
        // not the room, decide in most cases. TXT gets 255, which the 300-character value still
        // exceeds.
        const QString largo = tipo == "TXT" ? "255" : tipo.contains("NE+") ? "6" : "17";
        EXPECT_TRUE(f.booAgregarCampo(fila({{"NOMBRE", nombre}, {"TIPO_DATO", tipo}, {"LONGITUD", largo},
                                              {"CONTADOR", QString::number(contador)},
                                              {"OBLIGATORIO", tipo == "TXT" ? "S" : ""}}),
                                      "F", "T"));
    }
    // Besides: a field without counter (its default), one whose counter the
    // layout lacks (a notice) and a short text field.
    EXPECT_TRUE(f.booAgregarCampo(fila({{"NOMBRE", "FIJO"}, {"TIPO_DATO", "TXT"}, {"LONGITUD", "3"}, {"VAL_DEF", "r01"}}),
                                  "F", "T"));
    EXPECT_TRUE(f.booAgregarCampo(fila({{"NOMBRE", "AUSENTE"}, {"TIPO_DATO", "NUM+-"}, {"LONGITUD", "5"},
                                        {"CONTADOR", "99"}}),
                                  "F", "T"));
    // Shares counter 1 with the first kind, so a single entry of the layout feeds two fields of
    // different type and width.
    EXPECT_TRUE(f.booAgregarCampo(fila({{"NOMBRE", "CORTO"}, {"TIPO_DATO", "TXT"}, {"LONGITUD", "2"}, {"CONTADOR", "1"}}),
                                  "F", "T"));
    nombres << "FIJO" << "AUSENTE" << "CORTO";
    EXPECT_TRUE(f.booAgregar_LngIni_Campos());

    // Chosen for the edges: values of one hundredth and less, a signed zero, an N prefix, empty
    // and null texts, a null variant, a plain number, fourteen whole digits, letters beyond ASCII,
    // control characters and surrounding blanks.
    const QVariant valores[] = {
        QString("0.5"), QString("-0.5"), QString("12.5"), QString("-12.5"), QString("0.005"), QString("-0.005"),
        QString("7"), QString("-7"), QString("+0"), QString("N5"), QString(""), QString(), QVariant(), QVariant(-12),
        QString("99999999999999.99"), QString("-99999999999999.99"), QString(300, QLatin1Char('x')),
        QString::fromUtf8("ñ"), QString::fromUtf8("€"), QString::fromUtf8("12,5€"), QString::fromUtf8("Año ñandú"),
        QString("1") + QChar(9) + "2" + QChar(13) + QChar(10), QString("  12 "),
    };
    for (const QVariant& valor : valores) {
        SCOPED_TRACE(valor.toString().toStdString());
        vb::Collection mac;
        // Each counter from 1 to contador gets the same value. K_99 is never added, which is what
        // makes AUSENTE show its notice.
        for (int i = 1; i <= contador; ++i) mac.Add(valor, QStringLiteral("K_%1").arg(i));

        // Each route has its own handler, in force only within its block, so the boxes of one
        // cannot mix with those of the other and the two lists can be compared.
        ui::ScriptedHandler apartes;
        apartes.setLenient();
        QString unidos;
        bool algunoRechazado = false;
        {
            ui::ScopedHandler s(apartes);
            // Goes on after a refusal so that the notices of all the fields are gathered. The
            // builder is compared with this list, so it cannot stop at the first refused field
            // either: AUSENTE, near the end, still has a notice to give.
            for (const QString& nombre : nombres) {
                bool rechazado = false;
                unidos += f.campo(nombre)->strValorFichero_PorContador(mac, &rechazado);
                algunoRechazado = algunoRechazado || rechazado;
            }
        }
        ui::ScriptedHandler registro;
        registro.setLenient();
        bool rechazado = false;
        QString construido;
        {
            ui::ScopedHandler s(registro);
            construido = f.strConstruirRegistro(mac, "MAC", &rechazado);
        }
        EXPECT_EQ(rechazado, algunoRechazado);
        EXPECT_EQ(construido, algunoRechazado ? QString() : unidos);
        if (!algunoRechazado) {
            EXPECT_EQ(construido.size(), f.lnglongitud());
        }
        EXPECT_EQ(filas::textosDeCajas(registro), filas::textosDeCajas(apartes));
    }
}

// Each parsed field is its own pair ("CAMPO", "VALOR"), as a pair made key by
// key: what one caller does to its pairs never reaches another record's.
TEST(ClsFormato, ParsedPairsAreEachRecordsOwn) {
    Fixture x;
    vb::Collection primero, segundo;
    EXPECT_TRUE(x.f.booFTO_CamposValoresCOL(kRegistro, primero));
    ASSERT_EQ(primero.Count(), kCamposRegistro.size());
    for (qsizetype i = 0; i < kCamposRegistro.size(); ++i) {
        SCOPED_TRACE(kCamposRegistro[i].toStdString());
        // Collections count from 1 and the QStringList from 0, hence the i + 1.
        const vb::CollectionPtr par = primero.collection(i + 1);
        EXPECT_EQ(par->Keys(), (QStringList{"CAMPO", "VALOR"}));
        EXPECT_EQ(par->Item("campo"), QVariant(kCamposRegistro[i]));
        EXPECT_EQ(par->Item("Valor"), QVariant(kValoresRegistro[i]));
        EXPECT_EQ(par->Item(2).typeId(), QMetaType::QString);
        // The pair is spoilt in two ways, a changed value and an extra key, while primero goes on
        // holding it. Reading the second record must neither take the pair back nor show these
        // changes.
        par->Replace(QStringLiteral("VALOR"), QStringLiteral("cambiado"));
        par->Add(1, QStringLiteral("OTRA"));
    }
    // Works on a copy because replace changes the string it is called on. "PI" occurs only at the
    // end of the record, so PIE is the one field that differs.
    EXPECT_TRUE(x.f.booFTO_CamposValoresCOL(QString(kRegistro).replace("PI", "QZ"), segundo));
    ASSERT_EQ(segundo.Count(), kCamposRegistro.size());
    for (qsizetype i = 0; i < kCamposRegistro.size(); ++i) {
        const vb::CollectionPtr par = segundo.collection(i + 1);
        EXPECT_EQ(par->Count(), 2);
        EXPECT_EQ(par->Item("CAMPO").toString(), kCamposRegistro[i]);
        EXPECT_EQ(par->Item("VALOR").toString(), i + 1 == kCamposRegistro.size() ? "QZ" : kValoresRegistro[i]);
        EXPECT_EQ(primero.collection(i + 1)->Item("VALOR").toString(), "cambiado");
    }
    // A field copied keeps giving its pairs.
    const ClsCampo copia = *x.f.campo("NIF");
    vb::Collection tercero;
    EXPECT_TRUE(copia.booFTO_CamposValoresCOL(kRegistro, 0, tercero));
    EXPECT_EQ(tercero.collection(1)->Item("CAMPO").toString(), "NIF");
    EXPECT_EQ(tercero.collection(1)->Item("VALOR").toString(), "12345678Z");
}

// A record's pairs that nobody holds any more serve the next record, whatever
// was done to them: they come back with that record's names and values alone.
TEST(ClsFormato, PairsLetGoServeTheNextRecordAsNew) {
    Fixture x;
    // Declared outside the block so that it outlives primero. When the block ends, the other nine
    // pairs lose their last holder and this one does not.
    vb::CollectionPtr guardado;
    {
        vb::Collection primero;
        EXPECT_TRUE(x.f.booFTO_CamposValoresCOL(kRegistro, primero));
        // Each of the first three pairs is altered in its own way, name, value or number of keys,
        // so reuse has to restore all three.
        primero.collection(1)->Replace(QStringLiteral("CAMPO"), QStringLiteral("otro"));
        primero.collection(2)->Replace(QStringLiteral("VALOR"), QStringLiteral("cambiado"));
        primero.collection(3)->Add(1, QStringLiteral("OTRA"));
        guardado = primero.collection(4);  // still held: never given again
    }
    vb::Collection segundo;
    EXPECT_TRUE(x.f.booFTO_CamposValoresCOL(QString(kRegistro).replace("PI", "QZ"), segundo));
    QStringList valores = kValoresRegistro;
    valores.last() = QStringLiteral("QZ");
    ASSERT_EQ(segundo.Count(), kCamposRegistro.size());
    for (qsizetype i = 0; i < kCamposRegistro.size(); ++i) {
        SCOPED_TRACE(kCamposRegistro[i].toStdString());
        const vb::CollectionPtr par = segundo.collection(i + 1);
        EXPECT_EQ(par->Keys(), (QStringList{"CAMPO", "VALOR"}));
        EXPECT_EQ(par->Item("CAMPO").toString(), kCamposRegistro[i]);
        EXPECT_EQ(par->Item("VALOR").toString(), valores[i]);
    }
    // Compares the pointers, not the contents: the held pair must not turn up in the new record.
    // Its value then stays "01", the CASILLA1 of the first record.
    EXPECT_NE(segundo.collection(4), guardado);
    EXPECT_EQ(guardado->Item("VALOR").toString(), "01");
}

// Records read one after another into pairs nobody holds any more: each
// record's values are its own, whatever the last record held in those places
// (longer, shorter, cut short), and the values a caller copied out of a pair
// keep what they read.
TEST(ClsFormato, PairsReadAgainHoldOnlyTheirRecordsValues) {
    Fixture x;
    const QString otro = QStringLiteral("R0187654321X-0000007" "04004" "05005" "06006" "QZ");
    struct Caso {
        const char* que;
        QString registro;
        bool bien;
    };
    // The order is the test: each record is read into what the one before left behind, so long
    // values follow short ones and the reverse. A record cut partway through NIF is still
    // accepted; only one that ends before it, "R01", brings the mandatory notice.
    const Caso casos[] = {
        {"first", kRegistro, true},
        {"other values", otro, true},
        {"same again", otro, true},
        {"cut inside the amount", kRegistro.left(15), true},
        {"whole again", kRegistro, true},
        {"cut inside the identifier", otro.left(7), true},
        {"no identifier (mandatory)", QStringLiteral("R01"), false},
        {"whole after a refusal", otro, true},
    };
    QStringList copias;
    QList<QVariant> copiasVariante;
    QStringList anteriores;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        // The notice of the mandatory field, once for each reading.
        if (!c.bien) x.h.answerMessage(ui::Answer::OK, "es obligatorio").answerMessage(ui::Answer::OK, "es obligatorio");
        // The expected values come from the flat reader, so each record also compares the two ways
        // of reading it.
        QStringList esperados;
        x.f.booValoresCampos(c.registro, esperados);
        // Declared inside the loop so that its pairs are let go at the end of each turn and are
        // free for the next reading.
        vb::Collection pares;
        EXPECT_EQ(x.f.booFTO_CamposValoresCOL(c.registro, pares), c.bien);
        // The values the last record's caller copied out are still that record's.
        EXPECT_EQ(copias, anteriores);
        for (qsizetype i = 0; i < copiasVariante.size(); ++i) EXPECT_EQ(copiasVariante[i].toString(), anteriores[i]);
        copias.clear();
        copiasVariante.clear();
        anteriores.clear();
        // After a refusal nothing is copied, and all three lists stay empty for the next turn.
        if (!c.bien) continue;
        ASSERT_EQ(pares.Count(), kCamposRegistro.size());
        for (qsizetype i = 0; i < pares.Count(); ++i) {
            const vb::CollectionPtr par = pares.collection(i + 1);
            EXPECT_EQ(par->Keys(), (QStringList{"CAMPO", "VALOR"}));
            EXPECT_EQ(par->Item("CAMPO").toString(), kCamposRegistro[i]);
            EXPECT_EQ(par->Item("VALOR").toString(), esperados[i]);
            EXPECT_EQ(par->Item("VALOR").typeId(), QMetaType::QString);
            copias << par->Item("VALOR").toString();
            copiasVariante << par->Item("VALOR");
        }
        anteriores = esperados;
    }
}

}  // namespace

namespace {

// A field of every kind with its counter, then a short text field; the kinds'
// texts are mandatory.
void formatoDeTodosLosTipos(ClsFormato& f, int& contador) {
    f.strNombre("TODOS");
    vb::Collection tipos;
    ClsCampo::ObtenerListaTipos(tipos);
    contador = 0;
    for (const QVariant& t : tipos) {
        const QString tipo = t.toString();
        ++contador;
        const QString largo = tipo == "TXT" ? "255" : tipo.contains("NE+") ? "6" : "17";
        EXPECT_TRUE(f.booAgregarCampo(fila({{"NOMBRE", QStringLiteral("C_") + tipo}, {"TIPO_DATO", tipo},
                                              {"LONGITUD", largo}, {"CONTADOR", QString::number(contador)},
                                              {"OBLIGATORIO", tipo == "TXT" ? "S" : ""}}),
                                      "F", "T"));
    }
    ++contador;
    EXPECT_TRUE(f.booAgregarCampo(fila({{"NOMBRE", "CORTO"}, {"TIPO_DATO", "TXT"}, {"LONGITUD", "2"},
                                        {"CONTADOR", QString::number(contador)}}),
                                  "F", "T"));
    EXPECT_TRUE(f.booAgregar_LngIni_Campos());
}

}  // namespace

// The place layout ("COL") builds the field texts joined, and the flat list of
// values the same record from the same values, with the same refusals and the
// same boxes; a list shorter than the fields leaves the rest to their defaults.
TEST(ClsFormato, ValuesInAListBuildWhatThePlaceLayoutBuilds) {
    ClsFormato f;
    int campos = 0;
    formatoDeTodosLosTipos(f, campos);
    const QStringList valores[] = {
        {"0.5"}, {"-12.5"}, {"0.005"}, {"N5"}, {""}, {QString()}, {"99999999999999.99"}, {QString(300, u'x')},
        {QString::fromUtf8("12,5€")}, {QString::fromUtf8("Año ñandú")}, {"1\t2\r\n"}, {"  12 "},
    };
    for (const QStringList& uno : valores) {
        // Tries a value for every field, for the first three only, and for none, so that the
        // defaults are reached both partway and from the start.
        for (const qsizetype cuantos : {qsizetype(campos), qsizetype(3), qsizetype(0)}) {
            SCOPED_TRACE(uno.at(0).toStdString() + " x " + std::to_string(cuantos));
            QStringList lista;
            vb::Collection col;
            for (qsizetype i = 0; i < cuantos; ++i) {
                lista << uno.at(0);
                col.Add(uno.at(0));
            }
            ui::ScriptedHandler cajasLista, cajasCol, cajasApartes;
            cajasLista.setLenient();
            cajasCol.setLenient();
            cajasApartes.setLenient();
            bool rechazadoLista = false, rechazadoCol = false, algunoRechazado = false;
            QString deLista, deCol, unidos;
            {
                // Field by field, each text made on its own.
                ui::ScopedHandler s(cajasApartes);
                // The place of the value in the collection, counted from 1, hence raised before it
                // is used. It goes past the end of col when cuantos is smaller than the number of
                // fields.
                qint16 numero = 0;
                for (const ElementoPtr& e : f.elementos()) {
                    bool rechazado = false;
                    unidos += f.campo(e->strNombreElemento())->strValorFichero_Col(col, ++numero, &rechazado);
                    algunoRechazado = algunoRechazado || rechazado;
                }
            }
            {
                ui::ScopedHandler s(cajasLista);
                deLista = f.strConstruirRegistro(lista, &rechazadoLista);
            }
            {
                ui::ScopedHandler s(cajasCol);
                deCol = f.strConstruirRegistro(col, "COL", &rechazadoCol);
            }
            EXPECT_EQ(deCol, algunoRechazado ? QString() : unidos);
            EXPECT_EQ(rechazadoCol, algunoRechazado);
            EXPECT_EQ(filas::textosDeCajas(cajasCol), filas::textosDeCajas(cajasApartes));
            // The field texts vouch for the "COL" record and that one for the list, so a
            // difference here lies between the two builders and not in the fields.
            EXPECT_EQ(deLista, deCol);
            EXPECT_EQ(rechazadoLista, rechazadoCol);
            EXPECT_EQ(filas::textosDeCajas(cajasLista), filas::textosDeCajas(cajasCol));
        }
    }
}

// A counter layout finds each value by its key wherever the layout holds it
// and however the key is written.
TEST(ClsFormato, CounterKeysAreFoundInAnyOrderAndCase) {
    ClsFormato f;
    int campos = 0;
    formatoDeTodosLosTipos(f, campos);
    // Each value is its own counter, so a value taken from the wrong key changes the record.
    // Reversed, the keys run from campos down to 1: with 5 fields, the first one added would be
    // K_5.
    const auto layout = [&](bool alReves, bool minusculas) {
        vb::Collection mac;
        for (int k = 1; k <= campos; ++k) {
            const int i = alReves ? campos + 1 - k : k;
            mac.Add(QString::number(i), (minusculas ? QStringLiteral("k_%1") : QStringLiteral("K_%1")).arg(i));
        }
        return mac;
    };
    const QString enOrden = f.strConstruirRegistro(layout(false, false), "MAC");
    // Stops the test if the reference record was refused: it would be empty, and the comparisons
    // below could then agree on nothing.
    ASSERT_EQ(enOrden.size(), f.lnglongitud());
    EXPECT_EQ(f.strConstruirRegistro(layout(true, false), "MAC"), enOrden);
    EXPECT_EQ(f.strConstruirRegistro(layout(false, true), "MAC"), enOrden);
    EXPECT_EQ(f.strConstruirRegistro(layout(true, true), "MAC"), enOrden);
    // Values handed as numbers stand for their texts, at their place or found by their key.
    for (const bool alReves : {false, true}) {
        vb::Collection numeros;
        for (int k = 1; k <= campos; ++k) {
            const int i = alReves ? campos + 1 - k : k;
            numeros.Add(i, QStringLiteral("K_%1").arg(i));
        }
        EXPECT_EQ(f.strConstruirRegistro(numeros, "MAC"), enOrden);
    }
}

// The flat list of values read from a record holds what the pairs hold, in
// their order; a mandatory field without a value keeps its place, empty.
TEST(ClsFormato, ValuesReadInAListAreThoseOfThePairs) {
    Fixture x;
    const auto deLosPares = [](const vb::Collection& pares) {
        QStringList r;
        for (const QVariant& p : pares) r << vb::toCollection(p)->Item("VALOR").toString();
        return r;
    };
    vb::Collection pares;
    // Starts with an old value to show that the list is emptied before it is filled.
    QStringList valores{"viejo"};
    EXPECT_TRUE(x.f.booFTO_CamposValoresCOL(kRegistro, pares));
    EXPECT_TRUE(x.f.booValoresCampos(kRegistro, valores));
    EXPECT_EQ(valores, deLosPares(pares));

    ClsFormato f;
    int campos = 0;
    formatoDeTodosLosTipos(f, campos);
    vb::Collection col;
    // Values by place, each different (3, 6, 9 and so on), so that two fields read in the wrong
    // order would be noticed.
    for (int i = 1; i <= campos; ++i) col.Add(QString::number(i * 3));
    const QString registro = f.strConstruirRegistro(col, "COL");
    vb::Collection paresTodos;
    EXPECT_TRUE(f.booFTO_CamposValoresCOL(registro, paresTodos));
    EXPECT_TRUE(f.booValoresCampos(registro, valores));
    EXPECT_EQ(valores, deLosPares(paresTodos));
    ASSERT_EQ(valores.size(), campos);

    // A record cut short before the text field (mandatory): its notice, and
    // every field still in its place, those past the end empty.
    qsizetype lugar = 0;
    while (f.elementos().at(size_t(lugar))->strNombreElemento() != "C_TXT") ++lugar;
    const qsizetype inicio = f.campo("C_TXT")->lngPosicionInicial(0);
    x.h.answerMessage(ui::Answer::OK, "es obligatorio");
    // Positions count from 1, so inicio - 1 characters keep everything before the text field and
    // nothing of it: a start of 18 would leave 17. One notice is enough, since the field behind it
    // is not mandatory.
    EXPECT_FALSE(f.booValoresCampos(registro.left(inicio - 1), valores));
    ASSERT_EQ(valores.size(), campos);
    EXPECT_EQ(valores.mid(0, lugar), deLosPares(paresTodos).mid(0, lugar));
    // The list keeps its full size after the failure, so a value can still be matched to its field
    // by place. A null QString equals an empty one in this comparison.
    EXPECT_EQ(valores.mid(lugar), QStringList(campos - lugar, QString()));
}
