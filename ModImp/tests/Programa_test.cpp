// The built print module run as the main program runs it, in a program folder
// of the test's own: a start that cannot open its definitions.
#include "ModImp/tests/ProgramaFixtura.h"

namespace {

using programa::Instalacion;

// ---------------------------------------------------------------------------
// Start

TEST(ProgramaArranque, WithoutItsDatabaseStatusOneTheReasonAndNoLog) {
    Instalacion x(false);
    const QString parametros = x.escribirParametros({});
    const programa::Salida s = x.ejecutar({parametros});
    ASSERT_TRUE(s.terminado);
    EXPECT_EQ(s.estado, 1);
    // One line of its own among whatever the toolkit may print there.
    QStringList lineas;
    for (const QString& l : s.error.split(u'\n'))
        if (l.startsWith(QStringLiteral("RED13014: "))) lineas << l;
    ASSERT_EQ(lineas.size(), 1) << s.error.toStdString();
    EXPECT_TRUE(lineas[0].contains(x.ruta(QStringLiteral("DU130R14.MDB")))) << s.error.toStdString();
    EXPECT_FALSE(QFile::exists(x.log()));
    EXPECT_FALSE(QFile::exists(x.modulo() + QStringLiteral("/VOVPAR.TXT")));
}

}  // namespace
