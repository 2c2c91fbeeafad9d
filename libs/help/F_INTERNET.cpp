/*
 * Shows help pages in a text browser and keeps its own history of them. Followed links, the
 * toolbar and the drop-down menus all end in a load by the browser, after which the window title
 * and the navigation flags are refreshed. The page on show is described by the "Actual" fields,
 * while the pages before and after it sit in two lists, newest first. Each list is mirrored by the
 * menu of its button, entry for entry, so both must change together. The start address and the
 * language have to be set before the window first shows, because the first show loads the page.
 */
#include "libs/help/F_INTERNET.h"

#include "common/BFG_IMP.h"
#include "platform/print/printers.h"
#include "platform/ui/dialogs.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The most entries a history list and its menu hold; the oldest gives way to a new one.
constexpr std::size_t kMaxEntradas = 9;

// A failing step is skipped and the rest runs.
template <typename F>
void sinErrores(F&& cuerpo) {
    try {
        cuerpo();
    } catch (...) {
    }
}

// A page address as the browser takes it: a local path (its "#" part the anchor)
// or an address with its own scheme.
QUrl aUrl(const QString& direccion) {
    // An address with a scheme passes unchanged. Otherwise "ayuda/a.htm#b" is split at its first
    // "#" into the file "ayuda/a.htm", made absolute, and the anchor "b". Without the split, the
    // "#" would become part of the file name.
    if (direccion.contains(QLatin1String("://"))) return QUrl(direccion);
    const int almohadilla = direccion.indexOf(u'#');
    const QString ruta = almohadilla < 0 ? direccion : direccion.left(almohadilla);
    QUrl url = QUrl::fromLocalFile(QFileInfo(ruta).absoluteFilePath());
    // A "#" at the very end names no anchor and is dropped.
    if (almohadilla >= 0 && almohadilla + 1 < direccion.size()) url.setFragment(direccion.mid(almohadilla + 1));
    return url;
}

}  // namespace

// Builds the whole window in code. Form_Load comes last because it looks up buttons that must
// already exist.
F_INTERNET::F_INTERNET(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_INTERNET"));
    setWindowTitle(QStringLiteral("Conexión a Internet +"));
    resize(517, 419);

    m_tlbBotonera = new QToolBar(this);
    m_tlbBotonera->setObjectName(QStringLiteral("tlbBotonera"));
    m_tlbBotonera->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_tlbBotonera->setIconSize(QSize(16, 16));

    QStyle* s = style();
    // The key is stored as the action's data as well as its first caption, so the button can still
    // be found once the caption is translated.
    auto accion = [&](const QString& clave, QStyle::StandardPixmap icono) {
        QAction* a = m_tlbBotonera->addAction(s->standardIcon(icono), clave);
        a->setObjectName(clave);
        a->setData(clave);
        connect(a, &QAction::triggered, this, [this, clave] { ButtonClick(clave); });
        return a;
    };
    m_menuAtras = new QMenu(this);
    m_menuAdelante = new QMenu(this);
    QAction* atras = accion(QStringLiteral("ATRAS"), QStyle::SP_ArrowBack);
    atras->setMenu(m_menuAtras);
    QAction* adelante = accion(QStringLiteral("ADELANTE"), QStyle::SP_ArrowForward);
    adelante->setMenu(m_menuAdelante);
    // The button itself goes one step, and only its arrow opens the list of pages.
    for (QAction* a : {atras, adelante})
        if (auto* b = qobject_cast<QToolButton*>(m_tlbBotonera->widgetForAction(a)))
            b->setPopupMode(QToolButton::MenuButtonPopup);
    // The menu gives the chosen action; its index plus one is the position, counted from 1, that
    // ButtonMenuClick expects.
    connect(m_menuAtras, &QMenu::triggered, this,
            [this](QAction* a) { ButtonMenuClick(m_menuAtras, m_menuAtras->actions().indexOf(a) + 1); });
    connect(m_menuAdelante, &QMenu::triggered, this,
            [this](QAction* a) { ButtonMenuClick(m_menuAdelante, m_menuAdelante->actions().indexOf(a) + 1); });
    m_tlbBotonera->addSeparator();
    accion(QStringLiteral("IMPRIMIR"), QStyle::SP_FileDialogDetailedView);
    m_tlbBotonera->addSeparator();
    accion(QStringLiteral("ACTUALIZAR"), QStyle::SP_BrowserReload);
    // An empty widget that takes the spare width and so pushes the exit button to the right edge.
    auto* relleno = new QWidget(m_tlbBotonera);
    relleno->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_tlbBotonera->addWidget(relleno);
    accion(QStringLiteral("SALIR"), QStyle::SP_DialogCloseButton);

    m_explorador = new QTextBrowser(this);
    m_explorador->setObjectName(QStringLiteral("Explorador"));
    // Links come to the window first: a followed link is what the history records.
    m_explorador->setOpenLinks(false);
    connect(m_explorador, &QTextBrowser::anchorClicked, this, &F_INTERNET::EnlaceSeguido);
    // The text browser signals a new source before the new page's title is in place; it
    // loads local pages at once, so the navigation is complete when setSource returns.
    connect(m_explorador, QOverload<const QUrl&>::of(&QTextBrowser::highlighted), this,
            [this](const QUrl& url) { m_panel1->setText(url.isEmpty() ? QString() : url.toString()); });

    m_stbBarra = new QStatusBar(this);
    m_stbBarra->setObjectName(QStringLiteral("stbBarra"));
    m_stbBarra->setSizeGripEnabled(false);
    m_panel1 = new QLabel(m_stbBarra);
    m_stbBarra->addWidget(m_panel1, 1);
    m_pgb = new QProgressBar(m_stbBarra);
    m_pgb->setObjectName(QStringLiteral("pgb"));
    m_pgb->setMaximumWidth(96);
    m_stbBarra->addPermanentWidget(m_pgb);
    // No download or progress notices come from the text browser.
    m_pgb->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(m_tlbBotonera);
    layout->addWidget(m_explorador, 1);
    layout->addWidget(m_stbBarra);

    Form_Load();
}

F_INTERNET::~F_INTERNET() = default;

// Searches by key, not by caption. An unknown key gives null, and the callers here use the result
// unchecked, so they must pass keys the constructor created.
QAction* F_INTERNET::boton(const QString& clave) const {
    for (QAction* a : m_tlbBotonera->actions())
        if (a->data().toString() == clave) return a;
    return nullptr;
}

// Both history buttons start disabled, as there is no history yet, and the first show is marked as
// pending.
void F_INTERNET::Form_Load() {
    boton(QStringLiteral("ATRAS"))->setEnabled(false);
    boton(QStringLiteral("ADELANTE"))->setEnabled(false);
    m_booPrimeraActivacion = true;
}

void F_INTERNET::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window can be shown again after being hidden; captions and start page are set up the first
    // time only, so the page being read is kept.
    if (!m_booPrimeraActivacion) return;
    m_booPrimeraActivacion = false;
    const bool vasco = strIdioma.startsWith(u'E');
    const struct { const char* clave; const char* es; const char* eu; } textos[] = {
        {"ATRAS", "Atrás", "Aurrekoa"},       {"ADELANTE", "Adelante", "Hurrengoa"},
        {"IMPRIMIR", "Imprimir", "Inprimatu"}, {"ACTUALIZAR", "Actualizar", "Oraingotu"},
        {"SALIR", "Salir", "Irten"},
    };
    // The captions hold accented letters and need UTF-8; the keys are plain ASCII.
    for (const auto& t : textos)
        boton(QString::fromLatin1(t.clave))->setText(QString::fromUtf8(vasco ? t.eu : t.es));
    // The buttons were sized for their keys: let them take the captions' width.
    for (QAction* a : m_tlbBotonera->actions())
        if (QWidget* w = m_tlbBotonera->widgetForAction(a)) w->updateGeometry();
    m_tlbBotonera->layout()->invalidate();
    m_tlbBotonera->layout()->activate();
    Navegar(strURL, QString());
}

// Loads an address for the history steps and the first show; it does not touch the lists or the
// "Actual" fields, which are the callers' task. A load that throws is ignored and the rest still
// runs.
void F_INTERNET::Navegar(const QString& url, const QString& /*frame: the text browser has no frames*/) {
    sinErrores([&] { m_explorador->setSource(aUrl(url)); });
    NavegacionCompletada();
    // The text browser has the page at once: the top is there without waiting.
    if (aUrl(url).fragment().isEmpty()) m_explorador->verticalScrollBar()->setValue(0);
    ActualizarTitulo();
}

// A page without a title, or with a blank one, shows as "Ayuda".
void F_INTERNET::ActualizarTitulo() {
    const QString titulo = m_explorador->documentTitle().trimmed();
    setWindowTitle(titulo.isEmpty() ? QStringLiteral("Ayuda") : titulo);
}

// The page's name is its title, or the file name when it has none. Link handling compares these
// names to tell whether the page is still the one last loaded.
QString F_INTERNET::strUbicacionNombre() const {
    const QString titulo = m_explorador->documentTitle();
    return titulo.isEmpty() ? m_explorador->source().fileName() : titulo;
}

QString F_INTERNET::strUbicacionURL() const {
    return m_explorador->source().toString();
}

// Takes off a single "#" at the end: "a.htm#" becomes "a.htm", while "a.htm#b" stays as it is.
QString F_INTERNET::strFormatearURL(const QString& url) {
    return url.endsWith(u'#') ? url.left(url.size() - 1) : url;
}

// Fills the menu in the order of the list, so position k in the menu is entry k - 1 of the list.
// The address travels as the action's data.
void F_INTERNET::ReconstruirMenu(const std::vector<Entrada>& lista, QMenu* menu) {
    menu->clear();
    for (const Entrada& e : lista) {
        QAction* a = menu->addAction(e.titulo);
        a->setData(e.tag);
    }
}

// Puts a page at the front of one history list and rebuilds its menu.
void F_INTERNET::Agregar(std::vector<Entrada>& lista, QMenu* menu, QAction* boton, const QString& url,
                         const QString& titulo, const QString& frame) {
    boton->setEnabled(true);
    const QString previa = menu->actions().isEmpty() ? QString() : menu->actions().first()->data().toString();
    // Skips an address already contained in that of the newest entry, so the same page is not
    // stored twice in a row. An empty address counts as contained and is never stored.
    if (previa.contains(url)) return;
    while (lista.size() > kMaxEntradas - 1) lista.pop_back();
    // The loop above leaves at most 8 entries, so with this one the list holds at most 9.
    lista.insert(lista.begin(), Entrada{titulo, url, frame});
    ReconstruirMenu(lista, menu);
}

void F_INTERNET::AgregarAtras(const QString& url, const QString& titulo, const QString& frame) {
    Agregar(m_colAtras, m_menuAtras, boton(QStringLiteral("ATRAS")), url, titulo, frame);
}

void F_INTERNET::AgregarAdelante(const QString& url, const QString& titulo, const QString& frame) {
    Agregar(m_colAdelante, m_menuAdelante, boton(QStringLiteral("ADELANTE")), url, titulo, frame);
}

// Drops the newest entry from menu and list together. The action is deleted here, so callers must
// have read its text and address before.
void F_INTERNET::QuitarPrimera(std::vector<Entrada>& lista, QMenu* menu) {
    if (!menu->actions().isEmpty()) {
        QAction* a = menu->actions().first();
        menu->removeAction(a);
        delete a;
    }
    if (!lista.empty()) lista.erase(lista.begin());
}

void F_INTERNET::InicializarBotonera() {
    m_colAtras.clear();
    m_colAdelante.clear();
    m_menuAtras->clear();
    m_menuAdelante->clear();
    boton(QStringLiteral("ATRAS"))->setEnabled(false);
    boton(QStringLiteral("ADELANTE"))->setEnabled(false);
}

bool F_INTERNET::booElementoActivoConContenido() const {
    return !m_elementoActivo.isEmpty();
}

// A followed link enters the history only if the page on show has the name noted at the last load,
// has an address, and the link yielded some text or an image source.
bool F_INTERNET::booEsNavegacionUsuario() const {
    if (!m_strUbicacion.isEmpty() && !strUbicacionNombre().contains(m_strUbicacion)) return false;
    if (strUbicacionURL().trimmed().isEmpty()) return false;
    return booElementoActivoConContenido();
}

// Finds the text of the link, records the page being left, and then loads the target. The
// recording must come first, since it reads title and address from the browser while the old page
// is still there.
void F_INTERNET::EnlaceSeguido(const QUrl& url) {
    // The link's text, or the image's source, stands for the active element.
    m_elementoActivo.clear();
    // Relative links are resolved against the current page, both here and in the search, so that
    // different spellings of one target compare equal.
    const QUrl destino = m_explorador->source().resolved(url);
    // The signal carries only the address, so the document is searched for the first link to it
    // with a visible text. Blocks are visited until one yields something.
    for (QTextBlock b = m_explorador->document()->begin(); b.isValid() && m_elementoActivo.isEmpty(); b = b.next()) {
        QString texto;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat formato = f.charFormat();
            const bool enlace = formato.isAnchor() &&
                                m_explorador->source().resolved(QUrl(formato.anchorHref())) == destino;
            if (enlace) {
                // One link may span several fragments, for instance when part of it is bold, so
                // their texts are joined.
                texto += formato.isImageFormat() ? formato.toImageFormat().name() : f.text();
            } else if (!texto.isEmpty()) {
                // The first fragment outside the link ends it; a later link to the same target in
                // this block is not added.
                break;
            }
        }
        m_elementoActivo = texto.trimmed();
    }

    const QString nueva = destino.toString();
    if (!m_booNavegandoHistorial && !m_booDescargando && booEsNavegacionUsuario()) {
        boton(QStringLiteral("ATRAS"))->setEnabled(true);
        // No title is held before the first recorded link, so the page on show is the start page
        // and its title is kept for the way back.
        if (m_strTituloActual.isEmpty()) {
            m_strTituloActual = m_explorador->documentTitle();
            m_strTituloInicio = m_strTituloActual;
        }
        QString grabar;
        // Likewise for the address: the first recorded link also fixes where the start page is.
        // Later links file the address already held.
        if (m_strURLActual.trimmed().isEmpty()) {
            m_strURLInicio = strUbicacionURL();
            m_strUbicacionInicio = strUbicacionNombre();
            m_strMarcoInicio.clear();
            grabar = m_strURLInicio;
        } else {
            grabar = m_strURLActual;
        }
        // Files the page being left, so it has to run before the next lines overwrite the fields
        // with the new page.
        AgregarAtras(grabar, m_strTituloActual, m_strMarcoActual);
        m_strURLActual = nueva;
        m_strMarcoActual.clear();
        // The new page is listed under the text of the link that led to it, not under its own
        // title.
        m_strTituloActual = m_elementoActivo;
    }
    m_strUbicacion = strUbicacionNombre();
    sinErrores([&] { m_explorador->setSource(destino); });
    NavegacionCompletada();
}

// Runs after each load, from Navegar or from a followed link. It ends the history step and notes
// the page's name for the check on the next link.
void F_INTERNET::NavegacionCompletada() {
    ActualizarTitulo();
    m_booNavegandoHistorial = false;
    m_booDescargando = false;
    m_strUbicacion = strUbicacionNombre();
}

// Keys without a branch are ignored. ACTUALIZAR goes back to the start page rather than loading
// the current one again, and SALIR closes the dialog as rejected.
void F_INTERNET::ButtonClick(const QString& clave) {
    if (clave == QLatin1String("ATRAS")) Atras();
    else if (clave == QLatin1String("ADELANTE")) Adelante();
    else if (clave == QLatin1String("IMPRIMIR")) Imprimir();
    else if (clave == QLatin1String("ACTUALIZAR")) Inicio();
    else if (clave == QLatin1String("SALIR")) reject();
}

// Moves one page back. With A and B behind and C on show, C goes to the front of the forward list,
// B is loaded and becomes current, and only A stays behind.
void F_INTERNET::Atras() {
    m_booNavegandoHistorial = true;
    boton(QStringLiteral("ADELANTE"))->setEnabled(true);
    AgregarAdelante(m_strURLActual, m_strTituloActual, m_strMarcoActual);
    if (m_menuAtras->actions().isEmpty()) return;
    QAction* item = m_menuAtras->actions().first();
    const QString a = item->data().toString();
    const QString f = m_colAtras.empty() ? QString() : m_colAtras.front().frame;
    Navegar(strFormatearURL(a), f);
    m_strURLActual = a;
    m_strTituloActual = item->text();
    m_strMarcoActual = f;
    m_strUbicacion = strUbicacionNombre();
    // Only now may the entry go: its action was still needed for the title above.
    QuitarPrimera(m_colAtras, m_menuAtras);
    if (m_menuAtras->actions().isEmpty()) boton(QStringLiteral("ATRAS"))->setEnabled(false);
}

// The mirror of Atras: the current page goes to the back list, and the newest forward entry is
// loaded and taken off its list. Here the closing "#" is removed from the address being filed,
// whereas Atras removes it from the one it loads.
void F_INTERNET::Adelante() {
    m_booNavegandoHistorial = true;
    boton(QStringLiteral("ATRAS"))->setEnabled(true);
    AgregarAtras(strFormatearURL(m_strURLActual), m_strTituloActual, m_strMarcoActual);
    if (m_menuAdelante->actions().isEmpty()) return;
    QAction* item = m_menuAdelante->actions().first();
    const QString a = item->data().toString();
    const QString f = m_colAdelante.empty() ? QString() : m_colAdelante.front().frame;
    Navegar(a, f);
    m_strURLActual = a;
    m_strTituloActual = item->text();
    m_strMarcoActual = f;
    QuitarPrimera(m_colAdelante, m_menuAdelante);
    if (m_menuAdelante->actions().isEmpty()) boton(QStringLiteral("ADELANTE"))->setEnabled(false);
}

// Returns to the start page and files the page being left in the back list, so the user can go
// back to it.
void F_INTERNET::Inicio() {
    m_booNavegandoHistorial = true;
    // The current address is blank until a link has been recorded. In that case, or when the start
    // page is already current, there is nothing to load and only the scroll to the top remains.
    if (!m_strURLActual.trimmed().isEmpty() && m_strURLInicio != m_strURLActual) {
        if (m_strMarcoActual.isEmpty()) AgregarAtras(m_strURLActual, m_strTituloActual, m_strMarcoActual);
        else InicializarBotonera();
        m_strTituloActual = m_strTituloInicio;
        m_strURLActual = m_strURLInicio;
        m_strUbicacion = m_strUbicacionInicio;
        m_strMarcoActual = m_strMarcoInicio;
        Navegar(strFormatearURL(m_strURLInicio), m_strMarcoInicio);
    }
    m_explorador->verticalScrollBar()->setValue(0);
    // Needed for the case without a load, where nothing else would clear the flag and the next
    // link would be left out of the history.
    m_booNavegandoHistorial = false;
}

// Jumps k pages at once and moves the pages passed over to the other list. With C, B, A behind, D
// on show and k = 2, B is loaded; D and then C go to the forward list, which becomes C, D; and
// only A stays behind.
void F_INTERNET::ButtonMenuClick(QMenu* menu, int k) {
    const bool esAtras = menu == m_menuAtras;
    if (!esAtras && menu != m_menuAdelante) return;
    std::vector<Entrada>& lista = esAtras ? m_colAtras : m_colAdelante;
    const QList<QAction*> items = menu->actions();
    // Positions outside the menu are ignored, as is a menu that belongs to neither button.
    if (k < 1 || k > items.size()) return;
    auto agregarOtra = [&](const QString& u, const QString& t, const QString& f) {
        if (esAtras) AgregarAdelante(u, t, f);
        else AgregarAtras(u, t, f);
    };
    // Takes a position from 1 and gives an empty frame when the list is shorter than the menu.
    auto marco = [&](int i) { return i <= int(lista.size()) ? lista[i - 1].frame : QString(); };

    m_booNavegandoHistorial = true;
    Navegar(items[k - 1]->data().toString(), marco(k));
    // The current page goes over first, so that it ends up furthest from the front, behind the
    // pages passed on the way.
    agregarOtra(m_strURLActual, m_strTituloActual, m_strMarcoActual);
    for (int i = 1; i <= k; ++i) {
        if (i < k) {
            agregarOtra(items[i - 1]->data().toString(), items[i - 1]->text(), marco(i));
        } else {
            m_strURLActual = items[i - 1]->data().toString();
            m_strTituloActual = items[i - 1]->text();
            m_strMarcoActual = marco(i);
        }
    }
    // Removes the k entries from the front only after the loop, because their actions are read
    // there and are deleted here.
    for (int i = 0; i < k; ++i) QuitarPrimera(lista, menu);
    if (menu->actions().isEmpty())
        boton(esAtras ? QStringLiteral("ATRAS") : QStringLiteral("ADELANTE"))->setEnabled(false);
}

// Prints the page on show, after the user has chosen a printer.
void F_INTERNET::Imprimir() {
    // The page goes to a printer only: with none installed the user is told so.
    if (!print::printers::any()) {
        ui::msgBox(BFG_IMP::strSinImpresora(strIdioma), ui::Icon::Information, ui::Buttons::OK, windowTitle());
        return;
    }
    // The dialog writes the user's choices into this object, which is then handed to the print
    // call.
    QPrinter impresora(QPrinter::HighResolution);
    QPrintDialog dialogo(&impresora, this);
    dialogo.setObjectName(QStringLiteral("dlgImprimir"));
    // Cancelling the dialog prints nothing.
    if (ui::execDialog(dialogo) != QDialog::Accepted) return;
    sinErrores([&] { m_explorador->document()->print(&impresora); });
}
