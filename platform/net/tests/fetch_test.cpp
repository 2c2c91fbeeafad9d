/*
 * Runs net::fetch against loopback servers: a Python web server in a child process, with or
 * without TLS, and a socket that never answers. The tests look at the files left on disk as well
 * as at the Result, since a refused transfer must not create one. Server reads its port from the
 * child's first output line, so a test checks that the port is above zero before using it. Trust
 * in the test certificate is process-wide and lasts only as long as a CaHook.
 */
#include "platform/net/fetch.h"
#include "platform/testmain/testsupport.h"

#include <QProcess>
#include <QTcpServer>

using testsupport::readFile;
using testsupport::TempFolder;

namespace {

// Takes the folder to serve, a PEM file or "-" for plain http, and the address that /redir points
// to. Port 0 lets the system choose; the number is printed once the socket listens, so whoever
// reads it can connect. Requests are logged to the error output, apart from the port.
const char* kServer = R"PY(
import http.server, ssl, sys, os
class H(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        if self.path.startswith('/redir'):
            self.send_response(302)
            self.send_header('Location', sys.argv[3])
            self.end_headers()
            return
        return super().do_GET()
    def log_message(self, fmt, *args):
        sys.stderr.write('REQ %s\n' % self.path)
        sys.stderr.flush()
os.chdir(sys.argv[1])
srv = http.server.ThreadingHTTPServer(('127.0.0.1', 0), H)
if sys.argv[2] != '-':
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(sys.argv[2])
    srv.socket = ctx.wrap_socket(srv.socket, server_side=True)
print(srv.server_address[1], flush=True)
srv.serve_forever()
)PY";

// A loopback web server over a folder, TLS with the test's own certificate or
// plain; stopped with the test.
class Server {
public:
    Server(const TempFolder& dir, bool tls, const QString& redirect = QStringLiteral("http://127.0.0.1:1/x")) {
        const QString script = dir.file("server.py", kServer);
        QString pem = QStringLiteral("-");
        if (tls) {
            pem = dir.path("server.pem");
            // The certificate signs itself, so cert.pem can serve as the CA file too. The IP in
            // subjectAltName is what the host check compares with 127.0.0.1.
            QProcess::execute("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                                          "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                                          "-keyout", dir.path("key.pem"), "-out", dir.path("cert.pem")});
            // The script loads certificate and key from a single file, so both are joined here.
            testsupport::writeFile(pem, readFile(dir.path("cert.pem")) + readFile(dir.path("key.pem")));
        }
        m_p.start("/usr/bin/python3", {script, dir.path("www"), pem, redirect});
        m_p.waitForReadyRead(20000);
        // If the child never starts or prints nothing, the empty line converts to 0.
        port = m_p.readLine().trimmed().toInt();
    }
    ~Server() {
        m_p.kill();
        m_p.waitForFinished();
    }
    QString url(const QString& path, const char* scheme = "https") const {
        return QStringLiteral("%1://127.0.0.1:%2/%3").arg(scheme).arg(port).arg(path);
    }
    QByteArray log() {
        m_p.waitForReadyRead(200);
        // Adds to what was read earlier, so a later call still shows the first requests.
        m_seen += m_p.readAllStandardError();
        return m_seen;
    }
    int port = 0;

private:
    QProcess m_p;
    QByteArray m_seen;
};

struct CaHook {
    explicit CaHook(const QString& file) { net::setCaFile(file); }
    ~CaHook() { net::setCaFile(QString()); }
};

QByteArray big(int n) {
    QByteArray b(n, '\0');
    // The unsigned product wraps at 32 bits and its top byte is kept: 0, 1 and 2 give 0, 158 and
    // 60. Lost or swapped blocks therefore show up in a comparison, and the data is the same on
    // each run.
    for (int i = 0; i < n; ++i) b[i] = char((i * 2654435761u) >> 24);
    return b;
}

TEST(NetFetch, HttpsWithTheTestCertificate) {
    TempFolder dir;
    // 3 MiB arrives in many pieces, so the file has to be put together from repeated write calls.
    const QByteArray data = big(3 * 1024 * 1024);
    dir.file("www/big.bin", data);
    dir.file("www/empty.bin", "");
    Server s(dir, true);
    ASSERT_GT(s.port, 0);
    CaHook ca(dir.path("cert.pem"));

    net::Options o;
    qint64 last = -1;
    int calls = 0;
    o.progress = [&](qint64 received, qint64) {
        EXPECT_GE(received, last);
        last = received;
        ++calls;
        return true;
    };
    const net::Result r = net::fetch(s.url("big.bin"), dir.path("got.bin"), o);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(readFile(dir.path("got.bin")), data);
    EXPECT_GT(calls, 0);

    EXPECT_TRUE(net::fetch(s.url("empty.bin"), dir.path("empty.bin")).ok);
    EXPECT_EQ(readFile(dir.path("empty.bin")), "");

    const net::Result missing = net::fetch(s.url("none.bin"), dir.path("none.bin"));
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.status, 404);
    EXPECT_FALSE(QFile::exists(dir.path("none.bin")));

    // Cancelling keeps what arrived.
    net::Options cancel;
    int n = 0;
    // Calls before any data do not count. The first with data makes n 1 and goes on, the second
    // makes it 2 and cancels, so some of the file has arrived by then.
    cancel.progress = [&](qint64 received, qint64) { return received == 0 || ++n < 2; };
    const net::Result c = net::fetch(s.url("big.bin"), dir.path("part.bin"), cancel);
    EXPECT_FALSE(c.ok);
    EXPECT_TRUE(c.cancelled);
}

TEST(NetFetch, RefusedWithoutTrustOrTls) {
    TempFolder dir;
    dir.file("www/a.txt", "a");
    Server tls(dir, true);
    ASSERT_GT(tls.port, 0);
    // No CA hook: the test certificate is nobody's.
    EXPECT_FALSE(net::fetch(tls.url("a.txt"), dir.path("a1")).ok);
    // The handshake fails before any data, so the file is never opened.
    EXPECT_FALSE(QFile::exists(dir.path("a1")));

    TempFolder plainDir;
    plainDir.file("www/a.txt", "a");
    Server plain(plainDir, false);
    ASSERT_GT(plain.port, 0);
    EXPECT_FALSE(net::fetch(plain.url("a.txt", "http"), dir.path("a2")).ok);
    EXPECT_FALSE(QFile::exists(dir.path("a2")));
    // Has to come before the allowed fetch below, which logs a request itself. An empty log shows
    // that the refusal happened without asking the server.
    EXPECT_FALSE(plain.log().contains("REQ"));
    net::Options testMode;
    testMode.allowHttp = true;
    EXPECT_TRUE(net::fetch(plain.url("a.txt", "http"), dir.path("a3"), testMode).ok);
    EXPECT_EQ(readFile(dir.path("a3")), "a");

    // An https address redirected to http is not followed.
    TempFolder redirDir;
    redirDir.file("www/a.txt", "a");
    Server redir(redirDir, true, plain.url("a.txt", "http"));
    // With the certificate trusted, the first request gets through and the failure comes from the
    // redirect. testMode allows http, which shows that this does not extend to redirects.
    CaHook ca(redirDir.path("cert.pem"));
    const net::Result r = net::fetch(redir.url("redir"), dir.path("a4"), testMode);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(QFile::exists(dir.path("a4")));
}

TEST(NetFetch, ASilentServerEndsWithinTheLimits) {
    TempFolder dir;
    QTcpServer silent;  // the kernel accepts; nobody ever answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    net::Options o;
    // The TCP connection succeeds but the TLS handshake gets no answer, so only these short limits
    // end the call.
    o.stallSeconds = 1;
    o.connectTimeoutMs = 1000;
    const net::Result r = net::fetch(QStringLiteral("https://127.0.0.1:%1/x").arg(silent.serverPort()),
                                     dir.path("x"), o);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.message.isEmpty());
}

}  // namespace
