/*
 * Lets the user pick one file, keeping the volume list, folder tree and file list in step. The
 * caller's extensions have to be added before Form_Load, which fills the filter, shows the default
 * folder and connects the handlers last, so that its own setup does not trigger them. From then on
 * a change of folder refills the files and realigns the volume, while a change of volume moves the
 * tree.
 */
#include "libs/backup/F_ELEGIR.h"

#include "libs/backup/Unidades.h"
#include "platform/ui/dialogs.h"
#include "platform/win/folders.h"

#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>

F_ELEGIR::F_ELEGIR(QWidget* padre) : DialogoCarpetas(padre, "F_ELEGIR", 6705, 3795) {
    setAutoFillBackground(true);
    QPalette fondo = palette();
    fondo.setColor(QPalette::Window, QColor(224, 224, 224));
    setPalette(fondo);
    CrearUnidad(this, 240, 150, 3000);
    CrearCarpeta(this, 210, 600, 3000, 2565);
    Archivo = colocar(new QListWidget, this, "Archivo", 3480, 150, 3000, 3015);
    CrearBoton(0, 3540, 3270);
    CrearBoton(1, 5130, 3270);
    cboExtension = colocar(new QComboBox, this, "cboExtension", 210, 3270, 3015, 315);
    setTabOrder(Unidad, Carpeta);
    setTabOrder(Carpeta, Archivo);
    setTabOrder(Archivo, cmd[0]);
    setTabOrder(cmd[0], cmd[1]);
    setTabOrder(cmd[1], cboExtension);
    PonerUnidades(win::volumes());
}

void F_ELEGIR::AddExtension(const QString& p_strWildCard, const QString& p_strDes_Cas, const QString& p_StrDes_Eus) {
    m_extensiones.append({p_strWildCard, p_strDes_Cas, p_StrDes_Eus});
}

QString F_ELEGIR::NombreFichero(const QString& carpeta, const QString& nombre) {
    return ui::trapErrors(QStringLiteral("Nombre fichero"), QString(), [&] {
        // With no folder and no name the result is empty; a folder without a name gives the folder
        // with its separator.
        return (strConSeparador(carpeta).trimmed() + nombre.trimmed()).trimmed();
    });
}

void F_ELEGIR::Form_Load() {
    ui::trapErrorsVoid(QStringLiteral("Form Load"), [&] {
        // Added last, so the first extension the caller gave is the one selected at the opening;
        // with none given, this one is.
        AddExtension(QStringLiteral("*.*"), QStringLiteral("Todos los archivos"), QStringLiteral("Artxibo Guztiak"));
        const bool euskera = strIdioma == u"E";
        // The combo's rows follow the order of m_extensiones, because RellenarArchivo uses the row
        // number as an index into it.
        for (const Extension& e : std::as_const(m_extensiones))
            cboExtension->addItem((euskera ? e.eus : e.cas) + QStringLiteral(" (") + e.ext + QLatin1Char(')'));
        cboExtension->setCurrentIndex(0);
        MostrarCarpetaDefecto();
        RellenarArchivo();
        // Nothing is chosen yet; a click on a file enables the button.
        cmd[0]->setEnabled(false);
        setWindowTitle(euskera ? QStringLiteral("Hautatu berreskuratu beharreko segurtasun kopia dagoen fitxategia")
                               : QStringLiteral("Seleccionar el fichero de copia de seguridad para restaurar"));
        PonerTextosBotones();
    });
    connect(cboExtension, &QComboBox::currentIndexChanged, this, [this] { RellenarArchivo(); });
    connect(Carpeta->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { Carpeta_Change(); });
    connect(Archivo, &QListWidget::itemClicked, this, [this] { cmd[0]->setEnabled(true); });
    connect(Unidad, &QComboBox::currentIndexChanged, this, [this] { Unidad_Change(); });
}

void F_ELEGIR::RellenarArchivo() {
    Archivo->clear();
    const int i = cboExtension->currentIndex();
    // currentIndex is -1 without a selection; every file is then listed.
    const QString patron = i >= 0 && i < m_extensiones.size() ? m_extensiones.at(i).ext : QStringLiteral("*.*");
    // "*.*" names every file, those without a dot too.
    const QStringList filtro{patron == u"*.*" ? QStringLiteral("*") : patron};
    Archivo->addItems(QDir(Unidades::strCarpeta(*Carpeta)).entryList(filtro, QDir::Files, QDir::Name | QDir::IgnoreCase));
}

void F_ELEGIR::Carpeta_Change() {
    RellenarArchivo();
    const QString unidad = win::volumeOf(m_unidades, Unidades::strCarpeta(*Carpeta));
    // The tree can reach a folder of another listed volume, such as one mounted below the current
    // one. The list follows with its signals blocked, since Unidad_Change would otherwise send the
    // tree back to that volume's root.
    if (!unidad.isEmpty() && unidad != Unidad->currentText()) {
        const QSignalBlocker bloqueo(Unidad);
        Unidad->setCurrentIndex(int(m_unidades.indexOf(unidad)));
        m_unidadMostrada = unidad;
    }
}

// A volume that cannot be read is offered again or given up, as the user says;
// giving up shows the volume the folder list still lies on.
void F_ELEGIR::Unidad_Change() {
    const QString raiz = Unidad->currentText();
    if (raiz == m_unidadMostrada) return;
    // Asks again for as long as the user answers Retry and the volume stays unreadable; the tree
    // is not touched until the check succeeds.
    while (!Unidades::booAccesible(raiz)) {
        const QString texto = strIdioma.trimmed().toUpper() == u"C" ? QStringLiteral("Unidad no preparada")
                                                                    : QStringLiteral("Unitatea ez dago prest.");
        if (ui::msgBox(texto + QStringLiteral(": ") + raiz, ui::Icon::Critical, ui::Buttons::RetryCancel,
                       QStringLiteral("Unidad Change")) != ui::Answer::Retry) {
            const QSignalBlocker bloqueo(Unidad);
            Unidad->setCurrentIndex(int(m_unidades.indexOf(m_unidadMostrada)));
            return;
        }
    }
    m_unidadMostrada = raiz;
    Unidades::Mostrar(*Carpeta, raiz, raiz);
    // Refilled here too, so the file list does not depend on the tree reporting a new current
    // folder.
    RellenarArchivo();
}

void F_ELEGIR::cmd_Click(int indice) {
    // Null when the list has no current row; the name passed on is then empty.
    const QListWidgetItem* item = Archivo->currentItem();
    Terminar(indice, QStringLiteral("Cmd_Click"), item ? item->text() : QString());
}
