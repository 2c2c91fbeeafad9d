#include "libs/additional/core/F_LISTA.h"
#include "libs/additional/core/tests/sesionabierta.h"
#include "libs/screens/FlexGrid.h"
#include "common/Twips.h"
#include "platform/print/printers.h"
#include "platform/ui/scriptedhandler.h"

#include <QCloseEvent>
#include <QPushButton>

using componente::SesionAbierta;

namespace {

class Lista : public SesionAbierta {
protected:
    // A shown list of the kind ("REQ", "REC", "REP").
    std::unique_ptr<adicional::F_LISTA> abrir(const char* tipo, const QString& nif = QString(),
                                              const QString& idioma = "C") {
        auto l = std::make_unique<adicional::F_LISTA>(globales);
        l->Inicializar(QString(tipo) == "REC", QString(tipo) == "REQ", QString(tipo) == "REP", nif, "Escrito", idioma);
        l->show();
        return l;
    }
    static QList<int> secuencias(adicional::F_LISTA& l) {
        QList<int> out;
        for (const QVariant& f : *l.Controlador().Datos()) out << f.value<vb::CollectionPtr>()->Item("SECUENCIA").toInt();
        return out;
    }
    static void seleccionar(adicional::F_LISTA& l, int secuencia) {
        const auto s = secuencias(l);
        l.Controlador().SeleccionarFilaGrid(*l.grdLista(), qint32(s.indexOf(secuencia) + 1));
    }
    static int seleccionada(adicional::F_LISTA& l) {
        return secuencias(l).value(l.Controlador().lngFilaSeleccionada() - 1, -1);
    }
};

}  // namespace

TEST_F(Lista, TheNifFilterAndTheSortOrder) {
    EXPECT_EQ(abrir("REQ")->Controlador().lngFilas(), 3);
    EXPECT_EQ(abrir("REP", "87654321X")->Controlador().lngFilas(), 1);
    auto l = abrir("REQ");
    // By name: ABAD (2) before GARCIA (1, 5).
    EXPECT_EQ(secuencias(*l).first(), 2);
    EXPECT_EQ(l->cmd(1)->text(), "Ordenar por NIF");
    seleccionar(*l, 5);
    l->cmd(1)->click();
    EXPECT_EQ(l->cmd(1)->text(), "Ordenar por nombre");
    EXPECT_EQ(secuencias(*l).last(), 2);
    EXPECT_EQ(seleccionada(*l), 5);
    l->cmd(1)->click();
    EXPECT_EQ(l->cmd(1)->text(), "Ordenar por NIF");
    EXPECT_EQ(secuencias(*l).first(), 2);
    EXPECT_EQ(seleccionada(*l), 5);
}

TEST_F(Lista, ColumnsByKindAndLanguage) {
    const struct {
        const char* tipo;
        const char* idioma;
        bool col5, col6, col7;
    } casos[] = {
        {"REQ", "C", true, false, true},  {"REC", "C", true, false, false}, {"REP", "E", false, true, false},
        {"REQ", "X", false, true, true},
    };
    for (const auto& c : casos) {
        auto l = abrir(c.tipo, QString(), c.idioma);
        FlexGrid* g = l->grdLista();
        EXPECT_EQ(g->ColWidth(4) > 0, c.col5) << c.tipo << c.idioma;
        EXPECT_EQ(g->ColWidth(5) > 0, c.col6) << c.tipo << c.idioma;
        EXPECT_EQ(g->ColWidth(6) > 0, c.col7) << c.tipo << c.idioma;
        EXPECT_EQ(g->ColWidth(7), 0);
        EXPECT_EQ(l->width(), Twips::aPixeles(c.col7 ? 9135 + 1500 : 9135)) << c.tipo;
    }
}

TEST_F(Lista, ModifyAndDoubleClickChooseExitAndCloseBoxDoNot) {
    auto l = abrir("REQ");
    seleccionar(*l, 5);
    l->cmd(2)->click();
    EXPECT_EQ(l->lngSecuencia, 5);
    EXPECT_EQ(l->result(), QDialog::Accepted);
    l = abrir("REQ");
    seleccionar(*l, 1);
    emit l->grdLista()->cellDoubleClicked(l->Controlador().lngFilaSeleccionada(), 0);
    EXPECT_EQ(l->lngSecuencia, 1);
    l = abrir("REQ");
    l->cmd(3)->click();
    EXPECT_EQ(l->lngSecuencia, 0);
    l = abrir("REQ");
    l->close();
    EXPECT_EQ(l->lngSecuencia, 0);
}

TEST_F(Lista, AnEmptyListOffersNothingAndShowsNoRow) {
    auto l = abrir("REC", "00000000T");
    EXPECT_EQ(l->Controlador().lngFilas(), 0);
    FlexGrid* g = l->grdLista();
    for (int r = 0; r < g->rowCount(); ++r) EXPECT_TRUE(g->isRowHidden(r)) << r;
    EXPECT_TRUE(g->selectedItems().isEmpty());
    for (int i : {0, 1, 2}) EXPECT_FALSE(l->cmd(i)->isEnabled()) << i;
    EXPECT_TRUE(l->cmd(3)->isEnabled());
    emit l->grdLista()->cellDoubleClicked(1, 0);
    EXPECT_EQ(l->lngSecuencia, 0);
    EXPECT_TRUE(l->isVisible());
}

TEST_F(Lista, TheListingPrintsLandscapeWithTitleAndCount) {
    testsupport::TempFolder tmp;
    const QString pdf = tmp.path("lista.pdf");
    print::printers::ScopedStandIns impresoras({{"Oficina", pdf}}, "Oficina");
    auto l = abrir("REQ", "12345678Z");
    l->cmd(0)->click();
    const QString texto = componente::textoPdf(pdf);
    EXPECT_TRUE(texto.contains("CONTESTACIONES A REQUERIMIENTOS")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Escritos guardados: 2", Qt::CaseInsensitive)) << texto.toStdString();
    EXPECT_TRUE(texto.contains("GARCIA LOPEZ ANA"));
    EXPECT_FALSE(texto.contains("ABAD RUIZ JUAN"));
    const QString info = componente::infoPdf(pdf);
    EXPECT_TRUE(info.contains("842 x 595")) << info.toStdString();
}

TEST_F(Lista, TheListingWithoutAPrinterSaysWhy) {
    print::printers::ScopedStandIns ninguna({}, QString());
    for (const auto& [idioma, texto, titulo] :
         {std::tuple{"C", "No hay ninguna impresora instalada.", "Opciones de impresión"},
          std::tuple{"E", "Ez dago inprimagailurik instalatuta.", "Inprimatzeko aukerak"}}) {
        auto l = abrir("REQ", "12345678Z", idioma);
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        h.answerMessage(ui::Answer::OK, QString::fromUtf8(texto));
        l->cmd(0)->click();
        ASSERT_EQ(h.messages().size(), 1u) << idioma;
        EXPECT_EQ(h.messages().at(0).title, QString::fromUtf8(titulo));
    }
}

TEST_F(Lista, PicturedInBothLanguages) {
    for (const char* idioma : {"C", "E"}) {
        auto l = abrir("REQ", QString(), idioma);
        seleccionar(*l, 5);
        const QString ruta = testsupport::grabWindow(*l, QString("F_LISTA_") + idioma);
        EXPECT_TRUE(QFile::exists(ruta));
        EXPECT_FALSE(l->windowTitle().isEmpty());
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(l->cmd(i)->text().endsWith('_')) << i;
    }
}
