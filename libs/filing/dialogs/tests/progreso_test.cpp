// The two progress windows: steps, limits, the restart, the fast finish and the drawn bar.
#include "libs/filing/dialogs/F_AVANCE.h"
#include "libs/filing/dialogs/frmProgreso.h"

#include "common/Twips.h"

#include "apoyo.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The name must be that of a QLabel in the window, as findChild gives null for any other.
QString Texto(QWidget& v, const char* nombre) {
    return v.findChild<QLabel*>(QString::fromLatin1(nombre))->text();
}

TEST(Avance, StepsBeforeTheLoadAreLostAndTheBarRestartsAtItsMaximum) {
    F_AVANCE v;
    v.lngMinimo(1);
    v.lngMaximo(3);
    v.booAutoReverse(true);
    v.strMensaje(QStringLiteral("antes"));
    // Until Mostrar is called a step changes neither the value nor the message. A text given
    // through strMensaje is kept, though, and shown later.
    v.Avanzar(QStringLiteral("perdido"));
    EXPECT_EQ(v.lngValorBarra(), 0);
    v.Mostrar();
    EXPECT_EQ(Texto(v, "lblMensaje"), QStringLiteral("antes"));
    QList<int> valores{v.lngValorBarra()};
    for (int i = 0; i < 4; ++i) {
        // This particular text leaves the message on the window as it was, which is why 'antes' is
        // still there after four steps.
        v.Avanzar(QStringLiteral("@@##~%"));
        valores.append(v.lngValorBarra());
    }
    // The bar opens at its minimum, 1, and steps to 2 and 3. The next step finds it at the
    // maximum, goes back to 1 and adds its own 1, giving 2, and the last one gives 3.
    EXPECT_EQ(valores, QList<int>({1, 2, 3, 2, 3}));
    EXPECT_EQ(Texto(v, "lblMensaje"), QStringLiteral("antes"));
    EXPECT_EQ(v.findChild<QProgressBar*>(QStringLiteral("Pgb"))->value(), 3);
    v.Descargar(true);  // the fast finish turns the restart off and ends
    EXPECT_FALSE(v.booCargado());
}

TEST(Avance, TheFastFinishFillsTheBarAndStopsWhenAStepRaisesNothing) {
    struct Caso {
        int incremento;
        int valorFinal;
    };
    // With steps of 3 the bar goes 1, 4, 7, 10 and ends at its maximum. Steps of 0 or -1 would
    // never get there, so the finish has to give up at 1 instead of looping for ever.
    for (const Caso c : {Caso{3, 10}, Caso{0, 1}, Caso{-1, 1}}) {
        F_AVANCE v;
        v.lngMinimo(1);
        v.lngMaximo(10);
        v.lngIncremento(c.incremento);
        v.Mostrar();
        v.Descargar(true);
        EXPECT_EQ(v.lngValorBarra(), c.valorFinal) << c.incremento;
        EXPECT_FALSE(v.isVisible());
    }
}

TEST(Avance, ARefusedMaximumKeepsThePreviousOneAndCancelOnlyRaisesTheFlag) {
    F_AVANCE v;
    v.lngMinimo(5);
    // A maximum equal to the minimum of 5 is refused and 100 stays in force, so the step of 500
    // below is held at 100.
    v.lngMaximo(5);
    v.booHabilitarCancelar(true);
    v.strCancelar(QStringLiteral("Cancelar"));
    v.Mostrar();
    v.Incrementar(500, QStringLiteral("paso"));
    EXPECT_EQ(v.lngValorBarra(), 100);
    auto* cancelar = v.findChild<QPushButton*>(QStringLiteral("cmdCancelar"));
    EXPECT_EQ(cancelar->text(), QStringLiteral("Cancelar"));
    cancelar->click();
    EXPECT_TRUE(v.booCancelarPulsado());
    EXPECT_TRUE(v.booCargado());
    v.strTitulo(QStringLiteral("Transmisión"));
    testsupport::grabWindow(v, QStringLiteral("F_AVANCE"));
    v.close();  // the user closing it does not stop the caller, whose steps now do nothing
    // After the window is closed a step is ignored, message included: the label still reads
    // 'paso'.
    v.Incrementar(-50, QStringLiteral("tarde"));
    EXPECT_EQ(Texto(v, "lblMensaje"), QStringLiteral("paso"));
    // Clear takes back the pressed cancel, which closing the window had left set.
    v.Clear();
    EXPECT_FALSE(v.booCancelarPulsado());
    EXPECT_EQ(v.lngMaximo(), 100);
}

// Moving the bar without drawing it leaves the window as it was drawn, the
// value moved as Incrementar moves it (the restart at the end included),
// until Dibujar draws the message and the bar together.
TEST(Avance, TheBarMovesUndrawnUntilItIsDrawn) {
    // Both windows get the same limits and the same steps; w, which draws each one, gives the
    // values v must reach without drawing.
    F_AVANCE v;
    F_AVANCE w;
    for (F_AVANCE* a : {&v, &w}) {
        a->lngMinimo(1);
        a->lngMaximo(5);
        a->booAutoReverse(true);
        a->Mostrar();
    }
    auto* barra = v.findChild<QProgressBar*>(QStringLiteral("Pgb"));
    // The steps cover a plain move (1 to 3), one that would pass the maximum (3 plus 3 against 5),
    // the one after it and a negative one.
    for (qint32 paso : {2, 3, 1, -1}) {
        v.MoverBarra(paso);
        w.Incrementar(paso, QStringLiteral("@@##~%"));
        EXPECT_EQ(v.lngValorBarra(), w.lngValorBarra()) << paso;
        // The drawn bar still shows the opening value of 1 while the counted value moves on.
        EXPECT_EQ(barra->value(), 1) << paso;
    }
    v.Dibujar(QStringLiteral("hecho"));
    EXPECT_EQ(barra->value(), v.lngValorBarra());
    EXPECT_EQ(Texto(v, "lblMensaje"), QStringLiteral("hecho"));
    v.Descargar(false);
    v.MoverBarra(1);
    EXPECT_EQ(v.lngValorBarra(), w.lngValorBarra());  // closed, it moves no more
}

// With a total of 2 and an increment of 1, each step is worth half of the full width.
TEST(Progreso, TheBarCountsTowardItsTotalAndStopsPastTheTrack) {
    presentacion::frmProgreso v;
    v.lngIncremento(1);
    v.lngTotal(2);
    v.strTitulo(QStringLiteral("Presentación"));
    v.strProceso(QStringLiteral("perdido"));
    v.strMensaje(QStringLiteral("Preparando"));
    v.strCancelar(QStringLiteral("Cancelar"));
    v.Mostrar();
    testsupport::grabWindow(v, QStringLiteral("frmProgreso_inicio"));
    // What was set before it was shown is what it shows.
    EXPECT_EQ(v.windowTitle(), QStringLiteral("Presentación"));
    EXPECT_EQ(Texto(v, "lblProceso"), QStringLiteral("Preparando"));
    EXPECT_EQ(v.findChild<QPushButton*>(QStringLiteral("cmdCancelar"))->text(), QStringLiteral("Cancelar"));
    // Giving the cancel button a caption does not enable it.
    EXPECT_FALSE(v.findChild<QPushButton*>(QStringLiteral("cmdCancelar"))->isEnabled());
    EXPECT_EQ(Texto(v, "lblProcesoGeneral"), QString());
    EXPECT_TRUE(v.findChild<QLabel*>(QStringLiteral("lblProgreso"))->isHidden());
    // The full bar is 100 twips narrower than its track. The count may pass the total, but the bar
    // stops at 50 twips less than the track.
    const double lleno = presentacion::frmProgreso::kAnchoPista - 100;
    // The bar drawn is as wide as the count says, step after step.
    auto* barra = v.findChild<QLabel*>(QStringLiteral("lblProgreso"));
    v.Avanzar(QStringLiteral("uno"));
    EXPECT_DOUBLE_EQ(v.dblAnchoBarra(), lleno / 2);
    EXPECT_EQ(barra->width(), Twips::aPixeles(v.dblAnchoBarra()));
    EXPECT_FALSE(v.findChild<QLabel*>(QStringLiteral("lblProgreso"))->isHidden());
    v.Avanzar(QStringLiteral("dos"));
    EXPECT_DOUBLE_EQ(v.dblAnchoBarra(), lleno);
    EXPECT_EQ(barra->width(), Twips::aPixeles(lleno));
    testsupport::grabWindow(v, QStringLiteral("frmProgreso"));
    v.Avanzar(QStringLiteral("tres"));
    // Three steps out of two would make the bar one and a half times its full width, so the upper
    // limit applies. The count itself is not limited and reaches 3.
    EXPECT_DOUBLE_EQ(v.dblAnchoBarra(), presentacion::frmProgreso::kAnchoPista - 50);
    EXPECT_EQ(barra->width(), Twips::aPixeles(presentacion::frmProgreso::kAnchoPista - 50));
    // A negative step leaves the count at 3, but its message is still shown.
    v.Incrementar(-4, QStringLiteral("negativo"));
    EXPECT_EQ(v.lngCuenta(), 3);
    EXPECT_EQ(Texto(v, "lblProceso"), QStringLiteral("negativo"));
    v.Descargar();
    v.Avanzar(QStringLiteral("fuera"));
    EXPECT_EQ(v.lngCuenta(), 3);
}

// A total of zero can't serve as a divisor: the steps are counted and the width stays 0.
TEST(Progreso, ATotalOfZeroKeepsAnEmptyBar) {
    presentacion::frmProgreso v;
    v.lngIncremento(1);
    v.Mostrar();
    for (int i = 0; i < 3; ++i) v.Avanzar(QStringLiteral("paso"));
    EXPECT_EQ(v.lngCuenta(), 3);
    EXPECT_DOUBLE_EQ(v.dblAnchoBarra(), 0);
    // Setting a total starts the count again from 0, so it belongs before the steps it is to
    // measure.
    v.lngTotal(5);
    EXPECT_EQ(v.lngCuenta(), 0);
}

}  // namespace
