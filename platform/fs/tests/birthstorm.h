#pragma once

// Births of files beside a tidy that never pauses and births of folders, all
// in one folder: what the tests run a few thousand of and the bench many more.
// No test framework here: the bench uses it too.
#include "platform/fs/filelock.h"
#include "platform/fs/sharedfolder.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fstest {

struct BirthStorm {
    int threads = 2;      // threads of file births
    int each = 1000;      // births a thread
    int folders = 100;    // folder births, on a thread of their own
    // What went wrong (the first 20), how many tidies ran, and how many
    // files were first made under a private name.
    QStringList failures;
    int tidies = 0;
    int unbornMade = 0;

    // Runs the births in `f` (shared births: their mode is the folder's
    // sharing, `fileMode`), each one filled, checked and removed at once, while
    // a thread tidies `f` without pause. The moment between a private name's
    // making and its hold is drawn out now and then, so that the tidy meets
    // it there. The step hook is the storm's while it runs.
    void run(const fs::Folder& f, mode_t fileMode) {
        std::atomic<bool> done{false};
        std::atomic<int> tidied{0}, unborn{0};
        fs::setStepHook([&](const char* step, const QString&) {
            if (std::strcmp(step, "create.unborn") == 0 && unborn.fetch_add(1) % 64 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        });
        std::mutex held;
        const auto fail = [&](const QString& why) {
            std::lock_guard<std::mutex> l(held);
            if (failures.size() < 20) failures << why;
        };
        std::thread tidy([&] {
            while (!done.load()) {
                f.removeLeftovers([](const QString&, const struct stat&) { return QString(); });
                tidied.fetch_add(1);
            }
        });
        std::vector<std::thread> births;
        for (int t = 0; t < threads; ++t) {
            births.emplace_back([&, t] {
                const QByteArray content = "birth of thread " + QByteArray::number(t);
                for (int i = 0; i < each; ++i) {
                    QString name;
                    const int fd = f.createNew(fs::randomNames(QStringLiteral("b%1-XXXXXX").arg(t)),
                                               fs::Birth::shared().filledBy([&](int out) {
                                                   return fs::writeAll(out, content.constData(), content.size());
                                               }),
                                               &name);
                    if (fd < 0) {
                        fail(QStringLiteral("birth %1/%2: %3").arg(t).arg(i).arg(QString::fromLatin1(std::strerror(errno))));
                        continue;
                    }
                    char read[64] = {};
                    const ssize_t n = ::pread(fd, read, sizeof read, 0);
                    struct stat st {};
                    if (n != content.size() || QByteArray(read, int(n)) != content ||
                        !fs::stillNamed(fd, f.fd(), QFile::encodeName(name).constData()) || ::fstat(fd, &st) != 0 ||
                        (st.st_mode & 07777) != fileMode)
                        fail(QStringLiteral("birth %1/%2: %3 is not as born").arg(t).arg(i).arg(name));
                    ::close(fd);
                    if (!f.remove(name)) fail(QStringLiteral("%1 cannot be removed").arg(name));
                }
            });
        }
        births.emplace_back([&] {
            for (int i = 0; i < folders; ++i) {
                const QString name = QStringLiteral("folder%1").arg(i);
                const fs::Folder made = f.makeFolder(name);
                if (!made.valid())
                    fail(QStringLiteral("%1: %2").arg(name, QString::fromLatin1(std::strerror(made.error()))));
                else if (!f.remove(name))
                    fail(QStringLiteral("%1 cannot be removed").arg(name));
            }
        });
        for (std::thread& b : births) b.join();
        done = true;
        tidy.join();
        fs::setStepHook({});
        tidies = tidied.load();
        unbornMade = unborn.load();
    }
};

}  // namespace fstest
