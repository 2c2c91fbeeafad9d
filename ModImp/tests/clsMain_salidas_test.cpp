// Runs whose output cannot be written (the PDF, the filing file, a working
// copy) or has nowhere to go: none of them ends as a success. Every
// declaration the output was to hold gets a grave entry naming the file, and
// the log ends "102", so that the main program stamps none of them.
#include "ModImp/tests/clsMainFixtura.h"
#include "platform/fs/sharedfolder.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

using ejecucion::Instalacion;

// A path below a regular file: nobody, root included, can create it.
QString bajoUnFichero(Instalacion& x, const QString& nombre) {
    return x.t.file(QStringLiteral("no_es_una_carpeta"), "x") + QLatin1Char('/') + nombre;
}

// "declaration reference code type" of the entries of that code.
QStringList entradas(const Instalacion& x, const QString& codigo) {
    QStringList out;
    for (const auto& e : x.log())
        if (e.codigo == codigo) out << QStringLiteral("%1 %2 %3 %4").arg(e.declaracion).arg(e.referencia, e.codigo, e.tipo);
    return out;
}

// The descriptions of the entries of that code, blanks left out: a long text
// continues on lines of its own, joined back with a blank.
QStringList textos(const Instalacion& x, const QString& codigo) {
    QStringList out;
    for (const auto& e : x.log())
        if (e.codigo == codigo) out << QString(e.descripcion).remove(QLatin1Char(' '));
    return out;
}

TEST(MainSalidas, AnOutputThatCannotBeWrittenFailsTheDeclarationsItWasToHold) {
    const QStringList lasTres = {"1 REF0000001 167 GRV", "2 REF0000002 167 GRV", "3 REF0000003 167 GRV"};
    struct Caso {
        const char* nombre;
        // Prepares the run and gives the file that cannot be written.
        std::function<QString(Instalacion&)> preparar;
        QString codigo;
        QStringList esperadas;
    };
    const Caso casos[] = {
        {"a PDF folder that cannot be written",
         [](Instalacion& x) {
             x.p.pdf = bajoUnFichero(x, QStringLiteral("salida.pdf"));
             return x.p.pdf;
         },
         QStringLiteral("167"), lasTres},
        {"a filing folder that cannot be written",
         [](Instalacion& x) {
             x.p.internet = bajoUnFichero(x, QStringLiteral("2015_T_1.130"));
             x.p.copiasInteresado = x.p.copiasAdministracion = QStringLiteral("0");
             x.p.pdf = x.trabajo(QStringLiteral("hoja.pdf"));
             return x.p.internet;
         },
         QStringLiteral("167"), lasTres},
        // Logged as the declaration's own findings are, with the reference its data gave (none here).
        {"a working copy of the barcode records that cannot be written",
         [](Instalacion& x) {
             x.p.pdf = x.trabajo(QStringLiteral("salida.pdf"));
             QDir().mkpath(x.enModulo("VOVEAN.TXT"));
             return x.enModulo("VOVEAN.TXT");
         },
         QStringLiteral("167"), {"1  167 GRV", "2  167 GRV", "3  167 GRV"}},
        {"a working copy of the parameters that cannot be written",
         [](Instalacion& x) {
             x.p.pdf = x.trabajo(QStringLiteral("salida.pdf"));
             QDir().mkpath(x.enModulo("VOVPAR.TXT"));
             return x.enModulo("VOVPAR.TXT");
         },
         QStringLiteral("167"), {"0 ---------- 167 GRV"}},
        {"neither a printer nor a PDF",
         [](Instalacion& x) {
             x.p.pdf.clear();
             x.p.impresora.clear();
             return QString();
         },
         QStringLiteral("168"), {"0 ---------- 168 GRV"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Instalacion x;
        const QString fichero = c.preparar(x);
        x.escribirParametros();
        x.escribirDatos(x.declaraciones(3));
        // The run reached its end and closed its log: the log tells the failure.
        EXPECT_TRUE(x.ejecutar());
        const QStringList resumen = x.resumenLog();
        ASSERT_FALSE(resumen.isEmpty());
        EXPECT_TRUE(resumen.last().startsWith(QStringLiteral("102 "))) << x.textoLog();
        EXPECT_EQ(entradas(x, c.codigo), c.esperadas) << x.textoLog();
        // No declaration that failed is said to have gone well.
        EXPECT_EQ(entradas(x, QStringLiteral("098")), QStringList()) << x.textoLog();
        for (const QString& t : textos(x, c.codigo))
            EXPECT_TRUE(t.contains(QString(fichero).remove(QLatin1Char(' ')))) << t.toStdString();
        // Nothing was written where the run was to write, and the user saw a box.
        if (!x.p.pdf.isEmpty() && !fichero.endsWith(QLatin1String(".pdf"))) {
            EXPECT_FALSE(x.existe(x.p.pdf));
        }
        EXPECT_FALSE(x.handler.messages().empty());
    }
}

TEST(MainSalidas, ALogCopyThatCannotBeMadeIsAFindingAndTheRunStands) {
    Instalacion x;
    x.p.pdf = x.trabajo(QStringLiteral("salida.pdf"));
    x.escribirParametros();
    x.escribirDatos(x.declaraciones(1));
    const QString copia = x.enModulo("VOVERR.TXT");
    QDir().mkpath(copia);
    EXPECT_TRUE(x.ejecutar());
    EXPECT_EQ(x.resumenLog().last(), QStringLiteral("101 MEN"));
    EXPECT_EQ(entradas(x, QStringLiteral("167")), QStringList{"0 ---------- 167 AVI"}) << x.textoLog();
    EXPECT_TRUE(x.existe(x.p.pdf));
    // The caller hears which copy and why.
    EXPECT_TRUE(x.motivo.contains(copia)) << x.motivo.toStdString();
    EXPECT_TRUE(x.motivo.contains(QStringLiteral("carpeta"))) << x.motivo.toStdString();
}

TEST(MainSalidas, ARunThatStopsBeforeItsLoopSaysWhy) {
    struct Caso {
        const char* nombre;
        std::function<void(Instalacion&)> preparar;
        QString motivo;
    };
    const Caso casos[] = {
        {"no data file", [](Instalacion& x) { x.p.datos = x.t.path(QStringLiteral("no/existe/VOV9.tmp")); },
         QStringLiteral("No existe el fichero de datos (")},
        {"a log that cannot be written",
         [](Instalacion& x) { x.p.errores = bajoUnFichero(x, QStringLiteral("ERRORES.LOG")); },
         QStringLiteral("No se pudo escribir el registro de errores")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Instalacion x;
        x.p.pdf = x.trabajo(QStringLiteral("salida.pdf"));
        x.escribirDatos(x.declaraciones(1));
        c.preparar(x);
        x.escribirParametros();
        EXPECT_FALSE(x.ejecutar());
        EXPECT_TRUE(x.motivo.startsWith(c.motivo)) << x.motivo.toStdString();
    }
}

// The PDF written into a folder others may write, where another account may
// have left a file at its name before the run and may move names about while
// the run gives its outputs their modes at its end: the PDF takes the mode of
// an earlier file only when that file was the user's own, and no file of the
// user's but the run's own output changes mode, whatever is put at the
// output's name (a link to it, or the file itself renamed there).
TEST(MainSalidas, OnlyTheRunsOwnOutputIsGivenAModeWhateverAnotherAccountPutsAtItsName) {
    enum class Previo { Nada, DelUsuario0644, AjenoDe0666 };
    enum class Movida { Ninguna, EnlaceAlSecreto, SecretoRenombrado };
    struct Caso {
        const char* nombre;
        Previo previo;
        Movida movida;
        int modoPdf;  // -1: the name holds no PDF of the run's at the end
    };
    const Caso casos[] = {
        {"nothing there", Previo::Nada, Movida::Ninguna, 0600},
        {"the user's own 0644 file there", Previo::DelUsuario0644, Movida::Ninguna, 0644},
        {"another account's 0666 file there", Previo::AjenoDe0666, Movida::Ninguna, 0600},
        {"a link to the user's secret put at the name at the end", Previo::DelUsuario0644, Movida::EnlaceAlSecreto, -1},
        {"the user's secret renamed to the name at the end", Previo::DelUsuario0644, Movida::SecretoRenombrado, -1},
    };
    const auto modo = [](const QString& ruta) {
        struct stat st {};
        return ::lstat(QFile::encodeName(ruta).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Another account's file is had only as root.
        if (c.previo == Previo::AjenoDe0666 && ::geteuid() != 0) continue;
        Instalacion x;
        const QString compartida = x.t.path(QStringLiteral("compartida"));
        ASSERT_TRUE(QDir().mkpath(compartida));
        ASSERT_EQ(::chmod(QFile::encodeName(compartida).constData(), 0777), 0);
        x.p.pdf = compartida + QStringLiteral("/130.pdf");
        const QString secreto = compartida + QStringLiteral("/secreto.txt");
        testsupport::writeFile(secreto, "secreto");
        ASSERT_EQ(::chmod(QFile::encodeName(secreto).constData(), 0640), 0);
        if (c.previo != Previo::Nada) {
            testsupport::writeFile(x.p.pdf, "antes");
            ::chmod(QFile::encodeName(x.p.pdf).constData(), c.previo == Previo::AjenoDe0666 ? 0666 : 0644);
            if (c.previo == Previo::AjenoDe0666) {
                ASSERT_EQ(::chown(QFile::encodeName(x.p.pdf).constData(), 61102, 61102), 0);
                ASSERT_EQ(::chmod(QFile::encodeName(x.p.pdf).constData(), 0666), 0);
            }
        }
        x.p.copiasAdministracion = QStringLiteral("0");
        x.escribirParametros();
        x.escribirDatos(x.declaraciones(1));
        fs::setStepHook([&](const char* paso, const QString& ruta) {
            if (QString::fromLatin1(paso) != u"outputs.protecting" || ruta != x.p.pdf) return;
            const QByteArray pdf = QFile::encodeName(x.p.pdf);
            if (c.movida == Movida::EnlaceAlSecreto) {
                ::unlink(pdf.constData());
                ::symlink(QFile::encodeName(secreto).constData(), pdf.constData());
            } else if (c.movida == Movida::SecretoRenombrado) {
                ::rename(QFile::encodeName(secreto).constData(), pdf.constData());
            }
        });
        const bool bien = x.ejecutar();
        fs::setStepHook(nullptr);
        EXPECT_TRUE(bien) << x.textoLog();
        EXPECT_EQ(x.resumenLog().value(x.resumenLog().size() - 1), QStringLiteral("101 MEN")) << x.textoLog();
        // The secret keeps its mode, wherever it was moved to.
        EXPECT_EQ(modo(c.movida == Movida::SecretoRenombrado ? x.p.pdf : secreto), 0640);
        if (c.modoPdf >= 0) {
            EXPECT_EQ(modo(x.p.pdf), c.modoPdf);
            EXPECT_TRUE(testsupport::readFile(x.p.pdf).startsWith("%PDF"));
        }
    }
}

// The run's working folder walked at its end: an entry the run made there,
// replaced between the listing and its open by another file of the user's
// (renamed there by another account that may write both folders), is not
// given a mode; what the run made is made private.
TEST(MainSalidas, TheWorkingFoldersPassGivesAModeOnlyToWhatTheRunMade) {
    const auto modo = [](const QString& ruta) {
        struct stat st {};
        return ::lstat(QFile::encodeName(ruta).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    Instalacion x;
    x.carpetaTrabajo = x.t.path(QStringLiteral("ejecucion"));
    const QString compartida = x.t.path(QStringLiteral("compartida"));
    for (const QString& d : {x.carpetaTrabajo, compartida}) {
        ASSERT_TRUE(QDir().mkpath(d));
        ASSERT_EQ(::chmod(QFile::encodeName(d).constData(), 0777), 0);
    }
    const QString secreto = compartida + QStringLiteral("/secreto.txt");
    testsupport::writeFile(secreto, "secreto");
    ASSERT_EQ(::chmod(QFile::encodeName(secreto).constData(), 0640), 0);
    x.p.pdf = x.trabajo(QStringLiteral("salida.pdf"));
    x.p.copiasAdministracion = QStringLiteral("0");
    x.escribirParametros();
    x.escribirDatos(x.declaraciones(1));
    QString movida;
    const mode_t mascara = ::umask(022);
    fs::setStepHook([&](const char* paso, const QString& ruta) {
        if (!movida.isEmpty() || QString::fromLatin1(paso) != u"workfolder.protecting" || !QFileInfo(ruta).isFile()) return;
        movida = ruta;
        ::rename(QFile::encodeName(secreto).constData(), QFile::encodeName(ruta).constData());
    });
    const bool bien = x.ejecutar();
    fs::setStepHook(nullptr);
    ::umask(mascara);
    EXPECT_TRUE(bien) << x.textoLog();
    ASSERT_FALSE(movida.isEmpty());
    EXPECT_EQ(testsupport::readFile(movida), "secreto");
    EXPECT_EQ(modo(movida), 0640);
    // Every other file the run made there is the user's alone.
    int otros = 0;
    for (const QString& n : QDir(x.carpetaTrabajo).entryList(QDir::Files | QDir::Hidden)) {
        const QString ruta = x.carpetaTrabajo + u'/' + n;
        if (ruta == movida) continue;
        ++otros;
        EXPECT_EQ(modo(ruta) & 077, 0) << ruta.toStdString();
    }
    EXPECT_GE(otros, 1);
}

// The log born in a folder others may write, its name then replaced by a
// link to a file of the user's: the run writes its log through the log's
// birth, and the user's file keeps its bytes and its mode.
TEST(MainSalidas, TheLogIsWrittenThroughItsBirthWhateverIsPutAtItsName) {
    Instalacion x;
    const QString compartida = x.t.path(QStringLiteral("compartida"));
    ASSERT_TRUE(QDir().mkpath(compartida));
    ASSERT_EQ(::chmod(QFile::encodeName(compartida).constData(), 0777), 0);
    const QString secreto = compartida + QStringLiteral("/secreto.txt");
    testsupport::writeFile(secreto, "secreto");
    ASSERT_EQ(::chmod(QFile::encodeName(secreto).constData(), 0640), 0);
    x.p.errores = compartida + QStringLiteral("/ERRORES.LOG");
    x.p.pdf = x.trabajo(QStringLiteral("salida.pdf"));
    x.p.copiasAdministracion = QStringLiteral("0");
    x.escribirParametros();
    x.escribirDatos(x.declaraciones(1));
    bool movido = false;
    fs::setStepHook([&](const char* paso, const QString& ruta) {
        if (QString::fromLatin1(paso) != u"output.born" || ruta != x.p.errores) return;
        const QByteArray log = QFile::encodeName(x.p.errores);
        movido = ::unlink(log.constData()) == 0 && ::symlink(QFile::encodeName(secreto).constData(), log.constData()) == 0;
    });
    const bool bien = x.ejecutar();
    fs::setStepHook(nullptr);
    EXPECT_TRUE(bien);
    EXPECT_TRUE(movido);
    EXPECT_EQ(testsupport::readFile(secreto), "secreto");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(secreto).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// An output written over keeps what the user's own earlier file had: its
// mode and its group, the log born so and the PDF given them at the end
// alike, as every file the programs write over keeps them.
TEST(MainSalidas, AnOutputWrittenOverKeepsTheModeAndGroupOfTheUsersOwnFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file another group needs root";
    Instalacion x;
    const QString salidas = x.t.path(QStringLiteral("salidas"));
    ASSERT_TRUE(QDir().mkpath(salidas));
    x.p.pdf = salidas + QStringLiteral("/130.pdf");
    x.p.errores = salidas + QStringLiteral("/ERRORES.LOG");
    for (const QString& ruta : {x.p.pdf, x.p.errores}) {
        testsupport::writeFile(ruta, "antes");
        ASSERT_EQ(::chown(QFile::encodeName(ruta).constData(), ::geteuid(), 61103), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(ruta).constData(), 0640), 0);
    }
    x.p.copiasAdministracion = QStringLiteral("0");
    x.escribirParametros();
    x.escribirDatos(x.declaraciones(1));
    EXPECT_TRUE(x.ejecutar()) << x.textoLog();
    for (const QString& ruta : {x.p.pdf, x.p.errores}) {
        SCOPED_TRACE(ruta.toStdString());
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(ruta).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_EQ(st.st_gid, gid_t(61103));
        EXPECT_NE(testsupport::readFile(ruta), "antes");
    }
}

}  // namespace
