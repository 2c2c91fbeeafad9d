// Kill trials of the import run: the import of the kill trials of the user's
// data (bench/crash/crash_kill_bench) alone, which waits until the import has
// begun, kills it inside its measured length, counts only kills that hit a
// running import, and checks the host's table whole (PRAGMA integrity_check)
// and before or complete, and the program's next start.
// Argument: [kills] (default 50).
#include <cstdio>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    std::string muertes = argc > 1 ? argv[1] : "50";
    std::string programa = GQ_CRASH_KILL_BENCH, operacion = "import";
    char* argumentos[] = {programa.data(), muertes.data(), operacion.data(), nullptr};
    ::execv(programa.c_str(), argumentos);
    std::perror(programa.c_str());
    return 2;
}
