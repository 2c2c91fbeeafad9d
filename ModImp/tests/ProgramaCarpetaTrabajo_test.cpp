// A working folder the parameters file names is one run's at a time: two runs
// on one parameters file would mix their working copies. (A folder of the
// run's own, made when none is named, goes with the run: ProgramaSinPantalla.)
#include "ModImp/Principal.h"
#include "ModImp/tests/ProgramaFixtura.h"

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
