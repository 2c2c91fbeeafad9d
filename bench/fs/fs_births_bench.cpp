// Births of files under a private name (as on a file system without files
// made unnamed) beside a tidy of the same folder that never pauses, and births
// of folders beside them: how long they take, and that none fails. Also
// without renames that do not replace (a second name, then the old one goes)
// and without either (made under their names).
//   fs_births_bench [births, 20000] [threads, 2]
#include "bench/veces.h"
#include "platform/fs/sharedfolder.h"
#include "platform/fs/tests/birthstorm.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int births = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int threads = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2;
    QTemporaryDir tmp;
    if (!tmp.isValid() || ::chmod(QFile::encodeName(tmp.path()).constData(), 02770) != 0) {
        std::fprintf(stderr, "no folder to work in\n");
        return 2;
    }
    const fs::Folder f = fs::Folder::open(tmp.path(), fs::Kind::Shared);
    const struct {
        const char* what;
        unsigned lacks;
    } ways[] = {
        {"private name, renamed", fs::NoUnnamedFiles},
        {"private name, linked", fs::NoUnnamedFiles | fs::NoRenameNoReplace},
        {"named at once", fs::LacksAll},
    };
    int failed = 0;
    for (const auto& w : ways) {
        fs::setLacks(w.lacks);
        fstest::BirthStorm storm;
        storm.threads = threads;
        storm.each = births / threads;
        storm.folders = births / 100;
        const double wall = veces::paredMs(), cpu = veces::cpuMs();
        storm.run(f, 0660);
        const double wallMs = veces::paredMs() - wall, cpuMs = veces::cpuMs() - cpu;
        f.removeLeftovers([](const QString&, const struct stat&) { return QString(); });
        const QStringList left = f.names();
        std::printf("%-24s %d births, %d folders: %.0f ms (processor %.0f ms), %d tidies, %d private names, %lld failures, %lld left\n",
                    w.what, storm.threads * storm.each, storm.folders, wallMs, cpuMs, storm.tidies, storm.unbornMade,
                    static_cast<long long>(storm.failures.size()), static_cast<long long>(left.size()));
        for (const QString& why : std::as_const(storm.failures)) std::printf("  %s\n", qPrintable(why));
        for (const QString& name : left) std::printf("  left: %s\n", qPrintable(name));
        failed += int(storm.failures.size() + left.size());
    }
    return failed == 0 ? 0 : 1;
}
