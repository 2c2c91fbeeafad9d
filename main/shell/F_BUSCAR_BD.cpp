/*
 * Asks the user where an existing database file is, by typing its path or browsing for it. The
 * caller fills in strBDE, strAplicacion, strFiltro and the error texts before showing the window;
 * the first show puts them into the controls. Buttons go through PulsarBoton, and only Aceptar,
 * once both its checks pass, writes the chosen path back to strBDE and sets booAceptado, so those
 * two carry the answer.
 */
#include "main/shell/F_BUSCAR_BD.h"

#include "common/BFG_FIC.h"
#include "main/shell/BotonesAceptar.h"
#include "main/shell/Emblema.h"
#include "platform/ui/dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// "Text|pattern|Text|pattern" as Qt's name filters: "Text (pattern)", both
// letter cases of the extension, since Linux names keep theirs.
QStringList filtrosQt(const QString& filtro) {
    const QStringList partes = filtro.split(QLatin1Char('|'));
    QStringList filtros;
    // Takes the parts two by two; a last text without a pattern is dropped. "Data|*.mdb" gives
    // "Data (*.mdb *.MDB)", while "*.*" has no letter case to double.
    for (int i = 0; i + 1 < partes.size(); i += 2) {
        QString patron = partes.at(i + 1).trimmed();
        if (patron != QLatin1String("*.*")) patron += QLatin1Char(' ') + patron.toUpper();
        filtros << partes.at(i).trimmed() + QStringLiteral(" (") + patron + QLatin1Char(')');
    }
    return filtros;
}

}  // namespace

F_BUSCAR_BD::F_BUSCAR_BD(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("F_BUSCAR_BD"));
    auto* columna = new QVBoxLayout(this);
    auto* instruccion = new QLabel(this);
    Emblema::nombrar(instruccion, QStringLiteral("Lbl"), 0);
    instruccion->setWordWrap(true);
    columna->addWidget(instruccion);
    auto* marco = new QGroupBox(this);
    Emblema::nombrar(marco, QStringLiteral("Fra"));
    auto* fila = new QHBoxLayout(marco);
    m_txt = new QLineEdit(marco);
    Emblema::nombrar(m_txt, QStringLiteral("Txt"), 0);
    m_txt->setMinimumWidth(380);
    fila->addWidget(m_txt, 1);
    auto* examinar = new QPushButton(MensajesPrograma::texto(MensajesPrograma::Id::Examinar), marco);
    Emblema::nombrar(examinar, QStringLiteral("Cmd"), 0);
    fila->addWidget(examinar);
    columna->addWidget(marco);
    auto* nota = new QLabel(MensajesPrograma::texto(MensajesPrograma::Id::AnteriorNota), this);
    Emblema::nombrar(nota, QStringLiteral("Lbl"), 1);
    columna->addWidget(nota);
    auto* botones = crearAceptarCancelar(this, [this](int indice) { PulsarBoton(indice); });
    columna->addLayout(botones);
    connect(examinar, &QPushButton::clicked, this, [this] { PulsarBoton(0); });
}

void F_BUSCAR_BD::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!m_cargada) Cargar();
}

void F_BUSCAR_BD::Cargar() {
    m_cargada = true;
    ui::trapErrorsVoid(MensajesPrograma::texto(MensajesPrograma::Id::TituloDatosAnteriores), [&] {
        booAceptado = false;
        // Both labels are named "Lbl", so this relies on the instruction having been created
        // before the note: first() returns the earlier child.
        findChildren<QLabel*>(QStringLiteral("Lbl")).first()->setText(MensajesPrograma::texto(
            MensajesPrograma::Id::AnteriorIndicar, {BFG_FIC::strExtraerNombreFichero(strBDE)}));
        setWindowTitle(MensajesPrograma::texto(MensajesPrograma::Id::AnteriorTitulo, {strAplicacion}));
        m_txt->setText(strBDE);
    });
}

void F_BUSCAR_BD::PulsarBoton(int indice) {
    // Each press starts as not accepted, so a failed check, a browse or a cancel leaves it false.
    booAceptado = false;
    ui::trapErrorsVoid(MensajesPrograma::texto(MensajesPrograma::Id::TituloDatosAnteriores), [&] {
        if (indice == 0) Examinar();
        else if (indice == 1) Aceptar();
        else reject();
    });
}

void F_BUSCAR_BD::Examinar() {
    QFileDialog dialogo(this);
    dialogo.setObjectName(QStringLiteral("CDialog"));
    dialogo.setFileMode(QFileDialog::ExistingFile);
    dialogo.setAcceptMode(QFileDialog::AcceptOpen);
    const QStringList filtros = filtrosQt(strFiltro);
    dialogo.setNameFilters(filtros);
    // The second filter is preselected when there is one.
    if (filtros.size() > 1) dialogo.selectNameFilter(filtros.at(1));
    const QFileInfo actual(BFG_FIC::strRutaSistema(m_txt->text().trimmed()));
    // Starts in the folder of the path now in the box, if it exists; otherwise the dialog keeps
    // its own starting folder.
    if (actual.dir().exists()) dialogo.setDirectory(actual.dir());
    dialogo.selectFile(actual.fileName());
    // A cancelled file dialog leaves the path as it was, without a message.
    if (ui::execDialog(dialogo) != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) return;
    m_txt->setText(dialogo.selectedFiles().first());
}

void F_BUSCAR_BD::Aceptar() {
    const QString ruta = m_txt->text();
    if (!BFG_FIC::booExisteFichero(BFG_FIC::strRutaSistema(ruta.trimmed()))) {
        ui::msgBox(strErrorFicheroInexistente, ui::Icon::Information, ui::Buttons::OK, windowTitle());
        m_txt->setFocus();
        return;
    }
    // The file may be in another folder but must have the name strBDE came with; blanks around it
    // and letter case are ignored, so "datos.mdb" matches "DATOS.MDB".
    const QString esperado = BFG_FIC::strExtraerNombreFichero(strBDE).trimmed().toUpper();
    if (BFG_FIC::strExtraerNombreFichero(ruta).trimmed().toUpper() != esperado) {
        ui::msgBox(strErrorNombreFichero + QStringLiteral(" '") + esperado + QStringLiteral("'"), ui::Icon::Information,
                   ui::Buttons::OK, windowTitle());
        m_txt->setFocus();
        return;
    }
    // Reached only after both checks. Until here strBDE keeps the caller's value, which a second
    // attempt is compared with.
    strBDE = ruta;
    booAceptado = true;
    accept();
}
