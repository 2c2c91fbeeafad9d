/*
 * Runs a modal window listing a document's pages and hands back either one row number or the set
 * of ticked rows. The constructor builds the controls. Form_Load then sets up columns, texts and
 * resizing, and the first show event fills the rows from colPaginas through Form_Activate. The
 * caller must therefore set the public members before Mostrar. Both buttons and a double click end
 * in cmd_Click, which writes the answer and closes the window, or leaves it open when nothing was
 * chosen.
 */
#include "libs/print/documents/F_LISTA_PAGINAS.h"

#include "common/PasosConAviso.h"
#include "common/Twips.h"
#include "common/clsGesMSG.h"
#include "common/clsListView.h"
#include "libs/print/documents/clsManejadorControles.h"
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QPushButton>
#include <QTreeWidget>

namespace MotorImpresion {

namespace {

// Sizes are in twips and become pixels where they are used. The width is the list's 6240 plus a
// margin of 120 on each side.
constexpr int kAnchoVentana = 6480;
constexpr int kAltoVentana = 5070;
constexpr int kAnchoColumna = 800;

using Twips::Colocar;

// A property is itself a collection whose text sits under VALOR. A page without the property gives
// an empty cell instead of an error.
QString valor(const vb::CollectionPtr& propiedades, const char* nombre) {
    const auto propiedad = propiedades->find(QString::fromLatin1(nombre));
    if (!propiedad) return QString();
    return vb::toCollection(*propiedad)->Item(QStringLiteral("VALOR")).toString();
}

}  // namespace

F_LISTA_PAGINAS::F_LISTA_PAGINAS(QWidget* parent)
    : QDialog(parent), m_manejador(std::make_unique<clsManejadorControles>()), m_lista(std::make_unique<clsListView>()) {
    CrearControles();
}

F_LISTA_PAGINAS::~F_LISTA_PAGINAS() = default;

void F_LISTA_PAGINAS::CrearControles() {
    setObjectName(QStringLiteral("F_LISTA_PAGINAS"));
    setWindowTitle(QStringLiteral("Páginas del documento _"));
    setModal(true);
    setSizeGripEnabled(true);
    resize(Twips::aPixeles(kAnchoVentana, kAltoVentana));
    m_lvPaginas = new QTreeWidget(this);
    m_lvPaginas->setObjectName(QStringLiteral("lvPaginas"));
    Colocar(m_lvPaginas, 120, 120, 6240, 4170);
    const char* textos[] = {"&Aceptar _", "&Cancelar _"};
    const char* codigos[] = {"MSG:ACEPTAR_BOTON", "MSG:CANCELAR_BOTON"};
    for (int i = 0; i < 2; ++i) {
        m_cmd[i] = new QPushButton(QString::fromUtf8(textos[i]), this);
        m_cmd[i]->setObjectName(QStringLiteral("cmd"));
        m_cmd[i]->setProperty("Index", i);
        m_cmd[i]->setProperty("Tag", QString::fromLatin1(codigos[i]));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then
        // press one of them.
        m_cmd[i]->setAutoDefault(false);
        // Index 0 starts at 3720 and index 1 at 5100, so the second ends at 6360, in line with the
        // list's right edge.
        Colocar(m_cmd[i], 3720 + i * 1380, 4470, 1260, 420);
        connect(m_cmd[i], &QPushButton::clicked, this, [this, i] { cmd_Click(i); });
    }
    connect(m_lvPaginas, &QTreeWidget::itemDoubleClicked, this, [this] { lvPaginas_DblClick(); });
}

QString F_LISTA_PAGINAS::strMensaje(const QString& codigo) const {
    return objGesMensajes ? objGesMensajes->strMensaje(codigo) : QString();
}

void F_LISTA_PAGINAS::Form_Load() {
    PasosConAviso paso(QStringLiteral("Form_Load"));
    paso([&] {
        m_manejador->InicializarFormularioNormal(this);
        m_manejador->AsignarControlAdaptable(m_lvPaginas, true, true, false, false, 1, 1);
        m_manejador->AsignarControlAdaptable(m_cmd[0], false, false, true, true, 1, 1);
        m_manejador->AsignarControlAdaptable(m_cmd[1], false, false, true, true, 1, 1);
    });
    paso([&] { m_lista->Conectar(m_lvPaginas, true, false, true); });
    paso([&] {
        // The description column takes what the two 800-twip columns leave, less a further 400. A
        // list 6240 twips wide gives it 4240.
        const int resto = Twips::aPixeles(Twips::aTwips(m_lvPaginas->width()) - 2000);
        m_lista->booAgregarColumna(strMensaje(QStringLiteral("POS")), Twips::aPixeles(kAnchoColumna), 0, true);
        m_lista->booAgregarColumna(strMensaje(QStringLiteral("PAG")), Twips::aPixeles(kAnchoColumna), 2, true);
        m_lista->booAgregarColumna(strMensaje(QStringLiteral("DESCRIPCION")), resto, 0, true);
    });
    paso([&] { m_lvPaginas->setProperty("Checkboxes", booModoSeleccion); });
    paso([&] {
        if (objGesMensajes) objGesMensajes->CargarMensajes(this, QStringLiteral("TITULO_LISTA_PAGINAS"), true);
        // Applied after the messages are loaded, so that the caller's title is the one that stays.
        if (!strTituloAlternativo.isEmpty()) setWindowTitle(strTituloAlternativo);
    });
    // Arms Form_Activate, which fills the list once and then disarms itself.
    m_primeraVez = true;
    m_cargada = true;
}

void F_LISTA_PAGINAS::Mostrar() {
    if (!m_cargada) Form_Load();
    ui::execDialog(*this);
}

void F_LISTA_PAGINAS::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_cargada) Form_Load();
    Form_Activate();
}

// Hiding the window and showing it again doesn't reload the rows, so the user's ticks or selection
// aren't rebuilt. Exceptions stop here because the caller is an event handler.
void F_LISTA_PAGINAS::Form_Activate() {
    if (!m_primeraVez) return;
    m_primeraVez = false;
    try {
        CargarPaginas();
    } catch (...) {
    }
}

void F_LISTA_PAGINAS::CargarPaginas() {
    PasosConAviso paso(QStringLiteral("CargarPaginas"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    paso([&] { m_lista->Clear(); });
    // Declared outside the steps because the selection step below needs the number of rows reached
    // as its upper limit.
    qint32 posicion = 0;
    paso([&] {
        if (!colPaginas) return;
        for (const QVariant& item : *colPaginas) {
            const auto pagina = vb::toCollection(item);
            ++posicion;
            // The cells must be added in the order of the columns made in Form_Load: position,
            // sheet number, description.
            auto fila = vb::Collection::create();
            fila->Add(QString::number(posicion));
            fila->Add(valor(pagina, "NUM_HOJA"));
            fila->Add(valor(pagina, "DESCRIPCION"));
            m_lista->booAgregarFila(fila);
        }
    });
    paso([&] {
        if (booModoSeleccion) return;
        // With 5 pages, 0 selects row 1, 3 selects row 3 and 7 selects nothing. An empty list has
        // no row to select.
        qint32 fila = lngPaginaSeleccionada;
        if (fila == 0 && posicion > 0) fila = 1;
        if (fila >= 1 && fila <= posicion) m_lista->SeleccionarFila(fila);
    });
    QApplication::restoreOverrideCursor();
}

// Index 0 accepts and any other index cancels. booAceptar is cleared first, so it is true only
// after an accepted choice, and an error skips done() to let the user try again.
void F_LISTA_PAGINAS::cmd_Click(int Index) {
    booAceptar = false;
    PasosConAviso paso{QString()};
    bool error = false;
    if (Index == 0) {
        paso([&] {
            if (booModoSeleccion) {
                // A new collection for each attempt keeps ticks from an earlier failed one out of
                // the answer.
                colPaginasSeleccionadas = vb::Collection::create();
                auto marcadas = vb::Collection::create();
                m_lista->booElementosCheckeados(marcadas);
                for (const QVariant& fila : *marcadas) colPaginasSeleccionadas->Add(qint16(fila.toInt()));
                if (colPaginasSeleccionadas->isEmpty()) {
                    ui::msgBox(strMensaje(QStringLiteral("DEBE_SELECCIONAR_PAGINAS")), ui::Icon::Information);
                    error = true;
                }
            } else {
                lngPaginaSeleccionada = m_lista->lngElementoSeleccionado();
                if (lngPaginaSeleccionada == 0) {
                    ui::msgBox(strMensaje(QStringLiteral("DEBE_SELECCIONAR_PAGINA")), ui::Icon::Information);
                    error = true;
                }
            }
        });
        error = error || paso.fallo();
        if (!error) booAceptar = true;
    }
    if (!error) done(booAceptar ? QDialog::Accepted : QDialog::Rejected);
}

// Acts as Accept when a row is selected. In selection mode the answer still comes from the ticks,
// not from the row that was double-clicked.
void F_LISTA_PAGINAS::lvPaginas_DblClick() {
    try {
        if (m_lista->lngElementoSeleccionado() > 0) cmd_Click(0);
    } catch (...) {
    }
}

void F_LISTA_PAGINAS::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Before Form_Load the controls aren't registered with m_manejador, so there is nothing to
    // rearrange yet.
    if (!m_cargada) return;
    try {
        m_manejador->Resize(this);
    } catch (...) {
    }
}

}  // namespace MotorImpresion
