// The control on a small host window, grabbed to look at.
#include "main/list/tests/ctrlListaFixture.h"

#include "common/Twips.h"
#include "main/list/clsBolsaPropiedades.h"
#include "main/list/frmListaBuscar.h"
#include "main/list/frmListaOrdenar.h"

#include <QDir>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Where the pictures of the windows go, to be looked at.
QString rutaCaptura(const QString& nombre) {
    const QString carpeta = QStringLiteral(GQ_BINARY_DIR "/main/list/capturas");
    // Creates any missing parent folders too, and does no harm when the folder exists. Without the
    // folder, saving a picture would fail.
    QDir().mkpath(carpeta);
    return carpeta + u'/' + nombre;
}

}  // namespace

TEST_F(ListaFixture, VentanaConVeinticincoRegistros) {
    definir(columnasDeclarantes());
    declarantes(25);
    for (const QString& idioma : {QStringLiteral("C"), QStringLiteral("E")}) {
        QWidget ventana;
        ventana.resize(Twips::aPixeles(7600, 5700));
        const char* textos[] = {"&Nuevo", "&Modificar", "&Borrar", "&Declaraciones", "&Salir", "Modificar &Nif",
                                "&Otras Opciones"};
        for (int i = 0; i < 7; ++i) {
            auto* b = new QPushButton(QString::fromUtf8(textos[i]), &ventana);
            b->setObjectName(QStringLiteral("cmd"));
            b->setProperty("Index", i);
            // Steps of 1050 twips with buttons 1000 wide leave gaps of 50. The seventh ends at 150
            // + 6 * 1050 + 1000 = 7450, inside the window's 7600.
            b->setGeometry(Twips::aPixeles(150 + i * 1050), Twips::aPixeles(5150), Twips::aPixeles(1000), 24);
        }
        auto* l = new ctrlLista(&ventana);
        l->setObjectName(QStringLiteral("grdDeclarantes"));
        clsBolsaPropiedades bolsa;
        bolsa.WriteProperty(QStringLiteral("WidthLista"), 7215, 7000);
        bolsa.WriteProperty(QStringLiteral("HeightLista"), 4170, 1700);
        bolsa.WriteProperty(QStringLiteral("FilasPagina"), 18, 0);
        bolsa.WriteProperty(QStringLiteral("BackColor"), 0x00E0E0E0, 0x8000000F);
        // The size, rows per page and colour reach the control through the property bag, before
        // the databases, language and settings file are given and the list is configured and
        // loaded.
        l->UserControl_ReadProperties(bolsa);
        l->move(Twips::aPixeles(150), Twips::aPixeles(150));
        l->TamanoTwips(7215, 4905);
        l->BDRead(definiciones);
        l->BDWrite(datos);
        l->objFormulario(&ventana);
        l->Idioma(idioma);
        l->FicheroINI(carpeta.path(QStringLiteral("GQ130_2014.ini")));
        l->ConfigurarLista(QStringLiteral("LST"));
        // Dependent buttons are named by their shared object name and Index. 0 (Nuevo) and 4
        // (Salir) are left out.
        for (int i : {1, 2, 5, 3, 6}) l->AddControlDependiente(QStringLiteral("cmd"), qint16(i));
        l->CargarDatos(true, true);
        ventana.show();
        // 25 records at 18 a page make two pages: the first is full, and the second would hold 7.
        EXPECT_EQ(l->lngNumPaginas(), 2);
        EXPECT_EQ(filas(*l).size(), 18);
        // The buttons end at the list's right edge, the bar stands 30 below the list.
        const QRect lista = l->rectTwips(l->findChild<QWidget*>(QStringLiteral("lsvLista")));
        EXPECT_EQ(lista.height(), 4170);
        EXPECT_EQ(l->rectTwips(l->findChild<QWidget*>(QStringLiteral("fraBotonera"))).top(), lista.top() + 4170 + 30);
        const QRect imprimir = l->rectTwips(l->findChild<QWidget*>(QStringLiteral("cmdImprimirLista")));
        // The right edge comes to 7200 twips. Written as a sum, it follows the list's width of
        // 7215.
        EXPECT_EQ(imprimir.left() + imprimir.width(), 5520 + 7215 - 5535);
        const QPixmap imagen = ventana.grab();
        EXPECT_TRUE(imagen.save(rutaCaptura(QStringLiteral("lista_%1.png").arg(idioma))));
        // The window owns the control as its parent. Deleting the control first is allowed, since
        // a Qt child takes itself off its parent's list and is not deleted twice.
        delete l;
    }
}

TEST_F(ListaFixture, DialogosDeBusquedaYOrden) {
    definir(columnasDeclarantes());
    declarantes(5);
    for (const QString& idioma : {QStringLiteral("C"), QStringLiteral("E")}) {
        auto l = lista(20, idioma);
        l->CargarDatos(true, true);
        l->findChild<QToolButton*>(QStringLiteral("cmdBuscar"))->click();
        frmListaBuscar* buscar = l->frmBuscar();
        ASSERT_NE(buscar, nullptr);
        EXPECT_TRUE(buscar->grab().save(rutaCaptura(QStringLiteral("buscar_%1.png").arg(idioma))));
        buscar->cmdBuscar(2)->click();

        // Queued for the direction menu that opens inside the dialog, when the arrow is clicked
        // below.
        avisos.answerMenu(2);
        // Capturing by reference works because the answer runs during the click at the end of this
        // same pass, while `idioma` still exists.
        avisos.answerDialog([&](QDialog& d) {
            auto& o = static_cast<frmListaOrdenar&>(d);
            o.lvCampos()->topLevelItem(0)->setSelected(true);
            o.cmdOrden_Click(1);
            // The label is read after the first field has moved, so row 1 counts among those left.
            // The drop adds it as ascending, and the picture shows a row of each direction.
            o.lvOrden_Soltar(o.lvCampos()->topLevelItem(1)->text(0), nullptr);
            o.show();
            EXPECT_TRUE(o.grab().save(rutaCaptura(QStringLiteral("ordenar_%1.png").arg(idioma))));
            // Rejecting closes the dialog without applying the order built for the picture.
            return int(QDialog::Rejected);
        });
        l->findChild<QToolButton*>(QStringLiteral("cmdOrden"))->click();
    }
}
