/*
 * Downloads files with clsVOV_FTP from a local web server and checks the file, the error text and
 * the states reported on the way. In test mode the production server's address is replaced by the
 * one in VOVFTP.INI and the whole address is put in capitals, so the files served here have
 * capital names. Progress goes to a ControladorDescarga, which can ask for a cancel from inside
 * the report; the user then confirms it in a box. Two tests use a socket that never answers, to
 * reach the connecting state and the time limits.
 */
#include "libs/tools/clsVOV_FTP.h"
#include "platform/testmain/testsupport.h"
#include "platform/vb/conversion.h"

#include <QDir>
#include <QProcess>
#include <QTcpServer>

using testsupport::readFile;
using testsupport::ScopedEnv;
using testsupport::TempFolder;

namespace {

// Port 0 lets the system choose a free port, which is printed as the first line and flushed at
// once, because the constructor of Servidor waits for it. Request logging is turned off.
const char* kServer = R"PY(
import http.server, sys, os
class H(http.server.SimpleHTTPRequestHandler):
    def log_message(self, fmt, *args):
        pass
os.chdir(sys.argv[1])
srv = http.server.ThreadingHTTPServer(('127.0.0.1', 0), H)
print(srv.server_address[1], flush=True)
srv.serve_forever()
)PY";

// A plain loopback web server over a folder: the test server of test mode.
struct Servidor {
    // The www folder must exist before the start, since the script changes into it. If Python does
    // not start or prints nothing within 20 seconds, puerto stays 0, and tests check for that.
    explicit Servidor(const TempFolder& dir) {
        QDir().mkpath(dir.path("www"));
        p.start("/usr/bin/python3", {dir.file("server.py", kServer), dir.path("www")});
        p.waitForReadyRead(20000);
        puerto = p.readLine().trimmed().toInt();
    }
    // The script serves forever, so it is killed, and then waited for so that the process has
    // ended before its object goes.
    ~Servidor() {
        p.kill();
        p.waitForFinished();
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(puerto); }
    QProcess p;
    int puerto = 0;
};

struct Controlador : ControladorDescarga {
    QList<qint32> estados;
    qint32 ultimosBytes = 0;
    clsVOV_FTP* cancelarEn = nullptr;
    void ControlProceso(vb::Collection& informe) override {
        const qint32 estado = vb::CLng(informe.Item("ESTADO"));
        ultimosBytes = vb::CLng(informe.Item("BYTES_LEIDOS"));
        // Reports repeat while data arrives, so a state is noted just when it differs from the
        // last one: 3, 4, 4, 4, 5 is kept as 3, 4, 5.
        if (estados.isEmpty() || estados.last() != estado) estados << estado;
        if (estado == 4 && ultimosBytes > 0 && cancelarEn) {
            cancelarEn->Socilitud_CancelarProceso();
            cancelarEn = nullptr;
        }
    }
};

// Gives n varied bytes that are the same on every run, so a lost or displaced piece shows up in
// the comparison. The product is unsigned and wraps, and its top byte is taken: i = 1 gives 158
// and i = 2 gives 60.
QByteArray grande(int n) {
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i) b[i] = char((i * 2654435761u) >> 24);
    return b;
}

// Everything for a download in test mode. The order of the members matters: dir is there before
// the server that serves from it, and win before the variable that points to it.
struct Pruebas {
    TempFolder dir, win;
    ScopedEnv w{"GQ130_WINDOWS_DIR", win.dir.path()};
    Servidor s{dir};
    Pruebas() {}
    // Writes the server's address into VOVFTP.INI, so the server must already have its port when
    // this is called.
    clsVOV_FTP ftp() {
        win.file("VOVFTP.INI", "[FTP_GQ]\r\nPRUEBAS=" + s.base().toUtf8() + "\r\n");
        clsVOV_FTP f;
        f.booPruebas = true;
        f.strServidorProduccion = "https://actualizaciones.example";
        return f;
    }
};

TEST(clsVOV_FTP, DownloadsWithStatesInTestMode) {
    Pruebas t;
    const QByteArray datos = grande(3 * 1024 * 1024);
    t.dir.file("www/ACT/GQ130.EXE", datos);
    t.dir.file("www/ACT/VACIO.BIN", "");
    ASSERT_GT(t.s.puerto, 0);
    clsVOV_FTP f = t.ftp();
    Controlador c;
    QString error = "antes";
    qint32 estado = 0;
    // The address is in small letters while the file is www/ACT/GQ130.EXE, so the download works
    // just because test mode puts the address in capitals.
    ASSERT_TRUE(f.booDescargarFicheroFTP("https://actualizaciones.example/act/gq130.exe", t.dir.path("out.exe"), error, &c, estado));
    EXPECT_EQ(readFile(t.dir.path("out.exe")), datos);
    EXPECT_EQ(c.estados, QList<qint32>({1, 2, 3, 4, 5}));
    EXPECT_EQ(estado, 5);
    // A success leaves the caller's error text as it was, so it cannot serve as the sign of
    // success.
    EXPECT_EQ(error, "antes");

    // An empty file is a good download, and the controller may be null.
    EXPECT_TRUE(f.booDescargarFicheroFTP("https://actualizaciones.example/act/vacio.bin", t.dir.path("v.bin"), error, nullptr, estado));
    EXPECT_EQ(readFile(t.dir.path("v.bin")), "");

    // The message shows the address really used, that of the test server in capitals, and the
    // final state is 5 after a failure too.
    EXPECT_FALSE(f.booDescargarFicheroFTP("https://actualizaciones.example/act/no.bin", t.dir.path("n.bin"), error, nullptr, estado));
    EXPECT_EQ(error, "$No se pudo conectar con el archivo.\r\n\r\n" + t.s.base() + "/ACT/NO.BIN");
    EXPECT_EQ(estado, 5);
}

TEST(clsVOV_FTP, CancelAsksAndKeepsThePartialFile) {
    Pruebas t;
    // Large enough for the download to be still running when the second request comes.
    t.dir.file("www/GRANDE.BIN", grande(16 * 1024 * 1024));
    clsVOV_FTP f = t.ftp();
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    // The No lets the download go on; the Yes to the second request ends it.
    h.answerMessage(ui::Answer::No, QString::fromUtf8("¿Desea cancelar la descarga del archivo?"));
    h.answerMessage(ui::Answer::Yes, QString::fromUtf8("¿Desea cancelar la descarga del archivo?"));
    struct Dos : Controlador {
        int veces = 0;
        clsVOV_FTP* ftp = nullptr;
        void ControlProceso(vb::Collection& informe) override {
            Controlador::ControlProceso(informe);
            // Asks once some bytes have arrived, so there is a partial file to find at the end,
            // and twice at most, to match the two queued answers.
            if (estados.last() == 4 && ultimosBytes > 0 && veces < 2) {
                ++veces;
                ftp->Socilitud_CancelarProceso();
            }
        }
    } c;
    c.ftp = &f;
    QString error;
    qint32 estado = 0;
    EXPECT_FALSE(f.booDescargarFicheroFTP("https://actualizaciones.example/grande.bin", t.dir.path("g.bin"), error, &c, estado));
    EXPECT_EQ(error, "$Descarga cancelada por el usuario");
    EXPECT_EQ(c.veces, 2);
    EXPECT_TRUE(QFile::exists(t.dir.path("g.bin")));
    EXPECT_EQ(estado, 5);
}

TEST(clsVOV_FTP, TestModeAddresses) {
    TempFolder win;
    ScopedEnv w("GQ130_WINDOWS_DIR", win.dir.path());
    clsVOV_FTP f;
    // Keeps the scheme and the host and drops the path.
    f.strServidorProduccion = clsVOV_FTP::strServidorDe("https://actualizaciones.example/x/desc.iav");
    EXPECT_EQ(f.strServidorProduccion, "https://actualizaciones.example");
    // Without an ini file the built-in test server is used.
    EXPECT_EQ(f.strDireccionPruebas("https://actualizaciones.example/x/a.exe"),
              QString(clsVOV_FTP::kServidorPruebas) + "/X/A.EXE");
    win.file("VOVFTP.INI", "[FTP_GQ]\r\nPRUEBAS= http://127.0.0.1:9 \r\n");
    // The ini file is written after the object was made and still counts, and the blanks around
    // its value are removed.
    EXPECT_EQ(f.strDireccionPruebas("https://actualizaciones.example/x/a.exe"), "http://127.0.0.1:9/X/A.EXE");
    // An address on another server keeps its host, but is put in capitals all the same.
    EXPECT_EQ(f.strDireccionPruebas("https://otro.example/a.exe"), "HTTPS://OTRO.EXAMPLE/A.EXE");
}

TEST(clsVOV_FTP, OutsideTestModeOnlyHttps) {
    Pruebas t;
    t.dir.file("www/A.BIN", "a");
    ASSERT_GT(t.s.puerto, 0);
    clsVOV_FTP f;
    QString error;
    qint32 estado = 0;
    // The server is running and has the file, so it is the plain http address that makes this
    // fail, before any local file is created.
    EXPECT_FALSE(f.booDescargarFicheroFTP(t.s.base() + "/A.BIN", t.dir.path("a.bin"), error, nullptr, estado));
    EXPECT_TRUE(error.startsWith("$No se pudo conectar con el archivo"));
    EXPECT_FALSE(QFile::exists(t.dir.path("a.bin")));
}

// A server that takes the connection and never answers: the window is told
// again while the download is still connecting, so a cancel asked then is
// heard (and confirmed) long before the connection gives up.
TEST(clsVOV_FTP, ACancelWhileStillConnectingIsHeard) {
    TempFolder dir;
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    clsVOV_FTP f;
    // Both limits are a minute, so an early end can come from the cancel alone.
    f.lngEsperaConexionMs = 60000;
    f.lngSegundosSinDatos = 60;
    struct CancelaConectando : ControladorDescarga {
        clsVOV_FTP* ftp = nullptr;
        int conectando = 0;
        void ControlProceso(vb::Collection& informe) override {
            // Asks at the second report of state 3, which exists just if the report is repeated
            // while connecting.
            if (vb::CLng(informe.Item("ESTADO")) == 3 && ++conectando == 2 && ftp) ftp->Socilitud_CancelarProceso();
        }
    } c;
    c.ftp = &f;
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::Yes, QString::fromUtf8("¿Desea cancelar la descarga del archivo?"));
    QString error;
    qint32 estado = 0;
    const QString url = QStringLiteral("https://127.0.0.1:%1/x.bin").arg(silent.serverPort());
    EXPECT_FALSE(f.booDescargarFicheroFTP(url, dir.path("x.bin"), error, &c, estado));
    EXPECT_EQ(error, "$Descarga cancelada por el usuario");
    EXPECT_GE(c.conectando, 2);
    // No answer left over means that the question was really shown.
    EXPECT_EQ(h.pending(), 0);
}

TEST(clsVOV_FTP, ASilentServerEndsWithText49) {
    TempFolder dir;
    QTcpServer silent;  // accepted by the kernel, never answered
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    clsVOV_FTP f;
    // Limits of one second keep the test short. No controller takes part, so the time limit alone
    // has to end the download.
    f.lngEsperaConexionMs = 1000;
    f.lngSegundosSinDatos = 1;
    QString error;
    qint32 estado = 0;
    const QString url = QStringLiteral("https://127.0.0.1:%1/x.bin").arg(silent.serverPort());
    EXPECT_FALSE(f.booDescargarFicheroFTP(url, dir.path("x.bin"), error, nullptr, estado));
    EXPECT_EQ(error, "$No se pudo conectar con el archivo.\r\n\r\n" + url);
    EXPECT_EQ(estado, 5);
}

}  // namespace
