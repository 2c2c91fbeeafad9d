// Reads a generated report of the given size (20 MB by default) with the
// report reader and with a plain read of its bytes, and prints both times,
// their ratio and the reader's peak memory beside the report's size.
// xrp_bench --dump FILE prints what the reader reads from a report instead;
// xrp_bench --read FILE [times] only reads it, for a profiler.
#include "libs/print/formats/clsParserXML.h"

#include "libs/print/core/RegistroMotor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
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

// Processor time of this process: on a shared machine it moves far less than the wall clock.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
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
    const auto mediana = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::vector<double> plano, plano1000, entero, lector, cpuPlano, cpuLector;
    qint64 bytes = 0;
    QElapsedTimer t;
    for (int vuelta = 0; vuelta < 7; ++vuelta) {
        double c0 = cpuMs();
        t.start();
        bytes = leer(64 * 1024);
        plano.push_back(double(t.nsecsElapsed()) / 1e6);
        cpuPlano.push_back(cpuMs() - c0);
        t.restart();
        leer(1000);
        plano1000.push_back(double(t.nsecsElapsed()) / 1e6);
        // The bytes read whole into memory: the pages a reader's result must
        // take cost as much as the reading on some machines.
        t.restart();
        {
            QFile todo(ruta);
            todo.open(QIODevice::ReadOnly);
            const QByteArray bytesLeidos = todo.readAll();
            if (bytesLeidos.size() != bytes) return 1;
        }
        entero.push_back(double(t.nsecsElapsed()) / 1e6);
        c0 = cpuMs();
        t.restart();
        vb::CollectionPtr l;
        const auto d = clsParserXML().datosXRP(ruta, l);
        lector.push_back(double(t.nsecsElapsed()) / 1e6);
        cpuLector.push_back(cpuMs() - c0);
    }
    // The same fields as nested collections, as the older callers read them: once.
    t.restart();
    const vb::CollectionPtr anidados = clsParserXML().colObtenerDatosXRP(ruta, log);
    const double msAnidados = double(t.nsecsElapsed()) / 1e6;

    const double msPlano = mediana(plano), msPlano1000 = mediana(plano1000), msLector = mediana(lector);
    const auto rango = [](const std::vector<double>& v) {
        const auto [menor, mayor] = std::minmax_element(v.begin(), v.end());
        return QStringLiteral("%1-%2").arg(*menor, 0, 'f', 1).arg(*mayor, 0, 'f', 1).toStdString();
    };
    std::printf("report %lld bytes, %lld fields (medians (min-max) of %zu runs, taking turns)\n", bytes, numCampos,
                lector.size());
    std::printf("plain read in blocks of 64 KB %.1f ms (%s) (of 1,000 bytes %.1f ms)\n", msPlano,
                rango(plano).c_str(), msPlano1000);
    std::printf("report reader %.1f ms (%s), ratio %.1f (%.1f to the read of 1,000 bytes)\n", msLector,
                rango(lector).c_str(), msLector / msPlano, msLector / msPlano1000);
    std::printf("read whole into memory %.1f ms, ratio %.1f\n", mediana(entero), msLector / mediana(entero));
    std::printf("processor time: plain read %.1f ms (%s), report reader %.1f ms (%s), ratio %.1f\n",
                mediana(cpuPlano), rango(cpuPlano).c_str(), mediana(cpuLector), rango(cpuLector).c_str(),
                mediana(cpuLector) / mediana(cpuPlano));
    std::printf("reader's memory (peak over the process's size before it) %.1f MB, %.1f times the report\n", mb,
                mb * 1024.0 * 1024.0 / double(bytes));
    std::printf("the same fields as nested collections %.1f ms (%lld)\n", msAnidados,
                anidados ? qint64(anidados->Count()) : -1LL);
    return 0;
}
