// Building and then parsing 200,000 records of a 40-field format, beside the
// time it takes merely to write the same lines (for building) and to read them
// (for parsing). The flat forms (values by their place in a list) are the
// codec's own speed; the collection forms add a collection item per value (and
// a pair per field parsed) that their callers read. Medians of several runs,
// wall clock and processor time.
//
// Every side writes its lines to a new file of a folder held in memory
// (/dev/shm where there is one; the second argument names another), removed
// before each run outside the timing. On a disk the writes wait for the
// device now and then, and a run that truncates a file whose pages are still
// being written back waits for them: those waits fall on whichever side meets
// them, are no work of the codec, and made the wall clock flatter the builds
// beside the processor time. Arguments: [records] [folder].
#include "libs/files/ClsFormato.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// Processor time of this process: on a shared machine it moves far less than the wall clock.
double cpu() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

int kRegistros = 200000;
constexpr int kCampos = 40;

vb::Collection fila(const QString& nombre, const QString& tipo, int longitud, int contador) {
    vb::Collection f;
    const QStringList columnas{"NOMBRE", "TIPO_DATO", "VAL_DEF", "DESCRIPCION", "OBJETO", "PROPIEDAD",
                               "TIPO_VISOR", "CONTADOR", "LONGITUD", "DEFINE_REG", "OBLIGATORIO"};
    for (const QString& c : columnas) {
        QString v;
        if (c == "NOMBRE") v = nombre;
        else if (c == "TIPO_DATO") v = tipo;
        else if (c == "LONGITUD") v = QString::number(longitud);
        else if (c == "CONTADOR") v = QString::number(contador);
        f.Add(v, c);
    }
    return f;
}

struct Medida {
    std::vector<double> reloj, proceso;
    void tomar(const std::function<void()>& trabajo) {
        QElapsedTimer t;
        const double c0 = cpu();
        t.start();
        trabajo();
        reloj.push_back(double(t.nsecsElapsed()) / 1e9);
        proceso.push_back(cpu() - c0);
    }
    static double mediana(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    double s() const { return mediana(reloj); }
    double cpuS() const { return mediana(proceso); }
};

void linea(const char* nombre, const Medida& m, const Medida& base) {
    const auto [menor, mayor] = std::minmax_element(m.reloj.begin(), m.reloj.end());
    std::printf("%-28s %8.3f s (%.3f-%.3f)  %10.0f records/s  %5.1f x (processor time %.3f s, %.1f x)\n", nombre,
                m.s(), *menor, *mayor, kRegistros / m.s(), m.s() / base.s(), m.cpuS(), m.cpuS() / base.cpuS());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc > 1) kRegistros = std::atoi(argv[1]);
    ClsFormato formato;
    formato.strNombre("BENCH");
    static const char* tipos[] = {"TXT", "NUM", "NUM+-", "CENT+-", "DEC3+-"};
    for (int i = 1; i <= kCampos; ++i)
        formato.booAgregarCampo(fila(QStringLiteral("C%1").arg(i), tipos[i % 5], 12, i), "BENCH", "T");
    formato.booAgregar_LngIni_Campos();

    vb::Collection datos;
    QStringList valores;
    for (int i = 1; i <= kCampos; ++i) {
        valores << QString::number(i * 7) + (i % 5 >= 3 ? ".25" : "");
        datos.Add(valores.last(), QStringLiteral("K_%1").arg(i));
    }
    vb::Collection porPosicion;
    for (const QString& v : valores) porPosicion.Add(v);
    const QString hecho = formato.strConstruirRegistro(datos, "MAC");
    if (hecho != formato.strConstruirRegistro(valores) || hecho != formato.strConstruirRegistro(porPosicion, "COL")) {
        std::printf("the forms build different records\n");
        return 1;
    }

    const QString carpeta = argc > 2                                  ? QString::fromLocal8Bit(argv[2])
                            : QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm")
                                                                                 : QDir::tempPath();
    QTemporaryDir dir(carpeta + QStringLiteral("/files_bench-XXXXXX"));
    if (!dir.isValid()) {
        std::printf("no folder for the lines in %s\n", qPrintable(carpeta));
        return 1;
    }
    const QString ruta = dir.filePath("bench.txt");
    // Each run writes a new file: the one before is removed outside the timing.
    const auto escribir = [&](Medida& medida, const QString& destino, const std::function<QString()>& registro) {
        QFile::remove(destino);
        medida.tomar([&] {
            QFile f(destino);
            f.open(QIODevice::WriteOnly);
            QTextStream out(&f);
            for (int r = 0; r < kRegistros; ++r) out << registro() << "\r\n";
        });
    };
    const auto leer = [&](const std::function<void(const QString&)>& cadaRegistro) {
        QFile f(ruta);
        f.open(QIODevice::ReadOnly);
        QTextStream in(&f);
        long lineas = 0;
        while (!in.atEnd()) {
            cadaRegistro(in.readLine());
            ++lineas;
        }
        return lineas;
    };

    Medida escritura, plano, mac, col, lectura, valoresLeidos, pares, contadores;
    long lineas = 0;
    const std::vector<std::function<void()>> lados{
        // The baseline of building: the same lines written, each already made.
        [&] { escribir(escritura, dir.filePath("escrito.txt"), [&] { return hecho; }); },
        [&] { escribir(plano, ruta, [&] { return formato.strConstruirRegistro(valores); }); },
        [&] { escribir(mac, ruta, [&] { return formato.strConstruirRegistro(datos, "MAC"); }); },
        [&] { escribir(col, ruta, [&] { return formato.strConstruirRegistro(porPosicion, "COL"); }); },
        // The baseline of parsing: the same lines read.
        [&] { lectura.tomar([&] { lineas = leer([](const QString&) {}); }); },
        [&] {
            valoresLeidos.tomar([&] {
                QStringList v;
                leer([&](const QString& r) { formato.booValoresCampos(r, v); });
            });
        },
        [&] {
            pares.tomar([&] {
                leer([&](const QString& r) {
                    vb::Collection p;
                    formato.booFTO_CamposValoresCOL(r, p);
                });
            });
        },
        // The import's form: a new collection of each record's values under their counters' keys.
        [&] {
            contadores.tomar([&] {
                leer([&](const QString& r) {
                    auto c = vb::Collection::create();
                    c->reserve(kCampos);
                    formato.booCargar_Maestro(r, *c, QStringLiteral("MAC"));
                });
            });
        }};
    // The parsing sides read the file the last build wrote: one is written first.
    escribir(escritura, ruta, [&] { return hecho; });
    escritura = Medida();
    // As many rounds as sides, each begun by another side: each goes first once.
    const int kVueltas = int(lados.size());
    for (int vuelta = 0; vuelta < kVueltas; ++vuelta)
        for (size_t j = 0; j < lados.size(); ++j) lados[(size_t(vuelta) + j) % lados.size()]();

    std::printf("records: %d of %d fields (%ld characters), %ld lines read; medians (min-max) of %d runs taking turns, each round begun by another side; lines in %s\n",
                kRegistros, kCampos, formato.lnglongitud(), lineas, kVueltas, qPrintable(carpeta));
    // Writing and reading the lines alone do less than building and parsing
    // them: the ratios are against a lower bound.
    std::printf("%-28s %8.3f s  %10.0f lines/s (lower bound of building)\n", "write lines:", escritura.s(),
                kRegistros / escritura.s());
    linea("build, values in a list:", plano, escritura);
    linea("build, by counter (MAC):", mac, escritura);
    linea("build, by place (COL):", col, escritura);
    std::printf("%-28s %8.3f s  %10.0f lines/s (lower bound of parsing)\n", "read lines:", lectura.s(),
                kRegistros / lectura.s());
    linea("parse, values in a list:", valoresLeidos, lectura);
    linea("parse, name/value pairs:", pares, lectura);
    linea("parse, by counter (MAC):", contadores, lectura);
    return 0;
}
