/*
 * Runs the main program end to end, each run over a new Instalacion, and checks what it leaves
 * behind: the log, the working copies in the module folder, the PDF and the message boxes. Values
 * in x.p are set before escribirParametros, so that the parameters file carries them, and the data
 * file is written before ejecutar. The log summary tells the outcome: 098 closes a processed
 * declaration and 099 one not processed, while 101 ends a good run and 102 a failed one.
 */
#include "ModImp/tests/clsMainFixtura.h"

namespace {

using ejecucion::Instalacion;
using ejecucion::nif;

// ---------------------------------------------------------------------------
// PDF runs

TEST(MainEjecucion, APdfRunOfThreeDeclarationsLogsEachAndLeavesItsWorkingCopies) {
    // Blank lines anywhere change nothing: not a record, not the end of a group.
    for (bool blancos : {false, true}) {
        SCOPED_TRACE(blancos ? "with blank lines" : "plain");
        Instalacion x;
        x.p.pdf = x.trabajo(QStringLiteral("salida.pdf"));
        x.escribirParametros();
        QStringList lineas;
        for (int i = 1; i <= 3; ++i) {
            // Only the second declaration brings its own reference. The third is still expected as
            // REF0000003, so the made-up number follows the position in the file, not the count of
            // references made.
            QStringList d = x.declaracion(nif(20000000 + i), QStringLiteral("DECLARANTE %1, PRUEBA").arg(i), false,
                                          i == 2 ? QStringLiteral("R04REF-0002") : QString());
            if (blancos) {
                d.insert(0, QString());
                // Index 3 counts the blank line just put in front, so this one falls after two of
                // the declaration's own lines, inside its group.
                d.insert(3, QStringLiteral("    "));
            }
            lineas += d;
        }
        if (blancos) lineas << QString() << QStringLiteral("  ");
        x.escribirDatos(lineas);

        EXPECT_TRUE(x.ejecutar());
        EXPECT_EQ(x.resumenLog(), QStringList({"094 MEN ----------", "098 MEN REF0000001", "098 MEN R04REF-0002",
                                               "098 MEN REF0000003", "101 MEN"}));
        const auto log = x.log();
        // Stops here on an empty log, since front() below needs an entry.
        ASSERT_FALSE(log.empty());
        EXPECT_TRUE(log.front().descripcion.startsWith(QStringLiteral("Inicio del proceso ")));
        EXPECT_TRUE(log.front().descripcion.endsWith(QStringLiteral(" ") + x.p.datos))
            << log.front().descripcion.toStdString();
        // One flag for each declaration handled, true because the run holds more than one.
        EXPECT_EQ(x.colectivas, std::vector<bool>({true, true, true}));
        EXPECT_TRUE(x.handler.messages().empty())
            << testsupport::titles(x.handler).join(QStringLiteral(" | ")).toStdString();

        EXPECT_EQ(testsupport::readFile(x.enModulo("VOVPAR.TXT")), testsupport::readFile(x.ini()));
        EXPECT_EQ(testsupport::readFile(x.enModulo("VOVDAT.TXT")), testsupport::readFile(x.p.datos));
        // The copy must equal the finished log, so it has to be taken after the last log line is
        // written.
        EXPECT_EQ(testsupport::readFile(x.enModulo("VOVERR.TXT")), testsupport::readFile(x.p.errores));
        // Splitting gives one piece more than there are line ends, hence the - 1: nine lines for
        // the three declarations.
        EXPECT_EQ(testsupport::readFile(x.enModulo("VOVEAN.TXT")).split('\n').count() - 1, 9);

        const QString texto = ejecucion::textoPdf(x.p.pdf);
        for (int i = 1; i <= 3; ++i) EXPECT_TRUE(texto.contains(nif(20000000 + i))) << i;
        EXPECT_TRUE(texto.contains(QStringLiteral("DECLARANTE 3, PRUEBA")));
    }
}

TEST(MainEjecucion, ARunOfOneIsNotCollectiveAndAsciiReadsTheOemCodePage) {
    Instalacion x;
    x.p.pdf = x.trabajo(QStringLiteral("salida.pdf"));
    x.p.tipoCaracteres = QStringLiteral("ascii");
    x.escribirParametros();
    // The name written in code page 850, as an OEM program writes it.
    QStringList d = x.declaracion(nif(30000001), QStringLiteral("IBAXEZ MORAN, ANA"));
    QByteArray bytes;
    // The X holds the place of the Ñ, which is byte A5 in code page 850 but another character in
    // the ANSI one, so the name only reads back right if "ascii" is honoured. The literal is split
    // because the E after \xA5 would otherwise be read as a further hex digit.
    for (const QString& l : d) bytes += win::toAnsi(l).replace("IBAXEZ", "IBA\xA5" "EZ") + "\r\n";
    testsupport::writeFile(x.p.datos, bytes);

    EXPECT_TRUE(x.ejecutar());
    EXPECT_EQ(x.colectivas, std::vector<bool>({false}));
    EXPECT_EQ(x.resumenLog(), QStringList({"094 MEN ----------", "098 MEN REF0000001", "101 MEN"})) << x.textoLog();
    const QString texto = ejecucion::textoPdf(x.p.pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("IBAÑEZ MORAN, ANA"))) << texto.toStdString();
}

TEST(MainEjecucion, AFailedDeclarationIsLoggedAndOnlyTheLastOneFailsTheRun) {
    struct Caso {
        // Position, counted from 1, of the declaration made to fail.
        int fallida;
        QStringList resumen;
        bool pdf;
    };
    // The declarations that go into the PDF are closed once it is written: as
    // processed when it was, as not processed when the run wrote none; the
    // log keeps declaration order either way.
    const Caso casos[] = {
        {2, {"094 MEN ----------", "098 MEN REF0000001", "099 MEN REF0000002", "098 MEN REF0000003", "101 MEN"}, true},
        {3, {"094 MEN ----------", "099 MEN REF0000001", "099 MEN REF0000002", "099 MEN REF0000003", "102 MEN"}, false},
    };
    // A failure in the middle does not stop the run: with 2 failing, 1 and 3 still reach the PDF.
    // With the last one failing there is no PDF, so the two good ones before it are closed as 099
    // too.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.fallida);
        Instalacion x;
        x.p.pdf = x.trabajo(QStringLiteral("salida.pdf"));
        x.escribirParametros();
        x.escribirDatos(x.declaraciones(3, c.fallida));
        // The log and its copy exist either way: the run reached its end.
        EXPECT_TRUE(x.ejecutar());
        EXPECT_EQ(x.resumenLog(), c.resumen);
        EXPECT_EQ(x.existe(x.p.pdf), c.pdf);
        if (c.pdf) {
            // Declarations 1 and 3 at two pages each make the 4; the failed one adds none.
            EXPECT_EQ(ejecucion::paginasPdf(x.p.pdf), 4);  // an administration and a taxpayer copy each
        }
    }
}

// ---------------------------------------------------------------------------
// Runs that end before the loop

TEST(MainEjecucion, AMissingDataFileIsToldWithTheProgramsVersionAndNothingIsWritten) {
    struct Caso {
        const char* datos;
        win::Version version;
        // What follows the fixed text of the message: the path in brackets, or nothing when the
        // data file is given as "-".
        QString detalle;
        // The third version number is shown only when it is not zero: 1.2.0 gives V.1.2 and 1.2.3
        // gives V.1.2.3.
        QString titulo;
    };
    const QString falta = QStringLiteral("/no/existe/VOV9.tmp");
    const Caso casos[] = {
        {"-", {1, 2, 0}, QString(), QStringLiteral("Korvanko Foru Aldundia 130 - 2015 V.1.2")},
        {"/no/existe/VOV9.tmp", {1, 2, 3}, QStringLiteral(" (") + falta + QLatin1Char(')'),
         QStringLiteral("Korvanko Foru Aldundia 130 - 2015 V.1.2.3")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.datos);
        Instalacion x;
        x.p.datos = QString::fromLatin1(c.datos);
        x.escribirParametros();
        // Without a log left from before, the check below that none exists would pass even if the
        // load removed nothing.
        testsupport::writeFile(x.p.errores, "old log\r\n");
        EXPECT_FALSE(x.ejecutar(x.ini(), c.version));
        // Exactly one box, asserted because the next checks index it.
        ASSERT_EQ(x.handler.messages().size(), 1u);
        EXPECT_EQ(x.handler.messages()[0].text, QStringLiteral("No existe el fichero de datos") + c.detalle);
        EXPECT_EQ(x.handler.messages()[0].title, c.titulo);
        EXPECT_EQ(x.handler.messages()[0].icon, ui::Icon::Information);
        // The old log went at the load; no working copy was made.
        EXPECT_FALSE(x.existe(x.p.errores));
        for (const char* f : {"VOVPAR.TXT", "VOVDAT.TXT", "VOVERR.TXT"}) EXPECT_FALSE(x.existe(x.enModulo(f))) << f;
    }
}

TEST(MainEjecucion, CancellingTheEntryWindowEndsTheRunSilently) {
    Instalacion x;
    x.p.datos = x.trabajo(QStringLiteral("VOV1.tmp"));
    // The data file is there, so a missing one cannot be what ends this run.
    x.escribirDatos(x.declaraciones(1));
    // Without a parameters file the entry window asks; the lenient script cancels it.
    EXPECT_FALSE(x.ejecutar(QString()));
    EXPECT_EQ(x.handler.dialogs().size(), 1u);
    EXPECT_TRUE(x.handler.messages().empty());
    EXPECT_TRUE(QDir(x.modulo()).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(x.existe(x.p.errores));
}

TEST(MainEjecucion, AFailedMessageTableLoadLeavesNoLog) {
    // The script takes away the table that the messages are loaded from, so the failure comes
    // while the objects are being set up.
    Instalacion x(QStringLiteral("DROP TABLE MI_MENSAJES;"));
    x.escribirParametros();
    // The run ends before the loop reads it.
    x.escribirDatos({QStringLiteral("R01")});
    testsupport::writeFile(x.p.errores, "old log\r\n");
    EXPECT_FALSE(x.ejecutar());
    EXPECT_FALSE(x.existe(x.p.errores));
    const QStringList titulos = testsupport::titles(x.handler);
    ASSERT_FALSE(titulos.isEmpty());
    // Other boxes may come before it; only the last one is fixed by this test.
    EXPECT_EQ(titulos.last(), QStringLiteral("Inicializar Objetos"));
    EXPECT_EQ(x.handler.messages().back().text, QStringLiteral("Error en la inicialización de objetos"));
    EXPECT_TRUE(QDir(x.modulo()).entryList(QDir::Files).isEmpty());
}

TEST(MainEjecucion, AParametersFileThatIsTheModulesOwnCopyStaysAsItIs) {
    Instalacion x;
    x.p.pdf = x.trabajo(QStringLiteral("salida.pdf"));
    // Here the parameters file and its working copy are one path. Copying it as usual could empty
    // or remove the source, so the bytes are kept before the run and compared after it.
    const QString propio = x.enModulo("VOVPAR.TXT");
    x.escribirParametros(propio);
    const QByteArray antes = testsupport::readFile(propio);
    x.escribirDatos(x.declaraciones(1));
    EXPECT_TRUE(x.ejecutar(propio));
    EXPECT_EQ(testsupport::readFile(propio), antes);
    EXPECT_TRUE(x.handler.messages().empty());
    EXPECT_EQ(x.resumenLog().last(), QStringLiteral("101 MEN"));
}

// ---------------------------------------------------------------------------
// Cancelling

TEST(MainEjecucion, ACancelledRunStillWritesThePdfOfWhatWasDoneAndEndsWithFailure) {
    Instalacion x;
    x.p.pdf = x.trabajo(QStringLiteral("salida.pdf"));
    x.escribirParametros();
    x.escribirDatos(x.declaraciones(3));
    // The user presses cancel while the second declaration is handled and confirms.
    x.alCalcular = [&](int numero) {
        // Clicking from inside the calculation puts the cancel at a known point of the loop, with
        // no timing involved: declaration 1 is done, 2 is under way and 3 has not begun.
        if (numero == 2) x.progreso.frmVentana().cmdCancelar->click();
    };
    // The result is still true because the run got to its end and left its log; the failure shows
    // as the closing 102.
    EXPECT_TRUE(x.ejecutar());
    const QStringList resumen = x.resumenLog();
    ASSERT_FALSE(resumen.isEmpty());
    EXPECT_EQ(resumen.first(), QStringLiteral("094 MEN ----------"));
    // The third declaration was never reached: closed as not processed, as
    // every other; the main program stamps none of a run that ends "102".
    EXPECT_EQ(resumen.mid(1), QStringList({"099 MEN REF0000001", "099 MEN REF0000002", "099 GRV REF0000002",
                                           "099 MEN REF0000003", "102 MEN"}));
    // Two entries for three declarations: the third was never calculated.
    EXPECT_EQ(x.colectivas.size(), 2u);
    EXPECT_TRUE(x.existe(x.p.pdf));
    // The first declaration was finished before the cancel, so it is in the PDF although the log
    // closes it as 099.
    EXPECT_TRUE(ejecucion::textoPdf(x.p.pdf).contains(nif(10000001)));
}

}  // namespace
