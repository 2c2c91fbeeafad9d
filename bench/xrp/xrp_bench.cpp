// Reads a generated report of the given size (20 MB by default) with the
// report reader and with a plain read of its bytes, and prints both times,
// their ratio and the reader's peak memory beside the report's size.
// xrp_bench --dump FILE prints what the reader reads from a report instead;
// xrp_bench --read FILE [times] only reads it, for a profiler.
#include "libs/print/formats/clsParserXML.h"

#include "libs/print/core/RegistroMotor.h"
#include "bench/veces.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

// The process's resident size now and at its peak, from /proc.
long campoStatus(const char* nombre) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& linea : f.readAll().split('\n'))
        if (linea.startsWith(nombre)) return linea.mid(int(std::strlen(nombre))).trimmed().split(' ').value(0).toLong();
    return 0;
}
long rssKiB() { return campoStatus("VmRSS:"); }

long picoKiB() { return campoStatus("VmHWM:"); }

}  // namespace

// Every field read from a report, with its value and attributes, one line each
// (the log's lines after them): two builds of the reader compared on the same
// report must print the same.
int volcar(const QString& ruta) {
    RegistroMotor registro;
    registro.booLogActivo(true);
    vb::CollectionPtr log;
    clsParserXML lector(&registro);
    lector.booDesarrollo = false;
    const vb::CollectionPtr campos = lector.colObtenerDatosXRP(ruta, log);
    if (!campos) return 1;
    QTextStream out(stdout);
    for (auto it = campos->begin(); it != campos->end(); ++it) {
        const vb::CollectionPtr c = vb::toCollection(*it);
        out << it.key() << '|' << c->Item("NOMBRE").toString() << '|' << c->Item("VALOR").toString();
        const vb::CollectionPtr propiedades = c->collection(QStringLiteral("PROPIEDADES"));
        for (auto p = propiedades->begin(); p != propiedades->end(); ++p) {
            const vb::CollectionPtr e = vb::toCollection(*p);
            out << '|' << p.key() << ':' << e->Item("NOMBRE").toString() << '=' << e->Item("VALOR").toString();
        }
        out << '\n';
    }
    if (log)
        for (const QVariant& l : *log) out << "log: " << l.toString() << '\n';
    return 0;
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc > 2 && QByteArray(argv[1]) == "--dump") return volcar(QString::fromLocal8Bit(argv[2]));
    if (argc > 2 && QByteArray(argv[1]) == "--read") {
        const int veces = argc > 3 ? QByteArray(argv[3]).toInt() : 1;
        qint64 campos = 0;
        std::vector<double> ms;
        QElapsedTimer t;
        for (int i = 0; i < veces; ++i) {
            vb::CollectionPtr log;
            t.start();
            const auto d = clsParserXML().datosXRP(QString::fromLocal8Bit(argv[2]), log);
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
            campos += d ? d->Count() : 0;
        }
        std::sort(ms.begin(), ms.end());
        std::printf("%lld fields, %.1f ms a read (median)\n", campos, ms[ms.size() / 2]);
        return 0;
    }
    const qint64 megas = argc > 1 ? QByteArray(argv[1]).toLongLong() : 20;
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("informe.xrp"));
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly)) return 1;
    f.write("<REPORT>\r\n<FIELDS>\r\n");
    // One field with a long value, then many short ones.
    f.write("<FIELD NAME=\"LARGO\"><VALUE>");
    f.write(QByteArray(megas * 1024 * 1024 / 4, 'x'));
    f.write("</VALUE></FIELD>\r\n");
    for (qint64 i = 0; f.size() < megas * 1024 * 1024; ++i)
        f.write("<FIELD NAME=\"C" + QByteArray::number(i) + "\"><VALUE>" + QByteArray::number(i * 7) +
                "</VALUE></FIELD>\r\n");
    f.write("</FIELDS>\r\n</REPORT>\r\n");
    f.close();

    // The reader's memory, from one read with nothing else held.
    const long antes = rssKiB();
    vb::CollectionPtr log;
    std::shared_ptr<DatosXRP> campos = clsParserXML().datosXRP(ruta, log);
    const double mb = double(picoKiB() - antes) / 1024.0;
    if (!campos) return 1;
    const qint64 numCampos = campos->Count();
    campos.reset();

    // Medians of several runs, taken in turns. The plain read takes the bytes
    // in the reader's blocks of 64 KB; in blocks of 1,000 bytes for comparison
    // with earlier figures.
    const auto leer = [&](qint64 trozo) {
        QFile plano(ruta);
        plano.open(QIODevice::ReadOnly);
        QByteArray bloque(trozo, Qt::Uninitialized);
        qint64 n = 0;
        for (qint64 r; (r = plano.read(bloque.data(), trozo)) > 0;) n += r;
        return n;
    };
    // Seven rounds, each beginning with another side.
    veces::Lado plano, plano1000, entero, lector;
    qint64 bytes = 0;
    veces::rondas(7, {{&plano, [&] { bytes = leer(64 * 1024); }},
                      {&plano1000, [&] { leer(1000); }},
                      // The bytes read whole into memory: the pages a reader's result must
                      // take cost as much as the reading on some machines.
                      {&entero, [&] {
                           QFile todo(ruta);
                           todo.open(QIODevice::ReadOnly);
                           if (todo.readAll().isEmpty()) std::exit(1);
                       }},
                      {&lector, [&] {
                           vb::CollectionPtr l;
                           if (!clsParserXML().datosXRP(ruta, l)) std::exit(1);
                       }}});
    QElapsedTimer t;
    // The same fields as nested collections, as the older callers read them: once.
    t.restart();
    const vb::CollectionPtr anidados = clsParserXML().colObtenerDatosXRP(ruta, log);
    const double msAnidados = double(t.nsecsElapsed()) / 1e6;

    std::printf("report %lld bytes, %lld fields; 7 runs each side, taking turns (each round begun by another "
                "side): median (min-max)\n",
                bytes, numCampos);
    veces::informe("report reader", lector, plano, "plain read, 64 KB blocks (lower bound)");
    veces::informe("", lector, plano1000, "plain read, 1,000 bytes (lower bound)");
    veces::informe("", lector, entero, "read whole into memory (lower bound)");
    std::printf("reader's memory (peak over the process's size before it) %.1f MB, %.1f times the report\n", mb,
                mb * 1024.0 * 1024.0 / double(bytes));
    std::printf("the same fields as nested collections %.1f ms (%lld)\n", msAnidados,
                anidados ? qint64(anidados->Count()) : -1LL);
    return 0;
}
