// The print-options dialog in each of its modes and both languages: every
// caption and box shows its whole text; each is grabbed for a look.
#include "libs/filing/dialogs/F_IMPRESORA.h"

#include "apoyo.h"
#include "libs/filing/dialogs/clsImpresoraActual.h"
#include "platform/testmain/textfit.h"
#include "platform/ui/qthandler.h"
#include "platform/ui/scriptedhandler.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

TEST(ImpresoraTextos, EveryTextFitsInEachModeAndBothLanguages) {
    QTemporaryDir dir;
    testsupport::ScopedEnv windows{"GQ130_WINDOWS_DIR", dir.filePath(QStringLiteral("windows"))};
    ui::ScriptedHandler h;
    ui::ScopedHandler scope{h};
    print::printers::ScopedStandIns impresoras({{QStringLiteral("Laser"),
                                                 dir.filePath(QStringLiteral("l.pdf"))}},
                                               QStringLiteral("Laser"));
    // The modes with each of the form's optional frames.
    struct Modo {
        const char* nombre;
        bool impresion, deuda, comple, hojas;
    };
    for (const char* idioma : {"C", "E"}) {
        for (const Modo m : {Modo{"impresion", true, false, false, false}, Modo{"impresion_deuda", true, true, false, false},
                             Modo{"impresion_complementaria", true, false, true, false},
                             Modo{"impresion_hojas", true, false, false, true}, Modo{"internet", false, false, false, true},
                             Modo{"impresion_todo", true, true, true, true}}) {
            const QString nombre = QStringLiteral("F_IMPRESORA_%1_%2").arg(QString::fromLatin1(m.nombre), idioma);
            SCOPED_TRACE(nombre.toStdString());
            F_IMPRESORA d(std::make_shared<clsImpresoraActual>(), [] { return true; });
            d.strIdioma(QString::fromLatin1(idioma));
            d.booImpresion(m.impresion);
            d.booHabilDeudaAplaza(m.deuda);
            d.booHabilCompleSustit(m.comple);
            d.booHabilImpHojasInternas(m.hojas);
            d.strFicPDF(QStringLiteral("/home/ana/GQ130/PDF/11111111H_130.PDF"));
            d.strValorParametro(QStringLiteral("FIN"), QStringLiteral("/home/ana/GQ130/Aurkezbide/130.130"));
            h.answerDialog([&](QDialog& dlg) {
                dlg.show();
                EXPECT_EQ(testsupport::textsThatDoNotFit(dlg).join('\n'), "");
                // Nothing paints over a frame's line.
                EXPECT_EQ(testsupport::childrenOverFrames(dlg).join('\n'), "");
                // The title bar has room for the whole title, and the frames
                // fill the window's width: no empty band beside them.
                EXPECT_GE(dlg.width(), ui::titleBarWidth(dlg.windowTitle())) << dlg.windowTitle().toStdString();
                for (QFrame* f : dlg.findChildren<QFrame*>(QStringLiteral("Fra"))) {
                    if (f->parentWidget() == &dlg && f->isVisible()) {
                        EXPECT_GE(f->geometry().right(), dlg.width() - 3) << f->property("Index").toInt();
                    }
                }
                // The chosen date, the box's whole text, starts clear of the ring
                // the box draws around it when it has the focus.
                auto* fecha = dlg.findChild<QLineEdit*>(QStringLiteral("Txt"));
                for (QLineEdit* t : dlg.findChildren<QLineEdit*>(QStringLiteral("Txt")))
                    if (t->property("Index").toInt() == 3) fecha = t;
                if (m.impresion) {
                    fecha->grab();
                    const QRect caret = fecha->inputMethodQuery(Qt::ImCursorRectangle).toRect();
                    const int inicio = caret.left() + caret.width() / 2 - fecha->fontMetrics().horizontalAdvance(fecha->text());
                    EXPECT_GE(inicio, 5) << fecha->text().toStdString();
                }
                testsupport::grabWindow(dlg, nombre);
                return int(QDialog::Rejected);
            });
            d.Mostrar();
        }
    }
}

}  // namespace
