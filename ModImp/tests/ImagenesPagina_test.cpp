// The page images of the print document measured as drawn: every value box holds
// its field's longest value and nothing of the picture (other boxes, shaded
// headings, texts, barcode areas, rules) overlaps a box. Each page is also
// rendered with every box filled, into "grabs/" of the test build, for a look.
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QString kCarpetaWMF = QStringLiteral(GQ_SOURCE_DIR "/ModImp/_WMF");
const QString kDefiniciones = QStringLiteral(GQ_SOURCE_DIR "/data/DU130R14/modulo_impresion.sql");
constexpr double kCaracter = 96;  // Courier 8 pt: one character, in twips
constexpr double kLinea = 171;    // the printed text's height, in twips

struct Elemento {
    enum Clase { Caja, Imagen, Banda, Marco, Linea, Texto } clase;
    QString id;     // "K_<counter>" for boxes and barcode areas; the text for a text
    QRectF area;    // twips, strokes included
};

QString describir(const Elemento& e) {
    static const char* clases[] = {"box", "picture area", "shaded heading", "frame", "rule", "text"};
    return QStringLiteral("%1 %2 (%3,%4 %5x%6)")
        .arg(QString::fromLatin1(clases[e.clase]), e.id)
        .arg(e.area.x())
        .arg(e.area.y())
        .arg(e.area.width())
        .arg(e.area.height());
}

// The drawn extent of a text: the page images name Helvetica or Arial, which the
// installation provides as Liberation Sans, with the same widths.
QRectF extensionTexto(const QXmlStreamAttributes& a, const QString& texto) {
    QFont letra(QStringLiteral("Liberation Sans"));
    letra.setPixelSize(qRound(a.value(QStringLiteral("font-size")).toDouble()));
    letra.setBold(a.value(QStringLiteral("font-weight")) == u"bold");
    const QFontMetricsF fm(letra);
    const double x = a.value(QStringLiteral("x")).toDouble(), y = a.value(QStringLiteral("y")).toDouble();
    const double ancho = fm.horizontalAdvance(texto);
    const QString ancla = a.value(QStringLiteral("text-anchor")).toString();
    const double izquierda = ancla == u"end" ? x - ancho : ancla == u"middle" ? x - ancho / 2 : x;
    return QRectF(izquierda, y - fm.ascent(), ancho, fm.ascent() + fm.descent());
}

std::vector<Elemento> elementos(const QString& svg) {
    std::vector<Elemento> out;
    QFile f(svg);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << svg.toStdString();
    QXmlStreamReader x(&f);
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        const auto a = x.attributes();
        auto n = [&](const char* nombre) { return a.value(QLatin1String(nombre)).toDouble(); };
        const double trazo = n("stroke-width");
        if (x.name() == u"rect") {
            const QRectF r = QRectF(n("x"), n("y"), n("width"), n("height"))
                                 .adjusted(-trazo / 2, -trazo / 2, trazo / 2, trazo / 2);
            const QString id = a.value(QStringLiteral("id")).toString();
            const QString relleno = a.value(QStringLiteral("fill")).toString();
            if (id.startsWith(u"K_")) out.push_back({relleno == u"none" ? Elemento::Imagen : Elemento::Caja, id, r});
            else if (relleno != u"none") out.push_back({Elemento::Banda, QString(), r});
            else out.push_back({Elemento::Marco, QString(), r});
        } else if (x.name() == u"line") {
            out.push_back({Elemento::Linea, QString(),
                           QRectF(QPointF(n("x1"), n("y1")), QPointF(n("x2"), n("y2")))
                               .normalized()
                               .adjusted(-trazo / 2, -trazo / 2, trazo / 2, trazo / 2)});
        } else if (x.name() == u"text") {
            const auto atributos = a;
            const QString texto = x.readElementText();
            out.push_back({Elemento::Texto, texto, extensionTexto(atributos, texto)});
        }
    }
    return out;
}

struct Campo {
    double px, py;
    int contador, num;
    QString tipo;
};

// The fields of each page as the print document places them.
QMap<QString, QList<Campo>> campos() {
    QFile f(kDefiniciones);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    const qsizetype desde = texto.indexOf(QStringLiteral("INSERT INTO MI_DEFIMP_CAMPOS"));
    const qsizetype hasta = texto.indexOf(u';', desde);
    static const QRegularExpression fila(
        QStringLiteral(R"re(\('130', '(\d+)', (\d+), (\d+), (\d+), (\d+), '(\w+)')re"));
    QMap<QString, QList<Campo>> out;
    for (auto it = fila.globalMatch(texto.mid(desde, hasta - desde)); it.hasNext();) {
        const auto m = it.next();
        out[m.captured(1)] << Campo{m.captured(2).toDouble(), m.captured(3).toDouble(), m.captured(4).toInt(),
                                    m.captured(5).toInt(), m.captured(6)};
    }
    return out;
}

// Overlap beyond a touch: two shapes that only share an edge do not count.
bool solapan(const QRectF& a, const QRectF& b) {
    const QRectF i = a.intersected(b);
    return i.width() > 0.5 && i.height() > 0.5;
}

QStringList paginas() {
    return QDir(kCarpetaWMF).entryList({QStringLiteral("*.SVG")}, QDir::Files, QDir::Name);
}

TEST(ImagenesPagina, EveryValueFitsItsBoxAndNothingOverlapsABox) {
    const auto definidos = campos();
    ASSERT_EQ(paginas().size(), 10);
    int cajasVistas = 0;
    for (const QString& nombre : paginas()) {
        SCOPED_TRACE(nombre.toStdString());
        const std::vector<Elemento> todo = elementos(kCarpetaWMF + u'/' + nombre);
        const QList<Campo> lista = definidos.value(nombre.left(5));
        const QRectF pagina(0, 0, 10755, 15755);
        for (const Elemento& e : todo)
            EXPECT_TRUE(pagina.contains(e.area)) << describir(e).toStdString() << " leaves the page";
        for (const Elemento& caja : todo) {
            if (caja.clase != Elemento::Caja) continue;
            ++cajasVistas;
            // The field it frames, filled with its longest value, inside the box's stroke.
            const int contador = caja.id.mid(2).toInt();
            const auto campo = std::find_if(lista.begin(), lista.end(), [&](const Campo& c) { return c.contador == contador; });
            ASSERT_NE(campo, lista.end()) << caja.id.toStdString() << " frames no field";
            const QRectF valor(campo->px, campo->py, campo->num * kCaracter, kLinea);
            EXPECT_TRUE(caja.area.adjusted(10, 10, -10, -10).contains(valor))
                << caja.id.toStdString() << ": its longest value does not fit";
            for (const Elemento& otro : todo) {
                if (&otro == &caja || otro.clase == Elemento::Marco) continue;
                EXPECT_FALSE(solapan(caja.area, otro.area))
                    << describir(caja).toStdString() << " overlaps " << describir(otro).toStdString();
            }
            // A frame's border never runs through a box.
            for (const Elemento& marco : todo) {
                if (marco.clase != Elemento::Marco) continue;
                const bool dentro = marco.area.adjusted(20, 20, -20, -20).contains(caja.area);
                const bool fuera = !solapan(marco.area, caja.area);
                EXPECT_TRUE(dentro || fuera) << caja.id.toStdString() << " crosses " << describir(marco).toStdString();
            }
        }
        // Texts: each heading inside its shaded band; no two texts on one another.
        for (const Elemento& t : todo) {
            if (t.clase != Elemento::Texto) continue;
            for (const Elemento& b : todo)
                if (b.clase == Elemento::Banda && solapan(t.area, b.area)) {
                    EXPECT_TRUE(b.area.contains(t.area)) << t.id.toStdString() << " sticks out of its heading band";
                }
            for (const Elemento& u : todo)
                if (&u != &t && u.clase == Elemento::Texto) {
                    EXPECT_FALSE(solapan(t.area, u.area)) << t.id.toStdString() << " / " << u.id.toStdString();
                }
        }
    }
    EXPECT_GT(cajasVistas, 200);
}

// The longest value a field can print: amounts and numbers as digits with
// their separators, texts as wide capitals.
QString valorMasLargo(const Campo& c) {
    if (c.tipo == u"IMP") {
        const QString v = QStringLiteral("-999.999.999.999,99");
        return v.right(c.num);
    }
    return QString(c.num, QLatin1Char('W'));
}

TEST(ImagenesPagina, EachPageRenderedWithEveryBoxFilled) {
    const auto definidos = campos();
    const QString carpeta = QStringLiteral(GQ_BINARY_DIR "/grabs");
    QDir().mkpath(carpeta);
    for (const QString& nombre : paginas()) {
        QSvgRenderer svg(kCarpetaWMF + u'/' + nombre);
        ASSERT_TRUE(svg.isValid()) << nombre.toStdString();
        const double escala = 0.1;  // 144 dots an inch
        QImage imagen(qRound(10755 * escala), qRound(15755 * escala), QImage::Format_RGB32);
        imagen.fill(Qt::white);
        QPainter p(&imagen);
        svg.render(&p);
        QFont courier(QStringLiteral("Liberation Mono"));
        courier.setPixelSize(qRound(8 * 20 * escala));
        p.setFont(courier);
        p.setPen(Qt::black);
        for (const Campo& c : definidos.value(nombre.left(5))) {
            if (svg.elementExists(QStringLiteral("K_%1").arg(c.contador)) && c.tipo != u"BMP") {
                const QRectF r(c.px * escala, c.py * escala, c.num * kCaracter * escala, kLinea * escala);
                p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, valorMasLargo(c));
            }
        }
        p.end();
        const QString png = carpeta + QStringLiteral("/pagina_") + QString(nombre).replace(QStringLiteral(".SVG"), QStringLiteral(".png"));
        EXPECT_TRUE(imagen.save(png)) << png.toStdString();
    }
}

}  // namespace
