// Building and then parsing 200,000 records of a 40-field format, beside the
// time it takes merely to write the same lines (for building) and to read them
// (for parsing).
#include "libs/files/ClsFormato.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <ctime>
#include <cstdlib>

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
    for (int i = 1; i <= kCampos; ++i) datos.Add(QString::number(i * 7) + (i % 5 >= 3 ? ".25" : ""), QStringLiteral("K_%1").arg(i));

    QTemporaryDir dir;
    const QString ruta = dir.filePath("bench.txt");
    QElapsedTimer reloj;

    reloj.start();
    double c0 = cpu();
    {
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        QTextStream out(&f);
        for (int r = 0; r < kRegistros; ++r) out << formato.strConstruirRegistro(datos, "MAC") << "\r\n";
    }
    const double construir = reloj.elapsed() / 1000.0;
    const double cpuConstruir = cpu() - c0;

    // The baseline of building: the same lines written, each already made.
    const QString hecho = formato.strConstruirRegistro(datos, "MAC");
    reloj.restart();
    c0 = cpu();
    {
        QFile f(dir.filePath("escrito.txt"));
        f.open(QIODevice::WriteOnly);
        QTextStream out(&f);
        for (int r = 0; r < kRegistros; ++r) out << hecho << "\r\n";
    }
    const double escribir = reloj.elapsed() / 1000.0;
    const double cpuEscribir = cpu() - c0;

    reloj.restart();
    c0 = cpu();
    long lineas = 0;
    {
        QFile f(ruta);
        f.open(QIODevice::ReadOnly);
        QTextStream in(&f);
        while (!in.atEnd()) {
            in.readLine();
            ++lineas;
        }
    }
    const double leer = reloj.elapsed() / 1000.0;
    const double cpuLeer = cpu() - c0;

    reloj.restart();
    c0 = cpu();
    {
        QFile f(ruta);
        f.open(QIODevice::ReadOnly);
        QTextStream in(&f);
        while (!in.atEnd()) {
            const QString registro = in.readLine();
            vb::Collection valores;
            formato.booFTO_CamposValoresCOL(registro, valores);
        }
    }
    const double partir = reloj.elapsed() / 1000.0;
    const double cpuPartir = cpu() - c0;

    std::printf("records: %d of %d fields (%ld characters)\n", kRegistros, kCampos, formato.lnglongitud());
    std::printf("build:        %8.3f s  %10.0f records/s\n", construir, kRegistros / construir);
    std::printf("write lines:  %8.3f s  %10.0f lines/s\n", escribir, kRegistros / escribir);
    std::printf("read lines:   %8.3f s  %10.0f lines/s (%ld lines)\n", leer, lineas / leer, lineas);
    std::printf("parse:        %8.3f s  %10.0f records/s\n", partir, kRegistros / partir);
    std::printf("build / write: %7.1f x (processor time %.1f x)\n", construir / escribir, cpuConstruir / cpuEscribir);
    std::printf("parse / read: %8.1f x (processor time %.1f x)\n", partir / leer, cpuPartir / cpuLeer);
    return 0;
}
