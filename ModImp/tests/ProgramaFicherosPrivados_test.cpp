// What a run of the print module writes is the user's alone, and the filing
// file it writes names no folder of this machine.
#include "ModImp/tests/ProgramaFixtura.h"
#include "platform/zip/archive.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using entorno::Entorno;
using programa::Instalacion;
using programa::Parametros;

// Every file and folder below the folders given, by path.
QSet<QString> contenido(const QStringList& carpetas) {
    QSet<QString> rutas;
    for (const QString& c : carpetas) {
        QDirIterator it(c, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) rutas.insert(it.next());
    }
    return rutas;
}

// One copy for the taxpayer, none for the administration, into a PDF.
Parametros unaCopiaEnPdf(const Instalacion& x) {
    Parametros p;
    p.copiasInteresado = QStringLiteral("1");
    p.copiasAdministracion = QStringLiteral("0");
    p.pdf = x.ruta(QStringLiteral("Inprimaketak/130.pdf"));
    return p;
}

int modo(const QString& ruta) {
    struct stat st {};
    if (::lstat(QFile::encodeName(ruta).constData(), &st) != 0) return -1;
    return int(st.st_mode & 0777);
}

TEST(ProgramaFicherosPrivados, EveryFileOfAFilingRunIsTheUsersAloneAndTheFilingFileNamesNoFolder) {
    Entorno e;
    ASSERT_TRUE(e.cargado);
    Instalacion x;
    x.escribirDatos(e.lineasEjemplo());
    Parametros p;
    p.internet = x.ruta(QStringLiteral("Aurkezbide/2015_T_1_12345678Z.130"));
    p.copiasInteresado = QStringLiteral("0");
    p.copiasAdministracion = QStringLiteral("0");
    p.pdf = x.ruta(QStringLiteral("Inprimaketak/130_internet.pdf"));
    const QString parametros = x.escribirParametros(p);
    // What the run may write into: the test's folders and the temporary folder.
    const QStringList carpetas{x.t.path(QString()), qEnvironmentVariable("GQ130_TEMP_DIR")};
    const QSet<QString> antes = contenido(carpetas);
    const programa::Salida s = x.ejecutar({parametros});
    ASSERT_TRUE(s.terminado);
    ASSERT_EQ(s.estado, 0) << s.error.toStdString();

    const QSet<QString> despues = contenido(carpetas);
    int nuevos = 0;
    for (const QString& ruta : despues) {
        if (antes.contains(ruta)) continue;
        ++nuevos;
        SCOPED_TRACE(ruta.toStdString());
        const int m = modo(ruta);
        ASSERT_GE(m, 0);
        EXPECT_EQ(m & 077, 0) << "mode " << QString::number(m, 8).toStdString();
    }
    for (const QString& salida : {p.internet, p.pdf, x.log()}) {
        ASSERT_TRUE(QFileInfo::exists(salida)) << salida.toStdString();
        EXPECT_EQ(modo(salida), 0600) << salida.toStdString();
    }
    EXPECT_GE(nuevos, 3);

    // The print records of the filing file carry file names, not this machine's paths.
    testsupport::TempFolder fuera;
    ASSERT_TRUE(ziparchive::extractAll(p.internet, fuera.dir.path()).ok());
    const QStringList extraidos = QDir(fuera.dir.path()).entryList(QDir::Files);
    ASSERT_EQ(extraidos.size(), 1);
    const QString texto = win::fromAnsi(testsupport::readFile(fuera.path(extraidos[0])));
    const qsizetype desde = texto.indexOf(QStringLiteral("<IMPRESOS>"));
    const qsizetype hasta = texto.indexOf(QStringLiteral("</IMPRESOS>"));
    ASSERT_GE(desde, 0);
    ASSERT_GT(hasta, desde);
    const QString impresos = texto.mid(desde, hasta - desde);
    EXPECT_TRUE(impresos.contains(QStringLiteral("PREIMPRESO_WMF='13021_CAS.SVG'")) ||
                impresos.contains(QRegularExpression(QStringLiteral("PREIMPRESO_WMF='[0-9]+_CAS\\.SVG'"))))
        << impresos.left(3000).toStdString();
    for (const QString& carpeta : {x.t.path(QString()), qEnvironmentVariable("GQ130_TEMP_DIR"), QDir::homePath(),
                                   QStringLiteral("='/"), QStringLiteral("=\"/")})
        EXPECT_FALSE(impresos.contains(carpeta))
            << carpeta.toStdString() << "\n" << impresos.mid(std::max<qsizetype>(0, impresos.indexOf(carpeta) - 300), 600).toStdString();
    EXPECT_FALSE(impresos.contains(QRegularExpression(QStringLiteral("='[^']*/[^']*\\.(SVG|BMP|PNG)'"),
                                                      QRegularExpression::CaseInsensitiveOption)));
}

// A folder the run was handed (its working folder named in the parameters)
// keeps its mode and the modes of what was in it: a script 0755 stays one; what
// the run makes there is the user's alone; a PDF written over an existing
// file keeps that file's mode.
TEST(ProgramaFicherosPrivados, OnlyWhatTheRunMadeIsMadePrivate) {
    Entorno e;
    ASSERT_TRUE(e.cargado);
    Instalacion x;
    x.escribirDatos(e.lineasEjemplo());
    Parametros p = unaCopiaEnPdf(x);
    const QString parametros = x.escribirParametros(p);
    const QString carpeta = x.ejecucion();
    testsupport::writeFile(carpeta + "/guion.sh", "#!/bin/sh\n");
    testsupport::writeFile(carpeta + "/notas.txt", "notas");
    testsupport::writeFile(carpeta + "/sub/dentro.txt", "dentro");
    testsupport::writeFile(p.pdf, "un pdf anterior");
    const struct {
        QString ruta;
        int modo;
    } previos[] = {
        {carpeta, 0750}, {carpeta + "/guion.sh", 0755}, {carpeta + "/notas.txt", 0644},
        {carpeta + "/sub", 0755}, {carpeta + "/sub/dentro.txt", 0640}, {p.pdf, 0640},
    };
    for (const auto& c : previos) ASSERT_EQ(::chmod(QFile::encodeName(c.ruta).constData(), mode_t(c.modo)), 0);
    const QSet<QString> antes = contenido({carpeta});
    const programa::Salida s = x.ejecutar({parametros});
    ASSERT_TRUE(s.terminado);
    ASSERT_EQ(s.estado, 0) << s.error.toStdString();
    for (const auto& c : previos)
        EXPECT_EQ(modo(c.ruta), c.modo) << c.ruta.toStdString() << " " << QString::number(modo(c.ruta), 8).toStdString();
    EXPECT_NE(testsupport::readFile(p.pdf), "un pdf anterior");
    int nuevos = 0;
    for (const QString& ruta : contenido({carpeta})) {
        if (antes.contains(ruta)) continue;
        ++nuevos;
        EXPECT_EQ(modo(ruta) & 077, 0) << ruta.toStdString();
    }
    EXPECT_GE(nuevos, 1);
}

// The working folder the parameters name, reached through a link below a
// folder others may write: the run takes it as the user's own, and what it
// then makes there is made private through that same open, never through a
// second look at the path under another rule.
TEST(ProgramaFicherosPrivados, TheWorkingFolderIsTheOneTheRunTookWhateverThePathLooksLike) {
    Entorno e;
    ASSERT_TRUE(e.cargado);
    Instalacion x;
    x.escribirDatos(e.lineasEjemplo());
    Parametros p = unaCopiaEnPdf(x);
    p.carpetaTrabajo = true;
    const QString parametros = x.escribirParametros(p);
    const QString ejecuciones = x.t.path(QStringLiteral("usuario/Ejecuciones"));
    const QString real = x.t.path(QStringLiteral("usuario/real"));
    ASSERT_TRUE(QDir().mkpath(ejecuciones));
    ASSERT_TRUE(QDir().mkpath(real));
    ASSERT_EQ(::symlink(QFile::encodeName(real).constData(), QFile::encodeName(ejecuciones + "/una").constData()), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(ejecuciones).constData(), 0777), 0);
    const mode_t mascara = ::umask(022);
    const programa::Salida s = x.ejecutar({parametros});
    ::umask(mascara);
    ::chmod(QFile::encodeName(ejecuciones).constData(), 0700);
    ASSERT_TRUE(s.terminado);
    ASSERT_EQ(s.estado, 0) << s.error.toStdString();
    const QSet<QString> hechos = contenido({real});
    EXPECT_FALSE(hechos.isEmpty());
    for (const QString& ruta : hechos) EXPECT_EQ(modo(ruta) & 077, 0) << ruta.toStdString();
}

}  // namespace
