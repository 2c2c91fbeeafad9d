#include "libs/database/sql/tests/conexfixture.h"
#include "platform/ui/scriptedhandler.h"
#include "platform/vb/currency.h"
#include "platform/vb/variant.h"

#include <gtest/gtest.h>

namespace {

using conexfixture::Fixture;
using LecturaValores = Fixture;

// The same rows loaded through the text reader and through the reader that
// keeps amounts as values give equal instances, property by property, with
// equal types: amounts with halves and negative halves at the property's two
// decimals, 14 and 15 whole digits (the plain form's limit), the ends of the
// range, zero, NULL, an amount column holding a text, a name past the
// property's length, "ñ" and "€".
TEST_F(LecturaValores, AmountsAsValuesLoadAsTheirTexts) {
    struct Fila {
        const char* nif;
        QVariant nombre;
        QVariant importe;  // bound as given: doubles as REAL, texts as TEXT
        QVariant ejercicio;
    };
    const QVariant nulo = vb::Null();
    const Fila filas[] = {
        {"A1", QStringLiteral("ñ"), 0.005, 2015},
        {"A2", QStringLiteral("€"), -0.005, -1},
        {"A3", QStringLiteral("Ñandú € ñ"), 0.015, 0},
        {"A4", QStringLiteral("  blancos  "), -0.015, nulo},
        {"A5", QStringLiteral("NOMBRE MUY LARGO QUE NO CABE"), 12.345, 2014},
        {"A6", QString(), -12.345, 2015},
        {"A7", nulo, 1234.5, 2015},
        {"A8", QStringLiteral("x"), 0.0, 2015},
        {"A9", QStringLiteral("x"), nulo, 2015},
        {"B1", QStringLiteral("x"), 99999999999999.99, 2015},
        {"B2", QStringLiteral("x"), -99999999999999.99, 2015},
        {"B3", QStringLiteral("x"), 100000000000000.0, 2015},
        {"B4", QStringLiteral("x"), -100000000000000.5, 2015},
        {"B5", QStringLiteral("x"), 922337203685477.0, 2015},
        {"B6", QStringLiteral("x"), -922337203685477.0, 2015},
        {"B7", QStringLiteral("x"), 0.00005, 2015},
        {"B8", QStringLiteral("x"), -0.00015, 2015},
        {"B9", QStringLiteral("x"), 1.0 / 3, 2015},
        {"C1", QStringLiteral("x"), 7, 2015},
        {"C2", QStringLiteral("x"), QStringLiteral("abc"), 2015},
        {"C3", QStringLiteral("x"), QStringLiteral(""), 2015},
    };
    for (const Fila& f : filas) {
        ASSERT_TRUE(escritura.booEjecutarSQL(
            SentenciaSQL(QStringLiteral("INSERT INTO PERSONAS (NIF, NOMBRE, IMPORTE, EJERCICIO) VALUES (?, ?, ?, ?)"),
                         {QString::fromLatin1(f.nif), f.nombre, f.importe, f.ejercicio}),
            true, true))
            << f.nif;
    }
    int comoValor = 0;
    for (const Fila& f : filas) {
        auto leer = [&](bool valores) {
            auto d = datos({"PERSONA"});
            asignar(d, "PERSONA", "NIF", QString::fromLatin1(f.nif));
            auto sql = vb::Collection::create();
            EXPECT_TRUE(gestor.booGenerarSELECT(QStringLiteral("DATOS_PERSONA"), d, objetos, sql));
            const SentenciaSQL select = clsGestorConexSQL::Sentencia(sql->Item(1));
            auto leidas = vb::Collection::create();
            EXPECT_TRUE(valores ? escritura.booRecuperarValoresSQL(select, leidas)
                                : escritura.booRecuperarDatosSQL(select, leidas));
            EXPECT_EQ(leidas->Count(), 1) << f.nif;
            for (const QVariant& celda : *leidas->collection(1))
                if (celda.metaType() == QMetaType::fromType<vb::Currency>()) comoValor += valores ? 1 : 1000;
            ui::ScriptedHandler h;
            ui::ScopedHandler s(h);
            h.setLenient();
            gestor.booBAS_MEM(QStringLiteral("DATOS_PERSONA"), leidas->collection(1), d, objetos);
            return d->collection(QStringLiteral("PERSONA"));
        };
        const vb::CollectionPtr texto = leer(false);
        const vb::CollectionPtr valor = leer(true);
        ASSERT_EQ(valor->Keys(), texto->Keys());
        for (qsizetype i = 1; i <= texto->Count(); ++i) {
            EXPECT_EQ(valor->Item(i).metaType(), texto->Item(i).metaType()) << f.nif << " " << i;
            EXPECT_EQ(valor->Item(i), texto->Item(i)) << f.nif << " " << texto->KeyAt(i).toStdString();
        }
    }
    // Every amount but the NULL and the two texts came as a value, and none through the text reader.
    EXPECT_EQ(comoValor, int(std::size(filas)) - 3);
}

}  // namespace
