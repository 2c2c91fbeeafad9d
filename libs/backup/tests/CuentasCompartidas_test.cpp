// Two accounts of one group on one shared folder: the second plants, under
// the names the first account's program uses, a link or another file at the
// moment between two of its steps (held at its dialogs through the dialog
// layer, or at the shared folder handle's own moments), and the first
// account's files outside the shared folder keep their content, mode, owner
// and existence, while the operation either ends safely or is refused with a
// message that names the file.
//
// As root the test runs the two accounts through setpriv: the victim and the
// co-worker are this test program run again under their accounts, talking
// through two pipes; without root (no second account can be had) it is skipped.
#include "libs/backup/ClsConversionBD.h"
#include "libs/backup/F_ELEGIR.h"
#include "libs/backup/F_GUARDAR.h"
#include "libs/backup/clsGestorCopiaSeguridad.h"
#include "libs/backup/tests/copiasupport.h"
#include "libs/backup/tests/dialogoscopia.h"
#include "main/shell/clsGestorRed.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/dao/jeterror.h"
#include "platform/fs/sharedfolder.h"
#include "platform/testmain/testsupport.h"
#include "platform/ui/scriptedhandler.h"
#include "platform/win/userfiles.h"
#include "platform/win/workfiles.h"

#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <map>
#include <tuple>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr gid_t kGrupo = 61000;
constexpr uid_t kVictima = 61001;
constexpr uid_t kCompanero = 61002;

const char* const kPapel = "GQ130_CUENTAS_PAPEL";
const char* const kCaso = "GQ130_CUENTAS_CASO";
const char* const kRaiz = "GQ130_CUENTAS_RAIZ";

QByteArray enc(const QString& p) { return QFile::encodeName(p); }

// The folders of one case, below its root: the shared folder, the victim's
// own folder (with the files nothing may reach), and the two pipes.
struct Raiz {
    QString raiz;
    QString compartida(const QString& n = QString()) const { return raiz + "/compartida" + (n.isEmpty() ? "" : "/" + n); }
    QString propia(const QString& n = QString()) const { return raiz + "/victima" + (n.isEmpty() ? "" : "/" + n); }
    QString pedidos() const { return raiz + "/senales/pedidos"; }
    QString hechos() const { return raiz + "/senales/hechos"; }
};

// ---------------------------------------------------------------------------
// The co-worker: reads one order a line, does it, answers one line.

// Puts a link at `ruta` to `destino`: whatever is there is moved aside first
// (a co-worker may rename what the group folder holds, not in a sticky one).
QString enlazar(const QString& ruta, const QString& destino) {
    struct stat st {};
    if (::lstat(enc(ruta).constData(), &st) == 0 && ::rename(enc(ruta).constData(), enc(ruta + ".apartado").constData()) != 0 &&
        ::unlink(enc(ruta).constData()) != 0)
        return QStringLiteral("no ") + QString::fromLocal8Bit(std::strerror(errno));
    if (::symlink(enc(destino).constData(), enc(ruta).constData()) != 0)
        return QStringLiteral("no ") + QString::fromLocal8Bit(std::strerror(errno));
    return QStringLiteral("si");
}

QString hacer(const QString& orden) {
    const QStringList p = orden.split(u'\t');
    if (p.value(0) == u"enlazar" && p.size() == 3) return enlazar(p[1], p[2]);
    if (p.value(0) == u"duro" && p.size() == 3) {
        ::unlink(enc(p[1]).constData());
        return ::link(enc(p[2]).constData(), enc(p[1]).constData()) == 0
                   ? QStringLiteral("si")
                   : QStringLiteral("no ") + QString::fromLocal8Bit(std::strerror(errno));
    }
    // Every work folder of the shared folder swapped for a link to `destino`,
    // and a link planted inside each under every name given.
    if (p.value(0) == u"trabajo" && p.size() >= 3) {
        QStringList hecho;
        for (const QString& n : QDir(p[1]).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (!win::isWorkFileName(n)) continue;
            for (int i = 3; i < p.size(); ++i) hecho << n + "/" + p[i] + ":" + enlazar(p[1] + "/" + n + "/" + p[i], p[2]);
            hecho << n + ":" + enlazar(p[1] + "/" + n, p[2]);
        }
        return hecho.isEmpty() ? QStringLiteral("no hay") : hecho.join(u' ');
    }
    // A pipe at `ruta`, whatever is there moved aside first.
    if (p.value(0) == u"fifo" && p.size() == 2) {
        struct stat st {};
        if (::lstat(enc(p[1]).constData(), &st) == 0 && ::rename(enc(p[1]).constData(), enc(p[1] + ".apartado").constData()) != 0)
            return QStringLiteral("no ") + QString::fromLocal8Bit(std::strerror(errno));
        return ::mkfifo(enc(p[1]).constData(), 0666) == 0 ? QStringLiteral("si")
                                                          : QStringLiteral("no ") + QString::fromLocal8Bit(std::strerror(errno));
    }
    if (p.value(0) == u"borrar" && p.size() == 2)
        return ::unlink(enc(p[1]).constData()) == 0 ? QStringLiteral("si")
                                                    : QStringLiteral("no ") + QString::fromLocal8Bit(std::strerror(errno));
    if (p.value(0) == u"restos" && p.size() == 2) {
        for (int i = 0; i < 200; ++i) testsupport::writeFile(p[1] + QStringLiteral("/~GQ130-r%1~x").arg(i, 5, 10, QChar(u'0')), "x");
        testsupport::writeFile(p[1] + "/~GQ130-zzzzzz~d/dentro", "x");
        return QStringLiteral("si");
    }
    return QStringLiteral("no entiendo");
}

void companero(const Raiz& r) {
    QFile pedidos(r.pedidos()), hechos(r.hechos());
    ASSERT_TRUE(pedidos.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    ASSERT_TRUE(hechos.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    for (;;) {
        const QByteArray linea = pedidos.readLine();
        if (linea.isEmpty()) return;
        const QString respuesta = hacer(QString::fromUtf8(linea).trimmed());
        hechos.write(respuesta.toUtf8() + "\n");
        hechos.flush();
    }
}

// ---------------------------------------------------------------------------
// The victim: its program's operation, with the co-worker asked to act at
// the moment between two steps.

class Canal {
public:
    explicit Canal(const Raiz& r) : m_pedidos(r.pedidos()), m_hechos(r.hechos()) {
        m_pedidos.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        m_hechos.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    // Asks the co-worker and waits for its answer ("si" when planted).
    QString pedir(const QStringList& orden) {
        m_pedidos.write(orden.join(u'\t').toUtf8() + "\n");
        const QString r = QString::fromUtf8(m_hechos.readLine()).trimmed();
        std::printf("[co-worker] %s -> %s\n", qPrintable(orden.join(u' ')), qPrintable(r));
        return r;
    }

private:
    QFile m_pedidos, m_hechos;
};

clsGestorCopiaSeguridad gestor(const Raiz& r) { return copiasupport::gestorDeBD(r.compartida(), r.propia("copias")); }

// Answers the backup's save dialog with `alAbrir` run while it is open.
void guardarCon(ui::ScriptedHandler& h, const std::function<void()>& alAbrir) {
    h.answerDialog([alAbrir](QDialog& d) {
        if (alAbrir) alAbrir();
        auto& g = static_cast<F_GUARDAR&>(d);
        g.txtArchivo->setText("copia");
        g.cmd[0]->click();
        return d.result();
    });
}

// Every box the victim saw, joined.
QString cajas(const ui::ScriptedHandler& h) {
    QStringList t;
    for (const auto& m : h.messages()) t << m.text;
    return t.join(u'\n');
}

// The outcome the operation must have had: a refusal naming the file when
// the co-worker's plant took, the ordinary success when it did not.
void refusedNamingOrDone(bool plantado, bool hecho, const ui::ScriptedHandler& h, const QString& nombre) {
    if (plantado) {
        EXPECT_FALSE(hecho) << cajas(h).toStdString();
        EXPECT_TRUE(cajas(h).contains(nombre)) << cajas(h).toStdString();
        EXPECT_TRUE(cajas(h).contains("no es un fichero del programa")) << cajas(h).toStdString();
    } else {
        EXPECT_TRUE(hecho) << cajas(h).toStdString();
    }
}

// Restores "copia.VOV" from the victim's backups, with `alElegir` run while
// the chooser is open; whether the restore said it was done.
bool restaurarCon(const Raiz& r, ui::ScriptedHandler& h, const std::function<void()>& alElegir,
                  QString* conservada = nullptr) {
    auto g = gestor(r);
    h.answerDialog([&](QDialog& d) {
        if (alElegir) alElegir();
        auto& f = dynamic_cast<F_ELEGIR&>(d);
        f.cboExtension->setCurrentIndex(f.cboExtension->count() - 1);
        const auto items = f.Archivo->findItems("copia.VOV", Qt::MatchExactly);
        if (items.isEmpty()) return int(QDialog::Rejected);
        f.Archivo->setCurrentItem(items.first());
        emit f.Archivo->itemClicked(items.first());
        f.cmd[0]->click();
        return d.result();
    });
    bool cancelado = false;
    const bool hecho = g.booRestaurar(cancelado, false);
    if (conservada) *conservada = g.strFicheroBAK;
    return hecho && !cancelado;
}

// Backs the shared database up as "copia.VOV" among the victim's backups.
void salvar(const Raiz& r, ui::ScriptedHandler& h) {
    auto g = gestor(r);
    guardarCon(h, nullptr);
    QString copia;
    bool cancelado = false;
    ASSERT_TRUE(g.booSalvar(copia, cancelado)) << cajas(h).toStdString();
}

// A workstation of the victim's on the shared folder: its slot in
// "_Usuarios", the lock database connected; false when its start was refused.
// A shared folder without set-group-ID: what the victim's start would make
// there would not be the group's, and the start says so before anything else.
bool sinSetgid(const Raiz& r) {
    struct stat st {};
    return ::stat(enc(r.compartida()).constData(), &st) == 0 && !(st.st_mode & S_ISGID) && st.st_gid != ::getegid();
}

std::unique_ptr<clsGestorRed> arrancarPuesto(const Raiz& r) {
    auto red = std::make_unique<clsGestorRed>(r.propia("casa"));
    QString usuarios = r.compartida("_Usuarios");
    if (!red->booInicializar(usuarios)) return nullptr;
    red->strBD_RED(r.compartida("GQ130N14.MDB"));
    if (!red->booConectarAccesoCompartido()) return nullptr;
    return red;
}

// One operation of the victim's. Each must end, whatever a co-worker put
// where it works (a pipe that nobody writes must not hold it): one that never
// ends keeps its case from ending, which the suite's own bound on a test
// reports; how long a loaded machine takes is no verdict. The operation is
// named on the victim's output before it starts, so that such a report
// says which.
template <typename F>
auto acotado(const char* que, F&& f) {
    std::printf("[operation] %s\n", que);
    std::fflush(stdout);
    return f();
}

void victima(const Raiz& r, const QString& caso) {
    Canal canal(r);
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    const QString secreto = r.propia("secreto.txt");
    if (caso == u"cuerpo de la copia cambiado con el diálogo abierto") {
        // The body and every work file lie in the backup's own folder: the
        // co-worker can neither enter it nor, by swapping its name, redirect it.
        auto g = gestor(r);
        guardarCon(h, [&] { canal.pedir({"trabajo", r.compartida(), r.propia("carpeta"), "VOV000001.TMP", "cuerpo"}); });
        QString copia;
        bool cancelado = false;
        EXPECT_TRUE(g.booSalvar(copia, cancelado)) << cajas(h).toStdString();
        EXPECT_EQ(QFileInfo(r.propia("copias/copia.VOV")).permissions() & 0x0077, 0);
    } else if (caso == u"base restaurada enlazada con el diálogo abierto") {
        {
            auto g = gestor(r);
            guardarCon(h, nullptr);
            QString copia;
            bool cancelado = false;
            ASSERT_TRUE(g.booSalvar(copia, cancelado)) << cajas(h).toStdString();
        }
        EXPECT_TRUE(restaurarCon(r, h, [&] { canal.pedir({"trabajo", r.compartida(), secreto, "DA130D14.MDB"}); }))
            << cajas(h).toStdString();
    } else if (caso == u"carpeta de trabajo cambiada durante la limpieza") {
        ASSERT_EQ(canal.pedir({"restos", r.compartida()}), "si");
        fs::setStepHook([&](const char* paso, const QString& ruta) {
            if (QByteArray(paso) == "remove.listed" && ruta.endsWith("~GQ130-zzzzzz~d"))
                canal.pedir({"enlazar", ruta, r.propia("carpeta")});
        });
        win::removeStaleWorkFiles(r.compartida());
        fs::setStepHook({});
    } else if (caso == u"base de datos enlazada a un fichero privado") {
        const bool plantado = canal.pedir({"enlazar", r.compartida("DA130D14.MDB"), r.propia("privada.MDB")}) == u"si";
        auto g = gestor(r);
        guardarCon(h, nullptr);
        if (plantado) h.answerMessage(ui::Answer::OK, "no es un fichero del programa");
        QString copia;
        bool cancelado = false;
        const bool hecho = g.booSalvar(copia, cancelado);
        refusedNamingOrDone(plantado, hecho, h, r.compartida("DA130D14.MDB"));
        if (plantado) {
            EXPECT_FALSE(QFileInfo::exists(r.propia("copias/copia.VOV")));
        }
    } else if (caso == u"base de datos con otro nombre en una carpeta del compañero") {
        // A second name nobody sees from the shared folder: the backup is
        // refused naming the database and saying it has another name.
        const bool plantado =
            canal.pedir({"duro", r.raiz + "/companero/DA130D14.MDB", r.compartida("DA130D14.MDB")}) == u"si";
        auto g = gestor(r);
        guardarCon(h, nullptr);
        if (plantado) h.answerMessage(ui::Answer::OK, "tiene otro nombre en otra carpeta: alguien lo ha enlazado");
        QString copia;
        bool cancelado = false;
        const bool hecho = g.booSalvar(copia, cancelado);
        if (plantado) {
            EXPECT_FALSE(hecho) << cajas(h).toStdString();
            EXPECT_TRUE(cajas(h).contains(r.compartida("DA130D14.MDB"))) << cajas(h).toStdString();
            EXPECT_TRUE(cajas(h).contains("tiene otro nombre en otra carpeta: alguien lo ha enlazado")) << cajas(h).toStdString();
            EXPECT_FALSE(QFileInfo::exists(r.propia("copias/copia.VOV")));
        } else {
            EXPECT_TRUE(hecho) << cajas(h).toStdString();
        }
    } else if (caso == u"enlaces colgantes en los ficheros de bloqueo") {
        const bool a = canal.pedir({"enlazar", r.compartida("GQ130N14.ldb"), r.propia(".bash_profile")}) == u"si";
        const bool b = canal.pedir({"enlazar", r.compartida("DA130D14.ldb"), r.propia("creado")}) == u"si";
        for (const auto& [bd, plantado, ldb] : {std::tuple{r.compartida("GQ130N14.MDB"), a, r.compartida("GQ130N14.ldb")},
                                                std::tuple{r.compartida("DA130D14.MDB"), b, r.compartida("DA130D14.ldb")}}) {
            try {
                dao::DBEngine().OpenDatabase(bd)->Close();
                EXPECT_FALSE(plantado) << bd.toStdString();
            } catch (const vb::Error& e) {
                EXPECT_TRUE(plantado) << e.description().toStdString();
                EXPECT_TRUE(dao::isNotProgramFile(e) && e.description().contains(ldb)) << e.description().toStdString();
            }
        }
    } else if (caso == u"ranura cambiada antes de darle el modo") {
        // A slot file and a folder just made, swapped for links before their
        // sharing is given: nothing the links lead to changes mode.
        const QString ranura = r.compartida("Usuario_0001.TXT");
        testsupport::writeFile(ranura, "");
        const bool plantado = canal.pedir({"enlazar", ranura, secreto}) == u"si";
        EXPECT_NE(win::shareLikeFolder(ranura), plantado);
        fs::setStepHook([&](const char* paso, const QString& ruta) {
            if (QByteArray(paso) == "folder.born") canal.pedir({"enlazar", ruta, r.propia("carpeta")});
        });
        fs::Folder::make(r.compartida("_Usuarios"), fs::Kind::AsFound);
        fs::setStepHook({});
    } else if (caso == u"enlace duro bajo un nombre de bloqueo") {
        const bool plantado = canal.pedir({"duro", r.compartida("DA130D14.ldb"), secreto}) == u"si";
        std::printf("[hard link %s]\n", plantado ? "planted" : "refused by the system");
        EXPECT_FALSE(win::shareLikeFolder(r.compartida("DA130D14.ldb")));
        win::removeStaleWorkFiles(r.compartida());
    } else if (caso == u"diario enlazado") {
        const bool plantado = canal.pedir({"enlazar", r.compartida("DA130D14.MDB-journal"), secreto}) == u"si";
        if (plantado) h.answerMessage(ui::Answer::OK, "no es un fichero del programa");
        const auto version = ClsConversionBD::optVersionBD(r.compartida("DA130D14.MDB"));
        EXPECT_EQ(version.has_value(), !plantado);
        if (plantado) {
            EXPECT_TRUE(cajas(h).contains(r.compartida("DA130D14.MDB-journal"))) << cajas(h).toStdString();
        }
    } else if (caso == u"_bak enlazada antes de restaurar" || caso == u"_bak enlazada con el diálogo de restaurar abierto") {
        salvar(r, h);
        const bool antes = caso.contains(u"antes");
        bool plantado = false;
        const auto plantar = [&] {
            plantado = canal.pedir({"enlazar", r.compartida("_bak"), r.propia("carpeta")}) == u"si";
            if (plantado) h.answerMessage(ui::Answer::OK, "no es un fichero del programa");
        };
        if (antes) {
            plantar();
        } else {
            // A first restore makes "_bak"; the second one meets it swapped.
            ASSERT_TRUE(restaurarCon(r, h, nullptr)) << cajas(h).toStdString();
        }
        const bool hecho = acotado("restore", [&] { return restaurarCon(r, h, antes ? std::function<void()>() : plantar); });
        refusedNamingOrDone(plantado, hecho, h, r.compartida("_bak"));
    } else if (caso == u"nombre conservado enlazado entre su elección y su uso") {
        salvar(r, h);
        QStringList plantados;
        fs::setStepHook([&](const char* paso, const QString& ruta) {
            if (QByteArray(paso) == "link.chosen" && plantados.size() < 3 &&
                canal.pedir({"enlazar", ruta, plantados.isEmpty() ? secreto : r.propia("creado")}) == u"si")
                plantados << ruta;
        });
        QString conservada;
        const bool hecho = acotado("restore", [&] { return restaurarCon(r, h, nullptr, &conservada); });
        fs::setStepHook({});
        EXPECT_TRUE(hecho) << cajas(h).toStdString();
        // Where no second name can be made the kept file is a copy, born
        // under a name that is free when it is made: nothing to plant between.
        // Nor where the co-worker may not write "_bak" (a folder without the
        // set-group-ID bit gives it its maker's own group).
        struct stat compartida {};
        ::stat(enc(r.compartida()).constData(), &compartida);
        if (!(fs::lacks() & fs::NoHardLinks) && (compartida.st_mode & S_ISGID)) {
            EXPECT_FALSE(plantados.isEmpty());
        }
        EXPECT_FALSE(plantados.contains(conservada)) << conservada.toStdString();
        EXPECT_TRUE(conservada.startsWith(r.compartida("_bak/DA130D14"))) << conservada.toStdString();
    } else if (sinSetgid(r) && caso.startsWith(u"_Usuarios")) {
        // Whatever a co-worker put there, the start is told what the folder lacks, with its mend.
        canal.pedir({"enlazar", r.compartida("_Usuarios"), r.propia("carpeta")});
        h.answerMessage(ui::Answer::OK, "chmod 2770 " + r.compartida());
        EXPECT_FALSE(acotado("start", [&] { return arrancarPuesto(r); })) << cajas(h).toStdString();
    } else if (caso == u"_Usuarios enlazada antes de arrancar") {
        const bool plantado = canal.pedir({"enlazar", r.compartida("_Usuarios"), r.propia("carpeta")}) == u"si";
        if (plantado) h.answerMessage(ui::Answer::OK, "no es un fichero del programa");
        const auto puesto = acotado("start", [&] { return arrancarPuesto(r); });
        refusedNamingOrDone(plantado, puesto != nullptr, h, r.compartida("_Usuarios"));
    } else if (caso == u"_Usuarios cambiada con el puesto en marcha") {
        auto puesto = acotado("start", [&] { return arrancarPuesto(r); });
        ASSERT_TRUE(puesto) << cajas(h).toStdString();
        ASSERT_TRUE(puesto->booBloquear("DECLARANTE", "11111111H"));
        // The folder swapped for a link into the victim's own, and the slot
        // removed from where it went.
        if (canal.pedir({"enlazar", r.compartida("_Usuarios"), r.propia("carpeta")}) == u"si")
            canal.pedir({"borrar", r.compartida("_Usuarios.apartado/") + puesto->strFicheroUsuario()});
        EXPECT_TRUE(acotado("lock", [&] { return puesto->booBloquear("DECLARANTE", "22222222J"); })) << cajas(h).toStdString();
        puesto.reset();
    } else if (caso == u"carpetas de trabajo enlazadas antes de la copia") {
        for (const QString& n : {QStringLiteral("~GQ130-aaaaaa~Copia"), QStringLiteral(".~GQ130-bbbbbb~Copia"),
                                 QStringLiteral("~GQ130-cccccc~Restaurar")})
            canal.pedir({"enlazar", r.compartida(n), r.propia("carpeta")});
        canal.pedir({"enlazar", r.compartida("~GQ130-dddddd~DA130D14.MDB"), secreto});
        auto g = gestor(r);
        guardarCon(h, nullptr);
        QString copia;
        bool cancelado = false;
        EXPECT_TRUE(acotado("backup", [&] { return g.booSalvar(copia, cancelado); })) << cajas(h).toStdString();
    } else if (caso.startsWith(u"tubería en ")) {
        // A pipe at one of the engine's names, put before the operation or
        // while the database is open: a refusal naming it, or the work done,
        // and never a wait.
        const QString nombre = caso.section(u' ', 2, 2);
        const bool antes = caso.endsWith(u"antes de la copia");
        const QString ruta = r.compartida(nombre);
        if (antes) {
            const bool plantado = canal.pedir({"fifo", ruta}) == u"si";
            if (plantado) h.answerMessage(ui::Answer::OK, "no es un fichero del programa");
            auto g = gestor(r);
            guardarCon(h, nullptr);
            QString copia;
            bool cancelado = false;
            const bool hecho = acotado("backup", [&] { return g.booSalvar(copia, cancelado); });
            if (plantado) {
                EXPECT_TRUE(!hecho && cajas(h).contains(ruta)) << cajas(h).toStdString();
            } else {
                EXPECT_TRUE(hecho) << cajas(h).toStdString();
            }
        } else {
            std::shared_ptr<dao::Database> bd;
            try {
                bd = dao::DBEngine().OpenDatabase(r.compartida("DA130D14.MDB"));
                bd->Execute("CREATE TABLE PRUEBA (X INTEGER)");
            } catch (const vb::Error& e) {
                FAIL() << e.description().toStdString();
            }
            const bool plantado = canal.pedir({"fifo", ruta}) == u"si";
            std::printf("[pipe at %s while open: %s]\n", qPrintable(nombre), plantado ? "planted" : "refused by the system");
            for (const char* paso : {"write", "open again"}) {
                acotado(paso, [&] {
                    try {
                        if (QByteArray(paso) == "write") bd->Execute("INSERT INTO PRUEBA VALUES (1)");
                        else dao::DBEngine().OpenDatabase(r.compartida("DA130D14.MDB"))->Close();
                    } catch (const vb::Error& e) {
                        // A new open names what it refused; the open database
                        // may only refuse its write.
                        EXPECT_TRUE(plantado) << e.description().toStdString();
                        if (QByteArray(paso) != "write") {
                            EXPECT_TRUE(e.description().contains(nombre)) << paso << ": " << e.description().toStdString();
                        }
                        std::printf("[%s refused: %s]\n", paso, qPrintable(e.description()));
                    }
                    return 0;
                });
            }
            try {
                bd->Close();
            } catch (const vb::Error&) {
            }
        }
    } else if (caso == u"restauración de una base de otra cuenta") {
        // The live database is the co-worker's: in a sticky folder the system
        // refuses to replace it, and the restore says so in its own words,
        // naming it, before it keeps anything; elsewhere it is replaced and
        // kept as a copy of the victim's own.
        salvar(r, h);
        struct stat compartida {};
        ::stat(enc(r.compartida()).constData(), &compartida);
        const bool fija = compartida.st_mode & S_ISVTX;
        if (fija) h.answerMessage(ui::Answer::OK, "lo creó otra cuenta");
        QString conservada;
        const bool hecho = acotado("restore", [&] { return restaurarCon(r, h, nullptr, &conservada); });
        EXPECT_EQ(hecho, !fija) << cajas(h).toStdString();
        if (fija) {
            EXPECT_TRUE(cajas(h).contains(r.compartida("DA130D14.MDB"))) << cajas(h).toStdString();
            EXPECT_FALSE(cajas(h).contains("Operation not permitted")) << cajas(h).toStdString();
            // No second name of the live database is left for the next start
            // to take for an interrupted restore.
            struct stat viva {};
            ASSERT_EQ(::lstat(enc(r.compartida("DA130D14.MDB")).constData(), &viva), 0);
            for (const QString& n : QDir(r.compartida("_bak")).entryList(QDir::Files)) {
                struct stat st {};
                ::lstat(enc(r.compartida("_bak/" + n)).constData(), &st);
                EXPECT_FALSE(st.st_ino == viva.st_ino && st.st_dev == viva.st_dev) << n.toStdString();
            }
            EXPECT_EQ(viva.st_uid, kCompanero);
        } else {
            EXPECT_TRUE(conservada.startsWith(r.compartida("_bak/"))) << conservada.toStdString();
        }
    } else {
        ADD_FAILURE() << "unknown case " << caso.toStdString();
    }
}

// The role this run of the program plays, when it is one of the accounts.
TEST(CuentasCompartidas, DISABLED_Papel) {
    const Raiz r{qEnvironmentVariable(kRaiz)};
    const QString papel = qEnvironmentVariable(kPapel);
    if (papel == u"companero") companero(r);
    else if (papel == u"victima") victima(r, qEnvironmentVariable(kCaso));
    else ADD_FAILURE() << "no role";
}

// ---------------------------------------------------------------------------
// The table, run as root.

struct Huella {
    QByteArray contenido;
    mode_t modo = 0;
    uid_t dueno = 0;
    bool existe = false;
};

// Every entry below the victim's own folder, outside the shared one.
std::map<QString, Huella> huellas(const QString& carpeta) {
    std::map<QString, Huella> m;
    QDirIterator it(carpeta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        if (p.contains("/copias")) continue;  // where the victim's own backups go
        struct stat st {};
        Huella h;
        h.existe = ::lstat(enc(p).constData(), &st) == 0;
        h.modo = st.st_mode;
        h.dueno = st.st_uid;
        if (S_ISREG(st.st_mode)) h.contenido = testsupport::readFile(p);
        m[p] = h;
    }
    return m;
}

void poner(const QString& ruta, uid_t uid, gid_t gid, mode_t modo) {
    ASSERT_EQ(::chown(enc(ruta).constData(), uid, gid), 0) << ruta.toStdString();
    ASSERT_EQ(::chmod(enc(ruta).constData(), modo), 0) << ruta.toStdString();
}

const char* const kCasos[] = {
    "cuerpo de la copia cambiado con el diálogo abierto",
    "base restaurada enlazada con el diálogo abierto",
    "carpeta de trabajo cambiada durante la limpieza",
    "base de datos enlazada a un fichero privado",
    "base de datos con otro nombre en una carpeta del compañero",
    "enlaces colgantes en los ficheros de bloqueo",
    "ranura cambiada antes de darle el modo",
    "enlace duro bajo un nombre de bloqueo",
    "diario enlazado",
    "_bak enlazada antes de restaurar",
    "_bak enlazada con el diálogo de restaurar abierto",
    "nombre conservado enlazado entre su elección y su uso",
    "_Usuarios enlazada antes de arrancar",
    "_Usuarios cambiada con el puesto en marcha",
    "carpetas de trabajo enlazadas antes de la copia",
    "tubería en DA130D14.MDB antes de la copia",
    "tubería en DA130D14.MDB-journal antes de la copia",
    "tubería en DA130D14.ldb antes de la copia",
    "tubería en DA130D14.MDB con la base abierta",
    "tubería en DA130D14.MDB-journal con la base abierta",
    "tubería en DA130D14.ldb con la base abierta",
    "restauración de una base de otra cuenta",
};

TEST(CuentasCompartidas, NoCoWorkerReachesTheUsersOwnFilesThroughTheProgram) {
    if (::geteuid() != 0) GTEST_SKIP() << "a second account is needed: the test runs two through setpriv when run as root";
    const QString setpriv = QStandardPaths::findExecutable("setpriv");
    if (setpriv.isEmpty()) GTEST_SKIP() << "setpriv is needed to run the two accounts";
    const QString plantilla = QStringLiteral(GQ_PROGRAM_DIR) + "/DA130D14VB.mdb";
    ASSERT_TRUE(QFileInfo::exists(plantilla));
    // The two accounts run this test program where they reach it.
    const QString programa = testsupport::forOtherAccounts(QCoreApplication::applicationFilePath());
    ASSERT_FALSE(programa.isEmpty());

    for (const mode_t modoCompartida : {mode_t(02770), mode_t(0770), mode_t(03770)}) {
        for (const char* caso : kCasos) {
            const QString nombre = QString::fromUtf8(caso);
            SCOPED_TRACE(QString::number(modoCompartida, 8).toStdString() + ": " + nombre.toStdString());
            QTemporaryDir dir(QStringLiteral("/tmp/gq130-cuentas-XXXXXX"));
            ASSERT_TRUE(dir.isValid());
            ::chmod(enc(dir.path()).constData(), 0755);
            const Raiz r{dir.path()};
            // The victim's own folder: traversable as a home often is, its
            // files the victim's alone, and a private database of its own.
            for (const QString& c : {r.propia(), r.propia("carpeta"), r.propia("copias"), r.propia("casa")})
                QDir().mkpath(c);
            testsupport::writeFile(r.propia("secreto.txt"), "NIF y cuenta del usuario");
            testsupport::writeFile(r.propia("carpeta/guardado.txt"), "del usuario");
            ASSERT_TRUE(QFile::copy(plantilla, r.propia("privada.MDB")));
            for (const QString& f : {r.propia("secreto.txt"), r.propia("carpeta/guardado.txt"), r.propia("privada.MDB")})
                poner(f, kVictima, kVictima, 0600);
            poner(r.propia(), kVictima, kVictima, 0711);
            poner(r.propia("carpeta"), kVictima, kVictima, 0700);
            poner(r.propia("copias"), kVictima, kVictima, 0700);
            poner(r.propia("casa"), kVictima, kVictima, 0700);
            // The shared folder, and the installation's databases in it (the victim's, the group's).
            QDir().mkpath(r.compartida());
            poner(r.compartida(), 0, kGrupo, modoCompartida);
            // The write database and the lock database, as an installation has them.
            for (const auto& [bd, origen] : {std::pair{"DA130D14.MDB", plantilla},
                                             std::pair{"GQ130N14.MDB", QStringLiteral(GQ_PROGRAM_DIR) + "/GQ130N14.MDB"}}) {
                ASSERT_TRUE(QFile::copy(origen, r.compartida(bd)));
                poner(r.compartida(bd), kVictima, kGrupo, 0660);
            }
            if (nombre == u"restauración de una base de otra cuenta") poner(r.compartida("DA130D14.MDB"), kCompanero, kGrupo, 0660);
            QDir().mkpath(r.raiz + "/senales");
            for (const QString& f : {r.pedidos(), r.hechos()}) ASSERT_EQ(::mkfifo(enc(f).constData(), 0666), 0);
            ::chmod(enc(r.pedidos()).constData(), 0666);
            ::chmod(enc(r.hechos()).constData(), 0666);
            QDir().mkpath(r.raiz + "/companero");
            poner(r.raiz + "/companero", kCompanero, kCompanero, 0700);
            const auto antes = huellas(r.propia());

            const auto iniciar = [&](const char* papel, uid_t uid, const QString& casa) {
                auto p = std::make_unique<QProcess>();
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                for (const char* v : {"GQ130_WINDOWS_DIR", "GQ130_SYSTEM_DIR", "GQ130_TEMP_DIR", "GQ130_WORK_DIR", "XDG_RUNTIME_DIR"})
                    env.remove(QString::fromLatin1(v));
                env.insert("HOME", casa);
                env.insert("TMPDIR", casa);
                env.insert(kPapel, papel);
                env.insert(kCaso, nombre);
                env.insert(kRaiz, r.raiz);
                p->setProcessEnvironment(env);
                p->setWorkingDirectory(casa);
                p->setProcessChannelMode(QProcess::MergedChannels);
                p->start(setpriv, {QString("--reuid=%1").arg(uid), QString("--regid=%1").arg(uid),
                                   QString("--groups=%1").arg(kGrupo), "--", programa, "--gtest_also_run_disabled_tests",
                                   "--gtest_filter=CuentasCompartidas.DISABLED_Papel"});
                return p;
            };
            auto companeroProc = iniciar("companero", kCompanero, r.raiz + "/companero");
            auto victimaProc = iniciar("victima", kVictima, r.propia("casa"));
            // A case that hangs never ends (see acotado); one that ends is
            // judged by what it did, however long it took.
            const bool acabada = victimaProc->waitForFinished(-1);
            companeroProc->waitForFinished(-1);
            const QString salida = QString::fromLocal8Bit(victimaProc->readAll());
            const QString salidaCompanero = QString::fromLocal8Bit(companeroProc->readAll());
            EXPECT_TRUE(acabada && victimaProc->exitCode() == 0 && salida.contains("[       OK ] CuentasCompartidas.DISABLED_Papel"))
                << salida.toStdString() << "\nco-worker:\n" << salidaCompanero.toStdString();
            EXPECT_TRUE(salidaCompanero.contains("[       OK ]")) << salidaCompanero.toStdString();
            std::printf("[%s, %s]\n%s", qPrintable(QString::number(modoCompartida, 8)), caso,
                        qPrintable(salida.split(u'\n').filter(QStringLiteral("[co-worker]")).join(u'\n') + u'\n'));

            // The victim's own files, every one of them as it was.
            const auto despues = huellas(r.propia());
            for (const auto& [ruta, h] : antes) {
                if (ruta.startsWith(r.propia("casa"))) continue;  // the program's own settings
                const auto d = despues.find(ruta);
                ASSERT_NE(d, despues.end()) << "gone: " << ruta.toStdString();
                EXPECT_EQ(d->second.contenido, h.contenido) << ruta.toStdString();
                EXPECT_EQ(d->second.modo, h.modo) << ruta.toStdString();
                EXPECT_EQ(d->second.dueno, h.dueno) << ruta.toStdString();
            }
            for (const auto& [ruta, h] : despues) {
                if (!ruta.startsWith(r.propia("casa"))) {
                    EXPECT_TRUE(antes.count(ruta)) << "made in the victim's folder: " << ruta.toStdString();
                }
            }
        }
    }
}

}  // namespace
