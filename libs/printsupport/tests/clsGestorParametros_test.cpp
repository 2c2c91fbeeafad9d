#include "libs/printsupport/clsGestorParametros.h"
#include "libs/printsupport/tests/FixturaParametros.h"
#include "platform/print/printers.h"
#include "platform/ui/scriptedhandler.h"

#include <gtest/gtest.h>

namespace {

using testsupport::titles;

class Parametros : public ::testing::Test {
protected:
    // A manager loaded with the definitions of the SQL text.
    void definir(const QString& filas, bool esperado = true) {
        // May be called several times in a test; each call loads a new table into the same manager
        // and replaces its definitions. esperado is false for tables that should load with an
        // error.
        db = fixtura::baseDatos(carpeta, QString::fromLatin1(fixtura::kEsquemaParametros) + filas);
        EXPECT_EQ(gestor.booCargarConfiguracion(db, QStringLiteral("MI_PARAMETROS")), esperado);
    }
    QString fichero(const QByteArray& contenido) {
        // The path is the same each time, so every call overwrites the previous file and the
        // manager has to read it again.
        const QString ruta = carpeta.filePath(QStringLiteral("PARAM.INI"));
        testsupport::writeFile(ruta, contenido);
        return ruta;
    }
    bool cargar(const QString& ruta) {
        // Starts as false so that the later check proves the manager set it. It is expected to be
        // true for a missing file as well.
        bool aceptado = false;
        const bool ok = gestor.booCargar_FicParametros(ruta, aceptado);
        EXPECT_TRUE(aceptado);
        return ok;
    }

    QTemporaryDir carpeta;
    std::shared_ptr<dao::Database> db;
    clsGestorParametros gestor;
    // Being a member, this covers every test of the fixture. "PDF Oficina" is the default printer,
    // the value expected wherever $(PRINTER) is resolved.
    print::printers::ScopedStandIns impresoras{{{QStringLiteral("PDF Oficina"), QString()},
                                                {QStringLiteral("HP LASERJET"), QString()}},
                                               QStringLiteral("PDF Oficina")};
};

TEST_F(Parametros, PrintAndInternetRunFilesReadBackByName) {
    definir(QString::fromLatin1(fixtura::kDoceParametros));
    struct Caso {
        QByteArray contenido;
        std::vector<std::pair<const char*, const char*>> valores;
        bool vov, abrirPdf;
    };
    // The second case shows most of the reading rules. Its key FICHEROPDF matches the defined
    // FicheroPDF whatever the case, and "f_pdf" finds F_PDF. The blank PREVISUALIZAR comes back
    // empty. The empty IMPRESORA falls back to its default $(PRINTER) and so to "PDF Oficina".
    const Caso casos[] = {
        {fixtura::ficheroImpresion(),
         {{"F_DATOS", "/tmp/run/DATOS130.TXT"}, {"F_ERRORES", "/tmp/run/ERRORES.LOG"}, {"F_INTERNET", ""},
          {"F_PDF", ""}, {"COP_INT", "2"}, {"COP_ADM", "1"}, {"IMPRESORA", "HP LaserJet"},
          {"PREVISUALIZAR", "X"}, {"IDIOMA", "E"}, {"TIPO_ORIGEN", "C"}, {"SOLO_UN_DOC", ""},
          {"TIPO_CARACTERES", ""}},
         true, false},
        {fixtura::ficheroInternet(),
         {{"F_INTERNET", "/tmp/run/2015_T_1_12345678Z.130"}, {"f_pdf", "/tmp/run/Inprimaketak/130.pdf"},
          {"COP_INT", "0"}, {"COP_ADM", "0"}, {"IMPRESORA", "PDF Oficina"}, {"PREVISUALIZAR", ""},
          {"IDIOMA", "C"}, {"TIPO_ORIGEN", "I"}},
         true, true},
    };
    // One manager reads both files in turn, so a value left over from the print run, such as its
    // printer or its 2 copies, would fail the second case.
    for (const Caso& c : casos) {
        ASSERT_TRUE(cargar(fichero(c.contenido)));
        for (const auto& [nombre, valor] : c.valores)
            EXPECT_EQ(gestor.strParametro(QString::fromLatin1(nombre)), QString::fromLatin1(valor)) << nombre;
        // VOV and AbrirPDF are not among the twelve definitions; they are read from the file apart
        // and have their own getters.
        EXPECT_EQ(gestor.BooVov(), c.vov);
        EXPECT_EQ(gestor.BooAbrirPDF(), c.abrirPdf);
        // Positions count from 1 in the order of SECUENCIA, where F_PDF is number 4.
        EXPECT_EQ(gestor.strParametroCont(4), gestor.strParametro(QStringLiteral("F_PDF")));
        QString error;
        // The internet run passes with 0 copies because those parameters are optional; a required
        // number has to be greater than 0.
        EXPECT_TRUE(gestor.booValidarParametros(error)) << error.toStdString();
        EXPECT_TRUE(error.isEmpty());
    }
}

TEST_F(Parametros, MissingKeysEmptyKeysAndAMissingFileTakeTheDefaults) {
    definir(QString::fromLatin1(fixtura::kDoceParametros));
    ASSERT_TRUE(cargar(fichero("[Parametros]\r\nCOPIASINTERESADO=\r\nIDIOMA=E\r\n")));
    EXPECT_EQ(gestor.strParametro(QStringLiteral("COP_INT")), QStringLiteral("1"));  // nothing after "="
    EXPECT_EQ(gestor.strParametro(QStringLiteral("COP_ADM")), QStringLiteral("1"));  // key missing
    EXPECT_EQ(gestor.strParametro(QStringLiteral("F_DATOS")), QStringLiteral("-"));
    EXPECT_EQ(gestor.strParametro(QStringLiteral("IDIOMA")), QStringLiteral("E"));

    const QString inexistente = carpeta.filePath(QStringLiteral("NO_EXISTE.INI"));
    // A file that does not exist is not an error: the load succeeds and takes every default. It
    // does not validate either, since F_ERRORES is required and stays empty here.
    ASSERT_TRUE(cargar(inexistente));
    EXPECT_EQ(gestor.strFicheroParametros, inexistente);
    const std::pair<const char*, const char*> defectos[] = {
        {"F_DATOS", "-"}, {"F_ERRORES", ""}, {"COP_INT", "1"}, {"IMPRESORA", "PDF Oficina"}, {"IDIOMA", "C"},
        {"TIPO_ORIGEN", "I"}};
    for (const auto& [nombre, valor] : defectos)
        EXPECT_EQ(gestor.strParametro(QString::fromLatin1(nombre)), QString::fromLatin1(valor)) << nombre;
    EXPECT_FALSE(gestor.BooVov());
    EXPECT_FALSE(gestor.BooAbrirPDF());
    // The flag can also be read as a parameter, by a name that is trimmed and compared without
    // case, and is "N" when no file gave it.
    EXPECT_EQ(gestor.strParametro(QStringLiteral(" vov ")), QStringLiteral("N"));
}

TEST_F(Parametros, DefinitionTablesThatCannotLoadWhole) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    // A table that does not exist: the query's own box, then the manager's.
    h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK, QStringLiteral("Error al cargar la lista de parámetros."));
    db = fixtura::baseDatos(carpeta, QString::fromLatin1(fixtura::kEsquemaParametros));
    EXPECT_FALSE(gestor.booCargarConfiguracion(db, QStringLiteral("NO_HAY_TABLA")));
    EXPECT_EQ(titles(h).first(), QStringLiteral("Consulta Base Datos"));

    h.clear();
    h.answerMessage(ui::Answer::OK, QStringLiteral("No se puede utilizar VOV como parametro"));
    // ' vov ' is refused because that name is kept for the flag. The load returns false but
    // continues, so the row after it is defined too.
    definir(QStringLiteral("INSERT INTO MI_PARAMETROS VALUES (1, 'IDIOMA', 'Parametros', 'IDIOMA', 'C', 'S', 'TXT', 'TXT'),"
                           " (2, ' vov ', 'Parametros', 'VOV', 'N', 'N', 'TXT', 'TXT'),"
                           " (3, 'TIPO_ORIGEN', 'Parametros', 'TIPO_ORIGEN', 'I', 'N', 'TXT', 'TXT');"),
            false);
    EXPECT_EQ(gestor.colDefiniciones()->Keys(), (QStringList{QStringLiteral("IDIOMA"), QStringLiteral("TIPO_ORIGEN")}));

    h.clear();
    h.answerMessage(ui::Answer::OK);
    // 'Idioma' repeats 'IDIOMA' once case is ignored. The first row stays, which the default "C"
    // instead of "E" shows further down.
    definir(QStringLiteral("INSERT INTO MI_PARAMETROS VALUES (1, 'IDIOMA', 'Parametros', 'IDIOMA', 'C', 'S', 'TXT', 'TXT'),"
                           " (2, 'Idioma', 'Parametros', 'LENGUA', 'E', 'N', 'TXT', 'TXT');"),
            false);
    EXPECT_EQ(titles(h), QStringList{QStringLiteral("Cargar Configuración")});
    // Definitions accepted before the error remain usable, even though their load returned false.
    ASSERT_TRUE(cargar(fichero("[Parametros]\r\n")));
    EXPECT_EQ(gestor.strParametro(QStringLiteral("IDIOMA")), QStringLiteral("C"));

    // An empty table loads, its values load empty and pass.
    definir(QString());
    ASSERT_TRUE(cargar(fichero("[Parametros]\r\n")));
    QString error;
    EXPECT_TRUE(gestor.booValidarParametros(error));
}

TEST_F(Parametros, DefaultPrinterStandsForTheToken) {
    // The token is recognised in lower case and with blanks around it.
    definir(QStringLiteral("INSERT INTO MI_PARAMETROS VALUES"
                           " (1, 'IMPRESORA', 'Parametros', 'IMPRESORA', ' $(printer) ', 'S', 'TXT', 'PRI');"));
    ASSERT_TRUE(cargar(fichero("[Parametros]\r\n")));
    EXPECT_EQ(gestor.strParametro(QStringLiteral("IMPRESORA")), QStringLiteral("PDF Oficina"));

    // Hides the fixture's printers until the end of the test. With no default printer the token
    // becomes an empty value, and because the parameter is required here, validation fails.
    print::printers::ScopedStandIns ninguna({}, QString());
    ASSERT_TRUE(cargar(fichero("[Parametros]\r\n")));
    EXPECT_EQ(gestor.strParametro(QStringLiteral("IMPRESORA")), QString());
    QString error;
    EXPECT_FALSE(gestor.booValidarParametros(error));
    EXPECT_EQ(error, QStringLiteral("Error en Fichero de Parámetros. Se espera un valor en la entrada 'IMPRESORA' "
                                    "de la sección 'Parametros'"));
}

TEST_F(Parametros, ValidationReportsTheFirstFailureInSequenceOrder) {
    // Inserted out of order: the load orders them by SECUENCIA.
    definir(QStringLiteral("INSERT INTO MI_PARAMETROS VALUES"
                           " (3, 'OPCIONAL', 'Copias', 'OPCIONAL', '', 'N', ' num ', 'TXT'),"
                           " (1, 'OBLIGADO', 'Copias', 'OBLIGADO', '', 'S', 'NUM', 'TXT'),"
                           " (4, 'LIBRE', 'Copias', 'LIBRE', '', 'S', 'FECHA', 'TXT');"));
    // This message also serves for an empty required number, so a missing value is not reported in
    // other words when the type is NUM.
    const QString mayor = QStringLiteral("Error en Fichero de Parámetros. Se espera un valor numérico mayor que 0 "
                                         "en la entrada 'OBLIGADO' de la sección 'Copias'");
    const QString letrasObligado = QStringLiteral("Error en Fichero de Parámetros. No hay un dato numérico en la "
                                                  "entrada 'OBLIGADO' de la sección 'Copias'");
    const QString letrasOpcional = QStringLiteral("Error en Fichero de Parámetros. No hay un dato numérico en la "
                                                  "entrada 'OPCIONAL' de la sección 'Copias'");
    struct Caso {
        const char* obligado;
        const char* opcional;
        QString error;
    };
    // Decimals use a comma. "0,5" is refused although it is above 0, in line with the rounding to
    // whole numbers seen in lngParametro, while "2,5" passes. With both values wrong, OBLIGADO is
    // the one reported, as it has the lower SECUENCIA. The optional number may be empty but not
    // text, and its type ' num ' still counts as NUM. LIBRE is required and always empty, yet the
    // last two cases pass: its type FECHA is not checked.
    const Caso casos[] = {
        {"0", "", mayor},        {"-2", "", mayor},        {"0,5", "", mayor},       {"", "", mayor},
        {"abc", "", letrasObligado}, {"3", "abc", letrasOpcional}, {"abc", "abc", letrasObligado},
        {"1", "", QString()},    {"2,5", "7", QString()},
    };
    for (const Caso& c : casos) {
        ASSERT_TRUE(cargar(fichero(QByteArray("[Copias]\r\nOBLIGADO=") + c.obligado + "\r\nOPCIONAL=" + c.opcional +
                                   "\r\n")));
        // Starts with old text so that the passing cases prove that validation clears it.
        QString error = QStringLiteral("viejo");
        EXPECT_EQ(gestor.booValidarParametros(error), c.error.isEmpty()) << c.obligado << " " << c.opcional;
        EXPECT_EQ(error, c.error) << c.obligado << " " << c.opcional;
    }
}

TEST_F(Parametros, ReadsOutsideTheDefinitions) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    definir(QStringLiteral("INSERT INTO MI_PARAMETROS VALUES (1, 'COPIAS', 'Parametros', 'COPIAS', '1', 'N', 'NUM', 'TXT');"));

    // The flags before any file: the message at every call, and False.
    const QString antes = QStringLiteral("No se puede recupera Vov antes de cargar el fichero de parámetros");
    h.answerMessage(ui::Answer::OK, antes).answerMessage(ui::Answer::OK, antes).answerMessage(ui::Answer::OK, antes);
    EXPECT_FALSE(gestor.BooVov());
    EXPECT_FALSE(gestor.BooVov());
    EXPECT_FALSE(gestor.BooAbrirPDF());
    // All three answers were used, so each call showed its box, including the repeated one.
    EXPECT_EQ(h.pending(), 0);

    h.clear();
    // The flag's value is turned into upper case, so "s" reads as "S".
    ASSERT_TRUE(cargar(fichero("[Parametros]\r\nVov=s\r\nCOPIAS=2,5\r\n")));
    EXPECT_EQ(gestor.strParametro(QStringLiteral("Vov")), QStringLiteral("S"));
    // A half rounds to the even neighbour: 2,5 gives 2 here and 3,5 gives 4 below. Ordinary
    // rounding up would give 3 for the first.
    EXPECT_EQ(gestor.lngParametro(QStringLiteral("COPIAS")), 2);
    // With a second argument the same name sets the value instead of reading it.
    gestor.strParametro(QStringLiteral("copias"), QStringLiteral("3,5"));
    EXPECT_EQ(gestor.lngParametro(QStringLiteral("COPIAS")), 4);

    h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK);
    // An unknown name warns and reads as empty, and giving one a default only warns. The two
    // titles checked next show which call raised which box.
    EXPECT_EQ(gestor.strParametro(QStringLiteral("NO_DEFINIDO")), QString());
    gestor.FicheroDatosDefecto(QStringLiteral("x"), QStringLiteral("NO_DEFINIDO"));
    EXPECT_EQ(titles(h), (QStringList{QStringLiteral("strParametro"), QStringLiteral("Establecer valor Parámetro")}));

    // A new default acts at the next load, and a value set by name replaces or adds.
    gestor.FicheroLOGDefecto(QStringLiteral("9"), QStringLiteral("COPIAS"));
    ASSERT_TRUE(cargar(fichero("[Parametros]\r\n")));
    EXPECT_EQ(gestor.lngParametro(QStringLiteral("COPIAS")), 9);
    h.clear();
    h.answerMessage(ui::Answer::OK);
    // Setting an unknown name warns, but the value is stored all the same and can be read back
    // without regard to case.
    gestor.strParametro(QStringLiteral("NUEVO"), QStringLiteral("n"));
    EXPECT_EQ(titles(h), QStringList{QStringLiteral("Establecer valor Parámetro")});
    EXPECT_EQ(gestor.strParametro(QStringLiteral("nuevo")), QStringLiteral("n"));
    h.answerMessage(ui::Answer::OK);
    gestor.strParametro(QStringLiteral("COPIAS"), QStringLiteral("abc"));
    // Text that is not a number reads as 0 with a box. The value was accepted when it was set, so
    // the problem only appears on this read.
    EXPECT_EQ(gestor.lngParametro(QStringLiteral("COPIAS")), 0);
    EXPECT_EQ(titles(h).last(), QStringLiteral("lngParametro"));
}

TEST_F(Parametros, ShippedDefinitionsReadAPrintRun) {
    const QString ruta = QStringLiteral(GQ_PROGRAM_DIR "/DU130R14.MDB");
    if (!QFile::exists(ruta)) GTEST_SKIP() << "the definitions database is not built";
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    // Lenient only while the definitions load, because an incomplete table should skip the test
    // instead of failing it on a box.
    h.setLenient();
    auto shipped = dao::DBEngine().OpenDatabase(ruta, false, true);
    const bool cargada = gestor.booCargarConfiguracion(shipped, QStringLiteral("MI_PARAMETROS"));
    if (!cargada || gestor.colDefiniciones()->Count() == 0) GTEST_SKIP() << "the shipped parameter rows are not there yet";
    h.setLenient(false);
    EXPECT_EQ(gestor.colDefiniciones()->Count(), 12);
    // The internet run comes last on purpose of the checks after the loop, which read the values
    // it leaves in the manager: its PDF path, 0 copies and AbrirPDF=S. Swapping the two files
    // would break them.
    for (const QByteArray& contenido : {fixtura::ficheroImpresion(), fixtura::ficheroInternet()}) {
        ASSERT_TRUE(cargar(fichero(contenido)));
        QString error;
        EXPECT_TRUE(gestor.booValidarParametros(error)) << error.toStdString();
        EXPECT_EQ(gestor.strParametro(QStringLiteral("F_DATOS")), QStringLiteral("/tmp/run/DATOS130.TXT"));
        EXPECT_EQ(gestor.strParametro(QStringLiteral("F_ERRORES")), QStringLiteral("/tmp/run/ERRORES.LOG"));
        EXPECT_TRUE(gestor.BooVov());
    }
    EXPECT_EQ(gestor.strParametro(QStringLiteral("F_PDF")), QStringLiteral("/tmp/run/Inprimaketak/130.pdf"));
    EXPECT_EQ(gestor.lngParametro(QStringLiteral("COP_INT")), 0);
    EXPECT_TRUE(gestor.BooAbrirPDF());
}

}  // namespace
