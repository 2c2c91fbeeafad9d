/*
 * Downloads the registered files over FTP while a small frameless window shows the progress.
 * AgregarArchivo has to run first, since booTransferirArchivos works from the entries it stores.
 * That method picks the entries still to be fetched, connects once and then, for each entry,
 * changes folder, fetches the file and checks that it arrived. The commands pass through
 * booEjecutar, which turns text such as "CD ..." into calls on the shared connection and lets
 * booEsperar keep the window responsive meanwhile. Failures are added as lines to m_errores, which
 * is not cleared between transfers.
 */
#include "libs/print/formats/F_FTP.h"

#include "common/BFG_FIC.h"
#include "common/Twips.h"
#include "platform/net/ftpconnection.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/strings.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QThread>

#include <future>

F_FTP::F_FTP() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), m_ftp(std::make_unique<net::FtpConnection>()) {
    setObjectName(QStringLiteral("F_FTP"));
    setFixedSize(Twips::aPixeles(5400, 375));
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(Twips::aPixeles(60), 0, Twips::aPixeles(60), 0);
    fila->setSpacing(Twips::aPixeles(60));
    const QIcon iconos[2] = {style()->standardIcon(QStyle::SP_MessageBoxInformation),
                             style()->standardIcon(QStyle::SP_ArrowDown)};
    // Both icons share one object name and are told apart by the Index property. They occupy the
    // same row, so one is hidden whenever the other shows.
    for (int i = 0; i < 2; ++i) {
        m_proceso[i] = new QLabel(this);
        m_proceso[i]->setObjectName(QStringLiteral("imgProceso"));
        m_proceso[i]->setProperty("Index", i);
        m_proceso[i]->setPixmap(iconos[i].pixmap(16, 16));
        m_proceso[i]->setFixedSize(16, 16);
        fila->addWidget(m_proceso[i]);
    }
    m_proceso[0]->hide();
    m_mensaje = new QLabel(this);
    m_mensaje->setObjectName(QStringLiteral("lblMensaje"));
    QFont letra = m_mensaje->font();
    letra.setPointSizeF(6.75);
    m_mensaje->setFont(letra);
    fila->addWidget(m_mensaje, 1);
}

// Defined here because the header only forward-declares net::FtpConnection, and unique_ptr needs
// the complete type to delete it.
F_FTP::~F_FTP() = default;

// Sets the pace of the polling loop in booEsperar: pending events run first, then the window's
// thread sleeps 100 ms.
void F_FTP::Pausa() {
    QApplication::processEvents();
    QThread::msleep(100);
}

void F_FTP::Mostrar() {
    // Without a primary screen the window keeps its default position instead of being centred.
    if (const QScreen* pantalla = QApplication::primaryScreen())
        move(pantalla->geometry().center() - rect().center());
    show();
    // From here on MostrarMensaje has an effect; until Mostrar has run, a transfer works without
    // showing any text.
    m_visible = true;
    QApplication::processEvents();
    QThread::msleep(100);
}

void F_FTP::Descargar() {
    m_visible = false;
    hide();
}

void F_FTP::MostrarMensaje(const QString& p_strTexto) {
    if (!m_visible) return;
    m_mensaje->setText(p_strTexto);
    // Repaints at once, because the transfer holds this thread and the text would otherwise wait
    // for the next round of events.
    m_mensaje->repaint();
    QThread::msleep(100);
    QApplication::processEvents();
}

void F_FTP::RegistrarError(const QString& p_strTexto) {
    m_errores << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd,HH:mm:ss")) +
                     QStringLiteral(" => ") + p_strTexto;
}

void F_FTP::AgregarArchivo(const QString& p_strNombreArchivo, const QString& p_strSubRutaFTP,
                           const QString& p_strRutaDestino, bool p_booComprimido) {
    const Entrada e{p_strNombreArchivo, p_strSubRutaFTP, p_strRutaDestino};
    // Also set for a compressed entry; while it is false, booTransferirArchivos returns True
    // without doing anything.
    m_archivosCreados = true;
    // There is a single slot for the compressed file, so a later one replaces the earlier, while
    // plain files accumulate.
    if (p_booComprimido) m_comprimido = e;
    else m_archivos.append(e);
}

QString F_FTP::strRutaLocal(const Entrada& p_Entrada) {
    return BFG_FIC::strComponerRuta(p_Entrada.rutaDestino, p_Entrada.archivo);
}

// Gives the folder a leading backslash, which booEjecutar later turns into a slash: "" becomes
// "\", "docs" becomes "\docs", and "\docs" stays as it is.
QString F_FTP::strRutaFTP(const Entrada& p_Entrada) {
    const QString r = vb::Trim(p_Entrada.rutaFTP);
    if (r.isEmpty()) return QStringLiteral("\\");
    return r.startsWith(u'\\') ? r : u'\\' + r;
}

// Runs one command of the connection on a worker thread and waits for it,
// letting the window's events run, up to the time limit.
bool F_FTP::booEsperar(const std::function<bool()>& p_Orden) {
    // The orders capture the caller's locals by reference. That holds because no path leaves this
    // method before the worker has finished.
    auto resultado = std::async(std::launch::async, p_Orden);
    QElapsedTimer reloj;
    reloj.start();
    while (resultado.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        Pausa();
        // Whole seconds are compared, so with the default of 30 the limit passes at 31000 ms (31 >
        // 30), still before the 32 seconds that booEjecutar gives the connection.
        if (reloj.elapsed() / 1000 > lngTiempoEspera) {
            RegistrarError(QStringLiteral("Tiempo de espera agotado."));
            // The connection gives up on its own limits shortly after; it is
            // waited for so that it never outlives the window.
            resultado.wait();
            // The command's own result is dropped: one that finishes during this last wait still
            // counts as failed.
            return false;
        }
    }
    // Also rethrows here whatever the worker threw, so that booEjecutar can record it.
    return resultado.get();
}

// Mode 1 connects with the window's URL, user and password and ignores the text; mode 2 runs the
// command in the text. False means that the reason is already in m_errores.
bool F_FTP::booEjecutar(int p_intModo, const QString& p_strTexto) {
    try {
        // The connection's own limits run a little longer, so that the
        // window's limit is the one that ends a silent command.
        m_ftp->connectTimeoutMs = (long(lngTiempoEspera) + 2) * 1000;
        m_ftp->stallSeconds = lngTiempoEspera + 2;
        bool correcto = true;
        if (p_intModo == 1) {
            // "host[:port][/folder]": the folder is the base of every CD.
            const QString url = vb::Trim(strURL);
            // "host:2121/base" gives the server "host:2121" and the base folder "/base", then the
            // host "host" and port 2121. Without a colon the port is 21, and without a slash the
            // base is empty.
            const qsizetype barra = url.indexOf(u'/');
            const QString servidor = barra < 0 ? url : url.left(barra);
            m_carpetaBase = barra < 0 ? QString() : url.mid(barra);
            const qsizetype dosPuntos = servidor.lastIndexOf(u':');
            const QString host = dosPuntos < 0 ? servidor : servidor.left(dosPuntos);
            const int puerto = dosPuntos < 0 ? 21 : servidor.mid(dosPuntos + 1).toInt();
            correcto = booEsperar([&] { return m_ftp->connect(host, puerto, strUsuario, strPassword); });
        } else if (p_intModo == 2) {
            // The first word is the command. For GET the next word is the remote name and all the
            // rest is the local path, which may therefore contain blanks.
            const QString orden = p_strTexto.section(u' ', 0, 0);
            const QString resto = p_strTexto.section(u' ', 1);
            if (orden == QLatin1String("CD")) {
                // With the base "/base", "\docs\a" becomes "/base/docs/a". The path always starts
                // at the root, so it does not depend on the folder left by the previous entry.
                QString carpeta = m_carpetaBase + QString(resto).replace(u'\\', u'/');
                if (!carpeta.startsWith(u'/')) carpeta.prepend(u'/');
                correcto = booEsperar([&] { return m_ftp->changeFolder(carpeta); });
            } else if (orden == QLatin1String("GET")) {
                const QString remoto = resto.section(u' ', 0, 0);
                const QString local = resto.section(u' ', 1);
                correcto = booEsperar([&] { return m_ftp->fetch(remoto, BFG_FIC::strRutaSistema(local)); });
            } else if (orden == QLatin1String("CLOSE")) {
                m_ftp->close();
            }
        }
        // booEsperar has already recorded the time-out, so no second line is added for the same
        // failure.
        if (!correcto && !m_errores.isEmpty() && m_errores.last().endsWith(QLatin1String("Tiempo de espera agotado.")))
            return false;
        // The server's reply is preferred as the error text; the numeric code is used only when
        // there is no reply text.
        if (!correcto) {
            RegistrarError(m_ftp->responseText().isEmpty() ? QStringLiteral("Error %1").arg(m_ftp->responseCode())
                                                          : m_ftp->responseText());
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        RegistrarError(QString::fromLocal8Bit(e.what()));
        return false;
    }
}

// p_booFTP_Realizado tells that a transfer was attempted, not that it succeeded. It stays False
// when nothing is registered or every file is already in place, and the result is then True.
bool F_FTP::booTransferirArchivos(bool p_booForzarTransferencia, bool& p_booFTP_Realizado) {
    p_booFTP_Realizado = false;
    if (!m_archivosCreados) return true;
    return ui::trapErrors(QStringLiteral("booTransferirArchivos"), false, [&] {
        QList<Entrada> pendientes;
        for (const Entrada& e : std::as_const(m_archivos)) {
            // A forced transfer fetches every plain entry without looking at the disk; otherwise
            // only files absent from their local path are pending.
            if (p_booForzarTransferencia) {
                pendientes << e;
                continue;
            }
            MostrarMensaje(QStringLiteral("Comprobando ") + BFG_FIC::strExtraerNombreFichero(strRutaLocal(e)));
            if (!BFG_FIC::booExisteFichero(strRutaLocal(e))) pendientes << e;
        }
        if (pendientes.isEmpty()) return true;
        p_booFTP_Realizado = true;
        m_proceso[0]->hide();
        m_proceso[1]->show();
        m_proceso[1]->repaint();
        Pausa();
        bool fallo = false;
        MostrarMensaje(QStringLiteral("Conectando ..."));
        // A failed connection does not return at once: the loop ends in its first round without
        // touching any file, and CLOSE still runs.
        if (!booEjecutar(1, strURL)) fallo = true;
        // A compressed file stands in for all the pending ones, so it alone is fetched. It is
        // considered only once some plain file has been found pending.
        if (m_comprimido) pendientes = {*m_comprimido};
        for (const Entrada& e : std::as_const(pendientes)) {
            const QString local = strRutaLocal(e);
            const QString carpeta = BFG_FIC::strExtraerRuta(local, true);
            const QString remota = strRutaFTP(e);
            MostrarMensaje(QStringLiteral("Recuperando ") + remota + QStringLiteral(" ..."));
            // A name with a folder part would put the file somewhere else
            // than the folder it was registered for.
            if (!fallo && (e.archivo.contains(u'/') || e.archivo.contains(u'\\') || vb::Trim(e.archivo).isEmpty() ||
                           e.archivo == QLatin1String("..") || e.archivo == QLatin1String("."))) {
                RegistrarError(QStringLiteral("No se transfirió el archivo '") + local + QStringLiteral("'."));
                fallo = true;
            }
            // The old copy goes first, so that the existence test after GET can only be met by a
            // newly written file.
            if (!fallo && BFG_FIC::booExisteFichero(local)) BFG_FIC::booBorrarFichero(local);
            if (!fallo && !booEjecutar(2, QStringLiteral("CD ") + remota)) fallo = true;
            if (!fallo && !BFG_FIC::booExisteCarpeta(carpeta) && !BFG_FIC::booCrearRuta(carpeta)) {
                RegistrarError(QStringLiteral("No se pudo crear la carpeta '") + carpeta + QStringLiteral("'."));
                fallo = true;
            }
            if (!fallo && !booEjecutar(2, QStringLiteral("GET ") + e.archivo + u' ' + local)) fallo = true;
            if (!fallo && !BFG_FIC::booExisteFichero(local)) {
                RegistrarError(QStringLiteral("No se transfirió el archivo '") + local + QStringLiteral("'."));
                fallo = true;
            }
            // The first failure ends the loop, and files fetched before it stay on disk.
            if (fallo) break;
        }
        // Runs after success and failure alike; its own result does not change the outcome.
        booEjecutar(2, QStringLiteral("CLOSE"));
        return !fallo;
    });
}
