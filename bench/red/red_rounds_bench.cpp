// Rounds of the network installation where the locks do not reach:
//  - two bindfs mounts of one 2770 folder (neither carries locks to the
//    other), a workstation through each, by one account and by two: how often
//    the second was refused with the box, took the first's slot or locked
//    its declarant, and whether the lock database stayed whole;
//  - a holder this machine cannot look at (the asking workstation has no
//    /proc), whose way back into the lock database failed and whose slot's
//    name was removed: exclusive grants while it lives, and whether exclusive
//    use is granted once it is killed and its sign was seen unchanged for a
//    lapse (with the time from the kill to the grant).
// Run as root (it mounts and acts as accounts 61001 and 61002 of group 61000).
//
//   red_rounds_bench [two-mount rounds=50] [sign rounds=300] [renewal period ms=100]

#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The shared folders and lock databases made here belong to this group, and como() gives it to
// both accounts as their only group, so they reach the files through group rights alone.
constexpr gid_t kGrupo = 61000;

// One helper process driven over its standard input and output: an order goes in as a line and its
// answer comes back as a line.
class Puesto {
public:
    // `como` is a command to run the helper under: its first item is the program, the rest go
    // before the helper's path and arguments. Empty, the helper runs directly as the bench's own
    // account.
    Puesto(const QStringList& como, const QString& programa, const QString& usuarios, const QString& bd) {
        const QStringList args{programa, usuarios, bd};
        if (como.isEmpty()) {
            m_p.setProgram(QStringLiteral(GQ_SHELL_HELPER));
            m_p.setArguments(args);
        } else {
            m_p.setProgram(como.first());
            m_p.setArguments(como.mid(1) + QStringList{QStringLiteral(GQ_SHELL_HELPER)} + args);
        }
        // The helper's stderr goes straight to the bench's own, so linea() reads nothing but what
        // the helper writes to stdout.
        m_p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_p.start();
    }
    ~Puesto() {
        if (m_p.state() != QProcess::NotRunning) {
            m_p.kill();
            m_p.waitForFinished(10000);
        }
    }
    // Waits for a whole line. An empty result means that the helper ended or stayed silent for 30
    // s, though a blank line reads the same. The second canReadLine() keeps a line that arrived
    // together with the exit.
    QString linea() {
        while (!m_p.canReadLine()) {
            if (m_p.state() == QProcess::NotRunning || !m_p.waitForReadyRead(30000)) {
                if (!m_p.canReadLine()) return QString();
            }
        }
        return QString::fromLocal8Bit(m_p.readLine()).trimmed();
    }
    // Exactly one line is read for each order; any further line of an answer would be taken as the
    // answer to the next order.
    QString orden(const QString& t) {
        m_p.write((t + u'\n').toLocal8Bit());
        m_p.waitForBytesWritten(10000);
        return linea();
    }
    // On Unix this is SIGKILL, so the helper runs no cleanup of its own. The wait makes sure it is
    // gone before the caller goes on.
    void matar() {
        m_p.kill();
        m_p.waitForFinished(10000);
    }
    void terminar() {
        m_p.write("QUIT\n");
        m_p.waitForBytesWritten(10000);
        if (!m_p.waitForFinished(10000)) matar();
    }

private:
    QProcess m_p;
};

// Command prefix for Puesto: setpriv sets the user and group and replaces root's supplementary
// groups, and the closing "--" keeps the helper's path from being read as an option.
QStringList como(int uid) {
    return {QStandardPaths::findExecutable(QStringLiteral("setpriv")), QStringLiteral("--reuid=%1").arg(uid),
            QStringLiteral("--regid=%1").arg(kGrupo), QStringLiteral("--groups=%1").arg(kGrupo), QStringLiteral("--")};
}

// Starts from an empty database each time, removing any earlier file. The primary key admits one
// row for each OBJETO and VALOR pair. Owner and mode are set last, so the umask has no say in
// them.
void crearBD(const QString& ruta) {
    QFile::remove(ruta);
    auto bd = dao::DBEngine().CreateDatabase(ruta);
    bd->ExecuteScript(QStringLiteral("CREATE TABLE BLOQUEOS (OBJETO TEXT(20) NOT NULL, VALOR TEXT(30) NOT NULL, "
                                     "USUARIO TEXT(30) NOT NULL, PRIMARY KEY (OBJETO, VALOR));"));
    bd->Close();
    ::chown(QFile::encodeName(ruta).constData(), 0, kGrupo);
    ::chmod(QFile::encodeName(ruta).constData(), 0660);
}

// SQLite answers integrity_check with a single row "ok" when it finds nothing wrong, so the first
// row is enough. A database that cannot be opened or read counts as damaged too.
bool integra(const QString& ruta) {
    try {
        auto bd = dao::DBEngine().OpenDatabase(ruta, false, true);
        auto rs = bd->OpenRecordset(QStringLiteral("PRAGMA integrity_check"), dao::dbOpenSnapshot);
        const bool ok = !rs->Eof() && rs->Fields(0).Value().toString() == QLatin1String("ok");
        rs->Close();
        bd->Close();
        return ok;
    } catch (...) {
        return false;
    }
}

int dosMontajes(const QString& base, const QString& programa, int rondas) {
    const QString bindfs = QStandardPaths::findExecutable(QStringLiteral("bindfs"));
    const QString fuente = base + "/fuente";
    const QString m[2] = {base + "/m1", base + "/m2"};
    // The setgid bit in 02770 makes whatever either account creates inside take the folder's
    // group.
    QDir().mkpath(fuente);
    ::chown(QFile::encodeName(fuente).constData(), 0, kGrupo);
    ::chmod(QFile::encodeName(fuente).constData(), 02770);
    for (const QString& p : m) {
        QDir().mkpath(p);
        // Without allow_other, FUSE lets in only the user who mounted, here root, and the helpers
        // of the other accounts could not enter.
        if (QProcess::execute(bindfs, {QStringLiteral("-o"), QStringLiteral("allow_other"), fuente, p}) != 0) {
            std::fprintf(stderr, "bindfs could not mount %s\n", qPrintable(p));
            return 1;
        }
    }
    for (const int cuentas : {1, 2}) {
        int conCaja = 0, slotDoble = 0, declaranteDoble = 0, danadas = 0, sobras = 0;
        for (int r = 0; r < rondas; ++r) {
            // Each round has a folder of its own, such as /r2_7 for round 7 with two accounts, so
            // nothing left by one round reaches the next.
            const QString sub = QStringLiteral("/r%1_%2").arg(cuentas).arg(r);
            QDir().mkpath(fuente + sub);
            ::chown(QFile::encodeName(fuente + sub).constData(), 0, kGrupo);
            ::chmod(QFile::encodeName(fuente + sub).constData(), 02770);
            crearBD(fuente + sub + "/GQ130N14.MDB");
            Puesto a(como(61001), programa, m[0] + sub + "/_Usuarios", m[0] + sub + "/GQ130N14.MDB");
            const QString slotA = a.linea();
            a.orden(QStringLiteral("LOCK DECLARANTE 11111111H"));
            Puesto b(como(cuentas == 1 ? 61001 : 61002), programa, m[1] + sub + "/_Usuarios", m[1] + sub + "/GQ130N14.MDB");
            // Only the first line decides `caja`. The loop then skips boxes and the further lines
            // of their text until SLOT, FAILED or an empty line, which means the helper gave no
            // more.
            QString l = b.linea();
            const bool caja = l.startsWith(QLatin1String("BOX Este puesto no puede trabajar en la carpeta compartida"));
            while (l.startsWith(QLatin1String("BOX")) || (!l.isEmpty() && !l.startsWith(QLatin1String("SLOT")) &&
                                                          !l.startsWith(QLatin1String("FAILED"))))
                l = b.linea();
            if (l.startsWith(QLatin1String("SLOT"))) {
                if (l == slotA) ++slotDoble;
                // The first workstation still holds this declarant, so an OK here means both have
                // it at once.
                if (b.orden(QStringLiteral("LOCK DECLARANTE 11111111H")) == QLatin1String("OK")) ++declaranteDoble;
            } else if (caja) {
                ++conCaja;
            }
            // The second ends before the folder is listed and the first is still running, so the
            // first's slot should be the only entry. mid(5) drops "SLOT " from its line. Hidden
            // files count as leftovers, and a missing slot counts as well.
            b.terminar();
            const QStringList usuarios =
                QDir(fuente + sub + "/_Usuarios").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
            if (usuarios != QStringList{slotA.mid(5)}) ++sobras;
            a.terminar();
            if (!integra(fuente + sub + "/GQ130N14.MDB")) ++danadas;
        }
        std::printf("two bindfs mounts, %s, %d rounds: second refused with the box %d, slot taken twice %d, "
                    "declarant locked twice %d, lock databases failing integrity_check %d, rounds leaving files "
                    "of the second %d\n",
                    cuentas == 1 ? "one account" : "two accounts", rondas, conCaja, slotDoble, declaranteDoble, danadas,
                    sobras);
    }
    // Unmounted before main's temporary folder is removed, as a mount point in use cannot be
    // deleted.
    for (const QString& p : m) QProcess::execute(QStringLiteral("fusermount"), {QStringLiteral("-u"), p});
    return 0;
}

int vigencia(const QString& base, const QString& programa, int rondas, int periodo) {
    const QString trabajo = base + "/vigencia";
    QDir().mkpath(trabajo);
    const QString bd = trabajo + "/GQ130N14.MDB";
    const QString usuarios = trabajo + "/_Usuarios";
    crearBD(bd);
    // Set before any helper starts, since each one inherits the environment as it is at its start.
    qputenv("GQ130_VIGENCIA_PUESTO_MS", QByteArray::number(periodo));
    // The private mount namespace keeps the empty tmpfs over /proc from the rest of the machine.
    // For sh, $0 is the helper's path and $@ its three arguments; exec puts the helper in the
    // shell's place, so a kill reaches the helper itself.
    const QStringList sinProc{QStandardPaths::findExecutable(QStringLiteral("unshare")), "-m", "--propagation", "private",
                              "--", "sh", "-c", "mount -t tmpfs none /proc && exec \"$0\" \"$@\""};
    Puesto c(sinProc, programa, usuarios, bd);
    if (!c.linea().startsWith(QLatin1String("SLOT"))) {
        std::fprintf(stderr, "the workstation without /proc did not start\n");
        return 1;
    }
    int concedidasVivo = 0, concedidasTrasMuerte = 0, declaranteTomado = 0;
    qint64 maxMs = 0, sumaMs = 0;
    for (int r = 0; r < rondas; ++r) {
        auto a = std::make_unique<Puesto>(QStringList{}, programa, usuarios, bd);
        const QString slot = a->linea().mid(5);
        a->orden(QStringLiteral("LOCK DECLARANTE 11111111H"));
        // The database is out of the way just while the holder tries to return to shared use.
        // orden() waits for the answer, so the file comes back only after the attempt, with its
        // rows as they were.
        QFile::rename(bd, trabajo + "/aparte.MDB");
        a->orden(QStringLiteral("SHARED"));
        QFile::rename(trabajo + "/aparte.MDB", bd);
        QFile::remove(usuarios + "/" + slot);
        // Looked at from the start of the round and over more than a lapse.
        QElapsedTimer t;
        t.start();
        // With a period of 100 ms this asks for 1400 ms, against the lapse of 1200 ms given in the
        // report. Each grant adds one, so a single round can add several.
        while (t.elapsed() < 14 * periodo) {
            if (c.orden(QStringLiteral("EXCL")) == QLatin1String("OK")) ++concedidasVivo;
            if (c.orden(QStringLiteral("LOCK DECLARANTE 11111111H")) == QLatin1String("OK")) {
                ++declaranteTomado;
                // Let go at once, so that the next pass asks for it afresh.
                c.orden(QStringLiteral("UNLOCK DECLARANTE 11111111H"));
            }
            ::usleep(20 * 1000);
        }
        a->matar();
        // The clock starts once the holder's exit has been waited for. The time includes the last
        // answer and up to about 10 ms of sleep between requests.
        QElapsedTimer desde;
        desde.start();
        bool concedida = false;
        // The assignment inside the condition keeps the last answer. After 60 s no more is asked,
        // and the round stays out of the count, the mean and the maximum.
        while (desde.elapsed() < 60000 && !(concedida = c.orden(QStringLiteral("EXCL")) == QLatin1String("OK")))
            ::usleep(10 * 1000);
        if (concedida) {
            ++concedidasTrasMuerte;
            maxMs = std::max(maxMs, desde.elapsed());
            sumaMs += desde.elapsed();
        }
        // The asking workstation lives through all rounds, so it gives up exclusive use before the
        // next holder starts.
        c.orden(QStringLiteral("SHARED"));
    }
    std::printf("holder this machine cannot look at (no /proc), way back failed, slot's name removed, renewal period "
                "%d ms, %d rounds: exclusive grants while it lived %d, its declarant taken while it lived %d; "
                "granted after it was killed %d (kill to grant: mean %lld ms, max %lld ms; a sign unchanged for %d ms "
                "is a gone workstation's)\n",
                periodo, rondas, concedidasVivo, declaranteTomado, concedidasTrasMuerte,
                concedidasTrasMuerte ? sumaMs / concedidasTrasMuerte : 0LL, maxMs, 12 * periodo);
    c.terminar();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (::geteuid() != 0) {
        std::fprintf(stderr, "run as root: it mounts and acts as two accounts\n");
        return 2;
    }
    const int rondasMontaje = argc > 1 ? std::atoi(argv[1]) : 50;
    const int rondasVigencia = argc > 2 ? std::atoi(argv[2]) : 300;
    const int periodo = argc > 3 ? std::atoi(argv[3]) : 100;
    // QTemporaryDir makes its folder for the owner alone; 0755 lets the two accounts pass through
    // to the folders below.
    QTemporaryDir tmp(QStringLiteral("/tmp/red-rounds-XXXXXX"));
    ::chmod(QFile::encodeName(tmp.path()).constData(), 0755);
    const QString programa = tmp.path() + "/programa";
    QDir().mkpath(programa);
    // A count of 0 skips its part, and so does text that is no number, which atoi reads as 0. A
    // part that cannot start ends the run with 1.
    if (rondasMontaje > 0 && dosMontajes(tmp.path(), programa, rondasMontaje) != 0) return 1;
    if (rondasVigencia > 0 && vigencia(tmp.path(), programa, rondasVigencia, periodo) != 0) return 1;
    return 0;
}
