// The shipped format of the filing file against the shipped business objects.
#include "libs/printsupport/clsCampo_XML.h"
#include "libs/printsupport/clsGestor_XML.h"

#include "common/BFG_BAS.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/testmain/testsupport.h"

using testsupport::readFile;
using testsupport::TempFolder;

namespace {

// Null when the database has not been built, so each test asserts on it before its first query. In
// DAO's argument order false, true ask for shared, read-only access, which keeps the shipped file
// unchanged.
std::shared_ptr<dao::Database> definiciones() {
    const QString ruta = QStringLiteral(GQ_PROGRAM_DIR "/DU130R14.MDB");
    if (!QFile::exists(ruta)) return nullptr;
    return dao::DBEngine().OpenDatabase(ruta, false, true);
}

}  // namespace

// Joins two tables by hand: MI_OBJETOS gives the counter of each OBJETO.CAMPO pair, and an element
// that names an object must carry that same counter. The writer finds values by counter, under K_
// plus the number, so a difference would put another property's value into the element.
TEST(clsGestor_XML_datos, EveryValuedElementReadsTheCounterOfItsProperty) {
    auto db = definiciones();
    ASSERT_TRUE(db) << "the definitions database is not built";
    const vb::CollectionPtr objetos =
        BFG_BAS::colConsultaDAO(db, QStringLiteral("SELECT OBJETO, CAMPO, CONTADOR FROM MI_OBJETOS"));
    ASSERT_TRUE(objetos);
    ASSERT_GT(objetos->Count(), 0);
    QHash<QString, QString> contadores;
    for (const QVariant& v : *objetos) {
        const auto fila = vb::toCollection(v);
        contadores.insert(fila->Item("OBJETO").toString() + u'.' + fila->Item("CAMPO").toString(),
                          fila->Item("CONTADOR").toString());
    }
    const vb::CollectionPtr elementos = BFG_BAS::colConsultaDAO(
        db, QStringLiteral("SELECT * FROM MI_FORMATO_XML WHERE OBJETO <> '' ORDER BY ORDEN"));
    ASSERT_TRUE(elementos);
    // An empty result would let the loop below pass without checking anything.
    ASSERT_GT(elementos->Count(), 0);
    for (const QVariant& v : *elementos) {
        const auto fila = vb::toCollection(v);
        const QString propiedad = fila->Item("OBJETO").toString() + u'.' + fila->Item("PROPIEDAD").toString();
        SCOPED_TRACE((fila->Item("TIPO_REG").toString() + u' ' + fila->Item("NOMBRE").toString()).toStdString());
        // A missing property ends the test here, while a differing counter is only recorded and
        // the loop goes on to the next element.
        ASSERT_TRUE(contadores.contains(propiedad)) << propiedad.toStdString();
        EXPECT_EQ(fila->Item("CONTADOR").toString(), contadores.value(propiedad));
    }
}

TEST(clsGestor_XML_datos, AFullPrintMapIsWrittenWithoutAnUntreatedElement) {
    auto db = definiciones();
    ASSERT_TRUE(db) << "the definitions database is not built";
    // The print map in its filing form holds an entry for every property with
    // a counter; each gets a value of its own here so that it can be found.
    const vb::CollectionPtr objetos = BFG_BAS::colConsultaDAO(
        db, QStringLiteral("SELECT OBJETO, CAMPO, CONTADOR FROM MI_OBJETOS WHERE CONTADOR > 0"));
    ASSERT_TRUE(objetos);
    auto mapa = vb::Collection::create();
    for (const QVariant& v : *objetos) {
        const auto fila = vb::toCollection(v);
        // The value is the property's own name, so the output shows which counter was read:
        // element P28 must come out holding GP10_TOTAL.
        mapa->Add(fila->Item("CAMPO").toString(), QStringLiteral("K_") + fila->Item("CONTADOR").toString());
    }
    TempFolder dir;
    clsGestor_XML g;
    g.strVOVNET = dir.path(QStringLiteral("VOVNET.TXT"));
    g.lngMaxTamano = 2000000;
    ASSERT_TRUE(g.booCargarFormato(db, QStringLiteral("MI_FORMATO_XML")));
    EXPECT_EQ(g.colFormatos().Keys(), (QStringList{"RC", "R0", "RI", "RP"}));
    auto datos = vb::Collection::create();
    datos->Add(QStringLiteral("PDF130"));
    // The same map is passed as the declaration here and as the header below, so elements of both
    // kinds find their counters in it.
    g.AddDeclaracion(mapa, vb::Collection::create(), datos, false, QString(), 1);
    // The strict handler fails the test on any box, "Elemento no tratado:" included.
    ASSERT_TRUE(g.booGenerarFichero(dir.path(QStringLiteral("2015_T_1_12345678Z.130")), mapa, false, 1,
                                    QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("3"), true));
    // The filing file is zipped in this run, so the checks read the plain copy.
    const QByteArray copia = readFile(g.strVOVNET);
    EXPECT_TRUE(copia.contains("<NIF>XML_NIF</NIF>"));
    EXPECT_TRUE(copia.contains("<CMP ID='P28' IMP='S' PRC='S'>GP10_TOTAL</CMP>"));
    // The version parts 1, 0 and 3 take two digits each, which gives 010003.
    EXPECT_TRUE(copia.contains("<VERSION_PROGRAMA>VERSION</VERSION_PROGRAMA>\r\n<VERSION>010003</VERSION>"));
}
