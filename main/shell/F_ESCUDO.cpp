#include "main/shell/F_ESCUDO.h"

#include "main/shell/Emblema.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QLabel* etiqueta(QWidget* padre, QLayout* caja, const QString& nombre, int indice, bool titulo) {
    auto* l = new QLabel(padre);
    Emblema::nombrar(l, nombre, indice);
    l->setWordWrap(true);
    l->setMinimumWidth(300);
    if (titulo) {
        QFont letra = l->font();
        letra.setBold(true);
        letra.setPointSize(letra.pointSize() + 2);
        l->setFont(letra);
    }
    caja->addWidget(l);
    return l;
}

}  // namespace

F_ESCUDO::F_ESCUDO(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("F_ESCUDO"));
    setWindowTitle(QStringLiteral("Korvanko Foru Aldundia"));
    auto* columna = new QVBoxLayout(this);
    auto* fila = new QHBoxLayout;
    auto* emblema = new QLabel(this);
    Emblema::nombrar(emblema, QStringLiteral("Picture2"));
    emblema->setPixmap(Emblema::pixmap(96));
    fila->addWidget(emblema, 0, Qt::AlignTop);
    // Panel 0 holds the Basque texts, panel 1 the Spanish ones, side by side.
    for (int panel = 0; panel < 2; ++panel) {
        auto* marco = new QFrame(this);
        Emblema::nombrar(marco, QStringLiteral("Picture1"), panel);
        marco->setFrameShape(QFrame::StyledPanel);
        auto* caja = new QVBoxLayout(marco);
        etiqueta(marco, caja, QStringLiteral("lblTitulo"), panel, true);
        etiqueta(marco, caja, QStringLiteral("lblMsg"), panel * 2, false);
        etiqueta(marco, caja, QStringLiteral("lblMsg"), panel * 2 + 1, false);
        caja->addStretch();
        fila->addWidget(marco);
    }
    columna->addLayout(fila);
    auto* boton = new QPushButton(QStringLiteral("Onartu/Aceptar"), this);
    Emblema::nombrar(boton, QStringLiteral("cmd"));
    boton->setDefault(true);
    columna->addWidget(boton, 0, Qt::AlignHCenter);
    connect(boton, &QPushButton::clicked, this, &QDialog::accept);
}

void F_ESCUDO::Cargar() {
    const QString textos[] = {strTituloEus, strTituloCas};
    const QString mensajes[] = {strMsgEus1, strMsgEus2, strMsgCas1, strMsgCas2};
    for (QLabel* l : findChildren<QLabel*>()) {
        const int i = l->property("Index").toInt();
        if (l->objectName() == QLatin1String("lblTitulo")) l->setText(textos[i]);
        else if (l->objectName() == QLatin1String("lblMsg")) l->setText(mensajes[i]);
        else continue;
        // Wrapped text asks for the height its width needs.
        l->setMinimumHeight(l->heightForWidth(l->minimumWidth()));
    }
}

// Its size is known once its texts are in: then, before the window manager
// maps it, it goes to the middle of the screen (the dialog placed itself over
// its owner with the size it had before).
void F_ESCUDO::showEvent(QShowEvent* e) {
    Cargar();
    adjustSize();
    if (const QScreen* pantalla = screen())
        move(pantalla->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    QDialog::showEvent(e);
}
