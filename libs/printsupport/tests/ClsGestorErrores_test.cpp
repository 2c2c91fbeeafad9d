/*
 * Checks the error log by writing entries with ClsGestorErrores and reading them back with
 * clsProcesadorFicheros, both loaded from the same format table, so that writer and reader have to
 * agree on every column. The fixture builds that table in a temporary folder with a description
 * field of a chosen width. The tests cover splitting of long descriptions, counters and limits,
 * failures to open, and entries saved while the log is closed. A last test repeats the round trip
 * with the format in the program's own database and is skipped when that is not available.
 */
#include "libs/files/clsProcesadorFicheros.h"
#include "libs/printsupport/ClsGestorErrores.h"
#include "libs/printsupport/tests/FixturaParametros.h"
#include "platform/ui/scriptedhandler.h"
#include "platform/win/codepage.h"

#include <gtest/gtest.h>

namespace {

using testsupport::titles;

// The log format of the shipped table, with the description as wide as asked.
QString formatoLog(int anchoDescripcion) {
    // The fields before the description take 6+1+15+1+3+1+5+1 = 33 characters, so a record is 33
    // plus the width asked for, 133 by default, and TIPO_ERROR starts at offset 27. Tests below
    // rely on both figures, so changing a LONGITUD here means changing them too.
    return QStringLiteral(
               "CREATE TABLE MI_FORMATO_LOG (TIPO_REG TEXT, ORDEN INTEGER, NOMBRE TEXT, TIPO_DATO TEXT, VAL_DEF TEXT,"
               " DESCRIPCION TEXT, OBJETO TEXT, PROPIEDAD TEXT, TIPO_VISOR TEXT, CONTADOR INTEGER DEFAULT 0,"
               " LONGITUD INTEGER DEFAULT 0, DEFINE_REG TEXT, OBLIGATORIO TEXT);"
               "INSERT INTO MI_FORMATO_LOG (TIPO_REG, ORDEN, NOMBRE, TIPO_DATO, LONGITUD, VAL_DEF, DEFINE_REG,"
               " CONTADOR, OBLIGATORIO) VALUES"
               " ('ERROR', 1, 'NUM_DECLARACION', 'NUM', 6, '', 'N', 0, 'N'),"
               " ('ERROR', 2, 'FILLER1', 'TXT', 1, 'FILLER', 'N', 0, 'N'),"
               " ('ERROR', 3, 'REFERENCIA', 'TXT', 15, '', 'N', 0, 'N'),"
               " ('ERROR', 4, 'FILLER2', 'TXT', 1, 'FILLER', 'N', 0, 'N'),"
               " ('ERROR', 5, 'CODIGO_ERROR', 'TXT', 3, '', 'N', 0, 'N'),"
               " ('ERROR', 6, 'FILLER3', 'TXT', 1, 'FILLER', 'N', 0, 'N'),"
               " ('ERROR', 7, 'TIPO_ERROR', 'TXT', 5, '', 'N', 0, 'N'),"
               " ('ERROR', 8, 'FILLER4', 'TXT', 1, 'FILLER', 'N', 0, 'N'),"
               " ('ERROR', 9, 'DESCRIPCION_ERROR', 'TXT', %1, '', 'N', 0, 'N');")
        .arg(anchoDescripcion);
}

class Log : public ::testing::Test {
protected:
    // Can be called again within a test: each call makes a new database, and opening the log at
    // the same path starts it afresh, so lineas() then sees the new entries alone. A failed ASSERT
    // leaves only this helper, not the test that called it.
    void abrir(int ancho = 100) {
        db = fixtura::baseDatos(carpeta, formatoLog(ancho));
        ASSERT_TRUE(log.booInicializar(db, QStringLiteral("MI_FORMATO_LOG")));
        ASSERT_TRUE(lector.booFormatos_Cargar(db, QStringLiteral("MI_FORMATO_LOG")));
        log.strFicheroErrores = carpeta.filePath(QStringLiteral("ERRORES.LOG"));
        ASSERT_TRUE(log.booAbrirFicErrores());
    }
    // The log's lines as the main program reads them.
    QStringList lineas() {
        // Each record ends in CR LF, so the split yields one empty piece after the last record,
        // which removeLast drops. An empty file splits into a single empty piece and so gives an
        // empty list.
        const QByteArray bytes = testsupport::readFile(log.strFicheroErrores);
        EXPECT_TRUE(bytes.isEmpty() || bytes.endsWith("\r\n"));
        QStringList l = win::fromAnsi(bytes).split(QStringLiteral("\r\n"));
        l.removeLast();
        return l;
    }
    // Trimming removes the padding of the fixed-width field, so a check on the padding itself has
    // to look at the raw line instead.
    QString campo(const QString& linea, const char* nombre) {
        return lector.strFTO_ExtraerCampo(linea, QString::fromLatin1(nombre), QString(), 0).trimmed();
    }

    // Declared first so that it is destroyed last: the database, the log and the reader are gone
    // before the folder is removed.
    QTemporaryDir carpeta;
    std::shared_ptr<dao::Database> db;
    ClsGestorErrores log;
    clsProcesadorFicheros lector;
};

TEST_F(Log, EntriesReadBackThroughTheShippedFormat) {
    abrir();
    EXPECT_TRUE(log.booActualizarFicheroErrores(0, QStringLiteral("094"), QStringLiteral("MEN"),
                                                QStringLiteral("Inicio de la ejecución"), QStringLiteral("----------")));
    EXPECT_TRUE(log.booActualizarFicheroErrores(3, QStringLiteral("010"), QStringLiteral("GRV"),
                                                QStringLiteral("NIF incorrecto: 1234ñ"), QStringLiteral("REF0000003")));
    // This description has 6 + 98 = 104 characters, over the field's 100. It is cut at its only
    // blank, leaving "Fecha" on one line and the 98 letters on the next, which is why three
    // entries give four lines.
    EXPECT_TRUE(log.booActualizarFicheroErrores(3, QStringLiteral("026"), QStringLiteral("AVI"),
                                                QStringLiteral("Fecha ") + QStringLiteral("x").repeated(98),
                                                QStringLiteral("REF0000003")));
    EXPECT_TRUE(log.booCerrarFicErrores());
    const QStringList l = lineas();
    ASSERT_EQ(l.size(), 4);
    const char* tipos[] = {"MEN", "GRV", "AVI", "-----"};
    const char* codigos[] = {"094", "010", "026", "000"};
    for (int i = 0; i < 4; ++i) {
        // Lines are padded to the full 133 characters, however short the description is. The
        // fourth is the continuation of the third entry, marked by type "-----" and code "000".
        EXPECT_EQ(l[i].size(), 133);
        EXPECT_EQ(campo(l[i], "TIPO_ERROR"), QString::fromLatin1(tipos[i]));
        EXPECT_EQ(campo(l[i], "CODIGO_ERROR"), QString::fromLatin1(codigos[i]));
    }
    EXPECT_EQ(campo(l[1], "DESCRIPCION_ERROR"), QStringLiteral("NIF incorrecto: 1234ñ"));
    // A continuation repeats the reference of its entry, so it can still be traced to it.
    EXPECT_EQ(campo(l[3], "REFERENCIA"), QStringLiteral("REF0000003"));
    // Looks at the raw bytes: the file must hold ñ as the single ANSI byte F1, not as the two
    // bytes of UTF-8, followed by the blank padding.
    EXPECT_TRUE(testsupport::readFile(log.strFicheroErrores).contains("1234\xf1 "));
}

TEST_F(Log, DescriptionsSplitAtBlanksWithinTheField) {
    struct Caso {
        int ancho;
        const char* descripcion;
        QStringList piezas;
    };
    // The cut falls at the last blank that lets the piece fit. With width 10, "abc def ghij" would
    // need 12 characters, so the first piece is "abc def"; "ghij klmnop" needs 11, so "ghij"
    // stands alone. A word longer than the field is cut at the width, as "abcdefgh" at 4. In "abcd
    // e" the blank just after a full field is dropped instead of opening the next line. An empty
    // description writes no line.
    const Caso casos[] = {
        {10, "abc def ghij klmnop qrstu", {"abc def", "ghij", "klmnop", "qrstu"}},
        {4, "abcdefgh", {"abcd", "efgh"}},
        {4, "abcd e", {"abcd", "e"}},
        {10, "abcdefghij", {"abcdefghij"}},
        {10, "", {}},
    };
    for (const Caso& c : casos) {
        abrir(c.ancho);
        ASSERT_TRUE(log.booActualizarFicheroErrores(7, QStringLiteral("095"), QStringLiteral("GRV"),
                                                    QString::fromLatin1(c.descripcion), QStringLiteral("REF7")));
        log.booCerrarFicErrores();
        const QStringList l = lineas();
        ASSERT_EQ(l.size(), c.piezas.size()) << c.descripcion;
        for (int i = 0; i < l.size(); ++i) {
            EXPECT_EQ(campo(l[i], "DESCRIPCION_ERROR"), c.piezas[i]) << c.descripcion;
            EXPECT_EQ(campo(l[i], "NUM_DECLARACION").toInt(), 7);
            EXPECT_EQ(campo(l[i], "REFERENCIA"), QStringLiteral("REF7"));
            // Code and type appear on the first piece only, while declaration number and reference
            // are on every piece. A reader can therefore count entries by skipping the "-----"
            // lines.
            EXPECT_EQ(campo(l[i], "CODIGO_ERROR"), i == 0 ? QStringLiteral("095") : QStringLiteral("000"));
            EXPECT_EQ(campo(l[i], "TIPO_ERROR"), i == 0 ? QStringLiteral("GRV") : QStringLiteral("-----"));
        }
    }
    // Each abrir() initialises the log again and so resets this count, which leaves just the entry
    // of the last case.
    EXPECT_EQ(log.lngErroresGraves(), 1);  // the empty description was counted
}

TEST_F(Log, CountsAndLimits) {
    abrir();
    // With the limit the log starts with, entries 1 to 1001 are counted and written and the 1001st
    // raises the flag. The 1002nd still returns true, but it is neither counted nor written.
    for (int i = 1; i <= 1002; ++i) {
        EXPECT_TRUE(log.booActualizarFicheroErrores(i, QStringLiteral("004"), QStringLiteral("GRV"),
                                                    QStringLiteral("g"), QString()));
        EXPECT_EQ(log.booDemasiadosErroresGraves(), i >= 1001) << i;
    }
    EXPECT_EQ(log.lngErroresGraves(), 1001);
    // Neither 0 nor a negative value acts as a limit: all 3000 entries of each type are counted
    // and the warnings never become too many. Their descriptions are empty, so they add no lines
    // to the file.
    log.lngNumMaximoAvisos = 0;
    log.lngNumMaximoMensajes = -1;
    for (int i = 0; i < 3000; ++i) {
        log.booActualizarFicheroErrores(0, QStringLiteral("026"), QStringLiteral("AVI"), QString(), QString());
        log.booActualizarFicheroErrores(0, QStringLiteral("098"), QStringLiteral("MEN"), QString(), QString());
    }
    EXPECT_EQ(log.lngAvisos(), 3000);
    EXPECT_EQ(log.lngMensajes(), 3000);
    EXPECT_FALSE(log.booDemasiadosAvisos());

    // Lifting the limit lets grave entries in again after it was passed. " grv" is recognised
    // despite the blank and the lower case and takes the count from 1001 to 1002; the unknown type
    // "RARO" is written without raising it.
    log.lngNumMaximoErrores = 0;
    EXPECT_TRUE(log.booActualizarFicheroErrores(9, QStringLiteral("004"), QStringLiteral(" grv"),
                                                QStringLiteral("minúsculas"), QString()));
    EXPECT_TRUE(log.booActualizarFicheroErrores(9, QStringLiteral("004"), QStringLiteral("RARO"),
                                                QStringLiteral("otro"), QString()));
    EXPECT_EQ(log.lngErroresGraves(), 1002);
    log.booCerrarFicErrores();
    const QStringList l = lineas();
    // 1001 grave lines from the loop plus the last two entries, so those two are at indexes 1001
    // and 1002.
    ASSERT_EQ(l.size(), 1003);
    // Lower case kept; the text field trims its blank as it trims every value.
    EXPECT_EQ(l[1001].mid(27, 5), QStringLiteral("grv  "));
    EXPECT_EQ(campo(l[1002], "TIPO_ERROR"), QStringLiteral("RARO"));

    // A second start resets the grave count alone; closing twice is harmless.
    ASSERT_TRUE(log.booInicializar(db, QStringLiteral("MI_FORMATO_LOG")));
    EXPECT_EQ(log.lngErroresGraves(), 0);
    EXPECT_EQ(log.lngAvisos(), 3000);
    EXPECT_EQ(log.lngMensajes(), 3000);
    EXPECT_TRUE(log.booCerrarFicErrores());
    EXPECT_TRUE(log.booCerrarFicErrores());
}

TEST_F(Log, ALogThatCannotBeCreatedIsReportedOnceAndRefusesEveryEntry) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    db = fixtura::baseDatos(carpeta, formatoLog(100));
    ASSERT_TRUE(log.booInicializar(db, QStringLiteral("MI_FORMATO_LOG")));
    // The folder no_existe is not there, so the file cannot be created.
    log.strFicheroErrores = carpeta.filePath(QStringLiteral("no_existe/ERRORES.LOG"));
    h.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(log.booAbrirFicErrores());
    // The failed opening has already been reported, so these thousand refusals must stay silent; a
    // box for each would bury the user.
    for (int i = 0; i < 1000; ++i)
        EXPECT_FALSE(log.booActualizarFicheroErrores(i, QStringLiteral("098"), QStringLiteral("MEN"),
                                                     QStringLiteral("fin"), QString()));
    // The list must match whole, so a second box of any title would fail here.
    EXPECT_EQ(titles(h), QStringList{QStringLiteral("booAbrir")});

    // Never opened: one box, then silence.
    ClsGestorErrores otro;
    h.clear();
    h.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(otro.booActualizarFicheroErrores(1, QStringLiteral("098"), QStringLiteral("MEN"), QStringLiteral("a"), QString()));
    EXPECT_FALSE(otro.booActualizarFicheroErrores(2, QStringLiteral("098"), QStringLiteral("MEN"), QStringLiteral("b"), QString()));
    EXPECT_EQ(titles(h), QStringList{QStringLiteral("Escritura De Fichero Errores")});
}

TEST_F(Log, CollectionsAndAppendedEntries) {
    abrir();
    // Opening and closing leaves an empty file. What follows is saved with the log closed, and has
    // to reach the file by the time each call returns, since nothing closes it before it is read.
    log.booCerrarFicErrores();
    vb::Collection lista;
    EXPECT_TRUE(log.booActualizarColeccionErrores(2, QStringLiteral("177"), QStringLiteral("GRV"),
                                                  QStringLiteral("R03 y RA3"), QStringLiteral("REF2"), lista));
    EXPECT_TRUE(log.booActualizarColeccionErrores(2, QStringLiteral("166"), QStringLiteral("avi"),
                                                  QStringLiteral("longitud"), QStringLiteral("REF2"), lista));
    ASSERT_EQ(lista.Count(), 2);
    // Collections count from 1, so this is the second entry. The type is stored as given, in lower
    // case.
    EXPECT_EQ(lista.collection(2)->Item("TIPO").toString(), QStringLiteral("avi"));
    EXPECT_TRUE(log.booGrabarListaErrores(lista));
    // Saves the first entry a second time, which gives the third line of the file.
    EXPECT_TRUE(log.booGrabarError(*lista.collection(1)));
    log.strCodigoErroresEjecucion = QStringLiteral("999");
    // The code is not an argument here: it comes from strCodigoErroresEjecucion, so that has to be
    // set before the call. The type written is "GRAVE", which just fills its five characters.
    EXPECT_TRUE(log.booGrabarErrorEjGrave(QStringLiteral("fallo"), QStringLiteral("RUN")));
    const QStringList l = lineas();
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(campo(l[3], "CODIGO_ERROR"), QStringLiteral("999"));
    EXPECT_EQ(campo(l[3], "TIPO_ERROR"), QStringLiteral("GRAVE"));
    EXPECT_EQ(campo(l[2], "CODIGO_ERROR"), QStringLiteral("177"));
    // Three of the four lines are grave, yet the count is 1, so writing a line and counting an
    // error are separate matters.
    EXPECT_EQ(log.lngErroresGraves(), 1);
}

}  // namespace

namespace {

TEST(LogEntregado, GraveEntriesReadBackThroughTheShippedFormat) {
    const QString ruta = QStringLiteral(GQ_PROGRAM_DIR "/DU130R14.MDB");
    if (!QFile::exists(ruta)) GTEST_SKIP() << "the definitions database is not built";
    auto db = dao::DBEngine().OpenDatabase(ruta, false, true);
    if (!db->hasTableDef(QStringLiteral("MI_FORMATO_LOG"))) GTEST_SKIP() << "the shipped log format is not there yet";
    testsupport::TempFolder carpeta;
    ClsGestorErrores log;
    clsProcesadorFicheros lector;
    ASSERT_TRUE(log.booInicializar(db, QStringLiteral("MI_FORMATO_LOG")));
    ASSERT_TRUE(lector.booFormatos_Cargar(db, QStringLiteral("MI_FORMATO_LOG")));
    log.strFicheroErrores = carpeta.path(QStringLiteral("ERRORES.LOG"));
    ASSERT_TRUE(log.booAbrirFicErrores());
    const std::pair<const char*, const char*> entradas[] = {{"094", "MEN"}, {"010", "GRV"}, {"026", "AVI"}};
    // The description is 165 characters without its last blank, so a field of 100 needs two lines:
    // "Año ñ" with eleven words takes 93, and the nine words left take 71.
    for (const auto& [codigo, tipo] : entradas)
        ASSERT_TRUE(log.booActualizarFicheroErrores(1, QString::fromLatin1(codigo), QString::fromLatin1(tipo),
                                                    QStringLiteral("Año ñ ") + QStringLiteral("palabra ").repeated(20),
                                                    QStringLiteral("-----------")));
    log.booCerrarFicErrores();
    int graves = 0, continuaciones = 0;
    for (const QString& linea : win::fromAnsi(testsupport::readFile(log.strFicheroErrores)).split(QStringLiteral("\r\n"))) {
        // Skips the empty piece that the split leaves after the last line end.
        if (linea.isEmpty()) continue;
        const QString tipo = lector.strFTO_ExtraerCampo(linea, QStringLiteral("TIPO_ERROR"), QString(), 0).trimmed();
        graves += tipo == QLatin1String("GRV");
        continuaciones += tipo == QLatin1String("-----");
        EXPECT_EQ(lector.strFTO_ExtraerCampo(linea, QStringLiteral("REFERENCIA"), QString(), 0).trimmed(),
                  QStringLiteral("-----------"));
    }
    EXPECT_EQ(graves, 1);
    // One continuation for each of the three entries. A shipped field too narrow or too wide for
    // two lines per entry would change this number.
    EXPECT_EQ(continuaciones, 3);
    // The opening words are on the first line of an entry only, hence three matches, again
    // compared as ANSI bytes.
    EXPECT_EQ(testsupport::readFile(log.strFicheroErrores).count("A\xf1o \xf1 "), 3);
}

}  // namespace
