#include "libs/import/AvanceEspaciado.h"

#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

struct Ventana {
    qint32 minimo, maximo;
    bool autoReverse;
};

void Preparar(F_AVANCE& a, const Ventana& v) {
    a.lngMinimo(v.minimo);
    a.lngMaximo(v.maximo);
    a.booAutoReverse(v.autoReverse);
    a.Mostrar();
}

}  // namespace

// Steps gathered between two showings leave the window as the same steps given
// one by one do: the bar's value and its text, whatever the limits and steps.
TEST(AvanceEspaciado, GatheredStepsLeaveTheWindowAsSingleStepsDo) {
    struct Caso {
        const char* nombre;
        Ventana ventana;
        std::vector<qint32> pasos;
    };
    std::vector<qint32> cienUnos(100, 1);
    std::vector<qint32> bytes;
    for (int i = 0; i < 60; ++i) bytes.push_back(17 + i % 5);
    const std::vector<Caso> casos = {
        {"one per record up to the end, starting over", {1, 100, true}, cienUnos},
        {"one per record past the end, starting over", {1, 40, true}, cienUnos},
        {"one per record past the end, held", {1, 40, false}, cienUnos},
        {"bytes of lines up to the file's length", {1, 1160, false}, bytes},
        {"bytes of lines past a short maximum", {1, 500, true}, bytes},
        {"zero steps", {1, 10, true}, {0, 0, 0, 1, 0}},
        {"a negative step among others", {1, 100, true}, {5, 5, -3, 5, 5, -20, 2}},
        {"a maximum not above the minimum", {50, 20, true}, {1, 1, 1, 1}},
        {"one step over the whole bar", {1, 10, true}, {3, 100, 3}},
        {"the largest step", {1, 1000, false}, {1, std::numeric_limits<qint32>::max(), 1}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        for (int intervalo : {0, 1'000'000}) {
            SCOPED_TRACE(intervalo);
            F_AVANCE uno;
            F_AVANCE juntos;
            Preparar(uno, c.ventana);
            Preparar(juntos, c.ventana);
            AvanceEspaciado pasos(juntos, intervalo);
            int n = 0;
            // The text's maker may be called at a later step or at the flush:
            // what it reads lives as long as the steps do, as in the import.
            QString texto;
            for (qint32 p : c.pasos) {
                ++n;
                texto = QStringLiteral("%1/%2").arg(n).arg(c.pasos.size());
                uno.Incrementar(p, texto);
                pasos.Incrementar(p, [&] { return texto; });
            }
            pasos.Flush();
            EXPECT_EQ(juntos.lngValorBarra(), uno.lngValorBarra());
            const auto mensaje = [](F_AVANCE& a) { return a.findChild<QLabel*>(QStringLiteral("lblMensaje"))->text(); };
            EXPECT_EQ(mensaje(juntos), mensaje(uno));
            EXPECT_EQ(juntos.findChild<QProgressBar*>()->value(), uno.findChild<QProgressBar*>()->value());
        }
    }
}

// Between two showings nothing is drawn: neither the first step nor a step
// given on its own at the bar's end (where the window starts over) shows its
// text or moves the drawn bar before the interval has passed; the flush then
// draws the window as the single steps leave it.
TEST(AvanceEspaciado, NothingIsDrawnBetweenShowings) {
    for (const std::vector<qint32>& pasos : {std::vector<qint32>{1, 1, 1}, std::vector<qint32>{4, 5, 3, 2}}) {
        F_AVANCE uno;
        F_AVANCE juntos;
        Preparar(uno, {1, 10, true});
        Preparar(juntos, {1, 10, true});
        auto* barra = juntos.findChild<QProgressBar*>();
        auto* mensaje = juntos.findChild<QLabel*>(QStringLiteral("lblMensaje"));
        AvanceEspaciado espaciado(juntos, 1'000'000);
        for (qint32 p : pasos) {
            uno.Incrementar(p, QStringLiteral("paso"));
            EXPECT_FALSE(espaciado.Incrementar(p, [] { return QStringLiteral("paso"); }));
            EXPECT_EQ(barra->value(), 1);
            EXPECT_EQ(mensaje->text(), QString());
        }
        espaciado.Flush();
        EXPECT_EQ(barra->value(), uno.findChild<QProgressBar*>()->value());
        EXPECT_EQ(juntos.lngValorBarra(), uno.lngValorBarra());
        EXPECT_EQ(mensaje->text(), QStringLiteral("paso"));
    }
}
