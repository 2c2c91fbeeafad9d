/*
 * Runs the window that opens, shows, searches, prints and saves the documents of a .vov file. The
 * loaded documents sit in m_documentos and m_documento picks the one on show; the commands reach
 * it through objDocVOV, which may give null. FuenteDocumento hands its pages to the VistaPagina.
 * Messages, the library folder and the remembered folders come through objGesDoc, so it should be
 * set before Show. Long actions save the state of the controls, disable them and bring them back
 * at the end.
 */
#include "libs/print/documents/F_DOC_VOV.h"

#include "common/BFG_FIC.h"
#include "common/BFG_FINI.h"
#include "common/PasosConAviso.h"
#include "common/Twips.h"
#include "common/clsGesMSG.h"
#include "libs/print/core/B_FUN_IMAGEN.h"
#include "libs/print/core/B_Impresion.h"
#include "libs/print/core/ClsProcesadorImpresion.h"
#include "libs/print/documents/F_LISTA_PAGINAS.h"
#include "libs/print/documents/F_OPCIMP.h"
#include "libs/print/documents/VistaPagina.h"
#include "libs/print/documents/clsDocVOV.h"
#include "libs/print/documents/clsManejadorControles.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolBar>

namespace MotorImpresion {

// The pages of the document on show: the index is the pages' property lists.
class FuenteDocumento : public FuentePaginas {
public:
    explicit FuenteDocumento(F_DOC_VOV& v) : m_ventana(v) {}
    // Also fills propiedadesDoc with the document's own properties. With no document that is null
    // and the index is empty, not null.
    vb::CollectionPtr colCargarIndicePaginas(vb::CollectionPtr& propiedadesDoc) override {
        clsDocVOV* d = m_ventana.objDocVOV();
        propiedadesDoc = d ? d->colPropiedades() : nullptr;
        auto indice = vb::Collection::create();
        if (d)
            for (const QVariant& p : *d->colPaginas())
                indice->Add(vb::toCollection(p)->collection(QStringLiteral("PROPIEDADES")));
        return indice;
    }
    // Finds the page by the identity of its property list, not by its contents, so the entry has
    // to be one that the index above handed out. Gives null when there is no match, as after
    // another document has been opened.
    vb::CollectionPtr colCargarPagina(const vb::CollectionPtr& entrada) override {
        clsDocVOV* d = m_ventana.objDocVOV();
        if (d)
            for (const QVariant& p : *d->colPaginas())
                if (vb::toCollection(p)->collection(QStringLiteral("PROPIEDADES")) == entrada) return vb::toCollection(p);
        return nullptr;
    }

private:
    F_DOC_VOV& m_ventana;
};

namespace {

const QString kSeccion = QStringLiteral("Opciones");

using Twips::Colocar;

// Our own pictures of the toolbar's commands.
QIcon Icono(const QString& clave) {
    QPixmap p(24, 24);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QColor azul(20, 60, 140);
    g.setPen(QPen(azul, 1.5));
    if (clave == QLatin1String("ABRIR")) {
        g.setBrush(QColor(240, 200, 90));
        g.drawRect(QRectF(3, 7, 18, 13));
        g.drawLine(QPointF(3, 7), QPointF(8, 4));
    } else if (clave == QLatin1String("GUARDAR")) {
        g.setBrush(QColor(120, 150, 210));
        g.drawRect(QRectF(4, 4, 16, 16));
        g.setBrush(Qt::white);
        g.drawRect(QRectF(7, 4, 10, 6));
    } else if (clave == QLatin1String("BUSCAR")) {
        g.drawEllipse(QRectF(4, 4, 11, 11));
        g.setPen(QPen(azul, 3));
        g.drawLine(QPointF(14, 14), QPointF(20, 20));
    } else if (clave == QLatin1String("IMPRIMIR")) {
        g.setBrush(Qt::white);
        g.drawRect(QRectF(7, 3, 10, 7));
        g.setBrush(QColor(200, 200, 200));
        g.drawRect(QRectF(3, 10, 18, 8));
        g.setBrush(Qt::white);
        g.drawRect(QRectF(7, 15, 10, 6));
    } else {
        // Any key not named above gets the red cross; of the toolbar's keys that is SALIR.
        g.setPen(QPen(QColor(170, 30, 30), 3));
        g.drawLine(QPointF(6, 6), QPointF(18, 18));
        g.drawLine(QPointF(18, 6), QPointF(6, 18));
    }
    return QIcon(p);
}

// A file's folder without its closing separator; the root stays "/".
QString strCarpetaDe(const QString& archivo) {
    QString carpeta = BFG_FIC::strExtraerRuta(archivo, false);
    // "/tmp/a/" becomes "/tmp/a", while "/" has size 1 and is left alone.
    if (carpeta.size() > 1 && (carpeta.endsWith(u'/') || carpeta.endsWith(u'\\'))) carpeta.chop(1);
    return carpeta;
}

}  // namespace

// Builds the whole window before any document is there. ImprimirPagina is a member that starts
// with the normal printing function, and Imprimir calls through it. Positions are given in twips
// and turned into pixels.
F_DOC_VOV::F_DOC_VOV()
    : QWidget(nullptr, Qt::Window), ImprimirPagina(&B_Impresion::ImprimirPaginaMemorizadaImpresora),
      m_vista(std::make_unique<VistaPagina>(this)), m_fuente(std::make_unique<FuenteDocumento>(*this)) {
    setObjectName(QStringLiteral("F_DOC_VOV"));
    setWindowTitle(QStringLiteral("Visor de Documento VOV"));
    resize(Twips::aPixeles(11655, 8535));
    VistaPagina& v = *m_vista;
    Colocar(v.picFondo, 0, 600, 11655, 7335);
    Colocar(v.picMover, 10740, 7020, 915, 915);
    Colocar(v.fraBotones, 3960, 8010, 3735, 495);
    Colocar(v.picArriba, 270, 8670, 11565, 615);
    v.picArriba->setVisible(false);
    // These captions stand until Form_Load puts the ones from the message manager.
    v.cmd[0]->setText(QStringLiteral("GUARDAR _"));
    v.cmd[1]->setText(QStringLiteral("CERRAR _"));
    v.lblDescripcionHoja->setText(QStringLiteral("Descripción de la hoja _"));
    // The view gets a bare pointer; the window keeps the ownership through m_fuente.
    v.objFuente = m_fuente.get();
    v.booPreimpresoDeBiblioteca = true;
    // Puts the file's path in the title, so strArchivo must be set on the document before a page
    // is loaded. With no document it throws error 91, object variable not set.
    v.alEmpezarCarga = [this] {
        clsDocVOV* d = objDocVOV();
        if (!d) throw vb::Error::standard(91);
        setWindowTitle(d->strArchivo());
    };
    connect(v.cmd[0], &QPushButton::clicked, this, [this] { GuardarComo(); });
    connect(v.cmd[1], &QPushButton::clicked, this, [this] { Cerrar(); });
    connect(v.cmdPaginacion[4], &QPushButton::clicked, this, [this] { Imprimir(); });
    // The find button of the paging bar is the toolbar's.
    disconnect(v.cmdPaginacion[6], nullptr, &v, nullptr);
    // The view's own connections to this button have just been cut; otherwise one click would run
    // its handler as well as Buscar.
    connect(v.cmdPaginacion[6], &QPushButton::clicked, this, [this] { Buscar(); });
    CrearToolbar();
}

// Defined here because the unique_ptr members need the complete types to delete them, and
// FuenteDocumento is declared only in this source.
F_DOC_VOV::~F_DOC_VOV() = default;

void F_DOC_VOV::CrearToolbar() {
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolbar->setIconSize(QSize(22, 22));
    // An empty key stands for a separator. Both arrays must keep the same length and order, as one
    // index reads them.
    const char* botones[] = {"ABRIR", "GUARDAR", "", "BUSCAR", "IMPRIMIR", "", "SALIR"};
    const char* textos[] = {"&Abrir", "&Guardar", "", "&Buscar", "&Imprimir", "", "&Salir"};
    for (size_t i = 0; i < std::size(botones); ++i) {
        const QString clave = QString::fromLatin1(botones[i]);
        if (clave.isEmpty()) {
            m_toolbar->addSeparator();
            continue;
        }
        QAction* a = m_toolbar->addAction(Icono(clave), QString::fromUtf8(textos[i]));
        a->setObjectName(QStringLiteral("btn") + clave);
        // Form_Load reads this property back to find the button's texts; separators have none and
        // are skipped there.
        a->setProperty("Key", clave);
        connect(a, &QAction::triggered, this, [this, clave] { Toolbar1_ButtonClick(clave); });
    }
    // The toolbar is a plain child with no layout to place it, so its size is set by hand here and
    // again in resizeEvent.
    m_toolbar->setGeometry(0, 0, width(), Twips::aPixeles(600));
}

// Gives an empty string when there is no processor or message manager, so callers need no check of
// their own.
QString F_DOC_VOV::strMensaje(const QString& codigo) const {
    const auto pi = objGesDoc ? objGesDoc->objPI() : nullptr;
    return pi && pi->objGesMensajes() ? pi->objGesMensajes()->strMensaje(codigo) : QString();
}

// m_documento counts from 1: 1 gives the element at index 0, while 0 or a number past the end
// gives null. The pointer is borrowed and lasts no longer than the document's place in
// m_documentos.
clsDocVOV* F_DOC_VOV::objDocVOV() const {
    return m_documento >= 1 && m_documento <= m_documentos.size() ? m_documentos.at(m_documento - 1).get() : nullptr;
}

qint32 F_DOC_VOV::lngNumPaginas() const {
    clsDocVOV* d = objDocVOV();
    return d ? qint32(d->colPaginas()->Count()) : 0;
}

// The index alone is wanted, so the document properties that come with it are dropped.
vb::CollectionPtr F_DOC_VOV::colPropiedadesPaginas() const {
    vb::CollectionPtr propiedades;
    return m_fuente->colCargarIndicePaginas(propiedades);
}

// Form_Load has to run before the window is shown, because it sets the flag that makes showEvent
// load the first page. alCerrar is kept for closeEvent.
void F_DOC_VOV::Show(std::function<void()> alCerrar) {
    m_alCerrar = std::move(alCerrar);
    Form_Load();
    if (QScreen* pantalla = screen()) resize(pantalla->availableGeometry().size());
    showMaximized();
}

void F_DOC_VOV::Form_Load() {
    m_activo = true;
    m_vista->lngPaginaMostrada = 0;
    PasosConAviso paso(QStringLiteral("Form_Load"));
    paso([&] {
        m_vista->cmd[0]->setText(strMensaje(QStringLiteral("GUARDAR")));
        m_vista->cmd[1]->setText(strMensaje(QStringLiteral("CERRAR")));
    });
    paso([&] {
        m_vista->objGesMensajes = objGesDoc && objGesDoc->objPI() ? objGesDoc->objPI()->objGesMensajes() : nullptr;
        m_vista->strCarpetaBiblioteca = objGesDoc ? objGesDoc->strBiblioteca() : QString();
        // Done before m_cargada is set, so Form_Resize is not called on a layout that has yet to
        // be registered.
        m_vista->RegistrarDisposicion();
    });
    paso([&] {
        for (QAction* a : m_toolbar->actions()) {
            const QString clave = a->property("Key").toString();
            if (clave.isEmpty()) continue;
            // For ABRIR the tooltip is message TLB_ABRIR and the caption TLB_CAP_ABRIR.
            a->setToolTip(strMensaje(QStringLiteral("TLB_") + clave));
            a->setText(strMensaje(QStringLiteral("TLB_CAP_") + clave));
        }
    });
    // Until now a resize moved the toolbar alone; from here on the view follows too.
    m_cargada = true;
    m_primeraActivacion = true;
}

// Qt sends this event on every show, such as after minimising, so the flag lets the loading
// through once for each Form_Load.
void F_DOC_VOV::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    if (!m_primeraActivacion) return;
    m_primeraActivacion = false;
    PasosConAviso paso(QStringLiteral("Form_Activate"));
    paso([&] {
        if (m_vista->objGesMensajes) m_vista->objGesMensajes->CargarMensajes(this, QStringLiteral("VISOR_IMPRESOS"), true);
    });
    paso([&] {
        // The index must be in place before page 1 is asked for; the same call fills the view's
        // document properties.
        m_vista->colIndicePaginas = m_fuente->colCargarIndicePaginas(m_vista->colPropiedadesDoc);
        m_vista->CargarPagina(1, true);
    });
}

// Qt holds resize events back while a widget is hidden, so the resize in the constructor does not
// arrive here before the toolbar exists.
void F_DOC_VOV::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    m_toolbar->setGeometry(0, 0, width(), Twips::aPixeles(600));
    if (m_cargada) m_vista->Form_Resize();
}

void F_DOC_VOV::keyPressEvent(QKeyEvent* evento) {
    try {
        // The view has first say; a key it does not take, or one that makes it throw, goes on to
        // the normal Qt handling.
        if (m_vista->Form_KeyDown(evento->key(), evento->modifiers())) return;
    } catch (...) {
    }
    QWidget::keyPressEvent(evento);
}

void F_DOC_VOV::closeEvent(QCloseEvent* evento) {
    // Closing is refused while a page is loading, as the load would go on using the view.
    if (m_vista->booCargandoPagina) {
        evento->ignore();
        return;
    }
    m_vista->colPaginaMostrada = nullptr;
    m_activo = false;
    evento->accept();
    if (m_alCerrar) {
        // Moved out and cleared before the call, so it runs once even if the callback closes the
        // window again.
        auto alCerrar = std::move(m_alCerrar);
        m_alCerrar = nullptr;
        alCerrar();
    }
}

void F_DOC_VOV::Toolbar1_ButtonClick(const QString& Key) {
    ui::trapErrorsVoid(QStringLiteral("Toolbar1_ButtonClick"), [&] {
        // The empty path makes booAbrirDocumento ask for the file.
        if (Key == QLatin1String("ABRIR")) booAbrirDocumento(QString(), true);
        else if (Key == QLatin1String("GUARDAR")) GuardarComo();
        else if (Key == QLatin1String("BUSCAR")) Buscar();
        else if (Key == QLatin1String("IMPRIMIR")) Imprimir();
        else if (Key == QLatin1String("SALIR")) Cerrar();
    });
}

void F_DOC_VOV::Cerrar() {
    try {
        m_vista->objManejador->DeshabilitarControles(this);
        close();
    } catch (...) {
    }
}

// lngPaginaSeleccionada goes in as the page on show and comes back as the one chosen; if the list
// is cancelled the view stays where it was.
void F_DOC_VOV::Buscar() {
    ui::trapErrorsVoid(QString(), [&] {
        F_LISTA_PAGINAS lista(this);
        lista.objGesMensajes = m_vista->objGesMensajes;
        lista.lngPaginaSeleccionada = m_vista->lngPaginaMostrada;
        lista.colPaginas = colPropiedadesPaginas();
        lista.strTituloAlternativo = strMensaje(QStringLiteral("SELECCIONAR_PAG"));
        lista.Mostrar();
        if (lista.booAceptar) m_vista->CargarPagina(lista.lngPaginaSeleccionada, false);
    });
}

// Asks for the options, then prints the chosen pages one by one. Returns without a message when
// there is no document or processor.
void F_DOC_VOV::Imprimir() {
    clsDocVOV* d = objDocVOV();
    const auto pi = objGesDoc ? objGesDoc->objPI() : nullptr;
    if (!d || !pi) return;
    // Checked before the options are offered, so nobody fills them in without a printer.
    if (!F_OPCIMP::booHayImpresora(m_vista->objGesMensajes.get(), windowTitle())) return;
    F_OPCIMP opciones(this);
    opciones.objGestorMensajes = m_vista->objGesMensajes;
    opciones.lngPaginaMin = 1;
    opciones.lngPaginaMax = lngNumPaginas();
    opciones.strImpresora = strImpresora;
    opciones.lngPaginaActual = m_vista->lngPaginaMostrada;
    opciones.colPaginasDocumento = colPropiedadesPaginas();
    opciones.Mostrar();
    if (!opciones.booAceptar) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Saved before disabling; the other way round, the disabled state is what would be restored.
    m_vista->objManejador->GuardarEstadoControles(this);
    m_vista->objManejador->DeshabilitarControles(this);
    bool error = false;
    // Whole sets are printed one after another: two copies of pages 1 and 3 come out as 1, 3, 1,
    // 3. The first error ends all of them.
    for (qint32 copia = 1; copia <= opciones.lngCopias && !error; ++copia)
        for (const QVariant& n : *opciones.colPaginas) {
            // The lambda gives true when the page went through; if it throws, trapErrors gives the
            // false passed here, which the negation turns into an error.
            error = !ui::trapErrors(QString(), false, [&] {
                // opciones.colPaginas holds page numbers, which are looked up here in the
                // document.
                ImprimirPagina(*pi, d->colPropiedades(), vb::toCollection(d->colPaginas()->Item(n.toInt())),
                               opciones.strImpresora, false, objGesDoc->strBiblioteca());
                return true;
            });
            if (error) break;
        }
    // Errors were trapped page by page, so a failed print also gets here and gives the controls
    // and cursor back.
    m_vista->objManejador->RecuperarEstadoControles(this);
    QApplication::restoreOverrideCursor();
}

// --- opening and saving ------------------------------------------------------

QString F_DOC_VOV::strCarpeta(const char* clave) const {
    // Without objGesDoc the value is empty, and the home folder is the answer.
    const QString valor = objGesDoc ? BFG_FINI::strLeerValorINI(objGesDoc->strArchivoINI(), kSeccion,
                                                                 QString::fromLatin1(clave), QString())
                                    : QString();
    // No folder remembered, or gone: the user's own folder.
    return BFG_FIC::booExisteCarpeta(valor) ? valor : QDir::homePath();
}

// A folder that does not exist is not written, so the one remembered earlier stays.
void F_DOC_VOV::strCarpeta(const char* clave, const QString& valor) {
    if (objGesDoc && BFG_FIC::booExisteCarpeta(valor))
        BFG_FINI::EscribirValorINI(objGesDoc->strArchivoINI(), kSeccion, QString::fromLatin1(clave), valor);
}

// Opening and saving have separate keys, so using one dialog does not move the other.
QString F_DOC_VOV::strCarpetaAbrir() const { return strCarpeta("CarpetaAbrir"); }
void F_DOC_VOV::strCarpetaAbrir(const QString& v) { strCarpeta("CarpetaAbrir", v); }
QString F_DOC_VOV::strCarpetaGuardar() const { return strCarpeta("CarpetaGuardar"); }
void F_DOC_VOV::strCarpetaGuardar(const QString& v) { strCarpeta("CarpetaGuardar", v); }

// Loads a file, or asks for one if the path is empty, and returns true once one of its documents
// is the current one. Until then the earlier documents stay untouched, so a cancel or a failed
// load changes nothing on show. With p_booMostrar false the view is not updated, and the first
// showing loads the page instead.
bool F_DOC_VOV::booAbrirDocumento(const QString& p_strArchivo, bool p_booMostrar) {
    bool fallo = false;
    QString archivo = p_strArchivo;
    if (archivo.isEmpty()) {
        QFileDialog dlg(this, QString(), strCarpetaAbrir(),
                        QStringLiteral("Impresos (*.vov);;Todos los archivos (*.*)"));
        dlg.setObjectName(QStringLiteral("Dlg"));
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        if (ui::execDialog(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
        archivo = dlg.selectedFiles().first();
    }
    // Remembered even when the load then fails.
    strCarpetaAbrir(strCarpetaDe(archivo));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (p_booMostrar) {
        m_vista->objManejador->GuardarEstadoControles(this);
        m_vista->objManejador->DeshabilitarControles(this);
    }
    // Loaded into a local list, so a failure halfway cannot spoil the documents on show.
    ColDocumentosVOV nuevos;
    try {
        // With no objGesDoc to load through, the file counts as failed and gives the same message.
        fallo = !objGesDoc || !objGesDoc->booCargar(archivo, nuevos);
    } catch (...) {
        fallo = true;
    }
    if (fallo)
        ui::msgBox(strMensaje(QStringLiteral("ERROR_CARGA")) + QStringLiteral("\r\n") + archivo, ui::Icon::Information);
    if (p_booMostrar) m_vista->objManejador->RecuperarEstadoControles(this);
    QApplication::restoreOverrideCursor();
    qint32 elegido = 0;
    if (!fallo) {
        const qint32 n = qint32(nuevos.size());
        if (n == 0) {
            ui::msgBox(QStringLiteral("No se pudo cargar ningún documento del archivo."), ui::Icon::Information);
            fallo = true;
        } else if (n == 1) {
            elegido = 1;
        } else {
            const auto respuesta = ui::inputBox(
                QStringLiteral("El archivo contiene %1 documentos.\r\nIndique el número del documento que desea "
                               "visualizar (1-%1)").arg(n),
                QStringLiteral("Abrir Documento"));
            try {
                // Val reads the leading number: "2 x" gives 2 and "abc" gives 0. A cancelled box
                // gives 0 too, as does a number too large for CLng, which throws.
                elegido = respuesta ? vb::CLng(vb::Val(*respuesta)) : 0;
            } catch (...) {
                elegido = 0;
            }
            // Outside the range, or cancelled, the opening is given up without a further message.
            if (elegido < 1 || elegido > n) fallo = true;
        }
    }
    if (fallo) return false;
    // The old documents are let go here, so pointers taken from objDocVOV earlier must not be used
    // any more.
    m_documentos = nuevos;
    m_documento = elegido;
    // Needed before CargarPagina, as the window title is taken from it when the load starts.
    objDocVOV()->strArchivo(archivo);
    if (p_booMostrar) {
        m_vista->colIndicePaginas = m_fuente->colCargarIndicePaginas(m_vista->colPropiedadesDoc);
        m_vista->CargarPagina(1, true);
    }
    return true;
}

void F_DOC_VOV::GuardarComo() {
    clsDocVOV* d = objDocVOV();
    if (!d || !objGesDoc) return;
    QFileDialog dlg(this, QString(), strCarpetaGuardar(),
                    QStringLiteral("Archivos de impresos (*.vov);;Todos los archivos (*.*)"));
    dlg.setObjectName(QStringLiteral("Dlg"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    // The question about an existing file is asked below with the program's own message, so the
    // dialog must not ask it as well.
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (ui::execDialog(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    const QString archivo = dlg.selectedFiles().first();
    if (BFG_FIC::booExisteFichero(archivo) &&
        ui::msgBox(strMensaje(QStringLiteral("ARCHIVO_EXISTENTE")), ui::Icon::Question, ui::Buttons::YesNo) ==
            ui::Answer::No)
        return;
    // Remembered before the save, so the folder is kept even if the writing fails.
    strCarpetaGuardar(strCarpetaDe(archivo));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_vista->objManejador->GuardarEstadoControles(this);
    m_vista->objManejador->DeshabilitarControles(this);
    // Starts as failed, so an exception in booGuardar counts as a failure too.
    bool fallo = true;
    try {
        fallo = !d->booGuardar(archivo, *objGesDoc);
    } catch (...) {
    }
    m_vista->objManejador->RecuperarEstadoControles(this);
    QApplication::restoreOverrideCursor();
    // Reads the saved file back, so the window shows what was written, under its new path. This
    // replaces m_documentos, so d must not be used after it.
    if (!fallo) booAbrirDocumento(archivo, true);
}

}  // namespace MotorImpresion
