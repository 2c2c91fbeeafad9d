// The services to the presentation road: the print module's run, the notices,
// the common-field check, the file names and the basic print dialog.
#include "libs/filing/manager/clsGesPresentacion.h"

#include "gestor_apoyo.h"
#include "libs/filing/dialogs/clsImpresoraActual.h"
#include "platform/ui/scriptedhandler.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A block of a module's lines, a little over 64 KiB.
const QByteArray kRelleno = [] {
    // Built from whole lines, so a reader that works line by line is not handed a broken one where
    // two blocks meet. The last line added takes it past 64 KiB, hence the size is always asked
    // for and not assumed.
    QByteArray bloque;
    while (bloque.size() < 64 * 1024) bloque += "RED13014 (sin pantalla) una línea de relleno\n";
    return bloque;
}();

// The test program in a child mode: started with GQ_FILING_HIJO set, it writes
// its arguments, one a line, into the file GQ_FILING_HIJO names and ends as
// GQ_FILING_SALIDA says ("kill": killed by a signal; else that exit status),
// having written GQ_FILING_RELLENO times 16 blocks of whole lines (each a
// little over 64 KiB, kRelleno) on its standard error first.
struct ModoHijo {
    // Runs while the static objects are built, before main, so a child never starts the tests. It
    // uses kRelleno, which must stay defined above it in this file: static objects of one file are
    // built in the order written.
    ModoHijo() {
        const char* registro = std::getenv("GQ_FILING_HIJO");
        if (!registro) return;
        // A constructor gets no argc or argv, so the arguments are read from the process's own
        // command line, where each ends in a NUL. Splitting there leaves an empty last piece; the
        // loop stops at the first empty one and starts at 1 to leave out the program's name.
        QFile cmd(QStringLiteral("/proc/self/cmdline"));
        cmd.open(QIODevice::ReadOnly);
        const QList<QByteArray> args = cmd.readAll().split('\0');
        QFile salida(QString::fromLocal8Bit(registro));
        salida.open(QIODevice::WriteOnly);
        for (qsizetype i = 1; i < args.size() && !args.at(i).isEmpty(); ++i) salida.write(args.at(i) + '\n');
        // Closed by hand, because neither way of ending below runs destructors and the text could
        // otherwise be lost in the buffer.
        salida.close();
        const QByteArray modo = qgetenv("GQ_FILING_SALIDA");
        // What a print module says on its standard error before it ends.
        const QByteArray dicho = qgetenv("GQ_FILING_DICHO");
        // A value of 256 makes 256 * 16 = 4096 blocks, a little over 256 MiB. Without the variable
        // the value is 0 and nothing is written.
        for (int n = qEnvironmentVariableIntValue("GQ_FILING_RELLENO") * 16; n > 0; --n)
            std::fwrite(kRelleno.constData(), 1, size_t(kRelleno.size()), stderr);
        // Written after the filling, so that it is the last thing said.
        if (!dicho.isEmpty()) std::fputs(dicho.constData(), stderr);
        // SIGKILL cannot be caught or ignored, so the parent sees a death by signal and not an
        // exit status.
        if (modo == "kill") ::kill(::getpid(), SIGKILL);
        // Ends at once, with no destructors or exit handlers of the half-started test program.
        // Standard error is unbuffered, so what was written there is already out.
        std::_Exit(modo.toInt());
    }
} modoHijo;

// The folder is declared first because the printers' files are named inside it. The default
// printer is the second of the two, so a dialog that merely took the first would be noticed.
class Servicios : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ui::ScriptedHandler h;
    ui::ScopedHandler scope{h};
    print::printers::ScopedStandIns impresoras{
        {{QStringLiteral("Oficina"), dir.filePath(QStringLiteral("o.pdf"))}, {QStringLiteral("Caja"), dir.filePath(QStringLiteral("c.pdf"))}},
        QStringLiteral("Caja")};
    std::unique_ptr<clsGesPresentacion> g = std::make_unique<clsGesPresentacion>();

    // The data database, the table and the settings file are named before the configuration is
    // loaded from the definitions. If that fails the test body does not run.
    void SetUp() override {
        g->strBD(gestor_apoyo::Datos(dir, QString()));
        g->strConsulta(QStringLiteral("LST03"));
        g->strFicConfiguracion(dir.filePath(QStringLiteral("c.ini")));
        ASSERT_TRUE(g->booCargarConfiguracion(gestor_apoyo::Definiciones(dir)));
    }
};

TEST_F(Servicios, ThePrintModuleCountsAsRunOnlyWhenItEndedWithStatusZero) {
    const QString registro = dir.filePath(QStringLiteral("args.txt"));
    // From here on, starting this same test program gives the child mode instead of a second run
    // of the tests.
    testsupport::ScopedEnv hijo("GQ_FILING_HIJO", registro);
    const QString programa = QCoreApplication::applicationFilePath();
    // Blanks, quotes and a semicolon in the name: it has to reach the module as one argument,
    // unchanged, which would not happen if a shell took the command apart.
    const QString parametros = dir.filePath(QStringLiteral("mis parámetros \"x\"; rm -rf ~.ini"));
    struct Caso {
        const char* salida;
        bool correcto;
        const char* aviso;
    };
    // A status above 128 is the program's own, not a signal's.
    for (const Caso c : {Caso{"0", true, nullptr}, Caso{"3", false, "terminó con el código 3"},
                         Caso{"137", false, "terminó con el código 137"},
                         Caso{"kill", false, "interrumpido (señal 9)"}}) {
        // 137 is 128 + 9, the number a shell reports for a process ended by signal 9. The last two
        // cases look alike there and have to be told apart here.
        testsupport::ScopedEnv salida("GQ_FILING_SALIDA", QString::fromLatin1(c.salida));
        if (c.aviso) h.answerMessage(ui::Answer::OK, QString::fromUtf8(c.aviso));
        EXPECT_EQ(g->booLlamarModuloImpresion(programa, {parametros}), c.correcto) << c.salida;
        // The child writes one line for each argument, so this text also proves that nothing was
        // added. It is checked after the failures too, as the child records its arguments before
        // it ends.
        EXPECT_EQ(QString::fromUtf8(testsupport::readFile(registro)), parametros + QLatin1Char('\n')) << c.salida;
    }
    h.answerMessage(ui::Answer::OK);
    // A program that cannot be started at all gives a box of its own and counts as not run.
    EXPECT_FALSE(g->booLlamarModuloImpresion(dir.filePath(QStringLiteral("no/existe")), {}));
    EXPECT_EQ(h.messages().back().title, QStringLiteral("Módulo de impresión"));
    EXPECT_TRUE(h.messages().back().text.startsWith(QStringLiteral("No se pudo iniciar el módulo de impresión ")))
        << h.messages().back().text.toStdString();
    // A blank program name counts as run: nothing is started and no box is shown.
    EXPECT_TRUE(g->booLlamarModuloImpresion(QStringLiteral("  "), {}));
}

// A module that never ran its declarations says why on its standard error:
// the user reads that reason, as the module said it in the run's language,
// under a title in the user's, never a procedure's name nor a bare status.
TEST_F(Servicios, ThePrintModulesReasonReachesTheUserInTheUsersLanguage) {
    testsupport::ScopedEnv hijo("GQ_FILING_HIJO", dir.filePath(QStringLiteral("args.txt")));
    testsupport::ScopedEnv salida("GQ_FILING_SALIDA", QStringLiteral("1"));
    const QString programa = QCoreApplication::applicationFilePath();
    struct Caso {
        const char* idioma;
        const char* dicho;
        const char* titulo;
        const char* texto;
    } const casos[] = {
        {"C", "RED13014 (sin pantalla) Carpeta de trabajo: aviso\nRED13014: No se puede usar la carpeta /x: motivo.\n",
         "Módulo de impresión", "El módulo de impresión no imprimió nada:\r\nNo se puede usar la carpeta /x: motivo."},
        {"E", "RED13014: Ezin da /x karpeta erabili: arrazoia.\n", "Inprimatze-modulua",
         "Inprimatze-moduluak ez du ezer inprimatu:\r\nEzin da /x karpeta erabili: arrazoia."},
        {"E", "", "Inprimatze-modulua", "Inprimatze-modulua 1 kodearekin amaitu da."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.idioma) + " " + c.dicho);
        // The child inherits the environment, so this is how each case puts its words in the
        // module's mouth. In the third there are none, and the box falls back to naming status 1.
        testsupport::ScopedEnv dicho("GQ_FILING_DICHO", QString::fromUtf8(c.dicho));
        g->strIdioma(QString::fromLatin1(c.idioma));
        h.answerMessage(ui::Answer::OK);
        EXPECT_FALSE(g->booLlamarModuloImpresion(programa, {QStringLiteral("p.ini")}));
        ASSERT_FALSE(h.messages().empty());
        EXPECT_EQ(h.messages().back().title, QString::fromUtf8(c.titulo));
        EXPECT_EQ(h.messages().back().text, QString::fromUtf8(c.texto));
    }
    // The reason is the last line that begins with the module's name and a colon, without that
    // beginning: "dos" wins over "uno". Lines marked "(sin pantalla)" are passed over, and output
    // with no such line gives an empty reason.
    EXPECT_EQ(clsGesPresentacion::strMotivoModulo("RED13014: uno\nRED13014 (sin pantalla) T: caja\nRED13014: dos\n"),
              QStringLiteral("dos"));
    EXPECT_EQ(clsGesPresentacion::strMotivoModulo("otra cosa\n"), QString());
}

namespace {

// This process's resident memory now and at its peak, in KiB (-1 unknown).
long memoria(const char* campo) {
    QFile estado(QStringLiteral("/proc/self/status"));
    if (!estado.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& linea : estado.readAll().split('\n'))
        if (linea.startsWith(campo)) return linea.mid(qsizetype(std::strlen(campo))).trimmed().split(' ').front().toLong();
    return -1;
}

}  // namespace

// A module that writes without end on its standard error (here 256 MiB of
// lines) costs the main program no memory for it: its peak resident memory
// stays within a few MiB of what it was before, its words go on to its own
// standard error, and the user reads the module's last line all the same.
TEST_F(Servicios, AModuleWritingWithoutEndCostsNoMemoryAndItsLastLineReachesTheUser) {
    testsupport::ScopedEnv hijo("GQ_FILING_HIJO", dir.filePath(QStringLiteral("args.txt")));
    testsupport::ScopedEnv salida("GQ_FILING_SALIDA", QStringLiteral("1"));
    testsupport::ScopedEnv relleno("GQ_FILING_RELLENO", QStringLiteral("256"));
    testsupport::ScopedEnv dicho("GQ_FILING_DICHO", QStringLiteral("RED13014: la última razón.\n"));
    const QString pasado = dir.filePath(QStringLiteral("pasado.txt"));
    // Our standard error, where the module's words go on, into a file for the case.
    std::fflush(stderr);
    // Keeps a second handle on the real standard error so that it can be put back after the run.
    const int propio = ::dup(STDERR_FILENO);
    const int fichero = ::open(QFile::encodeName(pasado).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Checked before the redirection: if the file could not be opened, the case stops with
    // standard error still in its place.
    ASSERT_GE(fichero, 0);
    ::dup2(fichero, STDERR_FILENO);
    ::close(fichero);
    // The peak counted from here on.
    QFile limpiar(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 to clear_refs makes Linux start the peak resident size afresh. Where that cannot
    // be done the earlier peak would count as well, so the memory check is then skipped and the
    // others still hold.
    const bool medido = limpiar.open(QIODevice::WriteOnly) && limpiar.write("5") == 1;
    limpiar.close();
    // Taken after the reset and right before the run, so the difference is what the run itself
    // added.
    const long antes = memoria("VmRSS:");
    g->strIdioma(QStringLiteral("C"));
    h.answerMessage(ui::Answer::OK);
    const bool hecho = g->booLlamarModuloImpresion(QCoreApplication::applicationFilePath(), {QStringLiteral("p.ini")});
    // Read before anything else is done, so that later work does not raise the peak.
    const long pico = memoria("VmHWM:");
    // Standard error is flushed and restored before the checks, so the rest of the case writes to
    // the usual place and the file holds the module's words alone.
    std::fflush(stderr);
    ::dup2(propio, STDERR_FILENO);
    ::close(propio);
    EXPECT_FALSE(hecho);
    if (medido && antes > 0 && pico > 0) {
        // The limit of 10 MiB stands against more than 256 MiB written: a caller that gathered the
        // output before looking for the last line would go far beyond it.
        EXPECT_LT(pico - antes, 10 * 1024) << "peak " << pico << " KiB, before " << antes << " KiB";
    }
    // An exact size, 4096 blocks plus the last line in bytes, shows that nothing was dropped or
    // added on the way. It also means that this process may write nothing of its own to standard
    // error during the run.
    EXPECT_EQ(QFileInfo(pasado).size(),
              qint64(256) * 16 * kRelleno.size() + qint64(QByteArray("RED13014: la última razón.\n").size()));
    ASSERT_FALSE(h.messages().empty());
    EXPECT_EQ(h.messages().back().text, QStringLiteral("El módulo de impresión no imprimió nada:\r\nla última razón."));
}

// The built print module refused (no working folder it may use: the one
// its parameters name lies below a file, and its temporary folder is a
// file): the user reads the module's own reason in the run's language, under
// a title in that language.
TEST_F(Servicios, TheBuiltModulesRefusalReachesTheUserInTheRunsLanguage) {
    const QString modulo = QStringLiteral(GQ_PROGRAM_DIR "/ModImp/RED13014");
    // A plain file where a folder is expected: no folder can be made below it, whatever the rights
    // of the user running the tests.
    const QString fichero = dir.filePath(QStringLiteral("un fichero"));
    testsupport::writeFile(fichero, "no es una carpeta");
    // The module's own temporary folder points to the same file, so its second choice fails as
    // well as the folder named in its parameters.
    testsupport::ScopedEnv temporal("GQ130_TEMP_DIR", fichero);
    for (const char* idioma : {"C", "E"}) {
        SCOPED_TRACE(idioma);
        const QString parametros = dir.filePath(QStringLiteral("p%1.ini").arg(QLatin1String(idioma)));
        // IDIOMA sets the language the module speaks and strIdioma, below, that of the box; both
        // follow the loop so that the two can be compared.
        testsupport::writeFile(parametros, "[Parametros]\r\nIDIOMA=" + QByteArray(idioma) + "\r\n[VOV]\r\nCarpetaTrabajo=" +
                                               (fichero + "/ModImp").toUtf8() + "\r\n");
        g->strIdioma(QString::fromLatin1(idioma));
        h.answerMessage(ui::Answer::OK);
        EXPECT_FALSE(g->booLlamarModuloImpresion(modulo, {parametros}));
        ASSERT_FALSE(h.messages().empty());
        const ui::MessageRequest& caja = h.messages().back();
        const bool eu = *idioma == 'E';
        EXPECT_EQ(caja.title, QString::fromUtf8(eu ? "Inprimatze-modulua" : "Módulo de impresión"));
        // Holds two pieces of the expected text, the heading and the beginning of the last reason.
        // They are split at the line break and looked for apart, because the reason about the
        // named folder stands between them.
        const QString inicio = eu ? "Inprimatze-moduluak ez du ezer inprimatu:\r\nEzin da lan-karpeta propiorik sortu hemen: "
                                  : "El módulo de impresión no imprimió nada:\r\nNo se puede crear una carpeta de trabajo propia en ";
        EXPECT_TRUE(caja.text.startsWith(inicio.section("\r\n", 0, 0) + "\r\n")) << caja.text.toStdString();
        // Why the folder the parameters name was not used, then why no folder of its own could be had.
        const QString nombrada = eu ? "Ezin da " + fichero + "/ModImp karpeta erabili: "
                                    : "No se puede usar la carpeta " + fichero + "/ModImp: ";
        EXPECT_TRUE(caja.text.contains("\r\n" + nombrada)) << caja.text.toStdString();
        EXPECT_TRUE(caja.text.contains(inicio.section("\r\n", 1) + fichero + ": ")) << caja.text.toStdString();
        EXPECT_TRUE(caja.text.contains(fichero + (eu ? " ez da karpeta bat" : " no es una carpeta"))) << caja.text.toStdString();
        // Parameters it cannot read: said in the user's language all the same.
        const QString ninguno = dir.filePath(QStringLiteral("ninguno.ini"));
        // This file is never created, so the module cannot learn the language from it; the text
        // expected below must get its language from the caller.
        h.answerMessage(ui::Answer::OK);
        EXPECT_FALSE(g->booLlamarModuloImpresion(modulo, {ninguno}));
        ASSERT_FALSE(h.messages().empty());
        EXPECT_EQ(h.messages().back().text,
                  eu ? "Inprimatze-moduluak ez du ezer inprimatu:\r\nEzin da " + ninguno +
                           " parametro-fitxategia irakurri: fitxategia ez dago."
                     : "El módulo de impresión no imprimió nada:\r\nNo se puede leer el fichero de parámetros " +
                           ninguno + ": el fichero no existe.");
    }
}

// The box appears unless both counts are zero. Each count above zero adds its own line, the
// direct-debit one with a line break at its end. A count of -1 is not zero, so the box still
// opens, though with no text.
TEST_F(Servicios, TheDirectDebitAndPaymentLetterNotice) {
    QWidget ventana;
    ventana.show();
    struct Caso {
        qint16 domi, cp;
        const char* texto;  // nullptr: no box
        ui::Answer respuesta;
    };
    const Caso casos[] = {{2, 0, "Declaraciones con domiciliación bancaria: 2\r\n", ui::Answer::OK},
                          {0, 3, "Declaraciones con carta de pago: 3", ui::Answer::Cancel},
                          {0, 0, nullptr, ui::Answer::OK},
                          {-1, 0, "", ui::Answer::OK}};
    for (const Caso& c : casos) {
        const size_t antes = h.messages().size();
        if (c.texto) h.answerMessage(c.respuesta);
        // Starts as true so that the case without a box also proves something: the call has to set
        // it to false itself.
        bool cancelado = true;
        g->MostrarMensajeDomiciliacionCartaPago(c.domi, c.cp, cancelado, &ventana);
        EXPECT_EQ(cancelado, c.respuesta == ui::Answer::Cancel);
        // The window handed over is still visible after the box.
        EXPECT_TRUE(ventana.isVisible());
        // Counts the boxes from before the call, as the handler keeps those of the earlier rounds.
        ASSERT_EQ(h.messages().size(), antes + (c.texto ? 1 : 0));
        if (c.texto) {
            EXPECT_EQ(h.messages().back().text, QString::fromUtf8(c.texto));
            EXPECT_EQ(h.messages().back().title, QStringLiteral("Forma de pago"));
            EXPECT_EQ(h.messages().back().buttons, ui::Buttons::OKCancel);
        }
    }
}

TEST_F(Servicios, TheCommonFieldCheck) {
    auto filas = vb::Collection::create();
    // With no rows there is nothing to differ, so the field counts as common.
    EXPECT_TRUE(g->booComprobarCampoComun(QStringLiteral("EJERCICIO"), filas));
    // The two years differ only in the blanks around them, which the check must ignore.
    for (const char* v : {"2014", " 2014 "}) {
        auto fila = vb::Collection::create();
        fila->Add(QString::fromLatin1(v), QStringLiteral("EJERCICIO"));
        fila->Add(QString::fromLatin1(v).trimmed() == "2014" ? QStringLiteral("1t") : QStringLiteral("x"),
                  QStringLiteral("PER_COD"));
        filas->Add(fila);
    }
    EXPECT_TRUE(g->booComprobarCampoComun(QStringLiteral("EJERCICIO"), filas));
    // The first row holds "1t" and the second now " 1T ", so capitals and blanks make no
    // difference. The collection counts from 1: this is the second row.
    filas->collection(2)->Replace(QStringLiteral("PER_COD"), QStringLiteral(" 1T "));
    EXPECT_TRUE(g->booComprobarCampoComun(QStringLiteral("PER_COD"), filas));
    filas->collection(2)->Replace(QStringLiteral("PER_COD"), QStringLiteral("2T"));
    EXPECT_FALSE(g->booComprobarCampoComun(QStringLiteral("PER_COD"), filas));
    h.answerMessage(ui::Answer::OK);
    // No row has this field. That is told in a box and gives false, unlike an empty set of rows,
    // which gives true without a word.
    EXPECT_FALSE(g->booComprobarCampoComun(QStringLiteral("NIF"), filas));
    EXPECT_EQ(h.messages().back().title, QString());
}

// A name is the year, a letter for the periodicity and two digits for the period. One declaration
// then adds "i" and the NIF; 0 or several add "c" and a free number. The form code is the
// extension, or comes before .PDF.
TEST_F(Servicios, FileNames) {
    const QString ruta = dir.filePath(QStringLiteral("salida"));
    QDir().mkpath(ruta);
    const QString anio = QString::number(QDate::currentDate().year());
    struct Caso {
        // Held as int so that the table can list values out of range without casts; they are
        // narrowed to qint16 in the calls.
        int ejercicio;
        const char* periodicidad;
        int periodo;
        int declaraciones;
        const char* nif;
        bool pdf;
        // Null where the year is replaced by the current one and the name cannot be written down
        // beforehand.
        const char* nombre;
        QStringList avisos;
    };
    // A wrong value is told and replaced, and the name is still built. T with period 5 gives T00,
    // Q gives X but keeps its period 07, and an annual period is written 00 without a word. The
    // nine characters of 12345678z lose their letter, while shorter NIFs go in as they are.
    const Caso casos[] = {
        {2014, "T", 3, 1, " 12345678z ", false, "2014T03i12345678.130", {}},
        {2014, " t ", 3, 1, "1234567", false, "2014T03i1234567.130", {}},
        {2014, "T", 3, 0, "12345678Z", false, "2014T03cE000001.130", {}},
        {2014, "T", 3, 3, "12345678Z", false, "2014T03cE000001.130", {}},
        {2014, "T", 3, 1, "12345678Z", true, "2014T03i12345678_130.PDF", {}},
        {2014, "A", 4, 1, "X", false, "2014A00iX.130", {}},
        {2014, "T", 0, 1, "X", false, "2014T00iX.130", {"para una periodicidad 'T'.(Se asume 0)."}},
        {2014, "T", 5, 1, "X", false, "2014T00iX.130", {"Número de periodo erróneo '5' para una periodicidad 'T'"}},
        {2014, "M", 12, 1, "X", false, "2014M12iX.130", {}},
        {2014, "Q", 7, 1, "X", false, "2014X07iX.130", {"Periodicidad para el nombre del fichero de internet incorrecta: 'Q'"}},
        {2014, "M", 13, 1, "X", false, "2014M00iX.130", {"Número de periodo erróneo '13' se asume 0"}},
        {10000, "T", 1, 1, "X", false, nullptr, {"Ejercicio incorrecto '10000' se asume '"}},
        {-1, "Q", 13, 1, "X", false, nullptr,
         {"Ejercicio incorrecto '-1'", "Periodicidad para el nombre", "Número de periodo erróneo '13' se asume 0"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre ? c.nombre : "current year");
        // Answers are queued in the order in which the checks run: year, periodicity, period. The
        // last case fails all three and so expects three boxes.
        for (const QString& aviso : c.avisos) h.answerMessage(ui::Answer::OK, aviso);
        const size_t antes = h.messages().size();
        // The form code is passed with a blank before it for the PDF and after it for the other,
        // and neither blank may reach the name.
        const QString nombre =
            c.pdf ? g->strNombreFicheroPDF(qint16(c.ejercicio), QString::fromLatin1(c.periodicidad), qint16(c.periodo),
                                           c.declaraciones, QString::fromLatin1(c.nif), QStringLiteral(" 130"), ruta)
                  : g->strNombreFicheroInternet(qint16(c.ejercicio), QString::fromLatin1(c.periodicidad),
                                                qint16(c.periodo), c.declaraciones, QString::fromLatin1(c.nif),
                                                QStringLiteral("130 "), ruta);
        EXPECT_EQ(h.messages().size() - antes, size_t(c.avisos.size()));
        // Only the two cases with a replaced year have no name of their own. The sign of the year
        // tells them apart: -1 goes with the wrong periodicity and period, 10000 with T and period
        // 1.
        const QString esperado = c.nombre ? QString::fromUtf8(c.nombre) : anio + QLatin1String(c.ejercicio < 0 ? "X00iX.130" : "T01iX.130");
        EXPECT_EQ(nombre, ruta + QLatin1Char('/') + esperado);
    }
    // Collective PDFs: no checks, no messages, the NIF as passed.
    EXPECT_EQ(g->strNombreFicheroPDF(-5, QStringLiteral("Q"), 99, 1, QStringLiteral(" b12 "), QStringLiteral("130"), ruta,
                                     true, QStringLiteral("130")),
              ruta + QStringLiteral("/130_ b12 .PDF"));
    // With two declarations the collective PDF takes a number instead of the NIF, starting at
    // 000001.
    EXPECT_EQ(g->strNombreFicheroPDF(2014, QStringLiteral("T"), 1, 2, QString(), QStringLiteral("130"), ruta, true,
                                     QStringLiteral("130")),
              ruta + QStringLiteral("/130_E000001.PDF"));
    h.answerMessage(ui::Answer::OK, QStringLiteral("Nombre de fichero PDF incorrecto"));
    // The collective form does not check year or period, but a NIF that would lead out of the
    // folder is still refused with a box and an empty name.
    EXPECT_EQ(g->strNombreFicheroPDF(2014, QStringLiteral("T"), 1, 1, QStringLiteral("../../x"), QStringLiteral("130"),
                                     ruta, true, QStringLiteral("130")),
              QString());
    // Taken numbers are skipped and a gap is reused.
    testsupport::writeFile(ruta + QStringLiteral("/2014T03cE000002.130"), "x");
    // Number 2 is taken and 1 is not, so 1 is given: the search goes from the lowest number up and
    // not on from the highest found.
    EXPECT_EQ(g->strNombreFicheroInternet(2014, QStringLiteral("T"), 3, 2, QString(), QStringLiteral("130"), ruta),
              ruta + QStringLiteral("/2014T03cE000001.130"));
    testsupport::writeFile(ruta + QStringLiteral("/2014T03cE000001.130"), "x");
    // With 1 and 2 both taken, the next one free is 3.
    EXPECT_EQ(g->strNombreFicheroInternet(2014, QStringLiteral("T"), 3, 2, QString(), QStringLiteral("130"), ruta),
              ruta + QStringLiteral("/2014T03cE000003.130"));
    // Without a folder the name comes back alone, with no separator before it.
    EXPECT_EQ(g->strNombreFicheroInternet(2014, QStringLiteral("T"), 3, 1, QStringLiteral("Z"), QStringLiteral("130"),
                                          QString()),
              QStringLiteral("2014T03iZ.130"));
}

// A NIF that came from data never validated may not lead a name out of its
// folder: every name built from it is refused with a box, and nothing is named.
TEST_F(Servicios, HostileNifsBuildNoFileName) {
    const QString ruta = dir.filePath(QStringLiteral("salida"));
    QDir().mkpath(ruta);
    // Steps to a parent folder, both kinds of separator, line breaks, a NUL in the middle and a
    // lone separator. The backslash counts too, although on this system it would be an ordinary
    // character in a name.
    const QString nifs[] = {QStringLiteral("/../../../H6N"), QStringLiteral("../x"),    QStringLiteral("a/b"),
                            QStringLiteral("a\\b"),        QStringLiteral("12\r\n34"), QStringLiteral("12\n34"),
                            QStringLiteral("12") + QChar(0) + QStringLiteral("34"), QStringLiteral("/")};
    // The three ways of building a name; the collective one is tried apart because it goes without
    // the other checks.
    enum Nombre { Internet, PDF, PDFColectivo };
    for (const QString& nif : nifs) {
        for (const Nombre n : {Internet, PDF, PDFColectivo}) {
            SCOPED_TRACE(nif.toStdString() + " " + std::to_string(n));
            // The word common to the texts of the three refusals. Exactly one box is expected for
            // each name.
            h.answerMessage(ui::Answer::OK, QStringLiteral("incorrecto"));
            const size_t antes = h.messages().size();
            const QString nombre =
                n == Internet ? g->strNombreFicheroInternet(2014, QStringLiteral("T"), 1, 1, nif, QStringLiteral("130"), ruta)
                : n == PDF    ? g->strNombreFicheroPDF(2014, QStringLiteral("T"), 1, 1, nif, QStringLiteral("130"), ruta)
                              : g->strNombreFicheroPDF(2014, QStringLiteral("T"), 1, 1, nif, QStringLiteral("130"), ruta,
                                                       true, QStringLiteral("130"));
            EXPECT_EQ(nombre, QString());
            ASSERT_EQ(h.messages().size(), antes + 1);
            EXPECT_EQ(h.messages().back().icon, ui::Icon::Exclamation);
        }
    }
    // Refusing a name must not leave a file behind either.
    EXPECT_TRUE(QDir(ruta).isEmpty());
}

TEST_F(Servicios, EveryNumberTakenGivesNoName) {
    const QString ruta = dir.filePath(QStringLiteral("llena"));
    QDir().mkpath(ruta);
    // Fills 000001 to 004999, the numbers padded to six digits. With all of these taken no name is
    // given, so the search does not go past 4999. The files are empty, as it is enough that they
    // exist.
    for (int n = 1; n <= 4999; ++n) {
        QFile f(ruta + QStringLiteral("/2014T03cE%1.130").arg(n, 6, 10, QLatin1Char('0')));
        f.open(QIODevice::WriteOnly);
    }
    h.answerMessage(ui::Answer::OK, QStringLiteral("No queda ningún número libre"));
    EXPECT_EQ(g->strNombreFicheroInternet(2014, QStringLiteral("T"), 3, 2, QString(), QStringLiteral("130"), ruta),
              QString());
}

TEST_F(Servicios, TheBasicPrintDialog) {
    struct Caso {
        const char* copias;
        int resultado;  // 0: refused
    };
    // The text is turned into a number and rounded, halves going to the even neighbour: 1.5 and
    // 2.5 both give 2, while 0.4 gives 0. Text that is no number counts as 0. Only 0 is refused,
    // so -1 goes through as it is.
    const Caso casos[] = {{"0", 0}, {"00", 0}, {"ab", 0}, {"0.4", 0}, {"", 0}, {"1.5", 2}, {"2.5", 2}, {"-1", -1}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.copias);
        // Marks that show whether the call wrote to its output arguments; a refused dialog has to
        // leave all three as they were.
        QString titulo = QStringLiteral("antes"), impresora = QStringLiteral("antes");
        qint32 copias = 99;
        if (c.resultado == 0) h.answerMessage(ui::Answer::OK, QStringLiteral("El número de copias no puede ser 0"));
        h.answerDialog([&](QDialog& d) {
            d.show();
            auto* txt = d.findChild<QLineEdit*>(QStringLiteral("Txt"));
            EXPECT_EQ(txt->text(), QStringLiteral("1"));
            EXPECT_EQ(d.findChild<QComboBox*>(QStringLiteral("cboImpresoras"))->currentText(), QStringLiteral("Caja"));
            txt->setText(QString::fromLatin1(c.copias));
            d.findChildren<QPushButton*>(QStringLiteral("cmd")).value(0)->click();
            // After the refusal the dialog stays open with the focus back in the copies box, so it
            // has to be closed here or the call would not end.
            if (c.resultado == 0) {
                EXPECT_TRUE(d.isVisible());
                EXPECT_EQ(d.focusWidget(), txt);
                d.close();
            }
            return d.result();
        });
        EXPECT_EQ(g->booElegirImpresora(titulo, impresora, copias), c.resultado != 0);
        if (c.resultado != 0) {
            EXPECT_EQ(titulo, QStringLiteral("Selección de declaraciones"));
            EXPECT_EQ(impresora, QStringLiteral("Caja"));
            EXPECT_EQ(copias, c.resultado);
        } else {
            EXPECT_EQ(QStringList({titulo, impresora, QString::number(copias)}), QStringList({"antes", "antes", "99"}));
        }
    }
    g->strIdioma(QStringLiteral("E"));
    QString titulo, impresora;
    qint32 copias = 0;
    h.answerDialog([&](QDialog& d) {
        d.show();
        // The picture is saved only when this variable names a folder; an ordinary run writes
        // nothing.
        const QString carpeta = qEnvironmentVariable("GQ_SHOTS_DIR");
        if (!carpeta.isEmpty()) d.grab().save(carpeta + QStringLiteral("/F_IMP_BASICA_euskera.png"));
        d.findChildren<QPushButton*>(QStringLiteral("cmd")).value(0)->click();
        return d.result();
    });
    EXPECT_TRUE(g->booElegirImpresora(titulo, impresora, copias));
    EXPECT_EQ(titulo, QStringLiteral("Aitorpenen hautapena"));
}

TEST_F(Servicios, WithNoPrinterTheBasicDialogCannotAccept) {
    // Takes the place of the fixture's two printers for this case, leaving none to choose from.
    print::printers::ScopedStandIns ninguna({}, QString());
    // A fresh manager with no database or configuration loaded, which the basic print dialog does
    // not need.
    clsGesPresentacion sin;
    QString titulo, impresora;
    qint32 copias = 0;
    h.answerDialog([&](QDialog& d) {
        EXPECT_FALSE(d.findChildren<QPushButton*>(QStringLiteral("cmd")).value(0)->isEnabled());
        // The dialog is not shown or clicked here, so the answer itself says that it was
        // cancelled.
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(sin.booElegirImpresora(titulo, impresora, copias));
}

}  // namespace
