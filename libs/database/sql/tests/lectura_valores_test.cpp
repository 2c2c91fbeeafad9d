#include "common/FCC.h"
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

// Texts and whole numbers of a row reach the instance as the general
// conversions make them, and texts of an instance reach the statement so:
// blanks at either end (the no-break space among them), texts past the
// property's length, signs, leading zeros, decimals, letters, ten digits,
// letters beyond ASCII, the empty text.
TEST_F(LecturaValores, TextsAndWholeNumbersAsTheGeneralConversionsMakeThem) {
    const QString textos[] = {
        QStringLiteral("2015"), QStringLiteral("-7"), QStringLiteral("0012"), QStringLiteral("12345"),
        QStringLiteral("-123"), QStringLiteral("-1234"), QStringLiteral("12.5"), QStringLiteral(" 15"),
        QStringLiteral("15 "), QStringLiteral("+5"), QStringLiteral("-"), QStringLiteral("abc"), QString(),
        QStringLiteral("2147483647"), QStringLiteral("1e3"), QStringLiteral("Ana"), QStringLiteral("  Ana "),
        QStringLiteral("NOMBRE LARGO DE MAS"), QStringLiteral("1234567890"), QStringLiteral("12345678901"),
        QStringLiteral("ñandú"), QStringLiteral("\u00A0x"), QStringLiteral("x\u00A0"), QStringLiteral("a\tb"),
        QStringLiteral("2015-04-20"), QStringLiteral("20/04/2015"), QStringLiteral("\U0001F600\U0001F600"),
        QStringLiteral("12345678901234567890"), QStringLiteral("-99999999999999999999999")};
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.setLenient();
    for (const QString& texto : textos) {
        // Row order: ACTIVO, ALTA, EJERCICIO, IMPORTE, NIF, NOMBRE.
        auto fila = vb::Collection::create();
        for (const QString& v : {QString(), texto, texto, QString(), QStringLiteral("X"), texto}) fila->Add(v);
        auto d = datos({"PERSONA"});
        gestor.booBAS_MEM(QStringLiteral("DATOS_PERSONA"), fila, d, objetos);
        const QVariant nombre = valor(d, "PERSONA", "NOMBRE");
        const QVariant alta = valor(d, "PERSONA", "ALTA");
        const QVariant ejercicio = valor(d, "PERSONA", "EJERCICIO");
        EXPECT_EQ(nombre.metaType(), QMetaType::fromType<QString>());
        EXPECT_EQ(nombre.toString(), FCC::strBAS_MEM_String(texto, 10, QStringLiteral("TXT"))) << texto.toStdString();
        EXPECT_EQ(alta.toString(), FCC::strBAS_MEM_String(texto, 10, QStringLiteral("FEC"))) << texto.toStdString();
        EXPECT_EQ(ejercicio.metaType(), QMetaType::fromType<qint32>());
        EXPECT_EQ(ejercicio.toInt(), FCC::lngBAS_MEM_Long(texto, 4)) << texto.toStdString();

        asignar(d, "PERSONA", "NOMBRE", texto);
        auto sql = vb::Collection::create();
        ASSERT_TRUE(gestor.booGenerarINSERT(QStringLiteral("DATOS_PERSONA"), d, objetos, sql));
        const QVariant escrito = clsGestorConexSQL::Sentencia(sql->Item(1)).valores().at(5);
        const QString general = FCC::strMEM_BAS(texto, 10);
        if (general.isEmpty()) {
            EXPECT_TRUE(vb::IsNull(escrito)) << texto.toStdString();
        } else {
            EXPECT_EQ(escrito, QVariant(general)) << texto.toStdString();
        }
    }
}

// Instances of one object need not hold its properties in the same order:
// after rows moved into instances made by the manager, an instance holding
// them the other way round (and one lacking a property) still gets and gives
// each value under its own name.
TEST_F(LecturaValores, InstancesWithTheirPropertiesInAnotherOrder) {
    ASSERT_TRUE(escritura.booEjecutarSQL(
        SentenciaSQL(QStringLiteral("INSERT INTO PERSONAS (NIF, NOMBRE, ALTA, IMPORTE, EJERCICIO, ACTIVO) "
                                    "VALUES (?, ?, ?, ?, ?, ?)"),
                     {QStringLiteral("A1"), QStringLiteral("ANA"), QStringLiteral("2015-04-20"), 12.5, 2015,
                      QStringLiteral("S")}),
        true, true));
    const auto cargar = [&](const vb::CollectionPtr& d) {
        auto sql = vb::Collection::create();
        EXPECT_TRUE(gestor.booGenerarSELECT(QStringLiteral("DATOS_PERSONA"), d, objetos, sql));
        auto filas = vb::Collection::create();
        EXPECT_TRUE(escritura.booRecuperarValoresSQL(clsGestorConexSQL::Sentencia(sql->Item(1)), filas));
        EXPECT_EQ(filas->Count(), 1);
        if (filas->Count() == 1) gestor.booBAS_MEM(QStringLiteral("DATOS_PERSONA"), filas->collection(1), d, objetos);
    };
    auto d = datos({"PERSONA"});
    asignar(d, "PERSONA", "NIF", QStringLiteral("A1"));
    cargar(d);
    const vb::CollectionPtr hecha = d->collection(QStringLiteral("PERSONA"));
    for (const bool sinNombre : {false, true}) {
        auto alReves = vb::Collection::create();
        for (qsizetype i = hecha->Count(); i >= 1; --i) {
            if (sinNombre && hecha->KeyAt(i) == QLatin1String("NOMBRE")) continue;
            alReves->Add(i == 1 ? hecha->Item(i) : QVariant(), hecha->KeyAt(i));
        }
        for (qsizetype i = 1; i <= alReves->Count(); ++i)
            if (alReves->KeyAt(i) != QLatin1String("NIF")) alReves->Replace(i, hecha->Item(alReves->KeyAt(i)));
        auto otro = vb::Collection::create();
        otro->Add(alReves, QStringLiteral("PERSONA"));
        ui::ScriptedHandler h;
        ui::ScopedHandler s(h);
        h.setLenient();
        cargar(otro);
        for (const QString& clave : alReves->Keys()) {
            EXPECT_EQ(alReves->Item(clave), hecha->Item(clave)) << clave.toStdString();
            EXPECT_EQ(alReves->KeyAt(alReves->IndexOf(clave)), clave);
        }
        EXPECT_EQ(alReves->Count(), hecha->Count() - (sinNombre ? 1 : 0));
        // The statement's values come from the same names.
        auto sql = vb::Collection::create();
        ASSERT_TRUE(gestor.booGenerarINSERT(QStringLiteral("DATOS_PERSONA"), otro, objetos, sql));
        auto deLaHecha = vb::Collection::create();
        ASSERT_TRUE(gestor.booGenerarINSERT(QStringLiteral("DATOS_PERSONA"), d, objetos, deLaHecha));
        const QVariantList valores = clsGestorConexSQL::Sentencia(sql->Item(1)).valores();
        const QVariantList esperados = clsGestorConexSQL::Sentencia(deLaHecha->Item(1)).valores();
        ASSERT_EQ(valores.size(), esperados.size());
        for (qsizetype i = 0; i < valores.size(); ++i) {
            if (sinNombre && i == 5) {
                EXPECT_TRUE(vb::IsNull(valores[i]));  // the missing property: told in a box, NULL
            } else {
                EXPECT_EQ(valores[i], esperados[i]) << i;
            }
        }
    }
}

// A connection's fields remember where they last found their properties:
// instances of different layouts (the manager's, the other way round, with
// keys in small letters, lacking a property) taking turns with two rows each
// get every value under its own name, whatever the layout read before.
TEST_F(LecturaValores, InstancesOfDifferentLayoutsTakingTurns) {
    for (const char* nif : {"A1", "A2"}) {
        const bool primera = QLatin1String(nif) == QLatin1String("A1");
        ASSERT_TRUE(escritura.booEjecutarSQL(
            SentenciaSQL(QStringLiteral("INSERT INTO PERSONAS (NIF, NOMBRE, ALTA, IMPORTE, EJERCICIO, ACTIVO) "
                                        "VALUES (?, ?, ?, ?, ?, ?)"),
                         {QString::fromLatin1(nif), primera ? QStringLiteral("ANA") : QStringLiteral("LUIS"),
                          primera ? QStringLiteral("2015-04-20") : QStringLiteral("2014-12-31"), primera ? 12.5 : -3.25,
                          primera ? 2015 : 2014, primera ? QStringLiteral("S") : QStringLiteral("N")}),
            true, true));
    }
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.setLenient();
    const auto cargar = [&](const vb::CollectionPtr& instancia, const QString& nif) {
        auto d = vb::Collection::create();
        d->Add(instancia, QStringLiteral("PERSONA"));
        auto sql = vb::Collection::create();
        auto filas = vb::Collection::create();
        ASSERT_TRUE(objetos.AsignarValor(QStringLiteral("PERSONA"), QStringLiteral("NIF"), nif, instancia));
        ASSERT_TRUE(gestor.booGenerarSELECT(QStringLiteral("DATOS_PERSONA"), d, objetos, sql));
        ASSERT_TRUE(escritura.booRecuperarValoresSQL(clsGestorConexSQL::Sentencia(sql->Item(1)), filas));
        ASSERT_EQ(filas->Count(), 1);
        gestor.booBAS_MEM(QStringLiteral("DATOS_PERSONA"), filas->collection(1), d, objetos);
    };
    // Each row as the manager's instance holds it: what every layout must get.
    QMap<QString, vb::CollectionPtr> esperadas;
    for (const QString& nif : {QStringLiteral("A1"), QStringLiteral("A2")}) {
        auto instancia = vb::Collection::create();
        ASSERT_TRUE(objetos.booCrearObjeto(QStringLiteral("PERSONA"), instancia));
        cargar(instancia, nif);
        esperadas.insert(nif, instancia);
    }
    ASSERT_NE(esperadas[QStringLiteral("A1")]->Item(QStringLiteral("NOMBRE")),
              esperadas[QStringLiteral("A2")]->Item(QStringLiteral("NOMBRE")));
    const vb::CollectionPtr modelo = esperadas[QStringLiteral("A1")];
    enum class Forma { DelGestor, AlReves, Minusculas, SinNombre };
    const auto hacer = [&](Forma forma) {
        auto instancia = vb::Collection::create();
        if (forma == Forma::DelGestor) {
            EXPECT_TRUE(objetos.booCrearObjeto(QStringLiteral("PERSONA"), instancia));
            return instancia;
        }
        for (qsizetype k = 1; k <= modelo->Count(); ++k) {
            const qsizetype i = forma == Forma::AlReves ? modelo->Count() + 1 - k : k;
            const QString clave = modelo->KeyAt(i);
            if (forma == Forma::SinNombre && clave == QLatin1String("NOMBRE")) continue;
            instancia->Add(QVariant(), forma == Forma::Minusculas ? clave.toLower() : clave);
        }
        return instancia;
    };
    const struct {
        Forma forma;
        const char* nif;
    } turnos[] = {{Forma::DelGestor, "A1"}, {Forma::AlReves, "A2"},    {Forma::DelGestor, "A2"},
                  {Forma::Minusculas, "A1"}, {Forma::DelGestor, "A1"}, {Forma::SinNombre, "A2"},
                  {Forma::AlReves, "A1"},   {Forma::Minusculas, "A2"}, {Forma::DelGestor, "A2"}};
    for (const auto& t : turnos) {
        const QString nif = QString::fromLatin1(t.nif);
        SCOPED_TRACE(std::to_string(int(t.forma)) + " " + t.nif);
        const vb::CollectionPtr instancia = hacer(t.forma);
        cargar(instancia, nif);
        const vb::CollectionPtr esperada = esperadas[nif];
        EXPECT_EQ(instancia->Count(), esperada->Count() - (t.forma == Forma::SinNombre ? 1 : 0));
        for (qsizetype i = 1; i <= instancia->Count(); ++i) {
            const QString clave = instancia->KeyAt(i);
            const QVariant v = instancia->Item(i);
            const QVariant e = esperada->Item(clave);
            EXPECT_EQ(v.metaType(), e.metaType()) << clave.toStdString();
            EXPECT_EQ(v, e) << clave.toStdString();
        }
    }
}

}  // namespace
