// The time of an exclusive request of the lock manager while another account
// holds many POSIX locks on this machine (the machine's lock table holds them
// all), against its time without them: granted (no other workstation), and
// refused by a file at a slot's name that a process that is no workstation
// holds (the refusal names that process's account). Run as root, the locks
// are another account's (nobody); otherwise this account's, in a child.
//
//   red_locks_bench [locks=100000] [runs=9]

#include "../veces.h"
#include "main/shell/clsGestorRed.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/ui/dialogs.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <vector>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class Silencio : public ui::Handler {
public:
    ui::Answer messageBox(const ui::MessageRequest& r) override {
        std::fprintf(stderr, "box: %s\n", qPrintable(r.text));
        return ui::Answer::OK;
    }
    std::optional<QString> inputBox(const ui::InputRequest&) override { return std::nullopt; }
    int execDialog(QDialog&) override { return 0; }
};

// A child holding `n` POSIX locks (one byte in two, a hundred to a file,
// over as many files as it takes) until killed. The kernel looks through a
// file's locks to place each new one, so they are spread for the child to
// take them in a few seconds; the machine's table holds them all alike.
pid_t cerrojos(const QString& carpeta, int n) {
    int listo[2];
    if (::pipe(listo) != 0) return -1;
    QDir().mkpath(carpeta);
    std::vector<QByteArray> nombres;
    for (int f = 0; f * 100 < n; ++f) nombres.push_back(QFile::encodeName(carpeta + QStringLiteral("/f%1").arg(f)));
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(listo[0]);
        std::vector<int> fds;
        for (const QByteArray& nombre : nombres) {
            const int fd = ::open(nombre.constData(), O_RDWR | O_CREAT, 0666);
            if (fd < 0) ::_exit(1);
            fds.push_back(fd);
        }
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(1);
        for (int i = 0; i < n; ++i) {
            struct flock fl {};
            fl.l_type = F_WRLCK;
            fl.l_whence = SEEK_SET;
            fl.l_start = off_t(i % 100) * 2;
            fl.l_len = 1;
            if (::fcntl(fds[size_t(i / 100)], F_SETLK, &fl) != 0) ::_exit(1);
        }
        (void)!::write(listo[1], "x", 1);
        for (;;) ::pause();
    }
    ::close(listo[1]);
    char c = 0;
    const bool ok = ::read(listo[0], &c, 1) == 1;
    ::close(listo[0]);
    if (!ok) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

void acabar(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// A process that is no workstation holding `fichero` with flock until killed.
pid_t retener(const QString& fichero) {
    int listo[2];
    if (::pipe(listo) != 0) return -1;
    const QByteArray nombre = QFile::encodeName(fichero);
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (int fd = 3; fd < 1024; ++fd)
            if (fd != listo[1]) ::close(fd);
        const int fd = ::open(nombre.constData(), O_RDWR | O_CREAT, 0660);
        if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) ::_exit(1);
        (void)!::write(listo[1], "x", 1);
        for (;;) ::pause();
    }
    ::close(listo[1]);
    char c = 0;
    (void)!::read(listo[0], &c, 1);
    ::close(listo[0]);
    return pid;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Silencio silencio;
    ui::setHandler(&silencio);
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int veces = argc > 2 ? std::atoi(argv[2]) : 9;
    QTemporaryDir tmp;
    const QString programa = tmp.path() + "/programa";
    const QString usuarios = tmp.path() + "/trabajo/_Usuarios";
    const QString bd = tmp.path() + "/trabajo/GQ130N14.MDB";
    QDir().mkpath(programa);
    QDir().mkpath(tmp.path() + "/trabajo");
    {
        auto b = dao::DBEngine().CreateDatabase(bd);
        b->ExecuteScript(QStringLiteral("CREATE TABLE BLOQUEOS (OBJETO TEXT(20) NOT NULL, VALOR TEXT(30) NOT NULL, "
                                        "USUARIO TEXT(30) NOT NULL, PRIMARY KEY (OBJETO, VALOR));"));
        b->Close();
    }
    clsGestorRed red(programa);
    QString u = usuarios;
    red.strBD_RED(bd);
    if (!red.booInicializar(u) || !red.booConectarAccesoCompartido()) {
        std::fprintf(stderr, "the workstation could not start\n");
        return 1;
    }
    QString dicho;
    const auto pedir = [&](bool esperado) {
        return [&red, &dicho, esperado] {
            if (red.booConectarAccesoExclusivo() != esperado) std::fprintf(stderr, "unexpected answer\n");
            dicho = red.strQuienImpide();
            red.booConectarAccesoCompartido();
        };
    };
    std::printf("exclusive requests, %d locks of %s in the machine's table against none, %d runs each\n", n,
                ::geteuid() == 0 ? "another account" : "a child of this account", veces);
    for (const bool refusal : {false, true}) {
        const pid_t retenedor = refusal ? retener(usuarios + "/Usuario_0007.TXT") : -1;
        veces::Lado con, sin;
        for (int i = 0; i < veces; ++i) {
            sin.medir(pedir(!refusal));
            const pid_t p = cerrojos(tmp.path() + "/muchos", n);
            if (p < 0) {
                std::fprintf(stderr, "the locks could not be taken\n");
                return 1;
            }
            con.medir(pedir(!refusal));
            acabar(p);
        }
        veces::informe(refusal ? "refused by a foreign flock, named" : "granted", con, sin, "without them");
        if (refusal) std::printf("  the refusal said: %s\n", qPrintable(dicho));
        acabar(retenedor);
    }
    return 0;
}
