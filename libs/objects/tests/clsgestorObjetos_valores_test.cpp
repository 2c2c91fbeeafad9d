// Instances: creation with typed defaults, typed writes and reads, the empty
// and mandatory checks, the counter key.
#include "libs/objects/clsgestorObjetos.h"

#include "libs/objects/clsDefinicionObjeto.h"
#include "platform/testmain/testsupport.h"

#include "libs/objects/tests/AlmacenPrueba.h"
#include "platform/ui/scriptedhandler.h"
#include "platform/vb/currency.h"
#include "platform/vb/variant.h"

#include <gtest/gtest.h>

namespace {

QVariant cur(double v) { return QVariant::fromValue(vb::Currency::fromDouble(v)); }

class Instancias : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(g.booCargarGestorObjetos(base.db, "OBJETOS")); }
    vb::CollectionPtr crear(const QString& objeto) {
        auto c = vb::Collection::create();
        EXPECT_TRUE(g.booCrearObjeto(objeto, c));
        return c;
    }
    BaseDefiniciones base{
        "INSERT INTO OBJETOS (OBJETO, ORDEN, CAMPO, TIPO, VAL_DEF) VALUES ('RARO', 1, 'X', 'INT', '1'), "
        "('RARO', 2, 'Y', 'str', ' y '), ('ENORME', 1, 'N', 'LNG', '3000000000');"};
    clsgestorObjetos g;
};

TEST_F(Instancias, CreationEmptiesAndGivesTypedDefaults) {
    auto dec = vb::Collection::create();
    dec->Add(QString("viejo"), "NIF");
    ASSERT_TRUE(g.booCrearObjeto("dec130", dec));
    EXPECT_EQ(dec->Keys(), QStringList({"GP01", "GP02", "GP03", "GP04", "GP05", "VECES", "OTRAS", "CIFRA", "PERIODO",
                                        "EPI", "COEF6"}));
    struct Caso { const char* campo; QVariant esperado; };
    const Caso casos[] = {
        {"GP01", cur(12.35)},   // 12.345 to 2 decimals, half away from zero
        {"GP02", cur(13)},      // 12.5 with no decimals
        {"GP03", cur(-12.35)},  // -12.345
        {"GP04", cur(0)},
        {"VECES", 2},           // 2.5 to even
        {"OTRAS", 4},           // 3.5 to even
        {"CIFRA", 12},          // 12abc
        {"PERIODO", "1T"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(dec->Item(c.campo), c.esperado) << c.campo;
        EXPECT_EQ(vb::VarType(dec->Item(c.campo)), vb::VarType(c.esperado)) << c.campo;
        EXPECT_EQ(g.varValorDefecto("DEC130", c.campo), c.esperado) << c.campo;
    }
    const auto decl = crear("DECLARANTE");
    EXPECT_EQ(decl->Item("EJERCICIO"), QVariant(2015));
    EXPECT_EQ(decl->Item("NOMBRE"), QVariant("abc"));
    EXPECT_EQ(decl->Item("NIF"), QVariant(QString("")));
    EXPECT_EQ(decl->Item("ACTIVO"), QVariant(true));
}

TEST_F(Instancias, UnknownTypesAndUnloadedObjects) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK, "Propiedad de tipo desconocido 'INT'");
    auto raro = vb::Collection::create();
    EXPECT_TRUE(g.booCrearObjeto("RARO", raro));  // not a failure
    EXPECT_EQ(raro->Keys(), QStringList({"Y"}));
    EXPECT_EQ(raro->Item("Y"), QVariant("y"));

    h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK);
    auto intacta = vb::Collection::create();
    intacta->Add(QString("sigue"), "A");
    EXPECT_FALSE(g.booCrearObjeto("NADA", intacta));
    EXPECT_EQ(intacta->Count(), 1);
    EXPECT_FALSE(g.booCrearObjeto("DEC130", nullptr));

    h.answerMessage(ui::Answer::OK);
    EXPECT_EQ(g.varValorDefecto("ENORME", "N"), QVariant(0));  // beyond 32 bits
    EXPECT_EQ(testsupport::titles(h),
              QStringList({"Crear Objeto", "Crear Objeto", "Crear Objeto", "Valor por defecto"}));
}

TEST_F(Instancias, WritesAreTypedAndReportTheirOutcome) {
    auto dec = crear("DEC130");
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    struct Caso { const char* campo; QVariant valor; };
    const Caso rechazados[] = {
        {"GP01", QVariant::fromValue(qint16(5))}, {"GP01", 5.0}, {"GP01", 5},
        {"VECES", QVariant::fromValue(qint16(5))}, {"VECES", 5.0}, {"VECES", cur(5)},
        {"PERIODO", 5}, {"PERIODO", QVariant()},
    };
    for (const Caso& c : rechazados) {
        h.answerMessage(ui::Answer::OK, "una variable que no es del tipo '");
        const QVariant antes = dec->Item(c.campo);
        EXPECT_FALSE(g.AsignarValor("DEC130", c.campo, c.valor, dec)) << c.campo;
        EXPECT_EQ(dec->Item(c.campo), antes);
    }
    EXPECT_EQ(h.messages()[0].text,
              "Intenta asignar a la propiedad 'GP01' del objeto 'DEC130' una variable que no es del tipo 'CUR'");
    EXPECT_EQ(h.messages()[0].title, "Asignar Valor");

    QVariant importe = cur(-1.5);
    EXPECT_TRUE(g.AsignarValor("dec130", "gp01", importe, dec));
    importe = cur(99);  // the instance holds a copy
    EXPECT_EQ(dec->Item("GP01"), cur(-1.5));
    EXPECT_TRUE(g.AsignarValor("DEC130", "VECES", 7, dec));
    EXPECT_TRUE(g.AsignarValor("DEC130", "PERIODO", QString("2T"), dec));

    h.answerMessage(ui::Answer::OK);
    EXPECT_FALSE(g.AsignarValor("DEC130", "NUEVA", QString("x"), dec));  // never adds a property
    EXPECT_FALSE(dec->Exists("NUEVA"));
    EXPECT_EQ(h.messages().back().title, "Asignar Valor");
}

TEST_F(Instancias, ReadsNeedAVariableOfTheType) {
    auto dec = crear("DEC130");
    QVariant valor = cur(0);
    EXPECT_TRUE(g.RecuperarValor("DEC130", "GP01", valor, dec));
    EXPECT_EQ(valor, cur(12.35));

    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK, "Intenta recuperar la propiedad 'GP01' del objeto 'DEC130' una variable que no es del tipo 'CUR'");
    QVariant vacio;
    EXPECT_FALSE(g.RecuperarValor("DEC130", "GP01", vacio, dec));
    EXPECT_FALSE(vacio.isValid());
    EXPECT_EQ(h.messages()[0].title, "Recuperar Valor");
    h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK);
    QVariant texto = QString("queda");
    EXPECT_FALSE(g.RecuperarValor("NADA", "X", texto, dec));
    dec->Remove("PERIODO");
    EXPECT_FALSE(g.RecuperarValor("DEC130", "PERIODO", texto, dec));
    EXPECT_EQ(texto, QVariant("queda"));
    EXPECT_EQ(h.messages()[2].title, "Recuperar Valor");

    // An amount read into an amount variable: the same checks, the same boxes.
    vb::Currency importe = vb::Currency::fromDouble(7);
    EXPECT_TRUE(g.RecuperarImporte("dec130", "gp01", importe, dec));
    EXPECT_EQ(importe, vb::Currency::fromDouble(12.35));
    h.answerMessage(ui::Answer::OK, "Intenta recuperar la propiedad 'VECES' del objeto 'DEC130' una variable que no es del tipo 'LNG'");
    importe = vb::Currency::fromDouble(7);
    EXPECT_FALSE(g.RecuperarImporte("DEC130", "VECES", importe, dec));
    EXPECT_EQ(importe, vb::Currency::fromDouble(7));
    EXPECT_EQ(h.messages()[3].title, "Recuperar Valor");
}

// An entry of the definitions that holds no definition (put there through
// Objetos()) is refused with the manager's box, as an object not loaded is.
TEST_F(Instancias, AnEntryThatHoldsNoDefinitionIsRefusedWithItsBox) {
    auto dec = crear("DEC130");
    g.Objetos()->Add(QVariant(7), QStringLiteral("AJENO"));
    g.Objetos()->Add(QVariant::fromValue(DefinicionObjetoPtr()), QStringLiteral("VACIO"));
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    for (const char* objeto : {"AJENO", "VACIO"}) {
        SCOPED_TRACE(objeto);
        h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK);
        const std::size_t antes = h.messages().size();
        QVariant valor = cur(0);
        vb::Currency importe;
        EXPECT_FALSE(g.RecuperarValor(objeto, "GP01", valor, dec));
        EXPECT_FALSE(g.RecuperarImporte(objeto, "GP01", importe, dec));
        EXPECT_FALSE(g.AsignarValor(objeto, "GP01", cur(1), dec));
        ASSERT_EQ(h.messages().size(), antes + 3);
        EXPECT_EQ(h.messages()[antes].title, "Recuperar Valor");
        EXPECT_EQ(h.messages()[antes + 2].title, "Asignar Valor");
    }
    EXPECT_EQ(dec->Item("GP01"), cur(12.35));
}

// A read or a write goes to the property's place in an instance made from
// the definition; an instance holding it elsewhere, or a name in other
// capitals, still reads and writes the property asked for.
TEST_F(Instancias, ReadsAndWritesFindThePropertyWhereverTheInstanceHoldsIt) {
    auto dec = crear("DEC130");
    QVariant n = 0;
    EXPECT_TRUE(g.RecuperarValor("DEC130", "VECES", n, dec));
    EXPECT_EQ(n, QVariant(2));
    n = 0;
    EXPECT_TRUE(g.RecuperarValor("DEC130", "veces", n, dec));
    EXPECT_EQ(n, QVariant(2));

    auto alReves = vb::Collection::create();
    const QStringList claves = dec->Keys();
    for (qsizetype i = claves.size(); i >= 1; --i) alReves->Add(dec->Item(i), claves.at(i - 1));
    dec->Remove("GP01");  // every later property one place back
    for (const auto& instancia : {alReves, dec}) {
        QVariant importe = cur(0), cifra = 0;
        EXPECT_TRUE(g.RecuperarValor("DEC130", "GP02", importe, instancia));
        EXPECT_EQ(importe, cur(13));
        EXPECT_TRUE(g.RecuperarValor("DEC130", "CIFRA", cifra, instancia));
        EXPECT_EQ(cifra, QVariant(12));
        // Written twice: the second finds the place kept by the first.
        for (int vez = 1; vez <= 2; ++vez) {
            EXPECT_TRUE(g.AsignarValor("DEC130", "cifra", 40 + vez, instancia));
            EXPECT_EQ(instancia->Item("CIFRA"), QVariant(40 + vez));
            EXPECT_EQ(instancia->Item("GP02"), cur(13));
        }
    }
}

TEST_F(Instancias, EmptyMandatoryAndCounterKey) {
    auto dec = crear("DEC130");
    g.AsignarValor("DEC130", "GP01", cur(0), dec);
    g.AsignarValor("DEC130", "PERIODO", QString("   "), dec);
    EXPECT_TRUE(g.booVacio("DEC130", "GP01", dec));
    EXPECT_TRUE(g.booVacio("DEC130", "PERIODO", dec));
    EXPECT_FALSE(g.booVacio("DEC130", "GP02", dec));
    EXPECT_FALSE(g.booVacio("DEC130", "VECES", dec));
    EXPECT_TRUE(g.booErrorDatoObligatorio("DEC130", "GP01", dec));   // "s": mandatory and 0
    EXPECT_TRUE(g.booErrorDatoObligatorio("DEC130", "PERIODO", dec));
    EXPECT_FALSE(g.booErrorDatoObligatorio("DEC130", "GP04", dec));  // not mandatory
    auto decl = crear("DECLARANTE");
    g.AsignarValor("DECLARANTE", "ACTIVO", false, decl);
    EXPECT_FALSE(g.booVacio("DECLARANTE", "ACTIVO", decl));  // a Boolean never is empty
    EXPECT_FALSE(g.booErrorDatoObligatorio("DECLARANTE", "ACTIVO", decl));

    QString clave = "sin tocar";
    EXPECT_TRUE(g.booContador("DEC130", "GP01", dec, clave));
    EXPECT_EQ(clave, "K_7");
    clave = "sin tocar";
    EXPECT_FALSE(g.booContador("DEC130", "CIFRA", dec, clave));
    EXPECT_EQ(clave, "sin tocar");

    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK);
    h.answerMessage(ui::Answer::OK, "La propiedad 'NADA' del objeto 'DEC130' tiene un tipo desconocido ''");
    EXPECT_FALSE(g.booVacio("DEC130", "NADA", dec));
    EXPECT_EQ(h.messages()[0].title, "Tipo Memoria");
    EXPECT_EQ(h.messages()[1].title, "Gestor de Objetos");
}

// The readings kept per property answer as the row does, a failing one shows its
// box every time, and rows added or replaced are read afresh.
TEST(DefinicionObjeto, LecturasGuardadasHastaQueCambianLasFilas) {
    const auto fila = [](const char* campo, const char* tipo, const char* contador, const char* defecto = "12.345") {
        auto f = vb::Collection::create();
        const std::pair<const char*, const char*> columnas[] = {
            {"CAMPO", campo},   {"TIPO", tipo},       {"TIPO_DATO", " importe "},      {"CONTADOR", contador},
            {"DECIMALES", "2"}, {"PARTIDA", " 7 "}, {"CONTADOR_ALTERNATIVO", ""},   {"VAL_DEF", defecto}};
        for (const auto& [columna, valor] : columnas) f->Add(QString::fromLatin1(valor), QString::fromLatin1(columna));
        return f;
    };
    clsDefinicionObjeto d;
    ASSERT_TRUE(d.booCargarPropiedad(fila("A", " cur", "5")));
    ASSERT_TRUE(d.booCargarPropiedad(fila("N", "LNG", "8", "3000000000")));
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    for (int vez = 0; vez < 2; ++vez) {
        EXPECT_EQ(d.varValorDefecto("A"), QVariant::fromValue(vb::Currency::fromDouble(12.35)));
        h.answerMessage(ui::Answer::OK);
        EXPECT_EQ(d.varValorDefecto("N"), QVariant(0));  // beyond 32 bits: its box every time
        EXPECT_EQ(d.strTipoMemoria("A"), "CUR");
        EXPECT_EQ(d.strTipoMemoria("a"), "CUR");
        EXPECT_EQ(d.strTipoDato("A"), "IMPORTE");
        EXPECT_EQ(d.lngContador("A"), 5);
        EXPECT_EQ(d.lngPartida("A"), 7);
        EXPECT_EQ(d.intDecimales("A"), 2);
        h.answerMessage(ui::Answer::OK);
        EXPECT_EQ(d.lngContadorAlternativo("A"), 0);  // empty: not a number
        h.answerMessage(ui::Answer::OK);
        EXPECT_EQ(d.strTipoMemoria("B"), QString());  // no such property yet
    }
    EXPECT_EQ(testsupport::titles(h), QStringList({"Valor por defecto", "Contador", "Tipo Memoria", "Valor por defecto",
                                                   "Contador", "Tipo Memoria"}));
    ASSERT_TRUE(d.booCargarPropiedad(fila("B", "str", "6")));
    EXPECT_EQ(d.strTipoMemoria("B"), "STR");
    auto otras = vb::Collection::create();
    otras->Add(fila("A", "lng", "9", "41"), "A");
    d.Propiedades(otras);
    EXPECT_EQ(d.strTipoMemoria("A"), "LNG");
    EXPECT_EQ(d.lngContador("A"), 9);
    EXPECT_EQ(d.varValorDefecto("A"), QVariant(41));
}

// Readings kept by name answer for the name asked, however its text is held:
// a literal, a list's copy, a fresh copy, or raw characters that change
// between two questions at the same address; while kept readings are added
// (the table grows), and in a copy of the definition and its original.
TEST(DefinicionObjeto, LecturasGuardadasPorElNombrePreguntado) {
    constexpr int kPropiedades = 150;  // past the size at which the table grows
    static const char* const tipos[] = {"CUR", "LNG", "STR"};
    clsDefinicionObjeto d;
    QStringList nombres;
    for (int i = 0; i < kPropiedades; ++i) {
        const QString campo = QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0'));
        nombres << campo;
        auto f = vb::Collection::create();
        f->Add(campo, QStringLiteral("CAMPO"));
        f->Add(QString::fromLatin1(tipos[i % 3]), QStringLiteral("TIPO"));
        f->Add(QString::number(100 + i), QStringLiteral("CONTADOR"));
        ASSERT_TRUE(d.booCargarPropiedad(f));
    }
    const auto comprobar = [](const clsDefinicionObjeto& def, const QString& nombre, int i) {
        SCOPED_TRACE(nombre.toStdString());
        EXPECT_EQ(def.strTipoMemoria(nombre), QString::fromLatin1(tipos[i % 3]));
        qsizetype posicion = 0;
        EXPECT_EQ(def.strTipoMemoria(nombre, posicion), QString::fromLatin1(tipos[i % 3]));
        EXPECT_EQ(posicion, i + 1);
        EXPECT_EQ(def.lngContador(nombre), 100 + i);
    };
    // A few first, then all (their readings kept while the first are), then the first again.
    for (int i = 0; i < 5; ++i) comprobar(d, nombres.at(i), i);
    for (int vez = 0; vez < 2; ++vez)
        for (int i = 0; i < kPropiedades; ++i) {
            comprobar(d, nombres.at(i), i);
            comprobar(d, QString(nombres.at(i).constData(), nombres.at(i).size()), i);
        }
    // Raw characters at one address, changed between questions.
    char16_t letras[] = u"P000";
    for (int i : {1, 2, 17, 1, 139, 2}) {
        letras[1] = char16_t(u'0' + i / 100);
        letras[2] = char16_t(u'0' + i / 10 % 10);
        letras[3] = char16_t(u'0' + i % 10);
        comprobar(d, QString::fromRawData(reinterpret_cast<const QChar*>(letras), 4), i);
    }
    EXPECT_EQ(d.strTipoMemoria(QStringLiteral("P005")), "STR");
    // A copy answers as the original, and the original still answers after
    // the copy has kept readings of its own.
    clsDefinicionObjeto copia(d);
    auto f = vb::Collection::create();
    f->Add(QStringLiteral("NUEVA"), QStringLiteral("CAMPO"));
    f->Add(QStringLiteral("LNG"), QStringLiteral("TIPO"));
    ASSERT_TRUE(copia.booCargarPropiedad(f));
    for (int i = 0; i < kPropiedades; ++i) {
        comprobar(copia, nombres.at(i), i);
        comprobar(d, nombres.at(i), i);
    }
    EXPECT_EQ(copia.strTipoMemoria(QStringLiteral("NUEVA")), "LNG");
}

// After the first instance made property by property without a box, new
// instances are copies of it: the same keys, values and types in the same
// order; writing into one leaves the next untouched; a row added is in the
// next; a property of unknown type shows its box on every instance.
TEST(DefinicionObjeto, InstanciasNuevasComoLaHechaPropiedadAPropiedad) {
    const auto fila = [](const char* campo, const char* tipo, const char* defecto) {
        auto f = vb::Collection::create();
        const std::pair<const char*, const char*> columnas[] = {
            {"CAMPO", campo}, {"TIPO", tipo}, {"TIPO_DATO", "IMPORTE"}, {"DECIMALES", "2"}, {"VAL_DEF", defecto}};
        for (const auto& [columna, valor] : columnas) f->Add(QString::fromUtf8(valor), QString::fromLatin1(columna));
        return f;
    };
    const auto texto = [](const QVariant& v) {
        return v.metaType() == QMetaType::fromType<vb::Currency>() ? QString::number(v.value<vb::Currency>().raw())
                                                                  : v.toString();
    };
    const auto iguales = [&](const vb::CollectionPtr& a, const vb::CollectionPtr& b) {
        ASSERT_EQ(a->Count(), b->Count());
        for (qsizetype i = 1; i <= a->Count(); ++i) {
            SCOPED_TRACE(a->KeyAt(i).toStdString());
            EXPECT_EQ(a->KeyAt(i), b->KeyAt(i));
            EXPECT_EQ(a->Item(i).metaType(), b->Item(i).metaType());
            EXPECT_EQ(texto(a->Item(i)), texto(b->Item(i)));
        }
    };
    clsDefinicionObjeto d;
    const char* filas[][3] = {{"MITAD", "CUR", "0.005"},    {"MENOS_MITAD", "CUR", "-0.005"}, {"NEGATIVO", "CUR", "-12.5"},
                              {"SIN_IMPORTE", "CUR", ""},   {"ENTERO", "LNG", "-7"},          {"SIN_ENTERO", "LNG", ""},
                              {"MARCA", "BOO", "S"},        {"TEXTO", "STR", "Año ñ €"},      {"VACIO", "STR", ""},
                              {"LARGO", "STR", "123456789012345678901234567890123456789012345678901234567890"}};
    for (const auto& f : filas) ASSERT_TRUE(d.booCargarPropiedad(fila(f[0], f[1], f[2])));

    auto primera = vb::Collection::create();
    ASSERT_TRUE(d.booCrearObjeto(primera));
    EXPECT_EQ(primera->Item("TEXTO").toString(), QString::fromUtf8("Año ñ €"));
    auto copia = vb::Collection::create();
    copia->Add(1, "SOBRA");
    ASSERT_TRUE(d.booCrearObjeto(copia));
    iguales(primera, copia);
    EXPECT_EQ(copia->IndexOf("largo"), 10);

    copia->Replace("ENTERO", 99);
    copia->Add(1, "OTRA");
    auto siguiente = vb::Collection::create();
    ASSERT_TRUE(d.booCrearObjeto(siguiente));
    iguales(primera, siguiente);

    ASSERT_TRUE(d.booCargarPropiedad(fila("NUEVA", "LNG", "3")));
    auto tras = vb::Collection::create();
    ASSERT_TRUE(d.booCrearObjeto(tras));
    EXPECT_EQ(tras->Count(), 11);
    EXPECT_EQ(tras->KeyAt(11), "NUEVA");
    EXPECT_EQ(tras->Item("nueva").toInt(), 3);

    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    clsDefinicionObjeto rara;
    ASSERT_TRUE(rara.booCargarPropiedad(fila("A", "LNG", "1")));
    ASSERT_TRUE(rara.booCargarPropiedad(fila("B", "XYZ", "1")));
    for (int vez = 0; vez < 2; ++vez) {
        h.answerMessage(ui::Answer::OK, "Propiedad de tipo desconocido 'XYZ'");
        auto i = vb::Collection::create();
        EXPECT_TRUE(rara.booCrearObjeto(i));
        EXPECT_EQ(i->Count(), 1);
    }
    EXPECT_EQ(h.messages().size(), 2u);
}

}  // namespace
