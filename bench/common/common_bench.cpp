// Splitting one delimited line: the time per separator should stay the same
// as the line grows (it grew with the line's length while the rest of the
// line was copied at every part).
#include "common/BFG_STR.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    for (const bool recortar : {false, true}) {
        for (const int separadores : {10000, 40000, 160000}) {
            const QString linea = QStringLiteral(" a ;").repeated(separadores);
            auto partes = vb::Collection::create();
            QElapsedTimer reloj;
            reloj.start();
            BFG_STR::DescomponerCadena(linea, ";", partes, 0, recortar, false);
            const double s = reloj.nsecsElapsed() / 1e9;
            std::printf("split %s: one line of %6d separators %8.4f s  %6.3f us a separator\n",
                        recortar ? "trimmed  " : "untrimmed", separadores, s, s * 1e6 / separadores);
        }
    }
    return 0;
}
