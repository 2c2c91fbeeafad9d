/*
 * Registers blocks of lines under a list's name and breakdown number, then lets
 * booGenerarDatosListas put them in place of the bookmark lines of a data file. On the way the
 * SECUENCIA numbers are rewritten: ordinary blocks are counted, blocks whose code is a total for
 * the model keep their own number, and TFI lists are grouped. The totals come from a definitions
 * database that the fixture creates. A bookmark uses up its list, so each registration serves one
 * generation.
 */
#include "libs/print/formats/clsInfoListasXML.h"
#include "platform/testmain/testsupport.h"
#include "platform/ui/scriptedhandler.h"
#include "bloques.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

using bloques::bloque;
using testsupport::readFile;

namespace {

struct Listas : testsupport::TempFolder {
    ui::ScriptedHandler h;
    ui::ScopedHandler s{h};
    clsInfoListasXML l;
    // Created in the temporary folder, which exists by then because the base class is constructed
    // before the members.
    QString bd = bloques::baseTotales(path("DEFINICIONES.MDB"));
    // The files of the folder but the definitions database's own.
    QStringList ficheros() const {
        // The lookahead drops names that begin with DEFINICIONES, so anything else left behind by
        // the generation shows up.
        return QDir(dir.path()).entryList(QDir::Files).filter(QRegularExpression("^(?!DEFINICIONES)"));
    }

    void registrar(const QString& lista, qint32 desglose, const QString& codigo, const QString& secuencia,
                   const QString& valor = QStringLiteral("1")) {
        EXPECT_TRUE(l.booAgregarDatosLista(lista, bloque(codigo, secuencia, valor), desglose));
    }
    // The SECUENCIA lines of the file, trimmed.
    QStringList secuencias(const QString& fichero) const {
        // The lines are trimmed here, so the indentation has to be checked apart.
        QStringList r;
        for (const QByteArray& linea : readFile(fichero).split('\n'))
            if (linea.contains("<SECUENCIA>")) r << QString::fromLatin1(linea).trimmed();
        return r;
    }
};

QString secuencia(const char* n) { return QStringLiteral("<SECUENCIA>%1</SECUENCIA>").arg(n); }

TEST(clsInfoListasXML, NothingRegisteredTouchesNothing) {
    Listas x;
    const QByteArray contenido = ">>>LIST-BOOKMARK<<<LST_1\r\notra\r\n";
    const QString datos = x.file("datos.txt", contenido);
    // The bookmark has no list and still this succeeds, because no list at all is registered. With
    // another list registered, the same bookmark is an error.
    EXPECT_TRUE(x.l.booGenerarDatosListas(datos, x.bd, "130"));
    EXPECT_EQ(readFile(datos), contenido);
}

// An ordinary list runs on across its pages; only the block just before is
// compared; a totals block keeps its own number, rounded halves to even.
TEST(clsInfoListasXML, OrdinaryListsAreRenumbered) {
    struct Caso {
        const char* modelo;
        // An ordinary block gets the next number when its own number differs from that of the
        // block before: 1, 1, 2, 1, 2 becomes 1, 1, 2, 3, 4. A total in between, such as code 500
        // with 9, keeps its number and the count goes on after it. Code 501 is a total for model
        // 200 but not for 130. Halves go to the even number, so 3.5 gives 4 and 2.5 gives 2.
        std::vector<std::pair<const char*, const char*>> bloques;  // code, number
        std::vector<const char*> numeros;
    } casos[] = {
        {"130", {{"2454", "1"}, {"2454", "1"}, {"2454", "2"}, {"2454", "1"}, {"2454", "2"}}, {"1", "1", "2", "3", "4"}},
        {"130", {{"2454", "1"}, {"2454", "2"}, {"2454", "1"}}, {"1", "2", "3"}},
        {"130", {{"2454", "1"}, {"500", "9"}, {"2454", "2"}}, {"1", "9", "2"}},
        {"130", {{"500", "3.5"}, {"500", "2.5"}, {"501", "7"}}, {"4", "2", "1"}},
        {"200", {{"501", "7"}, {"2454", "5"}}, {"7", "1"}},
        {"200' OR MODELO <> '", {{"501", "7"}}, {"1"}},  // the model is a value, never SQL
        {"130", {{"2454", " 4 "}, {"2454", "x"}, {"2454", "x"}}, {"1", "2", "2"}},
        {"130", {{"500", "1d999"}, {"1e999", "3"}}, {"0", "1"}},  // overflowing numbers read as 0
    };
    for (const Caso& c : casos) {
        Listas x;
        // Registered as "lst" with breakdown 1, which the bookmark names as LST_1.
        for (const auto& [codigo, numero] : c.bloques) x.registrar("lst", 1, codigo, numero);
        const QString datos = x.file("datos.txt", "antes\r\n>>>LIST-BOOKMARK<<<LST_1\r\ndespues\r\n");
        ASSERT_TRUE(x.l.booGenerarDatosListas(datos, x.bd, c.modelo));
        QStringList esperado;
        for (const char* n : c.numeros) esperado << secuencia(n);
        EXPECT_EQ(x.secuencias(datos), esperado) << c.modelo;
        // The text before and after the bookmark must touch the blocks directly: the bookmark line
        // goes without leaving an empty line.
        EXPECT_TRUE(readFile(datos).startsWith("antes\r\n   <PARTIDA>\r\n      <CODIGO>"));
        EXPECT_TRUE(readFile(datos).endsWith("   </PARTIDA>\r\ndespues\r\n"));
        EXPECT_TRUE(readFile(datos).contains("\r\n      <SECUENCIA>"));  // always six blanks
        EXPECT_EQ(x.ficheros(), QStringList{"datos.txt"});
        EXPECT_FALSE(x.l.booListaRegistrada("LST_1"));
    }
}

// A totals question that cannot be asked is shown once a block, and the block
// is numbered as an ordinary one.
TEST(clsInfoListasXML, WithoutTheTotalsTableEveryBlockIsOrdinary) {
    Listas x;
    x.registrar("LST", 1, "500", "9");
    x.registrar("LST", 1, "500", "9");
    const QString datos = x.file("datos.txt", ">>>LIST-BOOKMARK<<<LST_1\r\n");
    // One answer for each of the two blocks, as the question is asked again for the second.
    x.h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK);
    ASSERT_TRUE(x.l.booGenerarDatosListas(datos, x.path("no-existe.mdb"), "130"));
    EXPECT_EQ(x.h.messages().front().title, "booExisteRegistro");
    // Both come out as 1 because their numbers are equal; as totals they would have kept the 9.
    EXPECT_EQ(x.secuencias(datos), (QStringList{secuencia("1"), secuencia("1")}));
}

TEST(clsInfoListasXML, KeysAndBookmarks) {
    Listas x;
    // The key is the name, trimmed and in capitals, then an underscore and the breakdown number
    // with its sign, as in LST_-3.
    x.registrar(" lst ", 1, "2454", "1", "A");
    x.registrar("LST", 2, "2454", "1", "B");
    x.registrar("LST", -3, "2454", "1", "C");
    EXPECT_TRUE(x.l.booListaRegistrada(" lst_1 "));
    EXPECT_TRUE(x.l.booListaRegistrada("LST_-3"));
    EXPECT_FALSE(x.l.booListaRegistrada("LST"));
    // Key in lower case and blanks after the marker: found; a blank before the
    // marker: no bookmark; a list nobody named stays registered.
    const QString datos = x.file("datos.txt", ">>>LIST-BOOKMARK<<<  lst_2 \r\n >>>LIST-BOOKMARK<<<LST_1\r\n");
    ASSERT_TRUE(x.l.booGenerarDatosListas(datos, x.bd, "130"));
    const QByteArray r = readFile(datos);
    EXPECT_TRUE(r.contains("<VALOR>B</VALOR>"));
    EXPECT_FALSE(r.contains("<VALOR>A</VALOR>"));
    EXPECT_TRUE(r.endsWith("\r\n >>>LIST-BOOKMARK<<<LST_1\r\n"));
    EXPECT_TRUE(x.l.booListaRegistrada("LST_1"));
    EXPECT_FALSE(x.l.booListaRegistrada("LST_2"));
}

TEST(clsInfoListasXML, AnUnknownOrSpentBookmarkLeavesTheFile) {
    // In the first text the unknown bookmark comes before the good one. In the second the first
    // bookmark uses up the list, so the repeated one finds nothing. Both must fail as a whole,
    // without a half-written file.
    const char* contenidos[] = {
        "a\r\n>>>LIST-BOOKMARK<<<OTRA_1\r\n>>>LIST-BOOKMARK<<<LST_1\r\nb\r\n",
        "a\r\n>>>LIST-BOOKMARK<<<LST_1\r\n>>>LIST-BOOKMARK<<<LST_1\r\nb\r\n",
    };
    for (const char* contenido : contenidos) {
        Listas x;
        x.registrar("LST", 1, "2454", "1");
        const QString datos = x.file("datos.txt", contenido);
        const QString clave = QByteArray(contenido).contains("OTRA") ? "OTRA_1" : "LST_1";
        x.h.answerMessage(ui::Answer::OK,
                          QString::fromUtf8("Proceso de generación del formato de transmisión común.\r\n\r\n"
                                            "No se encontró la información asociada a la lista '") +
                              clave + "'.");
        EXPECT_FALSE(x.l.booGenerarDatosListas(datos, x.bd, "130"));
        EXPECT_EQ(x.h.messages().back().title, "booGenerarDatosListas");
        EXPECT_EQ(readFile(datos), contenido);
        EXPECT_EQ(x.ficheros(), QStringList{"datos.txt"});  // no temporary file left
        EXPECT_FALSE(x.l.booListaRegistrada("LST_1"));  // consumed all the same
    }
}

// Data rows D, administrator rows A (code 4174), in runs that pair up.
TEST(clsInfoListasXML, TFIListsGroupDataWithTheirAdministrators) {
    struct Caso {
        // Each run of data rows gets the next whole number, and the administrators after it get
        // that number with a counter: D1 D2 Aa gives 1, 1 and 1.1. A run equal to the one before
        // is not written again and its administrators go on counting, as b 1.2 in the second case.
        // Administrators that come first are put after the data that follow, and administrators
        // without data give nothing.
        std::vector<const char*> filas;  // "D<value>" or "A<value>"
        std::vector<const char*> salida;  // "<value> <number>"
    } casos[] = {
        {{"D1", "D2", "Aa", "D3", "Ab", "Ac"}, {"1 1", "2 1", "a 1.1", "3 2", "b 2.1", "c 2.2"}},
        {{"D1", "D2", "Aa", "D1", "D2", "Ab", "Ac"}, {"1 1", "2 1", "a 1.1", "b 1.2", "c 1.3"}},
        {{"Aa", "D1"}, {"1 1", "a 1.1"}},
        {{"Aa", "Ab"}, {}},
        {{"D1", "Aa", "D2", "D3"}, {"1 1", "a 1.1", "2 2", "3 2"}},
        {{"D1", "Aa", "D2", "Ab", "Ac", "D3"}, {"1 1", "a 1.1", "2 2", "b 2.1", "c 2.2", "3 3"}},
    };
    for (const Caso& c : casos) {
        Listas x;
        // All rows are registered with number 0, so the numbers that come out can only stem from
        // the grouping.
        for (const char* f : c.filas)
            x.registrar("TFI", 1, f[0] == 'A' ? "4174" : "2500", "0", QString::fromLatin1(f + 1));
        const QString datos = x.file("datos.txt", ">>>LIST-BOOKMARK<<<TFI_1\r\n");
        ASSERT_TRUE(x.l.booGenerarDatosListas(datos, x.bd, "130"));
        // "<value> <number>" of each block, in order.
        QStringList obtenido;
        // Kept until the closing tag, so the order of the value and number lines within a block
        // does not matter.
        QString valor, numero;
        for (const QByteArray& linea : readFile(datos).split('\n')) {
            const QString t = QString::fromLatin1(linea).trimmed();
            // Cuts the 7 characters of the opening tag and the 8 of the closing one; the number's
            // tags below take 11 and 12.
            if (t.startsWith("<VALOR>")) valor = t.mid(7).chopped(8);
            if (t.startsWith("<SECUENCIA>")) numero = t.mid(11).chopped(12);
            if (t == "</PARTIDA>") obtenido << valor + " " + numero;
        }
        QStringList esperado;
        for (const char* s : c.salida) esperado << QString::fromLatin1(s);
        EXPECT_EQ(obtenido, esperado) << c.filas.size();
    }
}

}  // namespace
