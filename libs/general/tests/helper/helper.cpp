// A second process for the tests of unique files: takes files with the given
// settings, prints each full name on a line of its own and holds them until its
// standard input closes (or a line arrives), then ends, letting them go.
//
//   gq_general_helper <folder> <prefix> <length> <extension> [count]

#include "libs/general/clsFicheroUnico.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s folder prefix length extension [count]\n", argv[0]);
        return 2;
    }
    const int count = argc > 5 ? std::atoi(argv[5]) : 1;
    std::vector<std::unique_ptr<clsFicheroUnico>> held;
    for (int i = 0; i < count; ++i) {
        auto fichero = std::make_unique<clsFicheroUnico>();
        const QString name = fichero->strCrear(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                                               std::atoi(argv[3]), QString::fromLocal8Bit(argv[4]));
        std::cout << name.toLocal8Bit().constData() << std::endl;
        held.push_back(std::move(fichero));
    }
    std::string line;
    std::getline(std::cin, line);
    return 0;
}
