/*
 * Drives the desktop handler with real windows. Message and input boxes block the caller in their
 * own event loop, so each test queues a zero timer beforehand that inspects the box and presses or
 * closes it from inside that loop. The wait window works the other way round: keepWaiting returns
 * at once, and the test calls it repeatedly with a growing waitedMs, as a waiting caller would.
 * The captions are process-wide state, so the test that changes them must restore them.
 */
#include "platform/ui/qthandler.h"

#include "platform/testmain/textfit.h"
#include "platform/ui/buttoncaptions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Once the desktop handler's box is up, presses its button captioned `pulsar`;
// a box without that caption is closed instead.
template <typename Ventana>
void pulsarCuandoSalga(const QString& pulsar) {
    // The text is captured by value, because this function has returned long before the timer
    // fires.
    QTimer::singleShot(0, [pulsar] {
        // If no modal window of the expected kind is active, nothing is pressed.
        auto* ventana = qobject_cast<Ventana*>(QApplication::activeModalWidget());
        if (!ventana) return;
        // The template keyword is needed because the type of ventana depends on the template
        // parameter.
        for (QAbstractButton* b : ventana->template findChildren<QAbstractButton*>())
            if (b->text() == pulsar) return b->click();
        // Closing ends the box's loop, so a missing caption shows up as a wrong answer and not as
        // a test that hangs.
        ventana->close();
    });
}

}  // namespace

TEST(QtHandler, BoxesAnswerThroughSpanishButtons) {
    struct Caso { ui::Buttons botones; QString pulsar; ui::Answer respuesta; };
    const Caso casos[] = {
        {ui::Buttons::YesNo, QStringLiteral("Sí"), ui::Answer::Yes},
        {ui::Buttons::YesNoCancel, QStringLiteral("Cancelar"), ui::Answer::Cancel},
        {ui::Buttons::OKCancel, QStringLiteral("Aceptar"), ui::Answer::OK},
        {ui::Buttons::AbortRetryIgnore, QStringLiteral("Omitir"), ui::Answer::Ignore},
        {ui::Buttons::RetryCancel, QStringLiteral("Reintentar"), ui::Answer::Retry},
    };
    ui::QtHandler handler;
    for (const auto& c : casos) {
        // Must come before messageBox, which returns only once the box has been answered.
        pulsarCuandoSalga<QMessageBox>(c.pulsar);
        ui::MessageRequest r;
        r.text = QStringLiteral("¿Desea continuar?");
        r.buttons = c.botones;
        EXPECT_EQ(handler.messageBox(r), c.respuesta) << c.pulsar.toStdString();
    }
}

TEST(QtHandler, InputBoxOffersAceptarAndCancelar) {
    ui::QtHandler handler;
    ui::InputRequest r;
    r.prompt = QStringLiteral("Nombre");
    r.defaultText = QStringLiteral("valor");
    pulsarCuandoSalga<QInputDialog>(QStringLiteral("Aceptar"));
    // Accepted without typing, the box gives back its default text.
    EXPECT_EQ(handler.inputBox(r), std::optional<QString>(QStringLiteral("valor")));
    pulsarCuandoSalga<QInputDialog>(QStringLiteral("Cancelar"));
    EXPECT_EQ(handler.inputBox(r), std::nullopt);
}

// The program installs the captions of its language; the boxes show them and
// still answer by the button pressed.
TEST(QtHandler, BoxesAndInputBoxesCaptionTheirButtonsAsTheProgramInstalled) {
    // Restores the captions in its destructor, so later tests get the defaults whichever way this
    // one ends.
    struct Restaurar {
        ~Restaurar() { ui::setButtonCaptions(ui::defaultButtonCaptions()); }
    } restaurar;
    // The order is OK, Cancel, Abort, Retry, Ignore, Yes, No; the table below pairs each caption
    // with its answer.
    ui::setButtonCaptions({"Ados", "Utzi", "Abortatu", "Saiatu berriro", "Ez ikusi", "Bai", "Ez"});
    struct Caso { ui::Buttons botones; QStringList vistos; QString pulsar; ui::Answer respuesta; };
    const Caso casos[] = {
        {ui::Buttons::OK, {"Ados"}, "Ados", ui::Answer::OK},
        {ui::Buttons::YesNo, {"Bai", "Ez"}, "Ez", ui::Answer::No},
        {ui::Buttons::YesNoCancel, {"Bai", "Ez", "Utzi"}, "Bai", ui::Answer::Yes},
        {ui::Buttons::OKCancel, {"Ados", "Utzi"}, "Utzi", ui::Answer::Cancel},
        {ui::Buttons::AbortRetryIgnore, {"Abortatu", "Saiatu berriro", "Ez ikusi"}, "Ez ikusi", ui::Answer::Ignore},
        {ui::Buttons::RetryCancel, {"Saiatu berriro", "Utzi"}, "Saiatu berriro", ui::Answer::Retry},
    };
    ui::QtHandler handler;
    for (const auto& c : casos) {
        QStringList vistos;
        // Started before the pressing timer, so the captions are read while the box is still up.
        // The captures by reference hold because vistos and c outlive the blocking messageBox
        // call.
        QTimer::singleShot(0, [&vistos, &c] {
            if (auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                for (QAbstractButton* b : caja->buttons()) vistos << b->text();
                if (c.botones == ui::Buttons::YesNo) testsupport::grabWindow(*caja, QStringLiteral("QMessageBox_euskaraz"));
            }
        });
        pulsarCuandoSalga<QMessageBox>(c.pulsar);
        ui::MessageRequest r;
        r.text = QStringLiteral("Jarraitu nahi duzu?");
        r.buttons = c.botones;
        EXPECT_EQ(handler.messageBox(r), c.respuesta) << c.pulsar.toStdString();
        // Both lists are sorted, so the check covers which captions appear and not the order in
        // which the box lists its buttons.
        vistos.sort();
        QStringList esperados = c.vistos;
        esperados.sort();
        EXPECT_EQ(vistos, esperados);
    }
    ui::InputRequest r;
    r.defaultText = QStringLiteral("balioa");
    pulsarCuandoSalga<QInputDialog>(QStringLiteral("Ados"));
    EXPECT_EQ(handler.inputBox(r), std::optional<QString>(QStringLiteral("balioa")));
    // The handler is the same one as before, so finding "Cancelar" below shows that captions are
    // taken when a box is made and not when the handler is.
    ui::setButtonCaptions(ui::defaultButtonCaptions());
    pulsarCuandoSalga<QInputDialog>(QStringLiteral("Cancelar"));
    EXPECT_EQ(handler.inputBox(r), std::nullopt);
}

// A box stays in front of whatever is on screen, and is wide enough that the
// title bar shows its whole title, however short its text.
TEST(QtHandler, ABoxIsInFrontAndWideEnoughForItsTitle) {
    ui::QtHandler handler;
    for (const QString& titulo : {QStringLiteral("Opciones de Impresión"), QStringLiteral("Korvanko Foru Aldundia"),
                                 QStringLiteral("Inprimatzeko aukerak")}) {
        SCOPED_TRACE(titulo.toStdString());
        // Set from inside the timer. Without it, a box that never came up would skip the checks
        // and the test would still pass.
        bool vista = false;
        QTimer::singleShot(0, [&] {
            auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!caja) return ADD_FAILURE() << "no box";
            vista = true;
            EXPECT_TRUE(caja->windowFlags() & Qt::WindowStaysOnTopHint);
            // The width is measured in the title bar's font, made bold, and 100 pixels are added:
            // a title 180 pixels wide needs a box of at least 280.
            QFont barra = QApplication::font("QMdiSubWindowTitleBar");
            barra.setBold(true);
            EXPECT_GE(caja->width(), QFontMetrics(barra).horizontalAdvance(titulo) + 100) << caja->width();
            testsupport::grabWindow(*caja, "QMessageBox_titulo_" + QString(titulo).replace(' ', '_'));
            // Ends the modal loop; the answer is of no interest here.
            caja->close();
        });
        ui::MessageRequest r;
        r.text = QStringLiteral("Ok");
        r.title = titulo;
        handler.messageBox(r);
        EXPECT_TRUE(vista);
    }
    bool vista = false;
    QTimer::singleShot(0, [&] {
        auto* entrada = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!entrada) return ADD_FAILURE() << "no input box";
        vista = true;
        EXPECT_TRUE(entrada->windowFlags() & Qt::WindowStaysOnTopHint);
        entrada->reject();
    });
    handler.inputBox(ui::InputRequest{});
    EXPECT_TRUE(vista);
}

// The desktop's wait: nothing for its first moment, then a window that says
// what is waited for, whose button ends that wait (and closes the window);
// the next wait is not ended by it.
TEST(QtHandler, AWaitShowsAfterAMomentAndItsButtonEndsIt) {
    ui::QtHandler handler;
    // Finds the wait window by its object name, and only while it is visible, so a hidden window
    // counts as none.
    auto ventana = []() -> QWidget* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == u"ui.espera" && w->isVisible()) return w;
        return nullptr;
    };
    ui::WaitRequest r{QStringLiteral("Esperando a la base de datos"),
                      QStringLiteral("La base de datos /home/ana/GQ130/DA130D14.MDB está en uso en otro puesto."),
                      QStringLiteral("&Dejar de esperar"), 0};
    // The second pass repeats the whole wait with the same handler: waitedMs falls back to 0, and
    // the button pressed in the first pass must not end it.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        // The last value is one millisecond short of the limit, so the limit itself is the first
        // moment at which the window may show.
        for (int ms : {0, 100, ui::QtHandler::kShowWaitAfterMs - 1}) {
            r.waitedMs = ms;
            EXPECT_TRUE(handler.keepWaiting(r));
            EXPECT_EQ(ventana(), nullptr);
        }
        r.waitedMs = ui::QtHandler::kShowWaitAfterMs;
        EXPECT_TRUE(handler.keepWaiting(r));
        QWidget* w = ventana();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), r.title);
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("texto"))->text(), r.text);
        auto* parar = w->findChild<QPushButton*>(QStringLiteral("parar"));
        EXPECT_EQ(parar->text(), r.stopCaption);
        // The texts are joined into one string, so a failure names each one that is cut off.
        EXPECT_EQ(testsupport::textsThatDoNotFit(*w).join(u'\n'), QString());
        if (vez == 0) testsupport::grabWindow(*w, QStringLiteral("ui_espera"));
        r.waitedMs += 100;
        EXPECT_TRUE(handler.keepWaiting(r));
        // The press happens between two calls, so the wait learns of it only at the next
        // keepWaiting, which returns false and leaves no window visible.
        parar->click();
        r.waitedMs += 100;
        EXPECT_FALSE(handler.keepWaiting(r));
        EXPECT_EQ(ventana(), nullptr);
    }
}

// A handler that goes while its wait window is shown takes the window with it
// (its closing timer would call back into the handler that is gone), and a
// wait window deleted from outside is made again for the next wait.
TEST(QtHandler, AWaitWindowGoesWithItsHandlerAndComesBackWhenDeleted) {
    // Unlike the search in the test before, this one also finds hidden windows, so a null result
    // means that the window is gone and not merely hidden.
    auto ventana = []() -> QWidget* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == u"ui.espera") return w;
        return nullptr;
    };
    // The wait starts at the limit, so the very first call shows the window.
    ui::WaitRequest r{QStringLiteral("Esperando"), QStringLiteral("En uso."), QStringLiteral("&Dejar de esperar"),
                      ui::QtHandler::kShowWaitAfterMs};
    {
        ui::QtHandler handler;
        EXPECT_TRUE(handler.keepWaiting(r));
        ASSERT_NE(ventana(), nullptr);
    }
    EXPECT_EQ(ventana(), nullptr);
    // Events are served for 600 ms after the handler's end, so that a timer it had left behind
    // would come due here.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 600) QApplication::processEvents(QEventLoop::AllEvents, 50);

    ui::QtHandler handler;
    EXPECT_TRUE(handler.keepWaiting(r));
    // The handler is not told of this. Its next call must notice that the window is gone and build
    // another.
    delete ventana();
    r.waitedMs += 100;
    EXPECT_TRUE(handler.keepWaiting(r));
    QWidget* otra = ventana();
    ASSERT_NE(otra, nullptr);
    EXPECT_TRUE(otra->isVisible());
    otra->findChild<QPushButton*>(QStringLiteral("parar"))->click();
    r.waitedMs += 100;
    EXPECT_FALSE(handler.keepWaiting(r));
    // The window is only hidden once the wait has ended, so the pointer can still be read.
    EXPECT_FALSE(otra->isVisible());
}

// The wait window is kept alive from within the engine's wait: its button is
// heard, while the program's timers that came due meanwhile wait for the
// wait's end (each then runs once), so that nothing else runs a statement in
// the middle of the one that waits.
TEST(QtHandler, DuringAWaitOnlyTheWaitWindowIsServedAndTimersRunAfterIt) {
    ui::QtHandler handler;
    ui::WaitRequest r{QStringLiteral("Esperando"), QStringLiteral("En uso."), QStringLiteral("&Dejar de esperar"),
                      ui::QtHandler::kShowWaitAfterMs};
    bool esperando = true;
    int durante = 0;
    int despues = 0;
    QObject programa;
    // One counter for each phase: runs are counted in durante while esperando is true and in
    // despues afterwards.
    const auto anotar = [&] { ++(esperando ? durante : despues); };
    QTimer enseguida;
    enseguida.setSingleShot(true);
    enseguida.setInterval(0);
    QObject::connect(&enseguida, &QTimer::timeout, &programa, anotar);
    QTimer pronto;
    pronto.setSingleShot(true);
    pronto.setInterval(5);
    QObject::connect(&pronto, &QTimer::timeout, &programa, anotar);
    // Both timers, at 0 and 5 ms, come due during the first passes of the loop, which sleeps 10 ms
    // in each.
    enseguida.start();
    pronto.start();
    QPushButton* parar = nullptr;
    bool sigue = true;
    // The loop ends as soon as a call returns false, and after 20 passes at the latest, so an
    // unheard press can't hang the test.
    for (int vez = 0; vez < 20 && sigue; ++vez, r.waitedMs += 50) {
        sigue = handler.keepWaiting(r);
        QThread::msleep(10);
        if (!parar) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == u"ui.espera") parar = w->findChild<QPushButton*>(QStringLiteral("parar"));
            ASSERT_NE(parar, nullptr);
        }
        // The user's press, as the window system delivers it, halfway through.
        if (vez == 10) {
            // The events are posted and not sent, so they stay queued until keepWaiting itself
            // serves the window. Queued in pass 10, they have the nine passes left in which to
            // take effect.
            const QPointF centro = QRectF(parar->rect()).center();
            // A click needs both events. The left button is reported as held during the press and
            // no longer at the release. The queue takes ownership of the events.
            for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                QApplication::postEvent(parar, new QMouseEvent(t, centro, parar->mapToGlobal(centro), Qt::LeftButton,
                                                               t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                               Qt::NoModifier));
        }
    }
    // False only if the press was heard; otherwise the loop would have run out with sigue still
    // true.
    EXPECT_FALSE(sigue);
    EXPECT_EQ(durante, 0);
    // Must change before events are served again, or the delayed timers would be counted as run
    // during the wait.
    esperando = false;
    // Ordinary event processing now delivers the timers. Both are single-shot, so a total of 2
    // means one run each; ten short passes bound the time allowed.
    for (int vez = 0; vez < 10 && despues < 2; ++vez) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
    EXPECT_EQ(despues, 2);
}
