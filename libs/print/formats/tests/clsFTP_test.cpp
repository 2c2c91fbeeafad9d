/*
 * Runs clsFTP and its window F_FTP against a loopback FTP server and checks what reaches the disk,
 * what the server was asked and what was logged. Files are registered with AgregarArchivo, then
 * one call does the work, returning success and reporting separately whether a transfer was
 * attempted. Files already present are not fetched, and a package on its own starts no transfer.
 * The table-driven test shares one server, so each case looks at just the part of the server log
 * written since it began.
 */
#include "libs/print/formats/F_FTP.h"
#include "libs/print/formats/clsFTP.h"

#include "common/BFG_FIC.h"
#include "libs/print/core/RegistroMotor.h"
#include "libs/print/formats/tests/ServidorFTP.h"
#include "platform/testmain/testsupport.h"

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QTcpServer>

using testsupport::readFile;
using testsupport::TempFolder;
using testsupport::texts;
using pruebas::Servidor;

namespace {

// A port nobody listens on.
int puertoCerrado() {
    // Listening without a port number lets the system pick a free one. The local server object is
    // destroyed on return, which closes the port again, so a connection to it is refused.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost);
    return s.serverPort();
}

struct Caso {
    const char* nombre;
    std::function<void(TempFolder&, clsFTP&, QString& codigo)> preparar;
    bool resultado;
    // Expected value of the output flag, which is independent of the result: a wrong password
    // gives false with the flag true, files already present give true with the flag false.
    bool transferencia;
    // The server's log of the case alone.
    std::function<void(TempFolder&, const QByteArray& servidor, const QStringList& log)> comprobar;
};

}  // namespace

TEST(clsFTP, Transfers) {
    const auto paquete = [](TempFolder& d, clsFTP& f) {
        f.AgregarArchivo("ABC_V1.KVL", "ABC", d.path("bib/ABC"), true);
    };
    const std::vector<Caso> casos = {
        {"nothing registered", [](TempFolder&, clsFTP&, QString&) {}, true, false, nullptr},
        {"only a package", [&](TempFolder& d, clsFTP& f, QString&) { paquete(d, f); }, true, false, nullptr},
        {"all present",
         [&](TempFolder& d, clsFTP& f, QString&) {
             d.file("bib/ABC/V1/DOCS.TXT", "local");
             f.AgregarArchivo("DOCS.TXT", "ABC\\V1", d.path("bib/ABC/V1"), false);
             paquete(d, f);
         },
         true, false,
         [](TempFolder& d, const QByteArray& s, const QStringList&) {
             EXPECT_FALSE(s.contains("USER"));
             EXPECT_EQ(readFile(d.path("bib/ABC/V1/DOCS.TXT")), "local");
         }},
        {"a missing file and a package",
         [&](TempFolder& d, clsFTP& f, QString&) {
             d.file("bib/ABC/V1/DOCS.TXT", "local");
             d.file("bib/ABC/ABC_V1.KVL", "old package");
             f.AgregarArchivo("DOCS.TXT", "ABC\\V1", d.path("bib/ABC/V1"), false);
             // PAGS.TXT is missing locally, and that makes the transfer necessary. With a package
             // registered, the package is what gets fetched: it replaces the old copy, and
             // PAGS.TXT itself is not requested.
             f.AgregarArchivo("PAGS.TXT", "ABC\\V1", d.path("bib/ABC/V1"), false);
             paquete(d, f);
         },
         true, true,
         [](TempFolder& d, const QByteArray& s, const QStringList&) {
             EXPECT_TRUE(s.contains("raiz/ABC/ABC_V1.KVL completed=1")) << s.toStdString();
             EXPECT_FALSE(s.contains("PAGS.TXT"));
             EXPECT_EQ(readFile(d.path("bib/ABC/ABC_V1.KVL")), "package");
         }},
        {"the first failure stops the rest",
         [&](TempFolder& d, clsFTP& f, QString&) {
             // NOESTA.TXT is not in the remote tree but PAGS.TXT is, so the absence of PAGS.TXT
             // afterwards comes from the stop and not from a second failure.
             f.AgregarArchivo("NOESTA.TXT", "ABC\\V1", d.path("bib/ABC/V1"), false);
             f.AgregarArchivo("PAGS.TXT", "ABC\\V1", d.path("bib/ABC/V1"), false);
         },
         false, true,
         [](TempFolder& d, const QByteArray& s, const QStringList& log) {
             EXPECT_FALSE(s.contains("PAGS.TXT"));
             EXPECT_FALSE(QFile::exists(d.path("bib/ABC/V1/PAGS.TXT")));
             EXPECT_TRUE(log.size() >= 1 && log.at(0).startsWith("[ERR]:[FTP]:"));
         }},
        {"a deep folder created",
         [&](TempFolder& d, clsFTP& f, QString&) {
             // The remote folder has a leading backslash here and none in the other cases; both
             // forms reach raiz/ABC/V1.
             f.AgregarArchivo("PAGS.TXT", "\\ABC\\V1", d.path("x/y/z"), false);
         },
         true, true,
         [](TempFolder& d, const QByteArray&, const QStringList&) {
             EXPECT_EQ(readFile(d.path("x/y/z/PAGS.TXT")), "pages");
         }},
        {"a file name with a folder part",
         [&](TempFolder& d, clsFTP& f, QString&) {
             f.AgregarArchivo("../PAGS.TXT", "ABC\\V1", d.path("bib/ABC/V1"), false);
         },
         false, true,
         [](TempFolder& d, const QByteArray& s, const QStringList& log) {
             // No RETR in the server log means the name was turned down before the file was
             // requested, so nothing could land in bib/ABC, one level above the folder given.
             EXPECT_FALSE(s.contains("RETR"));
             EXPECT_TRUE(log.join(u'\n').contains("No se transfirió el archivo '"));
             EXPECT_FALSE(QFile::exists(d.path("bib/ABC/PAGS.TXT")));
         }},
        {"a wrong password",
         [&](TempFolder& d, clsFTP& f, QString&) {
             f.strPassword = QStringLiteral("mala-clave");
             f.AgregarArchivo("PAGS.TXT", "ABC\\V1", d.path("bib/ABC/V1"), false);
         },
         false, true,
         [](TempFolder&, const QByteArray&, const QStringList& log) {
             ASSERT_FALSE(log.isEmpty());
             EXPECT_TRUE(log.at(0).startsWith("[ERR]:[FTP]:")) << log.at(0).toStdString();
             EXPECT_TRUE(log.at(0).contains(" => "));
             EXPECT_FALSE(log.join(u'\n').contains("mala-clave"));
         }},
        {"a failed transfer finds the package through VOV.INI",
         [&](TempFolder& d, clsFTP& f, QString& codigo) {
             // The transfer fails on the closed port, yet the call succeeds: the entry ABC in
             // VOV.INI names prog/ayuda.exe, and the package is taken from the KVL folder beside
             // that program. The code " abc " has to match that entry in spite of its blanks and
             // lower case.
             f.strURL = QStringLiteral("127.0.0.1:%1").arg(puertoCerrado());
             d.file("prog/KVL/ABC_V1.KVL", "installed package");
             testsupport::writeFile(BFG_FIC::strFicheroVOVINI(),
                                    "[Programas de Ayuda]\r\nABC=" + d.path("prog/ayuda.exe").toLocal8Bit() + "\r\n");
             f.AgregarArchivo("PAGS.TXT", "ABC\\V1", d.path("bib/ABC/V1"), false);
             paquete(d, f);
             codigo = QStringLiteral(" abc ");
         },
         true, true,
         [](TempFolder& d, const QByteArray&, const QStringList& log) {
             EXPECT_EQ(readFile(d.path("bib/ABC/ABC_V1.KVL")), "installed package");
             EXPECT_TRUE(log.size() >= 1 && log.at(0).startsWith("[ERR]:[FTP]:"));
             // The path of VOV.INI does not depend on the case's folder, so the file is removed
             // here; otherwise its entry would stay for later tests.
             QFile::remove(BFG_FIC::strFicheroVOVINI());
         }},
    };
    // One server for every case: starting one costs more than a case.
    TempFolder remoto;
    remoto.file("raiz/ABC/ABC_V1.KVL", "package");
    remoto.file("raiz/ABC/V1/PAGS.TXT", "pages");
    Servidor servidor(remoto);
    ASSERT_GT(servidor.puerto, 0);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        TempFolder dir;
        // Length of the shared log before this case. The mid(antes) below cuts off what earlier
        // cases wrote; without it, a check such as the absence of RETR would see their transfers.
        const qsizetype antes = servidor.log().size();
        RegistroMotor registro;
        registro.booLogActivo(true);
        clsFTP ftp;
        ftp.objRegistro = &registro;
        ftp.strURL = servidor.url();
        ftp.strUsuario = QStringLiteral("gq");
        ftp.strPassword = QStringLiteral("clave");
        ftp.lngTiempoEspera = 10;
        QString codigo;
        c.preparar(dir, ftp, codigo);
        vb::CollectionPtr log;
        // Starting from the opposite of the expected value makes the check fail if the call leaves
        // the flag unwritten.
        bool transferencia = !c.transferencia;
        EXPECT_EQ(ftp.booRecuperarArchivos(false, transferencia, codigo, log), c.resultado);
        EXPECT_EQ(transferencia, c.transferencia);
        if (c.comprobar) c.comprobar(dir, servidor.log().mid(antes), log ? texts(log) : QStringList());
    }
}

TEST(clsFTP, AServerThatNeverAnswers) {
    TempFolder dir;
    // With true the server stays silent, so the wait set by lngTiempoEspera has to end the
    // transfer; its low value keeps the test short.
    Servidor mudo(dir, true);
    ASSERT_GT(mudo.puerto, 0);
    RegistroMotor registro;
    registro.booLogActivo(true);
    clsFTP ftp;
    ftp.objRegistro = &registro;
    ftp.strURL = mudo.url();
    ftp.lngTiempoEspera = 1;
    ftp.AgregarArchivo("PAGS.TXT", "ABC", dir.path("bib"), false);
    vb::CollectionPtr log;
    bool transferencia = false;
    EXPECT_FALSE(ftp.booRecuperarArchivos(false, transferencia, QString(), log));
    ASSERT_TRUE(log);
    EXPECT_TRUE(log->Item(1).toString().endsWith(" => Tiempo de espera agotado.")) << log->Item(1).toString().toStdString();
}

TEST(F_FTP, ShowsItsTransfer) {
    TempFolder dir;
    dir.file("raiz/ABC/V1/PAGS.TXT", "pages");
    Servidor servidor(dir);
    F_FTP ventana;
    ventana.strURL = servidor.url();
    ventana.strUsuario = QStringLiteral("gq");
    ventana.strPassword = QStringLiteral("clave");
    ventana.Mostrar();
    ventana.AgregarArchivo("PAGS.TXT", "ABC\\V1", dir.path("bib"), false);
    bool transferencia = false;
    EXPECT_TRUE(ventana.booTransferirArchivos(false, transferencia));
    EXPECT_TRUE(transferencia);
    const auto* mensaje = ventana.findChild<QLabel*>("lblMensaje");
    ASSERT_TRUE(mensaje);
    EXPECT_EQ(mensaje->text(), "Recuperando \\ABC\\V1 ...");
    // Two labels share the object name imgProceso and are told apart by position: after the
    // successful transfer the first is hidden and the second shown.
    const auto iconos = ventana.findChildren<QLabel*>("imgProceso");
    ASSERT_EQ(iconos.size(), 2);
    EXPECT_TRUE(iconos.at(0)->isHidden());
    EXPECT_FALSE(iconos.at(1)->isHidden());
    // The picture goes to the build folder for viewing and nothing is asserted about it. It is
    // taken before Descargar, while the window is still loaded.
    ventana.grab().save(QStringLiteral(GQ_BINARY_DIR "/F_FTP.png"));
    ventana.Descargar();
}
