/*
 * Defines an object with its properties, creates a set of values for it and reads the values back
 * as SQL text or checks them for missing data. The object must be added before its properties, and
 * each property carries a type, a default value and a separator that later steps rely on. Names
 * are found trimmed and without regard to case. Refusals are shown as message boxes, which a
 * scripted handler records for comparison.
 */
#include "libs/print/formats/clsMiniGesObj.h"

#include "platform/testmain/testsupport.h"
#include "platform/vb/conversion.h"
#include "platform/vb/currency.h"

using testsupport::texts;
using testsupport::titles;

namespace {

struct Gestor {
    MotorImpresion::clsMiniGesObj g;
    // The blanks and small letters are on purpose: the tests then find the object as CTL.
    Gestor() { EXPECT_TRUE(g.booAgregarObjeto(" ctl ", "Control", "T_CTL")); }
    bool propiedad(const char* nombre, const char* tipo, const char* defecto, const QString& separador,
                   bool obligatorio = false) {
        // The description is padded with blanks so that the test of mandatory values can see it
        // trimmed, as in "d T".
        QString campo;
        return g.booAgregarPropiedad("ctl", nombre, " d " + QString::fromLatin1(nombre) + " ", tipo, obligatorio,
                                     defecto, campo, separador);
    }
    QString atributo(const char* nombre, const char* clave) {
        // Goes straight through the nested collections, from object to properties to attribute, so
        // it shows what was stored and not what an accessor makes of it.
        const auto p = g.colObjetos()->collection("CTL")->collection("OBJ_PROPIEDADES")->collection(nombre);
        return vb::CStr(p->Item(clave));
    }
};

}  // namespace

TEST(MotorImpresion_clsMiniGesObj, DefiningProperties) {
    struct Caso {
        const char* nombre;
        const char* tipo;
        const char* defecto;
        QString separador;
        bool resultado;
        // Expected default as text. Those of the BOO and CUR types are made with CStr, the same
        // conversion that atributo uses.
        QString vdef;
        QString sep;
        QStringList cajas;
    };
    // With SIN_DEFINIR the type decides the separator: an apostrophe for STR and BOO, none for CUR
    // and LNG. An empty separator given outright, as for C, stays empty even for a BOO. A BOO
    // default of "x" or " S " counts as true, "SI" and the empty text as false. A blank CUR or
    // empty LNG default becomes zero, but "12AB" is refused.
    const std::vector<Caso> casos = {
        {"A", "str", " x ", "SIN_DEFINIR", true, " x ", "'", {}},
        {"B", "BOO", "x", "SIN_DEFINIR", true, vb::CStr(true), "'", {}},
        {"C", "BOO", " S ", "", true, vb::CStr(true), "", {}},
        {"D", "BOO", "SI", "SIN_DEFINIR", true, vb::CStr(false), "'", {}},
        {"E", "BOO", "", "SIN_DEFINIR", true, vb::CStr(false), "'", {}},
        {"F", "CUR", " ", "SIN_DEFINIR", true, vb::CStr(vb::Currency()), "", {}},
        {"G", "LNG", "", "SIN_DEFINIR", true, "0", "", {}},
        {"H", "LNG", "12AB", "SIN_DEFINIR", false, "", "", {"Agregar Propiedad"}},
        {"I", "dat", "", "SIN_DEFINIR", false, "", "", {""}},
        {"A", "STR", "otro", "", false, " x ", "'", {"Agregar Propiedad"}},
    };
    // Shared by all the cases, because the last one needs the first one's A to be there already.
    Gestor g;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.nombre) + c.tipo);
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        // Lets boxes through without a scripted answer; their titles are compared afterwards.
        h.setLenient();
        const QString separador = c.separador;
        QString campo;
        EXPECT_EQ(g.g.booAgregarPropiedad("ctl", c.nombre, "d", c.tipo, false, c.defecto, campo, separador), c.resultado);
        EXPECT_EQ(separador, c.separador);
        EXPECT_EQ(titles(h), c.cajas);
        if (c.cajas == QStringList{""}) {
            EXPECT_EQ(h.messages().at(0).text, "La propiedad 'I' tiene un tipo desconocido: 'DAT'.");
        }
        const bool existe = g.g.colObjetos()->collection("CTL")->collection("OBJ_PROPIEDADES")->Exists(c.nombre);
        // A refused property may not exist, so there is nothing to compare. The refused second A
        // does find the first one, whose default " x " must be unchanged.
        if (!existe) continue;
        EXPECT_EQ(campo.isEmpty() ? c.nombre : campo, QString::fromLatin1(c.nombre));
        EXPECT_EQ(g.atributo(c.nombre, "PR_VDEF"), c.vdef);
        EXPECT_EQ(g.atributo(c.nombre, "PR_SEPARADOR_BD"), c.sep);
    }
}

TEST(MotorImpresion_clsMiniGesObj, APropertyOfAnUndefinedObject) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.setLenient();
    MotorImpresion::clsMiniGesObj g;
    QString campo;
    EXPECT_FALSE(g.booAgregarPropiedad(" obj ", " prop ", "", "STR", false, "", campo, "SIN_DEFINIR"));
    // Two boxes for one refusal: the second, without a title, gives the reason.
    EXPECT_EQ(titles(h), (QStringList{"Agregar Propiedad", ""}));
    EXPECT_EQ(h.messages().at(1).text, "Antes de agregar la propiedad 'PROP', debe crear el objeto 'OBJ'.");
}

TEST(MotorImpresion_clsMiniGesObj, ValuesAsSqlText) {
    Gestor g;
    g.propiedad("T", "STR", "", "SIN_DEFINIR");
    g.propiedad("C", "CUR", "", "SIN_DEFINIR");
    g.propiedad("L", "LNG", "", "SIN_DEFINIR");
    g.propiedad("B", "BOO", "", "SIN_DEFINIR");
    vb::CollectionPtr valores;
    ASSERT_TRUE(g.g.booCrearObjeto("CTL", valores));
    // Read back below as O''Neill: the outer blanks go and the apostrophe is doubled for SQL, but
    // the separator is not put around it.
    g.g.strValor(valores, "CTL", "T", "  O'Neill  ");
    g.g.curValor(valores, "CTL", "C", vb::Currency::fromDouble(1234.5));
    g.g.lngValor(valores, "CTL", "L", 42);
    g.g.booValor(valores, "CTL", "B", true);
    EXPECT_EQ(g.g.strValorSQL(valores, "ctl", "t"), "O''Neill");
    EXPECT_EQ(g.g.strValorSQL(valores, "CTL", "C"), "1234.5");
    EXPECT_EQ(g.g.strValorSQL(valores, "CTL", "L"), "42");
    // A true value is written as S and a false one as an empty text, not as a number.
    EXPECT_EQ(g.g.strValorSQL(valores, "CTL", "B"), "S");
    g.g.booValor(valores, "CTL", "B", false);
    EXPECT_EQ(g.g.strValorSQL(valores, "CTL", "B"), "");
}

TEST(MotorImpresion_clsMiniGesObj, MandatoryValues) {
    Gestor g;
    g.propiedad("T", "STR", "", "SIN_DEFINIR", true);
    g.propiedad("N", "LNG", "", "SIN_DEFINIR", true);
    g.propiedad("B", "BOO", "", "SIN_DEFINIR", true);
    g.propiedad("C", "CUR", "", "SIN_DEFINIR", true);
    g.propiedad("X", "STR", "", "SIN_DEFINIR", false);
    vb::CollectionPtr valores;
    ASSERT_TRUE(g.g.booCrearObjeto("CTL", valores));
    // Less than one but not zero, so it counts as given.
    g.g.curValor(valores, "CTL", "C", vb::Currency::fromDouble(0.5));
    auto errores = vb::Collection::create();
    // An error from before the call: it must be gone afterwards, which is why two are expected and
    // not three.
    errores->Add(QStringLiteral("de antes"));
    EXPECT_FALSE(g.g.booValidarDatosObligatorios("CTL", valores, errores));
    ASSERT_EQ(errores->Count(), 2);
    QStringList campos;
    for (const QVariant& e : *errores) {
        const auto error = vb::toCollection(e);
        campos << error->Item("CAMPO").toString() + u'|' + error->Item("DESCRIPCION").toString() + u'|' +
                      error->Item("ERROR").toString();
    }
    // The empty text and the zero number are missing. The BOO left unset is not reported although
    // it is mandatory, and X is optional.
    EXPECT_EQ(campos, (QStringList{"T|d T|Falta dato obligatorio.", "N|d N|Falta dato obligatorio."}));
    g.g.strValor(valores, "CTL", "T", "t");
    g.g.lngValor(valores, "CTL", "N", 3);
    EXPECT_TRUE(g.g.booValidarDatosObligatorios("CTL", valores, errores));
    EXPECT_EQ(errores->Count(), 0);
}

TEST(MotorImpresion_clsMiniGesObj, PossibleValuesDefaultsAndErrors) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    Gestor g;
    g.propiedad("T", "STR", "def", "SIN_DEFINIR");
    EXPECT_TRUE(g.g.booAgregarValorPosible("CTL", "T", "a", "Uno"));
    // The value "a" is there already and case makes no difference, so "A" is refused and the first
    // description stays.
    h.answerMessage(ui::Answer::OK, QStringLiteral("Agregar Valor  (A,Otro).\r\n"));
    EXPECT_FALSE(g.g.booAgregarValorPosible("CTL", "T", "A", "Otro"));
    const auto posibles = g.g.colValoresPosibles("CTL", "T");
    ASSERT_EQ(posibles->Count(), 1);
    EXPECT_EQ(posibles->collection(1)->Item("DESCRIPCION").toString(), "Uno");
    EXPECT_EQ(g.g.strPropiedadValorDefecto("CTL", "T"), "def");
    // The property can be asked for by its position, counted from 1, as well as by name.
    EXPECT_EQ(g.g.strPropiedadValorDefecto("CTL", 1), "def");
    auto error = vb::Collection::create();
    // Without a DESCRIPCION the box shows the error alone; once it is added below, a line with the
    // field goes before it.
    error->Add(QStringLiteral("Mal"), QStringLiteral("ERROR"));
    h.answerMessage(ui::Answer::OK);
    g.g.MostrarError("Título", error);
    error->Add(QStringLiteral("Importe"), QStringLiteral("DESCRIPCION"));
    h.answerMessage(ui::Answer::OK);
    g.g.MostrarError("Título", error);
    // The first of the three is the box of the refused value.
    ASSERT_EQ(h.messages().size(), 3u);
    EXPECT_EQ(h.messages().at(1).text, "Error: Mal");
    EXPECT_EQ(h.messages().at(2).text, "Campo: Importe\r\nError: Mal");
    EXPECT_EQ(h.messages().at(2).title, "Título");
}
