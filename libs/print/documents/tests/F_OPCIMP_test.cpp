#include "apoyo.h"
#include "libs/print/documents/F_LISTA_PAGINAS.h"
#include "libs/print/documents/F_OPCIMP.h"
#include "platform/print/printers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using MotorImpresion::F_LISTA_PAGINAS;
using MotorImpresion::F_OPCIMP;

namespace {

struct Impresoras {
    testsupport::TempFolder tmp;
    // The default is the second printer, so falling back on the default can be told from falling
    // back on the first.
    print::printers::ScopedStandIns impresoras{{{"Oficina", tmp.path("oficina.pdf")}, {"Laser B", tmp.path("b.pdf")}},
                                               "Laser B"};
};

// Runs the options window, `usar` acting on it while it is open; false when it closed.
bool ejecutar(F_OPCIMP& v, ui::ScriptedHandler& h, const std::function<void(F_OPCIMP&)>& usar) {
    bool abierta = false;
    h.answerDialog([&](QDialog& d) {
        d.show();
        usar(static_cast<F_OPCIMP&>(d));
        // Read before the reject below, which would otherwise hide that the window had refused to
        // close.
        abierta = d.isVisible();
        // An action may leave the window open, either after a refusal or because it only looked at
        // a control; rejecting it here ends the dialog in both cases.
        if (abierta) d.reject();
        return d.result();
    });
    v.Mostrar();
    return abierta;
}

QList<int> numeros(const vb::CollectionPtr& c) {
    QList<int> out;
    // There is no null check, so this is only for windows whose colPaginas is set.
    for (const QVariant& v : *c) out << v.toInt();
    return out;
}

void nuevaOpcion(F_OPCIMP& v, int opcion) {
    // click() goes through the button's signals as a user's click does, which setChecked would not
    // fully do: it emits no clicked signal.
    apoyo::ctl<QRadioButton>(v, "optOpciones", opcion)->click();
}

}  // namespace

// Page lists and copies as typed, case by case on a document of 10 pages.
TEST(OpcionesImpresion, ListasDePaginasYCopias) {
    Impresoras impresoras;
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    const auto msg = apoyo::mensajes("C");
    const QString error = msg->strMensaje("ERROR_RANGO_IMPRESION");
    struct Caso {
        const char* rango;    // nullptr: the current-page option
        const char* copias;
        bool aceptado;
        // Order and repeats are kept as typed: "1, 5, 4-8" gives 1, 5 and then 4 to 8, with page 5
        // twice.
        QList<int> paginas;
        qint32 numCopias;
        // "ERROR" stands for the range message; "cmd_Click" is the title of the box raised when
        // the number of copies does not fit.
        const char* caja;     // the box expected, if any
    };
    // Halves round to the even neighbour, so "2.5" is page 2 and "3.5" is page 4. Copies are read
    // leniently: "ab" counts as 0, "1 0" as 10 and "-1" is passed through. 99999999999 exceeds the
    // 32-bit limit of 2147483647 and is refused in either box, each with its own message.
    const Caso casos[] = {
        {"1, 5, 4-8", "1", true, {1, 5, 4, 5, 6, 7, 8}, 1, nullptr},
        {"2 - 4,  ", "1", true, {2, 3, 4}, 1, nullptr},
        {"3, 1-3", "1", true, {3, 1, 2, 3}, 1, nullptr},
        {"2.5", "1", true, {2}, 1, nullptr},
        {"3.5", "1", true, {4}, 1, nullptr},
        {"", "1", false, {}, 0, "ERROR"},
        {",", "1", false, {}, 0, "ERROR"},
        {"1,,3", "1", false, {}, 0, "ERROR"},
        {"0", "1", false, {}, 0, "ERROR"},
        {"11", "1", false, {}, 0, "ERROR"},
        {"a", "1", false, {}, 0, "ERROR"},
        {"8-4", "1", false, {}, 0, "ERROR"},
        {"1-", "1", false, {}, 0, "ERROR"},
        {"-3", "1", false, {}, 0, "ERROR"},
        {"1-2-3", "1", false, {}, 0, "ERROR"},
        {"99999999999", "1", false, {}, 0, "ERROR"},
        {nullptr, "", true, {4}, 0, nullptr},
        {nullptr, "ab", true, {4}, 0, nullptr},
        {nullptr, "0", true, {4}, 0, nullptr},
        {nullptr, "-1", true, {4}, -1, nullptr},
        {nullptr, "2.5", true, {4}, 2, nullptr},
        {nullptr, "1 0", true, {4}, 10, nullptr},
        {nullptr, "99999999999", false, {}, 0, "cmd_Click"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.rango ? c.rango : "<actual>") + " / " + c.copias);
        h.clear();
        if (c.caja) h.answerMessage(ui::Answer::OK, QString::fromLatin1(c.caja) == "ERROR" ? error : QString());
        F_OPCIMP v;
        v.objGestorMensajes = msg;
        v.lngPaginaMin = 1;
        v.lngPaginaMax = 10;
        // The current page, 4, differs from both bounds, so the {4} expected of the current-page
        // cases cannot come from either of them.
        v.lngPaginaActual = 4;
        const bool abierta = ejecutar(v, h, [&](F_OPCIMP& d) {
            apoyo::ctl<QLineEdit>(d, "txtCopias")->setText(QString::fromLatin1(c.copias));
            // Cases without a range click no option, and so rely on the window opening with the
            // current page chosen.
            if (c.rango) {
                nuevaOpcion(d, 2);
                apoyo::ctl<QLineEdit>(d, "txtRango")->setText(QString::fromLatin1(c.rango));
            }
            d.cmd_Click(0);
        });
        EXPECT_EQ(abierta, c.caja != nullptr) << "a refusal keeps the window open";
        // An ASSERT, because the lines below index the first message and must not run when there
        // is none.
        ASSERT_EQ(h.messages().size(), c.caja ? 1u : 0u);
        if (c.caja && QString::fromLatin1(c.caja) == "cmd_Click") {
            EXPECT_EQ(h.messages()[0].title, "cmd_Click");
        }
        if (c.caja && QString::fromLatin1(c.caja) == "ERROR") {
            EXPECT_EQ(h.messages()[0].title, "");
        }
        EXPECT_EQ(v.booAceptar, c.aceptado);
        if (c.aceptado) {
            EXPECT_EQ(numeros(v.colPaginas), c.paginas);
            EXPECT_EQ(v.lngCopias, c.numCopias);
            EXPECT_EQ(v.strImpresora, "Laser B");
        }
    }
}

// The other options, the printers, the gates and the ways out.
TEST(OpcionesImpresion, OpcionesImpresorasYSalidas) {
    // Held by pointer so that the test can drop these printers halfway through and go on with
    // none.
    auto impresoras = std::make_unique<Impresoras>();
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    // Opens a window, lets usar act on it and returns it closed, so that the caller can read its
    // fields. Anything usar leaves open is rejected by ejecutar.
    auto abrir = [&](qint32 min, qint32 max, qint32 actual, const QString& impresora,
                     const std::function<void(F_OPCIMP&)>& usar) {
        auto v = std::make_unique<F_OPCIMP>();
        v->objGestorMensajes = apoyo::mensajes("C");
        v->lngPaginaMin = min;
        v->lngPaginaMax = max;
        v->lngPaginaActual = actual;
        v->strImpresora = impresora;
        ejecutar(*v, h, usar);
        return v;
    };
    auto aceptar = [](F_OPCIMP& d) { d.cmd_Click(0); };
    // The current page beyond the bounds: accepted, no pages. All pages: each once.
    EXPECT_TRUE(abrir(1, 3, 7, "", aceptar)->colPaginas->isEmpty());
    auto todas = abrir(1, 3, 2, "", [](F_OPCIMP& d) { nuevaOpcion(d, 1); d.cmd_Click(0); });
    EXPECT_EQ(numeros(todas->colPaginas), QList<int>({1, 2, 3}));
    // Printers: the one named, trimmed and in any case; the default for none; the first for an unknown one.
    for (const auto& [pedida, elegida] : {std::pair<const char*, const char*>{" oficina ", "Oficina"},
                                          {"", "Laser B"}, {"Desconocida", "Oficina"}}) {
        EXPECT_EQ(abrir(1, 3, 1, pedida, aceptar)->strImpresora, elegida) << pedida;
    }
    // Cancel and the close box: nothing accepted, no pages.
    for (const auto& salir : std::vector<std::function<void(F_OPCIMP&)>>{
             [](F_OPCIMP& d) { d.cmd_Click(1); }, [](F_OPCIMP& d) { d.close(); }}) {
        auto v = abrir(1, 3, 1, "", salir);
        EXPECT_FALSE(v->booAceptar);
        EXPECT_TRUE(v->colPaginas->isEmpty());
    }
    // The accept button's gates.
    auto aceptarActivo = [&](qint32 min, qint32 max) {
        bool activo = true;
        // The state is read without pressing anything, so it is ejecutar that closes the window.
        abrir(min, max, 1, "", [&](F_OPCIMP& d) { activo = apoyo::ctl<QPushButton>(d, "cmd", 0)->isEnabled(); });
        return activo;
    };
    EXPECT_TRUE(aceptarActivo(1, 3));
    // A minimum above the maximum leaves no page to print, and a minimum of 0 is refused below
    // even though the maximum is valid.
    EXPECT_FALSE(aceptarActivo(4, 3));
    EXPECT_FALSE(aceptarActivo(0, 3));
    impresoras.reset();
    print::printers::ScopedStandIns ninguna({}, QString());
    EXPECT_FALSE(aceptarActivo(1, 3)) << "no printer installed";
}

// The list button fills the page list with the rows ticked in the page picker.
TEST(OpcionesImpresion, ListaDePaginas) {
    Impresoras impresoras;
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    F_OPCIMP v;
    v.objGestorMensajes = apoyo::mensajes("C");
    v.lngPaginaMin = 1;
    v.lngPaginaMax = 5;
    v.lngPaginaActual = 1;
    v.colPaginasDocumento = apoyo::paginas(5);
    ejecutar(v, h, [&](F_OPCIMP& d) {
        QLineEdit* rango = apoyo::ctl<QLineEdit>(d, "txtRango");
        EXPECT_FALSE(rango->isEnabled());
        EXPECT_FALSE(apoyo::ctl<QPushButton>(d, "cmdRango")->isEnabled());
        nuevaOpcion(d, 2);
        EXPECT_TRUE(rango->isEnabled());
        EXPECT_TRUE(apoyo::ctl<QLabel>(d, "lblRango")->isEnabled());
        // Text typed beforehand shows that the picker's result replaces the box's content and is
        // not appended to it.
        rango->setText("2-5");
        // Queued from inside the options window's own callback, this answers the second dialog,
        // which opens on top when the list button is clicked.
        h.answerDialog([](QDialog& p) {
            p.show();
            auto* lista = apoyo::ctl<QTreeWidget>(p, "lvPaginas");
            EXPECT_EQ(lista->topLevelItem(0)->checkState(0), Qt::Unchecked) << "check boxes in selection mode";
            // Ticked as 4, 1, 3 but expected as "1, 3, 4", since the picker returns its rows in
            // list order.
            for (int fila : {4, 1, 3}) lista->topLevelItem(fila - 1)->setCheckState(0, Qt::Checked);
            static_cast<F_LISTA_PAGINAS&>(p).cmd_Click(0);
            return p.result();
        });
        apoyo::ctl<QPushButton>(d, "cmdRango")->click();
        EXPECT_EQ(rango->text(), "1, 3, 4");
        h.answerDialog([](QDialog& p) { p.show(); static_cast<F_LISTA_PAGINAS&>(p).cmd_Click(1); return p.result(); });
        apoyo::ctl<QPushButton>(d, "cmdRango")->click();
        EXPECT_EQ(rango->text(), "1, 3, 4") << "a cancelled picker leaves the text";
        d.cmd_Click(0);
    });
    // The text written by the picker goes through the same parsing as a typed range when the
    // window accepts.
    EXPECT_EQ(numeros(v.colPaginas), QList<int>({1, 3, 4}));
}

TEST(OpcionesImpresion, Retratos) {
    Impresoras impresoras;
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    for (const char* idioma : {"C", "E"}) {
        F_OPCIMP v;
        v.objGestorMensajes = apoyo::mensajes(idioma);
        v.lngPaginaMin = 1;
        v.lngPaginaMax = 3;
        v.lngPaginaActual = 1;
        ejecutar(v, h, [&](F_OPCIMP& d) {
            nuevaOpcion(d, 2);
            apoyo::ctl<QLineEdit>(d, "txtRango")->setText("1, 3");
            apoyo::retratar(d, QStringLiteral("F_OPCIMP_%1").arg(idioma));
            // Cancelling is enough, as only the look of the window and the absence of message
            // boxes matter here.
            d.cmd_Click(1);
        });
        EXPECT_TRUE(h.messages().empty()) << idioma;
    }
}
