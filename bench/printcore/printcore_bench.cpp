// Prints pages per second of the engine's road for declarations, each of two
// copies of two pages (one landscape) with texts, amounts and a barcode bitmap:
// every copy printed into a print file in file mode, then that file printed into
// one PDF through the printer surface; and of QPainter drawing the same pages
// straight into a QPdfWriter at the printer's resolution: the page image's boxes
// and title (as text), the texts, and the bitmap read from its file as the engine
// reads it and stored without loss as the engine stores it. Both PDFs are synced
// to disk (the direct side a lower bound: no print file between, a smaller PDF).
// Then their ratio and the size of a page: the first run apart, then runs
// taking turns.
#include "bench/pdfdirecto.h"
#include "bench/veces.h"
#include "libs/print/core/ClsProcesadorImpresion.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/print/surface.h"
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// Any box the engine would show means the run is not measuring what it says.
class Avisos : public ui::Handler {
public:
    int cuenta = 0;
    ui::Answer messageBox(const ui::MessageRequest& r) override {
        if (++cuenta <= 5) std::fprintf(stderr, "box: %s\n", qPrintable(r.text));
        return ui::Answer::OK;
    }
    std::optional<QString> inputBox(const ui::InputRequest&) override { return std::nullopt; }
    int execDialog(QDialog&) override { return 0; }
};

QByteArray paginaSvg(const QString& titulo, bool apaisada) {
    const QByteArray w = apaisada ? "297" : "210";
    const QByteArray h = apaisada ? "210" : "297";
    QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='" + w + "mm' height='" + h + "mm' viewBox='0 0 " +
                     w + " " + h + "'><rect x='5' y='5' width='" + QByteArray::number(w.toInt() - 10) +
                     "' height='" + QByteArray::number(h.toInt() - 10) +
                     "' fill='none' stroke='#1a4f8b' stroke-width='0.5'/><text x='10' y='14' font-size='5' "
                     "fill='#1a4f8b'>" + titulo.toUtf8() + "</text>";
    for (int i = 0; i < 12; ++i)
        svg += "<rect x='15' y='" + QByteArray::number(30 + i * 12) +
               "' width='80' height='8' fill='#e8eef7' stroke='#1a4f8b' stroke-width='0.3'/>";
    return svg + "</svg>";
}

struct Campo {
    int px, py, contador;
    char tipo;  // 'T' text, 'I' amount, 'B' bitmap
};

// Six texts, three amounts and a barcode per page.
QList<Campo> camposPagina(int base) {
    QList<Campo> c;
    for (int i = 0; i < 6; ++i) c << Campo{1000, 2000 + i * 700, base + i, 'T'};
    for (int i = 0; i < 3; ++i) c << Campo{5000, 2000 + i * 700, base + 6 + i, 'I'};
    c << Campo{1000, 12000, base + 9, 'B'};
    return c;
}

QString valor(const Campo& c, int declaracion, const QString& barras) {
    if (c.tipo == 'B') return barras;
    if (c.tipo == 'I') return QString::number(declaracion * 37 + c.contador) + ",50";
    return QStringLiteral("VALOR %1 DE %2").arg(c.contador).arg(declaracion);
}

vb::CollectionPtr datos(const QList<Campo>& campos, int declaracion, const QString& barras) {
    auto d = vb::Collection::create();
    for (const Campo& c : campos) d->Add(valor(c, declaracion, barras), QStringLiteral("K_%1").arg(c.contador));
    return d;
}

void sincronizar(const QString& ruta) {
    QFile f(ruta);
    if (f.open(QIODevice::ReadWrite)) ::fsync(f.handle());
}

// The page image of paginaSvg drawn by hand, in millimetres.
void dibujarPagina(QPainter& p, const QString& titulo, bool apaisada) {
    const double w = apaisada ? 297 : 210;
    const double h = apaisada ? 210 : 297;
    const QColor azul(0x1a, 0x4f, 0x8b);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(azul, 0.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawRect(QRectF(5, 5, w - 10, h - 10));
    p.save();
    p.translate(10, 14);
    p.scale(0.05, 0.05);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(100);
    p.setFont(f);
    p.setPen(azul);
    p.drawText(QPointF(0, 0), titulo);
    p.restore();
    p.setPen(QPen(azul, 0.3, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(QColor(0xe8, 0xee, 0xf7));
    for (int i = 0; i < 12; ++i) p.drawRect(QRectF(15, 30 + i * 12, 80, 8));
}

QString barrasEn(const QString& ruta) {
    QImage img(190, 38, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (int x = 10; x < 180; x += 3 + (x % 7 == 0))
        for (int y = 0; y < 38; ++y) img.setPixel(x, y, qRgb(0, 0, 0));
    img.save(ruta, "BMP");
    return ruta;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    Avisos avisos;
    ui::setHandler(&avisos);
    const int declaraciones = argc > 1 ? std::atoi(argv[1]) : 1000;
    QTemporaryDir dir;
    const auto ruta = [&](const QString& n) { return dir.filePath(n); };

    auto db = dao::DBEngine().CreateDatabase(ruta(QStringLiteral("DU130R14.MDB")));
    QFile schema(QStringLiteral(GQ_SOURCE_DIR "/data/DU130R14/schema.sql"));
    if (!schema.open(QIODevice::ReadOnly)) return 1;
    db->ExecuteScript(QString::fromUtf8(schema.readAll()));
    db->ExecuteScript(QStringLiteral(
        "INSERT INTO MI_DEFIMP_DOCUMENTOS VALUES ('130', 'Modelo 130', '130 eredua', '');"
        "INSERT INTO MI_DEFIMP_PAGINAS (ID_DOCUMENTO, ID_PAGINA, ORDEN, DES_CAS, DES_EUS, FIC_CAS, FIC_EUS, NUM_HOJA,"
        "  ID_PAG_FTO_COMUN, ORIENTACION, ANEXO, ESPECIAL, VITAL, TAG, INICIO_DECLARACION, MARCAS) VALUES"
        "  ('130', 'P1', 1, 'Hoja uno', 'Bat orria', 'P1.SVG', 'P1.SVG', '1', '', 'V', '', '', 'S', '', 'S', ''),"
        "  ('130', 'P2', 2, 'Hoja dos', 'Bi orria', 'P2.SVG', 'P2.SVG', '2', '', 'H', '', '', 'S', '', '', '');"
        "INSERT INTO MI_BIBLIOTECAS_PDF_MAESTRO VALUES ('DO14', 'Modelo 130', '_WMF', '');"
        "INSERT INTO MI_BIBLIOTECAS_PDF_METAFILES VALUES ('DO14', 1, 'P1.SVG'), ('DO14', 2, 'P2.SVG');"));
    QDir().mkpath(ruta(QStringLiteral("_WMF")));
    const QString svg[2] = {ruta(QStringLiteral("_WMF/P1.SVG")), ruta(QStringLiteral("_WMF/P2.SVG"))};
    for (int p = 0; p < 2; ++p) {
        QFile f(svg[p]);
        f.open(QIODevice::WriteOnly);
        f.write(paginaSvg(QStringLiteral("Hoja %1").arg(p + 1), p == 1));
    }
    const QList<Campo> campos[2] = {camposPagina(100), camposPagina(200)};
    for (int p = 0; p < 2; ++p)
        for (const Campo& c : campos[p]) {
            db->Execute(QStringLiteral("INSERT INTO [PARTIDAS MAESTRO] VALUES (?, 0, ?)"),
                        {c.contador, c.tipo == 'I' ? QStringLiteral("IM") : QStringLiteral("TX")});
            db->Execute(QStringLiteral("INSERT INTO MI_DEFIMP_CAMPOS (ID_DOCUMENTO, ID_PAGINA, PX, PY,"
                                       " CONTADORPARTIDA, NUM, TIPO, ALINEACION) VALUES ('130', ?, ?, ?, ?, ?, ?, ?)"),
                        {QStringLiteral("P%1").arg(p + 1), c.px, c.py, c.contador, c.tipo == 'B' ? 0 : 16,
                         QString(QChar(c.tipo)), c.tipo == 'I' ? QStringLiteral("D") : QString()});
        }

    // --- the engine's road ---
    int corrida = 0;
    QString pdfMotor, pdfDirecto;
    const auto motor = [&] {
        ClsProcesadorImpresion pi;
        if (!pi.booIniciar(db, QStringLiteral("C"), QStringLiteral("130"), ruta(QStringLiteral("_WMF")),
                           QStringLiteral("RED13014"), 1, 0, 0))
            std::exit(1);
        if (!pdfMotor.isEmpty()) QFile::remove(pdfMotor);  // the last run's, measured
        pdfMotor = ruta(QStringLiteral("motor%1.pdf").arg(++corrida));
        pi.setSuperficie(std::make_shared<print::Surface>(print::Target::printerFile(pdfMotor)));
        for (int d = 1; d <= declaraciones; ++d) {
            for (const char* copia : {"A", "I"}) {
                // The print module makes each copy's bitmaps afresh and deletes them once printed.
                const QString barras = barrasEn(ruta(QStringLiteral("VOVBMPRBC_%1_2850_570_1.BMP").arg(copia)));
                auto c = pi.objProcesadorImpresion_ModoFichero(QString::fromLatin1(copia), QStringLiteral("REF"), true,
                                                               QString(), nullptr);
                c->ImprimirPagina(datos(campos[0], d, barras), QStringLiteral("P1"), QStringLiteral("Mod.130"));
                c->ImprimirPagina(datos(campos[1], d, barras), QStringLiteral("P2"), QStringLiteral("Mod.130"));
                c->FinalizarDocumento();
                QFile::remove(barras);
                pi.booImprimir_DocFichero(c->strFicheroDOC(), QStringLiteral("PDF"), false);
            }
            pi.DestruirCarpetasTemporales();
        }
        pi.FinImpresionDocFichero();
        sincronizar(pdfMotor);
    };

    // --- the same pages drawn straight into a PDF ---
    const auto directo = [&] {
        if (!pdfDirecto.isEmpty()) QFile::remove(pdfDirecto);
        pdfDirecto = ruta(QStringLiteral("directo%1.pdf").arg(corrida));
        {
            veces::PdfDirecto pdf(pdfDirecto);
            QFont letra(QStringLiteral("Liberation Mono"));
            letra.setPixelSize(200);  // 10 points in twips
            for (int d = 1; d <= declaraciones; ++d)
                for (int copia = 0; copia < 2; ++copia) {
                    // Each copy's bitmap is a file of its own, read when it is printed.
                    const QString fichero = barrasEn(ruta(QStringLiteral("barras.bmp")));
                    const QImage barras(fichero);
                    QFile::remove(fichero);
                    for (int p = 0; p < 2; ++p) {
                        QPainter& pintor = pdf.pagina(p == 1);
                        pintor.save();
                        pintor.scale(1200 / 25.4, 1200 / 25.4);
                        dibujarPagina(pintor, QStringLiteral("Hoja %1").arg(p + 1), p == 1);
                        pintor.restore();
                        pintor.scale(1200 / 1440.0, 1200 / 1440.0);  // twips
                        pintor.setFont(letra);
                        pintor.setPen(Qt::black);
                        const QFontMetricsF m(letra);
                        for (const Campo& c : campos[p]) {
                            if (c.tipo == 'B') {
                                pintor.drawImage(QRectF(c.px, c.py, 2850, 570), barras);
                                continue;
                            }
                            QString v = valor(c, d, QString());
                            if (c.tipo == 'I') v = v.rightJustified(16);
                            pintor.drawText(QPointF(c.px, c.py + m.ascent()), v);
                        }
                    }
                }
            pdf.terminar();
        }
        sincronizar(pdfDirecto);
    };

    const veces::Comparacion medidas = veces::comparar(5, motor, directo);
    const int paginas = declaraciones * 4;
    std::printf("%d declarations, 2 copies of 2 pages each: %d pages; 5 runs each side after a first, taking turns "
                "(alternating which goes first): median (min-max)\n",
                declaraciones, paginas);
    std::printf("engine (file mode, then print file into a PDF): %.1f pages/s, %.1f KB a page\n",
                paginas / (medidas.nuestro.pared.mediana() / 1e3), QFileInfo(pdfMotor).size() / 1024.0 / paginas);
    std::printf("QPainter straight into QPdfWriter (a lower bound: no print file, no engine's checks, a smaller "
                "PDF): %.1f pages/s, %.1f KB a page\n",
                paginas / (medidas.base.pared.mediana() / 1e3), QFileInfo(pdfDirecto).size() / 1024.0 / paginas);
    veces::informe("engine", medidas, "direct (lower bound)");
    if (avisos.cuenta) std::printf("boxes shown: %d\n", avisos.cuenta);
    ui::setHandler(nullptr);
    return avisos.cuenta ? 1 : 0;
}
