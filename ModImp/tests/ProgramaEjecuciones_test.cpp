// Whole runs of the print module as the main program starts them, in a program
// folder of the test's own: the exit status, the log, the working copies and
// what the run writes, read back with independent tools.
#include "ModImp/Principal.h"
#include "ModImp/tests/ProgramaFixtura.h"
#include "platform/testmain/codigospagina.h"
#include "common/clsVovMD5.h"
#include "libs/tools/clsCompresorPkware.h"
#include "platform/zip/archive.h"
#include "platform/print/printers.h"
#include "platform/ui/scriptedhandler.h"

#include <QDialog>
#include <QImage>
#include <QRegularExpression>

#include <ZXing/ReadBarcode.h>

namespace {

using entorno::Entorno;
using programa::Instalacion;
using programa::Parametros;

// The four declarations of a run, as the main program writes them: one paying
// by direct debit from an IBAN, one whose box 28 is wrong, one without bank
// data (with a reference of its own), one of a foreigner.
struct Declaracion {
    QString nif, nombre, referencia;
    bool correcta;
};

const Declaracion kCuatro[] = {
    {"12345678Z", "GARCIA LOPEZ, JUAN", "REF0000001", true},
    {"87654321X", "PEREZ SANZ, ANA", "REF0000002", false},
    {"11111111H", "LOPEZ GIL, MARIA", "MIREF0003", true},
    {"X1234567L", "SMITH JOHN", "REF0000004", true},
};

QStringList registros(const Entorno& e, int i) {
    const Declaracion& d = kCuatro[i];
    QStringList l = e.lineasEjemplo(d.referencia.startsWith(QLatin1String("REF")) ? QString() : d.referencia);
    l[0] = e.registro("R01", {"R01", "130", "2015", "1T", d.nif, d.nombre});
    const auto indice = [&](const char* tipo) {
        for (int k = 0; k < l.size(); ++k)
            if (l[k].startsWith(QLatin1String(tipo))) return k;
        return -1;
    };
    if (i == 0) {
        l[indice("R05")] = e.registro("R05", {"R05", "N", "N", "N", "Domiciliación:  ES91-2100-0418-4502-0005-1332"});
    } else {
        l.removeAt(indice("RA3"));
    }
    if (i == 1) l[l.size() - 1] = e.importe(28, "100600");
    return l;
}

QStringList datosCuatro(const Entorno& e) {
    QStringList l;
    for (int i = 0; i < 4; ++i) l += registros(e, i);
    return l;
}

// ---------------------------------------------------------------------------
// Barcodes read back from the pages as printed

using testsupport::pageBarcodes;
using testsupport::renderedPage;

QStringList codigos128(const QImage& img) {
    QStringList out;
    for (const auto& r : pageBarcodes(img, ZXing::BarcodeFormat::Code128)) out << QString::fromStdString(r.text());
    return out;
}

// The PDF417 block of a page, expanded: the control record and the declaration's record.
QByteArray bloquePdf417(const QImage& img, const testsupport::TempFolder& dir) {
    const auto r = pageBarcodes(img, ZXing::BarcodeFormat::PDF417);
    if (r.empty()) return QByteArray();
    const QString pk = dir.file(QStringLiteral("bloque.pk"),
                                QByteArray(reinterpret_cast<const char*>(r[0].bytes().data()), int(r[0].bytes().size())));
    QFile::remove(dir.path(QStringLiteral("bloque.txt")));
    if (!clsCompresorPkware().bPKWExtract(pk, dir.path(QStringLiteral("bloque.txt")))) return QByteArray();
    return testsupport::readFile(dir.path(QStringLiteral("bloque.txt")));
}

TEST(ProgramaArranque, NoArgumentOpensTheEntryWindowAndItsCancelEndsWithStatusOne) {
    Instalacion x;
    // The user's own folder, where the window keeps what is typed.
    testsupport::ScopedEnv trabajo("GQ130_WORK_DIR", x.t.path(QStringLiteral("usuario/propia")));
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    QString ventana;
    h.answerDialog([&](QDialog& d) {
        ventana = d.objectName();
        return int(QDialog::Rejected);
    });
    Principal::Arranque a;
    a.strCarpetaModulo = x.modulo();
    const Principal::Resultado r = Principal::Main(a);
    EXPECT_EQ(r.intEstado, 1);
    EXPECT_FALSE(r.strMotivo.isEmpty());
    EXPECT_EQ(h.dialogs().size(), 1u);
    EXPECT_EQ(ventana, QStringLiteral("frmCargarParametros"));
    EXPECT_FALSE(QFile::exists(x.modulo() + QStringLiteral("/VOVPAR.TXT")));
}

// ---------------------------------------------------------------------------
// A PDF run of four declarations

TEST(ProgramaPdf, FourDeclarationsIntoOnePdfTheFailedOneLeftOut) {
    Entorno e;
    ASSERT_TRUE(e.cargado);
    Instalacion x;
    x.escribirDatos(datosCuatro(e));
    Parametros p;
    p.pdf = x.ruta(QStringLiteral("Inprimaketak/130_2015_1T.pdf"));
    const QString parametros = x.escribirParametros(p);
    // A path with blanks in several arguments: the program joins them as the command tail.
    const programa::Salida s = x.ejecutar(parametros.split(u' '));
    ASSERT_TRUE(s.terminado);
    EXPECT_EQ(s.estado, 0) << s.error.toStdString();
    EXPECT_FALSE(s.error.contains(QStringLiteral("RED13014: "))) << s.error.toStdString();

    // The log: start, each declaration's closing entry with its reference, the failed one's finding, end.
    const auto log = programa::leerLog(e, x.log());
    QStringList resumen = programa::resumenLog(log);
    ASSERT_FALSE(resumen.isEmpty());
    EXPECT_TRUE(resumen.first().startsWith(QStringLiteral("0 ---------- 094 MEN"))) << resumen.join('\n').toStdString();
    EXPECT_EQ(resumen.last(), QStringLiteral("0  101 MEN"));
    EXPECT_TRUE(resumen.contains(QStringLiteral("1 REF0000001 098 MEN"))) << resumen.join('\n').toStdString();
    // The declaration's own findings carry the reference the data file gave it, none here.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const programa::Entrada& x) {
        return x.declaracion == 2 && x.codigo == u"120" && x.tipo == u"GRV";
    })) << resumen.join('\n').toStdString();
    EXPECT_TRUE(resumen.contains(QStringLiteral("2 REF0000002 099 MEN"))) << resumen.join('\n').toStdString();
    EXPECT_TRUE(resumen.contains(QStringLiteral("3 MIREF0003 098 MEN"))) << resumen.join('\n').toStdString();
    EXPECT_TRUE(resumen.contains(QStringLiteral("4 REF0000004 098 MEN"))) << resumen.join('\n').toStdString();
    for (const auto& entrada : log)
        if (entrada.tipo == u"GRV") {
            EXPECT_EQ(entrada.declaracion, 2) << entrada.descripcion.toStdString();
        }

    // The working copies in the folder the parameters file names, none in the module's folder.
    EXPECT_EQ(testsupport::readFile(x.ejecucion(QStringLiteral("VOVPAR.TXT"))), testsupport::readFile(parametros));
    EXPECT_EQ(testsupport::readFile(x.ejecucion(QStringLiteral("VOVDAT.TXT"))), testsupport::readFile(x.datos()));
    EXPECT_EQ(testsupport::readFile(x.ejecucion(QStringLiteral("VOVERR.TXT"))), testsupport::readFile(x.log()));
    QStringList modulo = QDir(x.modulo()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    modulo.sort();
    EXPECT_EQ(modulo, QStringList({QStringLiteral("RED13014"), QStringLiteral("_WMF")}));

    // The PDF: each good declaration's two copies, nothing of the failed one.
    const int paginas = programa::paginasPdf(p.pdf);
    ASSERT_GT(paginas, 0);
    QString todo;
    QStringList porPagina;
    for (int i = 1; i <= paginas; ++i) porPagina << programa::textoPagina(p.pdf, i);
    todo = porPagina.join(QLatin1Char('\f'));
    for (const Declaracion& d : kCuatro) {
        EXPECT_EQ(todo.contains(d.nif), d.correcta) << d.nif.toStdString();
        EXPECT_EQ(todo.contains(d.nombre), d.correcta) << d.nombre.toStdString();
    }
    EXPECT_TRUE(todo.contains(QStringLiteral("10.003,50")));
    EXPECT_TRUE(todo.contains(QStringLiteral("1.006,86")));
    QStringList copias;
    for (const QString& t : porPagina) {
        QString nif = QStringLiteral("?");
        for (const Declaracion& d : kCuatro)
            if (t.contains(d.nif)) nif = d.nif;
        copias << nif + u' ' + programa::ejemplar(t);
    }
    for (const Declaracion& d : kCuatro) {
        if (!d.correcta) continue;
        EXPECT_TRUE(copias.contains(d.nif + QStringLiteral(" A"))) << copias.join(QStringLiteral(", ")).toStdString();
        EXPECT_TRUE(copias.contains(d.nif + QStringLiteral(" I"))) << copias.join(QStringLiteral(", ")).toStdString();
    }

    // The barcodes as printed: each copy's three EAN-128 agree with VOVEAN.TXT,
    // three lines a declaration that went through, in run order.
    const QStringList ean = win::fromAnsi(testsupport::readFile(x.ejecucion(QStringLiteral("VOVEAN.TXT"))))
                                .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(ean.size(), 9) << ean.join(QLatin1Char(10)).toStdString();
    const QByteArray vovpdf = testsupport::readFile(x.ejecucion(QStringLiteral("VOVPDF.TXT")));
    testsupport::TempFolder imagenes;
    int correcta = -1, paginasConCodigos = 0, bloques = 0;
    QString nifAnterior;
    for (int i = 1; i <= paginas; ++i) {
        const QString nif = copias[i - 1].section(u' ', 0, 0);
        const QString copia = copias[i - 1].section(u' ', 1, 1);
        if (nif != nifAnterior) {
            ++correcta;
            nifAnterior = nif;
        }
        const QImage img = renderedPage(p.pdf, i, imagenes.dir.path());
        const QStringList leidos = codigos128(img);
        if (leidos.isEmpty()) continue;  // a page of the copy without barcodes
        ++paginasConCodigos;
        SCOPED_TRACE(copias[i - 1].toStdString());
        ASSERT_EQ(leidos.size(), 3) << leidos.join(QLatin1Char(10)).toStdString();
        const QStringList mios = ean.mid(correcta * 3, 3);
        for (const QString& linea : mios) {
            const bool hallado = std::any_of(leidos.begin(), leidos.end(), [&](const QString& l) {
                return l == linea || (linea.size() == 13 && l.endsWith(linea) && l.size() > 13);
            });
            EXPECT_TRUE(hallado) << linea.toStdString() << " among " << leidos.join(QStringLiteral(" | ")).toStdString();
        }
        // Only the administration copy carries the PDF417 block.
        const QByteArray bloque = bloquePdf417(img, imagenes);
        if (copia == u"I") {
            EXPECT_TRUE(bloque.isEmpty());
            continue;
        }
        ASSERT_GT(bloque.size(), 100);
        ++bloques;
        const QByteArray registro = bloque.mid(100);
        EXPECT_TRUE(registro.startsWith("1302015")) << registro.left(40).toStdString();
        EXPECT_TRUE(registro.contains(nif.toLatin1()));
        // The last declaration's record is the one left in VOVPDF.TXT.
        if (nif == kCuatro[3].nif) {
            EXPECT_EQ(registro, vovpdf);
        }
    }
    EXPECT_EQ(correcta, 2);
    EXPECT_EQ(paginasConCodigos, 6);
    EXPECT_EQ(bloques, 3);
}

// ---------------------------------------------------------------------------
// A printer run

TEST(ProgramaImpresora, OneAdministrationAndTwoTaxpayerCopiesAJobPerDeclaration) {
    Entorno e;
    ASSERT_TRUE(e.cargado);
    Instalacion x;
    x.escribirDatos(registros(e, 0) + registros(e, 2));
    const QString impresora = x.trabajo(QStringLiteral("impresora.pdf"));
    const QString nombre = QStringLiteral("Impresora de pruebas");
    print::printers::ScopedStandIns pruebas({{nombre, impresora}}, nombre);
    Parametros p;
    p.impresora = nombre;
    p.copiasInteresado = QStringLiteral("2");
    p.soloUnDoc = QStringLiteral("X");
    // The printer stands in inside this process: the run is the program's own, in process.
    Principal::Arranque a;
    a.strLineaOrdenes = x.escribirParametros(p);
    a.strCarpetaModulo = x.modulo();
    const Principal::Resultado r = Principal::Main(a);
    EXPECT_EQ(r.intEstado, 0) << r.strMotivo.toStdString();
    const QStringList resumen = programa::resumenLog(programa::leerLog(e, x.log()));
    EXPECT_TRUE(resumen.contains(QStringLiteral("1 REF0000001 098 MEN"))) << resumen.join('\n').toStdString();
    EXPECT_TRUE(resumen.contains(QStringLiteral("2 MIREF0003 098 MEN"))) << resumen.join('\n').toStdString();
    EXPECT_EQ(resumen.last(), QStringLiteral("0  101 MEN"));
    // Each job replaces the printer's file: what is left is the last declaration's
    // job, its three copies together.
    QStringList copias;
    for (int i = 1; i <= programa::paginasPdf(impresora); ++i) {
        const QString t = programa::textoPagina(impresora, i);
        EXPECT_TRUE(t.contains(kCuatro[2].nif)) << "page " << i;
        EXPECT_FALSE(t.contains(kCuatro[0].nif)) << "page " << i;
        copias << programa::ejemplar(t);
    }
    copias.removeAll(QStringLiteral("?"));
    copias.removeDuplicates();
    EXPECT_EQ(copias, (QStringList{"A", "I"}));
    EXPECT_EQ(programa::paginasPdf(impresora) % 3, 0);
}

// ---------------------------------------------------------------------------
// An internet filing run

// The data part of a filing file: what lies between the envelope's header
// section and its closing tag, as the integrity mark covers it.
QByteArray parteDatos(const QByteArray& fichero) {
    const int desde = fichero.indexOf("</RC>\r\n");
    const int hasta = fichero.lastIndexOf("\r\n</ENVIO>");
    if (desde < 0 || hasta < desde) return QByteArray();
    return fichero.mid(desde + 7, hasta - desde - 7);
}

TEST(ProgramaInternet, TwoDeclarationsIntoTheZippedFilingFileAndItsSummarySheet) {
    Entorno e;
    ASSERT_TRUE(e.cargado);
    Instalacion x;
    x.escribirDatos(registros(e, 0) + registros(e, 2));
    Parametros p;
    p.internet = x.ruta(QStringLiteral("Aurkezbide/2015_T_1_12345678Z.130"));
    p.copiasInteresado = QStringLiteral("0");
    p.copiasAdministracion = QStringLiteral("0");
    p.pdf = x.ruta(QStringLiteral("Inprimaketak/130_internet.pdf"));
    const programa::Salida s = x.ejecutar({x.escribirParametros(p)});
    ASSERT_TRUE(s.terminado);
    EXPECT_EQ(s.estado, 0) << s.error.toStdString();
    const QStringList resumen = programa::resumenLog(programa::leerLog(e, x.log()));
    EXPECT_EQ(resumen.last(), QStringLiteral("0  101 MEN")) << resumen.join('\n').toStdString();

    // The ZIP holds one entry, equal to the unzipped copy in the run's working folder.
    int entradas = 0;
    ASSERT_TRUE(ziparchive::countEntries(p.internet, entradas).ok());
    EXPECT_EQ(entradas, 1);
    testsupport::TempFolder fuera;
    ASSERT_TRUE(ziparchive::extractAll(p.internet, fuera.dir.path()).ok());
    const QStringList extraidos = QDir(fuera.dir.path()).entryList(QDir::Files);
    ASSERT_EQ(extraidos.size(), 1);
    const QByteArray vovnet = testsupport::readFile(x.ejecucion(QStringLiteral("VOVNET.TXT")));
    EXPECT_EQ(testsupport::readFile(fuera.path(extraidos[0])), vovnet);

    // Line by line as the format table and the layout of the file say, up to
    // the data blocks; what depends on the moment matched as a pattern.
    const QStringList lineas = win::fromAnsi(vovnet).split(QStringLiteral("\r\n"));
    QStringList esperadas = QString::fromUtf8(testsupport::readFile(QStringLiteral(
                                GQ_SOURCE_DIR "/ModImp/tests/data/VOVNET_dos_declaraciones.txt")))
                                .split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GT(lineas.size(), esperadas.size());
    for (qsizetype i = 0; i < esperadas.size(); ++i) {
        const QString& e = esperadas[i];
        if (e.startsWith(QLatin1String("re:"))) {
            const QRegularExpression re(QRegularExpression::anchoredPattern(e.mid(3)));
            EXPECT_TRUE(re.match(lineas[i]).hasMatch()) << "line " << i + 1 << ": " << lineas[i].toStdString();
        } else {
            EXPECT_EQ(lineas[i], e) << "line " << i + 1;
        }
    }
    // The print records of each taxpayer copy: one entry per page group,
    // numbered on from the declaration's position, each opening with the copy's
    // DOC record and its entries numbered from 1.
    const qsizetype impresos = esperadas.size();
    ASSERT_EQ(lineas.value(impresos), QStringLiteral("<IMPRESOS>"));
    EXPECT_EQ(lineas.mid(lineas.size() - 3), (QStringList{"</IMPRESOS>", "</ENVIO>", ""}));
    QStringList registros;
    int orden = 0;
    static const QRegularExpression subreg(QStringLiteral("^<SUBREG ORDEN='(\\d+)'>(.*)</SUBREG>$"));
    for (qsizetype i = impresos + 1; i < lineas.size() - 3; ++i) {
        const QString& l = lineas[i];
        if (l.startsWith(QLatin1String("<REG NAME="))) {
            registros << l;
            orden = 0;
            continue;
        }
        if (l == u"</REG>") continue;
        const auto m = subreg.match(l);
        ASSERT_TRUE(m.hasMatch()) << l.toStdString();
        EXPECT_EQ(m.captured(1).toInt(), ++orden) << l.toStdString();
        if (orden == 1) {
            EXPECT_TRUE(m.captured(2).startsWith(QLatin1String("DOC: CODIGO_APLICACION='RED13014'"))) << l.toStdString();
            EXPECT_TRUE(m.captured(2).contains(QLatin1String("TIPO_EJEMPLAR='I'"))) << l.toStdString();
        }
    }
    EXPECT_EQ(registros, (QStringList{"<REG NAME='1'>", "<REG NAME='2'>"}));

    // Its integrity mark, computed again over the data part.
    const QByteArray datos = parteDatos(vovnet);
    ASSERT_FALSE(datos.isEmpty());
    const QString ficheroDatos = fuera.file(QStringLiteral("datos.txt"), datos);
    clsVovMD5 md5;
    md5.booUtilizarTemporal(true);
    ASSERT_TRUE(md5.booCodificarFichero(ficheroDatos));
    md5.DestruirFicheroTemporal();
    EXPECT_TRUE(vovnet.contains("<HASH>" + md5.strMD5().toLatin1() + "</HASH>")) << md5.strMD5().toStdString();
    EXPECT_TRUE(vovnet.contains("<RD NUMERO='2'>"));
    EXPECT_TRUE(vovnet.contains("<DECLAR NAME='1'>"));
    EXPECT_TRUE(vovnet.contains("<DECLAR NAME='2'>"));
    EXPECT_TRUE(vovnet.contains("<IMPRESOS>"));
    // The second declaration's data block is the record left in VOVPDF.TXT.
    const QByteArray bloque = testsupport::readFile(x.ejecucion(QStringLiteral("VOVPDF.TXT"))).chopped(2);
    EXPECT_TRUE(vovnet.contains("<REG NAME='2'>\r\n<SUBREG ORDEN='1'>" + bloque + "</SUBREG>\r\n</REG>"));

    // The summary sheet in the PDF, naming the filing file and both declarants.
    const QString hoja = programa::salidaDe(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), p.pdf, QStringLiteral("-")});
    EXPECT_TRUE(hoja.contains(QStringLiteral("2015_T_1_12345678Z.130"))) << hoja.left(2000).toStdString();
    EXPECT_TRUE(hoja.contains(kCuatro[0].nif)) << hoja.left(2000).toStdString();
    EXPECT_TRUE(hoja.contains(kCuatro[2].nif)) << hoja.left(2000).toStdString();
}

}  // namespace
