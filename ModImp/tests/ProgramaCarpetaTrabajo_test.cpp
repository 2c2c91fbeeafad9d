// The run's working folder, where the run leaves copies of the user's data: a
// folder of the run's own goes when the run ends, and a folder the parameters
// file names is one run's at a time.
#include "ModImp/Principal.h"
#include "ModImp/tests/ProgramaFixtura.h"

#include <QProcessEnvironment>

namespace {

using entorno::Entorno;
using programa::Instalacion;
using programa::Parametros;

// The data file's lines for `cuantas` copies of the sample declaration.
QStringList varias(const Entorno& e, int cuantas) {
    QStringList l;
    for (int i = 0; i < cuantas; ++i) l += e.lineasEjemplo();
    return l;
}

TEST(ProgramaCarpetaTrabajo, WithoutANamedFolderTheRunLeavesNothingInTheTemporaryFolder) {
    Entorno e;
    ASSERT_TRUE(e.cargado);
    struct Caso {
        const char* nombre;
        // Prepares the run's data and parameters.
        std::function<void(Instalacion&, Parametros&)> preparar;
        int estado;
    };
    const Caso casos[] = {
        {"a run that succeeded",
         [&](Instalacion& x, Parametros& p) {
             x.escribirDatos(e.lineasEjemplo());
             p.pdf = x.ruta(QStringLiteral("Inprimaketak/salida.pdf"));
         },
         0},
        {"a run whose PDF could not be written",
         [&](Instalacion& x, Parametros& p) {
             x.escribirDatos(e.lineasEjemplo());
             p.pdf = x.t.file(QStringLiteral("no_es_una_carpeta"), "x") + QStringLiteral("/salida.pdf");
         },
         0},
        {"a run whose data file is damaged",
         [&](Instalacion& x, Parametros& p) {
             QByteArray basura = win::toAnsi(e.lineasEjemplo().join(QStringLiteral("\r\n")));
             basura.truncate(basura.size() / 2);
             basura += QByteArray("\0\xff\xfe R01 ", 7) + QByteArray(5000, '\x01');
             testsupport::writeFile(x.datos(), basura);
             p.pdf = x.ruta(QStringLiteral("Inprimaketak/salida.pdf"));
         },
         0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Instalacion x;
        Parametros p;
        p.carpetaTrabajo = false;
        c.preparar(x, p);
        const QString temporal = x.t.path(QStringLiteral("tmp"));
        QDir().mkpath(temporal);
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("GQ130_TEMP_DIR"), temporal);
        const programa::Salida s = x.ejecutar({x.escribirParametros(p)}, entorno);
        ASSERT_TRUE(s.terminado);
        EXPECT_EQ(s.estado, c.estado) << s.error.toStdString();
        // The run did use a working folder: its log copy says where.
        EXPECT_TRUE(QFileInfo::exists(x.log())) << s.error.toStdString();
        EXPECT_EQ(QDir(temporal).entryList({QStringLiteral("RED13014-*")}, QDir::AllEntries | QDir::Hidden),
                  QStringList());
    }
}

// A run on a parameters file whose working folder another run holds would mix
// its working copies with the other's: it is refused, and touches nothing.
TEST(ProgramaCarpetaTrabajo, ASecondRunOnTheSameParametersFileIsRefusedAndMixesNothing) {
    Entorno e;
    ASSERT_TRUE(e.cargado);
    Instalacion x;
    x.escribirDatos(varias(e, 3));
    Parametros p;
    p.pdf = x.ruta(QStringLiteral("Inprimaketak/salida.pdf"));
    const QString parametros = x.escribirParametros(p);

    // A run alone: its copy of the barcode records holds its own declarations.
    programa::Salida s = x.ejecutar({parametros});
    ASSERT_EQ(s.estado, 0) << s.error.toStdString();
    const QByteArray deUnaEjecucion = testsupport::readFile(x.ejecucion(QStringLiteral("VOVEAN.TXT")));
    ASSERT_FALSE(deUnaEjecucion.isEmpty());
    const QByteArray log = testsupport::readFile(x.log());
    const QByteArray pdf = testsupport::readFile(p.pdf);

    {
        // The first run, still working in its folder.
        const Principal::CarpetaTrabajo primera(parametros);
        ASSERT_TRUE(primera.booTomada());
        s = x.ejecutar({parametros});
        ASSERT_TRUE(s.terminado);
        EXPECT_EQ(s.estado, 1);
        EXPECT_TRUE(s.error.contains(QStringLiteral("RED13014: Otra ejecución"))) << s.error.toStdString();
        EXPECT_TRUE(s.error.contains(x.ejecucion())) << s.error.toStdString();
        EXPECT_EQ(testsupport::readFile(x.ejecucion(QStringLiteral("VOVEAN.TXT"))), deUnaEjecucion);
        EXPECT_EQ(testsupport::readFile(x.log()), log);
        EXPECT_EQ(testsupport::readFile(p.pdf), pdf);
    }

    // Two runs started together: one is refused or they follow each other;
    // the copy left holds one run's declarations, never a mix of both.
    QProcess a, b;
    for (QProcess* q : {&a, &b}) q->start(x.programa(), {parametros});
    int hechas = 0;
    for (QProcess* q : {&a, &b}) {
        ASSERT_TRUE(q->waitForFinished(240000));
        const QString error = QString::fromLocal8Bit(q->readAllStandardError());
        if (q->exitCode() == 0) ++hechas;
        else EXPECT_TRUE(error.contains(QStringLiteral("Otra ejecución"))) << error.toStdString();
    }
    EXPECT_GE(hechas, 1);
    EXPECT_EQ(testsupport::readFile(x.ejecucion(QStringLiteral("VOVEAN.TXT"))).count('\n'), deUnaEjecucion.count('\n'));
}

}  // namespace
