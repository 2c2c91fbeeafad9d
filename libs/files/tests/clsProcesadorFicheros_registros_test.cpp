/*
 * Exercises the file processor on single records: building them from values, splitting them,
 * reading and writing one field, checking, correcting, and cutting lines at a separator. A fixture
 * loads the formats R01 and R02 from a temporary database, and the tests compare whole record
 * texts, so a shift of one character shows. Calls that are not given a format work it out from the
 * record itself. Failures come back as False, an empty text or a zero, in some cases with a
 * message box, whose answer must be queued in the scripted handler before the call.
 */
#include "libs/files/clsProcesadorFicheros.h"
#include "filas.h"
#include "tablaformatos.h"

#include "platform/ui/scriptedhandler.h"
#include "platform/vb/regional.h"

#include <gtest/gtest.h>

using testsupport::texts;
using tablaformatos::kR01;
using tablaformatos::kR02;

namespace {

struct Entrada {
    ui::ScriptedHandler h;
    ui::ScopedHandler s{h};
    // Kept as a member so that these regional settings hold for the whole test, whatever the
    // machine has.
    vb::ScopedRegional espanol{vb::RegionalSettings{}};
    tablaformatos::Base b;
    clsProcesadorFicheros p;
    Entrada() {
        // The tables must be filled before the load below reads them.
        b.entrada();
        EXPECT_TRUE(p.booFormatos_Cargar(b.db, "MI_FORMATO_ENTRADA"));
    }
};

// Builds the values of an R01 record under their keys: K_1 for the NIF, K_27 for the amount and
// K_3 for the mark. The type has no entry, yet the finished record still begins with R01.
vb::Collection mac(const QString& nif, const QString& importe, const QString& marca) {
    vb::Collection c;
    c.Add(nif, "K_1");
    c.Add(importe, "K_27");
    c.Add(marca, "K_3");
    return c;
}

TEST(clsProcesadorFicherosRegistros, BuildsRecordsByNamedFormat) {
    Entrada x;
    // The name is matched without regard to blanks or case. The amount is stored with its sign and
    // two implied decimals, so 12.5 becomes +0001250.
    EXPECT_EQ(x.p.strMAC_FTO(" r01 ", mac("12345678Z", "12.5", "X")), kR01);
    EXPECT_EQ(x.p.strGenerarRegistro("R01", mac("12345678Z", "12.5", "X")), kR01);

    vb::Collection col;
    // Here the values go by place, so the type itself has to come first.
    for (const char* v : {"R01", "12345678Z", "-3", "X"}) col.Add(QString(v));
    EXPECT_EQ(x.p.strCOL_FTO("R01", col), "R0112345678Z-0000300X");
    // An amount handed in as a currency reads as its digits.
    vb::Collection cur;
    for (const char* v : {"R01", "12345678Z"}) cur.Add(QString(v));
    cur.Add(QVariant::fromValue(vb::Currency(-3)));
    cur.Add(QString("X"));
    EXPECT_EQ(x.p.strCOL_FTO("R01", cur), "R0112345678Z-0000300X");

    vb::Collection mao;
    // This form is nested: the outer key names the section and the inner key the field.
    auto declarante = vb::Collection::create();
    declarante->Add(QString("12345678Z"), "NIF");
    auto dec = vb::Collection::create();
    dec->Add(QString("12.5"), "IMPORTE");
    dec->Add(QString("X"), "MARCA");
    mao.Add(declarante, "DECLARANTE");
    mao.Add(dec, "DEC130");
    EXPECT_EQ(x.p.strMAO_FTO("R01", mao), kR01);

    // Without values the fields take their defaults: nine blanks for the NIF, a signed zero for
    // the amount and a blank mark, 3 + 9 + 8 + 1 = 21 characters.
    EXPECT_EQ(x.p.strMAVAC_FTO("R01"), "R01" + QString(9, ' ') + "+0000000" + " ");
    EXPECT_EQ(x.p.strGenerarRegistroValDefecto("R01"), x.p.strMAVAC_FTO("R01"));
    EXPECT_TRUE(x.h.messages().empty());
}

TEST(clsProcesadorFicherosRegistros, BuildFailures) {
    Entrada x;
    // The message quotes the name trimmed and in upper case, although the call passes it as "
    // r01".
    x.h.answerMessage(ui::Answer::OK, "Intenta generar un registro del tipo 'R01' sin datos.");
    EXPECT_EQ(x.p.strCOL_FTO(" r01", vb::Collection()), "");
    EXPECT_EQ(x.h.messages().back().title, "Generar Registro");

    // Empties the recorded messages, so that the indexes below count from the first box of the
    // next call.
    x.h.clear();
    // An unknown format raises two boxes, and the answers are queued in the order in which they
    // appear.
    x.h.answerMessage(ui::Answer::OK, "Argumento o llamada a procedimiento no válida");
    x.h.answerMessage(ui::Answer::OK, "No se encuentra el formato 'R77'.");
    EXPECT_EQ(x.p.strMAC_FTO("r77", mac("1", "1", "X")), "");
    ASSERT_EQ(x.h.messages().size(), 2u);
    EXPECT_EQ(x.h.messages()[0].title, "MAC_FTO");
    EXPECT_EQ(x.h.messages()[1].title, "Generar registro");

    // A field that refuses its value says so, and the record is not handed
    // back with a zero in place of the amount.
    x.h.clear();
    // 12.345 has three decimals and the field holds two. The next value fails for another reason:
    // its nine whole digits do not fit in seven places that also carry the decimals.
    x.h.answerMessage(ui::Answer::OK, "IMPORTE");
    EXPECT_EQ(x.p.strMAC_FTO("R01", mac("12345678Z", "12.345", "X")), "");
    x.h.answerMessage(ui::Answer::OK, "IMPORTE");
    EXPECT_EQ(x.p.strMAC_FTO("R01", mac("12345678Z", "123456789", "X")), "");
}

// The values as texts in a list build what a collection of the same texts
// builds, and fail as it fails: the same record or none, the same boxes.
TEST(clsProcesadorFicherosRegistros, ValuesListedByPlaceBuildAsTheirCollection) {
    // One case: the format name, the values in field order, the record expected and the text of
    // each box that a single route raises.
    struct Caso {
        const char* nombre;
        QString tipo;
        QStringList valores;
        QString registro;
        QStringList cajas;
    };
    const QString vacio = "R01" + QString(9, ' ') + "+0000000" + " ";
    const Caso casos[] = {
        {"every field", "R01", {"R01", "12345678Z", "-3", "X"}, "R0112345678Z-0000300X", {}},
        {"name without case or blanks", " r01", {"R01", "12345678Z", "-3", "X"}, "R0112345678Z-0000300X", {}},
        {"the last fields missing take their defaults", "R01", {"R01"}, vacio, {}},
        {"an amount the field refuses", "R01", {"R01", "12345678Z", "12.345", "X"}, "", {"IMPORTE"}},
        {"an amount too long for the field", "R01", {"R01", "12345678Z", "123456789", "X"}, "", {"IMPORTE"}},
        {"no values", "R01", {}, "", {"Intenta generar un registro del tipo 'R01' sin datos."}},
        {"no such format", "R77", {"R77"}, "",
         {"Argumento o llamada a procedimiento no válida", "No se encuentra el formato 'R77'."}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // A new fixture for each case, so that the message counts start at zero.
        Entrada x;
        // Three routes are tried and each must raise the same boxes, so the whole set of answers
        // is queued three times. For R77 that is two boxes a route and six in all.
        for (int vez = 0; vez < 3; ++vez)
            for (const QString& caja : c.cajas) x.h.answerMessage(ui::Answer::OK, caja);
        const QString deLista = x.p.strCOL_FTO(c.tipo, c.valores);
        // Taken before the second route runs, so it counts the boxes of the list alone.
        const std::size_t cajasLista = x.h.messages().size();
        vb::Collection col;
        for (const QString& v : c.valores) col.Add(v);
        const QString deColeccion = x.p.strCOL_FTO(c.tipo, col);
        // The format found once, as for many records of the type.
        const FormatoPtr formato = x.p.objFormatoRegistro(c.tipo);
        // For an unknown name the pointer is null and the lookup has already raised the boxes, so
        // the empty text stands in for the record.
        const QString deFormato = formato ? x.p.strCOL_FTO(*formato, c.valores) : QString();
        EXPECT_EQ(deLista, c.registro);
        EXPECT_EQ(deColeccion, c.registro);
        EXPECT_EQ(deFormato, c.registro);
        EXPECT_EQ(cajasLista, std::size_t(c.cajas.size()));
        // Asserted rather than expected, because the loops below index up to this size.
        ASSERT_EQ(x.h.messages().size(), 3 * cajasLista);
        // The messages lie in three equal blocks, one for each route. With two boxes a route,
        // message 0 is compared with 2 and 4, and message 1 with 3 and 5.
        for (std::size_t vez = 1; vez < 3; ++vez)
            for (std::size_t i = 0; i < cajasLista; ++i) {
                EXPECT_EQ(x.h.messages()[i].text, x.h.messages()[vez * cajasLista + i].text);
                EXPECT_EQ(x.h.messages()[i].title, x.h.messages()[vez * cajasLista + i].title);
            }
    }
}

TEST(clsProcesadorFicherosRegistros, SplitsIdentifiedRecords) {
    Entrada x;
    vb::Collection datos;
    ASSERT_TRUE(x.p.booFTO_COL(kR02, datos));
    // The type, the two rows of LINEAS and the foot make four entries.
    ASSERT_EQ(datos.Count(), 4);  // a table's rows come as one collection each
    EXPECT_EQ(datos.Item(1).toString(), "R02");
    EXPECT_EQ(testsupport::texts(*datos.collection(3)), (QStringList{"02", "002"}));
    EXPECT_EQ(datos.Item(4).toString(), "PI");

    // A record of no format: False, no box, and the old entries are gone.
    EXPECT_FALSE(x.p.booFTO_COL("R99xxxx", datos));
    EXPECT_EQ(datos.Count(), 0);
    EXPECT_FALSE(x.p.booDescomponerRegistroDatos("R99", datos));

    vb::Collection map;
    ASSERT_TRUE(x.p.booFTO_MAP(kR01, map));
    EXPECT_EQ(map.Count(), 3);

    vb::Collection mao;
    // Blanks count as no name here: the format is found from the record and written back into the
    // variable.
    QString formato = "   ";
    ASSERT_TRUE(x.p.booFTO_MAO(kR01, mao, formato));
    EXPECT_EQ(formato, "R01");
    EXPECT_EQ(mao.collection("DEC130")->Item("IMPORTE").toString(), "+0001250");

    vb::Collection macL;
    formato = "   ";
    // This call differs from the one above: three blanks are taken as a name that does not exist,
    // and only an empty text makes it work out the format.
    x.h.answerMessage(ui::Answer::OK, "Argumento o llamada a procedimiento no válida");
    EXPECT_FALSE(x.p.booFTO_MAC(kR01, macL, formato));
    EXPECT_EQ(x.h.messages().back().title, "FTO_MAC");
    formato.clear();
    ASSERT_TRUE(x.p.booFTO_MAC(kR01, macL, formato));
    EXPECT_EQ(formato, "R01");
    EXPECT_EQ(macL.Item("K_27").toString(), "+0001250");

    vb::Collection lista;
    lista.Add(QString("antes"));
    ASSERT_TRUE(x.p.booFTO_CamposValoresCOL(kR01, lista));
    // The entry already there plus the four fields of R01. The type is entry 2, which puts the NIF
    // at 3.
    ASSERT_EQ(lista.Count(), 5);  // appended, not replaced
    EXPECT_EQ(lista.collection(3)->Item("CAMPO").toString(), "NIF");
    EXPECT_EQ(lista.collection(3)->Item("VALOR").toString(), "12345678Z");
    EXPECT_FALSE(x.p.booFTO_CamposValoresCOL("R99", lista));
    // A record of no format leaves this list alone, whereas booFTO_COL empties its own.
    EXPECT_EQ(lista.Count(), 5);
}

TEST(clsProcesadorFicherosRegistros, SingleFields) {
    Entrada x;
    QString vacio;
    // A field outside a table is asked for with an empty table name and row 0. The format found is
    // not written back, so vacio stays empty.
    EXPECT_EQ(x.p.strFTO_ExtraerCampo(kR01, "IMPORTE", "", 0, vacio), "+0001250");
    EXPECT_TRUE(vacio.isEmpty());
    EXPECT_EQ(x.p.strFTO_ExtraerCampo(kR02, "VALOR", "LINEAS", 2), "002");
    EXPECT_EQ(x.p.strFTO_ExtraerCampo(kR02, "VALOR", "LINEAS", 2, "R02"), "002");
    EXPECT_EQ(x.p.strFTO_ExtraerCampo("R99", "VALOR", "", 0), "");

    // The stored digits are read as a whole number, without the implied decimals.
    EXPECT_EQ(x.p.lngFTO_ExtraerCampo(kR01, "IMPORTE", "", 0), 1250);
    // The last argument decides the decimals: with 1 the digits 0001250 read as 12.5, and with 0
    // as 1250. The raw value counts ten-thousandths, so 12.5 is 125000.
    EXPECT_EQ(x.p.curFTO_ExtraerCampo(kR01, "IMPORTE", "", 0, vb::Currency(1)), vb::Currency::fromRaw(125000));
    EXPECT_EQ(x.p.curFTO_ExtraerCampo(kR01, "IMPORTE", "", 0, vb::Currency(0)), vb::Currency(1250));
    EXPECT_TRUE(x.p.booFTO_ExtraerCampo(kR01, "MARCA", "", 0));

    struct Caso {
        const char* marca;
        bool verdad;
    } marcas[] = {{"X", true}, {"S", true}, {"x", true}, {"s", true}, {"N", false}, {" ", false}};
    for (const Caso& c : marcas) {
        // The first 20 characters are type, NIF and amount, which leaves the mark as the last one
        // to replace.
        const QString r = kR01.left(20) + c.marca;
        EXPECT_EQ(x.p.booFTO_ExtraerCampo(r, "MARCA", "", 0), c.verdad) << c.marca;
    }
    const QString blanco = "R01" + QString(9, ' ') + QString(8, ' ') + " ";
    // A blank amount reads as zero without a box, while letters in it, as in the abc record below,
    // also give zero but raise one.
    EXPECT_EQ(x.p.lngFTO_ExtraerCampo(blanco, "IMPORTE", "", 0), 0);
    EXPECT_EQ(x.p.curFTO_ExtraerCampoDecimal(blanco, "IMPORTE", "", 0), vb::Currency(0));
    EXPECT_TRUE(x.h.messages().empty());

    x.h.answerMessage(ui::Answer::OK, "No coinciden los tipos");
    EXPECT_EQ(x.p.lngFTO_ExtraerCampo("R01" + QString(9, ' ') + "abc     X", "IMPORTE", "", 0), 0);
    EXPECT_EQ(x.h.messages().back().title, "FTO_ExtraerCampo");

    // The file's point is a decimal point, three decimals at most.
    const QString conPunto = "R01" + QString(9, ' ') + "-12.3456" + "X";
    // The fourth decimal is cut and not rounded: -12.3456 gives -12.345, which is -123450 in
    // ten-thousandths.
    EXPECT_EQ(x.p.curFTO_ExtraerCampoDecimal(conPunto, "IMPORTE", "", 0), vb::Currency::fromRaw(-123450));

    QString registro = kR01;
    // Starts with old text to show that a successful call clears it.
    QString mensaje = "viejo";
    EXPECT_TRUE(x.p.booFTO_AsignarValor(registro, "-3.5", "IMPORTE", "", 0, "", false, &mensaje));
    // The amount starts after the 3 characters of the type and the 9 of the NIF, at index 12.
    EXPECT_EQ(registro.mid(12, 8), "-0000350");
    EXPECT_TRUE(mensaje.isEmpty());
    // A refused value leaves the record as it was: no zero in place of the amount.
    const QString antes = registro;
    EXPECT_FALSE(x.p.booFTO_AsignarValor(registro, "1.234", "IMPORTE", "", 0, "", false, &mensaje));
    EXPECT_FALSE(mensaje.isEmpty());
    EXPECT_EQ(registro, antes);
    // A record whose format cannot be found is refused and keeps its text.
    QString ajeno = "R99abc";
    EXPECT_FALSE(x.p.booFTO_AsignarValor(ajeno, "1", "IMPORTE", "", 0));
    EXPECT_EQ(ajeno, "R99abc");
}

// LINEAS has two rows: a third would lie over PIE, a far one past the record.
TEST(clsProcesadorFicherosRegistros, TableRowsOutsideTheTableAreRefused) {
    Entrada x;
    struct Caso {
        qint16 fila;
        bool aceptado;
        const char* registro;  // after writing 7 into VALOR
    } casos[] = {
        {1, true, "R02" "01007" "02002" "PI"},
        {2, true, "R02" "01001" "02007" "PI"},
        {3, false, "R02" "01001" "02002" "PI"},
        {4, false, "R02" "01001" "02002" "PI"},
        {32767, false, "R02" "01001" "02002" "PI"},
    };
    for (const Caso& k : casos) {
        // The call writes into the record it is given, so each case starts from a fresh copy.
        QString registro = kR02;
        QString mensaje;
        EXPECT_EQ(x.p.booFTO_AsignarValor(registro, "7", "VALOR", "LINEAS", k.fila, "", false, &mensaje), k.aceptado)
            << k.fila;
        // A row is 2 characters of CASILLA and 3 of VALOR, and row 1 starts at index 3. Row 3
        // would start at 3 + 2 * 5 = 13, which is where PI stands.
        EXPECT_EQ(registro, k.registro) << k.fila;
        EXPECT_EQ(mensaje.isEmpty(), k.aceptado) << k.fila;
        // Reading follows the same limits as writing: a row outside the table gives an empty text,
        // and no box.
        EXPECT_EQ(x.p.strFTO_ExtraerCampo(kR02, "CASILLA", "LINEAS", k.fila).isEmpty(), !k.aceptado) << k.fila;
    }
    EXPECT_TRUE(x.h.messages().empty());
    QString registro = kR02;
    // Without the flag and the message pointer the refusal is shown in a box.
    x.h.answerMessage(ui::Answer::OK, "La fila 3 no existe en la tabla LINEAS.");
    EXPECT_FALSE(x.p.booFTO_AsignarValor(registro, "7", "VALOR", " lineas ", 3));
    EXPECT_EQ(registro, kR02);
}

TEST(clsProcesadorFicherosRegistros, ChecksAndCorrections) {
    Entrada x;
    const QString noEs = "El registro no pertenece a ninguno de los formatos posibles.";
    vb::Collection errores;
    // The checks add to the list and do not clear it, so this entry must still be first
    // afterwards.
    errores.Add(QString("anterior"));
    EXPECT_TRUE(x.p.booVerificarRegistro(kR01, errores));
    EXPECT_FALSE(x.p.booFTO_Validar("R99", errores));
    EXPECT_EQ(texts(errores), (QStringList{"anterior", noEs}));

    // The old text shows that the name is emptied when no format fits the record.
    QString formato = "algo";
    EXPECT_FALSE(x.p.booFTO_Validar_Extendida("R99", errores, formato));
    EXPECT_EQ(formato, "");
    EXPECT_TRUE(x.p.booFTO_Validar_Extendida(kR02, errores, formato));
    EXPECT_EQ(formato, "R02");

    formato.clear();
    EXPECT_TRUE(x.p.booVerificarRegistro_Extendida(kR01, errores, formato));
    EXPECT_EQ(formato, "R01");
    formato = "r02";
    // A table's numbers are always checked.
    const QString letras = "R02" "0A001" "02002" "PI";
    const qsizetype antes = errores.Count();
    EXPECT_FALSE(x.p.booVerificarRegistro_Extendida(letras, errores, formato));
    EXPECT_GT(errores.Count(), antes);

    errores.Clear();
    x.h.answerMessage(ui::Answer::OK, "Argumento o llamada a procedimiento no válida");
    EXPECT_FALSE(x.p.booFTO_VerificarRegistro(kR01, errores, "R77"));
    EXPECT_EQ(x.h.messages().back().title, "FTO_VerificarRegistro");
    // A named format that does not exist raises a box and also adds the same text as a record of
    // no format.
    EXPECT_EQ(texts(errores), QStringList{noEs});

    vb::Collection cambios;
    cambios.Add(QString("sin tocar"));
    EXPECT_EQ(x.p.strCorregirErroresFormato(kR01, "R01", cambios), kR01);
    // A record without faults comes back as it was and adds nothing to the list of changes.
    EXPECT_EQ(texts(cambios), QStringList{"sin tocar"});
    const QString corregido = x.p.strCorregirErroresFormato(letras, "R02", cambios);
    // Only the faulty CASILLA changes, from 0A to 00. It adds a single notice, which with the
    // entry already there makes two.
    EXPECT_EQ(corregido, "R02" "00001" "02002" "PI");
    EXPECT_EQ(cambios.Count(), 2);
    x.h.answerMessage(ui::Answer::OK);
    // With an unknown format the result is an empty text and not the record passed in, so a caller
    // cannot take it as corrected.
    EXPECT_EQ(x.p.strCorregirErroresFormato(kR01, "R77", cambios), "");
}

TEST(clsProcesadorFicherosRegistros, SeparatorDelimitedLines) {
    Entrada x;
    // campos is the least number of values wanted. An empty line with 3 gives three empty texts
    // and with 0 none, while uno|dos|tres with 2 still gives all three. Blanks around a value and
    // the tab inside x and y are dropped, and a separator at the end leaves one more empty value.
    struct Caso {
        QString linea;
        qint16 campos;
        QStringList esperado;
    } casos[] = {
        {"a | b||c|", 5, {"a", "b", "", "c", ""}},
        {"", 3, {"", "", ""}},
        {"", 0, {}},
        {"x\ty|z", 0, {"xy", "z"}},
        {"uno|dos|tres", 2, {"uno", "dos", "tres"}},
        {"a|  ", 0, {"a", ""}},
    };
    for (const Caso& c : casos) {
        vb::Collection datos;
        // Must be gone afterwards, since the values replace what the collection held.
        datos.Add(QString("previo"));
        EXPECT_TRUE(x.p.booFSP_COL(c.linea, datos, "|", c.campos));
        EXPECT_EQ(texts(datos), c.esperado) << c.linea.toStdString();
        // Runs on the collection just filled, so the values would appear twice if this call added
        // to it.
        EXPECT_TRUE(x.p.booDescomponerRegistro(c.linea, datos, "|", c.campos));
        EXPECT_EQ(texts(datos), c.esperado);
    }
}

}  // namespace
