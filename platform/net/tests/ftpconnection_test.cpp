/*
 * Runs FtpConnection, and net::fetch with ftp addresses, against a pyftpdlib server in a child
 * Python process that serves a temporary folder. The server picks a free port and prints it, and
 * the tests check it before connecting. One test walks through a whole session, the other checks
 * that fetch takes ftp only when told to.
 */
#include "platform/net/fetch.h"
#include "platform/net/ftpconnection.h"
#include "platform/testmain/testsupport.h"

#include <QDir>
#include <QProcess>

using testsupport::readFile;
using testsupport::TempFolder;

namespace {

// The named user may change folder, list and read. The anonymous one serves the net::fetch test,
// whose address carries no login.
const char* kServer = R"PY(
import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
import logging
logging.disable(logging.CRITICAL)
a = DummyAuthorizer()
a.add_user('gq', 'clave', sys.argv[1], perm='elr')
a.add_anonymous(sys.argv[1])
h = FTPHandler
h.authorizer = a
s = FTPServer(('127.0.0.1', 0), h)
print(s.socket.getsockname()[1], flush=True)
s.serve_forever()
)PY";

// A loopback FTP server over a folder, started and stopped by the test.
struct FtpServer {
    explicit FtpServer(const TempFolder& dir) {
        // The server needs an existing home folder, even if a test has put nothing there.
        QDir().mkpath(dir.path("root"));
        p.start("/usr/bin/python3", {dir.file("ftp.py", kServer), dir.path("root")});
        p.waitForReadyRead(20000);
        port = p.readLine().trimmed().toInt();
    }
    ~FtpServer() {
        p.kill();
        p.waitForFinished();
    }
    QProcess p;
    int port = 0;
};

TEST(FtpConnection, LogsInChangesFolderAndFetches) {
    TempFolder dir;
    dir.file("root/libs/VOVPDF.DAT", "library bytes");
    FtpServer s(dir);
    ASSERT_GT(s.port, 0);

    net::FtpConnection bad;
    EXPECT_FALSE(bad.connect("127.0.0.1", s.port, "gq", "mala"));
    // 530 is FTP's "not logged in" reply; it can still be read after the failed connect has closed
    // the session.
    EXPECT_EQ(bad.responseCode(), 530);

    net::FtpConnection ftp;
    ASSERT_TRUE(ftp.connect("127.0.0.1", s.port, "gq", "clave")) << ftp.responseText().toStdString();
    EXPECT_TRUE(ftp.isConnected());
    EXPECT_FALSE(ftp.changeFolder("nowhere"));
    // The failed change before this left the folder at "/", so the relative name gives "/libs/".
    ASSERT_TRUE(ftp.changeFolder("libs"));
    EXPECT_EQ(ftp.folder(), "/libs/");
    ASSERT_TRUE(ftp.fetch("VOVPDF.DAT", dir.path("got.dat")));
    EXPECT_EQ(readFile(dir.path("got.dat")), "library bytes");
    EXPECT_FALSE(ftp.fetch("missing.dat", dir.path("missing.dat")));
    // The download was never committed, so no file appears under its name.
    EXPECT_FALSE(QFile::exists(dir.path("missing.dat")));
    EXPECT_FALSE(ftp.isBusy());
    ftp.close();
    EXPECT_FALSE(ftp.isConnected());
    // Refused because the session is closed, before any local file is opened.
    EXPECT_FALSE(ftp.fetch("VOVPDF.DAT", dir.path("x")));
}

TEST(FtpConnection, FtpAddressesOnlyWhereAllowed) {
    TempFolder dir;
    dir.file("root/A.BIN", "ftp bytes");
    FtpServer s(dir);
    ASSERT_GT(s.port, 0);
    const QString url = QStringLiteral("ftp://127.0.0.1:%1/A.BIN").arg(s.port);
    EXPECT_FALSE(net::fetch(url, dir.path("no.bin")).ok);
    EXPECT_FALSE(QFile::exists(dir.path("no.bin")));
    net::Options testMode;
    testMode.allowFtp = true;
    ASSERT_TRUE(net::fetch(url, dir.path("a.bin"), testMode).ok);
    EXPECT_EQ(readFile(dir.path("a.bin")), "ftp bytes");
}

}  // namespace
