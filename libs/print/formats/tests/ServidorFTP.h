#pragma once

// A loopback FTP server for the tests, started and stopped by them.
#include "platform/testmain/testsupport.h"

#include <QDir>
#include <QProcess>

namespace pruebas {

// A loopback FTP server over a folder, logging its commands to a file; with
// "mudo" a port that takes connections and never answers.
inline const char* kServidor = R"PY(
import sys, time, socket, logging
if sys.argv[1] == 'mudo':
    s = socket.socket(); s.bind(('127.0.0.1', 0)); s.listen(5)
    print(s.getsockname()[1], flush=True)
    conexiones = []
    while True:
        c, _ = s.accept(); conexiones.append(c)
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
logging.basicConfig(filename=sys.argv[2], level=logging.INFO)
a = DummyAuthorizer()
a.add_user('gq', sys.argv[3] if len(sys.argv) > 3 else 'clave', sys.argv[1], perm='elr')
h = FTPHandler
h.authorizer = a
h.auth_failed_timeout = 0   # a refused login answers at once
s = FTPServer(('127.0.0.1', 0), h)
print(s.socket.getsockname()[1], flush=True)
s.serve_forever()
)PY";

struct Servidor {
    Servidor(const testsupport::TempFolder& dir, bool mudo = false, const QString& clave = QStringLiteral("clave")) {
        QDir().mkpath(dir.path("raiz"));
        registro = dir.path("ftp.log");
        p.start("/usr/bin/python3",
                {dir.file("ftp.py", kServidor), mudo ? QStringLiteral("mudo") : dir.path("raiz"), registro, clave});
        p.waitForReadyRead(20000);
        puerto = p.readLine().trimmed().toInt();
    }
    ~Servidor() {
        p.kill();
        p.waitForFinished();
    }
    QString url() const { return QStringLiteral("127.0.0.1:%1").arg(puerto); }
    QByteArray log() const { return testsupport::readFile(registro); }
    QProcess p;
    QString registro;
    int puerto = 0;
};

}  // namespace pruebas
