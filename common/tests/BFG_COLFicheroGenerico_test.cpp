/*
 * Writes small delimited text files and loads them as collections of records, checking how lines
 * turn into values, keys and groups. The fixture turns bytes into a numbered file and passes it to
 * the loader with semicolon as separator, while defaults leave the grouping, the counter and the
 * filter off. Messages go into one shared collection, so a test that loads several bad files has
 * to clear it or count with care. A failed load returns null and leaves a message, while a load
 * that finds nothing returns an empty collection.
 */
#include "common/BFG_COLFicheroGenerico.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class Cargador : public ::testing::Test {
protected:
    // The counter gives a new name per call (f1.txt, f2.txt), so one load cannot pick up the
    // contents of another. The QFile closes when the function returns, which puts the bytes on
    // disk before the loader opens the file.
    QString fichero(const QByteArray& contenido) {
        const QString ruta = dir.filePath(QStringLiteral("f%1.txt").arg(++m_contador));
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
        return ruta;
    }
    vb::CollectionPtr cargar(const QByteArray& contenido, const QString& grupo = {}, bool cabecera = true,
                             const QString& contador = {}, bool numerico = false, const QString& filtro = {},
                             const QString& valor = {}) {
        return BFG_COL::colCargarFicheroGenerico(fichero(contenido), ";", grupo, cabecera, contador, numerico,
                                                 filtro, valor, errores);
    }
    // Reads the values in order and ignores their keys, so it serves records with and without a
    // header.
    static QStringList valores(const vb::CollectionPtr& registro) {
        QStringList r;
        for (const QVariant& v : *registro) r << v.toString();
        return r;
    }
    QTemporaryDir dir;
    vb::CollectionPtr errores = vb::Collection::create();

private:
    int m_contador = 0;
};


// The header is the first line that is not empty, here after a blank one, and its names are
// trimmed. " a ;b" is one value short and is filled with "", while "c;d;e;f" has one too many and
// loses the f. Empty lines are skipped, but a line of blanks counts as a record of empty values,
// which makes four records.
TEST_F(Cargador, KeysValuesByTheHeaderFillingAndDropping) {
    const auto r = cargar("\r\nUNO; Dos ;TRES\r\n a ;b\r\n\r\nc;d;e;f\r\n   \n\xf1;x;y");
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->Count(), 4);
    const auto primero = r->collection(1);
    EXPECT_EQ(valores(primero), QStringList({"a", "b", ""}));
    EXPECT_EQ(primero->Item("dos").toString(), "b");
    EXPECT_EQ(primero->KeyAt(3), "TRES");
    EXPECT_EQ(valores(r->collection(2)), QStringList({"c", "d", "e"}));
    EXPECT_EQ(valores(r->collection(3)), QStringList({"", "", ""}));  // a line of blanks
    EXPECT_EQ(r->collection(4)->Item("UNO").toString(), QStringLiteral("ñ"));  // ANSI text
    EXPECT_EQ(errores->Count(), 0);
}

// Without a header the group is given as a column position counted from 1. The two lines starting
// with 1 go under K_1 and the third under K_2, and their values have to be read by position.
TEST_F(Cargador, ReadsWithoutAHeaderByPosition) {
    const auto r = cargar("1;a\r\n1;b\r\n2;c", "1", false);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->Count(), 2);
    EXPECT_EQ(r->collection("K_1")->Count(), 2);
    EXPECT_EQ(r->collection("K_2")->collection(1)->Item(2).toString(), "c");
}

// Without a header the group is a column's position: one that names no column
// of the line, however large, fails as a missing column does.
TEST_F(Cargador, AGroupPositionOutsideTheLineIsAMissingColumn) {
    // The two columns make 1 and 2 the valid positions. The list covers zero, negative, fractional
    // and huge numbers; 9223372036854775808 is one more than a signed 64-bit integer can hold, so
    // the range must be checked before converting.
    for (const char* grupo : {"0", "3", "-1", "2.5", "1e300", "-1e300", "99999999999999999999", "9223372036854775808"}) {
        errores->Clear();
        EXPECT_EQ(cargar("1;a\r\n2;b", grupo, false), nullptr) << grupo;
        EXPECT_EQ(errores->Count(), 1) << grupo;
    }
    EXPECT_NE(cargar("1;a\r\n2;b", "2", false), nullptr);
}

// A record gets the key K_ plus its number only when the counter is a number other than zero. "0",
// "00", a blank and "x7" are added without a key, so they can repeat without clashing.
TEST_F(Cargador, KeysRecordsByANumericCounter) {
    const auto r = cargar("N;V\r\n0;a\r\n00;b\r\n ;c\r\n7;d\r\nx7;e", {}, true, "N", true);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->Count(), 5);
    EXPECT_EQ(r->Keys(), QStringList({"", "", "", "K_7", ""}));
    EXPECT_EQ(r->collection("k_7")->Item("V").toString(), "d");

    // Two records with counter 7 would need the same key K_7. The whole load fails, and the record
    // already read is not returned.
    EXPECT_EQ(cargar("N;V\r\n7;a\r\n7;b", {}, true, "N", true), nullptr);
    ASSERT_EQ(errores->Count(), 1);
    EXPECT_TRUE(errores->Item(1).toString().startsWith("Error de ejecución: colCargarFicheroGenerico: "));
}

// Group values are compared trimmed and in upper case, so "a" and "A " both fall under K_A.
TEST_F(Cargador, GroupsAnOrderedFile) {
    const auto r = cargar("G;V\r\na;1\r\nA ;2\r\nb;3", "G");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Keys(), QStringList({"K_A", "K_B"}));
    EXPECT_EQ(r->collection("K_A")->Count(), 2);
    EXPECT_EQ(r->collection("K_B")->Count(), 1);

    // The group a comes back after b. A group that was left cannot be taken up again, so the file
    // must be ordered by the group field or the load fails.
    EXPECT_EQ(cargar("G;V\r\na;1\r\nb;2\r\na;3", "G"), nullptr);
    EXPECT_EQ(errores->Count(), 1);
}

// The field and the wanted value are compared trimmed and without regard to case, so "x " selects
// both "x" and " X ". A filter that matches nothing gives an empty collection and no message.
TEST_F(Cargador, FiltersOnOneField) {
    const auto r = cargar("T;V\r\nx;1\r\n X ;2\r\ny;3", {}, true, {}, false, "T", "x ");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Count(), 2);
    const auto ninguno = cargar("T;V\r\nx;1", {}, true, {}, false, "T", "z");
    ASSERT_NE(ninguno, nullptr);
    EXPECT_EQ(ninguno->Count(), 0);
    // A filter field that the record lacks is an error.
    EXPECT_EQ(cargar("T;V\r\nx;1", {}, true, {}, false, "NO", "x"), nullptr);
    EXPECT_EQ(errores->Count(), 1);
}

// A missing file is reported with its own text and path, without the "Error de ejecución" prefix
// that run-time errors carry.
TEST_F(Cargador, AMissingFileGivesOneMessage) {
    const QString falta = dir.filePath("falta.txt");
    EXPECT_EQ(BFG_COL::colCargarFicheroGenerico(falta, ";", {}, true, {}, false, {}, {}, errores), nullptr);
    ASSERT_EQ(errores->Count(), 1);
    EXPECT_EQ(errores->Item(1).toString(), "colCargarFicheroGenerico: No se encuentra el archivo '" + falta + "'.");
}

// The names A and a are the same key. "1" is stored under A, "2" cannot be added under that key,
// and "3", which has no name in the header, is not in the result either. The failure leaves one
// message and does not stop the test with an exception.
TEST(BFG_COLIndexarValores, ARepeatedNameLosesTheSecondValue) {
    auto registro = vb::Collection::create();
    auto cabecera = vb::Collection::create();
    auto errores = vb::Collection::create();
    for (const char* v : {"1", "2", "3"}) registro->Add(QString(v));
    for (const char* n : {"A", "a"}) cabecera->Add(QString(n));
    BFG_COL::IndexarValores(registro, cabecera, errores);
    EXPECT_EQ(registro->Count(), 1);
    EXPECT_EQ(registro->Item("A").toString(), "1");
    ASSERT_EQ(errores->Count(), 1);
    EXPECT_TRUE(errores->Item(1).toString().startsWith("Error de ejecución: IndexarValores: "));
}

}  // namespace
