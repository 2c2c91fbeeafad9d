/*
 * Asks for a folder and a typed name for a new file, which NombreFichero joins into a path when
 * strArchivoEscogido is read. Accept follows the name box: it is enabled while the text holds more
 * than blanks. Form_Load places the default folder and name first and connects the volume list
 * afterwards, so that setup does not run Unidad_Change.
 */
#include "libs/backup/F_GUARDAR.h"

#include "libs/backup/Unidades.h"
#include "platform/ui/dialogs.h"
#include "platform/win/folders.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

#include <algorithm>

F_GUARDAR::F_GUARDAR(QWidget* padre) : DialogoCarpetas(padre, "F_GUARDAR", 5565, 3720) {
    CrearBoton(0, 4080, 150);
    CrearBoton(1, 4080, 630);
    Frame1 = colocar(new QFrame, this, "Frame1", 0, 0, 3855, 3705);
    Frame1->setFrameShape(QFrame::NoFrame);
    Frame1->setAutoFillBackground(true);
    QPalette fondo = Frame1->palette();
    fondo.setColor(QPalette::Window, QColor(224, 224, 224));
    Frame1->setPalette(fondo);
    txtArchivo = colocar(new QLineEdit, Frame1, "txtArchivo", 90, 3300, 3675, 285);
    CrearCarpeta(Frame1, 90, 600, 3645, 2565);
    CrearUnidad(Frame1, 120, 150, 3645);
    setTabOrder(cmd[0], cmd[1]);
    setTabOrder(cmd[1], txtArchivo);
    setTabOrder(txtArchivo, Carpeta);
    setTabOrder(Carpeta, Unidad);
    connect(txtArchivo, &QLineEdit::textChanged, this, [this] { txtArchivo_Change(); });
    PonerUnidades(win::volumes());
}

QString F_GUARDAR::NombreFichero(const QString& carpeta, const QString& nombre) {
    return ui::trapErrors(QStringLiteral("Nombre fichero"), QString(), [&] {
        // What the user typed is kept as typed: a full path names its own
        // folder, and only the file's own name takes the backup's extension.
        QString fichero = nombre;
        // An empty name gets no extension, so the result is then just the folder.
        if (!fichero.isEmpty()) {
            const qsizetype barra = std::max(fichero.lastIndexOf(u'/'), fichero.lastIndexOf(u'\\'));
            // The search starts after the last slash of either kind, so dots in folder names are
            // left alone, and the first dot found cuts the name: "/d.1/copia.old.bak" becomes
            // "/d.1/copia.VOV". Without a slash `barra` is -1 and the search starts at 0.
            const qsizetype punto = fichero.indexOf(u'.', barra + 1);
            fichero = (punto < 0 ? fichero : fichero.left(punto)) + QStringLiteral(".VOV");
        }
        // A name such as "sub/copia" does not start with a slash and is joined to the chosen
        // folder.
        if (fichero.startsWith(u'/')) return fichero;
        return strConSeparador(carpeta) + fichero;
    });
}

void F_GUARDAR::Form_Load() {
    ui::trapErrorsVoid(QStringLiteral("Form Load"), [&] {
        m_unidadMostrada = Unidad->currentText();
        MostrarCarpetaDefecto();
        if (!strArchivoDefecto.isEmpty()) txtArchivo->setText(strArchivoDefecto);
        const bool euskera = strIdioma == u"E";
        setWindowTitle(euskera ? QStringLiteral("Adierazi segurtasun kopia gordeko den fitxategiaren izena")
                               : QStringLiteral("Indicar el nombre del fichero donde crear la copia de seguridad"));
        PonerTextosBotones();
        cmd[0]->setEnabled(true);
        // Called directly because textChanged is not emitted when no default name changes the box;
        // an empty box then disables Accept from the start.
        txtArchivo_Change();
    });
    connect(Unidad, &QComboBox::currentIndexChanged, this, [this] { Unidad_Change(); });
}

void F_GUARDAR::Unidad_Change() {
    // A volume that cannot be read leaves the folder list where it was.
    const QString raiz = Unidad->currentText();
    if (Unidades::booAccesible(raiz)) Unidades::Mostrar(*Carpeta, raiz, raiz);
}

void F_GUARDAR::txtArchivo_Change() { cmd[0]->setEnabled(!txtArchivo->text().trimmed().isEmpty()); }

void F_GUARDAR::cmd_Click(int indice) { Terminar(indice, QStringLiteral("cmd_click"), txtArchivo->text().trimmed()); }
