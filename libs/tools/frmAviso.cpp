/*
 * Builds a small dialog in code and lets the user choose between two options. Each caption starts
 * as the Spanish text of the message number in the control's Tag. The first showing calls Cargar,
 * which has objGesMsg replace the captions, fixes the size and centres the window. The choice
 * comes out in intOpcion when the button is pressed.
 */
#include "libs/tools/frmAviso.h"

#include "libs/tools/clsGesActualiz.h"
#include "libs/tools/clsGesMsgDll.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

template <typename W>
W* poner(W* w, const char* nombre, const char* tag) {
    w->setObjectName(QString::fromLatin1(nombre));
    w->setProperty("Tag", QString::fromLatin1(tag));
    return w;
}

// The Spanish text of the tag: the caption the form loader replaces.
QString textoDeTag(const char* tag) { return QString::fromUtf8(clsGesActualiz::textoCastellano(QByteArray(tag + 1).toInt())); }

QLabel* etiqueta(const char* nombre, const char* tag) {
    auto* l = poner(new QLabel, nombre, tag);
    l->setWordWrap(true);
    l->setText(textoDeTag(tag));
    return l;
}

}  // namespace

frmAviso::frmAviso(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAviso"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* raiz = new QVBoxLayout(this);
    auto* banner = new QFrame;
    banner->setObjectName(QStringLiteral("fraBanner"));
    banner->setStyleSheet(QStringLiteral("#fraBanner { background: white; }"));
    auto* lb = new QVBoxLayout(banner);
    auto* titulo = etiqueta("lblTitulo", "M1");
    QFont negrita = titulo->font();
    negrita.setBold(true);
    titulo->setFont(negrita);
    lb->addWidget(titulo);
    raiz->addWidget(banner);
    auto* aviso = etiqueta("lblAviso", "M65");
    aviso->setStyleSheet(QStringLiteral("color: red;"));
    raiz->addWidget(aviso);
    raiz->addWidget(etiqueta("lblPregunta", "M66"));
    auto* grupo = new QGroupBox;
    auto* lg = new QVBoxLayout(grupo);
    // Both buttons share one object name, and the Index property tells them apart.
    optOpcion[0] = poner(new QRadioButton(textoDeTag("M67")), "optOpcion", "M67");
    optOpcion[0]->setProperty("Index", 0);
    optOpcion[1] = poner(new QRadioButton(textoDeTag("M68")), "optOpcion", "M68");
    optOpcion[1]->setProperty("Index", 1);
    optOpcion[0]->setChecked(true);
    lg->addWidget(optOpcion[0]);
    lg->addWidget(optOpcion[1]);
    auto* explicacion = etiqueta("lblExplicacion", "M69");
    explicacion->setContentsMargins(20, 0, 0, 0);
    lg->addWidget(explicacion);
    raiz->addWidget(grupo);
    cmdAceptar = poner(new QPushButton(textoDeTag("M70")), "cmdAceptar", "M70");
    raiz->addWidget(cmdAceptar, 0, Qt::AlignRight);
    // intOpcion is written only here, so closing the window from its title bar leaves the value it
    // had, 0 unless the caller changed it.
    connect(cmdAceptar, &QPushButton::clicked, this, [this] {
        intOpcion = optOpcion[1]->isChecked() ? 1 : 0;
        done(QDialog::Accepted);
    });
}

void frmAviso::showEvent(QShowEvent* e) {
    Cargar();
    QDialog::showEvent(e);
}

// Does its work once, on an early call or on the first showing. objGesMsg has to be set before
// that, because later calls return at once.
void frmAviso::Cargar() {
    if (m_cargado) return;
    m_cargado = true;
    const QString castellano = QString::fromUtf8(clsGesActualiz::textoCastellano(56));
    setWindowTitle(objGesMsg ? objGesMsg->strMensaje(56, castellano) : castellano);
    if (objGesMsg) objGesMsg->CargarMensajesFormulario(*this);
    // Measured after the captions are in place: the labels wrap, so a longer translation needs
    // more height at the fixed width of 520.
    const int alto = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(520) : sizeHint().height();
    setFixedSize(520, alto);
    // Its size is known only now, after the dialog placed itself for another:
    // it goes to the middle of its owner, or of the screen when it has none.
    const QWidget* dueno = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen* pantalla = dueno ? dueno->screen() : screen();
    // An owner that is not visible gives only its screen, and the window is centred on that
    // screen's free area instead of on the owner's frame.
    const QRect zona = dueno && dueno->isVisible() ? dueno->frameGeometry()
                                                   : (pantalla ? pantalla->availableGeometry() : QRect());
    if (zona.isValid()) move(zona.center() - QPoint(width() / 2, alto / 2));
}
