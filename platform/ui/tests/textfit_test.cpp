/*
 * Checks which control texts the shared window check reports as not fitting. Each test builds a
 * dialog with child controls at fixed geometries, shows it, and passes it to textsThatDoNotFit,
 * whose report lines are matched to controls by object name. The first test varies each control's
 * own size against its text, and the second keeps the controls large enough and hides their text
 * from outside.
 */
#include "platform/testmain/textfit.h"

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The measure of the shared window check: a control is reported when its text
// needs more room than it has, with either installed font, and only then.
TEST(TextFit, ControlsNarrowerThanTheirTextAreReported) {
    QDialog ventana;
    ventana.resize(600, 400);
    const QString largo = QStringLiteral("Departamento de Hacienda y Finanzas");
    const QString masLargo = largo + QStringLiteral(" - Servicio de Gestión Tributaria");
    struct Caso {
        const char* nombre;
        QWidget* control;
        QRect sitio;
        // True when no report line is expected, which also covers a hidden control whatever its
        // size.
        bool cabe;
    };
    auto envuelta = [&](const QString& t) {
        auto* l = new QLabel(t, &ventana);
        l->setWordWrap(true);
        return l;
    };
    // An explicit hide() outlasts the show() of the parent, so this label stays out of sight; at
    // 10 pixels wide it would otherwise be too narrow.
    auto* oculta = new QLabel(largo, &ventana);
    oculta->hide();
    // The dialog owns the controls and deletes them, so the table keeps plain pointers. The two
    // envuelta labels with the long text share a width of 150 and differ only in height, 20
    // against 120; palabraLarga has height to spare but no space to wrap at.
    const Caso casos[] = {
        {"etiquetaCorta", new QLabel(largo, &ventana), {0, 0, 80, 20}, false},
        {"etiquetaAncha", new QLabel(largo, &ventana), {0, 30, 500, 20}, true},
        {"etiquetaBaja", new QLabel(largo, &ventana), {0, 30, 500, 6}, false},
        {"envueltaBaja", envuelta(masLargo), {0, 60, 150, 20}, false},
        {"envueltaAlta", envuelta(masLargo), {0, 90, 150, 120}, true},
        {"palabraLarga", envuelta(QStringLiteral("Interesdunarentzako")), {300, 90, 40, 120}, false},
        {"cajaEstrecha", new QLineEdit(QStringLiteral("2077"), &ventana), {0, 220, 24, 22}, false},
        {"cajaAncha", new QLineEdit(QStringLiteral("2077"), &ventana), {100, 220, 60, 22}, true},
        {"botonEstrecho", new QPushButton(QStringLiteral("..."), &ventana), {200, 220, 16, 22}, false},
        {"botonAncho", new QPushButton(QStringLiteral("&Aceptar"), &ventana), {250, 220, 120, 30}, true},
        {"marcaEstrecha", new QCheckBox(QStringLiteral("Previsualizar antes de imprimir"), &ventana), {0, 260, 90, 20}, false},
        {"marcaAncha", new QCheckBox(QStringLiteral("Previsualizar"), &ventana), {0, 290, 300, 20}, true},
        {"oculta", oculta, {0, 330, 10, 20}, true},
    };
    for (const Caso& c : casos) {
        c.control->setObjectName(QString::fromLatin1(c.nombre));
        c.control->setGeometry(c.sitio);
    }
    // Children made before this call become visible with the dialog.
    ventana.show();
    const QStringList informe = testsupport::textsThatDoNotFit(ventana);
    for (const Caso& c : casos) {
        // The space before and the quote after match a whole object name, not part of another.
        const QStringList suyas = informe.filter(QStringLiteral(" %1 '").arg(QString::fromLatin1(c.nombre)));
        EXPECT_EQ(suyas.isEmpty(), c.cabe) << c.nombre << ": " << informe.join('\n').toStdString();
        for (const QString& linea : suyas)
            EXPECT_TRUE(linea.contains(QStringLiteral("[DejaVu Sans]")) || linea.contains(QStringLiteral("[Liberation Sans]")));
    }
}

}  // namespace

namespace {

// A text is hidden as much by a frame too small, or a control on top of it,
// as by a control too narrow.
TEST(TextFit, TextsHiddenByTheirFrameOrByAnotherControlAreReported) {
    QDialog ventana;
    ventana.resize(400, 200);
    auto* marco = new QFrame(&ventana);
    marco->setGeometry(0, 0, 120, 12);
    // The box itself has ample room; its frame shows only 12 of its 20 rows and 120 of its 300
    // columns.
    auto* dentro = new QCheckBox(QStringLiteral("Previsualizar"), marco);
    dentro->setObjectName("dentro");
    dentro->setGeometry(0, -2, 300, 20);
    auto* tapada = new QLabel(QStringLiteral("ES"), &ventana);
    tapada->setObjectName("tapada");
    tapada->setGeometry(200, 50, 20, 20);
    // Made after the label, the button is stacked above it: it spans x 190 to 214 and covers 15 of
    // the label's 20 columns.
    auto* boton = new QPushButton(&ventana);
    boton->setGeometry(190, 50, 25, 20);
    // Same text and size as the covered label, with nothing on top, so only the covering can
    // explain a difference.
    auto* libre = new QLabel(QStringLiteral("ES"), &ventana);
    libre->setObjectName("libre");
    libre->setGeometry(200, 100, 20, 20);
    ventana.show();
    const QString informe = testsupport::textsThatDoNotFit(ventana).join('\n');
    EXPECT_TRUE(informe.contains(" dentro '")) << informe.toStdString();
    EXPECT_TRUE(informe.contains(" tapada '")) << informe.toStdString();
    EXPECT_FALSE(informe.contains(" libre '")) << informe.toStdString();
}

}  // namespace
