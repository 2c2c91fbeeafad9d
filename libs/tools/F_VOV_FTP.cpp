/*
 * Runs an update wizard in three steps: find the update descriptor, show its report and fetch the
 * program, then start that program. m_paso holds the step and EstablecerEstado brings the window
 * in line with it, while m_descriptor carries the update's data from one step to the next.
 * m_proceso tells what is running (0 nothing, 1 a transfer, 2 the digest) and decides what the
 * exit button does, whether the window may close and which progress reports count. The work is
 * called straight from the button handlers, and MostrarEstado lets events through meanwhile.
 * ProcesoBusqueda can also run silently and answer through its parameters.
 */
#include "libs/tools/F_VOV_FTP.h"

#include "common/BFG_FIC.h"
#include "common/B_API.h"
#include "common/clsListView.h"
#include "common/clsMD5.h"
#include "libs/tools/clsActualizacion.h"
#include "libs/tools/clsGesActualiz.h"
#include "libs/tools/clsGesMsgDll.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/win/userfiles.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kTitulo = QStringLiteral("Korvanko Foru Aldundia");
const QString kCRLF = QStringLiteral("\r\n");

// A negative index sets no Index property, which keeps single controls apart from element 0 of a
// control array.
template <typename W>
W* poner(W* w, const char* nombre, int indice, const char* tag = nullptr) {
    w->setObjectName(QString::fromLatin1(nombre));
    if (indice >= 0) w->setProperty("Index", indice);
    if (tag) w->setProperty("Tag", QString::fromLatin1(tag));
    return w;
}

// The Spanish text of the tag: the caption the form loader replaces.
QString textoDeTag(const char* tag) { return QString::fromUtf8(clsGesActualiz::textoCastellano(QByteArray(tag + 1).toInt())); }

QLabel* etiqueta(const char* nombre, int indice, const char* tag) {
    auto* l = poner(new QLabel, nombre, indice, tag);
    l->setWordWrap(true);
    l->setText(textoDeTag(tag));
    return l;
}

// The last element of a path or address written with either separator.
QString ultimoElemento(const QString& ruta) {
    QString r = ruta;
    r.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return r.section(QLatin1Char('\\'), -1);
}

// Separators are not tested here, because the caller passes the result of ultimoElemento, which
// can no longer contain one. The colon is refused as it could stand for a drive.
bool nombrePlano(const QString& nombre) {
    return !nombre.trimmed().isEmpty() && nombre != QLatin1String(".") && nombre != QLatin1String("..") &&
           !nombre.contains(QLatin1Char(':'));
}

// The fixed Spanish locale gives a decimal comma whatever the system's language: 1572864 bytes
// become "1,50".
QString megas(qint64 bytes) {
    return QLocale(QLocale::Spanish, QLocale::Spain).toString(double(bytes) / 1024.0 / 1024.0, 'f', 2);
}

}  // namespace

F_VOV_FTP::F_VOV_FTP(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_VOV_FTP"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* raiz = new QVBoxLayout(this);
    auto* fra = poner(new QFrame, "fra", -1);
    fra->setAutoFillBackground(true);
    fra->setStyleSheet(QStringLiteral("#fra { background: white; }"));
    auto* banner = new QGridLayout(fra);
    auto* titulo = etiqueta("lbl", 0, "M1");
    QFont negrita = titulo->font();
    negrita.setBold(true);
    titulo->setFont(negrita);
    lblEstado[3] = etiqueta("lblEstado", 3, "M2");
    lblPaso = poner(new QLabel, "lblPaso", -1);
    lblPaso->setFont(negrita);
    banner->addWidget(titulo, 0, 0);
    banner->addWidget(lblPaso, 0, 1, Qt::AlignRight | Qt::AlignTop);
    banner->addWidget(lblEstado[3], 1, 0, 1, 2);
    timEjecucion = poner(new QTimer(this), "timEjecucion", -1);
    timEjecucion->setInterval(500);
    raiz->addWidget(fra);

    // Counted from 1 to match m_paso, whose values 1 to 3 pick the visible frame.
    for (int i = 1; i <= 3; ++i) {
        frmPaso[i] = poner(new QFrame, "frmPaso", i);
        raiz->addWidget(frmPaso[i], 1);
    }
    {
        auto* l = new QVBoxLayout(frmPaso[1]);
        lblEstado[14] = etiqueta("lblEstado", 14, "M3");
        lblEstado[14]->setStyleSheet(QStringLiteral("color: red;"));
        // Made without a caption or a Tag; Cargar gives it its text.
        cmd[2] = poner(new QPushButton, "cmd", 2);
        lblEstado[15] = etiqueta("lblEstado", 15, "M4");
        lblEstado[5] = etiqueta("lblEstado", 5, "M5");
        lblEstado[0] = etiqueta("lblEstado", 0, "M6");
        lblEstado[1] = etiqueta("lblEstado", 1, "M7");
        lblEstado[2] = etiqueta("lblEstado", 2, "M8");
        lblEstado[4] = etiqueta("lblEstado", 4, "M9");
        lblEstado[6] = etiqueta("lblEstado", 6, "M10");
        lblEstado[7] = etiqueta("lblEstado", 7, "M11");
        lblEstado[8] = etiqueta("lblEstado", 8, "M12");
        lblEstado[5]->setFont(negrita);
        lblEstado[6]->setFont(negrita);
        auto* fila = new QHBoxLayout;
        fila->addWidget(lblEstado[14], 1);
        fila->addWidget(cmd[2], 0, Qt::AlignTop);
        l->addLayout(fila);
        l->addWidget(lblEstado[15]);
        l->addWidget(lblEstado[5]);
        for (int i : {0, 1, 2}) {
            lblEstado[i]->setContentsMargins(20, 0, 0, 0);
            l->addWidget(lblEstado[i]);
        }
        l->addWidget(lblEstado[4]);
        l->addWidget(lblEstado[6]);
        lblEstado[7]->setContentsMargins(20, 0, 0, 0);
        lblEstado[8]->setContentsMargins(20, 0, 0, 0);
        l->addWidget(lblEstado[7]);
        l->addWidget(lblEstado[8]);
        l->addStretch(1);
    }
    {
        auto* l = new QVBoxLayout(frmPaso[2]);
        lblEstado[13] = etiqueta("lblEstado", 13, "M13");
        txtVersion = poner(new QPlainTextEdit, "txtVersion", -1);
        txtVersion->setReadOnly(true);
        txtVersion->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        l->addWidget(lblEstado[13]);
        l->addWidget(txtVersion, 1);
    }
    {
        auto* l = new QVBoxLayout(frmPaso[3]);
        lblEstado[9] = etiqueta("lblEstado", 9, "M14");
        lvDetalles = poner(new QTreeWidget, "lvDetalles", -1);
        lblEstado[10] = etiqueta("lblEstado", 10, "M15");
        lblEstado[11] = etiqueta("lblEstado", 11, "M16");
        l->addWidget(lblEstado[9]);
        l->addWidget(lvDetalles, 1);
        l->addWidget(lblEstado[10]);
        l->addWidget(lblEstado[11]);
    }
    auto* estado = poner(new QFrame, "fraStatus", -1);
    auto* le = new QHBoxLayout(estado);
    le->setContentsMargins(0, 0, 0, 0);
    imgNet = poner(new QLabel(QStringLiteral("\u21C5")), "imgNet", -1);
    lblStatus = poner(new QLabel, "lblStatus", -1);
    // Both stay hidden until MostrarEstado has something to report.
    imgNet->hide();
    lblStatus->hide();
    le->addWidget(imgNet);
    le->addWidget(lblStatus, 1);
    raiz->addWidget(estado);
    auto* botones = new QHBoxLayout;
    cmd[0] = poner(new QPushButton, "cmd", 0);
    cmd[1] = poner(new QPushButton, "cmd", 1);
    cmdSalir = poner(new QPushButton, "cmdSalir", -1);
    botones->addStretch(1);
    botones->addWidget(cmd[0]);
    botones->addWidget(cmd[1]);
    botones->addSpacing(12);
    botones->addWidget(cmdSalir);
    raiz->addLayout(botones);
    for (int i = 1; i <= 3; ++i) frmPaso[i]->setMinimumHeight(330);
    setFixedSize(600, 560);

    connect(timEjecucion, &QTimer::timeout, this, [this] {
        // Toggled every 500 ms, so a full blink takes one second. The immediate repaint matters
        // because the tick may arrive from inside a long operation, before normal painting gets
        // its turn.
        imgNet->setVisible(!imgNet->isVisible());
        imgNet->repaint();
    });
    connect(cmd[0], &QPushButton::clicked, this, [this] {
        // Going back repeats nothing by itself: from 3 to 2 the descriptor is kept, while from 2
        // to 1 EstablecerEstado discards it and a new search is needed.
        if (m_paso <= 1) return;
        --m_paso;
        EstablecerEstado();
    });
    connect(cmd[1], &QPushButton::clicked, this, [this] { Siguiente(); });
    connect(cmd[2], &QPushButton::clicked, this, [this] {
        // Instalar closes with Accepted too, so the result code cannot tell the two outcomes
        // apart: this one sets m_copia, that one m_terminar.
        m_copia = true;
        aviso(texto(60));
        done(QDialog::Accepted);
    });
    connect(cmdSalir, &QPushButton::clicked, this, [this] {
        // While something runs, the button asks it to stop and leaves the window open; the running
        // method then returns by itself and restores the state. If m_proceso is 1 but m_ftp is not
        // set yet, cerrable is false and the click does nothing.
        if (m_proceso == 1 && m_ftp) m_ftp->Socilitud_CancelarProceso();
        else if (m_proceso == 2 && m_md5) m_md5->booSolicitudCancelacion(true);
        else if (cerrable()) done(QDialog::Rejected);
    });
    connect(lvDetalles, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* fila) {
        // EstablecerEstado stores this value on the folder row alone, so a double click on another
        // row gives an empty text and is ignored.
        const QString carpeta = fila ? fila->data(0, Qt::UserRole + 7).toString() : QString();
        if (!carpeta.isEmpty() && BFG_FIC::booExisteCarpeta(carpeta)) B_API::ExplorarCarpeta(this, carpeta);
    });
}

F_VOV_FTP::~F_VOV_FTP() {
    // Temporary files outlive the step that made them; those not removed by a return to step 1 go
    // here.
    for (const QString& t : m_temporales) QFile::remove(t);
}

QString F_VOV_FTP::texto(int codigo) const {
    // The Castilian text is the fallback given to the message object, and the final text when
    // there is no such object.
    const QString castellano = QString::fromUtf8(clsGesActualiz::textoCastellano(codigo));
    return objGesMsg ? objGesMsg->strMensaje(codigo, castellano) : castellano;
}

void F_VOV_FTP::aviso(const QString& t) const { ui::msgBox(t, ui::Icon::Information, ui::Buttons::OK, kTitulo); }

QString F_VOV_FTP::strIdioma() const {
    // Two answers are possible: "E" when the message object says so in either letter case, and "C"
    // for another language or no object.
    return objGesMsg && objGesMsg->strIdioma().toUpper() == QLatin1String("E") ? QStringLiteral("E")
                                                                             : QStringLiteral("C");
}

QString F_VOV_FTP::strCarpetaDescargas() const {
    // Asking for this path also makes the folder when it is missing, so even a caller that needs
    // just the name has that effect.
    const QString carpeta = BFG_FIC::strComponerRuta(strCarpetaTrabajo, QStringLiteral("Descargas"));
    // The work folder may be a network installation's: the folder is made
    // through it as found, never through a co-worker's link.
    if (!BFG_FIC::booExisteCarpeta(carpeta)) fs::Folder::make(BFG_FIC::strRutaSistema(carpeta), fs::Kind::AsFound);
    return carpeta;
}

QString F_VOV_FTP::strFicheroMemorizado() const {
    // Empty without a descriptor. Otherwise strFile is reduced to its last element, so a full
    // address still maps to a file directly under the downloads folder.
    if (!m_descriptor) return {};
    return BFG_FIC::strComponerRuta(strCarpetaDescargas(), ultimoElemento(m_descriptor->strFile));
}

// The log is the user's: beside the user's settings file unless set (the
// program's folder is only read, and is every account's). Its first line
// makes it anew, the user's alone; the later ones are appended.
QString F_VOV_FTP::strRutaLog() const {
    if (!strArchivoLog.isEmpty()) return strArchivoLog;
    if (strArchivoINI.isEmpty()) return QString();
    return BFG_FIC::strComponerRuta(QFileInfo(BFG_FIC::strRutaSistema(strArchivoINI)).absolutePath(),
                                    QStringLiteral("DO14_GDLL.LOG"));
}

void F_VOV_FTP::EscribirLog(const QString& linea) {
    if (!booLogActivado) return;
    const QString ruta = strRutaLog();
    if (ruta.isEmpty()) return;
    QFile f(ruta);
    // A log that cannot be opened is skipped silently: logging must not stop an update.
    // m_logAbierto is set after a successful open, so a failed first line leaves the next one to
    // start the file afresh.
    if (!f.open(QIODevice::WriteOnly | (m_logAbierto ? QIODevice::Append : QIODevice::Truncate))) return;
    // Done before the first text is written, so nothing is in the file while its permissions are
    // still the default ones.
    if (!m_logAbierto) fs::makePrivate(f.handle());
    m_logAbierto = true;
    f.write((linea + kCRLF).toLocal8Bit());
}

QString F_VOV_FTP::nuevoTemporal() {
    const QString t = BFG_FIC::strNombreFicheroTemporal(QStringLiteral("FTP"));
    // Registered at once, so the file is removed later whichever way the operation ends.
    if (!t.isEmpty()) m_temporales << t;
    return t;
}

// Must run before a download. It keeps the address of the caller's local object for the exit
// button, so the caller has to set m_ftp back to null before that object goes out of scope.
void F_VOV_FTP::PrepararFTP(clsVOV_FTP& ftp) {
    ftp.objGesMensajes = objGesMsg;
    ftp.booPruebas = booPruebas;
    // Taken from the address of the updates file, even when the transfer is for the program named
    // in the descriptor.
    ftp.strServidorProduccion = clsVOV_FTP::strServidorDe(strArchivoActualizaciones);
    m_ftp = &ftp;
}

// m_proceso alone is not enough: between two operations it is 0 while a method is still at work,
// and the disabled exit button marks that time.
bool F_VOV_FTP::cerrable() const { return m_proceso == 0 && cmdSalir->isEnabled(); }

void F_VOV_FTP::closeEvent(QCloseEvent* e) {
    // Needed here and in reject: the window's close button arrives as a close event, whereas
    // Escape calls reject directly.
    if (!cerrable()) {
        e->ignore();
        return;
    }
    objGesActualiz = nullptr;
    QDialog::closeEvent(e);
}

void F_VOV_FTP::reject() {
    if (!cerrable()) return;
    objGesActualiz = nullptr;
    QDialog::reject();
}

void F_VOV_FTP::showEvent(QShowEvent* e) {
    Cargar();
    QDialog::showEvent(e);
}

void F_VOV_FTP::Cargar() {
    // A show event can come again, for instance after the window was hidden. Without this flag the
    // wizard would jump back to step 1 and add the columns twice.
    if (m_cargado) return;
    m_cargado = true;
    m_paso = 1;
    // Can run before m_lista exists, because just step 3 uses the list.
    EstablecerEstado();
    const QString guiones = QStringLiteral(" ") + QString(80, QLatin1Char('-'));
    const QDateTime ahora = QDateTime::currentDateTime();
    EscribirLog(guiones);
    EscribirLog(QStringLiteral("     Inicio Proceso "));
    EscribirLog(guiones);
    EscribirLog(QStringLiteral("     Fecha           : ") + ahora.toString(QStringLiteral("yyyy/MM/dd")));
    EscribirLog(QStringLiteral("     Hora            : ") + ahora.toString(QStringLiteral("HH:mm:ss")));
    EscribirLog(QStringLiteral("     Carpeta Trabajo : ") + strCarpetaTrabajo);
    EscribirLog(QStringLiteral("     Archivo acts.   : ") + strArchivoActualizaciones);
    EscribirLog(guiones);
    m_lista = std::make_unique<clsListView>();
    m_lista->strNombre(QStringLiteral("DetallesFTP"));
    m_lista->Conectar(lvDetalles, true, false, true);
    // 500 and 1500 twips; the last column takes the rest.
    m_lista->booAgregarColumna(QStringLiteral("C1"), 33);
    m_lista->booAgregarColumna(QStringLiteral("C2"), 100);
    m_lista->booAgregarColumna(QStringLiteral("C3"), 400);
    lvDetalles->setHeaderHidden(true);
    setWindowTitle(texto(56));
    if (objGesMsg) objGesMsg->CargarMensajesFormulario(*this);
    // Set by hand because this button has no Tag for the form loader to go by.
    cmd[2]->setText(texto(57));
}

// Shows a progress text, or clears it when limpiar is true, which also overrides animar. Showing a
// text disables the step buttons and clearing does not enable them again: EstablecerEstado must
// follow.
void F_VOV_FTP::MostrarEstado(const QString& t, bool animar, bool limpiar) {
    if (limpiar) {
        lblStatus->clear();
        lblStatus->hide();
    } else {
        lblStatus->setText(t);
        lblStatus->show();
        for (auto* b : cmd) b->setEnabled(false);
    }
    if (limpiar || !animar) {
        timEjecucion->stop();
        imgNet->hide();
    } else {
        cmdSalir->setText(texto(40));
        // Restarting a running timer on each report would push its next tick back 500 ms every
        // time, and with frequent reports the icon would stop blinking.
        if (!timEjecucion->isActive()) {
            imgNet->show();
            timEjecucion->start();
        }
    }
    // Repainting and running events on every block would cap a download's
    // speed; ten times a second keeps the window alive and the cancel button live.
    if (!m_refresco.isValid() || m_refresco.elapsed() >= 100 || limpiar) {
        // The first call finds the clock not started and refreshes at once, and so does a clearing
        // call. A text that falls between two refreshes is already in the label and appears with
        // the next one unless replaced.
        m_refresco.restart();
        lblStatus->repaint();
        // Clicks and close requests are handled in here while the calling operation is still on
        // the stack. That is why the step buttons are disabled while a text is shown and why
        // closing depends on cerrable.
        QCoreApplication::processEvents();
    }
}

// Callers change m_paso first and then call this; it sets frames, captions and enabled buttons
// from that value, and clears the status line last.
void F_VOV_FTP::EstablecerEstado() {
    lblPaso->setText(QStringLiteral("%1/3").arg(m_paso));
    for (int i = 1; i <= 3; ++i) frmPaso[i]->setVisible(i == m_paso);
    cmdSalir->setEnabled(true);
    cmdSalir->setText(texto(53));
    if (m_paso == 1) {
        // Step 1 is a clean start: the temporary files go, and so does the descriptor below, also
        // after a failed search that never left this step.
        for (const QString& t : m_temporales) QFile::remove(t);
        m_temporales.clear();
        cmd[0]->setText(texto(31));
        cmd[0]->setEnabled(false);
        cmd[1]->setText(texto(32));
        cmd[1]->setEnabled(true);
        cmd[2]->setEnabled(true);
        m_descriptor.reset();
    } else if (m_paso == 2) {
        cmd[0]->setText(texto(31));
        cmd[0]->setEnabled(true);
        cmd[1]->setText(texto(32));
        cmd[1]->setEnabled(true);
    } else if (m_descriptor && m_lista) {
        m_lista->Clear();
        const QFileInfo fi(strFicheroMemorizado());
        // Adds one row: a blank first cell, the label for the message code, and the value. The
        // folder, if given, is attached to the last row, which is taken to be the one just added,
        // for the double-click handler.
        auto fila = [&](int codigo, const QString& valor, bool negrita = false, const QString& carpeta = {}) {
            auto c = vb::Collection::create();
            c->Add(QString());
            c->Add(texto(codigo));
            c->Add(valor);
            m_lista->booAgregarFila(c, QString(), QString(), negrita);
            if (!carpeta.isEmpty() && lvDetalles->topLevelItemCount() > 0)
                lvDetalles->topLevelItem(lvDetalles->topLevelItemCount() - 1)->setData(0, Qt::UserRole + 7, carpeta);
        };
        fila(34, QStringLiteral("%1.%2").arg(m_descriptor->lngAppMajor).arg(m_descriptor->lngAppMinor));
        fila(35, m_descriptor->strDate);
        fila(36, fi.fileName(), true);
        const QString carpeta = fi.absolutePath() + QLatin1Char('/');
        fila(37, carpeta, false, carpeta);
        // Grouped the Spanish way: 1234567 becomes "1.234.567 Bytes".
        fila(38, QLocale(QLocale::Spanish, QLocale::Spain).toString(qlonglong(m_descriptor->lngSize)) +
                     QStringLiteral(" Bytes"));
        fila(39, m_descriptor->strControl);
        cmd[0]->setText(texto(31));
        cmd[0]->setEnabled(true);
        // The same button has another caption here, because in this step Siguiente starts the
        // program instead of moving on.
        cmd[1]->setText(texto(33));
        cmd[1]->setEnabled(true);
    }
    MostrarEstado(QString(), false, true);
}

void F_VOV_FTP::ControlProceso(vb::Collection& p) {
    // Reports count just while a transfer is marked as running; one that arrives outside it must
    // not overwrite the status line.
    if (m_proceso != 1) return;
    const qint32 estado = vb::CLng(p.Item(QStringLiteral("ESTADO")));
    const qint64 bytes = vb::CLng(p.Item(QStringLiteral("BYTES_LEIDOS")));
    QString t;
    switch (estado) {
    case 1: t = texto(41) + QStringLiteral(" ..."); break;
    case 2: t = texto(42) + QStringLiteral(" ..."); break;
    case 3: t = texto(43) + QStringLiteral(" ..."); break;
    case 5: t = texto(46) + QStringLiteral(" ..."); break;
    case 4:
        // With 1572864 bytes read of 3145728 expected, the text ends in "1,50 / 3,00 Mb". A search
        // sets the expected size to 0, and the total is then left out. Before the first byte
        // another message is shown.
        if (bytes > 0) {
            t = texto(44) + QStringLiteral(" ... ") + megas(bytes);
            if (m_tamanoEsperado > 0) t += QStringLiteral(" / ") + megas(m_tamanoEsperado);
            t += QStringLiteral(" Mb");
        } else {
            t = texto(45) + QStringLiteral(" ...");
        }
        break;
    default: t = QStringLiteral("Proceso en Estado '%1'.").arg(estado);
    }
    MostrarEstado(t, true);
}

void F_VOV_FTP::ControlProceso(vb::CollectionPtr& p) {
    if (m_proceso != 2 || !p) return;
    // Lets one report in 1200 through: the first 1199 just raise the counter, the next one resets
    // it and updates the window. Showing them all would slow the digest down.
    if (++m_informes < 1200) return;
    m_informes = 0;
    MostrarEstado(texto(21) + QStringLiteral(" ... ") + vb::CStr(p->Item(1)));
}

// With silencio there are no messages or status texts, and the answer comes back in the two
// parameters. Otherwise the parameters stay false and empty, the user is told by messages, and a
// newer version moves the wizard to step 2.
void F_VOV_FTP::ProcesoBusqueda(bool silencio, bool& p_booHayNuevaVersion, QString& p_strMensaje) {
    p_booHayNuevaVersion = false;
    p_strMensaje.clear();
    // Keeps cerrable false while the search is prepared, since MostrarEstado lets a close request
    // through before m_proceso is set. The button comes back just before the transfer, to serve as
    // cancel.
    if (!silencio) cmdSalir->setEnabled(false);
    const QString temporal = nuevoTemporal();
    const QString guardado =
        BFG_FIC::strComponerRuta(strCarpetaDescargas(), ultimoElemento(strArchivoActualizaciones));
    if (!silencio) {
        MostrarEstado(texto(24) + QStringLiteral(" ..."), true);
        cmdSalir->setEnabled(true);
    }
    m_proceso = 1;
    m_tamanoEsperado = 0;
    bool fallo = false;
    bool usarGuardado = false;
    {
        clsVOV_FTP ftp;
        PrepararFTP(ftp);
        QString error;
        qint32 estado = 0;
        // A silent search passes no listener, so no progress reaches the window.
        if (!ftp.booDescargarFicheroFTP(strArchivoActualizaciones, temporal, error,
                                        silencio ? nullptr : this, estado)) {
            EscribirLog(QStringLiteral("Error en Descarga del archivo de Actualizaciones"));
            EscribirLog(error + QStringLiteral(" en estado ") + QString::number(estado));
            fallo = true;
            if (!silencio) {
                // The descriptor saved by an earlier search can stand in for the failed download.
                // The user decides, seeing its date and time; accepting it turns the failure into
                // a normal run that reads the saved file.
                const QFileInfo fi(guardado);
                if (fi.exists() && fi.isFile()) {
                    const QDateTime m = fi.lastModified();
                    if (ui::msgBox(texto(25) + QStringLiteral(".") + kCRLF + kCRLF + texto(26) + QStringLiteral(" ") +
                                       m.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" .. ") +
                                       m.toString(QStringLiteral("HH:mm:ss")),
                                   ui::Icon::Question, ui::Buttons::YesNo, kTitulo) == ui::Answer::Yes) {
                        fallo = false;
                        usarGuardado = true;
                    }
                } else {
                    aviso(error);
                }
            }
        }
        // Reset before the closing brace destroys the object it points to.
        m_ftp = nullptr;
    }
    m_proceso = 0;
    if (!silencio) cmdSalir->setEnabled(false);
    if (!fallo) {
        if (!silencio) MostrarEstado(texto(27) + QStringLiteral(" ..."));
        m_descriptor = std::make_unique<clsActualizacion>();
        const bool leido = m_descriptor->booCargarArchivoIAV(usarGuardado ? guardado : temporal);
        // The saved program's name comes from the descriptor: only a plain file
        // name may land in the downloads folder.
        if (!leido || !nombrePlano(ultimoElemento(m_descriptor->strFile))) {
            // "FILE" tells that the descriptor was read but its program name was refused;
            // otherwise the reader's own error is shown.
            if (!silencio)
                aviso(texto(55) + kCRLF + kCRLF + QStringLiteral("Error: ") +
                      (leido ? QStringLiteral("FILE") : m_descriptor->strMensajeError));
            m_descriptor.reset();
            fallo = true;
        }
    }
    // Copied after the descriptor was read and its name accepted, so a damaged download does not
    // replace the good copy used as fallback above.
    if (!fallo && !usarGuardado) BFG_FIC::booCopiarFichero(temporal, guardado);
    if (!fallo) {
        const QDateTime ahora = QDateTime::currentDateTime();
        // The time is recorded for any search that got a valid descriptor, including the saved
        // one, whatever the version comparison says next.
        if (objGesActualiz) {
            objGesActualiz->strUltimaF = ahora.toString(QStringLiteral("dd/MM/yyyy"));
            objGesActualiz->strUltimaH = ahora.toString(QStringLiteral("HH:mm:ss"));
            objGesActualiz->GuardarParametrosINI(strArchivoINI);
        }
        if (!silencio) MostrarEstado(texto(28) + QStringLiteral(" ..."));
        // Tuples compare number by number from the left, so 2.10.0 is newer than 2.9.5, which a
        // comparison of texts would get wrong.
        const auto propia = std::make_tuple(lngAppMajor, lngAppMinor, lngAppRevision);
        const auto ofrecida = m_descriptor->version();
        if (ofrecida == propia) {
            if (!silencio)
                aviso(texto(29) + QStringLiteral(". (") + m_descriptor->strDescripcionVersion() + QStringLiteral(" )"));
        } else if (ofrecida < propia) {
            if (!silencio) aviso(texto(30) + QStringLiteral("."));
        } else if (silencio) {
            p_booHayNuevaVersion = true;
            p_strMensaje = texto(58) + QStringLiteral(": ") + m_descriptor->strDescripcionVersion_Numero() + kCRLF +
                           kCRLF + texto(59) + QStringLiteral(": ") + m_descriptor->strDate;
        } else {
            QString informe;
            // The report may be missing; the text then stays empty and step 2 opens all the same.
            // The collection counts from 1.
            if (auto c = m_descriptor->colInforme(strIdioma())) {
                for (qsizetype i = 1; i <= c->Count(); ++i) {
                    if (!informe.isEmpty()) informe += kCRLF;
                    informe += vb::CStr(c->Item(i));
                }
            }
            txtVersion->setPlainText(informe);
            m_paso = 2;
        }
    }
    // A silent run leaves before the window's state is touched.
    if (silencio) return;
    MostrarEstado(QString(), false, true);
    // If no newer version was found, m_paso is still 1 and this also drops the descriptor and the
    // temporary file.
    EstablecerEstado();
}

// The program matches the descriptor's own digest ("CONTROL", exactly) and,
// when the descriptor gives one, its SHA-256 as well. Checked again before it is
// started, since the saved file may have changed since it was downloaded.
bool F_VOV_FTP::booHuellaCorrecta(const QString& fichero) const {
    if (!m_descriptor) return false;
    // Gives an empty text when the file cannot be opened or read, which matches neither a
    // filled-in CONTROL nor a 64-digit SHA-256, so a read failure counts as a mismatch.
    const auto huella = [&](QCryptographicHash::Algorithm algoritmo) {
        QFile f(fichero);
        QCryptographicHash h(algoritmo);
        if (!f.open(QIODevice::ReadOnly) || !h.addData(&f)) return QString();
        return QString::fromLatin1(h.result().toHex());
    };
    if (!m_descriptor->strControl.isEmpty() && huella(QCryptographicHash::Md5).toUpper() != m_descriptor->strControl)
        return false;
    const QString sha = m_descriptor->strSha256.trimmed();
    if (sha.isEmpty()) return true;
    // A SHA-256 takes 64 hexadecimal digits, so a shortened value is refused before the file is
    // read. Letter case does not matter here, unlike for CONTROL.
    return sha.size() == 64 && huella(QCryptographicHash::Sha256).compare(sha, Qt::CaseInsensitive) == 0;
}

void F_VOV_FTP::Siguiente() {
    if (m_paso == 1) {
        bool nueva = false;
        QString mensaje;
        // Both results are ignored: an interactive search shows its own messages and changes
        // m_paso itself.
        ProcesoBusqueda(false, nueva, mensaje);
    } else if (m_paso == 2) {
        Descargar();
    } else {
        Instalar();
    }
}

// Gets the program into the downloads folder, or reuses the one already there, and moves to step 3
// once its size and digests agree with the descriptor. A failure at any point skips the remaining
// stages through fallo and leaves the wizard at step 2.
void F_VOV_FTP::Descargar() {
    if (!m_descriptor) return;
    cmdSalir->setEnabled(false);
    const QString temporal = nuevoTemporal();
    const QString memorizado = strFicheroMemorizado();
    MostrarEstado(texto(18) + QStringLiteral(" ..."));
    // A saved program spares the transfer but not the checks on size and digests below.
    const bool usarGuardado = BFG_FIC::booExisteFichero(memorizado);
    const QString fichero = usarGuardado ? memorizado : temporal;
    bool fallo = false;
    if (!usarGuardado) {
        aviso(texto(61));
        MostrarEstado(texto(19) + QStringLiteral(" ..."), true);
        // Gives ControlProceso the total to show beside the bytes read.
        m_tamanoEsperado = m_descriptor->lngSize;
        m_proceso = 1;
        cmdSalir->setEnabled(true);
        clsVOV_FTP ftp;
        PrepararFTP(ftp);
        QString error;
        qint32 estado = 0;
        if (!ftp.booDescargarFicheroFTP(m_descriptor->strFile, temporal, error, this, estado)) {
            aviso(error);
            fallo = true;
        }
        m_ftp = nullptr;
        cmdSalir->setEnabled(false);
        m_proceso = 0;
    }
    if (!fallo) {
        MostrarEstado(texto(20) + QStringLiteral(" ..."));
        // The cheap test comes first: a cut-off file is found without reading it through.
        if (QFileInfo(fichero).size() != m_descriptor->lngSize) {
            aviso(QStringLiteral("Tamaño del archivo Incorrecto."));
            // Deleted so that the next attempt downloads it again instead of finding the same
            // wrong file.
            if (usarGuardado) QFile::remove(memorizado);
            fallo = true;
        }
    }
    // This pass reports progress and can be cancelled, and is made for a fresh download. A saved
    // file goes straight to booHuellaCorrecta.
    if (!fallo && !usarGuardado && !m_descriptor->strControl.isEmpty()) {
        MostrarEstado(texto(21) + QStringLiteral(" ..."));
        m_proceso = 2;
        m_informes = 0;
        cmdSalir->setEnabled(true);
        clsMD5 md5;
        md5.booSolicitudCancelacion(false);
        md5.strMensajeSolicitudCancelacion(texto(54));
        // Lets the exit button reach the local object during the calculation; reset right after
        // it, before the object goes away.
        m_md5 = &md5;
        const QString huella = md5.DigestFileToHexStr(fichero, 0, std::nullopt, this);
        m_md5 = nullptr;
        cmdSalir->setEnabled(false);
        m_proceso = 0;
        // An empty digest after a cancel request is the user's own choice and gets no message. An
        // empty one without a request falls through to the mismatch.
        if (huella.isEmpty() && md5.booSolicitudCancelacion()) {
            fallo = true;
        } else if (huella != m_descriptor->strControl) {
            aviso(texto(22) + QStringLiteral("."));
            fallo = true;
        }
    }
    // A package that does not match its descriptor is neither saved nor ever
    // started, whether fresh or saved by an earlier run.
    if (!fallo && !booHuellaCorrecta(fichero)) {
        aviso(texto(22) + QStringLiteral("."));
        fallo = true;
    }
    if (!fallo) {
        MostrarEstado(texto(23) + QStringLiteral(" ..."));
        if (!usarGuardado) {
            QFile::remove(memorizado);
            if (!BFG_FIC::booCopiarFichero(temporal, memorizado)) {
                fallo = true;
            } else {
                // Saved without permission to execute; Instalar adds it after checking the file
                // once more.
                QFile::setPermissions(memorizado, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            }
        }
    }
    MostrarEstado(QString(), false, true);
    if (!fallo) m_paso = 3;
    // Also enables the step buttons that the status texts had disabled, so after a failure the
    // user can try again.
    EstablecerEstado();
}

// Starts the saved program and closes the dialog. When the file is missing, differs from the
// descriptor or does not start, the dialog stays at step 3 and the button can be used again.
void F_VOV_FTP::Instalar() {
    cmdSalir->setEnabled(false);
    const QString programa = strFicheroMemorizado();
    bool fallo = false;
    if (!BFG_FIC::booExisteFichero(programa)) {
        aviso(texto(17) + QStringLiteral(" '") + programa + QStringLiteral("'."));
        fallo = true;
    } else if (!booHuellaCorrecta(programa)) {
        // Changed on disk since it was checked: never started.
        aviso(texto(22) + QStringLiteral("."));
        fallo = true;
    } else {
        // Execution is allowed at this point, after the digest check and just before the start.
        QFile::setPermissions(programa, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QString mensaje;
        if (!B_API::booLanzarProceso(programa, QStringList(), 1, false, mensaje)) {
            if (!mensaje.isEmpty()) aviso(mensaje);
            fallo = true;
        }
    }
    cmdSalir->setEnabled(true);
    if (!fallo) {
        // Set before done, so that the flag is in place when the caller regains control.
        m_terminar = true;
        done(QDialog::Accepted);
    }
}
