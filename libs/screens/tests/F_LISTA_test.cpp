/*
 * Drives the pick list through the manager's public call, with a scripted handler standing in for
 * the user. Each test hands desplegar a function that inspects the open window, acts on it and
 * returns the dialog result; the test then checks what came back in the code and description.
 * Helpers build the entry lists and send mouse and key events directly to the widgets. The last
 * test skips the manager and loads a window by itself to check its layout.
 */
#include "common/Twips.h"
#include "libs/screens/F_LISTA.h"
#include "libs/screens/F_LISTA_EXTENDIDA.h"
#include "libs/screens/FlexGrid.h"
#include "libs/screens/clsGestorPantallas.h"
#include "platform/testmain/testsupport.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

// Each entry is a collection keyed by CODIGO, DES_CAS and DES_EUS, and the entries themselves are
// added without keys. The texts are decoded as UTF-8 because some descriptions have accents.
vb::CollectionPtr lista(std::initializer_list<std::tuple<const char*, const char*, const char*>> entradas) {
    auto l = vb::Collection::create();
    for (const auto& [codigo, cas, eus] : entradas) {
        auto e = vb::Collection::create();
        e->Add(QString::fromUtf8(codigo), QStringLiteral("CODIGO"));
        e->Add(QString::fromUtf8(cas), QStringLiteral("DES_CAS"));
        e->Add(QString::fromUtf8(eus), QStringLiteral("DES_EUS"));
        l->Add(e);
    }
    return l;
}

// Plain code texts, the form in which the hide and show lists are passed.
vb::CollectionPtr codigos(std::initializer_list<const char*> c) {
    auto l = vb::Collection::create();
    for (const char* x : c) l->Add(QString::fromLatin1(x));
    return l;
}

// Starts at row 0, so the expected lists below also state that the first entry sits in the grid's
// first row.
QStringList columna(const FlexGrid& g, int c) {
    QStringList t;
    for (int r = 0; r < g.Rows(); ++r) t << g.TextMatrix(r, c);
    return t;
}

// A click of the left button, as the window system delivers it.
void pulsar(QWidget* w, const QPoint& donde) {
    // The last but one argument is the set of buttons held after the event: the left one on press,
    // none on release, as Qt defines it.
    for (QEvent::Type tipo : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(tipo, donde, w->mapToGlobal(donde), Qt::LeftButton,
                      tipo == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers at once, so the effect can be checked on the next line without
        // running an event loop.
        QCoreApplication::sendEvent(w, &e);
    }
}

// Item views receive mouse events on their viewport, and visualItemRect is given in viewport
// coordinates, so the two fit together.
void pulsarCelda(FlexGrid& g, int fila, int columna) {
    pulsar(g.viewport(), g.visualItemRect(g.item(fila, columna)).center());
}

void tecla(QWidget* w, int codigo) {
    QKeyEvent e(QEvent::KeyPress, codigo, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// Shows the window before grabbing it, and leaves it shown.
void grabar(QWidget& w, const char* nombre) {
    const QString carpeta = QStringLiteral(GQ_BINARY_DIR "/grabs");
    QDir().mkpath(carpeta);
    w.show();
    EXPECT_TRUE(w.grab().save(carpeta + QLatin1Char('/') + QString::fromLatin1(nombre) + QStringLiteral(".png")));
}

// Gives each test a fresh manager and a handler that answers dialogs and messages from a script
// instead of a user.
class PickList : public ::testing::Test {
protected:
    // Runs the pick list, handing the window to `usar`, which returns the dialog's result.
    bool desplegar(const vb::CollectionPtr& l, QString& codigo, QString& descripcion,
                   const std::function<int(F_LISTA&)>& usar, bool extendida = false, const char* idioma = "C",
                   const vb::CollectionPtr& ocultar = nullptr, const vb::CollectionPtr& mostrar = nullptr) {
        // The answer must be registered before the call below, which opens the dialog. The cast to
        // a reference throws if the dialog is not an F_LISTA.
        h.answerDialog([&](QDialog& d) { return usar(dynamic_cast<F_LISTA&>(d)); });
        // The empty title selects the default one, and the zero sizes and empty option captions
        // leave those choices to the window. Sorting is allowed.
        return gestor.booDesplegarListaDescripciones(l, QString::fromLatin1(idioma), codigo, descripcion, QString(), 0, 0,
                                                     true, QString(), QString(), extendida, ocultar, mostrar);
    }

    // Clicks the accept button and reports the result the window itself set, so a refused
    // acceptance would show.
    static int aceptar(F_LISTA& w) {
        w.cmd(0)->click();
        return w.result();
    }

    // The handler is declared before the scope that refers to it, so it is constructed first and
    // destroyed last.
    ui::ScriptedHandler h;
    ui::ScopedHandler scope{h};
    clsGestorPantallas gestor;
};

// Ignoring case, "b" matches rows 1 and 2. Row 2 wins, so the description returned is "beta" and
// not "Beta".
TEST_F(PickList, PreselectsIgnoringCaseTheLastMatchWinning) {
    QString codigo = QStringLiteral("b");
    QString descripcion = QStringLiteral("antes");
    const bool aceptada = desplegar(lista({{"A", "Alfa", "Alfa"}, {"B", "Beta", "Beta"}, {"b", "beta", "beta"}}), codigo,
                                    descripcion, [](F_LISTA& w) {
                                        EXPECT_EQ(w.windowTitle(), QStringLiteral(" Korvanko Foru Aldundia"));
                                        EXPECT_EQ(w.cmd(0)->text(), QStringLiteral("&Aceptar"));
                                        EXPECT_EQ(w.opt(1)->text(), QStringLiteral("Ordenar por descripción"));
                                        // Rows count from 0: the third entry is row 2. ColSel 1 is
                                        // the description column.
                                        EXPECT_EQ(w.grdLista()->RowSel(), 2);
                                        EXPECT_EQ(w.grdLista()->ColSel(), 1);
                                        return aceptar(w);
                                    });
    EXPECT_TRUE(aceptada);
    EXPECT_EQ(codigo, QStringLiteral("b"));
    EXPECT_EQ(descripcion, QStringLiteral("beta"));
}

TEST_F(PickList, HideAndShowListsWithTheShowListDeciding) {
    QString codigo, descripcion;
    desplegar(lista({{"1", "Uno", "Bat"}, {"2", "Dos", "Bi"}, {"3", "Tres", "Hiru"}}), codigo, descripcion,
              [](F_LISTA& w) {
                  // Code 2 is on both lists and is shown, 1 is only hidden and drops out, and 3 is
                  // only on the show list and stays.
                  EXPECT_EQ(columna(*w.grdLista(), 0), QStringList({"2", "3"}));
                  EXPECT_EQ(columna(*w.grdLista(), 1), QStringList({"Bi", "Hiru"}));
                  EXPECT_EQ(w.cmd(1)->text(), QStringLiteral("&Utzi"));
                  EXPECT_EQ(w.opt(0)->text(), QStringLiteral("Ordenatu kodearen arabera"));
                  return aceptar(w);
              },
              false, "E", codigos({"2", "1"}), codigos({"2", "3"}));
    // No code was passed in and no row was picked, so accepting takes the first row shown.
    EXPECT_EQ(codigo, QStringLiteral("2"));
}

TEST_F(PickList, CancelEscapeAndTheCloseBoxGiveFalseAndEmptyTheCode) {
    // The cancel button, the Escape key and closing the window must all end the same way.
    const std::function<int(F_LISTA&)> maneras[] = {
        [](F_LISTA& w) { w.cmd(1)->click(); return w.result(); },
        [](F_LISTA& w) { tecla(&w, Qt::Key_Escape); return w.result(); },
        [](F_LISTA& w) { w.close(); return w.result(); },
    };
    for (const auto& manera : maneras) {
        // Both texts start filled, so finding them empty afterwards proves that they were cleared.
        QString codigo = QStringLiteral("1");
        QString descripcion = QStringLiteral("x");
        EXPECT_FALSE(desplegar(lista({{"1", "Uno", "Bat"}}), codigo, descripcion, manera));
        EXPECT_TRUE(codigo.isEmpty() && descripcion.isEmpty());
    }
}

TEST_F(PickList, AListShowingNoEntryAcceptsNothing) {
    // Two ways to show nothing: a list with no entries, and a list whose entries are all hidden.
    for (const auto& [l, ocultar] : {std::pair{lista({}), vb::CollectionPtr()},
                                     std::pair{lista({{"1", "Uno", "Bat"}, {"2", "Dos", "Bi"}}), codigos({"1", "2"})}}) {
        QString codigo = QStringLiteral("1"), descripcion;
        const bool aceptada = desplegar(l, codigo, descripcion, [](F_LISTA& w) {
            EXPECT_FALSE(w.cmd(0)->isEnabled());
            EXPECT_FALSE(w.grdLista()->isEnabled());
            // The grid keeps one blank row even with nothing to show, so a row count of 1 does not
            // mean there is an entry.
            EXPECT_EQ(w.grdLista()->Rows(), 1);
            // Called directly because a click on the disabled button would do nothing; the window
            // itself must refuse to accept.
            w.Aceptar();
            return w.result();
        }, false, "C", ocultar);
        EXPECT_FALSE(aceptada);
        EXPECT_TRUE(codigo.isEmpty());
    }
}

TEST_F(PickList, SortingByCodeOrDescriptionAndAcceptingTheRowSelected) {
    QString codigo, descripcion;
    const bool aceptada = desplegar(
        lista({{"10", "Diez", "Hamar"}, {"2", "Dos", "Bi"}, {"1", "Uno", "Bat"}}), codigo, descripcion, [](F_LISTA& w) {
            w.opt(0)->click();
            // Codes sort by value: as text, "10" would come before "2".
            EXPECT_EQ(columna(*w.grdLista(), 0), QStringList({"1", "2", "10"}));
            w.opt(1)->click();
            // Sorting by description reorders the rows to 10, 2, 1, and the selection is then at
            // the top row.
            EXPECT_EQ(columna(*w.grdLista(), 1), QStringList({"Diez", "Dos", "Uno"}));
            EXPECT_EQ(w.grdLista()->RowSel(), 0);
            // The user picks the second row.
            pulsarCelda(*w.grdLista(), 1, 0);
            // The click was in column 0, yet ColSel is 1: the selection spans the row up to its
            // description.
            EXPECT_EQ(w.grdLista()->RowSel(), 1);
            EXPECT_EQ(w.grdLista()->ColSel(), 1);
            return aceptar(w);
        });
    EXPECT_TRUE(aceptada);
    // Row 1 after the last sort is "Dos", so its code is 2; in code order the same row would also
    // be 2, so the description sort is checked separately above.
    EXPECT_EQ(codigo, QStringLiteral("2"));
    EXPECT_EQ(descripcion, QStringLiteral("Dos"));
}

TEST_F(PickList, AWideDescriptionWidensItsColumn) {
    // 120 wide letters, far more than the standard column can hold.
    const QString larga(120, QLatin1Char('M'));
    QString codigo, descripcion;
    auto l = lista({{"1", "Uno", "Bat"}});
    desplegar(l, codigo, descripcion, [](F_LISTA& w) {
        // With a short description the columns keep their standard widths, in twips.
        EXPECT_EQ(w.grdLista()->ColWidth(1), 3500);
        EXPECT_EQ(w.grdLista()->ColWidth(0), 1000);
        return aceptar(w);
    });
    // Entries are numbered from 1. The text is replaced inside the same list, so the second run
    // differs from the first only in this description.
    l->collection(1)->Replace(QStringLiteral("DES_CAS"), larga);
    desplegar(l, codigo, descripcion, [](F_LISTA& w) {
        EXPECT_GT(w.grdLista()->ColWidth(1), 3500);
        // The width goes from twips to pixels before it is compared with the text's; one pixel is
        // allowed for rounding.
        EXPECT_GE(Twips::aPixeles(w.grdLista()->ColWidth(1)),
                  w.grdLista()->fontMetrics().horizontalAdvance(QString(120, QLatin1Char('M'))) - 1);
        grabar(w, "F_LISTA_ancha");
        return aceptar(w);
    });
}

// Follows the panel from the preselected entry to a clicked one, then opens its text in a message
// box.
TEST_F(PickList, TheExtendedPanelFollowsTheSelection) {
    QString codigo = QStringLiteral("2"), descripcion;
    desplegar(lista({{"1", "Primera descripción", "Lehena"}, {"2", "Segunda descripción, bastante más larga", "Bigarrena"}}),
              codigo, descripcion,
              [this](F_LISTA& w) {
                  // This cast also proves that asking for the extended list produced the extended
                  // window.
                  auto& e = dynamic_cast<F_LISTA_EXTENDIDA&>(w);
                  EXPECT_EQ(e.lblDescripcion()->text(), QStringLiteral("Segunda descripción, bastante más larga"));
                  grabar(w, "F_LISTA_EXTENDIDA");
                  pulsarCelda(*w.grdLista(), 0, 1);
                  EXPECT_EQ(e.lblDescripcion()->text(), QStringLiteral("Primera descripción"));
                  // The answer is queued before the click, since the click opens the box straight
                  // away and waits for a reply.
                  h.answerMessage(ui::Answer::OK, QStringLiteral("Primera descripción"));
                  pulsar(e.lblDescripcion(), QPoint(5, 5));
                  EXPECT_EQ(h.messages().back().title, QString());
                  EXPECT_EQ(h.messages().back().icon, ui::Icon::Information);
                  return aceptar(w);
              },
              true);
    // The code passed in was 2; the click on row 0 replaced it.
    EXPECT_EQ(codigo, QStringLiteral("1"));
}

TEST(F_LISTA, GrabbedAsDesigned) {
    // The window is built without the manager, so the test sets the fields itself, and does so
    // before Cargar, which fills the window from them.
    for (const char* idioma : {"C", "E"}) {
        F_LISTA w;
        w.strIdioma = QString::fromLatin1(idioma);
        w.Lista = lista({{"1", "Uno", "Bat"}, {"2", "Dos", "Bi"}, {"3", "Tres", "Hiru"}});
        w.strCodigo = QStringLiteral("2");
        w.Cargar();
        grabar(w, QString(QStringLiteral("F_LISTA_") + QLatin1String(idioma)).toLatin1().constData());
        // The design size is in twips: at 15 twips a pixel, 5415 by 4470 is 361 by 298 pixels.
        EXPECT_EQ(w.size(), Twips::aPixeles(5415, 4470));
        // The buttons keep off the right edge as the options keep off the left, and off each other.
        QList<QPushButton*> botones;
        // Both buttons share the object name "cmd", so they are collected by name and told apart
        // by position.
        for (QPushButton* b : w.findChildren<QPushButton*>())
            if (b->objectName() == QLatin1String("cmd")) botones << b;
        // ASSERT rather than EXPECT, because the checks below index both buttons.
        ASSERT_EQ(botones.size(), 2);
        // findChildren does not promise left-to-right order, so the buttons are sorted by x.
        std::sort(botones.begin(), botones.end(), [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
        // QRect::right() is x + width - 1, hence the extra 1. In a window 361 wide, a button at x
        // 260 and 90 wide has right() 349 and a gap of 361 - 349 - 1 = 11.
        EXPECT_EQ(w.width() - botones[1]->geometry().right() - 1, w.grdLista()->x()) << idioma;
        EXPECT_LT(botones[0]->geometry().right(), botones[1]->x()) << idioma;
    }
}

}  // namespace
