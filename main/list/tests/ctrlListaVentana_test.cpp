// The control on a small host window, grabbed to look at.
#include "main/list/tests/ctrlListaFixture.h"

#include "common/Twips.h"
#include "main/list/clsBolsaPropiedades.h"

#include <QDir>
#include <QPixmap>
#include <QPushButton>

namespace {

// Where the pictures of the windows go, to be looked at.
QString rutaCaptura(const QString& nombre) {
    const QString carpeta = QStringLiteral(GQ_BINARY_DIR "/main/list/capturas");
    QDir().mkpath(carpeta);
    return carpeta + u'/' + nombre;
}

}  // namespace

TEST_F(ListaFixture, VentanaConVeinticincoRegistros) {
    definir(columnasDeclarantes());
    declarantes(25);
    for (const QString idioma : {QStringLiteral("C"), QStringLiteral("E")}) {
        QWidget ventana;
        ventana.resize(Twips::aPixeles(7600, 5400));
        auto* l = new ctrlLista(&ventana);
        l->setObjectName(QStringLiteral("grdDeclarantes"));
        clsBolsaPropiedades bolsa;
        bolsa.WriteProperty(QStringLiteral("WidthLista"), 7215, 7000);
        bolsa.WriteProperty(QStringLiteral("HeightLista"), 4170, 1700);
        bolsa.WriteProperty(QStringLiteral("FilasPagina"), 18, 0);
        bolsa.WriteProperty(QStringLiteral("BackColor"), 0x00E0E0E0, 0x8000000F);
        l->UserControl_ReadProperties(bolsa);
        l->move(Twips::aPixeles(150), Twips::aPixeles(150));
        l->TamanoTwips(7215, 4905);
        l->BDRead(definiciones);
        l->BDWrite(datos);
        l->objFormulario(&ventana);
        l->Idioma(idioma);
        l->FicheroINI(carpeta.path(QStringLiteral("GQ130_2014.ini")));
        l->ConfigurarLista(QStringLiteral("LST"));
        l->CargarDatos(true, true);
        ventana.show();
        EXPECT_EQ(l->lngNumPaginas(), 2);
        EXPECT_EQ(filas(*l).size(), 18);
        const QPixmap imagen = ventana.grab();
        EXPECT_TRUE(imagen.save(rutaCaptura(QStringLiteral("lista_%1.png").arg(idioma))));
        delete l;
    }
}
