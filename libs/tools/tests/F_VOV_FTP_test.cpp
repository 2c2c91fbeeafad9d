/*
 * Runs the update wizard, the start-up check and the notice against a small web server on the
 * loopback address. Entorno prepares each run: it starts the server, writes the settings, and
 * publishes a program with a descriptor whose size and digests describe it. The tests then work
 * the windows through their own buttons, and judge the result by the files left on disk, the
 * settings and the mark the program writes when it runs. Windows and messages open inside the call
 * or click that causes them, so their answers are queued in the ScriptedHandler beforehand, and
 * pending() being 0 at the end shows that they were all used.
 */
#include "libs/tools/F_VOV_FTP.h"
#include "libs/tools/clsGesActualiz.h"
#include "libs/tools/frmAviso.h"
#include "common/BFG_FINI.h"
#include "common/clsMD5.h"
#include "platform/net/fetch.h"
#include "platform/testmain/testsupport.h"
#include "platform/testmain/textfit.h"
#include "platform/ui/scriptedhandler.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTcpServer>
#include <QTest>
#include <QTreeWidget>

#include <sys/wait.h>
#include <unistd.h>

using testsupport::readFile;
using testsupport::ScopedEnv;
using testsupport::TempFolder;

namespace {

// Serves the folder in its first argument. Port 0 lets the system choose a free port, which is
// printed as the first line of output for Entorno to read; the flush is needed because output to a
// pipe is otherwise held back while serve_forever runs. The socket already listens when the port
// is printed, so an early connection just queues. A second argument, a PEM file with certificate
// and key, turns on TLS.
const char* kServer = R"PY(
import http.server, ssl, sys, os
class H(http.server.SimpleHTTPRequestHandler):
    def log_message(self, fmt, *args):
        pass
os.chdir(sys.argv[1])
srv = http.server.ThreadingHTTPServer(('127.0.0.1', 0), H)
if len(sys.argv) > 2:
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(sys.argv[2])
    srv.socket = ctx.wrap_socket(srv.socket, server_side=True)
print(srv.server_address[1], flush=True)
srv.serve_forever()
)PY";

// The same address Entorno writes to the settings when it runs without TLS. The .example domain is
// reserved and has no real hosts, so a request that missed the redirection to the loopback server
// would fail rather than reach someone.
const QString kDescriptor = QStringLiteral("https://actualizaciones.example/GQ130.IAV");

// Listening without naming a port makes the system pick one. The socket closes on return, which
// leaves a port number where nobody answers: what the cases without a server need.
int puertoLibre() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost);
    return s.serverPort();
}

// The update server (a loopback web server over www/: plain for test mode's
// redirection, or https with the test's own certificate trusted), the
// settings file naming its descriptor and a work folder whose "Descargas"
// receives the downloads.
struct Entorno {
    // Must stay the first member: the initialisers of w, ini, descargas and marca call dir.path(),
    // and members are initialised in the order they are declared.
    TempFolder dir;
    ScopedEnv w{"GQ130_WINDOWS_DIR", dir.path("usuario/WINDOWS")};
    QString ini = dir.path("GQ130_2014.ini");
    QString descargas = dir.path("trabajo/Descargas");
    QString marca = dir.path("actualizado.txt");
    QProcess servidor;
    // The genuine program. The descriptor's size and digests are computed from it even when
    // publicar serves other bytes.
    QByteArray programa;
    bool tls = false;
    // publicar copies this into the descriptor's FILE line, so the constructor has to settle it
    // before publishing.
    QString base = QStringLiteral("https://actualizaciones.example");

    explicit Entorno(bool conServidor = true, bool seguro = false) : tls(seguro) {
        QDir().mkpath(dir.path("usuario/WINDOWS"));
        QDir().mkpath(dir.path("www"));
        QDir().mkpath(dir.path("trabajo"));
        // Stands unless a server starts and reports its own port, so without one the redirection
        // leads to a closed port.
        int puerto = puertoLibre();
        if (conServidor) {
            QStringList argumentos{dir.file("server.py", kServer), dir.path("www")};
            if (tls) {
                // A self-signed certificate for the loopback address. The address is given as a
                // subjectAltName because clients match an IP address against that entry and not
                // against the common name.
                QProcess::execute("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                                              "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                                              dir.path("key.pem"), "-out", dir.path("cert.pem")});
                // The server loads certificate and key from a single file, so the two are joined.
                dir.file("server.pem", readFile(dir.path("cert.pem")) + readFile(dir.path("key.pem")));
                argumentos << dir.path("server.pem");
                // This setting is not tied to the Entorno object, so the destructor puts it back
                // to empty for the tests that follow.
                net::setCaFile(dir.path("cert.pem"));
            }
            servidor.start("/usr/bin/python3", argumentos);
            // Blocks until the script has printed its port, which also means that it is listening.
            servidor.waitForReadyRead(20000);
            puerto = servidor.readLine().trimmed().toInt();
            if (tls) base = QStringLiteral("https://127.0.0.1:%1").arg(puerto);
        }
        // PRUEBAS is where test mode sends its requests. The file goes into the folder that
        // GQ130_WINDOWS_DIR names.
        dir.file("usuario/WINDOWS/VOVFTP.INI",
                 QStringLiteral("[FTP_GQ]\r\nPRUEBAS=http://127.0.0.1:%1\r\n").arg(puerto).toUtf8());
        BFG_FINI::EscribirValorINI(ini, "GesAct", "Archivo", base + "/GQ130.IAV");
        // A shell script whose only effect is to create the mark file, so the mark's presence
        // tells whether the program was run.
        programa = "#!/bin/sh\necho hecho > '" + marca.toUtf8() + "'\n";
        // Version 2.1.0, against the 2.0.0 that gestionar gives as installed: unless a test
        // publishes again, there is an update to find.
        publicar(2, 1, 0);
    }
    ~Entorno() {
        if (tls) net::setCaFile(QString());
        if (servidor.state() != QProcess::NotRunning) {
            // The script serves until it is killed. Waiting afterwards keeps the QProcess from
            // being destroyed while its process still runs.
            servidor.kill();
            servidor.waitForFinished();
        }
    }
    static QString md5(const QString& f) { return clsMD5().DigestFileToHexStr(f, 0); }
    // Publishes the program and a descriptor offering it as the version given.
    void publicar(int major, int minor, int revision, const QByteArray& servido = {}, bool sha = true,
                  bool control = true) {
        // The genuine program is written first because md5 reads a file; only then may `servido`
        // replace it. The descriptor thus goes on describing the genuine program while the server
        // hands out the other one.
        const QString limpio = dir.file("www/GQ130V21.SH", programa);
        const QString huella = md5(limpio);
        if (!servido.isEmpty()) dir.file("www/GQ130V21.SH", servido);
        QByteArray d = "[CURRENT VERSION]\r\nCHECK=1330\r\n";
        d += QStringLiteral("APPMAJOR=%1\r\nAPPMINOR=%2\r\nAPPREVISION=%3\r\n").arg(major).arg(minor).arg(revision).toUtf8();
        d += "FILE=" + base.toUtf8() + "/GQ130V21.SH\r\n";
        d += "SIZE=" + QByteArray::number(programa.size()) + "\r\n";
        // Without `control` the key stays with an empty value, whereas without `sha` the SHA256
        // line is missing altogether.
        d += "CONTROL=" + (control ? huella.toUtf8() : QByteArray()) + "\r\n";
        if (sha) d += "SHA256=" + QCryptographicHash::hash(programa, QCryptographicHash::Sha256).toHex() + "\r\n";
        d += "DATE=01/02/2015\r\n[INF/C]\r\n\r\nCambios de la 2.1\r\n\r\nfin\r\n[INF/E]\r\nAldaketak 2.1\r\n";
        dir.file("www/GQ130.IAV", d);
    }
    QString guardado() const { return descargas + "/GQ130V21.SH"; }
    // The manual search; `usar` works the wizard.
    void gestionar(ui::ScriptedHandler& h, const std::function<void(F_VOV_FTP&)>& usar, bool& terminar, bool& copia,
                   const QString& idioma = "C") {
        // Queued before GestionarActualizaciones, which opens the wizard and returns when it is
        // finished. The cast relies on the wizard being the next dialog to open. The result is
        // read after `usar` has clicked its way through, so it is the one the buttons left.
        h.answerDialog([usar](QDialog& d) {
            usar(static_cast<F_VOV_FTP&>(d));
            return d.result();
        });
        clsGesActualiz g;
        g.strArchivoLog = dir.path("DO14_GDLL.LOG");
        // The plain server is reached through test mode's redirection. The TLS one is addressed
        // directly in the descriptor's URL, so test mode is off and the ordinary https path is
        // exercised.
        g.GestionarActualizaciones(!tls, idioma, ini, 2, 0, 0, dir.path("trabajo"), terminar, copia);
    }
    // The default "<falta>" tells a key that was not written from one written empty.
    QString leer(const char* clave) const { return BFG_FINI::strLeerValorINI(ini, "Actualizacion", clave, "<falta>"); }
};

QString hoy() { return QDate::currentDate().toString("dd/MM/yyyy"); }

// This process's children other than `salvo`, from the process table.
QList<pid_t> hijos(pid_t salvo) {
    QList<pid_t> lista;
    const QStringList procesos = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& nombre : procesos) {
        bool numero = false;
        const pid_t pid = pid_t(nombre.toInt(&numero));
        // /proc also holds folders that are not processes, such as "sys"; their names do not
        // convert to a number.
        if (!numero || pid == salvo) continue;
        const QByteArray stat = readFile(QStringLiteral("/proc/") + nombre + QStringLiteral("/stat"));
        // "pid (name) state ppid ...": the name may hold blanks and brackets.
        const qsizetype cierre = stat.lastIndexOf(')');
        // No bracket means that nothing usable was read, for instance because the process ended
        // after the folder was listed.
        if (cierre < 0) continue;
        // Skips the bracket and the blank after it. For "42 (a b) S 7 1" the fields are S, 7 and
        // 1, so index 1 is the parent, 7.
        const QList<QByteArray> campos = stat.mid(cierre + 2).split(' ');
        if (campos.size() > 1 && campos.at(1).toInt() == int(::getpid())) lista << pid;
    }
    return lista;
}

// Waits for the end of every child of this process but `salvo` (the test's
// server).
void esperarHijos(pid_t salvo) {
    // `salvo` has to be left out: the server does not end by itself, and its QProcess expects to
    // collect its end.
    for (const pid_t pid : hijos(salvo)) {
        // With WNOHANG waitpid gives 0 while the child runs, its pid once it has ended, and -1 if
        // its end was already collected elsewhere. Both of the latter stop the wait.
        testsupport::waitUntil([pid] { return ::waitpid(pid, nullptr, WNOHANG) != 0; },
                               "a program this process started ended");
    }
}

void grabar(QWidget& w, const QString& nombre) { testsupport::grabWindow(w, nombre); }

}  // namespace

TEST(F_VOV_FTP, EndToEndSearchDownloadCheckAndStart) {
    for (const QString idioma : {"C", "E"}) {
        SCOPED_TRACE(idioma.toStdString());
        // With TLS and test mode off, this is the one test that downloads over https with a
        // certificate check.
        Entorno e(true, true);
        ui::ScriptedHandler h;
        ui::ScopedHandler sh(h);
        bool terminar = false, copia = false;
        const QString t61 = idioma == "C" ? "varios minutos" : "hainbat minutu";
        e.gestionar(h, [&](F_VOV_FTP& v) {
            EXPECT_EQ(v.intPaso(), 1);
            // Each step's controls, then the buttons below them, as Tab meets them.
            v.show();
            QApplication::setActiveWindow(&v);
            EXPECT_EQ(testsupport::tabStops(v.cmd[2]), QStringList({"cmd2", "cmd1", "cmdSalir"}));
            grabar(v, "F_VOV_FTP_" + idioma + "_1");
            v.cmd[1]->click();
            // A failed ASSERT leaves just this lambda, so the checks after gestionar still run.
            ASSERT_EQ(v.intPaso(), 2);
            // The descriptor has a blank line before the Spanish text and another inside it: the
            // first is dropped, the second kept.
            EXPECT_TRUE(v.txtVersion->toPlainText().startsWith(idioma == "C" ? "Cambios de la 2.1\n\nfin"
                                                                             : "Aldaketak 2.1"))
                << v.txtVersion->toPlainText().toStdString();
            EXPECT_EQ(testsupport::tabStops(v.txtVersion), QStringList({"txtVersion", "cmd0", "cmd1", "cmdSalir"}));
            grabar(v, "F_VOV_FTP_" + idioma + "_2");
            // The click below shows this notice and runs the whole download before it returns, so
            // the answer must be waiting by then.
            h.answerMessage(ui::Answer::OK, t61);
            v.cmd[1]->click();
            ASSERT_EQ(v.intPaso(), 3);
            EXPECT_EQ(readFile(e.guardado()), e.programa);
            // The download is saved without execute permission, which it gets when the wizard
            // starts it, and then for the owner alone, as checked after the wizard closes.
            EXPECT_FALSE(QFileInfo(e.guardado()).permissions() & QFileDevice::ExeOwner);
            ASSERT_EQ(v.lvDetalles->topLevelItemCount(), 6);
            // APPMAJOR 2 and APPMINOR 1; a revision of 0 is not shown.
            EXPECT_EQ(v.lvDetalles->topLevelItem(0)->text(2), "2.1");
            EXPECT_EQ(v.lvDetalles->topLevelItem(2)->text(2), "GQ130V21.SH");
            EXPECT_EQ(v.lvDetalles->topLevelItem(5)->text(2), Entorno::md5(e.guardado()));
            EXPECT_EQ(testsupport::tabStops(v.lvDetalles), QStringList({"lvDetalles", "cmd0", "cmd1", "cmdSalir"}));
            grabar(v, "F_VOV_FTP_" + idioma + "_3");
            v.cmd[1]->click();
            EXPECT_EQ(v.result(), QDialog::Accepted);
        }, terminar, copia, idioma);
        EXPECT_TRUE(terminar);
        EXPECT_FALSE(copia);
        // The program runs on its own once the wizard has accepted, so its mark may appear later
        // than the return from gestionar.
        testsupport::waitUntil([&] { return QFileInfo::exists(e.marca); },
                               "the update program left its mark");
        const auto permisos = QFileInfo(e.guardado()).permissions();
        EXPECT_TRUE(permisos & QFileDevice::ExeOwner);
        EXPECT_FALSE(permisos & (QFileDevice::ExeGroup | QFileDevice::ExeOther));
        EXPECT_EQ(e.leer("FechaUltimaComprobacion"), hoy());
        // The descriptor is kept beside the program, where a later search can fall back on it if
        // the server does not answer.
        EXPECT_TRUE(QFileInfo::exists(e.descargas + "/GQ130.IAV"));
        EXPECT_TRUE(readFile(e.dir.path("DO14_GDLL.LOG")).contains("     Inicio Proceso "));
        EXPECT_EQ(h.pending(), 0);
    }
}

TEST(F_VOV_FTP, UnverifiedProgramIsNeitherSavedNorStarted) {
    // `alterado` serves changed bytes under the genuine digests, `sha` and `control` choose which
    // digests are published, and `cambiarGuardado` leaves the download intact but replaces the
    // saved file before it is started.
    const struct {
        const char* nombre;
        bool alterado, sha, control, cambiarGuardado;
    } casos[] = {
        {"one byte changed, caught by the MD5", true, true, true, false},
        {"one byte changed, no MD5 published", true, true, false, false},
        {"descriptor without SHA256, the MD5 differing", true, false, true, false},
        {"saved program changed before starting", false, true, true, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Entorno e;
        QByteArray alterado = e.programa;
        // Flips the lowest bit of the sixth byte, turning "#!/bin/sh" into "#!/bio/sh". The length
        // stays equal to SIZE, so the digests have to find the change.
        alterado[5] = alterado[5] ^ 1;
        e.publicar(2, 1, 0, c.alterado ? alterado : QByteArray(), c.sha, c.control);
        QDir().mkpath(e.descargas);
        // An earlier download already in the folder. A refused update must leave it as it was.
        const QString anterior = e.dir.file("trabajo/Descargas/GQ130V20.SH", "#!/bin/sh\n");
        ui::ScriptedHandler h;
        ui::ScopedHandler sh(h);
        bool terminar = false, copia = false;
        e.gestionar(h, [&](F_VOV_FTP& v) {
            v.cmd[1]->click();
            ASSERT_EQ(v.intPaso(), 2);
            h.answerMessage(ui::Answer::OK, "varios minutos");
            if (!c.cambiarGuardado) {
                // Two messages come out of one click: the notice that the download may take long,
                // then the refusal. They are queued in that order.
                h.answerMessage(ui::Answer::OK, "no se descargó correctamente");
                v.cmd[1]->click();
                EXPECT_EQ(v.intPaso(), 2);
                EXPECT_FALSE(QFileInfo::exists(e.guardado()));
            } else {
                v.cmd[1]->click();
                ASSERT_EQ(v.intPaso(), 3);
                // Writes the same mark file, so its running would be noticed. "malo" is one letter
                // shorter than "hecho" and the final # makes up for it: the length is unchanged
                // and a comparison of sizes would not tell the files apart.
                testsupport::writeFile(e.guardado(), "#!/bin/sh\necho malo > '" + e.marca.toUtf8() + "'\n#");
                h.answerMessage(ui::Answer::OK, "no se descargó correctamente");
                v.cmd[1]->click();
                // The digest is checked again at the start of the program, so the wizard stays on
                // step 3 and the file does not become executable.
                EXPECT_EQ(v.intPaso(), 3);
                EXPECT_FALSE(QFileInfo(e.guardado()).permissions() & QFileDevice::ExeOwner);
            }
            v.cmdSalir->click();
        }, terminar, copia);
        EXPECT_FALSE(terminar);
        EXPECT_EQ(readFile(anterior), "#!/bin/sh\n");
        // A program the window started is this process's child by now: its
        // end is waited for before its mark is looked for.
        esperarHijos(pid_t(e.servidor.processId()));
        EXPECT_FALSE(QFileInfo::exists(e.marca));
        EXPECT_EQ(h.pending(), 0);
    }
}

// The descriptor's own digest is enough to install; a SHA-256 is checked too
// when the descriptor gives one.
TEST(F_VOV_FTP, ProgramMatchingItsDescriptorIsInstalled) {
    // One digest may be absent, either as a missing SHA256 line or as an empty CONTROL value,
    // provided that the one given matches.
    const struct {
        const char* nombre;
        bool sha, control;
    } casos[] = {
        {"MD5 only, as the descriptor's format has it", false, true},
        {"MD5 and SHA256", true, true},
        {"SHA256 only", true, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Entorno e;
        e.publicar(2, 1, 0, QByteArray(), c.sha, c.control);
        ui::ScriptedHandler h;
        ui::ScopedHandler sh(h);
        bool terminar = false, copia = false;
        e.gestionar(h, [&](F_VOV_FTP& v) {
            v.cmd[1]->click();
            ASSERT_EQ(v.intPaso(), 2);
            h.answerMessage(ui::Answer::OK, "varios minutos");
            v.cmd[1]->click();
            ASSERT_EQ(v.intPaso(), 3);
            EXPECT_EQ(readFile(e.guardado()), e.programa);
            v.cmd[1]->click();
            EXPECT_EQ(v.result(), QDialog::Accepted);
        }, terminar, copia);
        EXPECT_TRUE(terminar);
        testsupport::waitUntil([&] { return QFileInfo::exists(e.marca); },
                               "the update program left its mark");
        EXPECT_EQ(h.pending(), 0);
    }
}

TEST(F_VOV_FTP, SearchOutcomes) {
    // `aviso` is part of the message expected and `paso` the step on which the wizard stands after
    // the search. The installed version is 2.0, so 2.0 and 1.9 leave it on step 1, and 2.1 moves
    // on to step 2.
    const struct {
        const char* nombre;
        int major, minor;
        bool servidor, descriptorGuardado, copiaSeguridad;
        QString aviso;
        int paso;
    } casos[] = {
        {"same version", 2, 0, true, false, false, "última versión. (v2.0 01/02/2015 )", 1},
        {"lower version", 1, 9, true, false, false, "versión superior a la disponible en Internet.", 1},
        {"server down, saved descriptor", 2, 1, false, true, false, "¿Desea utilizar el archivo recuperado", 2},
        {"server down, nothing saved", 2, 1, false, false, false, "No se pudo conectar con el archivo", 1},
        {"backup first", 2, 1, true, false, true, "Recuerde que una vez haya realizado la copia", 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // publicar writes to www even when no server runs, which gives the saved-descriptor case a
        // file to copy.
        Entorno e(c.servidor);
        e.publicar(c.major, c.minor, 0);
        if (c.descriptorGuardado) {
            QDir().mkpath(e.descargas);
            QFile::copy(e.dir.path("www/GQ130.IAV"), e.descargas + "/GQ130.IAV");
        }
        ui::ScriptedHandler h;
        ui::ScopedHandler sh(h);
        // Starts as true, so that finding it false afterwards shows that the call set it.
        bool terminar = true, copia = false;
        e.gestionar(h, [&](F_VOV_FTP& v) {
            if (c.copiaSeguridad) {
                // The backup button leaves without a search. That is why `copia` comes back true
                // and the date of the last check stays unwritten.
                h.answerMessage(ui::Answer::OK, c.aviso);
                v.cmd[2]->click();
                return;
            }
            h.answerMessage(c.descriptorGuardado ? ui::Answer::Yes : ui::Answer::OK, c.aviso);
            v.cmd[1]->click();
            EXPECT_EQ(v.intPaso(), c.paso);
            v.cmdSalir->click();
        }, terminar, copia);
        EXPECT_EQ(copia, c.copiaSeguridad);
        EXPECT_FALSE(terminar);
        const bool leido = c.servidor || c.descriptorGuardado;
        // The date is recorded once a descriptor has been read, be it from the server or from the
        // saved copy, and also when it offers nothing newer.
        EXPECT_EQ(e.leer("FechaUltimaComprobacion"), leido && !c.copiaSeguridad ? hoy() : "<falta>");
        if (!c.servidor) {
            EXPECT_TRUE(readFile(e.dir.path("DO14_GDLL.LOG")).contains("Error en Descarga del archivo de Actualizaciones"));
        }
        EXPECT_EQ(h.pending(), 0);
    }
}

// With no log named, the window's log goes beside the user's settings file,
// the user's alone, and nothing is written into the program's folder.
TEST(F_VOV_FTP, TheLogIsTheUsersBesideTheSettingsFile) {
    Entorno e(false);
    e.publicar(2, 1, 0);
    const QString enPrograma = QCoreApplication::applicationDirPath() + "/DO14_GDLL.LOG";
    // A log left by an earlier run would spoil the check at the end that none was created here.
    QFile::remove(enPrograma);
    ui::ScriptedHandler h;
    ui::ScopedHandler sh(h);
    h.answerMessage(ui::Answer::OK, "No se pudo conectar con el archivo");
    h.answerDialog([](QDialog& d) {
        auto& v = static_cast<F_VOV_FTP&>(d);
        v.cmd[1]->click();
        v.cmdSalir->click();
        return d.result();
    });
    bool terminar = true, copia = false;
    // strArchivoLog is left unset here, which is what makes the window choose the place itself.
    clsGesActualiz g;
    g.GestionarActualizaciones(true, "C", e.ini, 2, 0, 0, e.dir.path("trabajo"), terminar, copia);
    const QString log = QFileInfo(e.ini).absolutePath() + "/DO14_GDLL.LOG";
    EXPECT_TRUE(readFile(log).contains("Error en Descarga del archivo de Actualizaciones"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(log).constData(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(QFileInfo::exists(enPrograma));
    EXPECT_EQ(h.pending(), 0);
}

TEST(F_VOV_FTP, DescriptorNamingAPathIsRefused) {
    Entorno e;
    QByteArray d = readFile(e.dir.path("www/GQ130.IAV"));
    // The last part of the address is "..", which as a file name inside Descargas would mean the
    // folder above. The wizard has to refuse it at the search, before there is anything to
    // download. The text replaced must match the FILE line publicar writes, or the descriptor
    // would stay valid.
    d.replace("FILE=https://actualizaciones.example/GQ130V21.SH", "FILE=https://actualizaciones.example/x/..");
    e.dir.file("www/GQ130.IAV", d);
    ui::ScriptedHandler h;
    ui::ScopedHandler sh(h);
    bool terminar = false, copia = false;
    e.gestionar(h, [&](F_VOV_FTP& v) {
        h.answerMessage(ui::Answer::OK, "está dañado");
        v.cmd[1]->click();
        EXPECT_EQ(v.intPaso(), 1);
        v.cmdSalir->click();
    }, terminar, copia);
    EXPECT_EQ(h.pending(), 0);
}

namespace {

// A wizard that acts from inside the running transfer or digest, as a click
// during the operation would.
struct Asistente : F_VOV_FTP {
    // Each hook runs once: std::exchange empties it before the call, because the hook clicks
    // buttons and ControlProceso may be entered again meanwhile.
    std::function<void()> enTransferencia, enHuella;
    void ControlProceso(vb::Collection& p) override {
        // The wizard handles the report first, so the hook sees the window as the user would at
        // that moment.
        F_VOV_FTP::ControlProceso(p);
        // Waits for a report with bytes already read, so that the cancellation meets a transfer
        // under way and the status line has figures to check.
        if (enTransferencia && p.Item("ESTADO").toInt() == 4 && p.Item("BYTES_LEIDOS").toInt() > 0)
            std::exchange(enTransferencia, nullptr)();
    }
    void ControlProceso(vb::CollectionPtr& p) override {
        F_VOV_FTP::ControlProceso(p);
        // This overload reports the digest; the hook acts on its first report.
        if (enHuella) std::exchange(enHuella, nullptr)();
    }
};

}  // namespace

TEST(F_VOV_FTP, CloseRefusedDuringTransferAndCancelling) {
    Entorno e;
    // Makes the transfer long enough to be interrupted. 4 x 1024 x 1024 bytes plus the short
    // script still round to the "4,00 Mb" checked below.
    e.programa += QByteArray(4 * 1024 * 1024, '#');
    // The constructor has already published the short program, so size and digests must be written
    // anew.
    e.publicar(2, 1, 0);
    clsGesActualiz g;
    // The wizard is built by hand here, without GestionarActualizaciones, so language, texts and
    // fields have to be supplied. The wizard keeps a pointer to these messages, so g must outlive
    // it.
    g.objMensajes().strIdioma("C");
    g.CargarMensajes();
    for (const bool huella : {false, true}) {
        SCOPED_TRACE(huella ? "digest" : "transfer");
        ui::ScriptedHandler h;
        ui::ScopedHandler sh(h);
        Asistente v;
        v.strArchivoINI = e.ini;
        v.strCarpetaTrabajo = e.dir.path("trabajo");
        v.strArchivoActualizaciones = kDescriptor;
        v.strArchivoLog = e.dir.path("DO14_GDLL.LOG");
        v.lngAppMajor = 2;
        v.booPruebas = true;
        v.objGesMsg = &g.objMensajes();
        v.Cargar();
        v.cmd[1]->click();
        ASSERT_EQ(v.intPaso(), 2);
        // The checks in `cancelar` would be skipped without a trace if the hook were not called;
        // this flag shows that it was.
        bool actuado = false;
        // Runs nested inside the second click on cmd[1], while the operation is still going on.
        auto cancelar = [&] {
            actuado = true;
            // close() gives false when the window refuses. The same call succeeds at the end, once
            // the operation is over.
            EXPECT_FALSE(v.close());
            EXPECT_EQ(v.cmdSalir->text(), "&Cancelar");
            if (!huella) {
                EXPECT_TRUE(v.lblStatus->text().startsWith("Descargando archivo ... ")) << v.lblStatus->text().toStdString();
                EXPECT_TRUE(v.lblStatus->text().endsWith(" / 4,00 Mb")) << v.lblStatus->text().toStdString();
            }
            v.cmdSalir->click();
        };
        h.answerMessage(ui::Answer::OK, "varios minutos");
        if (huella) {
            v.enHuella = cancelar;
            // Interrupting the digest asks a question of its own, and no message about a cancelled
            // download follows.
            h.answerMessage(ui::Answer::Yes, "integridad del archivo");
        } else {
            v.enTransferencia = cancelar;
            h.answerMessage(ui::Answer::Yes, "¿Desea cancelar la descarga");
            h.answerMessage(ui::Answer::OK, "Descarga cancelada por el usuario");
        }
        v.cmd[1]->click();
        EXPECT_TRUE(actuado);
        EXPECT_EQ(v.intPaso(), 2);
        // Holds for the digest too, where the bytes had all arrived: a program whose check was not
        // finished is not kept.
        EXPECT_FALSE(QFileInfo::exists(e.guardado()));
        EXPECT_EQ(h.pending(), 0);
        EXPECT_TRUE(v.close());
    }
}

TEST(clsGesActualiz, StartUpCheck) {
    // Dates are relative to today, so that the period of 7 can be tried on both sides of its
    // limit: 6 days is too soon, 7 is due. A date 7 days ahead, or one that cannot be read, leads
    // to a search as well.
    const QString antes = QDate::currentDate().addDays(-6).toString("dd/MM/yyyy");
    const QString hace7 = QDate::currentDate().addDays(-7).toString("dd/MM/yyyy");
    const QString dentro7 = QDate::currentDate().addDays(7).toString("dd/MM/yyyy");
    const struct {
        const char* nombre;
        // The first three and `guarda` go into the settings as Automatica, Periodo,
        // FechaUltimaComprobacion and CheckAuto. An N in CheckAuto, whatever its case or the
        // blanks around it, marks a search that did not finish and brings up the notice.
        QString automatica, periodo, fecha, guarda;
        bool servidor;
        int aviso;  // -1 no notice, else the choice made in it
        QString idioma;
        // `busca` means that a descriptor was read and the date brought up to today; with the
        // server unreachable it is false although a search was due.
        bool busca, nueva;
        // The second choice in the notice switches the search off by setting Automatica to N.
        // CheckAuto reads S after a completed search, and stays missing if none was tried.
        QString automaticaDespues, guardaDespues;
    } casos[] = {
        {"switched off", "", "", "", "", true, -1, "C", false, false, "<falta>", "<falta>"},
        {"'n'", "n", "0", "", "", true, -1, "C", false, false, "n", "<falta>"},
        {"period 0 searches at each start", "S", "0", antes, "", true, -1, "C", true, true, "S", "S"},
        {"period 7, six days ago", "S", "7", antes, "", true, -1, "C", false, false, "S", "<falta>"},
        {"period 7, seven days ago", "S", "7", hace7, "", true, -1, "C", true, true, "S", "S"},
        {"period 7, seven days ahead", "s", "7", dentro7, "", true, -1, "C", true, true, "S", "S"},
        {"last date not a date", "S", "7", "ayer", "", true, -1, "C", true, true, "S", "S"},
        {"unfinished search, retry", "S", "0", antes, " n ", true, 0, "C", true, true, "S", "S"},
        {"unfinished search, switch off", "S", "0", antes, "N", true, 1, "C", false, false, "N", "N"},
        {"server unreachable", "S", "0", antes, "S", false, -1, "C", false, false, "S", "S"},
        {"Basque", "S", "0", antes, "", true, -1, "E", true, true, "S", "S"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Entorno e(c.servidor);
        auto poner = [&](const char* clave, const QString& valor) {
            // An empty value leaves the key out of the file, so those rows test a missing setting
            // and not a blank one.
            if (!valor.isEmpty()) BFG_FINI::EscribirValorINI(e.ini, "Actualizacion", clave, valor);
        };
        poner("Automatica", c.automatica);
        poner("Periodo", c.periodo);
        poner("FechaUltimaComprobacion", c.fecha);
        poner("CheckAuto", c.guarda);
        ui::ScriptedHandler h;
        ui::ScopedHandler sh(h);
        if (c.aviso >= 0) {
            h.answerDialog([&](QDialog& d) {
                auto& a = static_cast<frmAviso&>(d);
                EXPECT_EQ(a.windowTitle(), "Gestión de actualizaciones");
                grabar(a, "frmAviso_" + c.idioma);
                a.optOpcion[c.aviso]->setChecked(true);
                a.cmdAceptar->click();
                return d.result();
            });
        }
        clsGesActualiz g;
        g.strArchivoLog = e.dir.path("DO14_GDLL.LOG");
        // Both results start with values the call has to replace, so a "no" is seen to be set and
        // not just left over.
        bool nueva = true;
        QString mensaje = "x";
        g.ComprobarActualizaciones(true, c.idioma, e.ini, 2, 0, 0, e.dir.path("trabajo"), nueva, mensaje);
        EXPECT_EQ(nueva, c.nueva);
        EXPECT_EQ(e.leer("FechaUltimaComprobacion"), c.busca ? hoy() : (c.fecha.isEmpty() ? "<falta>" : c.fecha));
        EXPECT_EQ(e.leer("Automatica"), c.automaticaDespues);
        EXPECT_EQ(e.leer("CheckAuto"), c.guardaDespues);
        if (c.nueva) {
            const QString esperado =
                c.idioma == "C"
                    ? "Tiene disponible una nueva versión de la aplicación\r\n\r\nVersión: 2.1\r\n\r\n"
                      "Fecha de publicación: 01/02/2015\r\n\r\n"
                      "¿Desea acceder al módulo de búsqueda y descarga de actualizaciones?"
                    : "Aplikazioaren bertsio berria duzu erabilgarri.\r\n\r\nBertsioa: 2.1\r\n\r\n"
                      "Argitaratze-data: 01/02/2015\r\n\r\n"
                      "Egunerapen bilaketa eta deskarga modulura joan nahi duzu?";
            EXPECT_EQ(mensaje, esperado);
        } else if (!c.busca && c.guardaDespues != "S") {
            // The unreachable server is left out of this check: there CheckAuto is S without a
            // search having succeeded.
            EXPECT_EQ(mensaje, "");
        }
        EXPECT_EQ(h.pending(), 0);
        // The check that runs at start-up gives its result through `mensaje` and puts no message
        // box in the way.
        EXPECT_TRUE(h.messages().empty());
    }
}

TEST(frmAviso, Basque) {
    clsGesActualiz g;
    g.objMensajes().strIdioma("E");
    g.CargarMensajes();
    frmAviso a;
    a.objGesMsg = &g.objMensajes();
    // Comes after objGesMsg is set, since the title and the options take their texts from it.
    a.Cargar();
    EXPECT_EQ(a.windowTitle(), "Egunerapenen kudeaketa");
    EXPECT_EQ(a.optOpcion[1]->text(), "Automatiko bilaketaren aukera desaktibatu");
    grabar(a, "frmAviso_E");
    a.close();
    // Closing without cmdAceptar must not count as switching the search off, the option at index
    // 1.
    EXPECT_EQ(a.intOpcion, 0);
}

// The notice sizes itself to its texts when shown and opens in the middle of
// the screen, in both languages.
TEST(frmAviso, OpensInTheMiddleOfTheScreen) {
    for (const QString idioma : {"C", "E"}) {
        SCOPED_TRACE(idioma.toStdString());
        clsGesActualiz g;
        g.objMensajes().strIdioma(idioma);
        g.CargarMensajes();
        frmAviso a;
        a.objGesMsg = &g.objMensajes();
        // Cargar is not called here, unlike in the test above: showing the notice has to be
        // enough.
        a.show();
        const QRect pantalla = a.screen()->availableGeometry();
        // The distance is the horizontal and vertical offsets added together, so 4 leaves room for
        // rounding, such as 2 pixels each way.
        EXPECT_LE((a.geometry().center() - pantalla.center()).manhattanLength(), 4)
            << a.geometry().center().x() << "," << a.geometry().center().y();
        a.close();
    }
}
