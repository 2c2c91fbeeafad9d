/*
 * Shows groups of errors as a tree and prints that tree as a paged text listing. Mostrar loads
 * captions, printers and groups before it opens the dialog modally, so the groups and messages
 * must have been set by then. Loading fills two shared structures: m_claves finds a parent node by
 * its key, and m_nodos keeps the nodes in loading order. Printing walks m_nodos rather than the
 * widget, breaks long lines, and sends them page by page to the chosen printer. Resizing works
 * from measurements taken once at the end of loading.
 */
#include "libs/filing/dialogs/F_ARBOL_ERRORES.h"

#include "common/BFG_IMP.h"
#include "common/BFG_STR.h"
#include "common/Twips.h"
#include "common/clsGesMSG.h"
#include "libs/filing/dialogs/F_AVANCE.h"
#include "libs/filing/dialogs/clsGrupoErrores.h"
#include "libs/filing/dialogs/clsImpresoraActual.h"
#include "platform/print/surface.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QHeaderView>
#include <QTreeWidget>

namespace {

const QString kFormLoad = QStringLiteral("Form Load");

using Twips::Colocar;

// The position at which a line is cut for a width: its last blank at or before
// the width, or the width itself when there is none.
qint32 lngCalcularPosicionCorte(const QString& linea, qint32 ancho) {
    // Positions count from 1, so the result is the number of characters to keep and the blank
    // stays with the left part. For "ab cd ef" and width 5 the scan passes "d" and "c" and returns
    // 3, which leaves "ab " on the left.
    for (qint32 p = ancho; p >= 1; --p) {
        if (p <= linea.size() && linea.at(p - 1) == QLatin1Char(' ')) return p;
    }
    return ancho;
}

// Needs a width of at least 1. The cut then lies between 1 and the width, so each pass shortens
// the pending text and the loop ends once the remainder is shorter than the width.
QStringList SepararEnTrozos(const QString& resto, qint32 ancho) {
    QStringList trozos;
    QString pendiente = resto;
    while (true) {
        if (pendiente.size() < ancho) {
            trozos.append(pendiente);
            return trozos;
        }
        const qint32 corte = lngCalcularPosicionCorte(pendiente, ancho);
        trozos.append(pendiente.left(corte));
        pendiente = pendiente.mid(corte);
    }
}

// One node's line, broken into pieces of the listing's width with a hanging
// indent after a field's colon.
void AgregarLineaNodo(QStringList& lineas, const QString& linea, qint32 sangria) {
    if (linea.size() <= F_ARBOL_ERRORES::kAnchoLinea) {
        lineas.append(linea);
        return;
    }
    // Turned into a count from 1, so that 0 means there is no colon.
    const qint32 dosPuntos = qint32(linea.indexOf(QLatin1Char(':'))) + 1;
    // Continuation lines start under the text that follows the colon. In "  NIF: falta" the colon
    // is the 6th character, so the indent is 7 blanks, just below the "f". A colon too far to the
    // right would leave little room for text; then, as when there is no colon, the node's own
    // indent is used.
    const qint32 colgante = (dosPuntos > 0 && dosPuntos + 1 <= 104) ? dosPuntos + 1 : sangria;
    const qint32 corte = lngCalcularPosicionCorte(linea, F_ARBOL_ERRORES::kAnchoLinea);
    lineas.append(linea.left(corte));
    const QString blancos(colgante, QLatin1Char(' '));
    // The pieces are cut to the width less the indent, so indent and piece together stay within
    // kAnchoLinea. Trimming removes the blank at which a piece was cut, which would otherwise
    // shift the alignment.
    for (const QString& trozo : SepararEnTrozos(linea.mid(corte), F_ARBOL_ERRORES::kAnchoLinea - colgante)) {
        lineas.append(blancos + trozo.trimmed());
    }
}

// A line's text: "F: M 'V'" with the parts that are there.
QString TextoLinea(const vb::Collection& linea) {
    // The items are read by position: message, field, value. The trims below drop the leading
    // blank when an earlier part is missing, and three empty parts give an empty text, which the
    // loader takes as nothing to show.
    const QString mensaje = linea.Item(1).toString();
    const QString campo = linea.Item(2).toString();
    const QString valor = linea.Item(3).toString();
    QString texto;
    if (!campo.isEmpty()) texto = campo + QLatin1Char(':');
    if (!mensaje.isEmpty()) texto = (texto + QLatin1Char(' ') + mensaje).trimmed();
    if (!valor.isEmpty()) texto = (texto + QStringLiteral(" '") + valor + QLatin1Char('\'')).trimmed();
    return texto;
}

// Counts the ancestors, so a top-level node is 0. The listing derives its indent from this number.
int Nivel(const QTreeWidgetItem* nodo) {
    int nivel = 0;
    for (const QTreeWidgetItem* p = nodo->parent(); p; p = p->parent()) ++nivel;
    return nivel;
}

QString Justificar(const QString& texto, qint16 alineacion, qint32 ancho) {
    return BFG_STR::strJustificar(texto, BFG_STR::kTipoTexto, alineacion, ancho);
}

}  // namespace

F_ARBOL_ERRORES::F_ARBOL_ERRORES(QWidget* parent) : QDialog(parent) {
    CrearControles();
}

F_ARBOL_ERRORES::~F_ARBOL_ERRORES() = default;

void F_ARBOL_ERRORES::CrearControles() {
    setObjectName(QStringLiteral("F_ARBOL_ERRORES"));
    setModal(true);
    // Sizes and positions in this method are in twips, converted to pixels by the Twips helpers.
    resize(Twips::aPixeles(8640, 6585));
    setSizeGripEnabled(true);
    setWindowIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    m_cmdSalir = new QPushButton(this);
    m_cmdSalir->setObjectName(QStringLiteral("cmd"));
    m_cmdSalir->setProperty("Index", 4);
    m_cmdSalir->setProperty("Tag", QStringLiteral("M_SALIR"));
    Colocar(m_cmdSalir, 7470, 6060, 1125, 465);
    connect(m_cmdSalir, &QPushButton::clicked, this, &QDialog::accept);
    m_fra = new QFrame(this);
    m_fra->setObjectName(QStringLiteral("Fra"));
    m_fra->setFrameShape(QFrame::StyledPanel);
    Colocar(m_fra, 0, 0, 8625, 5955);
    // The tree, the printer list and the print button are children of the frame, so their
    // coordinates are relative to it. The exit button belongs to the dialog itself.
    m_arbol = new QTreeWidget(m_fra);
    m_arbol->setObjectName(QStringLiteral("Arbol"));
    m_arbol->setHeaderHidden(true);
    m_arbol->setRootIsDecorated(true);
    // Long findings scroll sideways instead of being cut with an ellipsis.
    m_arbol->header()->setStretchLastSection(false);
    m_arbol->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    Colocar(m_arbol, 150, 180, 8295, 5235);
    m_cboImpresoras = new QComboBox(m_fra);
    m_cboImpresoras->setObjectName(QStringLiteral("cboImpresoras"));
    Colocar(m_cboImpresoras, 150, 5550, 7785, 315);
    m_cmdImprimir = new QPushButton(m_fra);
    m_cmdImprimir->setObjectName(QStringLiteral("cmdImprimir"));
    m_cmdImprimir->setIcon(QIcon::fromTheme(QStringLiteral("document-print"),
                                            style()->standardIcon(QStyle::SP_DialogSaveButton)));
    Colocar(m_cmdImprimir, 8010, 5520, 435, 345);
    connect(m_cmdImprimir, &QPushButton::clicked, this, &F_ARBOL_ERRORES::cmdImprimir_Click);
    // The calls form a chain, each starting from the widget where the previous one ended; in
    // another order the sequence of the Tab key would change.
    setTabOrder(m_cmdSalir, m_arbol);
    setTabOrder(m_arbol, m_cboImpresoras);
    setTabOrder(m_cboImpresoras, m_cmdImprimir);
}

// Numbers follow the image a node carries: 1 for an error line, 2 for a group below another, 3 for
// information. Any other number, such as the 0 of a top-level group, gives an empty icon.
QIcon F_ARBOL_ERRORES::Imagen(int numero) const {
    switch (numero) {
    case 1: return style()->standardIcon(QStyle::SP_MessageBoxCritical);
    case 2: return style()->standardIcon(QStyle::SP_DirIcon);
    case 3: return style()->standardIcon(QStyle::SP_MessageBoxInformation);
    default: return QIcon();
    }
}

void F_ARBOL_ERRORES::Mostrar() {
    Form_Load();
    ui::execDialog(*this);
}

// Captions and groups are loaded under separate traps, so a failure in the captions does not keep
// the groups from loading.
void F_ARBOL_ERRORES::Form_Load() {
    ui::trapErrorsVoid(kFormLoad, [&] {
        if (!m_mensajes) throw vb::Error(91, QStringLiteral("Object variable not set"));
        m_mensajes->CargarMensajes(this, QStringLiteral("M_LISTA_ERRORES"));
    });
    CargarComboImpresoras();
    ui::trapErrorsVoid(kFormLoad, [&] { CargarGrupos(); });
    // Taken last, because resizeEvent does nothing until the measurements exist and then treats
    // them as the starting layout.
    RecordarMedidas();
}

void F_ARBOL_ERRORES::CargarComboImpresoras() {
    m_cboImpresoras->clear();
    // A printer object set beforehand is kept; the default one is made only when there is none.
    if (!m_impresora) m_impresora = std::make_shared<clsImpresoraActual>();
    const QString actual = m_impresora->strNombre().trimmed().toUpper();
    int elegida = -1;
    for (const QString& nombre : m_impresora->colImpresoras()) {
        m_cboImpresoras->addItem(nombre);
        if (nombre.trimmed().toUpper() == actual) elegida = m_cboImpresoras->count() - 1;
    }
    // The current printer is matched without regard to case or outer blanks. Without a match the
    // index stays -1, nothing is selected, and SeleccionarImpresora later leaves the printer as it
    // is.
    m_cboImpresoras->setCurrentIndex(elegida);
    const bool hay = m_cboImpresoras->count() > 0;
    m_cmdImprimir->setEnabled(hay);
    // The greyed print button says why.
    m_cmdImprimir->setToolTip(hay ? QString() : BFG_IMP::strSinImpresora(m_mensajes ? m_mensajes->strIdioma() : QString()));
}

void F_ARBOL_ERRORES::CargarGrupos() {
    if (!m_grupos) return;
    F_AVANCE avance;
    avance.lngMaximo(qint32(m_grupos->Count()));
    avance.lngMinimo(1);
    avance.lngIncremento(1);
    // Fetched once before the loop, since the same text goes with every step of the progress
    // window. Without messages it stays empty and the window gets no captions.
    const QString espere = m_mensajes ? m_mensajes->strMensaje(QStringLiteral("M_ESPERE")) : QString();
    if (m_mensajes) {
        avance.strTitulo(m_mensajes->strMensaje(QStringLiteral("M_CARGA_ERRORES")));
        avance.strCancelar(m_mensajes->strMensaje(QStringLiteral("M_CANCELAR")));
    }
    avance.Mostrar();
    // The column is fitted to its contents once, when every node is in: fitted
    // while loading, each pass of the event loop would measure the whole tree again.
    m_arbol->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    qint32 indice = 0;
    for (const QVariant& item : *m_grupos) {
        ++indice;
        avance.Avanzar(espere);
        // The index counts from 1, so exactly kMaximoGrupos groups are loaded and the next one
        // ends the loop. The code after the loop still restores the column and closes the progress
        // window.
        if (indice > kMaximoGrupos) break;
        QCoreApplication::processEvents();
        AgregarNodoGrupo(indice, item);
    }
    m_arbol->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    avance.Descargar(true);
}

// Adds one group and then its error lines. The group's node has a trap of its own and each line
// has another, so one failure does not stop the rest.
void F_ARBOL_ERRORES::AgregarNodoGrupo(qint32, const QVariant& item) {
    GrupoErroresPtr grupo;
    QTreeWidgetItem* nodo = nullptr;
    ui::trapErrorsVoid(kFormLoad, [&] {
        grupo = GrupoDe(item);
        if (grupo->strClavePadre().isEmpty()) {
            nodo = new QTreeWidgetItem(m_arbol);
            nodo->setData(0, kImagenRol, 0);
        } else {
            // Parents are looked up among the groups already loaded, by upper-case key. A group
            // must therefore come after its parent in the collection, or it ends in the error
            // below.
            QTreeWidgetItem* padre = m_claves.value(grupo->strClavePadre().toUpper());
            if (!padre) {
                throw vb::Error(35601, QStringLiteral("No se encuentra el nodo '") + grupo->strClavePadre() +
                                           QStringLiteral("'"));
            }
            nodo = new QTreeWidgetItem(padre);
            // The image number is stored next to the icon, because an icon cannot be turned back
            // into its number. A group with an image of its own, 1 or higher, replaces this
            // default further down.
            nodo->setData(0, kImagenRol, 2);
            nodo->setIcon(0, Imagen(2));
        }
        nodo->setText(0, grupo->strDescripcion());
        m_claves.insert(grupo->strClave().toUpper(), nodo);
        // Groups and lines are appended as they are made, so a group's errors follow it directly
        // in the listing.
        m_nodos.append(nodo);
        nodo->setExpanded(grupo->booDesplegado());
        if (grupo->intImagen() >= 1) {
            nodo->setData(0, kImagenRol, grupo->intImagen());
            nodo->setIcon(0, Imagen(grupo->intImagen()));
        }
    });
    // Without a group there are no errors to read. If the group was obtained but its node failed,
    // the loop still runs and reports each line that has text.
    if (!grupo) return;
    for (qsizetype i = 1; i <= grupo->colErrores()->Count(); ++i) {
        ui::trapErrorsVoid(kFormLoad, [&] {
            const QString texto = TextoLinea(*grupo->colErrores()->collection(i));
            // Tested before the missing node, so a blank line raises no error even when its group
            // has no place in the tree.
            if (texto.trimmed().isEmpty()) return;
            if (!nodo) {
                throw vb::Error(35601, QStringLiteral("No se encuentra el nodo '") + grupo->strClave() +
                                           QStringLiteral("'"));
            }
            auto* linea = new QTreeWidgetItem(nodo);
            linea->setText(0, texto);
            linea->setData(0, kImagenRol, 1);
            linea->setIcon(0, Imagen(1));
            m_nodos.append(linea);
        });
        QCoreApplication::processEvents();
    }
}

// Follows loading order, whatever is expanded or collapsed on screen. After kMaximoNodos nodes a
// closing notice takes the place of the rest.
QStringList F_ARBOL_ERRORES::LineasListado() const {
    QStringList lineas;
    int nivelAnterior = 0;
    qint32 cuenta = 0;
    for (const QTreeWidgetItem* nodo : m_nodos) {
        if (++cuenta > kMaximoNodos) {
            lineas.append(QStringLiteral(
                "---------- Listado truncado por excesivo número de líneas -------------"));
            break;
        }
        const int nivel = Nivel(nodo);
        // A drop in level ends a branch and is set off by a blank line: levels 0, 1, 1, 0 get one
        // before the last node.
        if (nivel < nivelAnterior) lineas.append(QStringLiteral(" "));
        nivelAnterior = nivel;
        // Two blanks per level, so level 2 starts after 4. The indent is part of the line handed
        // on and counts towards its width.
        const QString sangria(2 * nivel, QLatin1Char(' '));
        AgregarLineaNodo(lineas, sangria + nodo->text(0), qint32(sangria.size()));
    }
    return lineas;
}

QStringList F_ARBOL_ERRORES::Cabeceras(qint32 pagina, qint32 paginas) const {
    // Only the language "C" selects the first label of each pair. Any other language, or no
    // message object, selects the second.
    const bool castellano = m_mensajes && m_mensajes->strIdioma().trimmed().toUpper() == QLatin1String("C");
    // A valid date or time held by the dialog takes precedence over the clock, which makes the
    // heading repeatable. Otherwise the clock is read anew for each page.
    const QString fecha = (m_fecha.isValid() ? m_fecha : QDate::currentDate()).toString(QStringLiteral("dd/MM/yyyy"));
    const QString hora = (m_hora.isValid() ? m_hora : QTime::currentTime()).toString(QStringLiteral("HH:mm:ss"));
    const QString subrayado(125, QLatin1Char('_'));
    const QString vacia(125, QLatin1Char(' '));
    // The title line reaches the same column by its parts, 5 blanks + 70 for the title + 15 blanks
    // = 90, so its label lines up with those of the other lines.
    const QString margen(90, QLatin1Char(' '));
    auto etiqueta = [&](const char* cas, const char* eus) {
        return Justificar(castellano ? QString::fromUtf8(cas) : QString::fromUtf8(eus), BFG_STR::kAlinearDerecha, 6);
    };
    return {subrayado,
            vacia,
            margen + etiqueta("Fecha", "Data") + QLatin1Char(' ') + fecha,
            QString(5, QLatin1Char(' ')) + Justificar(windowTitle(), BFG_STR::kAlinearIzquierda, 70) +
                QString(15, QLatin1Char(' ')) + etiqueta("Hora", "Ordua") + QLatin1Char(' ') + hora,
            margen + etiqueta("Página", "Orria") + QLatin1Char(' ') + QString::number(pagina) + QLatin1Char('/') +
                QString::number(paginas),
            margen + etiqueta("Modelo", "Eredua") + QLatin1Char(' ') + m_modelo.trimmed(),
            subrayado,
            vacia};
}

void F_ARBOL_ERRORES::cmdImprimir_Click() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (m_cboImpresoras->count() > 0) {
        // Nothing thrown while printing may leave this block, because the wait cursor set above
        // has to be matched by the restore at the end.
        try {
            SeleccionarImpresora();
            ImprimirLineas(LineasListado());
        } catch (...) {
            // Failures of the print handler pass without a message.
        }
    }
    QApplication::restoreOverrideCursor();
}

void F_ARBOL_ERRORES::SeleccionarImpresora() {
    if (m_cboImpresoras->currentIndex() >= 0) m_impresora->booSeleccionar(m_cboImpresoras->currentText());
}

void F_ARBOL_ERRORES::ImprimirLineas(const QStringList& lineas) {
    print::Surface& impresora = m_impresora->Impresora();
    impresora.setOrientation(print::Orientation::Portrait);
    // Rounds up: 2 * kLineasPagina + 1 lines make 3 pages. The eight heading lines are not counted
    // in kLineasPagina.
    const qint32 paginas = qint32(lineas.size() / kLineasPagina + (lineas.size() % kLineasPagina ? 1 : 0));
    qint32 pagina = 0;
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        if (i % kLineasPagina == 0) {
            // A new page is started only between pages; before the first one it would put out an
            // empty sheet.
            if (pagina > 0) impresora.newPage();
            ++pagina;
            // A failure in the heading is trapped here, so the lines of the page are still
            // printed.
            ui::trapErrorsVoid(QStringLiteral("Imprimir Cabeceras"), [&] {
                for (const QString& cabecera : Cabeceras(pagina, paginas)) Imprimir(cabecera);
            });
        }
        Imprimir(lineas.at(i));
    }
    impresora.endDoc();
}

void F_ARBOL_ERRORES::Imprimir(const QString& linea) {
    BFG_IMP::ImprimirCadena(m_impresora->Impresora(), false, linea, m_tamanoLetra);
}

void F_ARBOL_ERRORES::RecordarMedidas() {
    m_ventana = size();
    m_arbolTam = m_arbol->size();
    m_fraTam = m_fra->size();
    m_cboTam = m_cboImpresoras->size();
    m_salirPos = m_cmdSalir->pos();
    m_imprimirPos = m_cmdImprimir->pos();
    m_cboPos = m_cboImpresoras->pos();
    m_medidasTomadas = true;
}

// Computes the layout from the recorded measurements instead of the previous size, so repeated
// resizing adds up no rounding or clamping errors. The differences are recorded minus current:
// growing from 500 to 520 gives dx = -20, the tree becomes 20 wider and the buttons move 20 to the
// right.
void F_ARBOL_ERRORES::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (!m_medidasTomadas) return;
    const int dx = m_ventana.width() - width();
    const int dy = m_ventana.height() - height();
    // A size that would turn negative in a very small window is replaced by the widget's present
    // one.
    auto medida = [](int v, int anterior) { return v < 0 ? anterior : v; };
    m_arbol->resize(medida(m_arbolTam.width() - dx, m_arbol->width()), medida(m_arbolTam.height() - dy, m_arbol->height()));
    m_fra->resize(medida(m_fraTam.width() - dx, m_fra->width()), medida(m_fraTam.height() - dy, m_fra->height()));
    m_cmdSalir->move(m_salirPos - QPoint(dx, dy));
    m_cmdImprimir->move(m_imprimirPos - QPoint(dx, dy));
    // The printer list keeps its left edge and its height; it follows the bottom of the dialog and
    // takes up the change in width, which keeps its distance from the print button.
    m_cboImpresoras->move(m_cboPos.x(), m_cboPos.y() - dy);
    m_cboImpresoras->resize(medida(m_cboTam.width() - dx, m_cboImpresoras->width()), m_cboImpresoras->height());
}
