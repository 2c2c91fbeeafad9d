/*
 * Drives the progress manager through its setters, then reads the labels, button and geometry of
 * the window it owns, reached through frmVentana(). Sizes are expected in twips and converted to
 * pixels before they are compared. The cancellation tests queue their answers on a scripted
 * handler first, because the question comes up inside click() or close(), and then check both
 * booCancelado() and whether the window is still there. The last test saves grabs of the window
 * and samples one pixel of the bar.
 */
#include "common/Twips.h"
#include "libs/printsupport/clsGestorProgreso.h"
#include "libs/printsupport/frmProgreso.h"
#include "platform/testmain/testsupport.h"
#include "platform/ui/scriptedhandler.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(clsGestorProgreso, PercentageMovesTheBarAndItsLabel) {
    clsGestorProgreso gestor;
    gestor.strIdioma(QStringLiteral("C"));
    gestor.Mostrar();
    const impresion::frmProgreso& f = gestor.frmVentana();
    struct Caso {
        const char* valor;
        double anchoTwips;
        const char* texto;  // nullptr: bar and label hidden
        // Entera centres the percentage on the full bar, Relleno on the filled part, and Inicio
        // starts it at the bar's left edge.
        enum { Entera, Inicio, Relleno } lugar;
        int leido;
    };
    const Caso casos[] = {
        {"150", 4995, "100%", Caso::Entera, 100},   {"0", 0, nullptr, Caso::Inicio, 0},
        {"3", 149.85, "3%", Caso::Inicio, 3},       {"50", 2497.5, "50%", Caso::Relleno, 50},
        {"33.3", 1663.335, "33,3%", Caso::Relleno, 33},
    };
    for (const Caso& c : casos) {
        gestor.curProgreso(testsupport::currency(c.valor));
        EXPECT_EQ(f.lblProgreso->width(), Twips::aPixeles(c.anchoTwips)) << c.valor;
        EXPECT_EQ(gestor.curProgreso(), vb::Currency(c.leido)) << c.valor;
        if (!c.texto) {
            EXPECT_TRUE(f.lblProgreso->isHidden());
            EXPECT_TRUE(f.lblPorcentajeProgreso->isHidden());
            // At zero the hidden label still goes back to the bar's left edge, so the position
            // from the previous value does not stay behind.
            EXPECT_EQ(f.lblPorcentajeProgreso->x(), f.lblProgreso->x());
            continue;
        }
        EXPECT_FALSE(f.lblPorcentajeProgreso->isHidden()) << c.valor;
        EXPECT_EQ(f.lblPorcentajeProgreso->text(), QString::fromLatin1(c.texto));
        // The label's width depends on its text and font, so half of it is measured here instead
        // of being written into the table.
        const double mitadTexto = Twips::aTwips(f.lblPorcentajeProgreso->width()) / 2;
        const double izquierda = c.lugar == Caso::Inicio    ? 60
                                 : c.lugar == Caso::Entera  ? 60 + 4995 / 2.0 - mitadTexto
                                                            : 60 + c.anchoTwips / 2 - mitadTexto;
        EXPECT_EQ(f.lblPorcentajeProgreso->x(), Twips::aPixeles(izquierda)) << c.valor;
    }
}

TEST(clsGestorProgreso, CancelButtonCaptionFollowsTheLanguage) {
    for (const auto& [idioma, texto] : {std::pair{"e", "&Ezeztatu"}, {" c ", "&Cancelar"}, {"", "&Ezeztatu"}}) {
        clsGestorProgreso gestor;
        gestor.strIdioma(QString::fromLatin1(idioma));
        gestor.strTituloProceso(QStringLiteral("Impresión"));
        EXPECT_EQ(gestor.frmVentana().cmdCancelar->text(), QString::fromLatin1(texto)) << idioma;
        EXPECT_EQ(gestor.frmVentana().windowTitle(), QStringLiteral("Impresión"));
    }
}

TEST(clsGestorProgreso, CancellingAsksUnderTheCaptionAndKeepsTheWindowUntilRelease) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    // Turns null when the window is destroyed, so the test can still ask about it after gestor has
    // gone out of scope.
    QPointer<impresion::frmProgreso> ventana;
    {
        clsGestorProgreso gestor;
        gestor.strIdioma(QStringLiteral("C"));
        gestor.strTituloProceso(QStringLiteral("Modelo 130"));
        gestor.strMensajeCancelacion(QStringLiteral("¿Cancelar la impresión?"));
        gestor.Mostrar();
        ventana = &gestor.frmVentana();
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

        h.answerMessage(ui::Answer::No, QStringLiteral("¿Cancelar la impresión?"));
        ventana->cmdCancelar->click();
        EXPECT_FALSE(gestor.booCancelado());
        EXPECT_TRUE(ventana->isVisible());
        EXPECT_EQ(h.messages().at(0).title, QStringLiteral("Modelo 130"));
        EXPECT_EQ(h.messages().at(0).icon, ui::Icon::Question);
        EXPECT_EQ(h.messages().at(0).buttons, ui::Buttons::YesNo);

        // Closed from the keyboard: the same question; No keeps the window.
        h.answerMessage(ui::Answer::No);
        ventana->close();
        EXPECT_TRUE(ventana->isVisible());
        EXPECT_FALSE(gestor.booCancelado());

        h.answerMessage(ui::Answer::Yes);
        // Yes through the button only raises the flag and the window stays up until gestor is
        // destroyed; Yes to a close of the window also hides it, as the next test shows.
        ventana->cmdCancelar->click();
        EXPECT_TRUE(gestor.booCancelado());
        EXPECT_TRUE(ventana->isVisible());
        EXPECT_EQ(h.messages().size(), 3u);
    }
    // Released: no question, the window gone and the pointer back to normal.
    EXPECT_TRUE(ventana.isNull());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// No cancellation message is set here, so the question has to come up with the manager's default
// text.
TEST(clsGestorProgreso, KeyboardCloseAnsweredYesCancelsAndCloses) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    clsGestorProgreso gestor;
    gestor.Mostrar();
    h.answerMessage(ui::Answer::Yes, QStringLiteral("¿Está Vd. seguro que desea cancelar el proceso?"));
    gestor.frmVentana().close();
    EXPECT_TRUE(gestor.booCancelado());
    EXPECT_FALSE(gestor.frmVentana().isVisible());
}

TEST(clsGestorProgreso, GrabbedWhileRunning) {
    clsGestorProgreso gestor;
    gestor.strIdioma(QStringLiteral("C"));
    gestor.strTituloProceso(QStringLiteral("Modelo 130 - Impresión"));
    gestor.curProgreso(vb::Currency(0));
    gestor.Mostrar();
    gestor.strProcesoEnCurso(QStringLiteral("Validación de la declaración"));
    gestor.strProcesoGeneral(QStringLiteral("Declaración 7"));
    const char* nombres[] = {"frmProgreso_50.png", "frmProgreso_3.png"};
    const int valores[] = {50, 3};
    // QImage::save does not create folders, so the path has to exist first.
    QDir().mkpath(QStringLiteral(GQ_BINARY_DIR "/capturas"));
    for (int i = 0; i < 2; ++i) {
        gestor.curProgreso(vb::Currency(valores[i]));
        const QImage imagen = gestor.frmVentana().grab().toImage();
        imagen.save(QStringLiteral(GQ_BINARY_DIR "/capturas/") + QString::fromLatin1(nombres[i]));
        // The filled part of the bar is pure blue below its percentage.
        const QLabel* barra = gestor.frmVentana().lblProgreso;
        // One pixel in from the left, the point lies inside the fill even at 3%, which is about 10
        // pixels wide at 96 dpi. It is mapped to window coordinates because the grab covers the
        // whole window.
        const QPoint dentro = barra->mapTo(&gestor.frmVentana(), QPoint(1, barra->height() - 2));
        EXPECT_EQ(imagen.pixelColor(dentro), QColor(0, 0, 255));
    }
}

}  // namespace
