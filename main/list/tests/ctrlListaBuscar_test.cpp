// The search dialog and the search over all records of the list.
#include "main/list/tests/ctrlListaFixture.h"

#include "main/list/frmListaBuscar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

class BuscarFixture : public ListaFixture {
protected:
    void SetUp() override {
        ListaFixture::SetUp();
        definir({{1, "I", 1500, "C010_NIF", "STR", "DECL", "X", "NIF"},
                 {2, "I", 0, "C050_FECHA", "FE", "DECL", "", "Sin ancho"},
                 {3, "I", 3000, "C020_NOMBRE", "STR", "DECL", "", "Nombre"},
                 {4, "D", 1200, "C030_IMPORTE", "IMP", "DECL", "", "Importe"}});
        datos->ExecuteScript(QStringLiteral(
            "INSERT INTO DECL (C010_NIF, C020_NOMBRE, C030_IMPORTE) VALUES ('A1', 'GARCIA   ', 1234.5),"
            " ('A2', 'Pedro Garcia', 10), ('A3', NULL, NULL), ('A4', 'Garcia Lopez', 20), ('A5', 'Zubiri', 30);"));
        l = lista(2);
        l->CargarDatos(true, true);
    }
    frmListaBuscar* abrir() {
        l->findChild<QToolButton*>(QStringLiteral("cmdBuscar"))->click();
        return l->frmBuscar();
    }
    // Searches with the dialog: text, column label, mode; `siguiente` for search next.
    void buscar(frmListaBuscar* d, const QString& texto, const QString& columna, int modo, bool siguiente = false) {
        d->txtBuscar()->setText(texto);
        d->cboBuscar(0)->setCurrentIndex(d->cboBuscar(0)->findText(columna));
        d->cboBuscar(1)->setCurrentIndex(modo);
        d->cmdBuscar(siguiente ? 1 : 0)->click();
    }
    QString seleccionado() const {
        const QTreeWidgetItem* f = l->findChild<QTreeWidget*>(QStringLiteral("lsvLista"))->currentItem();
        return f ? f->text(0) : QStringLiteral("<ninguno>");
    }
    std::unique_ptr<ctrlLista> l;
};

TEST_F(BuscarFixture, ModosDeCoincidencia) {
    frmListaBuscar* d = abrir();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->cboBuscar(0)->count(), 3);
    EXPECT_EQ(d->cboBuscar(1)->itemText(0), "Cualquier parte del campo");
    EXPECT_FALSE(d->cmdBuscar(0)->isEnabled());
    struct Caso {
        const char* texto;
        int modo;
        int registro;  // the record selected afterwards
    };
    // From record 1 each time; a mode that does not match keeps the selection.
    for (const Caso c : {Caso{" garcia ", 1, 1}, Caso{"lopez", 0, 4}, Caso{"garcia", 2, 1}, Caso{"pedro", 2, 2},
                         Caso{"garcia lo", 2, 4}, Caso{"ZZZ", 0, 4}}) {
        SCOPED_TRACE(c.texto);
        buscar(d, QLatin1String(c.texto), QStringLiteral("Nombre"), c.modo);
        EXPECT_EQ(l->lngRegistroSeleccionado(), c.registro);
        EXPECT_EQ(d->Estado(), 4);
    }
    EXPECT_EQ(seleccionado(), "A4");
    EXPECT_EQ(l->lngPaginaActual(), 2);
}

TEST_F(BuscarFixture, SiguienteSinVueltaYPrimeroDesdeArriba) {
    frmListaBuscar* d = abrir();
    buscar(d, QStringLiteral("garcia"), QStringLiteral("Nombre"), 0);
    EXPECT_EQ(l->lngRegistroSeleccionado(), 1);
    buscar(d, QStringLiteral("garcia"), QStringLiteral("Nombre"), 0, true);
    EXPECT_EQ(l->lngRegistroSeleccionado(), 2);
    buscar(d, QStringLiteral("garcia"), QStringLiteral("Nombre"), 0, true);
    EXPECT_EQ(l->lngRegistroSeleccionado(), 4);
    buscar(d, QStringLiteral("garcia"), QStringLiteral("Nombre"), 0, true);
    EXPECT_EQ(l->lngRegistroSeleccionado(), 4);
    buscar(d, QStringLiteral("garcia"), QStringLiteral("Nombre"), 0);
    EXPECT_EQ(l->lngRegistroSeleccionado(), 1);
}

TEST_F(BuscarFixture, NuloNuncaEImportePorSuValorGuardado) {
    frmListaBuscar* d = abrir();
    l->SeleccionarFilaLista(nullptr, 5);
    buscar(d, QStringLiteral("1.234,50"), QStringLiteral("Importe"), 1);
    EXPECT_EQ(l->lngRegistroSeleccionado(), 1);
    // The selection is record 1; nothing else matches the shown form.
    buscar(d, QStringLiteral("1234,5"), QStringLiteral("Importe"), 1);
    EXPECT_EQ(l->lngRegistroSeleccionado(), 1);
    buscar(d, QStringLiteral("1234,5"), QStringLiteral("Importe"), 1, true);
    EXPECT_EQ(l->lngRegistroSeleccionado(), 1);
    buscar(d, QStringLiteral("30"), QStringLiteral("Importe"), 1);
    EXPECT_EQ(l->lngRegistroSeleccionado(), 5);
    buscar(d, QStringLiteral("a"), QStringLiteral("Nombre"), 0, true);
    EXPECT_EQ(l->lngRegistroSeleccionado(), 5);
}

TEST_F(BuscarFixture, CerrarSeleccionaYLaSiguienteAperturaRecuerda) {
    frmListaBuscar* d = abrir();
    int avisosSel = 0;
    QObject::connect(l.get(), &ctrlLista::ItemSelChange, [&] { ++avisosSel; });
    buscar(d, QStringLiteral("  zubiri "), QStringLiteral("Nombre"), 1);
    EXPECT_EQ(avisosSel, 0);
    d->cmdBuscar(2)->click();
    EXPECT_EQ(avisosSel, 1);
    EXPECT_EQ(nif(l->colElementoSeleccionado()), "A5");
    EXPECT_EQ(l->frmBuscar(), nullptr);

    // The column after the zero-width one is offered again, with the text trimmed in capitals.
    frmListaBuscar* otro = abrir();
    EXPECT_EQ(otro->cboBuscar(0)->currentText(), "Nombre");
    EXPECT_EQ(otro->txtBuscar()->text(), "ZUBIRI");
    EXPECT_EQ(otro->cboBuscar(1)->currentIndex(), 1);
    EXPECT_TRUE(otro->cmdBuscar(0)->isEnabled());
    // Closed by other means: the search ends as with its close button.
    otro->close();
    EXPECT_EQ(l->frmBuscar(), nullptr);
    EXPECT_EQ(avisosSel, 2);

    // The list's end closes an open dialog.
    abrir();
    l.reset();
}

namespace {

// Answers the boxes as scripted, and at the first one does what the user's
// other actions could do while a box is up.
class AlPrimerAviso : public ui::ScriptedHandler {
public:
    std::function<void()> accion;
    ui::Answer messageBox(const ui::MessageRequest& r) override {
        if (accion) std::exchange(accion, nullptr)();
        return ScriptedHandler::messageBox(r);
    }
};

}  // namespace

// A search that meets a record another workstation deleted says so in a box;
// the list loaded again while the box is up (its recordset replaced) ends the
// search without touching the recordset it went over (the sanitized build
// finds no freed memory read), and the next search goes over the new one.
TEST_F(BuscarFixture, UnaListaRecargadaDuranteElAvisoDeUnaBusquedaLaTermina) {
    frmListaBuscar* d = abrir();
    borrar(QStringLiteral("A3"));
    AlPrimerAviso h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK);
    h.accion = [this] { l->CargarDatos(true, true); };
    buscar(d, QStringLiteral("zubiri"), QStringLiteral("Nombre"), 0);
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages().at(0).title, "Error");
    EXPECT_FALSE(h.accion);
    buscar(d, QStringLiteral("zubiri"), QStringLiteral("Nombre"), 0);
    EXPECT_EQ(l->lngRegistroSeleccionado(), 4);
    EXPECT_EQ(seleccionado(), "A5");
}
