// A print run through the whole print module: the program started on a data
// file of N declarations that writes one PDF, as the main program starts it;
// against QPainter drawing the same pages (the page images, each page's texts
// and amounts at their places, the barcode bitmaps) straight into a QPdfWriter.
// Prints both times, their ratio, declarations a second, the program's peak
// memory and both PDF sizes.
#include "libs/files/clsProcesadorFicheros.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/dao/recordset.h"
#include "platform/win/codepage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

namespace {

const QString kConstruido = QStringLiteral(GQ_PROGRAM_DIR);

// The worked declaration's records, the NIF and name changing with its number.
QStringList declaracion(const clsProcesadorFicheros& f, int n) {
    const auto reg = [&](const char* tipo, const QStringList& valores) {
        vb::Collection c;
        for (const QString& v : valores) c.Add(v);
        return f.strCOL_FTO(QString::fromLatin1(tipo), c);
    };
    const auto importe = [&](int caja, const char* centimos, bool negativo = false) {
        return reg("P00IM", {"P00IM", QString::number(caja), negativo ? "-" : "+", QString::fromLatin1(centimos)});
    };
    const auto porcentaje = [&](int caja, const char* entero, const char* decimales) {
        return reg("P00P2", {"P00P2", QString::number(caja), QString::fromLatin1(entero), ".", QString::fromLatin1(decimales)});
    };
    static const char kLetras[] = "TRWAGMYFPDXBNJZSQVHLCKE";
    const int numero = 10000000 + n;
    const QString nif = QString::number(numero) + QLatin1Char(kLetras[numero % 23]);
    return {
        reg("R01", {"R01", "130", "2015", "1T", nif, QStringLiteral("GARCIA LOPEZ, JUAN %1").arg(n)}),
        reg("R02", {"R02", "944 12 34 56"}),
        reg("RA3", {"RA3", "91", "2100", "0418", "4502", "0005", "1332"}),
        reg("R04", {"R04", "", "C", "BILBAO", "5", "MAYO", "2015"}),
        reg("R05", {"R05", "N", "N", "N", "Domiciliación:  ES91-2100-0418-4502-0005-1332"}),
        reg("P00FE", {"P00FE", "13", "2013"}),
        importe(1, "1000350"), porcentaje(21, "5", "00"), importe(2, "50018"), importe(3, "12000"),
        importe(4, "38018"), importe(5, "1800000"), porcentaje(23, "2", "00"), importe(6, "36000"),
        importe(7, "41000"), importe(8, "5000", true), importe(9, "333333"), porcentaje(22, "20", "00"),
        importe(10, "66667"), importe(12, "66667"), porcentaje(24, "0", "50"), importe(19, "400200"),
        porcentaje(25, "0", "25"), importe(20, "1001"), importe(28, "100686"),
    };
}

bool copiar(const QString& de, const QString& a) {
    QDir().mkpath(QFileInfo(a).path());
    return QFile::copy(de, a);
}

struct Campo {
    int px, py;
    QString tipo;
};

struct Pagina {
    QString svg;
    QList<Campo> campos;
};

// The pages of one declaration's administration and taxpayer copies, in print order.
QList<Pagina> paginasDeclaracion(const std::shared_ptr<dao::Database>& db, const QString& wmf) {
    QList<Pagina> admin, interesado;
    auto rs = db->OpenRecordset(QStringLiteral("SELECT ID_PAGINA, FIC_CAS, MARCAS FROM MI_DEFIMP_PAGINAS "
                                               "WHERE ID_DOCUMENTO = '130' ORDER BY ORDEN"),
                                dao::dbOpenSnapshot);
    for (; !rs->Eof(); rs->MoveNext()) {
        Pagina p{wmf + QLatin1Char('/') + rs->value(1).toString(), {}};
        auto c = db->OpenRecordset(QStringLiteral("SELECT PX, PY, TIPO FROM MI_DEFIMP_CAMPOS "
                                                  "WHERE ID_DOCUMENTO = '130' AND ID_PAGINA = ?"),
                                   {rs->value(0)}, dao::dbOpenSnapshot);
        for (; !c->Eof(); c->MoveNext()) p.campos << Campo{c->value(0).toInt(), c->value(1).toInt(), c->value(2).toString()};
        // A copy prints its own page; the pages marked for neither take the
        // overflow of lists, which this declaration never has.
        const QString marcas = rs->value(2).toString();
        if (marcas.contains(QLatin1String("ADM=S"))) admin << p;
        else if (marcas.contains(QLatin1String("NET=N"))) interesado << p;
    }
    return admin + interesado;
}

QImage barras(int ancho, int alto) {
    QImage img(ancho, alto, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (int x = 4; x < ancho - 4; x += 3 + (x % 7 == 0))
        for (int y = 0; y < alto; ++y) img.setPixel(x, y, qRgb(0, 0, 0));
    return img;
}

double dibujarDirecto(const QList<Pagina>& paginas, int declaraciones, const QString& destino) {
    QElapsedTimer reloj;
    reloj.start();
    QHash<QString, std::shared_ptr<QSvgRenderer>> imagenes;
    for (const Pagina& p : paginas)
        if (!imagenes.contains(p.svg)) imagenes.insert(p.svg, std::make_shared<QSvgRenderer>(p.svg));
    const QImage ean = barras(380, 76);
    const QImage bloque = barras(600, 300);
    QPdfWriter pdf(destino);
    pdf.setResolution(1440);  // one unit a twip
    pdf.setPageMargins(QMarginsF());
    pdf.setPageSize(QPageSize(QPageSize::A4));
    QPainter pintor;
    const QFont letra(QStringLiteral("Courier New"), 10);
    bool primera = true;
    for (int d = 1; d <= declaraciones; ++d) {
        for (const Pagina& p : paginas) {
            if (primera) {
                pintor.begin(&pdf);
                primera = false;
            } else {
                pdf.newPage();
            }
            imagenes.value(p.svg)->render(&pintor, QRectF(0, 0, 210 / 25.4 * 1440, 297 / 25.4 * 1440));
            pintor.setFont(letra);
            int n = 0;
            for (const Campo& c : p.campos) {
                if (c.tipo.compare(QLatin1String("BMP"), Qt::CaseInsensitive) == 0) {
                    const bool esBloque = ++n == 4;
                    pintor.drawImage(QRectF(c.px, c.py, esBloque ? 4000 : 2850, esBloque ? 2000 : 570),
                                     esBloque ? bloque : ean);
                } else if (c.tipo.compare(QLatin1String("IMP"), Qt::CaseInsensitive) == 0) {
                    pintor.drawText(QPointF(c.px, c.py + 171), QStringLiteral("%1,50").arg(d * 37 + n++).rightJustified(16));
                } else {
                    pintor.drawText(QPointF(c.px, c.py + 171), QStringLiteral("VALOR %1 DE %2").arg(n++).arg(d));
                }
            }
        }
    }
    pintor.end();
    return double(reloj.nsecsElapsed()) / 1e9;
}

int paginasPdf(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(120000);
    for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (l.startsWith(QLatin1String("Pages:"))) return l.mid(6).trimmed().toInt();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int declaraciones = argc > 1 ? std::atoi(argv[1]) : 1000;
    QTemporaryDir dir;
    const auto ruta = [&](const QString& n) { return dir.filePath(n); };

    // A program folder of its own: the definitions, the print module and its page images.
    if (!copiar(kConstruido + QStringLiteral("/DU130R14.MDB"), ruta(QStringLiteral("prog/DU130R14.MDB"))) ||
        !copiar(kConstruido + QStringLiteral("/ModImp/RED13014"), ruta(QStringLiteral("prog/ModImp/RED13014")))) {
        std::fprintf(stderr, "build the program folder first (targets gq_databases and RED13014)\n");
        return 1;
    }
    const QDir wmf(kConstruido + QStringLiteral("/ModImp/_WMF"));
    for (const QString& f : wmf.entryList(QDir::Files)) copiar(wmf.filePath(f), ruta(QStringLiteral("prog/ModImp/_WMF/") + f));
    QDir().mkpath(ruta(QStringLiteral("prog/Inprimaketak")));

    auto db = dao::DBEngine().OpenDatabase(ruta(QStringLiteral("prog/DU130R14.MDB")), false, true);
    clsProcesadorFicheros formatos;
    if (!formatos.booFormatos_Cargar(db, QStringLiteral("MI_FORMATO_ENTRADA"))) return 1;
    QByteArray datos;
    for (int n = 1; n <= declaraciones; ++n)
        for (const QString& r : declaracion(formatos, n)) datos += win::toAnsi(r) + "\r\n";
    QFile fd(ruta(QStringLiteral("VOV1.tmp")));
    if (!fd.open(QIODevice::WriteOnly)) return 1;
    fd.write(datos);
    fd.close();
    const QString pdfPrograma = ruta(QStringLiteral("prog/Inprimaketak/130.pdf"));
    QFile fp(ruta(QStringLiteral("VOV2.tmp")));
    if (!fp.open(QIODevice::WriteOnly)) return 1;
    fp.write("[Parametros]\r\nFICHERODATOS=" + ruta(QStringLiteral("VOV1.tmp")).toUtf8() +
             "\r\nFICHEROERRORES=" + ruta(QStringLiteral("VOV3.tmp")).toUtf8() +
             "\r\nFICHEROINTERNET=\r\nCOPIASINTERESADO=1\r\nCOPIASADMINISTRACION=1\r\nIMPRESORA=\r\nVOV=S\r\n"
             "IDIOMA=C\r\nPREVISUALIZAR= \r\nFicheroPDF=" + pdfPrograma.toUtf8() + "\r\nAbrirPDF=N\r\nTIPO_ORIGEN=I\r\n");
    fp.close();

    // --- the print module ---
    QElapsedTimer reloj;
    reloj.start();
    QProcess modulo;
    modulo.setProcessChannelMode(QProcess::ForwardedChannels);
    modulo.start(ruta(QStringLiteral("prog/ModImp/RED13014")), {ruta(QStringLiteral("VOV2.tmp"))});
    if (!modulo.waitForFinished(-1) || modulo.exitCode() != 0) {
        std::fprintf(stderr, "the print module failed (status %d)\n", modulo.exitCode());
        return 1;
    }
    const double tPrograma = double(reloj.nsecsElapsed()) / 1e9;
    rusage uso{};
    getrusage(RUSAGE_CHILDREN, &uso);
    const int paginas = paginasPdf(pdfPrograma);

    // --- the same pages straight into a PDF ---
    const QList<Pagina> pagDeclaracion = paginasDeclaracion(db, ruta(QStringLiteral("prog/ModImp/_WMF")));
    const QString pdfDirecto = ruta(QStringLiteral("directo.pdf"));
    const double tDirecto = dibujarDirecto(pagDeclaracion, declaraciones, pdfDirecto);

    std::printf("%d declarations: the program's PDF %d pages, the direct one %lld pages\n", declaraciones, paginas,
                static_cast<long long>(pagDeclaracion.size()) * declaraciones);
    std::printf("print module program (data file to PDF): %.3f s, %.1f declarations/s, peak memory %ld MB, PDF %lld bytes\n",
                tPrograma, declaraciones / tPrograma, uso.ru_maxrss / 1024,
                static_cast<long long>(QFileInfo(pdfPrograma).size()));
    std::printf("QPainter straight into QPdfWriter:       %.3f s, %.1f declarations/s, PDF %lld bytes\n", tDirecto,
                declaraciones / tDirecto, static_cast<long long>(QFileInfo(pdfDirecto).size()));
    std::printf("ratio program / direct: %.1f\n", tPrograma / tDirecto);
    return 0;
}
