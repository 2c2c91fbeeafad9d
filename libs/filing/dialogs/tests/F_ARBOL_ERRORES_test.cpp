// The error tree window: its nodes and pictures, and the listing it prints.
#include "libs/filing/dialogs/F_ARBOL_ERRORES.h"

#include "apoyo.h"
#include "libs/filing/dialogs/clsArbolErrores.h"
#include "libs/filing/dialogs/clsImpresoraActual.h"
#include "platform/ui/scriptedhandler.h"

#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class ArbolVentana : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString pdfOficina = dir.filePath(QStringLiteral("oficina.pdf"));
    QString pdfCaja = dir.filePath(QStringLiteral("caja.pdf"));
    ui::ScriptedHandler h;
    ui::ScopedHandler scope{h};
    print::printers::ScopedStandIns impresoras{
        {{QStringLiteral("Oficina"), pdfOficina}, {QStringLiteral("Caja"), pdfCaja}}, QStringLiteral("Caja")};
    std::shared_ptr<clsImpresoraActual> actual = std::make_shared<clsImpresoraActual>();
    clsArbolErrores arbol{actual};

    // Shows the tree's window and hands it to `mirar` instead of waiting for the user.
    void Mostrar(clsGesMSG& mensajes, const std::function<void(F_ARBOL_ERRORES&)>& mirar) {
        // The answer is queued before the window is opened. The cast relies on the next dialog
        // being the tree's window, so `mirar` must not be combined with a test that opens another
        // dialog first.
        h.answerDialog([&](QDialog& d) {
            mirar(static_cast<F_ARBOL_ERRORES&>(d));
            return int(QDialog::Accepted);
        });
        // With false the empty groups stay, which several tests need because they add groups
        // without lines.
        arbol.MostrarVentana(mensajes, false);
    }
    // Follows a path of node texts down from the top level, one text for each level. It gives
    // nullptr when a step is not found, and also for an empty path.
    static QTreeWidgetItem* Nodo(F_ARBOL_ERRORES& v, const QStringList& camino) {
        auto* t = v.findChild<QTreeWidget*>(QStringLiteral("Arbol"));
        QTreeWidgetItem* n = nullptr;
        for (const QString& texto : camino) {
            QTreeWidgetItem* siguiente = nullptr;
            const int hijos = n ? n->childCount() : t->topLevelItemCount();
            // The loop ends at the first match, so of two siblings with the same text the earlier
            // one is taken.
            for (int i = 0; i < hijos && !siguiente; ++i) {
                QTreeWidgetItem* c = n ? n->child(i) : t->topLevelItem(i);
                if (c->text(0) == texto) siguiente = c;
            }
            if (!siguiente) return nullptr;
            n = siguiente;
        }
        return n;
    }
};

// Checks the three things that decide a node's look: the group's type, whether it has a parent,
// and which of an error line's three texts are filled in.
TEST_F(ArbolVentana, NodesReadFieldMessageAndValueWithPicturesByTypeAndLevel) {
    auto mensajes = apoyo::Mensajes(dir);
    arbol.AgregarGrupo(QStringLiteral("Declaración 1"), QStringLiteral("D1"), QString(), true,
                       QStringLiteral("INFORMATIVO"));
    // "AVISO" is none of the types intImagen knows, so the group itself answers 0. The picture 2
    // expected below therefore comes from its place under D1, while "Sin tipo", also 0 but at the
    // top level, stays at 0.
    arbol.AgregarGrupo(QStringLiteral("Datos"), QStringLiteral("D1_A"), QStringLiteral("D1"), true,
                       QStringLiteral("AVISO"));
    arbol.AgregarGrupo(QStringLiteral("Sin tipo"), QStringLiteral("D2"), QString(), false, QString());
    // The four lines cover the ways a node text is put together: field, message and quoted value;
    // message alone, without a colon; field alone, ending in its colon; and nothing at all.
    arbol.booAgregarError(QStringLiteral("D1"), QStringLiteral("Falta"), QStringLiteral("NIF"), QStringLiteral("X"));
    arbol.booAgregarError(QStringLiteral("D1_A"), QStringLiteral("Solo mensaje"), {}, {});
    arbol.booAgregarError(QStringLiteral("D1_A"), {}, QStringLiteral("CAMPO"), {});
    arbol.booAgregarError(QStringLiteral("D2"), {}, {}, {});
    Mostrar(*mensajes, [&](F_ARBOL_ERRORES& v) {
        EXPECT_EQ(v.windowTitle(), QStringLiteral("Lista de errores"));
        auto* salir = v.findChild<QPushButton*>(QStringLiteral("cmd"));
        EXPECT_EQ(salir->property("Index").toInt(), 4);
        EXPECT_EQ(salir->text(), QStringLiteral("&Salir"));
        auto imagen = [&](const QStringList& camino) {
            QTreeWidgetItem* n = Nodo(v, camino);
            // A missing node gives -1, so that it cannot be mistaken for a node whose picture is
            // 0.
            return n ? n->data(0, F_ARBOL_ERRORES::kImagenRol).toInt() : -1;
        };
        EXPECT_EQ(imagen({"Declaración 1"}), 3);
        EXPECT_EQ(imagen({"Declaración 1", "NIF: Falta 'X'"}), 1);
        EXPECT_EQ(imagen({"Declaración 1", "Datos"}), 2);  // unknown type under a parent: the folder
        EXPECT_EQ(imagen({"Declaración 1", "Datos", "Solo mensaje"}), 1);
        EXPECT_EQ(imagen({"Declaración 1", "Datos", "CAMPO:"}), 1);
        EXPECT_EQ(imagen({"Sin tipo"}), 0);
        EXPECT_EQ(Nodo(v, {"Sin tipo"})->childCount(), 0);  // a line without text gets no node
        EXPECT_TRUE(Nodo(v, {"Declaración 1"})->isExpanded());
        EXPECT_FALSE(Nodo(v, {"Sin tipo"})->isExpanded());
        auto* combo = v.findChild<QComboBox*>(QStringLiteral("cboImpresoras"));
        EXPECT_EQ(combo->count(), 2);
        EXPECT_EQ(combo->currentText(), QStringLiteral("Caja"));
        v.show();
        testsupport::grabWindow(v, QStringLiteral("F_ARBOL_ERRORES"));
    });
}

TEST_F(ArbolVentana, ALongFindingScrollsSidewaysInsteadOfBeingCut) {
    auto mensajes = apoyo::Mensajes(dir);
    arbol.AgregarGrupo(QStringLiteral("Aitorpena 1"), QStringLiteral("D1"), QString(), true,
                       QStringLiteral("INFORMATIVO"));
    const QString largo = QStringLiteral("Ordaindu beharreko zenbatekoa ez dator bat aurreko aitorpenetan "
                                         "aitortutako zenbatekoekin eta ezin da aurkeztu");
    arbol.booAgregarError(QStringLiteral("D1"), largo, QStringLiteral("ZATIKAKO ORDAINKETA"),
                          QStringLiteral("1.234,50"));
    Mostrar(*mensajes, [&](F_ARBOL_ERRORES& v) {
        v.show();
        auto* t = v.findChild<QTreeWidget*>(QStringLiteral("Arbol"));
        QTreeWidgetItem* linea = Nodo(v, {"Aitorpena 1"})->child(0);
        ASSERT_NE(linea, nullptr);
        // The item's rectangle starts after the tree's indentation, so the column has to hold that
        // offset plus the full width of the text, not just the text.
        const QRect sitio = t->visualItemRect(linea);
        const int ancho = t->fontMetrics().horizontalAdvance(linea->text(0));
        EXPECT_GE(t->columnWidth(0), sitio.left() + ancho);
        // A maximum above 0 means that the contents are wider than the view, so there is something
        // to scroll to.
        EXPECT_GT(t->horizontalScrollBar()->maximum(), 0);
        testsupport::grabWindow(v, QStringLiteral("F_ARBOL_ERRORES_largo"));
    });
}

// A group whose parent key is unknown raises a box when it is added but still enters the
// collection, so it accepts a line. Loading the window then meets both again and raises one box
// for each.
TEST_F(ArbolVentana, AGroupUnderAMissingParentIsReportedWhileTheRestLoads) {
    auto mensajes = apoyo::Mensajes(dir, QStringLiteral("E"));
    arbol.AgregarGrupo(QStringLiteral("Bat"), QStringLiteral("A"), QString(), true, QString());
    h.answerMessage(ui::Answer::OK, QStringLiteral("No se encuentra el grupo padre"));
    arbol.AgregarGrupo(QStringLiteral("Huérfano"), QStringLiteral("H"), QStringLiteral("X"), true, QString());
    arbol.AgregarGrupo(QStringLiteral("Bi"), QStringLiteral("B"), QString(), true, QString());
    arbol.booAgregarError(QStringLiteral("H"), QStringLiteral("línea"), {}, {});
    // These two answers are for the boxes raised while the window loads; the one queued earlier
    // was used up by AgregarGrupo.
    h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK);
    Mostrar(*mensajes, [&](F_ARBOL_ERRORES& v) {
        EXPECT_EQ(v.windowTitle(), QStringLiteral("Akatsen zerrenda"));
        auto* t = v.findChild<QTreeWidget*>(QStringLiteral("Arbol"));
        // Only "Bat" and "Bi" become nodes. "Bi" was added after the orphan, so its presence shows
        // that loading went on past the failure.
        EXPECT_EQ(t->topLevelItemCount(), 2);
        testsupport::grabWindow(v, QStringLiteral("F_ARBOL_ERRORES_euskera"));
    });
    // The first title belongs to the box raised by AgregarGrupo, so the comparison starts at the
    // second.
    const QStringList titulos = testsupport::titles(h);
    EXPECT_EQ(titulos.mid(1), QStringList({"Form Load", "Form Load"}));  // the group, then its line
}

TEST_F(ArbolVentana, TheThousandAndFirstGroupIsLeftOut) {
    auto mensajes = apoyo::Mensajes(dir);
    for (int i = 1; i <= 1001; ++i) {
        arbol.AgregarGrupo(QStringLiteral("G%1").arg(i), QStringLiteral("G%1").arg(i), QString(), false, QString());
    }
    Mostrar(*mensajes, [&](F_ARBOL_ERRORES& v) {
        auto* t = v.findChild<QTreeWidget*>(QStringLiteral("Arbol"));
        ASSERT_EQ(t->topLevelItemCount(), 1000);
        // Index 999 is the thousandth node. Its text shows that the groups are taken in the order
        // added and that the one dropped is G1001.
        EXPECT_EQ(t->topLevelItem(999)->text(0), QStringLiteral("G1000"));
    });
}

// Adds what the listing tests need: a window they can question directly, and a tree with an exact
// number of listing lines.
class Listado : public ArbolVentana {
protected:
    // A window loaded over the tree, without showing it.
    std::unique_ptr<F_ARBOL_ERRORES> Ventana(clsGesMSG& mensajes) {
        auto v = std::make_unique<F_ARBOL_ERRORES>();
        // The message manager is handed over by address, so the caller has to keep it alive for as
        // long as it uses the window.
        v->objGestorMensajes(&mensajes);
        v->colErrores(arbol.colErrores());
        // The blanks around the model number are deliberate input: the header test expects "Modelo
        // 130" without them.
        v->strModelo(QStringLiteral(" 130 "));
        v->objImpresora(actual);
        // A fixed date and time make the headers comparable. Like the other settings, it is given
        // before Form_Load.
        v->FechaHora(QDate(2015, 4, 20), QTime(9, 5, 7));
        v->Form_Load();
        return v;
    }
    // Makes a listing of n lines: the group takes the first and the errors the rest. Counting from
    // 2 makes each error's number its position, so "línea 78" is the 78th line.
    void Lineas(int n) {
        arbol.AgregarGrupo(QStringLiteral("Grupo"), QStringLiteral("G"), QString(), true, QString());
        for (int i = 2; i <= n; ++i) {
            arbol.booAgregarError(QStringLiteral("G"), QStringLiteral("línea %1").arg(i), {}, {});
        }
    }
};

TEST_F(Listado, LongLinesBreakAtBlanksWithAHangingIndentAfterTheColon) {
    auto mensajes = apoyo::Mensajes(dir);
    // With its closing blank this is 100 characters; the 11 letters added next make 111, one more
    // than the 110 a line holds. The break falls at the blank, which stays at the end of the first
    // line.
    const QString cien = QString(99, QLatin1Char('a')) + QLatin1Char(' ');
    arbol.AgregarGrupo(cien + QStringLiteral("bbbbbbbbbbb"), QStringLiteral("A"), QString(), true, QString());
    // With no blank to break at, the 150 letters are cut at the full width: 110 on one line and 40
    // on the next.
    arbol.AgregarGrupo(QString(150, QLatin1Char('c')), QStringLiteral("B"), QString(), true, QString());
    QString largo;
    // 30 words of 8 characters make 240. With at most 96 beside the field name on the first line,
    // the rest needs more than one continuation line.
    for (int i = 0; i < 30; ++i) largo += QStringLiteral("palabra ");
    arbol.booAgregarError(QStringLiteral("B"), largo, QStringLiteral("CAMPO_1234"), {});
    arbol.AgregarGrupo(QStringLiteral("Hijo"), QStringLiteral("B_1"), QStringLiteral("B"), true, QString());
    arbol.booAgregarError(QStringLiteral("B_1"), QStringLiteral("m"), {}, {});
    arbol.AgregarGrupo(QStringLiteral("Otro"), QStringLiteral("C"), QString(), true, QString());
    const QStringList l = Ventana(*mensajes)->LineasListado();
    ASSERT_GE(l.size(), 8);
    EXPECT_EQ(l.at(0), cien);
    EXPECT_EQ(l.at(1), QStringLiteral("bbbbbbbbbbb"));
    EXPECT_EQ(l.at(2), QString(110, QLatin1Char('c')));
    EXPECT_EQ(l.at(3), QString(40, QLatin1Char('c')));
    // "  CAMPO_1234: palabra ...": the colon at 13, continuations after 14 blanks, at most 96 more.
    EXPECT_TRUE(l.at(4).startsWith(QStringLiteral("  CAMPO_1234: palabra")));
    EXPECT_LE(l.at(4).size(), 110);
    int i = 5;
    // The loop stops by itself at "  Hijo", which has only two leading blanks, and leaves `i` on
    // that line for the checks that follow.
    for (; l.at(i).startsWith(QString(14, QLatin1Char(' '))); ++i) {
        // A character other than a blank at position 14 shows that the blank at the break is not
        // carried over to the continuation line.
        EXPECT_FALSE(l.at(i).at(14).isSpace());
        EXPECT_LE(l.at(i).size() - 14, 96);
    }
    EXPECT_GT(i, 5);
    EXPECT_EQ(l.at(i), QStringLiteral("  Hijo"));
    EXPECT_EQ(l.at(i + 1), QStringLiteral("    m"));
    EXPECT_EQ(l.at(i + 2), QStringLiteral(" "));  // back from level 2 to a top-level group
    EXPECT_EQ(l.at(i + 3), QStringLiteral("Otro"));
}

TEST_F(Listado, TheListingStopsAfterFiveThousandNodes) {
    auto mensajes = apoyo::Mensajes(dir);
    // The tree takes 500 lines by default and would refuse the rest, so the limit is raised well
    // above what this test adds.
    arbol.lngNumeroMaximoErrores(6000);
    // The group and its 5000 errors make 5001 nodes, and the extra error makes 5002. The listing
    // keeps 5000 of them and adds the notice, which gives the 5001 lines expected.
    Lineas(5001);
    arbol.booAgregarError(QStringLiteral("G"), QStringLiteral("de más"), {}, {});
    const QStringList l = Ventana(*mensajes)->LineasListado();
    ASSERT_EQ(l.size(), 5001);
    EXPECT_EQ(l.last(), QStringLiteral("---------- Listado truncado por excesivo número de líneas -------------"));
}

TEST_F(Listado, PagesOfSeventyEightLinesUnderTheirHeaders) {
    struct Caso {
        int lineas;
        const char* idioma;
        int paginas;
    };
    // The two cases sit on either side of the page limit: 78 lines fill one page and the 79th
    // opens a second. Each also uses a different language, so both sets of header texts are
    // covered.
    for (const Caso c : {Caso{78, "C", 1}, Caso{79, "E", 2}}) {
        SCOPED_TRACE(c.lineas);
        // Both cases share the fixture's tree, and Lineas adds the group "G" each time, so the
        // tree starts afresh. The old PDF is removed too, so that the pages counted come from this
        // run.
        arbol.Inicializar();
        QFile::remove(pdfOficina);
        auto mensajes = apoyo::Mensajes(dir, QString::fromLatin1(c.idioma));
        Lineas(c.lineas);
        auto v = Ventana(*mensajes);
        auto* combo = v->findChild<QComboBox*>(QStringLiteral("cboImpresoras"));
        // The fixture's default is "Caja", so the first case really changes the printer. The
        // tree's shared printer object outlives each window and carries the choice into the next
        // case.
        combo->setCurrentText(QStringLiteral("Oficina"));
        v->cmdImprimir_Click();
        EXPECT_EQ(actual->strNombre(), QStringLiteral("Oficina"));  // the chosen printer stays current
        const QStringList paginas = apoyo::PaginasPdf(pdfOficina);
        ASSERT_EQ(paginas.size(), c.paginas);
        // The conversion to std::string makes this compare the text; two plain char pointers would
        // compare addresses.
        const bool cas = c.idioma == std::string("C");
        for (int p = 1; p <= c.paginas; ++p) {
            const QString pagina = paginas.at(p - 1);
            EXPECT_TRUE(pagina.contains(QStringLiteral("%1 %2/%3").arg(cas ? "Página" : "Orria").arg(p).arg(c.paginas)))
                << pagina.toStdString();
            EXPECT_TRUE(pagina.contains(cas ? QStringLiteral("Fecha 20/04/2015") : QStringLiteral("Data 20/04/2015")));
            EXPECT_TRUE(pagina.contains(cas ? QStringLiteral("Hora 09:05:07") : QStringLiteral("Ordua 09:05:07")));
            EXPECT_TRUE(pagina.contains(cas ? QStringLiteral("Modelo 130") : QStringLiteral("Eredua 130")));
            EXPECT_TRUE(pagina.contains(cas ? QStringLiteral("Lista de errores") : QStringLiteral("Akatsen zerrenda")));
        }
        EXPECT_TRUE(paginas.at(0).contains(QStringLiteral("línea 78")));
        if (c.paginas == 2) {
            EXPECT_TRUE(paginas.at(1).contains(QStringLiteral("línea 79")));
        }
    }
    // Nothing may have reached the default printer in either case, since "Oficina" was chosen
    // before printing.
    EXPECT_FALSE(QFile::exists(pdfCaja));
}

TEST_F(Listado, HeaderLinesHaveTheirFixedWidths) {
    auto mensajes = apoyo::Mensajes(dir);
    const QStringList c = Ventana(*mensajes)->Cabeceras(1, 2);
    ASSERT_EQ(c.size(), 8);
    EXPECT_EQ(c.at(0), QString(125, QLatin1Char('_')));
    EXPECT_EQ(c.at(2), QString(90, QLatin1Char(' ')) + QStringLiteral(" Fecha 20/04/2015"));
    // The 5 blanks, the title padded to 70 and the 15 blanks make 90, the same left part as the
    // date line. " Fecha " and "  Hora " are both 7 characters, so the date and the time start in
    // the same column.
    EXPECT_EQ(c.at(3), QString(5, QLatin1Char(' ')) + QStringLiteral("Lista de errores").leftJustified(70) +
                           QString(15, QLatin1Char(' ')) + QStringLiteral("  Hora 09:05:07"));
    EXPECT_EQ(c.at(4), QString(90, QLatin1Char(' ')) + QStringLiteral("Página 1/2"));
    EXPECT_EQ(c.at(5), QString(90, QLatin1Char(' ')) + QStringLiteral("Modelo 130"));
}

TEST_F(Listado, WithNoPrinterThePrintButtonIsOffAndSaysWhy) {
    Lineas(3);
    // First the opposite case, with printers installed: no explanation is shown on the button.
    EXPECT_TRUE(Ventana(*apoyo::Mensajes(dir))->findChild<QPushButton*>(QStringLiteral("cmdImprimir"))->toolTip().isEmpty());
    // From here on the list of printers is empty, but `actual` was built earlier and still holds
    // the name "Caja". The button therefore has to depend on what is installed, not on that name.
    print::printers::ScopedStandIns ninguna({}, QString());
    for (const auto& [idioma, porque] : {std::pair{"C", "No hay ninguna impresora instalada."},
                                         std::pair{"E", "Ez dago inprimagailurik instalatuta."}}) {
        auto mensajes = apoyo::Mensajes(dir, QString::fromLatin1(idioma));
        auto v = Ventana(*mensajes);
        auto* imprimir = v->findChild<QPushButton*>(QStringLiteral("cmdImprimir"));
        EXPECT_FALSE(imprimir->isEnabled());
        EXPECT_EQ(imprimir->toolTip(), QString::fromUtf8(porque));
        // Called directly, the handler is not held back by the disabled button, so this exercises
        // its own behaviour without a printer.
        v->cmdImprimir_Click();
        EXPECT_FALSE(QFile::exists(pdfOficina));
    }
}

}  // namespace
