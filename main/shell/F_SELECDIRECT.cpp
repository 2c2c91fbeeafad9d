/*
 * Shows one folder at a time and lets the user move through the tree, change volume or add a
 * folder. The clicks on the list, the volume box, the first show and the creation of a folder all
 * end in AbrirCarpeta, which sets m_carpeta, refills the list and refreshes the path label.
 * m_carpeta is therefore the single record of where the user is, and Seleccionar hands it out as
 * strPath. The caller sets strIdioma and strArchivoDefecto after construction and before the
 * dialog is shown, since the first show reads them.
 */
#include "main/shell/F_SELECDIRECT.h"

#include "common/BFG_FIC.h"
#include "libs/general/General.h"
#include "main/shell/Emblema.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"
#include "platform/win/folders.h"

#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The list entry that leads to the parent folder. The click handler recognises it by this same
// text, and CrearCarpeta refuses it as a name.
const QString kSubir = QStringLiteral("..");

}  // namespace

F_SELECDIRECT::F_SELECDIRECT(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("F_SELECDIRECT"));
    setWindowTitle(QStringLiteral("Seleccionar directorio"));
    auto* columna = new QVBoxLayout(this);
    m_fra = new QGroupBox(this);
    Emblema::nombrar(m_fra, QStringLiteral("Fra"));
    auto* rejilla = new QGridLayout(m_fra);
    auto* destino = new QLabel(QStringLiteral("Unidad o carpeta destino:"), m_fra);
    Emblema::nombrar(destino, QStringLiteral("Lbl"), 0);
    m_rutaActual = new QLabel(QStringLiteral("C:\\"), m_fra);
    Emblema::nombrar(m_rutaActual, QStringLiteral("Lbl"), 1);
    m_rutaActual->setStyleSheet(QStringLiteral("font-weight: bold;"));
    m_dir = new QListWidget(m_fra);
    Emblema::nombrar(m_dir, QStringLiteral("Dir"));
    m_dir->setMinimumSize(300, 200);
    auto* unidades = new QLabel(QStringLiteral("Unidades:"), m_fra);
    Emblema::nombrar(unidades, QStringLiteral("Lbl"), 2);
    m_unidades = new QComboBox(m_fra);
    Emblema::nombrar(m_unidades, QStringLiteral("DriveListBox"));
    rejilla->addWidget(destino, 0, 0);
    rejilla->addWidget(m_rutaActual, 1, 0);
    rejilla->addWidget(m_dir, 2, 0);
    rejilla->addWidget(unidades, 3, 0);
    rejilla->addWidget(m_unidades, 4, 0);
    columna->addWidget(m_fra);

    auto* botones = new QHBoxLayout;
    const char* captions[] = {"Seleccionar", "Cancelar", "Crear Carpeta"};
    for (int i = 0; i < 3; ++i) {
        auto* boton = new QPushButton(QString::fromUtf8(captions[i]), this);
        Emblema::nombrar(boton, QStringLiteral("Cmd"), i);
        botones->addWidget(boton);
        connect(boton, &QPushButton::clicked, this, [this, i] { PulsarBoton(i); });
    }
    columna->addLayout(botones);

    // The home folder stands where drive C stood; the root and the mounted file systems follow.
    for (const QString& volumen : win::volumes()) m_unidades->addItem(volumen, volumen);
    // Qt emits activated only for a choice made by the user, so filling the box above does not
    // open a folder.
    connect(m_unidades, &QComboBox::activated, this, [this](int i) { CambiarUnidad(i); });
    connect(m_dir, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        ui::trapErrorsVoid(QStringLiteral("Dir List Box"), [&] {
            // The full path is worked out before AbrirCarpeta runs, because opening a folder
            // clears the list and deletes the clicked item.
            AbrirCarpeta(item->text() == kSubir ? BFG_FIC::strCarpetaPadre(m_carpeta)
                                                : QDir(m_carpeta).filePath(item->text()));
        });
    });
    CargarTextos();
}

// Upper or lower case C gives Spanish; any other value, an empty one included, gives Basque.
QString F_SELECDIRECT::texto(const char* castellano, const char* euskera) const {
    return QString::fromUtf8(strIdioma.toUpper() == QLatin1String("C") ? castellano : euskera);
}

void F_SELECDIRECT::CargarTextos() {
    setWindowTitle(texto("Seleccionar directorio", "Aukeratu Direktorioa"));
    const auto etiquetas = m_fra->findChildren<QLabel*>(QStringLiteral("Lbl"));
    // Labels are told apart by their Index property. Number 1 is left alone because it shows the
    // current path, not a fixed text.
    for (QLabel* l : etiquetas) {
        const int i = l->property("Index").toInt();
        if (i == 0) l->setText(texto("Unidad o carpeta destino:", "Destinoko unitatea edo karpeta:"));
        if (i == 2) l->setText(texto("Unidades", "Unitateak"));
    }
    // The rows follow the Index of the Cmd buttons, so their order must match that of the captions
    // in the constructor and the cases in PulsarBoton.
    const char* botones[][2] = {{"Seleccionar", "Aukeratu"}, {"Cancelar", "Utzi"}, {"Crear Carpeta", "Sortu Karpeta"}};
    for (QPushButton* b : findChildren<QPushButton*>(QStringLiteral("Cmd")))
        b->setText(texto(botones[b->property("Index").toInt()][0], botones[b->property("Index").toInt()][1]));
}

void F_SELECDIRECT::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Loading happens on the first show only, so showing the dialog again keeps the folder the
    // user had reached.
    if (m_cargado) return;
    m_cargado = true;
    ui::trapErrorsVoid(QStringLiteral("Form Load"), [&] {
        CargarTextos();
        Posicionar();
    });
}

void F_SELECDIRECT::Posicionar() {
    const QString defecto = BFG_FIC::strRutaSistema(strArchivoDefecto.trimmed());
    QString inicio = QDir::homePath();
    // The empty case is tested apart because QDir takes an empty path as the current directory,
    // which would then win over the home folder. A default that does not exist also falls back to
    // the home folder.
    if (!defecto.isEmpty() && QDir(defecto).exists()) inicio = QDir(defecto).absolutePath();
    AbrirCarpeta(inicio);
}

void F_SELECDIRECT::CambiarUnidad(int indice) {
    ui::trapErrorsVoid(QStringLiteral("Drive Change "), [&] {
        const QString raiz = m_unidades->itemData(indice).toString();
        // Checked before opening, so a volume that cannot be read leaves the folder and the list
        // as they were.
        if (!QDir(raiz).isReadable()) throw vb::Error(68, QStringLiteral("Dispositivo no disponible: ") + raiz);
        AbrirCarpeta(raiz);
    });
}

void F_SELECDIRECT::AbrirCarpeta(const QString& carpeta) {
    const QDir dir(carpeta);
    // Thrown before anything changes, so a failed open keeps the previous folder and its list. The
    // calls in this class run inside ui::trapErrorsVoid; a direct caller must expect the
    // exception.
    if (!dir.exists()) throw vb::Error(76, QStringLiteral("No se encontró la ruta de acceso: ") + carpeta);
    m_carpeta = QDir::cleanPath(dir.absolutePath());
    m_dir->clear();
    // The root has no parent, so it gets no entry for going up.
    if (!dir.isRoot()) m_dir->addItem(kSubir);
    m_dir->addItems(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
    MostrarCarpeta();
}

void F_SELECDIRECT::MostrarCarpeta() {
    const int ancho = m_fra->contentsRect().width() - 16;
    m_rutaActual->setText(strAcortarRuta(m_carpeta, m_rutaActual->fontMetrics(), ancho));
    // The label may hold a shortened path, so the tooltip carries the whole one; strPath is taken
    // from m_carpeta and is not affected.
    m_rutaActual->setToolTip(m_carpeta);
}

QString F_SELECDIRECT::strAcortarRuta(const QString& ruta, const QFontMetrics& medida, int ancho) {
    if (medida.horizontalAdvance(ruta) <= ancho) return ruta;
    const int corte = ruta.indexOf(QLatin1Char('/'));
    if (corte < 0) return ruta;
    QString cabeza = ruta.left(corte + 1);
    QString resto = ruta.mid(corte + 1);
    QString mostrado = ruta;
    // Each turn drops the first folder of resto and adds one ../ to the head: /home/ana/datos/2014
    // becomes /../ana/datos/2014, then /../../datos/2014. It stops when the text fits or only the
    // last folder is left, so the result can still be wider than ancho.
    while (medida.horizontalAdvance(mostrado) > ancho && resto.contains(QLatin1Char('/'))) {
        resto = resto.mid(resto.indexOf(QLatin1Char('/')) + 1);
        cabeza += QStringLiteral("../");
        mostrado = cabeza + resto;
    }
    return mostrado;
}

void F_SELECDIRECT::PulsarBoton(int indice) {
    ui::trapErrorsVoid(QStringLiteral("Click Boton"), [&] {
        if (indice == 0) {
            booAceptado = true;
            // The result is filled in before accept() closes the dialog, and it is the folder
            // being shown, not an entry merely highlighted in the list.
            strPath = m_carpeta;
            accept();
        } else if (indice == 1) {
            reject();
        } else {
            CrearCarpeta();
        }
    });
}

void F_SELECDIRECT::CrearCarpeta() {
    const QString titulo = texto("Crear Carpeta", "Sortu Karpeta");
    const std::optional<QString> nombre =
        ui::inputBox(texto("Escriba el nombre de la nueva carpeta", "Idatzi karpeta berriaren izena"), titulo);
    General general;
    // No answer from the input box, or a blank one, ends quietly without creating anything.
    if (!nombre || general.booStrVacio(*nombre)) return;
    const QString limpio = nombre->trimmed();
    // A new folder is made inside the one shown, never elsewhere.
    if (limpio.contains(QLatin1Char('/')) || limpio.contains(QLatin1Char('\\')) || limpio == QLatin1String(".") ||
        limpio == kSubir) {
        ui::msgBox(texto("Nombre de carpeta no válido: ", "Karpeta-izen baliogabea: ") + limpio, ui::Icon::Information,
                   ui::Buttons::OK, titulo);
        return;
    }
    const QString nueva = BFG_FIC::strRutaSistema(general.strAddBS(m_carpeta)) + limpio;
    BFG_FIC::CrearCarpeta(nueva);
    // Opening the new folder makes it the current one, so pressing Seleccionar next returns it.
    AbrirCarpeta(nueva);
}
