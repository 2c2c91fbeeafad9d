/*
 * Runs data elements, held as collections of text lines, through ControlDatosReinvesion and
 * compares the lines it appends with the expected ones. The helpers build the input, make one call
 * and spell out an expected element. A recognised code brings two elements, a text label and then
 * a percentage whose code is three higher. The generator remembers which rows the page already
 * has, so the order of calls on one object matters until ClearRegistroPagina.
 */
#include "libs/print/formats/clsGenDatRein.h"
#include "platform/testmain/testsupport.h"

#include <gtest/gtest.h>

using testsupport::texts;

namespace {

vb::Collection partida(const QString& codigo) {
    vb::Collection c;
    c.Add(QString("<CODIGO>") + codigo + "</CODIGO>");
    c.Add(QString("<SECUENCIA>0</SECUENCIA>"));
    c.Add(QString("<VALOR></VALOR>"));
    return c;
}

// Collects into a new collection, so the result holds only what this call appended, while the rows
// remembered in g carry over to the next call.
QStringList extras(clsGenDatRein& g, const QString& codigo) {
    vb::Collection e;
    g.ControlDatosReinvesion(partida(codigo), e);
    return texts(e);
}

QStringList elemento(int codigo, const QString& valor, const QString& tipo, bool desglose) {
    QStringList l{"   <PARTIDA>", "      <CODIGO>" + QString::number(codigo) + "</CODIGO>"};
    if (desglose) l << "      <DESGLOSE>0</DESGLOSE>";
    l << "      <SECUENCIA>0</SECUENCIA>" << "      <VALOR>" + valor + "</VALOR>"
      << "      <TIPO>" + tipo + "</TIPO>" << "      <PX>0</PX>" << "      <PY>0</PY>" << "   </PARTIDA>";
    return l;
}

TEST(clsGenDatRein, OncePerPageLabelFirst) {
    clsGenDatRein g;
    g.strModelo("130");
    const QStringList fila0 = elemento(1814, "Hasta 31-12-1983", "TXT", false) + elemento(1817, "2.411", "PCT", false);
    EXPECT_EQ(extras(g, "1815"), fila0);
    EXPECT_EQ(extras(g, "1816"), QStringList());  // same row, same page
    // Codes 1815 and 1816 share the row labelled 1814, so the row comes out again only after this
    // call.
    g.ClearRegistroPagina();
    EXPECT_EQ(extras(g, "1816"), fila0);
    EXPECT_EQ(extras(g, "1821"), elemento(1820, "1984", "TXT", false) + elemento(1823, "2.190", "PCT", false));
}

TEST(clsGenDatRein, CodesAndModels) {
    struct Caso {
        const char* modelo;
        const char* codigo;
        // Rows lie six codes apart from 1814: code 1908 belongs to label 1904, fifteen rows on,
        // hence 1998. The codes of the label and the coefficient themselves, such as 1814 and
        // 1817, bring nothing.
        int etiqueta;  // 0: nothing appended
        const char* valor;
        const char* coeficiente;
    } casos[] = {
        {"220", "1815", 1814, "Hasta 31-12-1983", "2.411"},
        {"220 ", "1815", 1814, "Hasta 31-12-1983", "2.411"},  // not "220": no DESGLOSE
        {"130", "1814", 0, "", ""},
        {"130", "1817", 0, "", ""},
        {"130", "1813", 0, "", ""},
        {"130", "2000", 0, "", ""},
        {"130", "", 0, "", ""},
        {"130", "abc", 0, "", ""},
        {"130", " 1999 ", 1994, "2013", "1.000"},
        {"130", "1908", 1904, "1998", "1.360"},
        {"130", "1815.4", 1814, "Hasta 31-12-1983", "2.411"},
        {"130", "1815.6", 1814, "Hasta 31-12-1983", "2.411"},  // rounded to 1816
        {"130", "1817.5", 1814, "Hasta 31-12-1983", "2.411"},  // halves to even: 1818
    };
    // A new generator for each case, since a shared one would hold back row 1814 after its first
    // use.
    for (const Caso& c : casos) {
        clsGenDatRein g;
        g.strModelo(c.modelo);
        const bool desglose = QString(c.modelo) == "220";
        const QStringList esperado = c.etiqueta == 0 ? QStringList()
                                                     : elemento(c.etiqueta, c.valor, "TXT", desglose) +
                                                           elemento(c.etiqueta + 3, c.coeficiente, "PCT", desglose);
        EXPECT_EQ(extras(g, c.codigo), esperado) << c.modelo << "|" << c.codigo;
    }
}

// Only the CODIGO line counts, the last one when there are two; the value
// of the data box does not matter.
TEST(clsGenDatRein, TheElementsCodeDecides) {
    clsGenDatRein g;
    vb::Collection p;
    p.Add(QString("<CODIGO>1500</CODIGO>"));
    p.Add(QString("texto sin etiqueta"));
    p.Add(QString("<codigo>1821</codigo>"));
    p.Add(QString("<VALOR>0</VALOR>"));
    vb::Collection e;
    g.ControlDatosReinvesion(p, e);
    // Two elements of eight lines each: no model was set, so neither has a DESGLOSE line.
    ASSERT_EQ(e.Count(), 16);
    EXPECT_EQ(e.Item(2).toString(), "      <CODIGO>1820</CODIGO>");
}

}  // namespace
