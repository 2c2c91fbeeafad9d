/*
 * Exercises the file processor on whole files: splitting a data file into sections, writing lines
 * and format listings to disk or to a PDF printer, and handing format data to screens. Two
 * fixtures create a format table in a temporary database and load it into a processor, one with
 * three small data formats and the other with the input formats R01 and R02. Message boxes go to a
 * scripted handler, so a test queues its answer before the call that raises the box and inspects
 * the title afterwards.
 */
#include "libs/files/ModFunction.h"
#include "libs/files/clsProcesadorFicheros.h"
#include "filas.h"
#include "tablaformatos.h"

#include "platform/print/surface.h"
#include "platform/ui/scriptedhandler.h"
#include <QProcess>

#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

using testsupport::readFile;
using testsupport::texts;
using testsupport::writeFile;

namespace {

// The text of a PDF as pdftotext reads it, lines kept in their layout.
QString textoPdf(const QString& pdf) {
    const QString salida = pdf + ".txt";
    const QString programa = QStandardPaths::findExecutable("pdftotext");
    // An empty text stands for a missing tool, which the caller turns into a skipped test.
    if (programa.isEmpty()) return QString();
    QProcess p;
    p.start(programa, {"-layout", pdf, salida});
    // The text file is complete only once the program has ended, so the wait, of 30 seconds at
    // most, comes before the read.
    p.waitForFinished(30000);
    return QString::fromUtf8(readFile(salida));
}

// Data-file formats: the class of the record in its first three characters.
struct Secciones {
    ui::ScriptedHandler h;
    // Declared after h because it is built from it, and so it is also released before h is
    // destroyed.
    ui::ScopedHandler s{h};
    tablaformatos::Base b;
    clsProcesadorFicheros p;
    Secciones() {
        b.crear("DATOS");
        // Each format is the three-character class followed by a five-character text, so INIaaaaa
        // is a whole record.
        for (const char* clase : {"INI", "DEC", "FIR"}) {
            b.tipo("DATOS", clase);
            b.fila("DATOS", {clase, 2, "DATO", "TXT", 5, "", "", "0"});
        }
        EXPECT_TRUE(p.booFormatos_Cargar(b.db, "DATOS"));
    }
    QString fichero(const QByteArray& contenido) {
        const QString ruta = b.dir.filePath("datos.txt");
        writeFile(ruta, contenido);
        return ruta;
    }
    // The class and the value of every section in the container.
    static QStringList secciones(const vb::Collection& c) {
        QStringList l;
        // A section takes four entries: a rule of 100 dashes, the heading, another rule and the
        // collection of values. The groups therefore start at 1, 5, 9 and so on.
        for (qsizetype i = 1; i + 3 <= c.Count(); i += 4) {
            EXPECT_EQ(c.Item(i).toString(), QString(100, '-'));
            EXPECT_EQ(c.Item(i + 2).toString(), QString(100, '-'));
            const auto valores = c.collection(i + 3);
            EXPECT_EQ(c.Item(i + 1).toString(), "    Formato: " + valores->Item(1).toString());
            l << valores->Item(1).toString() + ":" + valores->Item(2).toString();
        }
        return l;
    }
};

// The input formats loaded, boxes recorded.
struct Entrada {
    ui::ScriptedHandler h;
    ui::ScopedHandler s{h};
    tablaformatos::Base b;
    clsProcesadorFicheros p;
    // The comma runs b.entrada() first, so the tables exist when the load reads them. Members are
    // initialised in the order declared, which is why this one stands after b and p.
    bool cargado = (b.entrada(), p.booFormatos_Cargar(b.db, "MI_FORMATO_ENTRADA"));
};

TEST(ModFunction, SectionStates) {
    // One step of the state machine: the state before, the class of the record read, the state
    // after and whether a section opens. From I, a class such as XYZ counts as detail and moves to
    // D, while a lower-case ini does not open anything from the blank state.
    struct Paso {
        const char* estado;
        const char* clase;
        const char* nuevo;
        bool abre;
    } pasos[] = {
        {" ", "INI", "I", true},  {" ", "DEC", " ", false}, {" ", "FIR", " ", false}, {"I", "INI", "I", false},
        {"I", "FIR", "I", false}, {"I", "DEC", "D", true},  {"I", "XYZ", "D", true},  {"D", "INI", "I", true},
        {"D", "FIR", " ", true},  {"D", "DEC", "D", false}, {"D", "xyz", "D", false}, {" ", "ini", " ", false},
    };
    for (const Paso& p : pasos) {
        // A fresh copy for each step, since the call writes the new state into its argument.
        QString estado = p.estado;
        EXPECT_EQ(ModFunction::booNuevaSeccion(p.clase, estado), p.abre) << p.estado << p.clase;
        EXPECT_EQ(estado, p.nuevo) << p.estado << p.clase;
    }
}

TEST(clsProcesadorFicherosDatos, SectionsOfADataFile) {
    Secciones x;
    vb::Collection c;
    c.Add(QString("viejo"));
    // The second DEC stays in the section opened by the first, blank lines are passed over, and
    // both a bare LF and a last line without an ending are accepted. Five sections of four entries
    // make the 20, with the old entry gone.
    x.p.TratarFicheroDatos(x.fichero("INIaaaaa\r\nDECbbbbb\r\n\r\n   \r\nDECccccc\r\nFIRddddd\r\nINIeeeee\nDECfffff"), c);
    EXPECT_EQ(c.Count(), 20);
    EXPECT_EQ(Secciones::secciones(c),
              (QStringList{"INI:aaaaa", "DEC:bbbbb", "FIR:ddddd", "INI:eeeee", "DEC:fffff"}));

    // A leading detail record waits for a declaration to open.
    x.p.TratarFicheroDatos(x.fichero("DEC11111\r\nFIR22222\r\nINI33333\r\nDEC44444\r\n"), c);
    EXPECT_EQ(Secciones::secciones(c), (QStringList{"INI:33333", "DEC:44444"}));

    // A line of no known format ends the reading there, without a box.
    x.p.TratarFicheroDatos(x.fichero("INI11111\r\nDEC22222\r\nXXX33333\r\nFIR44444\r\nINI55555\r\n"), c);
    EXPECT_EQ(Secciones::secciones(c), (QStringList{"INI:11111", "DEC:22222"}));
    EXPECT_TRUE(x.h.messages().empty());

    // The file is read as ANSI text.
    x.p.TratarFicheroDatos(x.fichero("INIa\xF1o\xE9z\r\n"), c);
    EXPECT_EQ(Secciones::secciones(c), QStringList{QString::fromUtf8("INI:añoéz")});

    // A file that cannot be found raises a box and still empties the collection of its earlier
    // sections.
    x.h.answerMessage(ui::Answer::OK, "No se encontró el archivo");
    x.p.TratarFicheroDatos(x.b.dir.filePath("no-existe.txt"), c);
    EXPECT_EQ(x.h.messages().back().title, "Tratamiento Datos");
    EXPECT_EQ(c.Count(), 0);
}

TEST(clsProcesadorFicherosDatos, LinesToAFileInAnsiWithCrLf) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    QTemporaryDir dir;
    clsProcesadorFicheros p;
    const QString ruta = dir.filePath("salida.txt");
    // The 500 old bytes are longer than the new text, so any left behind would show in the
    // comparison.
    writeFile(ruta, QByteArray(500, 'z'));
    vb::Collection lineas;
    for (const char* l : {"uno", "Año €", ""}) lineas.Add(QString::fromUtf8(l));
    EXPECT_TRUE(p.booCOL_FTX(ruta, lineas));
    EXPECT_EQ(readFile(ruta), QByteArray("uno\r\nA\xF1o \x80\r\n\r\n"));
    // With true the empty text at the end of the list no longer writes its own CRLF.
    EXPECT_TRUE(p.booCOL_FTX(ruta, lineas, true));
    EXPECT_EQ(readFile(ruta), QByteArray("uno\r\nA\xF1o \x80\r\n"));
    EXPECT_TRUE(p.booGenerarFichero(ruta, vb::Collection()));
    EXPECT_EQ(readFile(ruta), QByteArray());

    h.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(p.booCOL_FTX(dir.filePath("no/hay/carpeta.txt"), lineas));
    EXPECT_EQ(h.messages().back().title, "COL_FXT");
}

TEST(clsProcesadorFicherosDatos, ListingsToAFile) {
    Entrada x;
    ASSERT_TRUE(x.cargado);
    const QString uno = x.b.dir.filePath("uno.txt");
    const QString todos = x.b.dir.filePath("todos.txt");
    EXPECT_TRUE(x.p.booFormato_A_Fichero(" r02 ", uno));
    // An empty name lists the formats R01 and R02 into one file.
    EXPECT_TRUE(x.p.booFormato_A_Fichero("", todos));
    const QStringList lineasUno = QString::fromLatin1(readFile(uno)).split("\r\n");
    const QStringList lineasTodos = QString::fromLatin1(readFile(todos)).split("\r\n");
    EXPECT_EQ(lineasUno.at(1), "    Formato: R02");
    // Two rows of two fields plus the type and the foot: six field lines, numbered on.
    EXPECT_EQ(lineasUno.size(), 3 + 6 + 2 + 1);
    EXPECT_EQ(lineasUno.at(9), "");
    // 3 for the type, two rows of 5 and 2 for the foot make 15.
    EXPECT_TRUE(lineasUno.at(10).contains("tiene longitud de Registro 15"));
    EXPECT_EQ(lineasTodos.count("    Formato: R01"), 1);
    EXPECT_EQ(lineasTodos.count("    Formato: R02"), 1);
    EXPECT_EQ(lineasTodos.filter("tiene longitud de Registro").size(), 2);

    EXPECT_TRUE(x.p.booFormato_A_Fichero("R77", uno));  // no such format: an empty file
    EXPECT_EQ(readFile(uno), QByteArray());
    EXPECT_TRUE(x.h.messages().empty());
}

TEST(clsProcesadorFicherosDatos, LinesAndListingsToThePrinter) {
    Entrada x;
    ASSERT_TRUE(x.cargado);
    const QString pdf = x.b.dir.filePath("impresora.pdf");
    auto impresora = std::make_shared<print::Surface>(print::Target::pdf(pdf));
    x.p.objImpresora(impresora);

    // A job stays open across calls until a caller ends it.
    vb::Collection primera, segunda;
    primera.Add(QString("LINEA UNO"));
    segunda.Add(QString("LINEA DOS"));
    EXPECT_TRUE(x.p.booCOL_IMP(primera, false));
    EXPECT_TRUE(impresora->isJobOpen());
    EXPECT_TRUE(x.p.booGenerarImpreso(segunda, true));
    EXPECT_FALSE(impresora->isJobOpen());
    const QString texto = textoPdf(pdf);
    // The skip leaves the test here, so the checks below can count on the tool being present.
    if (texto.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_LT(texto.indexOf("LINEA UNO"), texto.indexOf("LINEA DOS"));
    EXPECT_EQ(impresora->fontSize(), 8);
    EXPECT_TRUE(impresora->fontName().startsWith("Courier"));

    // One job per format: the file holds the last job alone.
    EXPECT_TRUE(x.p.booFormato_A_Impresora(""));
    const QString ultimo = textoPdf(pdf);
    EXPECT_TRUE(ultimo.contains("Formato: R02"));
    EXPECT_FALSE(ultimo.contains("Formato: R01"));

    EXPECT_TRUE(x.p.booFormato_A_Impresora("r01"));
    EXPECT_TRUE(textoPdf(pdf).contains("Formato: R01"));
    EXPECT_TRUE(x.h.messages().empty());
}

TEST(clsProcesadorFicherosDatos, FormatDataForTheEditorAndTheWizard) {
    Entrada x;
    ASSERT_TRUE(x.cargado);

    vb::Collection datos;
    datos.Add(QString("del llamante"));
    // The entries are added behind the caller's own, which is why the loop below starts at 2.
    EXPECT_FALSE(x.p.ObtenerDatosFormato("R02", datos).isValid());
    ASSERT_EQ(datos.Count(), 1 + 1 + 4 + 1);  // type, 2 rows x 2 fields, foot
    for (qsizetype i = 2; i <= datos.Count(); ++i) {
        EXPECT_EQ(datos.collection(i)->Count(), 13);
        EXPECT_EQ(datos.collection(i)->Item(1).toString(), "R02");
    }
    // Entry 2 is the type, 3 and 4 are the first row and 5 and 6 the second, so the first column
    // of the table turns up at 3 and 5.
    EXPECT_EQ(datos.collection(3)->Item(8).toString(), "CASILLA");
    EXPECT_EQ(datos.collection(5)->Item(8).toString(), "CASILLA");

    x.h.answerMessage(ui::Answer::OK, "Argumento o llamada a procedimiento no válida");
    x.p.ObtenerDatosFormato("R77", datos);
    EXPECT_EQ(x.h.messages().back().title, "Obtener Datos Formato");
    // An unknown format raises its box and leaves the seven entries as they were.
    EXPECT_EQ(datos.Count(), 7);

    vb::Collection grid;
    EXPECT_TRUE(x.p.booGridCampos_Formato("R01", grid));
    EXPECT_EQ(grid.Count(), 4);
    x.h.answerMessage(ui::Answer::OK, "Esta intentando cargar una Tabla en un Grid Campos");
    x.p.ResumenFormatos(grid);
    // The summary adds one entry for each of the two formats and keeps the four of the grid.
    EXPECT_EQ(grid.Count(), 4 + 2);

    vb::Collection maestro, lista;
    QString formato;
    // The list box call reads the values from maestro, so the record has to be split into it
    // first.
    ASSERT_TRUE(x.p.booFTO_MAO(tablaformatos::kR01, maestro, formato));
    EXPECT_TRUE(x.p.booLstbox_Maestro_For("R01", maestro, lista));
    EXPECT_GT(lista.Count(), 3);
    x.h.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(x.p.booLstbox_Maestro_For("R77", maestro, lista));
    EXPECT_EQ(x.h.messages().back().title, "Listbox_MAO");

    vb::Collection tipos;
    x.p.ListaTiposDeCampo(tipos);
    EXPECT_EQ(tipos.Count(), 15);
}

}  // namespace
