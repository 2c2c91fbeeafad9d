// A print run through the whole print module: the program started on a data
// file of N declarations that writes one PDF, as the main program starts it;
// against QPainter drawing the same pages straight into a QPdfWriter at the same
// resolution: the page images' boxes, rules and texts (as text), each page's
// values at their places and each declaration's own 1-bit barcode bitmaps,
// written, read back and deleted as the module does; both PDFs synced to disk.
// The direct side calls none of the program's functions: its PDF417 is made
// with libzint alone (one encoding a declaration, where the program's encoder
// also plans its blocks; a symbol of the module's shape, in the field the
// definitions bind to the PDF417 image, so that both PDFs hold as many PDF417
// symbols and bar codes), and it reads no data file and checks nothing (its
// values and barcode data are placeholders): it is a lower bound of the work,
// not the same work. Prints both times, their ratio, declarations a
// second, the size of a page and the program's own peak memory and processor
// time (steadier than the wall clock on a busy machine), each over several
// runs taking turns: median (min-max). Usage:
//   gq_printmodule_bench [declarations] [program...] [--keep=folder] [--runs=n]
// where each program is a build of the print module to run on the same data
// (the one built here when none is named), and --keep copies the PDFs made.
#include "bench/pdfdirecto.h"
#include "bench/veces.h"
#include "libs/files/clsProcesadorFicheros.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/dao/recordset.h"
#include "platform/win/codepage.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QLineF>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <zint.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>
#include <cstdlib>
#include <variant>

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
    bool bloque = false;  // the field of the declaration's PDF417
};

struct Pagina {
    QString svg;
    bool apaisada = false;
    QList<Campo> campos;
};

// The pages of one declaration's administration and taxpayer copies, in print order.
QList<Pagina> paginasDeclaracion(const std::shared_ptr<dao::Database>& db, const QString& wmf) {
    QList<Pagina> admin, interesado;
    auto rs = db->OpenRecordset(QStringLiteral("SELECT ID_PAGINA, FIC_CAS, MARCAS, ORIENTACION FROM MI_DEFIMP_PAGINAS "
                                               "WHERE ID_DOCUMENTO = '130' ORDER BY ORDEN"),
                                dao::dbOpenSnapshot);
    for (; !rs->Eof(); rs->MoveNext()) {
        Pagina p{wmf + QLatin1Char('/') + rs->value(1).toString(), rs->value(3).toString().trimmed() == u"H", {}};
        // A bitmap field shows the object its counter names: the PDF417 image
        // or one of the bar code images.
        auto c = db->OpenRecordset(QStringLiteral("SELECT F.PX, F.PY, F.TIPO, EXISTS (SELECT 1 FROM MI_OBJETOS AS O "
                                                  "WHERE O.CONTADOR = F.CONTADORPARTIDA AND O.CAMPO = 'PDF_BMP_01') "
                                                  "FROM MI_DEFIMP_CAMPOS AS F WHERE F.ID_DOCUMENTO = '130' "
                                                  "AND F.ID_PAGINA = ?"),
                                   {rs->value(0)}, dao::dbOpenSnapshot);
        for (; !c->Eof(); c->MoveNext())
            p.campos << Campo{c->value(0).toInt(), c->value(1).toInt(), c->value(2).toString(), c->value(3).toInt() != 0};
        // A copy prints its own page; the pages marked for neither take the
        // overflow of lists, which this declaration never has.
        const QString marcas = rs->value(2).toString();
        if (marcas.contains(QLatin1String("ADM=S"))) admin << p;
        else if (marcas.contains(QLatin1String("NET=N"))) interesado << p;
    }
    return admin + interesado;
}

// A page image as QPainter draws it by hand: its boxes and rules as paths, its
// texts as text in the font they name.
struct Dibujo {
    QRectF vista;
    struct Trazo {
        bool linea;
        QRectF caja;
        QLineF recta;
        QBrush relleno;
        QPen pluma;
    };
    struct Texto {
        QPointF en;
        QFont fuente;
        QColor color;
        int ancla;
        QString texto;
    };
    QList<std::variant<Trazo, Texto>> partes;
};

Dibujo leerDibujo(const QString& ruta) {
    Dibujo d;
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return d;
    QXmlStreamReader r(&f);
    const auto num = [&](const char* n) { return r.attributes().value(QLatin1String(n)).toDouble(); };
    const auto txt = [&](const char* n) { return r.attributes().value(QLatin1String(n)).toString(); };
    const auto color = [&](const char* n) {
        const QString v = txt(n);
        return v.isEmpty() || v == u"none" ? QColor() : QColor::fromString(v);
    };
    const auto pluma = [&] {
        const QColor c = color("stroke");
        if (!c.isValid()) return QPen(Qt::NoPen);
        QPen p(c, num("stroke-width"), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        const QString dash = txt("stroke-dasharray");
        if (!dash.isEmpty() && dash != u"none") {
            QList<qreal> pat;
            for (const QString& v : dash.split(QRegularExpression(QStringLiteral("[ ,]+")), Qt::SkipEmptyParts))
                pat << v.toDouble() / std::max(1.0, p.widthF());
            p.setDashPattern(pat);
        }
        return p;
    };
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement()) continue;
        if (r.name() == u"svg") {
            const QStringList v = txt("viewBox").split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (v.size() == 4) d.vista = QRectF(v[0].toDouble(), v[1].toDouble(), v[2].toDouble(), v[3].toDouble());
        } else if (r.name() == u"rect") {
            const QColor c = color("fill");
            d.partes << Dibujo::Trazo{false, QRectF(num("x"), num("y"), num("width"), num("height")),
                                      {}, c.isValid() ? QBrush(c) : QBrush(), pluma()};
        } else if (r.name() == u"line") {
            d.partes << Dibujo::Trazo{true, {}, QLineF(num("x1"), num("y1"), num("x2"), num("y2")), {}, pluma()};
        } else if (r.name() == u"text") {
            QFont fuente(txt("font-family"));
            fuente.setPixelSize(std::max(1, int(num("font-size"))));
            fuente.setBold(txt("font-weight") == u"bold");
            const QString ancla = txt("text-anchor");
            const QPointF en(num("x"), num("y"));
            const QColor c = color("fill");
            d.partes << Dibujo::Texto{en, fuente, c.isValid() ? c : QColor(Qt::black),
                                      ancla == u"middle" ? 1 : ancla == u"end" ? 2 : 0, r.readElementText().simplified()};
        }
    }
    return d;
}

void dibujar(QPainter& p, const Dibujo& d, const QRectF& donde) {
    p.save();
    p.translate(donde.topLeft());
    p.scale(donde.width() / d.vista.width(), donde.height() / d.vista.height());
    p.translate(-d.vista.topLeft());
    for (const auto& parte : d.partes) {
        if (const auto* t = std::get_if<Dibujo::Trazo>(&parte)) {
            p.setPen(t->pluma);
            p.setBrush(t->relleno);
            if (t->linea) p.drawLine(t->recta);
            else p.drawRect(t->caja);
        } else {
            const auto& x = std::get<Dibujo::Texto>(parte);
            p.setFont(x.fuente);
            p.setPen(x.color);
            const double ancho = x.ancla ? QFontMetricsF(x.fuente).horizontalAdvance(x.texto) : 0.0;
            p.drawText(x.en - QPointF(x.ancla == 1 ? ancho / 2 : x.ancla == 2 ? ancho : 0, 0), x.texto);
        }
    }
    p.restore();
}

// The declaration's bitmaps as the module makes them: 1-bit files, written,
// read back and deleted, one set for each declaration. The PDF417 is encoded
// by libzint alone in the shape of the module's symbol: 220 bytes of
// placeholder data (about what a symbol of that shape holds) in one symbol
// of 24 rows of 11 columns at security level 4 (the 10% of its data
// codewords the module asks for), each module a pixel across and three down, a
// quiet zone of two modules: 260 by 76 pixels.
QImage bloquePdf417(int declaracion, const QString& ruta) {
    QByteArray datos = QByteArray("<T1300>").append(QByteArray::number(declaracion).rightJustified(9, '0'));
    for (quint32 k = quint32(declaracion) * 2654435761u; datos.size() < 220; k = k * 1664525u + 1013904223u)
        datos += char(k >> 24);
    zint_symbol* s = ZBarcode_Create();
    s->symbology = BARCODE_PDF417;
    s->input_mode = DATA_MODE;
    s->option_1 = 4;
    s->option_2 = 11;
    s->option_3 = 24;
    if (ZBarcode_Encode(s, reinterpret_cast<const unsigned char*>(datos.constData()), int(datos.size())) >= ZINT_ERROR) {
        ZBarcode_Delete(s);
        return QImage();
    }
    constexpr int kAlto = 3, kMargen = 2;
    QImage img(s->width + 2 * kMargen, s->rows * kAlto + 2 * kMargen, QImage::Format_Mono);
    img.setColor(0, qRgb(255, 255, 255));
    img.setColor(1, qRgb(0, 0, 0));
    img.fill(0);
    for (int r = 0; r < s->rows; ++r)
        for (int c = 0; c < s->width; ++c)
            if ((s->encoded_data[r][c >> 3] >> (c & 7)) & 1)
                for (int k = 0; k < kAlto; ++k) img.setPixel(kMargen + c, kMargen + r * kAlto + k, 1);
    ZBarcode_Delete(s);
    if (!img.save(ruta, "BMP")) return QImage();
    QImage leida(ruta);
    QFile::remove(ruta);
    return leida;
}

QImage barras(int declaracion, int ancho, int alto, const QString& ruta) {
    QImage img(ancho, alto, QImage::Format_Mono);
    img.setColor(0, qRgb(255, 255, 255));
    img.setColor(1, qRgb(0, 0, 0));
    img.fill(0);
    for (int x = 4, k = declaracion; x < ancho - 4; x += 2 + (k % 3), k = k * 31 + 7)
        for (int y = 0; y < alto; ++y) img.setPixel(x, y, 1);
    img.save(ruta, "BMP");
    QImage leida(ruta);
    QFile::remove(ruta);
    return leida;
}

void sincronizar(const QString& ruta) {
    QFile f(ruta);
    if (f.open(QIODevice::ReadWrite)) ::fsync(f.handle());
}

// The page images drawn as the print module places them: the image's twip
// (0, 0) at 6 mm, 6.2 mm and a twip 190/10755 mm across, 277/15755 mm down; the
// values in 8-point Courier New at their twips, the bitmaps at their field.
double dibujarDirecto(const QList<Pagina>& paginas, int declaraciones, const QString& destino, const QString& tmp) {
    QElapsedTimer reloj;
    reloj.start();
    QHash<QString, Dibujo> imagenes;
    for (const Pagina& p : paginas)
        if (!imagenes.contains(p.svg)) imagenes.insert(p.svg, leerDibujo(p.svg));
    {
        veces::PdfDirecto pdf(destino);
        QFont letra(QStringLiteral("Liberation Mono"));
        letra.setPixelSize(160);  // 8 points in twips
        const double mm = 1200 / 25.4;
        for (int d = 1; d <= declaraciones; ++d) {
            const QImage bloque = bloquePdf417(d, tmp + QStringLiteral("/bloque.bmp"));
            const QImage ean = barras(d, 190, 38, tmp + QStringLiteral("/barras.bmp"));
            for (const Pagina& p : paginas) {
                QPainter& pintor = pdf.pagina(p.apaisada);
                pintor.scale(mm, mm);
                const Dibujo& dibujo = imagenes[p.svg];
                dibujar(pintor, dibujo, QRectF(6.0, 6.2, dibujo.vista.width() * 190.0 / 10755.0,
                                               dibujo.vista.height() * 277.0 / 15755.0));
                // Twips from here on.
                pintor.translate(6.0, 9.0);
                pintor.scale(190.0 / 10755.0, 277.0 / 15755.0);
                pintor.setFont(letra);
                pintor.setPen(Qt::black);
                int n = 0;
                for (const Campo& c : p.campos) {
                    if (c.tipo.compare(QLatin1String("BMP"), Qt::CaseInsensitive) == 0) {
                        const QImage& img = c.bloque ? bloque : ean;
                        pintor.drawImage(QRectF(c.px, c.py - 160, img.width() * 15.0, img.height() * 15.0), img);
                    } else if (c.tipo.compare(QLatin1String("IMP"), Qt::CaseInsensitive) == 0) {
                        pintor.drawText(QPointF(c.px, c.py), QStringLiteral("%1,50").arg(d * 37 + n++).rightJustified(16));
                    } else {
                        pintor.drawText(QPointF(c.px, c.py), QStringLiteral("VALOR %1 DE %2").arg(n++).arg(d));
                    }
                }
            }
        }
        pdf.terminar();
    }
    sincronizar(destino);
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

struct Ejecucion {
    bool bien = false;
    double segundos = 0;
    double cpu = 0;  // user and system seconds of the program itself
    long picoKiB = 0;
};

// Runs a program to its end; its own peak memory comes from its own accounting.
Ejecucion ejecutar(const QString& programa, const QString& argumento) {
    Ejecucion e;
    QElapsedTimer reloj;
    reloj.start();
    const QByteArray p = programa.toLocal8Bit();
    const QByteArray a = argumento.toLocal8Bit();
    char* argv[] = {const_cast<char*>(p.constData()), const_cast<char*>(a.constData()), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, p.constData(), nullptr, nullptr, argv, environ) != 0) return e;
    int estado = 0;
    rusage uso{};
    if (wait4(pid, &estado, 0, &uso) != pid) return e;
    e.segundos = double(reloj.nsecsElapsed()) / 1e9;
    e.picoKiB = uso.ru_maxrss;
    e.cpu = double(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) + double(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
    e.bien = WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
    return e;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int declaraciones = argc > 1 ? std::atoi(argv[1]) : 1000;
    // Further arguments: other builds of the print module to run on the same data
    // (a build of an earlier version, say); the one built here when none is named.
    QStringList programas;
    QString guardar;
    int corridas = 3;
    for (int i = 2; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a.startsWith(QLatin1String("--keep="))) guardar = a.mid(7);
        else if (a.startsWith(QLatin1String("--runs="))) corridas = std::max(1, a.mid(7).toInt());
        else programas << a;
    }
    if (programas.isEmpty()) programas << kConstruido + QStringLiteral("/ModImp/RED13014");
    QTemporaryDir dir;
    const auto ruta = [&](const QString& n) { return dir.filePath(n); };

    // A program folder of its own: the definitions and the page images.
    if (!copiar(kConstruido + QStringLiteral("/DU130R14.MDB"), ruta(QStringLiteral("prog/DU130R14.MDB")))) {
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

    // --- the same pages drawn straight into a PDF ---
    const QList<Pagina> pagDeclaracion = paginasDeclaracion(db, ruta(QStringLiteral("prog/ModImp/_WMF")));
    db.reset();
    int bloques = 0, barrasDeclaracion = 0;
    for (const Pagina& p : pagDeclaracion)
        for (const Campo& c : p.campos)
            if (c.tipo.compare(QLatin1String("BMP"), Qt::CaseInsensitive) == 0) ++(c.bloque ? bloques : barrasDeclaracion);
    if (bloques == 0) {
        std::fprintf(stderr, "the declaration's pages name no field for its PDF417\n");
        return 1;
    }
    const QString pdfDirecto = ruta(QStringLiteral("directo.pdf"));
    const long long paginasDirecto = static_cast<long long>(pagDeclaracion.size()) * declaraciones;
    veces::Lado directo;
    std::vector<veces::Lado> modulos(size_t(programas.size()));
    std::vector<veces::Serie> picos(size_t(programas.size()));
    std::vector<int> paginas(size_t(programas.size()));
    std::vector<qint64> bytes(size_t(programas.size()));
    for (int vez = 0; vez < corridas; ++vez) {
        // --- the same pages drawn straight into a PDF --- (first on even runs, last on odd ones)
        const auto dibujar = [&] { directo.medir([&] { dibujarDirecto(pagDeclaracion, declaraciones, pdfDirecto, dir.path()); }); };
        if (vez % 2 == 0) dibujar();
        // --- the print module, from the data file to one PDF ---
        for (qsizetype k = 0; k < programas.size(); ++k) {
            const QString& programa = programas.at(k);
            const QString destino = ruta(QStringLiteral("prog/ModImp/RED13014"));
            QFile::remove(destino);
            if (!copiar(programa, destino)) {
                std::fprintf(stderr, "no print module at %s\n", qPrintable(programa));
                return 1;
            }
            QFile::remove(pdfPrograma);
            const Ejecucion e = ejecutar(destino, ruta(QStringLiteral("VOV2.tmp")));
            if (!e.bien) {
                std::fprintf(stderr, "the print module %s failed\n", qPrintable(programa));
                return 1;
            }
            // Nothing synced here: the module syncs its PDF before giving it
            // its name, inside its run, as the direct side syncs its own.
            modulos[size_t(k)].pared.agregar(e.segundos * 1e3);
            modulos[size_t(k)].proceso.agregar(e.cpu * 1e3);
            picos[size_t(k)].agregar(e.picoKiB / 1024.0);
            paginas[size_t(k)] = paginasPdf(pdfPrograma);
            bytes[size_t(k)] = QFileInfo(pdfPrograma).size();
            if (!guardar.isEmpty()) {
                QDir().mkpath(guardar);
                const QString copia = QDir(guardar).filePath(QStringLiteral("modulo%1.pdf").arg(k + 1));
                QFile::remove(copia);
                QFile::copy(pdfPrograma, copia);
            }
        }
        if (vez % 2 == 1) dibujar();
    }
    const double kbDirecto = QFileInfo(pdfDirecto).size() / 1024.0 / std::max(1LL, paginasDirecto);
    char a[64], b[64];
    std::printf("%d declarations, %d runs each side taking turns (alternating which goes first): median (min-max)\n",
                declaraciones, corridas);
    std::printf("direct: QPainter straight into QPdfWriter, each PDF417 encoded by libzint alone (a lower bound:\n"
                "placeholder values and barcode data, no data file read, no checks, none of the program's functions):\n"
                "  %s ms, %7.1f declarations/s, %lld pages, %7.1f KB a page, %d PDF417 and %d bar codes a declaration\n",
                directo.pared.texto(a, sizeof a), declaraciones / (directo.pared.mediana() / 1e3), paginasDirecto,
                kbDirecto, bloques, barrasDeclaracion);
    for (qsizetype k = 0; k < programas.size(); ++k) {
        const veces::Lado& m = modulos[size_t(k)];
        const double segundos = m.pared.mediana() / 1e3;
        std::printf("print module %lld (%s):\n", static_cast<long long>(k + 1), qPrintable(programas.at(k)));
        std::printf("  wall ms %s, %7.1f declarations/s, %d pages, %7.1f KB a page (PDF %.1f MB)\n",
                    m.pared.texto(a, sizeof a), declaraciones / segundos, paginas[size_t(k)],
                    bytes[size_t(k)] / 1024.0 / std::max(1, paginas[size_t(k)]), bytes[size_t(k)] / 1048576.0);
        std::printf("  peak memory MiB %s\n", picos[size_t(k)].texto(a, sizeof a));
        std::printf("  processor ms %s (user and system); the direct side's %s\n", m.proceso.texto(a, sizeof a),
                    directo.proceso.texto(b, sizeof b));
        std::printf("  ratio print module / direct (lower bound): wall %.2f, processor %.2f\n",
                    m.pared.mediana() / directo.pared.mediana(), m.proceso.mediana() / directo.proceso.mediana());
    }
    if (!guardar.isEmpty()) {
        QFile::remove(QDir(guardar).filePath(QStringLiteral("directo.pdf")));
        QFile::copy(pdfDirecto, QDir(guardar).filePath(QStringLiteral("directo.pdf")));
    }
    return 0;
}
