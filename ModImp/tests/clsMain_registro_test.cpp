// The log of a run at each of its endings: every declaration closed, "098"
// or "099", whatever way the run ended; the filing writer's grave entry by its
// error code beside the closings; every entry of the type it is given; and the
// entries in declaration order, also when the closings waited for the output.
#include "ModImp/tests/clsMainFixtura.h"

namespace {

using ejecucion::Instalacion;

// A path below a regular file: nobody, root included, can create it.
QString bajoUnFichero(Instalacion& x, const QString& nombre) {
    return x.t.file(QStringLiteral("no_es_una_carpeta"), "x") + QLatin1Char('/') + nombre;
}

// "declaration code type reference" of every entry, in order.
QStringList entradas(const Instalacion& x) {
    QStringList out;
    for (const auto& e : x.log())
        out << QStringLiteral("%1 %2 %3 %4").arg(e.declaracion).arg(e.codigo, e.tipo, e.referencia).trimmed();
    return out;
}

// The declaration numbers of the entries never go back: the log is in declaration order.
bool enOrden(const Instalacion& x) {
    int ultima = 0;
    for (const auto& e : x.log()) {
        if (e.declaracion == 0) continue;
        if (e.declaracion < ultima) return false;
        ultima = e.declaracion;
    }
    return true;
}

TEST(MainRegistro, EachEndingOfARunClosesEveryDeclarationInOrderWithTheTypesItIsGiven) {
    const QString inicio = QStringLiteral("0 094 MEN ----------");
    struct Caso {
        const char* nombre;
        int declaraciones;
        int fallida;
        std::function<void(Instalacion&)> preparar;
        QStringList esperadas;
    };
    const Caso casos[] = {
        {"a PDF run that went well: no grave entry",
         3,
         0,
         [](Instalacion& x) { x.p.pdf = x.trabajo(QStringLiteral("salida.pdf")); },
         {inicio, "1 098 MEN REF0000001", "2 098 MEN REF0000002", "3 098 MEN REF0000003", "0 101 MEN"}},
        // The writer's own entry by its code (anything but too many declarations
        // or too big a file is "107"), and each declaration closed as not
        // processed after the entry naming the file.
        {"a filing file that cannot be written",
         3,
         0,
         [](Instalacion& x) {
             x.p.internet = bajoUnFichero(x, QStringLiteral("2015_T_1.130"));
             x.p.copiasInteresado = x.p.copiasAdministracion = QStringLiteral("0");
             x.p.pdf = x.trabajo(QStringLiteral("hoja.pdf"));
         },
         {inicio, "1 167 GRV REF0000001", "1 099 MEN REF0000001", "2 167 GRV REF0000002", "2 099 MEN REF0000002",
          "3 167 GRV REF0000003", "3 099 MEN REF0000003", "3 107 GRV ----------", "0 102 MEN"}},
        // Nothing is printed: every declaration of the data file is closed as not processed.
        {"neither a printer nor a PDF",
         3,
         0,
         [](Instalacion& x) {
             x.p.pdf.clear();
             x.p.impresora.clear();
         },
         {inicio, "0 168 GRV ----------", "1 099 MEN REF0000001", "2 099 MEN REF0000002", "3 099 MEN REF0000003",
          "0 102 MEN"}},
        // In a PDF run a failed declaration is logged (its own finding, then its
        // closing) and the others go on into the PDF.
        {"one declaration failing among five",
         5,
         3,
         [](Instalacion& x) { x.p.pdf = x.trabajo(QStringLiteral("salida.pdf")); },
         {inicio, "1 098 MEN REF0000001", "2 098 MEN REF0000002", "3 120 GRV", "3 099 MEN REF0000003",
          "4 098 MEN REF0000004", "5 098 MEN REF0000005", "0 101 MEN"}},
        // Cancelled at the second declaration: the run has no grave entry of its
        // own; the declaration cancelled leaves the grave entry of a
        // declaration that did not go through.
        {"a cancelled run",
         3,
         0,
         [](Instalacion& x) {
             x.p.pdf = x.trabajo(QStringLiteral("salida.pdf"));
             x.alCalcular = [&x](int numero) {
                 if (numero == 2) x.progreso.frmVentana().cmdCancelar->click();
             };
         },
         {inicio, "1 099 MEN REF0000001", "2 111 MEN REF0000002", "2 099 MEN REF0000002", "2 099 GRV REF0000002",
          "3 099 MEN REF0000003", "0 102 MEN"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Instalacion x;
        c.preparar(x);
        x.escribirParametros();
        x.escribirDatos(x.declaraciones(c.declaraciones, c.fallida));
        EXPECT_TRUE(x.ejecutar());
        EXPECT_EQ(entradas(x), c.esperadas) << x.textoLog();
        EXPECT_TRUE(enOrden(x)) << x.textoLog();
    }
}

// Lines the format cannot read and blank lines among the declarations: the
// run and the closing of the declarations it did not reach group them alike,
// so that every declaration is closed once, in order, under the number and
// reference the run gives it, whether the run reached it or not.
TEST(MainRegistro, LinesNoFormatReadsLeaveTheNumbersOfTheRunAndOfTheClosingInStep) {
    for (const bool cancelada : {false, true}) {
        SCOPED_TRACE(cancelada ? "cancelled at the second declaration" : "run to its end");
        Instalacion x;
        x.p.pdf = x.trabajo(QStringLiteral("salida.pdf"));
        if (cancelada)
            x.alCalcular = [&x](int numero) {
                if (numero == 2) x.progreso.frmVentana().cmdCancelar->click();
            };
        x.escribirParametros();
        QStringList lineas;
        for (int i = 1; i <= 3; ++i) {
            QStringList una = x.declaracion(ejecucion::nif(10000000 + i), QStringLiteral("DECLARANTE %1, PRUEBA").arg(i));
            // Within a declaration, after it, and a blank line.
            una.insert(2, QStringLiteral("ZZZ NO ES UN REGISTRO %1").arg(i));
            una << QStringLiteral("   ") << QStringLiteral("QQQ%1").arg(i);
            lineas += una;
        }
        x.escribirDatos(lineas);
        x.ejecutar();
        QStringList cierres;
        for (const auto& e : x.log())
            if ((e.codigo == u"098" || e.codigo == u"099") && e.tipo == u"MEN")
                cierres << QStringLiteral("%1 %2").arg(e.declaracion).arg(e.referencia);
        EXPECT_EQ(cierres, QStringList({"1 REF0000001", "2 REF0000002", "3 REF0000003"})) << x.textoLog();
        EXPECT_TRUE(enOrden(x)) << x.textoLog();
    }
}

}  // namespace
