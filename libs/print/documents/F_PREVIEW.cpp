/*
 * Shows a print file page by page in its own window and can print draft copies of its pages. Show
 * loads everything before the window appears; the first show event then starts the page view,
 * which from there on handles paging, resizing and keys. Draft printing takes its choices from
 * F_OPCIMP, loads each chosen page, marks it and hands it to ImprimirPagina. Closing drops the
 * shared data and then runs the caller's callback once, with m_imprimir telling which button was
 * pressed.
 */
#include "libs/print/documents/F_PREVIEW.h"

#include "common/PasosConAviso.h"
#include "common/Twips.h"
#include "common/clsGesMSG.h"
#include "libs/print/core/B_FUN_IMAGEN.h"
#include "libs/print/core/B_Impresion.h"
#include "libs/print/core/ClsProcesadorImpresion.h"
#include "libs/print/documents/F_OPCIMP.h"
#include "libs/print/documents/VistaPagina.h"
#include "libs/print/documents/clsManejadorControles.h"
#include "platform/print/fontmap.h"
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

namespace MotorImpresion {

namespace {

// The family goes through the font map, so the font actually used can differ from the name asked
// for.
QFont Letra(const char* familia, double puntos) {
    QFont f(print::FontMap::lookup(QString::fromLatin1(familia)).family);
    f.setPointSizeF(puntos);
    f.setBold(true);
    return f;
}

// The design's small face is narrower than any stand-in for it: the caption
// steps down a quarter point at a time until it fits its button.
void AjustarLetra(QPushButton* boton) {
    QFont f = boton->font();
    const int ancho = boton->width() - 8;
    // The & that marks the shortcut isn't drawn, so it is left out of the width. text() returns a
    // copy, and the caption itself keeps it. A 6.75 point face tries 6.5, 6.25 and so on, stopping
    // at 5 even if the text is still too wide.
    while (f.pointSizeF() > 5 && QFontMetrics(f).horizontalAdvance(boton->text().remove(u'&')) > ancho)
        f.setPointSizeF(f.pointSizeF() - 0.25);
    boton->setFont(f);
}

}  // namespace

F_PREVIEW::F_PREVIEW()
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                           Qt::WindowCloseButtonHint),
      ImprimirPagina(&B_Impresion::ImprimirPaginaMemorizadaImpresora), m_vista(std::make_unique<VistaPagina>(this)) {
    setObjectName(QStringLiteral("F_PREVIEW"));
    setWindowTitle(QStringLiteral("Previsualización _"));
    resize(Twips::aPixeles(11565, 8460));
    m_vista->cmd[0]->setText(QStringLiteral("OBTENER DECLARACION _"));
    m_vista->cmd[0]->setFont(Letra("Small Fonts", 6.75));
    m_vista->cmd[1]->setText(QStringLiteral("CERRAR _"));
    m_vista->cmd[1]->setFont(Letra("MS Sans Serif", 8.25));
    for (int i = 0; i < 2; ++i)
        connect(m_vista->cmd[i], &QPushButton::clicked, this, [this, i] { cmd_Click(i); });
    connect(m_vista->cmdPaginacion[4], &QPushButton::clicked, this, [this] { ImprimirBorradores(); });
    // The window sees keys before its controls.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

F_PREVIEW::~F_PREVIEW() = default;

// Gives the opener a way to create the window through its interface. The returned unique_ptr owns
// it.
FabricaVentanaPreview F_PREVIEW::fabrica() {
    return [] { return std::unique_ptr<IVentanaPreview>(new F_PREVIEW); };
}

void F_PREVIEW::Show(std::function<void()> alCerrar) {
    m_alCerrar = std::move(alCerrar);
    // Must come before showing: the first show event needs m_primeraActivacion set, and resize
    // events are passed on only once m_cargada is true.
    Form_Load();
    // The first page is centred in the page area at the first activation: the
    // area must already have the maximized window's size then, whenever the
    // window manager gets round to maximizing.
    if (QScreen* pantalla = screen()) resize(pantalla->availableGeometry().size());
    showMaximized();
}

void F_PREVIEW::Form_Load() {
    m_activo = true;
    m_imprimir = false;
    m_vista->lngPaginaMostrada = 0;
    PasosConAviso paso(QStringLiteral("Form_Load"));
    paso([&] {
        m_vista->objGesMensajes = m_pi ? m_pi->objGesMensajes() : nullptr;
        // The window owns the source and the view gets a plain pointer to it, so m_fuente must
        // stay alive as long as the view uses it.
        m_fuente = std::make_unique<FuenteFicheroImpresion>(m_fichero);
        m_vista->objFuente = m_fuente.get();
    });
    paso([&] { Modo(); });
    // Comes after Modo, which may hide buttons and shorten the bar, so the layout is registered in
    // its final form.
    paso([&] { m_vista->RegistrarDisposicion(); });
    m_cargada = true;
    m_primeraActivacion = true;
}

// Type 0 offers print and close, type 1 only close, and type 2 obtaining the declaration or
// cancelling, without draft printing. Any other type keeps the captions set in the constructor.
void F_PREVIEW::Modo() {
    auto texto = [&](const char* codigo) {
        return m_vista->objGesMensajes ? m_vista->objGesMensajes->strMensaje(QString::fromLatin1(codigo)) : QString();
    };
    QPushButton* primero = m_vista->cmd[0];
    QPushButton* segundo = m_vista->cmd[1];
    switch (m_tipo) {
    case 0:
        primero->setText(texto("IMPRIMIR"));
        segundo->setText(texto("CERRAR"));
        break;
    case 1:
        primero->setVisible(false);
        segundo->setText(texto("CERRAR"));
        break;
    case 2:
        primero->setText(texto("OBTENER_DECLARACION"));
        segundo->setText(texto("CANCELAR"));
        m_vista->cmdPaginacion[4]->setVisible(false);
        // The bar ends after the search, its last button shown, with the
        // margin it keeps before its first, instead of an empty slot.
        m_vista->fraBotones->resize(m_vista->cmdPaginacion[6]->geometry().right() + 1 + m_vista->cmdPaginacion[0]->x(),
                                    m_vista->fraBotones->height());
        break;
    default: break;
    }
    // Fitting has to follow the captions, since it measures the text the button now carries.
    AjustarLetra(primero);
    AjustarLetra(segundo);
}

void F_PREVIEW::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    // Later show events, such as after hiding the window, must not start the view again and lose
    // the user's page.
    if (!m_primeraActivacion) return;
    m_primeraActivacion = false;
    m_vista->PrimeraActivacion(QStringLiteral("PREVISUALIZACION"));
}

void F_PREVIEW::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    if (m_cargada) m_vista->Form_Resize();
}

void F_PREVIEW::mouseReleaseEvent(QMouseEvent* evento) {
    m_vista->Form_MouseUp();
    QWidget::mouseReleaseEvent(evento);
}

bool F_PREVIEW::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        try {
            // Returning true consumes the key, so a focused button or box doesn't act on it as
            // well.
            if (m_vista->Form_KeyDown(tecla->key(), tecla->modifiers())) return true;
        } catch (...) {
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

// The filter is installed on the child widgets only, so keys sent to the window itself are handled
// here.
void F_PREVIEW::keyPressEvent(QKeyEvent* evento) {
    try {
        if (m_vista->Form_KeyDown(evento->key(), evento->modifiers())) return;
    } catch (...) {
    }
    QWidget::keyPressEvent(evento);
}

void F_PREVIEW::cmd_Click(int Index) {
    try {
        // Set before close(), because closeEvent runs the caller's callback during that call and
        // the choice must be known by then.
        m_imprimir = Index == 0;
        m_vista->objManejador->DeshabilitarControles(this);
        close();
    } catch (...) {
    }
}

void F_PREVIEW::closeEvent(QCloseEvent* evento) {
    // A page still being loaded uses the data released below, so the window refuses to close until
    // it is done.
    if (m_vista->booCargandoPagina) {
        evento->ignore();
        return;
    }
    m_vista->colPaginaMostrada = nullptr;
    m_vista->colIndicePaginas = nullptr;
    m_pi = nullptr;
    m_activo = false;
    evento->accept();
    if (m_alCerrar) {
        // Moved to a local first, so that the callback runs once and isn't destroyed while running
        // if it changes m_alCerrar. It comes last, when the window already reports itself
        // inactive.
        auto alCerrar = std::move(m_alCerrar);
        m_alCerrar = nullptr;
        alCerrar();
    }
}

// Replaces the value of each field that equals the reference with the draft text. The field is
// trimmed and upper-cased but m_referencia is not, so it must already have that form: with "AB1",
// " ab1 " matches and "AB12" doesn't. An empty reference is turned away at the start, or every
// blank field would match.
void F_PREVIEW::MarcarBorrador(const vb::CollectionPtr& campos) {
    if (m_referencia.isEmpty() || !campos) return;
    for (const QVariant& item : *campos) {
        const auto campo = vb::toCollection(item);
        const QString valor = B_FUN_IMAGEN::strPropiedadObjeto(campo, QStringLiteral("VALOR"));
        if (valor.trimmed().toUpper() == m_referencia)
            B_FUN_IMAGEN::strPropiedadObjeto(campo, QStringLiteral("VALOR"),
                                             m_vista->objGesMensajes
                                                 ? m_vista->objGesMensajes->strMensaje(QStringLiteral("BORRADOR"))
                                                 : QString());
    }
}

void F_PREVIEW::ImprimirBorradores() {
    VistaPagina& v = *m_vista;
    if (!v.colIndicePaginas || !v.colPaginaMostrada || v.colIndicePaginas->Count() < 1 || !m_pi) return;
    if (!F_OPCIMP::booHayImpresora(m_pi->objGesMensajes().get(), windowTitle())) return;
    F_OPCIMP opciones(this);
    opciones.objGestorMensajes = m_pi->objGesMensajes();
    opciones.lngPaginaMin = 1;
    opciones.lngPaginaMax = v.colIndicePaginas->Count();
    opciones.strImpresora = m_pi->strImpresora();
    opciones.lngPaginaActual = v.lngPaginaMostrada;
    opciones.strImpresora = m_impresora;
    opciones.colPaginasDocumento = v.colIndicePaginas;
    opciones.Mostrar();
    if (!opciones.booAceptar) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The state is saved before disabling, so that the restore at the end brings back buttons that
    // were already disabled as disabled.
    v.objManejador->GuardarEstadoControles(this);
    v.objManejador->DeshabilitarControles(this);
    bool error = false;
    // Copies are collated: 2 copies of pages 1 and 3 print as 1, 3, 1, 3. The first failed page
    // ends both loops.
    for (qint32 copia = 1; copia <= opciones.lngCopias && !error; ++copia) {
        for (const QVariant& numero : *opciones.colPaginas) {
            error = !ui::trapErrors(QString(), false, [&] {
                const auto pagina = B_FUN_IMAGEN::colCargarPagina_PorIndice(
                    m_fichero, vb::toCollection(v.colIndicePaginas->Item(numero.toInt())));
                // A page that can't be loaded counts as a failure and stops the run.
                if (!pagina) return false;
                MarcarBorrador(pagina->collection(QStringLiteral("CAMPOS")));
                ImprimirPagina(*m_pi, v.colPropiedadesDoc, pagina, opciones.strImpresora, m_noValido, QString());
                return true;
            });
            if (error) break;
        }
    }
    // Reached after a failed page too, since the loops just end, so the controls and the cursor
    // come back either way.
    v.objManejador->RecuperarEstadoControles(this);
    QApplication::restoreOverrideCursor();
}

}  // namespace MotorImpresion
