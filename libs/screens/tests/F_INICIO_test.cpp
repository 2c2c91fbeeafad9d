#include "libs/screens/F_INICIO.h"
#include "libs/screens/clsGestorPantallas.h"
#include "platform/testmain/testsupport.h"

#include <QDir>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

QString texto(const F_INICIO& w, const char* etiqueta) {
    return w.findChild<QLabel*>(QString::fromLatin1(etiqueta))->text();
}

TEST(F_INICIO, ShowsItsTextsWhenShownAndNotAfterwards) {
    clsGestorPantallas gestor;
    std::unique_ptr<F_INICIO> w;
    gestor.ObtenerPantallaInicio(w);
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->strCaption(), QStringLiteral("Korvanko Foru Aldundia"));
    w->strAplicacion(QStringLiteral("Pago fraccionado\nModelo 130"));
    w->strEjercicio(QStringLiteral("2015"));
    w->show();
    EXPECT_EQ(texto(*w, "lblCaption"), QStringLiteral("Korvanko Foru Aldundia"));
    EXPECT_EQ(texto(*w, "lblAplicacion"), QStringLiteral("Pago fraccionado\nModelo 130"));
    EXPECT_EQ(texto(*w, "lblEjercicio"), QStringLiteral("2015"));
    EXPECT_EQ(w->strLineaMensaje(), QStringLiteral("Iniciando Aplicación ..."));
    EXPECT_EQ(w->size(), QSize(288, 371));
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);

    const QString carpeta = QStringLiteral(GQ_BINARY_DIR "/grabs");
    QDir().mkpath(carpeta);
    EXPECT_TRUE(w->grab().save(carpeta + QStringLiteral("/F_INICIO.png")));

    w->strAplicacion(QStringLiteral("Otra"));
    w->strMensaje(QStringLiteral("Cargando objetos"));
    EXPECT_EQ(texto(*w, "lblAplicacion"), QStringLiteral("Pago fraccionado\nModelo 130"));
    EXPECT_EQ(w->strLineaMensaje(), QStringLiteral("Cargando objetos ..."));
    EXPECT_TRUE(w->grab().save(carpeta + QStringLiteral("/F_INICIO_mensaje.png")));
    w->strMensaje(QString());
    EXPECT_EQ(w->strLineaMensaje(), QStringLiteral(" ..."));
    w->Descargar();
    EXPECT_FALSE(w->isVisible());
}

TEST(F_INICIO, UnsetTextsShowTheAuthorityAndTwoEmptyLabels) {
    F_INICIO w;
    w.show();
    EXPECT_EQ(texto(w, "lblCaption"), QStringLiteral("Korvanko Foru Aldundia"));
    EXPECT_TRUE(texto(w, "lblAplicacion").isEmpty());
    EXPECT_TRUE(texto(w, "lblEjercicio").isEmpty());
    const QString carpeta = QStringLiteral(GQ_BINARY_DIR "/grabs");
    QDir().mkpath(carpeta);
    EXPECT_TRUE(w.grab().save(carpeta + QStringLiteral("/F_INICIO_vacia.png")));
}

}  // namespace
