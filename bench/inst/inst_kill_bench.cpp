// Kill trials of a workstation's first start on a network installation's
// folder shared by two accounts of one group, where the users folder does not
// exist yet: the first start of one account (Ana) is killed with SIGKILL, at
// the file layer's step where the users folder has been made under its own
// name and not yet shared ("folder.made": where the file system cannot rename
// without replacing, a network one) or at a random moment of the start (drawn
// evenly over the length of a whole start, measured first); then both
// accounts start again, in a random order, and again once both have. Each
// later start must work, or be told whose the users folder is and the
// commands that mend it (never a bare "no permission"); once the killed
// account has started again, every start must work.
//
// Run as root: the starts run as the accounts 61001 (Ana) and 61002 (Ben) of
// the group 61000 (this program again, its identity changed before it runs).
//
//   inst_kill_bench <folder> [kills of each kind]
// folder: where the trial's shared folders are made (2770 and 3770), for
// instance a FUSE mount made with "bindfs -o allow_other SRC MNT"; kills: of
// each kind in each mode (default 100).
#include "main/shell/clsGestorRed.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/fs/sharedfolder.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr gid_t kGrupo = 61000;
constexpr uid_t kAna = 61001;
constexpr uid_t kBen = 61002;

QByteArray enc(const QString& ruta) { return QFile::encodeName(ruta); }

// The boxes of a start, one line each.
class Impresora : public ui::Handler {
public:
    ui::Answer messageBox(const ui::MessageRequest& r) override {
        std::cout << "BOX " << QString(r.text).replace(QLatin1Char('\n'), QLatin1Char(' ')).toStdString() << std::endl;
        return ui::Answer::OK;
    }
    std::optional<QString> inputBox(const ui::InputRequest&) override { return std::nullopt; }
    int execDialog(QDialog&) override { return 0; }
};

// The child: one start of a workstation ("SLOT <name>" or its boxes and
// "FAILED"), killed by itself at `paso` in the users folder when one is given.
int puesto(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Impresora impresora;
    ui::setHandler(&impresora);
    const QString programa = QString::fromLocal8Bit(argv[2]);
    QString usuarios = QString::fromLocal8Bit(argv[3]);
    const QString bd = QString::fromLocal8Bit(argv[4]);
    const QByteArray paso = argc > 5 ? QByteArray(argv[5]) : QByteArray();
    if (!paso.isEmpty()) {
        fs::setStepHook([paso](const char* p, const QString& ruta) {
            if (paso == p && ruta.contains(QStringLiteral("_Usuarios"))) ::kill(::getpid(), SIGKILL);
        });
    }
    clsGestorRed red(programa);
    if (!red.booInicializar(usuarios)) {
        std::cout << "FAILED" << std::endl;
        return 1;
    }
    red.strBD_RED(bd);
    if (!red.booConectarAccesoCompartido()) {
        red.AvisarFallo();
        std::cout << "FAILED" << std::endl;
        return 1;
    }
    std::cout << "SLOT " << red.strFicheroUsuario().toStdString() << std::endl;
    return 0;
}

struct Salida {
    QString texto;
    bool matado = false;  // ended by SIGKILL
};

// This program again as `uid` of the group, one start; killed after
// `matarTras` µs when given (>= 0).
Salida arrancar(const QString& programa, const QString& usuarios, const QString& bd, uid_t uid,
                const QString& paso = QString(), qint64 matarTras = -1) {
    QProcess p;
    p.setProgram(QCoreApplication::applicationFilePath());
    QStringList args{QStringLiteral("--puesto"), programa, usuarios, bd};
    if (!paso.isEmpty()) args << paso;
    p.setArguments(args);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setChildProcessModifier([uid] {
        const gid_t g = kGrupo;
        if (::setgroups(1, &g) != 0 || ::setresgid(g, g, g) != 0 || ::setresuid(uid, uid, uid) != 0) ::_exit(99);
    });
    p.start();
    p.waitForStarted(-1);
    if (matarTras >= 0) {
        QThread::usleep(static_cast<unsigned long>(matarTras));
        if (p.state() != QProcess::NotRunning) p.kill();
    }
    p.waitForFinished(-1);
    Salida s;
    s.texto = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    s.matado = p.exitStatus() == QProcess::CrashExit;
    return s;
}

// A fresh shared folder of the group, with its lock database and no users folder.
bool preparar(const QString& compartida, mode_t modo) {
    QDir(compartida).removeRecursively();
    if (!QDir().mkpath(compartida) || ::chown(enc(compartida).constData(), 0, kGrupo) != 0 ||
        ::chmod(enc(compartida).constData(), modo) != 0)
        return false;
    const QString bd = compartida + QStringLiteral("/GQ130N14.MDB");
    try {
        auto db = dao::DBEngine().CreateDatabase(bd);
        db->ExecuteScript(QStringLiteral("CREATE TABLE BLOQUEOS (OBJETO TEXT(50) NOT NULL, VALOR TEXT(50) NOT NULL, "
                                         "USUARIO TEXT(50), PRIMARY KEY (OBJETO, VALOR));"));
        db->Close();
    } catch (const vb::Error& e) {
        std::fprintf(stderr, "lock database: %s\n", qPrintable(e.description()));
        return false;
    }
    return ::chown(enc(bd).constData(), 0, kGrupo) == 0 && ::chmod(enc(bd).constData(), 0660) == 0;
}

// What a later start said: works, told whose the folder is and its mend, or
// anything else (a failure the trial counts against the program).
enum class Dicho { Trabaja, Avisado, Otro };

Dicho juzgar(const Salida& s, const QString& usuarios, QString* otro) {
    if (s.texto.startsWith(QStringLiteral("SLOT "))) return Dicho::Trabaja;
    const QString aviso = QStringLiteral("BOX La carpeta %1 es del usuario ").arg(usuarios);
    if (!s.matado && s.texto.startsWith(aviso) && s.texto.contains(QStringLiteral("chmod ")) &&
        s.texto.endsWith(QStringLiteral("FAILED")))
        return Dicho::Avisado;
    if (otro && otro->isEmpty()) *otro = s.texto;
    return Dicho::Otro;
}

struct Cuenta {
    int matados = 0, terminados = 0, cerradas = 0;
    int trabajan = 0, avisados = 0, otros = 0;  // the first round after the kill
    int despues = 0, despuesOtros = 0;          // the round after both started
    QString primerOtro;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc > 4 && QByteArray(argv[1]) == "--puesto") return puesto(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder> [kills of each kind]\n", argv[0]);
        return 2;
    }
    if (::geteuid() != 0) {
        std::fprintf(stderr, "run as root: the starts run as two accounts of a group\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    const QString raiz = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const int veces = argc > 2 ? std::atoi(argv[2]) : 100;
    const QString programa = raiz + QStringLiteral("/programa");
    QDir().mkpath(programa);
    ::chmod(enc(raiz).constData(), 0755);
    ::chmod(enc(programa).constData(), 0755);
    QRandomGenerator azar(20261217);

    for (const mode_t modo : {mode_t(02770), mode_t(03770)}) {
        const QString compartida = raiz + QStringLiteral("/compartida%1").arg(modo, 0, 8);
        const QString usuarios = compartida + QStringLiteral("/_Usuarios");
        const QString bd = compartida + QStringLiteral("/GQ130N14.MDB");
        // The length of a whole first start, for the random kills.
        std::vector<qint64> largos;
        for (int i = 0; i < 5; ++i) {
            if (!preparar(compartida, modo)) return 1;
            QElapsedTimer t;
            t.start();
            arrancar(programa, usuarios, bd, kAna);
            largos.push_back(t.nsecsElapsed() / 1000);
        }
        std::sort(largos.begin(), largos.end());
        const qint64 largo = largos[largos.size() / 2];

        for (const bool alAzar : {false, true}) {
            Cuenta c;
            for (int i = 0; i < veces; ++i) {
                if (!preparar(compartida, modo)) return 1;
                const Salida muerta = alAzar ? arrancar(programa, usuarios, bd, kAna, QString(),
                                                        qint64(azar.bounded(quint64(largo))))
                                             : arrancar(programa, usuarios, bd, kAna, QStringLiteral("folder.made"));
                if (muerta.matado) ++c.matados;
                else ++c.terminados;
                struct stat st {};
                if (::stat(enc(usuarios).constData(), &st) == 0 && (st.st_mode & S_IRWXG) == 0) ++c.cerradas;
                // Both again in a random order, then both again.
                const bool benPrimero = azar.bounded(2) == 1;
                for (const uid_t uid : {benPrimero ? kBen : kAna, benPrimero ? kAna : kBen}) {
                    switch (juzgar(arrancar(programa, usuarios, bd, uid), usuarios, &c.primerOtro)) {
                    case Dicho::Trabaja: ++c.trabajan; break;
                    case Dicho::Avisado: ++c.avisados; break;
                    case Dicho::Otro: ++c.otros; break;
                    }
                }
                for (const uid_t uid : {kBen, kAna}) {
                    if (juzgar(arrancar(programa, usuarios, bd, uid), usuarios, &c.primerOtro) == Dicho::Trabaja)
                        ++c.despues;
                    else ++c.despuesOtros;
                }
            }
            std::printf("%o %-22s kills %3d (start done first %3d), users folder left closed %3d; "
                        "later starts: work %3d, told whose and the mend %3d, other %3d; "
                        "after both started: work %3d, other %3d%s%s\n",
                        unsigned(modo), alAzar ? "at random" : "at folder.made", c.matados, c.terminados,
                        c.cerradas, c.trabajan, c.avisados, c.otros, c.despues, c.despuesOtros,
                        c.primerOtro.isEmpty() ? "" : "; first other: ", qPrintable(c.primerOtro));
            if (alAzar) std::printf("     (a whole start took %lld µs, median of 5)\n", static_cast<long long>(largo));
            std::fflush(stdout);
        }
        QDir(compartida).removeRecursively();
    }
    return 0;
}
