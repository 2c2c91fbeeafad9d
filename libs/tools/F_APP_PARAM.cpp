/*
 * Lets the user edit the application's settings in an INI file, on four pages of which one is
 * visible at a time. The constructor only builds the controls; the caller then fills in the public
 * fields, such as strIni and objGesMsg, and calls Form_Load, which sets the texts and reads the
 * file through Cargar. Accepting runs booValidar and then Guardar, which writes the choices back;
 * cancelling writes nothing. Deleting the CSA file is the exception: it takes effect at once,
 * whichever button closes the dialog.
 */
#include "libs/tools/F_APP_PARAM.h"

#include "common/BFG_FIC.h"
#include "common/BFG_FINI.h"
#include "libs/tools/F_ESC_CARPETA.h"
#include "libs/tools/clsGesMsgDll.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/win/shell.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <cmath>

namespace {

// Gives a new widget its parent, name and place, the place being relative to that parent. An index
// of -1 means the control belongs to no array. A tag such as M10 tells Form_Load which message to
// show on it; without a tag its text is left alone.
template <typename W>
W* poner(W* w, QWidget* padre, const char* nombre, int indice, QRect sitio, const char* tag = nullptr) {
    w->setParent(padre);
    w->setObjectName(QString::fromLatin1(nombre));
    if (indice >= 0) w->setProperty("Index", indice);
    if (tag) w->setProperty("Tag", QString::fromLatin1(tag));
    w->setGeometry(sitio);
    return w;
}

QString leer(const QString& ini, const char* seccion, const char* clave, const char* defecto) {
    return BFG_FINI::strLeerValorINI(ini, QString::fromLatin1(seccion), QString::fromLatin1(clave),
                                     QString::fromLatin1(defecto));
}

void escribir(const QString& ini, const char* seccion, const char* clave, const QString& valor) {
    BFG_FINI::EscribirValorINI(ini, QString::fromLatin1(seccion), QString::fromLatin1(clave), valor);
}

// The whole number a text begins with, rounded.
qint64 lngNumero(const QString& texto) { return qint64(std::nearbyint(vb::Val(texto))); }

}  // namespace

// Nothing here may depend on the public fields, because they are filled in only after
// construction.
F_APP_PARAM::F_APP_PARAM(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("F_APP_PARAM"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(640, 360);
    QPalette blanco = palette();
    blanco.setColor(QPalette::Window, Qt::white);
    setAutoFillBackground(true);
    setPalette(blanco);
    lblAplicacion = poner(new QLabel, this, "lblAplicacion", -1, {0, 0, 210, 64});
    // A label paints its background colour only when this is on; otherwise the grey set below
    // would not show.
    lblAplicacion->setAutoFillBackground(true);
    QPalette gris = lblAplicacion->palette();
    gris.setColor(QPalette::Window, QColor(128, 128, 128));
    gris.setColor(QPalette::WindowText, Qt::white);
    lblAplicacion->setPalette(gris);
    lblAplicacion->setMargin(6);
    // One picture for each page, in page order.
    const QStyle::StandardPixmap dibujos[4] = {QStyle::SP_BrowserReload, QStyle::SP_DriveNetIcon,
                                                QStyle::SP_DialogSaveButton, QStyle::SP_FileIcon};
    for (int i = 0; i < 4; ++i) {
        imgOpc[i] = poner(new QLabel, this, "imgOpc", i, {10, 80 + i * 64, 32, 32});
        // A style that draws one of them only small gives it as it is: it is
        // brought to the size of the others.
        QPixmap dibujo = style()->standardIcon(dibujos[i]).pixmap(32, 32);
        // The size is compared in logical units, but scaled() works in real pixels, hence the
        // factor: on a screen with ratio 2 the target is 64 by 64. The proportions are kept, so a
        // drawing that is not square stays smaller on one side.
        if (!dibujo.isNull() && dibujo.deviceIndependentSize().toSize() != QSize(32, 32)) {
            dibujo = dibujo.scaled(QSize(32, 32) * dibujo.devicePixelRatio(), Qt::KeepAspectRatio,
                                   Qt::SmoothTransformation);
        }
        imgOpc[i]->setPixmap(dibujo);
        // The page labels take the messages 2 to 5. The temporary byte array lives until the call
        // ends, and poner has copied the tag by then.
        lblOpcion[i] = poner(new QLabel, this, "lblOpcion", i, {48, 76 + i * 64, 156, 44},
                             QByteArray("M" + QByteArray::number(i + 2)).constData());
        lblOpcion[i]->setWordWrap(true);
        for (QWidget* w : {static_cast<QWidget*>(imgOpc[i]), static_cast<QWidget*>(lblOpcion[i])}) {
            // A QLabel has no clicked signal, so clicks and hovering are picked up in eventFilter,
            // for the picture as well as for the label.
            w->installEventFilter(this);
            w->setCursor(Qt::PointingHandCursor);
        }
    }
    lblDescripcion = poner(new QLabel, this, "lblDescripcion", -1, {222, 8, 408, 56});
    lblDescripcion->setWordWrap(true);
    QFont negrita = lblDescripcion->font();
    negrita.setBold(true);
    lblDescripcion->setFont(negrita);
    QPalette azul = lblDescripcion->palette();
    azul.setColor(QPalette::WindowText, QColor(0, 0, 128));
    lblDescripcion->setPalette(azul);
    // The four frames lie on the same spot; SeleccionarPagina decides which one is seen.
    for (int i = 0; i < 4; ++i) {
        fraOpciones[i] = poner(new QFrame, this, "fraOpciones", i, {222, 70, 408, 236});
        fraOpciones[i]->setFrameShape(QFrame::StyledPanel);
        fraOpciones[i]->setAutoFillBackground(true);
        QPalette p = fraOpciones[i]->palette();
        p.setColor(QPalette::Window, QColor(240, 240, 240));
        fraOpciones[i]->setPalette(p);
    }
    // Radio buttons with the same parent exclude each other by default, so the frame forms the
    // group: these three do not affect the two on the installation page.
    const char* tagsComprobar[3] = {"M10", "M11", "M12"};
    for (int i = 0; i < 3; ++i)
        optComprobar[i] = poner(new QRadioButton, fraOpciones[0], "optComprobar", i, {12, 14 + i * 34, 300, 24},
                                tagsComprobar[i]);
    // Stands at the height of optComprobar[1] (14 + 34 = 48), the choice it belongs to. Three
    // characters allow at most 999.
    txtIntervalo = poner(new QLineEdit, fraOpciones[0], "txtIntervalo", -1, {318, 48, 48, 24});
    txtIntervalo->setMaxLength(3);
    txtIntervalo->setAlignment(Qt::AlignRight);
    txtIntervalo->installEventFilter(this);
    for (int i = 0; i < 2; ++i)
        optTipoInstalacion[i] = poner(new QRadioButton, fraOpciones[1], "optTipoInstalacion", i,
                                      {12, 14 + i * 34, 380, 24}, i == 0 ? "M6" : "M7");
    cmdCarpetaRed = poner(new QPushButton(QStringLiteral("...")), fraOpciones[1], "cmdCarpetaRed", -1, {12, 88, 32, 26});
    txtCarpetaRed = poner(new QLineEdit, fraOpciones[1], "txtCarpetaRed", -1, {50, 89, 346, 24});
    chkCSA = poner(new QCheckBox, fraOpciones[2], "chkCSA", -1, {12, 14, 384, 24}, "M13");
    cmdCSA = poner(new QPushButton, fraOpciones[2], "cmdCSA", -1, {12, 54, 40, 40});
    cmdCSA->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    lblCSA = poner(new QLabel, fraOpciones[2], "lblCSA", -1, {60, 54, 336, 44}, "M14");
    lblCSA->setWordWrap(true);
    cmdArchivoConfiguracion = poner(new QPushButton, fraOpciones[3], "cmdArchivoConfiguracion", -1, {12, 14, 40, 40});
    cmdArchivoConfiguracion->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    lblArchivoConfiguracion = poner(new QLabel, fraOpciones[3], "lblArchivoConfiguracion", -1, {60, 14, 336, 60});
    lblArchivoConfiguracion->setWordWrap(true);
    for (int i = 0; i < 2; ++i) {
        cmd[i] = poner(new QPushButton, this, "cmd", i, {i == 0 ? 420 : 530, 318, 100, 30}, i == 0 ? "M8" : "M9");
        // Buttons in a QDialog are auto-default in Qt, which lets Enter press them. These two opt
        // out, so Enter typed in a field does not press either of them.
        cmd[i]->setAutoDefault(false);
        connect(cmd[i], &QPushButton::clicked, this, [this, i] { cmd_Click(i); });
    }
    // The signal comes only when the state changes, so Cargar also sets the enabled state itself
    // for the values it loads.
    connect(optComprobar[1], &QRadioButton::toggled, txtIntervalo, &QWidget::setEnabled);
    connect(optTipoInstalacion[1], &QRadioButton::toggled, this, [this](bool red) {
        txtCarpetaRed->setEnabled(red);
        cmdCarpetaRed->setEnabled(red);
    });
    connect(cmdCarpetaRed, &QPushButton::clicked, this, [this] { cmdCarpetaRed_Click(); });
    connect(cmdCSA, &QPushButton::clicked, this, [this] { cmdCSA_Click(); });
    // The path is read at the click and not captured here, where it is still unset.
    connect(cmdArchivoConfiguracion, &QPushButton::clicked, this, [this] { win::shellOpen(strIni); });
}

// Without a message store every text is empty, so the dialog can still be built and shown.
QString F_APP_PARAM::texto(int n) const { return objGesMsg ? objGesMsg->strMensaje(n, QString()) : QString(); }

// Expects the public fields to be set already. The descriptions are filled first because
// SeleccionarPagina shows one of them, and the file is read last, into controls that already have
// their texts.
void F_APP_PARAM::Form_Load() {
    ui::trapErrorsVoid(QStringLiteral("Form_Load"), [&] {
        m_descripciones = {texto(15), texto(16), texto(17), texto(18)};
        setWindowTitle(texto(1));
        // Goes through the nested controls too. The number after the M picks the message, so M10
        // shows message 10; controls without such a tag, like the text fields, are skipped.
        for (QWidget* w : findChildren<QWidget*>()) {
            const QString tag = w->property("Tag").toString();
            if (!tag.startsWith(u'M')) continue;
            const QString t = texto(tag.mid(1).toInt());
            if (auto* l = qobject_cast<QLabel*>(w)) l->setText(t);
            if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(t);
        }
        // Cleared first, so that an unset or missing program file leaves the block empty.
        lblAplicacion->clear();
        if (!strArchivoExe.isEmpty() && BFG_FIC::booExisteFichero(strArchivoExe)) {
            // The revision appears only when above zero: 2, 1, 5 gives v2.1.5, and 2, 1, 0 gives
            // v2.1.
            QString version = QStringLiteral("v%1.%2").arg(lngAppMajor).arg(lngAppMinor);
            if (lngAppRevision > 0) version += QStringLiteral(".%1").arg(lngAppRevision);
            lblAplicacion->setText(BFG_FIC::strExtraerNombreFichero(strArchivoExe) + QLatin1Char('\n') +
                                   QFileInfo(strArchivoExe).lastModified().toString(QStringLiteral("dd/MM/yyyy")) +
                                   QStringLiteral("     ") + version);
        }
        // Disabling the label is also what keeps the page from being chosen, since eventFilter
        // asks for its state.
        lblOpcion[2]->setEnabled(booHabilitarCSA);
        imgOpc[2]->setEnabled(booHabilitarCSA);
        SeleccionarPagina(0);
        Cargar();
    });
}

void F_APP_PARAM::Cargar() {
    ui::trapErrorsVoid(QStringLiteral("Cargar"), [&] {
        // A missing entry counts as N. Blanks and case do not matter, so " s " is taken as S.
        const bool automatica = leer(strIni, "Actualizacion", "Automatica", "N").trimmed().toUpper() == u"S";
        const qint64 periodo = lngNumero(leer(strIni, "Actualizacion", "Periodo", ""));
        txtIntervalo->clear();
        // Two entries give three choices: Automatica N selects the third; S with no period or 0
        // the first; S with 30 the second, with 30 in the field. A negative period also lands on
        // the second and is refused later by booValidar.
        if (!automatica) optComprobar[2]->setChecked(true);
        else if (periodo == 0) optComprobar[0]->setChecked(true);
        else {
            optComprobar[1]->setChecked(true);
            txtIntervalo->setText(QString::number(periodo));
        }
        // Set directly, because toggled does not fire when the button already had this state.
        txtIntervalo->setEnabled(optComprobar[1]->isChecked());
        // Only RED means a network installation; any other value, or none, is taken as local.
        const bool red = leer(strIni, "Instalacion", "TipoInstalacion", "").trimmed().toUpper() == u"RED";
        optTipoInstalacion[red ? 1 : 0]->setChecked(true);
        txtCarpetaRed->setEnabled(red);
        cmdCarpetaRed->setEnabled(red);
        txtCarpetaRed->setText(leer(strIni, "Instalacion", "CarpetaRed", "").trimmed());
        chkCSA->setChecked(leer(strIni, "CSA", "Activa", "N").trimmed().toUpper() == u"S");
        lblArchivoConfiguracion->setText(strIni);
    });
}

void F_APP_PARAM::SeleccionarPagina(int pagina) {
    // Pages run from 0 to 3, and the same number indexes the description, the frame and the label.
    m_pagina = pagina;
    lblDescripcion->setText(m_descripciones.value(pagina));
    for (int i = 0; i < 4; ++i) {
        fraOpciones[i]->setVisible(i == pagina);
        // The font is copied from the label and only its weight changed, so an underline from the
        // pointer stays.
        QFont f = lblOpcion[i]->font();
        f.setBold(i == pagina);
        lblOpcion[i]->setFont(f);
    }
}

// Clicks on a page's label or picture choose it; the pointer over them underlines the label.
bool F_APP_PARAM::eventFilter(QObject* objeto, QEvent* evento) {
    // Losing the focus tidies up the number, and the event still goes on to the field.
    if (objeto == txtIntervalo && evento->type() == QEvent::FocusOut) txtIntervalo_LostFocus();
    for (int i = 0; i < 4; ++i) {
        if (objeto != lblOpcion[i] && objeto != imgOpc[i]) continue;
        // An event filter sees mouse events even for a disabled widget, so the state has to be
        // checked here. The label's state counts for its picture too.
        if (evento->type() == QEvent::MouseButtonRelease && lblOpcion[i]->isEnabled()) SeleccionarPagina(i);
        if (evento->type() == QEvent::Enter || evento->type() == QEvent::Leave)
            for (int j = 0; j < 4; ++j) {
                QFont f = lblOpcion[j]->font();
                // On entering, only the label under the pointer is underlined; on leaving, none
                // is.
                f.setUnderline(j == i && evento->type() == QEvent::Enter);
                lblOpcion[j]->setFont(f);
            }
    }
    return QDialog::eventFilter(objeto, evento);
}

// Leaves just the number that booValidar and Guardar will read: "12x" becomes 12, while "abc" and
// "0" leave the field empty. Halves round to the even number, so "2.5" gives 2 and "3.5" gives 4.
void F_APP_PARAM::txtIntervalo_LostFocus() {
    const qint64 n = lngNumero(txtIntervalo->text());
    txtIntervalo->setText(n == 0 ? QString() : QString::number(n));
}

void F_APP_PARAM::cmdCarpetaRed_Click() {
    F_ESC_CARPETA carpeta(this);
    carpeta.strIdioma = objGesMsg ? objGesMsg->strIdioma() : QStringLiteral("C");
    // strCarpeta goes in as the starting folder and comes out as the chosen one. With an empty
    // field the search starts in the folder of the INI file.
    carpeta.strCarpeta = txtCarpetaRed->text().isEmpty() ? BFG_FIC::strExtraerRuta(strIni) : txtCarpetaRed->text();
    carpeta.Form_Load();
    ui::execDialog(carpeta);
    // Only the field changes here; the INI file is written on accepting the dialog.
    if (carpeta.booAceptar) txtCarpetaRed->setText(carpeta.strCarpeta);
}

void F_APP_PARAM::cmdCSA_Click() {
    ui::trapErrorsVoid(QString(), [&] {
        // After a successful deletion the loop runs once more, finds the file gone and shows
        // message 27, which thus also serves as the confirmation. Every other way out returns
        // directly: no path in the INI file, an answer other than Yes, or a failed deletion.
        for (;;) {
            const QString archivo = leer(strIni, "CSA", "ArchivoCSA", "").trimmed();
            if (archivo.isEmpty()) return;
            if (!BFG_FIC::booExisteFichero(archivo)) {
                ui::msgBox(texto(27), ui::Icon::Information, ui::Buttons::OK, windowTitle());
                return;
            }
            if (ui::msgBox(texto(28), ui::Icon::Question, ui::Buttons::YesNo, windowTitle()) != ui::Answer::Yes) return;
            if (!BFG_FIC::booBorrarFichero(archivo)) {
                ui::msgBox(texto(29), ui::Icon::Information, ui::Buttons::OK, windowTitle());
                return;
            }
        }
    });
}

// Stops at the first problem, taking the update page before the installation page, and pagina
// remembers where it lies.
bool F_APP_PARAM::booValidar() {
    QString error;
    int pagina = 0;
    // An empty field counts as 0, so choosing periodic checks without a number is refused as well.
    if (optComprobar[1]->isChecked() && lngNumero(txtIntervalo->text()) <= 0) {
        error = texto(31);
    } else if (optTipoInstalacion[1]->isChecked()) {
        pagina = 1;
        const QString carpeta = txtCarpetaRed->text().trimmed();
        // Only the file names are taken from the two configured databases; the folder is the one
        // typed in. Both files must exist there.
        const QString red = BFG_FIC::strComponerRuta(carpeta, BFG_FIC::strExtraerNombreFichero(strBaseDatosRed));
        const QString escritura =
            BFG_FIC::strComponerRuta(carpeta, BFG_FIC::strExtraerNombreFichero(strBaseDatosEscritura));
        // Each test relies on the one before it: a path is given, the folder exists, the files
        // exist. When either file is missing the message lists both full paths.
        if (carpeta.isEmpty()) error = texto(19);
        else if (!BFG_FIC::booExisteCarpeta(carpeta)) error = texto(20);
        else if (!BFG_FIC::booExisteFichero(red) || !BFG_FIC::booExisteFichero(escritura))
            error = texto(21) + QStringLiteral("\r\n\r\n") + texto(22) + QStringLiteral("\r\n\r\n") + red +
                    QStringLiteral("\r\n") + escritura;
    }
    if (error.isEmpty()) return true;
    // The page is changed before the message, so the user sees the field it speaks of.
    SeleccionarPagina(pagina);
    ui::msgBox(error, ui::Icon::Information, ui::Buttons::OK, windowTitle());
    return false;
}

void F_APP_PARAM::Guardar() {
    ui::trapErrorsVoid(QStringLiteral("Cargar"), [&] {
        const bool periodico = optComprobar[1]->isChecked();
        // The first two choices both write S and differ only in Periodo, which stays empty unless
        // the checks are periodic. Cargar turns the pair back into the same choice.
        escribir(strIni, "Actualizacion", "Automatica", optComprobar[2]->isChecked() ? "N" : "S");
        escribir(strIni, "Actualizacion", "Periodo",
                 periodico ? QString::number(lngNumero(txtIntervalo->text())) : QString());
        escribir(strIni, "Instalacion", "TipoInstalacion", optTipoInstalacion[1]->isChecked() ? "RED" : "LOCAL");
        // The folder is saved for a local installation too, so it is still there if the user goes
        // back to the network one.
        escribir(strIni, "Instalacion", "CarpetaRed", txtCarpetaRed->text());
        escribir(strIni, "CSA", "Activa", chkCSA->isChecked() ? "S" : "N");
    });
}

void F_APP_PARAM::cmd_Click(int indice) {
    // Button 1 cancels and leaves the INI file as it was; button 0 goes on to validate and save.
    if (indice == 1) {
        reject();
        return;
    }
    // The value false stands for an error during validation, which then counts as not valid:
    // nothing is saved and the dialog stays open.
    const bool valido = ui::trapErrors(QStringLiteral("cmd_Click"), false, [&] { return booValidar(); });
    if (!valido) return;
    Guardar();
    ui::msgBox(texto(25), ui::Icon::Exclamation, ui::Buttons::OK, windowTitle());
    accept();
}
