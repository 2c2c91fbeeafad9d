// The automatic backup of a 50 MB and a 200 MB database (rows of bytes that
// hardly pack, the worst case for time): the real CSA program, run as the
// start runs it, beside the engine's own backup (sqlite3 .backup) plus zip of
// the same file, both as programs of their own, taking turns. For each size:
// the wall clock of a run into an empty archive and of a run into an archive
// that already holds its five copies, and the peak memory of each program.
// Then the archive of five copies with entries the program did not make put
// into it (other names, a copy's name dated ahead, a text under a copy's
// name, 1 GiB of zeros packed small, names in bytes that are not UTF-8,
// 10,000 tiny entries): the run that sets them aside, and the run after it
// beside a run on the clean archive of five copies.
//
// With "entradas": only 200,000 tiny foreign entries beside the five copies
// of a small database, set aside by the run, against a clean run plus a
// plain copy of those entries by zip (zip -U), side by side in turns; the
// bound is twice that sum, in time and in peak memory.
//
//   csa_bench [runs] [entradas]   (3 by default; needs the built CSA, sqlite3 and zip)

#include "bench/veces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Runs a program to its end: its exit status, and its peak resident memory
// in KiB into `picoKiB`.
int correr(const QStringList& argumentos, long& picoKiB) {
    std::vector<QByteArray> guardados;
    for (const QString& a : argumentos) guardados.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& g : guardados) argv.push_back(g.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_addopen(&acciones, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &acciones, nullptr, argv.data(), environ) != 0) {
        std::perror(argv[0]);
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&acciones);
    int estado = 0;
    struct rusage uso {};
    ::wait4(pid, &estado, 0, &uso);
    picoKiB = uso.ru_maxrss;
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
}

// A database of about `mb` megabytes: rows of random bytes.
void llenar(const QString& ruta, int mb) {
    QFile::remove(ruta);
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(ruta).constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode = DELETE; CREATE TABLE DATOS (ID INTEGER PRIMARY KEY, B BLOB);", nullptr,
                 nullptr, nullptr);
    const QByteArray sql = QByteArray("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ") +
                           QByteArray::number(mb * 256) + ") INSERT INTO DATOS (B) SELECT randomblob(4000) FROM n;";
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The entries the program did not make, packed once into `ruta`.
void hacerAjenas(const QString& ruta) {
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(ruta).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    std::vector<QByteArray> guardados;
    auto agregar = [&](const QByteArray& nombre, QByteArray datos, time_t fecha) {
        guardados.push_back(std::move(datos));
        zip_source_t* src = zip_source_buffer(za, guardados.back().constData(), zip_uint64_t(guardados.back().size()), 0);
        const zip_int64_t i = zip_file_add(za, nombre.constData(), src, ZIP_FL_ENC_GUESS);
        zip_file_set_mtime(za, zip_uint64_t(i), fecha, 0);
    };
    guardados.reserve(10100);
    const time_t ahora = time(nullptr);
    for (int i = 1; i <= 4; ++i) agregar("ZZ_" + QByteArray::number(i), "x", ahora);
    agregar("notas.txt", "notas", ahora);
    agregar("DA130D14_20991231_235958_000.MDB", "SQLite format 3", 4102441198);
    agregar(QByteArray("\xC0\xAF", 2), "a", ahora);
    agregar(QByteArray("\xED\xA0\x80", 3), "b", ahora);
    for (int i = 0; i < 10000; ++i) agregar("m/" + QByteArray::number(i), "x", ahora);
    agregar("cero", QByteArray(1 << 30, '\0'), ahora);
    zip_close(za);
}

// The entries of `ajenas` put, as they are stored, into the archive `ruta`.
void ponerAjenas(const QString& ruta, const QString& ajenas) {
    int error = 0;
    zip_t* de = zip_open(QFile::encodeName(ajenas).constData(), ZIP_RDONLY, &error);
    zip_t* za = zip_open(QFile::encodeName(ruta).constData(), 0, &error);
    const zip_int64_t n = zip_get_num_entries(de, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_index(de, zip_uint64_t(i), 0, &st);
        zip_source_t* src = zip_source_zip(za, de, zip_uint64_t(i), ZIP_FL_COMPRESSED, 0, -1);
        const zip_int64_t k = zip_file_add(za, zip_get_name(de, zip_uint64_t(i), ZIP_FL_ENC_RAW), src, ZIP_FL_ENC_GUESS);
        zip_file_set_mtime(za, zip_uint64_t(k), st.mtime, 0);
    }
    zip_close(za);
    zip_discard(de);
}

void medida(const char* que, const veces::Serie& s, long picoKiB) {
    char b[64];
    std::printf("  %-34s wall ms %-28s peak RSS %7.1f MiB\n", que, s.texto(b, sizeof b), double(picoKiB) / 1024.0);
}

}  // namespace

// 200,000 tiny foreign entries set aside (see the head of this file).
int muchasEntradas(int vueltas, const QString& csa) {
    QTemporaryDir dir;
    const QString bd = dir.filePath("DA130D14.MDB");
    llenar(bd, 1);
    const QString archivo = dir.filePath("GQ130_2014.csa");
    const QString ini = dir.filePath("GQ130_2014.ini");
    QFile f(ini);
    f.open(QIODevice::WriteOnly);
    f.write(("[CSA]\nArchivoCSA=" + archivo + "\n[CSA_AGREGAR]\nArchivo=" + bd + "\n").toUtf8());
    f.close();
    const QString ajenas = dir.filePath("ajenas.zip");
    if (const pid_t hijo = ::fork(); hijo == 0) {
        int error = 0;
        zip_t* za = zip_open(QFile::encodeName(ajenas).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        for (int i = 0; i < 200000; ++i) {
            zip_source_t* src = zip_source_buffer(za, "x", 1, 0);
            zip_file_add(za, ("e/" + QByteArray::number(i)).constData(), src, 0);
        }
        zip_close(za);
        ::_exit(0);
    } else {
        ::waitpid(hijo, nullptr, 0);
    }
    long p = 0;
    for (int k = 0; k < 5; ++k) correr({csa, ini}, p);
    const QString limpioArchivo = dir.filePath("limpio.csa");
    QFile::copy(archivo, limpioArchivo);
    veces::Lado apartar, limpio, copia;
    long picoApartar = 0, picoLimpio = 0, picoCopia = 0;
    for (int i = 0; i < vueltas; ++i) {
        for (const QString& n : QDir(dir.path()).entryList({"GQ130_2014_apartadas_*"})) QFile::remove(dir.filePath(n));
        QFile::remove(archivo);
        QFile::copy(limpioArchivo, archivo);
        limpio.medir([&] {
            correr({csa, ini}, p);
            picoLimpio = std::max(picoLimpio, p);
        });
        QFile::remove(dir.filePath("copia.zip"));
        copia.medir([&] {
            correr({"zip", "-q", "-U", ajenas, "--out", dir.filePath("copia.zip")}, p);
            picoCopia = std::max(picoCopia, p);
        });
        QFile::remove(archivo);
        QFile::copy(limpioArchivo, archivo);
        // In a child: what libzip holds for 200,000 entries would stay in
        // this process's peak, which every program it starts reports as its own.
        if (const pid_t hijo = ::fork(); hijo == 0) {
            ponerAjenas(archivo, ajenas);
            ::_exit(0);
        } else {
            ::waitpid(hijo, nullptr, 0);
        }
        apartar.medir([&] {
            if (correr({csa, ini}, p) != 0) std::fprintf(stderr, "CSA failed\n");
            picoApartar = std::max(picoApartar, p);
        });
    }
    std::printf("200,000 foreign entries beside five copies of a %.1f MB database, %d runs each, median (min-max):\n",
                double(QFileInfo(bd).size()) / 1e6, vueltas);
    medida("CSA, setting them aside", apartar.pared, picoApartar);
    medida("CSA, clean archive of five copies", limpio.pared, picoLimpio);
    medida("zip -U, the same entries", copia.pared, picoCopia);
    const double tiempo = apartar.pared.mediana() / (limpio.pared.mediana() + copia.pared.mediana());
    const double memoria = double(picoApartar) / double(picoLimpio + picoCopia);
    std::printf("  set aside / (clean + plain copy): time %.2f, peak memory %.2f (bound 2)\n", tiempo, memoria);
    return tiempo <= 2 && memoria <= 2 ? 0 : 1;
}

int main(int argc, char** argv) {
    const int vueltas = argc > 1 ? std::atoi(argv[1]) : 3;
    const QString csa = QStringLiteral(GQ_PROGRAM_DIR) + "/CSA";
    if (argc > 2 && QByteArray(argv[2]) == "entradas") return muchasEntradas(vueltas, csa);
    QTemporaryDir dir;
    const QString ajenas = dir.filePath("ajenas.zip");
    // Made by a child of its own: the gigabyte it packs would otherwise stay
    // in this process's peak, which every program it starts reports as its own.
    if (const pid_t hijo = ::fork(); hijo == 0) {
        hacerAjenas(ajenas);
        ::_exit(0);
    } else {
        ::waitpid(hijo, nullptr, 0);
    }
    for (int mb : {50, 200}) {
        const QString bd = dir.filePath("DA130D14.MDB");
        llenar(bd, mb);
        const QString archivo = dir.filePath("GQ130_2014.csa");
        const QString ini = dir.filePath("GQ130_2014.ini");
        QFile f(ini);
        f.open(QIODevice::WriteOnly);
        f.write(("[CSA]\nArchivoCSA=" + archivo + "\n[CSA_AGREGAR]\nArchivo=" + bd + "\n").toUtf8());
        f.close();
        const QString copia = dir.filePath("copia.db"), zip = dir.filePath("copia.zip");
        veces::Lado vacio, lleno, base;
        long picoVacio = 0, picoLleno = 0, picoBackup = 0, picoZip = 0;
        auto nuestroVacio = [&] {
            long p = 0;
            if (correr({csa, ini}, p) != 0) std::fprintf(stderr, "CSA failed\n");
            picoVacio = std::max(picoVacio, p);
        };
        auto nuestroLleno = [&] {
            long p = 0;
            if (correr({csa, ini}, p) != 0) std::fprintf(stderr, "CSA failed\n");
            picoLleno = std::max(picoLleno, p);
        };
        auto baseline = [&] {
            QFile::remove(copia);
            QFile::remove(zip);
            long p = 0;
            if (correr({"sqlite3", bd, ".backup '" + copia + "'"}, p) != 0) std::fprintf(stderr, "sqlite3 failed\n");
            picoBackup = std::max(picoBackup, p);
            if (correr({"zip", "-q", "-j", zip, copia}, p) != 0) std::fprintf(stderr, "zip failed\n");
            picoZip = std::max(picoZip, p);
        };
        for (int i = 0; i < vueltas; ++i) {
            // Into an empty archive; then, the archive holding its five
            // copies, one more (four carried over, one dropped).
            QFile::remove(archivo);
            if (i % 2 == 0) {
                vacio.medir(nuestroVacio);
                base.medir(baseline);
            } else {
                base.medir(baseline);
                vacio.medir(nuestroVacio);
            }
            for (int k = 0; k < 4; ++k) nuestroLleno();
            lleno.medir(nuestroLleno);
        }
        // Foreign entries put in: one run sets them aside, the next is timed
        // beside a run on the clean archive, in turns.
        veces::Lado apartar, tras, limpio;
        long picoApartar = 0, picoTras = 0, picoLimpio = 0;
        auto correrCSA = [&](long& pico) {
            return [&] {
                long p = 0;
                if (correr({csa, ini}, p) != 0) std::fprintf(stderr, "CSA failed\n");
                pico = std::max(pico, p);
            };
        };
        for (int i = 0; i < vueltas; ++i) {
            for (const QString& f : QDir(dir.path()).entryList({"GQ130_2014_apartadas_*"})) QFile::remove(dir.filePath(f));
            auto conAjenas = [&] {
                ponerAjenas(archivo, ajenas);
                apartar.medir(correrCSA(picoApartar));
                tras.medir(correrCSA(picoTras));
            };
            if (i % 2 == 0) {
                conAjenas();
                limpio.medir(correrCSA(picoLimpio));
            } else {
                limpio.medir(correrCSA(picoLimpio));
                conAjenas();
            }
        }
        std::printf("%d MB database (%.1f MB), %d runs each, median (min-max):\n", mb,
                    double(QFileInfo(bd).size()) / 1e6, vueltas);
        medida("CSA, empty archive", vacio.pared, picoVacio);
        medida("CSA, archive of five copies", lleno.pared, picoLleno);
        medida("sqlite3 .backup + zip", base.pared, std::max(picoBackup, picoZip));
        std::printf("  ratio CSA/baseline: empty archive %.2f, five copies %.2f\n",
                    vacio.pared.mediana() / base.pared.mediana(), lleno.pared.mediana() / base.pared.mediana());
        std::printf("  archive %.1f MB\n", double(QFileInfo(archivo).size()) / 1e6);
        medida("CSA, setting foreign entries aside", apartar.pared, picoApartar);
        medida("CSA, the run after", tras.pared, picoTras);
        medida("CSA, clean archive of five copies", limpio.pared, picoLimpio);
        std::printf("  ratio the run after / clean: %.2f\n", tras.pared.mediana() / limpio.pared.mediana());
    }
    return 0;
}
