// The automatic backup of a 50 MB and a 200 MB database (rows of bytes that
// hardly pack, the worst case for time): the real CSA program, run as the
// start runs it, beside the engine's own backup (sqlite3 .backup) plus zip of
// the same file, both as programs of their own, taking turns. For each size:
// the wall clock of a run into an empty archive and of a run into an archive
// that already holds its five copies, and the peak memory of each program.
//
//   csa_bench [runs]   (3 by default; needs the built CSA, sqlite3 and zip)

#include "bench/veces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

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

void medida(const char* que, const veces::Serie& s, long picoKiB) {
    char b[64];
    std::printf("  %-34s wall ms %-28s peak RSS %7.1f MiB\n", que, s.texto(b, sizeof b), double(picoKiB) / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    const int vueltas = argc > 1 ? std::atoi(argv[1]) : 3;
    const QString csa = QStringLiteral(GQ_PROGRAM_DIR) + "/CSA";
    QTemporaryDir dir;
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
        std::printf("%d MB database (%.1f MB), %d runs each, median (min-max):\n", mb,
                    double(QFileInfo(bd).size()) / 1e6, vueltas);
        medida("CSA, empty archive", vacio.pared, picoVacio);
        medida("CSA, archive of five copies", lleno.pared, picoLleno);
        medida("sqlite3 .backup + zip", base.pared, std::max(picoBackup, picoZip));
        std::printf("  ratio CSA/baseline: empty archive %.2f, five copies %.2f\n",
                    vacio.pared.mediana() / base.pared.mediana(), lleno.pared.mediana() / base.pared.mediana());
        std::printf("  archive %.1f MB\n", double(QFileInfo(archivo).size()) / 1e6);
    }
    return 0;
}
