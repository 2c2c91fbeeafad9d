/*
 * Checks the mark picked from a flag, an origin and an import state: M in both rows with the flag
 * off; with it on, origin C, even as " c ", gives U or V, other origins W or X.
 */
#include "libs/printsupport/clsMarcasEspeciales.h"

#include <gtest/gtest.h>

namespace {

TEST(clsMarcasEspeciales, MarkFromFlagOriginAndImport) {
    struct Caso {
        bool vov;
        const char* origen;
        bool importado;
        const char* marca;
    };
    const Caso casos[] = {
        {false, "C", true, "M"}, {false, "", false, "M"}, {true, "C", true, "U"}, {true, " c ", false, "V"},
        {true, "", true, "W"},   {true, "I", false, "X"},
    };
    const clsMarcasEspeciales marcas;
    for (const Caso& c : casos)
        EXPECT_EQ(marcas.strMarcaEstadistica(c.vov, QString::fromLatin1(c.origen), c.importado),
                  QString::fromLatin1(c.marca))
            << c.vov << " '" << c.origen << "' " << c.importado;
}

}  // namespace
