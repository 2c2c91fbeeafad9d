#include "libs/printsupport/clsInspectorFicheros.h"
#include "platform/testmain/testsupport.h"

#include <gtest/gtest.h>

namespace {

class Inspector : public ::testing::Test {
protected:
    QString fichero(const QByteArray& contenido) { return carpeta.file(QStringLiteral("DATOS.TXT"), contenido); }
    testsupport::TempFolder carpeta;
    clsInspectorFicheros inspector;
};

TEST_F(Inspector, FixedRulesOnDataFiles) {
    struct Caso {
        QByteArray contenido;
        qint32 tope;
        bool resultado;
        qint32 cuenta;
    };
    const QByteArray siete = "1 cabecera\r\n\r\n6 ignorado\r\n2 uno\r\n8 ignorado\r\n2 dos\r\n2 tres\r\n";
    const Caso casos[] = {
        {siete, 3, true, 4},
        {siete.left(siete.lastIndexOf("2 tres")), 3, false, 3},
        {"1 a\n2 b\n2 c\n2 d\n0 cierre\n", 3, true, 4},  // LF alone; the "0" is never read
        {"\r\n0 cero\r\n1 a\r\n", 3, false, 0},
        {"2 primero\r\n2 b\r\n", 3, false, 1},
        {"1 a\r\n2 b\r\n", 0, false, 2},  // the default limit of 50000
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(inspector.booCalculoGeneral_MarcaH(fichero(c.contenido), c.tope), c.resultado) << c.contenido.constData();
        EXPECT_EQ(inspector.lngRegistrosProcesados(), c.cuenta) << c.contenido.constData();
    }
    // A missing file: False, no box, and the count of the run before.
    EXPECT_FALSE(inspector.booProcesarFichero(carpeta.path(QStringLiteral("NO_EXISTE.TXT"))));
    EXPECT_EQ(inspector.lngRegistrosProcesados(), 2);
}

TEST_F(Inspector, TypesAndLimitsOfAFreeRun) {
    const QString ruta = fichero("a1\r\n\r\n b2\r\nx9\r\nb3\r\nc4\r\n");
    EXPECT_TRUE(inspector.booProcesarFichero(ruta, 0));  // a maximum of 0 reads the whole file
    EXPECT_EQ(inspector.lngRegistrosProcesados(), 6);   // blank lines count unless told
    EXPECT_TRUE(inspector.booProcesarFichero(ruta, 2));
    EXPECT_EQ(inspector.lngRegistrosProcesados(), 2);

    inspector.booIgnorarRegistrosEnBlanco = true;
    inspector.AgregarTipoRegistroIgnorable(QStringLiteral(" b "));
    inspector.AgregarTipoRegistroIgnorable(QStringLiteral("B"));
    EXPECT_TRUE(inspector.booProcesarFichero(ruta));
    EXPECT_EQ(inspector.lngRegistrosProcesados(), 3);  // a1, x9, c4

    // Excluding comes first, so a type that is both ends the run.
    inspector.AgregarTipoRegistroExcluyente(QStringLiteral("b"));
    EXPECT_FALSE(inspector.booProcesarFichero(ruta));
    EXPECT_EQ(inspector.lngRegistrosProcesados(), 1);

    // The expected first type is compared as given, against the upper-cased line.
    inspector.Clear();
    inspector.strPrimerRegistroEsperado = QStringLiteral("a");
    EXPECT_FALSE(inspector.booProcesarFichero(ruta));
    inspector.strPrimerRegistroEsperado = QStringLiteral("A");
    EXPECT_TRUE(inspector.booProcesarFichero(ruta));
}

}  // namespace
