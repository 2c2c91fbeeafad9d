// The form-130 checks of the real validation manager on the shipped rows: the
// percentages' bounds, the amounts' lengths and the empty declaration.
#include "programa.h"

#include "libs/errors/clsListaErrores.h"
#include "libs/validation130/clsGesVal130.h"

namespace {

// Adds the validation manager to the loaded databases. It works on the fixture's object manager,
// and each check writes its findings into a list made by the error manager.
class Validacion : public datos::Programa {
protected:
    void SetUp() override {
        datos::Programa::SetUp();
        // Stops here if the base SetUp failed, since its ASSERT only left that method.
        ASSERT_FALSE(HasFatalFailure());
        // Must come before any check, because hallazgos gets its lists from this manager.
        cargarErrores();
        ASSERT_TRUE(val.booInicializar(objetos, QStringLiteral("DECLARANTE"), QStringLiteral("DEC130")));
    }

    // The findings of the declaration's check, as "code field".
    QStringList hallazgos(const vb::CollectionPtr& declaracion) {
        auto lista = errores->objCrearListaErrores();
        const bool valida = val.booValidarDeclaracion(declaracion, *lista);
        // The returned flag and the list must agree: valid means no errors, invalid means at least
        // one.
        EXPECT_EQ(valida, lista->lngNumErrores() == 0);
        QStringList r;
        for (const QVariant& v : *lista->colErrores()) {
            const RegErrorPtr e = v.value<RegErrorPtr>();
            r << QString::number(e->lngCodigo) + u' ' + e->objCampo->strNombre;
        }
        return r;
    }

    // A new declaration of 2015 with one base amount: its percentages hold
    // their defaults, the lowest accepted values.
    vb::CollectionPtr nueva() {
        auto c = instancia("DEC130");
        poner("DEC130", c, "EJERCICIO", 2015);
        poner("DEC130", c, "PERIODO", QStringLiteral("1T"));
        // This amount keeps the declaration from being empty, which is an error of its own.
        importe(c, "GP1_RENDIMIENTO", "1000");
        return c;
    }

    clsGesVal130 val{false};
};

TEST_F(Validacion, TheShippedDeclarationsPass) {
    EXPECT_EQ(hallazgos(nueva()), QStringList());
    EXPECT_EQ(hallazgos(declaracionCompleta()), QStringList());
    auto lista = errores->objCrearListaErrores();
    EXPECT_TRUE(val.booValidarDeclarante(declarante(), *lista));
}

// Below the minimum gives code 2 and above 100 gives code 4, while exactly 100 passes. The low
// cases lie 0.01 under their bound, such as 4.99 against 5.
TEST_F(Validacion, PercentagesOutsideTheirBounds) {
    const struct {
        const char* propiedad;
        const char* valor;
        QStringList esperado;
    } casos[] = {
        {"GP1_PORCENTAJE", "4.99", {"2 GP1_PORCENTAJE"}},
        {"GP1_PORCENTAJE", "100.01", {"4 GP1_PORCENTAJE"}},
        {"GP2_PORCENTAJE", "19.99", {"2 GP2_PORCENTAJE"}},
        {"GP5_PORCENTAJE", "1.99", {"2 GP5_PORCENTAJE"}},
        {"GP7_PORCENTAJE", "0.49", {"2 GP7_PORCENTAJE"}},
        {"GP8_PORCENTAJE", "0.24", {"2 GP8_PORCENTAJE"}},
        {"GP8_PORCENTAJE", "100", {}},
    };
    for (const auto& c : casos) {
        // A fresh declaration for each case, so one bad percentage cannot add findings to the
        // next.
        auto d = nueva();
        importe(d, c.propiedad, c.valor);
        EXPECT_EQ(hallazgos(d), c.esperado) << c.propiedad << ' ' << c.valor;
    }
}

TEST_F(Validacion, AmountsAllZeroOrBeyondTheirLength) {
    auto vacia = nueva();
    // Clears the only amount nueva sets; the finding then names $GENERAL and not a box.
    importe(vacia, "GP1_RENDIMIENTO", "0");
    EXPECT_EQ(hallazgos(vacia), QStringList({"18 $GENERAL"}));

    // The largest amount of the box's length passes, a cent more does not.
    const QString nueves = QString(objetos->lngNumero("DEC130", "GP7_RETENCION") - 2, u'9') + ".99";
    auto mayor = nueva();
    importe(mayor, "GP7_RETENCION", nueves.toLatin1().constData());
    EXPECT_EQ(hallazgos(mayor), QStringList());
    // Gives the next cent as a power of ten. With a length of 5, nueves is "999.99", six
    // characters, so three zeros follow the 1: 1000.
    const QString unCentimoMas = u'1' + QString(nueves.size() - 3, u'0');
    importe(mayor, "GP7_RETENCION", unCentimoMas.toLatin1().constData());
    EXPECT_EQ(hallazgos(mayor), QStringList({"16 GP7_RETENCION"}));
}

// An empty string counts as missing and gives code 1 on the field itself.
TEST_F(Validacion, MandatoryDataOfTheDeclarationAndTheDeclarant) {
    auto sinPeriodo = nueva();
    poner("DEC130", sinPeriodo, "PERIODO", QString());
    EXPECT_EQ(hallazgos(sinPeriodo), QStringList({"1 PERIODO"}));

    auto d = declarante();
    poner("DECLARANTE", d, "NOMBRE", QString());
    auto lista = errores->objCrearListaErrores();
    EXPECT_FALSE(val.booValidarDeclarante(d, *lista));
    // Collections count from 1. Only the first finding is checked, so others may follow it.
    const RegErrorPtr primero = lista->colErrores()->Item(1).value<RegErrorPtr>();
    EXPECT_EQ(primero->lngCodigo, 1);
    EXPECT_EQ(primero->objCampo->strNombre, QStringLiteral("NOMBRE"));
}

}  // namespace
