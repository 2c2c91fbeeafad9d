/*
 * Checks how faults found while verifying a record are noted and then replaced in its text. One
 * format is built in memory, and each test sends a record through a small pass object: the report
 * is given the record, the format's verification writes its notes into that report, and the
 * corrected text and the notices are read back from it. The report has to be initialised with the
 * record before the verification that fills it.
 */
#include "libs/files/ClsFormato.h"
#include "libs/files/clsInformeErrores.h"
#include "filas.h"

#include <gtest/gtest.h>

using filas::fila;

namespace {

// A (NUM 3, counter 5), B (NUM+- 4, counter 6), C (NE+ 2, no counter),
// then a table T of 3 rows of V (NUM 2).
ClsFormato formato() {
    ClsFormato f;
    f.strNombre("R02");
    f.booAgregarCampo(fila({{"NOMBRE", "A"}, {"TIPO_DATO", "NUM"}, {"LONGITUD", "3"}, {"CONTADOR", "5"},
                            {"DESCRIPCION", "Casilla A"}}),
                      "R02", "T");
    f.booAgregarCampo(fila({{"NOMBRE", "B"}, {"TIPO_DATO", "NUM+-"}, {"LONGITUD", "4"}, {"CONTADOR", "6"},
                            {"DESCRIPCION", "Casilla B"}, {"OBLIGATORIO", "S"}}),
                      "R02", "T");
    f.booAgregarCampo(fila({{"NOMBRE", "C"}, {"TIPO_DATO", "NE+"}, {"LONGITUD", "2"}}), "R02", "T");
    auto t = std::make_shared<clsTabla>();
    t->AsignarPropiedades(fila({{"NOMBRE", "T"}, {"TIPO_DATO", "3"}, {"LONGITUD", "1"}}));
    // The table goes in before its column, because the next call finds it by the name T.
    f.AgregarTabla(t);
    qint16 resto = 0;
    f.AgregarCampoTabla("T", fila({{"NOMBRE", "V"}, {"TIPO_DATO", "NUM"}, {"LONGITUD", "2"}, {"CONTADOR", "9"},
                                   {"DESCRIPCION", "Valor"}}),
                        "R02", "T", resto);
    f.booAgregar_LngIni_Campos();
    return f;
}

// Runs one correction pass as the processor does.
struct Pasada {
    clsInformeErrores informe;
    vb::Collection errores;
    vb::Collection avisos;
    QString corregido;

    Pasada(const ClsFormato& f, const QString& registro) {
        informe.Inicializar(f.strNombre(), registro);
        f.booVerificarRegistro(registro, errores, &informe, true);
        // With nothing corrected the original text is kept, so a record that has only notes passes
        // through unchanged and gives no notices.
        corregido = informe.lngCorregidos() > 0 ? informe.strRegistroCorregido() : registro;
        if (informe.lngCorregidos() > 0) informe.InformeModificaciones(avisos);
    }
};

TEST(clsInformeErrores, CleanRecordGivesNothing) {
    const ClsFormato f = formato();
    // A takes 001, B takes +012 with the sign counted in its 4, C takes *@+12# and the rows take
    // 01, 02 and 03: 3 + 4 + 6 + 6 = 19 characters.
    const QString bueno = "001+012*@+12#010203";
    ASSERT_EQ(bueno.size(), f.lnglongitud());
    Pasada p(f, bueno);
    EXPECT_TRUE(p.informe.colNotas().empty());
    EXPECT_EQ(p.corregido, bueno);
    EXPECT_EQ(p.avisos.Count(), 0);
}

TEST(clsInformeErrores, MissingMandatoryValueIsNotedNotCorrected) {
    const ClsFormato f = formato();
    // The record ends after A, so the mandatory B has no text at all.
    Pasada p(f, "001");
    ASSERT_GE(p.informe.colNotas().size(), 1u);
    const auto& nota = *p.informe.colNotas().front();
    EXPECT_EQ(nota.strCampo, "B");
    EXPECT_EQ(nota.lngError, 1);
    EXPECT_EQ(nota.strDesCas, "Falta dato obligatorio");
    EXPECT_EQ(nota.strDesEus, "@");
    EXPECT_FALSE(nota.booCorregido);
}

TEST(clsInformeErrores, FaultyFieldsAreReplacedByTheirDefaults) {
    const ClsFormato f = formato();
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    // 0x1 becomes 000, +0A2 becomes +000 and the AA of row 2 becomes 00. In C the wrong *# and X
    // are put back as *@ and #, and its value falls to +00 although +12 could be read.
    Pasada p(f, "0x1+0A2*#+12X01AA03");
    EXPECT_EQ(p.corregido, "000+000*@+00#010003");
    EXPECT_EQ(p.informe.lngCorregidos(), 5);  // A, B, C's prefix and suffix, V in row 2

    ASSERT_EQ(p.avisos.Count(), 3);  // C has no counter
    const auto primero = p.avisos.collection(1);
    EXPECT_EQ(primero->Item("ERROR_DESCRIPCION").toString(), "Contenido no numérico, se asume '000'.");
    EXPECT_EQ(primero->Item("CAMPO_DESCRIPCION").toString(), "Casilla A");
    EXPECT_EQ(primero->Item("CAMPO_VALOR").toString(), "0x1");
    EXPECT_EQ(p.avisos.collection(3)->Item("CAMPO_DESCRIPCION").toString(), "Valor");
    EXPECT_EQ(p.avisos.collection(3)->Item("CAMPO_VALOR").toString(), "AA");
}

TEST(clsInformeErrores, TableRowsAreCorrectedEachInItsPlace) {
    const ClsFormato f = formato();
    // The rows are 0A, 02 and B3. Rows count from 1, so the notes name 1 and 3, and row 2 keeps
    // its 02.
    Pasada p(f, "001+012*@+12#0A02B3");
    std::vector<long> filasAnotadas;
    for (const auto& n : p.informe.colNotas()) filasAnotadas.push_back(n->lngFila);
    EXPECT_EQ(filasAnotadas, (std::vector<long>{1, 3}));
    EXPECT_EQ(p.corregido, "001+012*@+12#000200");
}

}  // namespace
