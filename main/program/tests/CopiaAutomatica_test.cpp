// The automatic backup: the real CSA run by the start, the archive it keeps,
// what a run that fails says, and a run killed on its way.

#include "main/program/CopiaAutomatica.h"
#include "libs/tools/F_APP_PARAM.h"
#include "libs/tools/clsGesParamApp.h"
#include "main/shell/ConversorBDProvisional.h"
#include "main/shell/GQ130_MAIN.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/dao/recordset.h"
#include "platform/fs/filelock.h"
#include "platform/fs/sharedfolder.h"
#include "platform/testmain/testsupport.h"
#include "platform/ui/scriptedhandler.h"
#include "platform/win/profile.h"
#include "platform/zip/archive.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <iostream>
#include <utility>

#include <sqlite3.h>
#include <zip.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::readFile;
using testsupport::TempFolder;

namespace {

// The installation's database, copied into `dir` to be backed up; empty when
// it could not be copied.
QString baseDeLaInstalacion(const TempFolder& dir) {
    const QString bd = dir.path("DA130D14.MDB");
    return QFile::copy(QStringLiteral(GQ_PROGRAM_DIR) + "/DA130D14.MDB", bd) ? bd : QString();
}

// Whether a case that gives a file to another account can run: only root can.
bool comoRoot(const char* caso) {
    if (::geteuid() == 0) return true;
    std::cout << "[ skipped ] " << caso << ": only root can give a file to another account\n";
    return false;
}

class VentanaCSA : public VentanaPrincipal {
public:
    void Mostrar(GQ130_MAIN&, const QString&, const QString&, bool) override {}
};

// A database of the program's schema holding `filas` declarants.
void agregarPersonas(const QString& bd, int desde, int filas) {
    auto db = dao::DBEngine().OpenDatabase(bd);
    db->BeginTrans();
    for (int i = desde; i < desde + filas; ++i)
        db->Execute("INSERT INTO PERSONAS (NIF, NOMBRE) VALUES (?, ?)",
                    {QString("%1X").arg(i, 8, 10, QChar('0')), QString("Muñoz %1").arg(i)});
    db->CommitTrans();
    db->Close();
}

int contarPersonas(const QString& bd) {
    auto db = dao::DBEngine().OpenDatabase(bd, false, true);
    auto rs = db->OpenRecordset("SELECT COUNT(*) FROM PERSONAS", dao::dbOpenSnapshot);
    const int n = rs->value(0).toInt();
    rs->Close();
    db->Close();
    return n;
}

// The copies an archive holds: each entry's name and, extracted, whether it
// opens and passes the engine's integrity check, and its declarants.
struct CopiaGuardada {
    QString nombre;
    bool integra = false;
    int personas = -1;
};

QList<CopiaGuardada> copiasDe(const QString& archivo) {
    QList<CopiaGuardada> out;
    const QByteArray bytes = readFile(archivo);
    QList<ziparchive::EntryInfo> entradas;
    if (!ziparchive::listEntries(bytes, entradas).ok()) return out;
    TempFolder dir;
    for (const ziparchive::EntryInfo& e : entradas) {
        CopiaGuardada c;
        c.nombre = e.name;
        QByteArray datos;
        EXPECT_TRUE(ziparchive::readBack(bytes, e.name, datos).ok()) << e.name.toStdString();
        const QString ruta = dir.file(e.name, datos);
        try {
            auto db = dao::DBEngine().OpenDatabase(ruta, false, true);
            auto rs = db->OpenRecordset("PRAGMA integrity_check", dao::dbOpenSnapshot);
            c.integra = rs->value(0).toString() == "ok";
            rs->Close();
            db->Close();
            c.personas = contarPersonas(ruta);
        } catch (const vb::Error& err) {
            ADD_FAILURE() << e.name.toStdString() << ": " << err.description().toStdString();
        }
        out << c;
    }
    return out;
}

// One installation: the program's folder with the real CSA beside the
// shipped databases, and the user's folder with its settings.
struct InstalacionConCSA {
    TempFolder dir;
    QString programa = dir.path("programa");
    QString local = dir.path("local");
    testsupport::ScopedEnv home{"HOME", dir.path("casa")};
    testsupport::ScopedEnv config{"XDG_CONFIG_HOME", dir.path("casa/.config")};
    QString ini() const { return local + "/GQ130_2014.ini"; }
    QString bd() const { return local + "/DA130D14.MDB"; }
    QString archivo() const { return local + "/GQ130_2014.csa"; }

    InstalacionConCSA() {
        QDir().mkpath(dir.path("casa/Documents"));
        QDir().mkpath(programa);
        QDir().mkpath(local);
        for (const char* f : {"DU130R14.MDB", "DA130D14.MDB", "DA130D14VB.mdb", "GQ130N14.MDB", "CSA"})
            EXPECT_TRUE(QFile::copy(QStringLiteral(GQ_PROGRAM_DIR) + "/" + f, programa + "/" + f)) << f;
        for (const char* f : {"DA130D14.MDB", "GQ130N14.MDB"}) {
            QFile::copy(programa + "/" + f, local + "/" + f);
            QFile(local + "/" + f).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        testsupport::writeFile(ini(), "[Instalacion]\r\nPrimeraVez=N\r\nTipoInstalacion=LOCAL\r\n[CSA]\r\nActiva=S\r\n");
    }
    bool arrancar() {
        GQ130_MAIN::Servicios servicios;
        servicios.ventanaPrincipal = std::make_shared<VentanaCSA>();
        GQ130_MAIN principal(programa, local, servicios);
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        const bool ok = principal.Main();
        principal.LiberarObjetosGlobales();
        return ok;
    }
};

TEST(CopiaAutomatica, EachStartAddsACheckedCopyUnlessSwitchedOff) {
    InstalacionConCSA inst;
    for (int vez = 1; vez <= 3; ++vez) {
        SCOPED_TRACE(vez);
        agregarPersonas(inst.bd(), vez * 100, vez);  // each copy tells its moment apart
        ASSERT_TRUE(inst.arrancar());
        const QList<CopiaGuardada> c = copiasDe(inst.archivo());
        ASSERT_EQ(c.size(), vez);
        EXPECT_TRUE(c.last().nombre.startsWith("DA130D14_")) << c.last().nombre.toStdString();
        EXPECT_TRUE(c.last().nombre.endsWith(".MDB")) << c.last().nombre.toStdString();
        int esperadas = 0;
        for (int i = 0; i < vez; ++i) {
            esperadas += i + 1;
            EXPECT_TRUE(c.at(i).integra) << i;
            EXPECT_EQ(c.at(i).personas, esperadas) << i;
        }
    }
    // Nothing of the runs' own work is left beside the archive.
    EXPECT_EQ(QDir(inst.local).entryList({"~GQ130-*", ".~*"}, QDir::AllEntries | QDir::Hidden), QStringList());

    // Switched off, the start adds nothing.
    win::profile::writeString(inst.ini(), "CSA", "Activa", "N");
    const QByteArray antes = readFile(inst.archivo());
    ASSERT_TRUE(inst.arrancar());
    EXPECT_EQ(readFile(inst.archivo()), antes);

    // The configuration window's delete removes the archive the runs kept,
    // and the next start begins a new one.
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerDialog([](QDialog& d) {
        auto& v = static_cast<F_APP_PARAM&>(d);
        v.cmdCSA->click();
        v.cmd[1]->click();
        return d.result();
    });
    h.answerMessage(ui::Answer::Yes, clsGesParamApp::strTexto(28, false));
    h.answerMessage(ui::Answer::OK, clsGesParamApp::strTexto(27, false));
    clsGesParamApp().Gestionar("C", inst.ini(), inst.bd(), inst.programa + "/GQ130N14.MDB",
                               inst.programa + "/GQ130_2014", 1, 0, 0, true);
    EXPECT_EQ(h.messages().size(), 2u);
    EXPECT_FALSE(QFileInfo::exists(inst.archivo()));
    win::profile::writeString(inst.ini(), "CSA", "Activa", "S");
    ASSERT_TRUE(inst.arrancar());
    EXPECT_EQ(copiasDe(inst.archivo()).size(), 1);
}

TEST(CopiaAutomatica, KeepsTheLastCopiesInTheOrderTaken) {
    TempFolder dir;
    const QString bd = baseDeLaInstalacion(dir);
    ASSERT_FALSE(bd.isEmpty());
    const QString archivo = dir.path("copias.csa");
    const QDateTime inicio(QDate(2015, 4, 1), QTime(9, 30));
    QStringList nombres;
    for (int i = 0; i < CopiaAutomatica::kCopias + 2; ++i) {
        agregarPersonas(bd, i * 10, 1);
        // Two runs in the same millisecond keep two copies.
        const auto r = CopiaAutomatica::agregarCopia(archivo, bd, inicio.addSecs(i == 3 ? 2 * 60 : i * 60));
        ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
        EXPECT_TRUE(r.mensaje.isEmpty());
        nombres << r.entrada;
    }
    // Named in universal time.
    const QString hora = inicio.addSecs(2 * 60).toUTC().toString("yyyyMMdd_HHmmss_zzz");
    EXPECT_EQ(nombres.at(2), "DA130D14_" + hora + "Z.MDB");
    EXPECT_EQ(nombres.at(3), "DA130D14_" + hora + "Z_2.MDB");
    QList<ziparchive::EntryInfo> entradas;
    ASSERT_TRUE(ziparchive::listEntries(readFile(archivo), entradas).ok());
    QStringList guardadas;
    for (const auto& e : entradas) guardadas << e.name;
    EXPECT_EQ(guardadas, nombres.mid(2));
    // Each dated when it was taken, the ones kept as they were.
    EXPECT_EQ(entradas.first().modified, inicio.addSecs(2 * 60));
    EXPECT_EQ(entradas.last().modified, inicio.addSecs(6 * 60));
    const QList<CopiaGuardada> c = copiasDe(archivo);
    ASSERT_EQ(c.size(), CopiaAutomatica::kCopias);
    for (int i = 0; i < c.size(); ++i) {
        EXPECT_TRUE(c.at(i).integra);
        EXPECT_EQ(c.at(i).personas, i + 3);
    }
}

TEST(CopiaAutomatica, WhatCannotBeDoneIsToldAndLeavesTheArchive) {
    TempFolder dir;
    const QString bd = baseDeLaInstalacion(dir);
    ASSERT_FALSE(bd.isEmpty());
    const QString noBD = dir.file("DA130D99.MDB", "not a database, not at all, nothing of it");
    const QString bueno = dir.path("bueno.csa");
    const QString carpeta = dir.path("carpeta.csa");
    ASSERT_TRUE(QDir().mkpath(carpeta));
    ASSERT_TRUE(CopiaAutomatica::agregarCopia(bueno, bd, QDateTime::currentDateTime()).ok);
    struct Caso {
        const char* nombre;
        QString archivo, bd, idioma;
        QString mensaje;
    } casos[] = {
        {"archive's folder missing", dir.path("falta/copias.csa"), bd, "C",
         "No se ha podido ejecutar la copia de seguridad automática:\r\nNo se puede escribir el archivo de copias " +
             dir.path("falta/copias.csa") +
             ". Compruebe que su carpeta existe y que puede escribir en ella; mientras tanto no se guardan copias "
             "nuevas."},
        {"archive is a folder", carpeta, bd, "E",
         "Ezin izan da segurtasun-kopia automatikoa exekutatu:\r\nEzin da kopien fitxategi hau idatzi: " + carpeta +
             ". Egiaztatu bere karpeta badagoela eta bertan idatz dezakezula; bitartean ez da kopia berririk "
             "gordetzen."},
        {"database missing", bueno, dir.path("DA130D14X.MDB"), "C", ""},
        {"not a database", bueno, noBD, "E", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QByteArray antes = readFile(c.archivo);
        const auto r = CopiaAutomatica::agregarCopia(c.archivo, c.bd, QDateTime::currentDateTime(), c.idioma);
        EXPECT_FALSE(r.ok);
        if (!c.mensaje.isEmpty()) {
            EXPECT_EQ(r.mensaje, c.mensaje);
        }
        EXPECT_TRUE(r.mensaje.startsWith(c.idioma == "E" ? "Ezin izan da segurtasun-kopia automatikoa exekutatu:\r\n"
                                                          : "No se ha podido ejecutar la copia de seguridad automática:\r\n"))
            << r.mensaje.toStdString();
        EXPECT_TRUE(r.mensaje.contains(QFileInfo(c.bd).fileName()) || r.mensaje.contains(c.archivo))
            << r.mensaje.toStdString();
        EXPECT_EQ(readFile(c.archivo), antes);
    }
    EXPECT_EQ(copiasDe(bueno).size(), 1);
}

// The archive made anew keeps the old one's mode only when the old one was
// this account's: one another account left at the name (with any mode it
// chose) lends it nothing, and the new one is born with the folder's sharing
// (the user's alone, in a folder of the user's).
TEST(CopiaAutomatica, TheNewArchiveTakesTheOldOnesModeOnlyWhenItWasThisAccounts) {
    struct Caso {
        const char* nombre;
        bool ajeno;
        mode_t modo;
        mode_t esperado;
    } casos[] = {
        {"this account's archive", false, 0640, 0640},
        {"another account's archive open to all", true, 0666, 0600},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (c.ajeno && !comoRoot(c.nombre)) continue;
        TempFolder dir;
        const QString bd = baseDeLaInstalacion(dir);
        ASSERT_FALSE(bd.isEmpty());
        const QString archivo = dir.path("copias.csa");
        ASSERT_TRUE(CopiaAutomatica::agregarCopia(archivo, bd, QDateTime::currentDateTime()).ok);
        const QByteArray nombre = QFile::encodeName(archivo);
        ASSERT_EQ(::chmod(nombre.constData(), c.modo), 0);
        if (c.ajeno) {
            ASSERT_EQ(::chown(nombre.constData(), testsupport::kUnprivilegedId, testsupport::kUnprivilegedId), 0);
        }
        const auto r = CopiaAutomatica::agregarCopia(archivo, bd, QDateTime::currentDateTime().addSecs(60));
        ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
        struct stat st {};
        ASSERT_EQ(::stat(nombre.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.esperado) << std::oct << (st.st_mode & 07777);
        EXPECT_EQ(st.st_uid, ::geteuid());
        EXPECT_EQ(copiasDe(archivo).size(), 2);
    }
}

// The copy archived is the one the engine wrote and checked: a copy's name
// made to lead to another file between the run's birth of the copy and the
// engine's open of it adds no copy, and the archive is left as it was.
TEST(CopiaAutomatica, TheCopyArchivedIsTheOneTheEngineWrote) {
    TempFolder dir;
    const QString bd = dir.path("DA130D14.MDB");
    ASSERT_TRUE(QFile::copy(QStringLiteral(GQ_PROGRAM_DIR) + "/DA130D14.MDB", bd));
    agregarPersonas(bd, 100, 3);
    const QString archivo = dir.path("copias.csa");
    ASSERT_TRUE(CopiaAutomatica::agregarCopia(archivo, bd, QDateTime::currentDateTime()).ok);
    const QByteArray antes = readFile(archivo);
    const QString raiz = QDir(dir.path(".")).canonicalPath();
    bool cambiada = false;
    fs::setStepHook([&](const char* paso, const QString& ruta) {
        const QString nombre = QStringLiteral("/DA130D14.MDB");
        if (cambiada || QString::fromLatin1(paso) != u"dao.open" || !ruta.startsWith("/proc/self/fd/") || !ruta.endsWith(nombre))
            return;
        // The copy, in the run's own folder (not the database itself).
        if (QFileInfo(ruta.left(ruta.size() - nombre.size())).symLinkTarget() == raiz) return;
        cambiada = ::rename(QFile::encodeName(ruta).constData(), QFile::encodeName(ruta + ".apartada").constData()) == 0;
    });
    const CopiaAutomatica::Resultado r = CopiaAutomatica::agregarCopia(archivo, bd, QDateTime::currentDateTime().addSecs(1));
    fs::setStepHook(nullptr);
    ASSERT_TRUE(cambiada);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.mensaje.isEmpty());
    EXPECT_EQ(readFile(archivo), antes);
}

TEST(CopiaAutomatica, AnArchiveHeldByAnotherRunIsLeftAfterTheWait) {
    TempFolder dir;
    const QString bd = baseDeLaInstalacion(dir);
    ASSERT_FALSE(bd.isEmpty());
    const QString archivo = dir.path("copias.csa");
    ASSERT_TRUE(CopiaAutomatica::agregarCopia(archivo, bd, QDateTime::currentDateTime()).ok);
    const QByteArray antes = readFile(archivo);
    const int otra = ::open(QFile::encodeName(archivo).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(otra, 0);
    ASSERT_EQ(fs::takeLock(otra, fs::LockKind::Exclusive), 0);
    const auto r = CopiaAutomatica::agregarCopia(archivo, bd, QDateTime::currentDateTime());
    ::close(otra);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensaje, "No se ha podido ejecutar la copia de seguridad automática:\r\nEl archivo de copias " +
                             archivo + " lo está usando otro puesto que hace su propia copia. La copia se hará en el "
                                       "próximo inicio.");
    EXPECT_EQ(readFile(archivo), antes);
}

// The program itself: quiet when all went well, one line in the settings'
// language and status 1 when not, 2 for a wrong call.
TEST(CopiaAutomatica, TheProgramSaysOnlyWhatFailed) {
    TempFolder dir;
    const QString bd = dir.path("trabajo/DA130D14.MDB");
    QDir().mkpath(dir.path("trabajo"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(GQ_PROGRAM_DIR) + "/DA130D14.MDB", bd));
    const QString bien = dir.file("bien.ini", ("[Opciones]\r\nIdioma=E\r\n[CSA]\r\nArchivoCSA=" + dir.path("trabajo/GQ130_2014.csa") +
                                               "\r\n[CSA_AGREGAR]\r\nArchivo=" + bd + "\r\n")
                                                  .toUtf8());
    const QString mal = dir.file("mal.ini", ("[Opciones]\r\nIdioma=E\r\n[CSA]\r\nArchivoCSA=" + dir.path("falta/GQ130_2014.csa") +
                                             "\r\n[CSA_AGREGAR]\r\nArchivo=" + bd + "\r\n")
                                                .toUtf8());
    struct Caso {
        QStringList argumentos;
        int estado;
        QString error;
    } casos[] = {
        {{bien}, 0, ""},
        {{mal},
         1,
         "CSA: Ezin izan da segurtasun-kopia automatikoa exekutatu:\nEzin da kopien fitxategi hau idatzi: " +
             dir.path("falta/GQ130_2014.csa") +
             ". Egiaztatu bere karpeta badagoela eta bertan idatz dezakezula; bitartean ez da kopia berririk "
             "gordetzen.\n"},
        {{}, 2, "usage: CSA <settings file>\n"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.argumentos.join(' ').toStdString());
        QProcess p;
        p.start(QStringLiteral(GQ_PROGRAM_DIR) + "/CSA", c.argumentos);
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), c.estado);
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        // The system's own words go to the log before the user's line.
        if (c.error.isEmpty()) {
            EXPECT_EQ(err, "");
        } else {
            EXPECT_TRUE(err.endsWith(c.error)) << err.toStdString();
        }
        EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
    }
    EXPECT_EQ(copiasDe(dir.path("trabajo/GQ130_2014.csa")).size(), 1);

    // Asked how far it is (as the start asks), it tells it as it goes, and nothing else.
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("GQ130_CSA_AVANCE", "1");
    p.setProcessEnvironment(e);
    p.start(QStringLiteral(GQ_PROGRAM_DIR) + "/CSA", {bien});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    const QStringList lineas = QString::fromLocal8Bit(p.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lineas.isEmpty());
    int antes = -1;
    for (const QString& l : lineas) {
        ASSERT_TRUE(l.startsWith("CSA %: ")) << l.toStdString();
        const int n = l.mid(7).toInt();
        EXPECT_GT(n, antes) << l.toStdString();
        antes = n;
    }
    EXPECT_GE(antes, 90);
    EXPECT_LE(antes, 100);
    EXPECT_EQ(copiasDe(dir.path("trabajo/GQ130_2014.csa")).size(), 2);
}

// The child: one run, killed by itself (SIGKILL, as a power cut would end it)
// when it reaches the step GQ_HIJO_PASO.
TEST(DISABLED_HijoCSA, CortadaEnUnPaso) {
    const QByteArray paso = qgetenv("GQ_HIJO_PASO");
    fs::setStepHook([&](const char* p, const QString&) {
        if (paso == p) ::kill(::getpid(), SIGKILL);
    });
    CopiaAutomatica::agregarCopia(qEnvironmentVariable("GQ_HIJO_ARCHIVO"), qEnvironmentVariable("GQ_HIJO_BD"),
                                  QDateTime::currentDateTime());
}

TEST(CopiaAutomatica, ARunKilledOnItsWayLeavesTheArchiveAsItWas) {
    TempFolder dir;
    const QString bd = baseDeLaInstalacion(dir);
    ASSERT_FALSE(bd.isEmpty());
    const QString archivo = dir.path("copias.csa");
    ASSERT_TRUE(CopiaAutomatica::agregarCopia(archivo, bd, QDateTime::currentDateTime()).ok);
    for (const char* paso : {"csa.copied", "csa.rename"}) {
        SCOPED_TRACE(paso);
        const QByteArray antes = readFile(archivo);
        QProcess hijo;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("GQ_HIJO_PASO", paso);
        e.insert("GQ_HIJO_ARCHIVO", archivo);
        e.insert("GQ_HIJO_BD", bd);
        hijo.setProcessEnvironment(e);
        hijo.setProgram(QCoreApplication::applicationFilePath());
        hijo.setArguments({"--gtest_also_run_disabled_tests", "--gtest_filter=DISABLED_HijoCSA.CortadaEnUnPaso"});
        hijo.start();
        ASSERT_TRUE(hijo.waitForFinished(60000));
        ASSERT_EQ(hijo.exitStatus(), QProcess::CrashExit);  // it was killed where asked
        EXPECT_EQ(readFile(archivo), antes);
        // What it left goes with the next run, which adds its copy.
        EXPECT_GT(QDir(dir.path("")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 2);
        ASSERT_TRUE(CopiaAutomatica::agregarCopia(archivo, bd, QDateTime::currentDateTime()).ok);
        EXPECT_EQ(QDir(dir.path("")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  (QStringList{"copias.csa", "DA130D14.MDB"}));
    }
    EXPECT_EQ(copiasDe(archivo).size(), 3);
}

// One byte flipped in the middle of the stored bytes of the entry `nombre`
// (its checksum no longer matches what comes out).
void danarEntrada(const QString& archivo, const QString& nombre) {
    QByteArray bytes = readFile(archivo);
    auto num = [&](qsizetype at, int n) {
        quint32 v = 0;
        for (int i = n - 1; i >= 0; --i) v = (v << 8) | quint8(bytes.at(at + i));
        return qsizetype(v);
    };
    for (qsizetype at = 0; bytes.mid(at, 4) == QByteArray("PK\x03\x04", 4);) {
        const qsizetype largo = num(at + 18, 4), nombreLargo = num(at + 26, 2), extra = num(at + 28, 2);
        const qsizetype datos = at + 30 + nombreLargo + extra;
        if (bytes.mid(at + 30, nombreLargo) == nombre.toUtf8()) {
            bytes[datos + largo / 2] = char(bytes.at(datos + largo / 2) ^ 0x5a);
            testsupport::writeFile(archivo, bytes);
            return;
        }
        at = datos + largo;
    }
    ADD_FAILURE() << "no entry " << nombre.toStdString();
}

// A copy that no longer reads back (its stored bytes changed) is dropped and
// said by its name; the run still adds its own, and the archive keeps the
// five latest copies that can be restored.
TEST(CopiaAutomatica, ADamagedCopyIsDroppedSaidAndNeverBlocksTheNextOne) {
    for (int danada : {4, 2, 0}) {
        SCOPED_TRACE(danada);
        TempFolder dir;
        const QString bd = baseDeLaInstalacion(dir);
        ASSERT_FALSE(bd.isEmpty());
        const QString archivo = dir.path("copias.csa");
        const QDateTime inicio(QDate(2015, 4, 1), QTime(9, 30));
        QStringList nombres;
        for (int i = 0; i < CopiaAutomatica::kCopias; ++i) {
            agregarPersonas(bd, i * 10, 1);
            const auto r = CopiaAutomatica::agregarCopia(archivo, bd, inicio.addSecs(i * 60));
            ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
            nombres << r.entrada;
        }
        const QString mala = nombres.at(danada);
        danarEntrada(archivo, mala);
        for (const char* idioma : {"C", "E"}) {
            SCOPED_TRACE(idioma);
            const auto r = CopiaAutomatica::agregarCopia(archivo, bd, QDateTime::currentDateTime(), idioma);
            ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
            const QString aviso =
                *idioma == 'E' ? archivo + " kopien fitxategiko " + mala +
                                     " kopia hondatuta zegoen, eta ezingo litzateke berreskuratu: baztertu egin da, "
                                     "eta kopia berria gehitu da."
                               : "La copia " + mala + " del archivo de copias " + archivo +
                                     " estaba dañada y no se podría recuperar: se ha descartado y se ha añadido la "
                                     "copia nueva.";
            if (*idioma == 'C') {
                EXPECT_EQ(r.descartadas, QStringList{mala});
                EXPECT_EQ(r.mensaje, aviso);
            } else {
                EXPECT_TRUE(r.descartadas.isEmpty());  // said once: it is gone
                EXPECT_EQ(r.mensaje, "");
            }
            nombres.removeAll(mala);
            nombres << r.entrada;
        }
        const QList<CopiaGuardada> c = copiasDe(archivo);
        QStringList guardadas;
        for (const CopiaGuardada& g : c) {
            EXPECT_TRUE(g.integra) << g.nombre.toStdString();
            guardadas << g.nombre;
        }
        EXPECT_EQ(guardadas, nombres.mid(nombres.size() - CopiaAutomatica::kCopias));
    }
}

// The archive's name as the user's own link: the copies go where it leads,
// to a file there or to a name not made yet, and the link stays. A link a
// co-worker could have put (in a folder others write, not this account's)
// is refused and named, and nothing is made where it leads.
TEST(CopiaAutomatica, TheUsersOwnLinkAtTheArchivesNameIsFollowedAndAStrangersRefused) {
    struct Caso {
        const char* nombre;
        bool existe;        // the file it leads to is there before
        bool relativo;      // the link's text is relative to its folder
        bool ajeno;         // put by another account in a folder others write
    } casos[] = {
        {"to an existing archive", true, false, false},
        {"to a name not made yet", false, false, false},
        {"relative, to a name not made yet", false, true, false},
        {"another account's link in a shared folder", true, false, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (c.ajeno && !comoRoot(c.nombre)) continue;
        TempFolder dir;
        const QString bd = baseDeLaInstalacion(dir);
        ASSERT_FALSE(bd.isEmpty());
        ASSERT_TRUE(QDir().mkpath(dir.path("otro/disco")));
        ASSERT_TRUE(QDir().mkpath(dir.path("trabajo")));
        if (c.ajeno) { ASSERT_EQ(::chmod(QFile::encodeName(dir.path("trabajo")).constData(), 0777), 0); }
        const QString destino = dir.path("otro/disco/copias.csa");
        if (c.existe) { ASSERT_TRUE(CopiaAutomatica::agregarCopia(destino, bd, QDateTime::currentDateTime()).ok); }
        const QByteArray antes = readFile(destino);
        const QString enlace = dir.path("trabajo/GQ130_2014.csa");
        ASSERT_EQ(::symlink(QFile::encodeName(c.relativo ? "../otro/disco/copias.csa" : destino).constData(),
                            QFile::encodeName(enlace).constData()),
                  0);
        if (c.ajeno) {
            ASSERT_EQ(::lchown(QFile::encodeName(enlace).constData(), testsupport::kUnprivilegedId,
                               testsupport::kUnprivilegedId),
                      0);
        }
        const auto r = CopiaAutomatica::agregarCopia(enlace, bd, QDateTime::currentDateTime().addSecs(60));
        EXPECT_TRUE(QFileInfo(enlace).isSymLink());
        EXPECT_EQ(QDir(dir.path("trabajo")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                  QStringList{"GQ130_2014.csa"});
        if (c.ajeno) {
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.mensaje.contains("No se ha seguido el enlace " + enlace)) << r.mensaje.toStdString();
            EXPECT_EQ(readFile(destino), antes);
            continue;
        }
        ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
        const QList<CopiaGuardada> copias = copiasDe(destino);
        ASSERT_EQ(copias.size(), c.existe ? 2 : 1);
        EXPECT_EQ(copias.last().nombre, r.entrada);
        EXPECT_EQ(QDir(dir.path("otro/disco")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{"copias.csa"});
    }
}

// A database another tool put in WAL mode, its last commits only in its log:
// the copy holds them, and is one whole file that opens by itself.
TEST(CopiaAutomatica, ADatabaseInWalModeIsCopiedWithWhatOnlyItsLogHolds) {
    TempFolder dir;
    const QString bd = baseDeLaInstalacion(dir);
    ASSERT_FALSE(bd.isEmpty());
    QFile(bd).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    agregarPersonas(bd, 0, 3);
    sqlite3* otra = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(bd).constData(), &otra, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(otra, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(otra,
                           "INSERT INTO PERSONAS (NIF, NOMBRE) VALUES ('90000001W', 'En el registro'), "
                           "('90000002W', 'También')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    ASSERT_GT(QFileInfo(bd + "-wal").size(), 0);
    const auto r = CopiaAutomatica::agregarCopia(dir.path("copias.csa"), bd, QDateTime::currentDateTime());
    sqlite3_close(otra);
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    const QList<CopiaGuardada> c = copiasDe(dir.path("copias.csa"));
    ASSERT_EQ(c.size(), 1);
    EXPECT_TRUE(c.first().integra);
    EXPECT_EQ(c.first().personas, 5);
    QByteArray datos;
    ASSERT_TRUE(ziparchive::readBack(readFile(dir.path("copias.csa")), r.entrada, datos).ok());
    EXPECT_EQ(datos.at(18), 1) << "the copy is in the rollback-journal mode";
}

// A run that fails, through the start: its box, once, in the user's
// language, naming the file; the start goes on.
class ManejadorAlAviso : public ui::ScriptedHandler {
public:
    std::function<void()> alPrimero;
    ui::Answer messageBox(const ui::MessageRequest& r) override {
        if (alPrimero) std::exchange(alPrimero, nullptr)();
        return ScriptedHandler::messageBox(r);
    }
};

class ConversorQueDaPaso : public ConversorBDProvisional {
public:
    std::function<void()> tras;
    std::optional<long> lngVersionBD(const QString& rutaBD) override {
        const std::optional<long> v = ConversorBDProvisional::lngVersionBD(rutaBD);
        if (tras && rutaBD.endsWith("DA130D14.MDB")) std::exchange(tras, nullptr)();
        return v;
    }
};

TEST(CopiaAutomatica, AFailedRunIsToldAtTheStartInTheUsersLanguageAndTheStartGoesOn) {
    enum class Prep { BDRetenida, ArchivoRetenido, ArchivoNoEscribible };
    struct Caso {
        const char* nombre;
        Prep prep;
        const char* castellano;
        const char* euskera;
    } casos[] = {
        {"database held by another workstation", Prep::BDRetenida, "está en uso en otro puesto",
         "beste lanpostu batean erabiltzen ari dira"},
        {"archive held by another run", Prep::ArchivoRetenido, "lo está usando otro puesto que hace su propia copia",
         "kopien fitxategia erabiltzen ari da bere kopia egiteko"},
        {"archive unwritable", Prep::ArchivoNoEscribible, "No se puede escribir el archivo de copias",
         "Ezin da kopien fitxategi hau idatzi"},
    };
    for (const Caso& c : casos) {
        for (const char* idioma : {"C", "E"}) {
            SCOPED_TRACE(std::string(c.nombre) + " " + idioma);
            InstalacionConCSA inst;
            win::profile::writeString(inst.ini(), "Opciones", "Idioma", idioma);
            std::shared_ptr<dao::Database> retenida;
            const QString fichero = c.prep == Prep::BDRetenida ? inst.bd() : inst.archivo();
            int otraCopia = -1;
            if (c.prep == Prep::ArchivoRetenido) {
                ASSERT_TRUE(CopiaAutomatica::agregarCopia(inst.archivo(), inst.bd(), QDateTime::currentDateTime()).ok);
                otraCopia = ::open(QFile::encodeName(inst.archivo()).constData(), O_RDWR | O_CLOEXEC);
                ASSERT_GE(otraCopia, 0);
                ASSERT_EQ(fs::takeLock(otraCopia, fs::LockKind::Exclusive), 0);
            }
            const auto soltar = qScopeGuard([&] {
                if (otraCopia >= 0) ::close(otraCopia);
            });
            if (c.prep == Prep::ArchivoNoEscribible) { ASSERT_TRUE(QDir().mkpath(inst.archivo())); }
            const QByteArray antes = readFile(inst.archivo());

            GQ130_MAIN::Servicios servicios;
            servicios.ventanaPrincipal = std::make_shared<VentanaCSA>();
            // Another workstation takes the database once the start has read its version.
            if (c.prep == Prep::BDRetenida)
                servicios.crearConversor = [&] {
                    auto conversor = std::make_unique<ConversorQueDaPaso>();
                    conversor->tras = [&] { retenida = dao::DBEngine().OpenDatabase(inst.bd(), true); };
                    return std::unique_ptr<ConversorBD>(std::move(conversor));
                };
            GQ130_MAIN principal(inst.programa, inst.local, servicios);
            ManejadorAlAviso h;
            ui::ScopedHandler scope(h);
            // The other workstation lets the database go while the user reads.
            h.alPrimero = [&] { retenida.reset(); };
            h.answerMessage(ui::Answer::OK, fichero);
            EXPECT_TRUE(principal.Main());
            principal.LiberarObjetosGlobales();
            ASSERT_EQ(h.messages().size(), 1u);
            const ui::MessageRequest& m = h.messages().front();
            EXPECT_EQ(m.title, *idioma == 'E' ? "Segurtasun-kopia" : "Copia de seguridad");
            EXPECT_TRUE(m.text.startsWith(*idioma == 'E' ? "Ezin izan da segurtasun-kopia automatikoa exekutatu:\r\n"
                                                         : "No se ha podido ejecutar la copia de seguridad automática:\r\n"))
                << m.text.toStdString();
            EXPECT_TRUE(m.text.contains(QString::fromUtf8(*idioma == 'E' ? c.euskera : c.castellano)))
                << m.text.toStdString();
            EXPECT_EQ(readFile(inst.archivo()), antes);
        }
    }
}

}  // namespace

namespace {

// The README's lines that restore a copy, as written there.
QString lineasDeRestauracion() {
    const QString readme = QString::fromUtf8(readFile(QStringLiteral(GQ_SOURCE_DIR) + "/README.md"));
    const qsizetype desde = readme.indexOf("To restore a copy");
    const qsizetype hasta = readme.indexOf("\n## ", desde);
    QStringList lineas;
    for (const QString& l : readme.mid(desde, hasta - desde).split('\n'))
        if (l.startsWith("    ")) lineas << l.mid(4);
    return lineas.join('\n');
}

// `bd` as a program killed in the middle of a write leaves it, into `a`
// (the database and its journal, or its log, as they stand while the writer
// has put part of its change into the database and not ended it): `filas`
// rows more that the journal will take back, and in a log, `filas` rows
// committed that only the log holds.
void dejarCortadaEnEscritura(const QString& bd, bool wal, const QString& a) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(bd).constData(), &db), SQLITE_OK);
    auto ejecutar = [&](const QString& sql) {
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK) << error;
    };
    ejecutar(wal ? "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0" : "PRAGMA journal_mode=DELETE");
    ejecutar("PRAGMA cache_size=5");
    auto insertar = [&](int desde) {
        for (int i = desde; i < desde + 400; ++i)
            ejecutar(QString("INSERT INTO PERSONAS (NIF, NOMBRE) VALUES ('%1Z', '%2')")
                         .arg(i, 8, 10, QChar('0'))
                         .arg(QString(200, QChar('a' + i % 26))));
    };
    if (wal) insertar(500000);  // committed, in the log alone
    ejecutar("BEGIN");
    insertar(600000);
    for (const char* resto : {"", "-journal", "-wal", "-shm"}) {
        const QString f = bd + resto;
        if (QFileInfo::exists(f)) {
            ASSERT_TRUE(QFile::copy(f, a + "/" + QFileInfo(f).fileName())) << f.toStdString();
        }
    }
    ejecutar("ROLLBACK");
    sqlite3_close(db);
}

}  // namespace

// A restore done by the README's lines where the program was killed in a
// write: the journal or log of the database replaced goes with it, and the
// restored database holds exactly the copy's rows; the database replaced,
// kept in a folder of its own, still opens whole with its own. Done a second
// time in the same folder (the restored database used, then replaced), the
// second database kept opens with its own rows too: no journal of the first
// restore is taken for its own.
TEST(CopiaAutomatica, TheReadmesRestoreAfterACrashKeepsWhatItRestores) {
    const QString lineas = lineasDeRestauracion();
    ASSERT_TRUE(lineas.contains("unzip -p GQ130_2014.csa DA130D14_20150401_073000_123Z.MDB > DA130D14.MDB"))
        << lineas.toStdString();
    for (int vez = 0; vez < 10; ++vez) {
        const bool wal = vez % 2 == 1;
        SCOPED_TRACE(testing::Message() << vez << (wal ? " log" : " journal"));
        TempFolder dir;
        const QString bd = baseDeLaInstalacion(dir);
        ASSERT_FALSE(bd.isEmpty());
        agregarPersonas(bd, 0, 20 + vez);
        const int enLaCopia = contarPersonas(bd);
        const auto r = CopiaAutomatica::agregarCopia(dir.path("GQ130_2014.csa"), bd, QDateTime::currentDateTime());
        ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
        agregarPersonas(bd, 1000, 7);
        const int antes = contarPersonas(bd);
        const QString cortada = dir.path("cortada");
        ASSERT_TRUE(QDir().mkpath(cortada));
        dejarCortadaEnEscritura(bd, wal, cortada);
        ASSERT_TRUE(QFileInfo::exists(cortada + (wal ? "/DA130D14.MDB-wal" : "/DA130D14.MDB-journal")));
        ASSERT_TRUE(QFile::copy(dir.path("GQ130_2014.csa"), cortada + "/GQ130_2014.csa"));

        QString guion = lineas;
        guion.replace("~/.local/share/gq130/GQ130_2014", "'" + cortada + "'");
        guion.replace("DA130D14_20150401_073000_123Z.MDB", r.entrada);
        auto restaurar = [&] {
            QProcess bash;
            bash.start("bash", {"-e", "-c", guion});
            ASSERT_TRUE(bash.waitForFinished(60000));
            ASSERT_EQ(bash.exitCode(), 0) << bash.readAllStandardError().toStdString();
        };
        auto guardadas = [&] { return QDir(cortada).entryList({"DA130D14.MDB.antes.*"}, QDir::Dirs); };
        restaurar();

        // Opened as the next start opens it.
        EXPECT_EQ(contarPersonas(cortada + "/DA130D14.MDB"), enLaCopia);
        auto db = dao::DBEngine().OpenDatabase(cortada + "/DA130D14.MDB", false, true);
        auto rs = db->OpenRecordset("PRAGMA integrity_check", dao::dbOpenSnapshot);
        EXPECT_EQ(rs->value(0).toString(), "ok");
        rs->Close();
        db->Close();
        const QStringList primera = guardadas();
        ASSERT_EQ(primera.size(), 1);

        // The restored database used, then restored over once more.
        agregarPersonas(cortada + "/DA130D14.MDB", 2000, 3);
        restaurar();
        EXPECT_EQ(contarPersonas(cortada + "/DA130D14.MDB"), enLaCopia);
        QStringList segunda = guardadas();
        ASSERT_EQ(segunda.size(), 2);
        segunda.removeAll(primera.first());
        EXPECT_EQ(contarPersonas(cortada + "/" + segunda.first() + "/DA130D14.MDB"), enLaCopia + 3);
        EXPECT_EQ(contarPersonas(cortada + "/" + primera.first() + "/DA130D14.MDB"), wal ? antes + 400 : antes);
    }
}

// A run the start stopped waiting for still has its failure told: at the
// next start, once, in the user's language.
TEST(CopiaAutomatica, ARunTheStartStoppedWaitingForIsToldAtTheNextStartOnce) {
    for (const char* idioma : {"C", "E"}) {
        SCOPED_TRACE(idioma);
        InstalacionConCSA inst;
        win::profile::writeString(inst.ini(), "Opciones", "Idioma", idioma);
        ASSERT_TRUE(inst.arrancar());
        ASSERT_EQ(copiasDe(inst.archivo()).size(), 1);
        const QByteArray antes = readFile(inst.archivo());
        // Another workstation's run holds the archive past the run's wait: the run fails.
        const int otra = ::open(QFile::encodeName(inst.archivo()).constData(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(otra, 0);
        ASSERT_EQ(fs::takeLock(otra, fs::LockKind::Exclusive), 0);
        {
            GQ130_MAIN::Servicios servicios;
            servicios.ventanaPrincipal = std::make_shared<VentanaCSA>();
            GQ130_MAIN principal(inst.programa, inst.local, servicios);
            ui::ScriptedHandler h;
            ui::ScopedHandler scope(h);
            h.stopWaitingAt(0);
            ASSERT_TRUE(principal.Main());
            principal.LiberarObjetosGlobales();
            EXPECT_EQ(h.waits().size(), 1u);
            EXPECT_TRUE(h.messages().empty());
        }
        // The run goes on by itself and ends.
        const QString resultado = inst.local + "/CSA_RESULTADO.TXT";
        for (int i = 0; i < 300 && !QFileInfo::exists(resultado); ++i) QThread::msleep(50);
        ::close(otra);
        ASSERT_TRUE(QFileInfo::exists(resultado));
        EXPECT_EQ(readFile(inst.archivo()), antes);

        for (int vez = 0; vez < 2; ++vez) {
            SCOPED_TRACE(vez);
            GQ130_MAIN::Servicios servicios;
            servicios.ventanaPrincipal = std::make_shared<VentanaCSA>();
            GQ130_MAIN principal(inst.programa, inst.local, servicios);
            ui::ScriptedHandler h;
            ui::ScopedHandler scope(h);
            if (vez == 0) h.answerMessage(ui::Answer::OK, inst.archivo());
            ASSERT_TRUE(principal.Main());
            principal.LiberarObjetosGlobales();
            ASSERT_EQ(h.messages().size(), vez == 0 ? 1u : 0u);
            if (vez == 0) {
                const QString& t = h.messages().front().text;
                EXPECT_TRUE(t.contains(*idioma == 'E' ? "abiarazteak itxaron gabe utzi zuena, honela amaitu zen:\r\n"
                                                      : "que el inicio dejó de esperar, terminó así:\r\n"))
                    << t.toStdString();
                EXPECT_TRUE(t.contains(*idioma == 'E' ? "kopia egiteko" : "lo está usando otro puesto")) << t.toStdString();
                EXPECT_EQ(h.messages().front().title, *idioma == 'E' ? "Segurtasun-kopia" : "Copia de seguridad");
            }
            EXPECT_FALSE(QFileInfo::exists(resultado));
        }
        // The later starts made their copies.
        EXPECT_EQ(copiasDe(inst.archivo()).size(), 3);
    }
}

namespace {

// An entry put into an archive by something else than the program.
struct EntradaAjena {
    QByteArray nombre;  // its bytes as the archive holds them
    QByteArray datos;
    QDateTime fecha;
};

void agregarAjenas(const QString& archivo, const QList<EntradaAjena>& ajenas) {
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(archivo).constData(), 0, &error);
    ASSERT_NE(za, nullptr) << error;
    for (const EntradaAjena& e : ajenas) {
        zip_source_t* src = zip_source_buffer(za, e.datos.constData(), zip_uint64_t(e.datos.size()), 0);
        const zip_int64_t i = zip_file_add(za, e.nombre.constData(), src, ZIP_FL_ENC_GUESS);
        ASSERT_GE(i, 0) << zip_strerror(za) << " " << e.nombre.toStdString();
        zip_set_file_compression(za, zip_uint64_t(i), ZIP_CM_DEFLATE, 9);
        if (e.fecha.isValid()) zip_file_set_mtime(za, zip_uint64_t(i), time_t(e.fecha.toSecsSinceEpoch()), 0);
    }
    ASSERT_EQ(zip_close(za), 0);
}

// The entries' names as the archive at `archivo` holds them, in its order.
QList<QByteArray> nombresCrudos(const QString& archivo) {
    QList<QByteArray> out;
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) return out;
    QList<ziparchive::EntryInfo> entradas;
    EXPECT_TRUE(ziparchive::listArchive(f.handle(), entradas).ok());
    for (const auto& e : entradas) out << e.rawName;
    return out;
}

// The archive of five copies of `bd` taken a minute apart from `inicio`: their names.
QStringList cincoCopias(const QString& archivo, const QString& bd, const QDateTime& inicio) {
    QStringList nombres;
    for (int i = 0; i < CopiaAutomatica::kCopias; ++i) {
        agregarPersonas(bd, i * 10, 1);
        const auto r = CopiaAutomatica::agregarCopia(archivo, bd, inicio.addSecs(i * 60));
        EXPECT_TRUE(r.ok) << r.mensaje.toStdString();
        nombres << r.entrada;
    }
    return nombres;
}

}  // namespace

// The archive keeps this database's newest copies, recognised by name and
// time: whatever else is in it (other names, a copy dated other than its
// name, a text under a copy's name, a bomb, names in bytes that are not
// UTF-8, thousands of tiny entries) is not counted, is set aside once, as it
// was, into an archive beside it that the message names, and is not met again.
TEST(CopiaAutomatica, WhatIsNotThisDatabasesCopiesIsSetAsideOnceAndNamed) {
    TempFolder dir;
    const QString bd = baseDeLaInstalacion(dir);
    ASSERT_FALSE(bd.isEmpty());
    const QString archivo = dir.path("GQ130_2014.csa");
    const QDateTime inicio(QDate(2015, 4, 1), QTime(9, 30));
    const QStringList copias = cincoCopias(archivo, bd, inicio);
    const QDateTime ahora = inicio.addSecs(3600);
    QList<EntradaAjena> ajenas = {
        {"ZZ_1", "uno", inicio},
        {"ZZ_2.txt", "dos", ahora},
        {"notas.txt", "notas", inicio},
        // A copy's name and time, but no database.
        {"DA130D14_20150401_095900_000.MDB", "texto", inicio.addSecs(29 * 60)},
        // A copy's name dated other than its name.
        {"DA130D14_20150401_095800_000.MDB", readFile(bd), inicio.addDays(-3)},
        {"cero", QByteArray(64 << 20, '\0'), inicio},
        {QByteArray("\xC0\xAF", 2), "sobrelargo", inicio},
        {QByteArray("a\xED\xA0\x80z", 5), "mitad", inicio},
        {QByteArray("\xFF\xFE.MDB", 6), "latino", inicio},
    };
    for (int i = 0; i < 10000; ++i) ajenas.append({QByteArray("m/") + QByteArray::number(i), "x", inicio});
    agregarAjenas(archivo, ajenas);

    const auto r = CopiaAutomatica::agregarCopia(archivo, bd, ahora);
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    // The four newest copies and the new one, nothing else.
    QList<QByteArray> esperadas;
    for (const QString& c : copias.mid(1)) esperadas << c.toUtf8();
    esperadas << r.entrada.toUtf8();
    EXPECT_EQ(nombresCrudos(archivo), esperadas);
    const QList<CopiaGuardada> c = copiasDe(archivo);
    ASSERT_EQ(c.size(), CopiaAutomatica::kCopias);
    for (const CopiaGuardada& g : c) EXPECT_TRUE(g.integra) << g.nombre.toStdString();

    // Set aside as they were, their names' bytes kept, in one archive beside it.
    EXPECT_EQ(r.apartadas, ajenas.size());
    const QString apartado = dir.path("GQ130_2014_apartadas_20150401_103000.zip");
    EXPECT_EQ(r.apartado, apartado);
    QList<QByteArray> nombres;
    for (const EntradaAjena& e : ajenas) nombres << e.nombre;
    EXPECT_EQ(nombresCrudos(apartado), nombres);
    QList<ziparchive::EntryCheck> leidas;
    QFile f(apartado);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ASSERT_TRUE(ziparchive::checkEntries(f.handle(), {4, 5}, leidas).ok());
    ASSERT_EQ(leidas.size(), 2);
    EXPECT_TRUE(leidas[0].intact && leidas[1].intact);
    EXPECT_EQ(leidas[1].info.size, 64 << 20);
    EXPECT_EQ(leidas[0].info.modified, ajenas[4].fecha);
    // Named in the box, the many counted.
    EXPECT_TRUE(r.mensaje.startsWith("El archivo de copias " + archivo + " guardaba 10009 entradas que no son copias "
                                     "de la base de datos hechas por el programa: \"ZZ_1\", \"ZZ_2.txt\", "))
        << r.mensaje.toStdString();
    EXPECT_TRUE(r.mensaje.contains(" y 9999 más. Se han apartado, tal como estaban, en el archivo " + apartado))
        << r.mensaje.toStdString();

    // The next run meets only its copies, and says nothing.
    const auto otra = CopiaAutomatica::agregarCopia(archivo, bd, ahora.addSecs(60));
    ASSERT_TRUE(otra.ok) << otra.mensaje.toStdString();
    EXPECT_EQ(otra.mensaje, "");
    EXPECT_EQ(otra.apartadas, 0);
    EXPECT_EQ(copiasDe(archivo).size(), CopiaAutomatica::kCopias);
    EXPECT_EQ(QDir(dir.path("")).entryList({"*apartadas*"}), QStringList{QFileInfo(apartado).fileName()});
}

// Entries named in bytes that are not UTF-8 never stop a run: 3 runs, each
// with one such name more.
TEST(CopiaAutomatica, NamesInAnyBytesNeverStopARun) {
    TempFolder dir;
    const QString bd = baseDeLaInstalacion(dir);
    ASSERT_FALSE(bd.isEmpty());
    const QString archivo = dir.path("GQ130_2014.csa");
    const QDateTime inicio(QDate(2015, 4, 1), QTime(9, 30));
    cincoCopias(archivo, bd, inicio);
    const QByteArray nombres[] = {QByteArray("\xC0\xAF", 2), QByteArray("\xED\xA0\x80", 3), QByteArray("x\x80y", 3)};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        agregarAjenas(archivo, {{nombres[i], "z", inicio}});
        const auto r = CopiaAutomatica::agregarCopia(archivo, bd, inicio.addSecs(3600 + i * 60));
        ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
        EXPECT_EQ(nombresCrudos(archivo).last(), r.entrada.toUtf8());
        EXPECT_EQ(r.apartadas, 1);
        EXPECT_EQ(nombresCrudos(r.apartado), QList<QByteArray>{nombres[i]});
        // Named in the box byte by byte where it is no text.
        const char* visibles[] = {"\"\\xC0\\xAF\"", "\"\\xED\\xA0\\x80\"", "\"x\\x80y\""};
        EXPECT_TRUE(r.mensaje.contains(visibles[i])) << r.mensaje.toStdString();
    }
}

// One byte of one central-directory record changed (its checksum): the
// archive as a whole no longer reads, but the sound copies in it are kept,
// the one that no longer matches dropped, and the box says which.
TEST(CopiaAutomatica, ADamagedCentralDirectoryNeverCostsTheSoundCopies) {
    for (int danada : {4, 2, 0}) {
        SCOPED_TRACE(danada);
        TempFolder dir;
        const QString bd = baseDeLaInstalacion(dir);
        ASSERT_FALSE(bd.isEmpty());
        const QString archivo = dir.path("GQ130_2014.csa");
        const QDateTime inicio(QDate(2015, 4, 1), QTime(9, 30));
        const QStringList copias = cincoCopias(archivo, bd, inicio);
        // The record's checksum (16 bytes into it).
        QByteArray bytes = readFile(archivo);
        qsizetype en = -1;
        for (int i = 0; i <= danada; ++i) en = bytes.indexOf(QByteArray("PK\x01\x02", 4), en + 1);
        ASSERT_GT(en, 0);
        ASSERT_EQ(bytes.mid(en + 46, copias.at(danada).size()), copias.at(danada).toUtf8());
        bytes[en + 16] = char(bytes.at(en + 16) ^ 0x01);
        testsupport::writeFile(archivo, bytes);
        QStringList sanas = copias;
        sanas.removeAt(danada);
        const QStringList guardar = sanas.mid(sanas.size() - (CopiaAutomatica::kCopias - 1));

        const auto r = CopiaAutomatica::agregarCopia(archivo, bd, inicio.addSecs(3600), "C");
        ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
        EXPECT_EQ(r.descartadas, QStringList{copias.at(danada)});
        EXPECT_TRUE(r.mensaje.startsWith("El índice del archivo de copias " + archivo +
                                         " estaba dañado. Se han conservado las copias que se podían leer (" +
                                         guardar.join(", ") + ") y se ha añadido la copia nueva.\r\nLa copia " +
                                         copias.at(danada)))
            << r.mensaje.toStdString();
        QStringList guardadas;
        for (const CopiaGuardada& g : copiasDe(archivo)) {
            EXPECT_TRUE(g.integra);
            guardadas << g.nombre;
        }
        EXPECT_EQ(guardadas, guardar + QStringList{r.entrada});
    }
}

// In a sticky network folder (3770) the archive is the account's that made
// it: another account's run cannot replace it and says so, naming that
// account and the mend, before any work; the archive stays as it was. The
// archive's own account goes on adding its copies.
TEST(CopiaAutomatica, InAStickyFolderAnotherAccountsArchiveIsToldAsSuch) {
    if (!comoRoot("sticky folder, two accounts")) return;
    TempFolder dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path("")).constData(), 0711), 0);
    const QString red = dir.path("red");
    ASSERT_TRUE(QDir().mkpath(red));
    const gid_t grupo = 65534;
    ASSERT_EQ(::chown(QFile::encodeName(red).constData(), 0, grupo), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(red).constData(), 03770), 0);
    const QString bd = red + "/DA130D14.MDB";
    ASSERT_TRUE(QFile::copy(QStringLiteral(GQ_PROGRAM_DIR) + "/DA130D14.MDB", bd));
    ASSERT_EQ(::chown(QFile::encodeName(bd).constData(), 0, grupo), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(bd).constData(), 0660), 0);
    const QString archivo = red + "/GQ130_2014.csa";

    // One run as the account `uid`: its message (empty when all went well), "!" when it failed.
    auto correr = [&](uid_t uid, const QDateTime& momento, const char* idioma) {
        int tubo[2];
        EXPECT_EQ(::pipe(tubo), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(tubo[0]);
            if (::setgroups(0, nullptr) != 0 || ::setresgid(grupo, grupo, grupo) != 0 || ::setresuid(uid, uid, uid) != 0)
                ::_exit(3);
            const auto r = CopiaAutomatica::agregarCopia(archivo, bd, momento, idioma);
            const QByteArray m = (r.ok ? QString() : "!" + r.mensaje).toUtf8();
            if (::write(tubo[1], m.constData(), size_t(m.size())) != m.size()) ::_exit(4);
            ::_exit(0);
        }
        ::close(tubo[1]);
        QByteArray m;
        char b[4096];
        for (ssize_t n; (n = ::read(tubo[0], b, sizeof b)) > 0;) m.append(b, n);
        ::close(tubo[0]);
        int estado = 0;
        ::waitpid(pid, &estado, 0);
        EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << estado;
        return QString::fromUtf8(m);
    };
    const QDateTime inicio(QDate(2015, 4, 1), QTime(9, 30));
    ASSERT_EQ(correr(65534, inicio, "C"), "");
    for (int vez = 0; vez < 4; ++vez) {
        SCOPED_TRACE(vez);
        const QByteArray antes = readFile(archivo);
        const char* idioma = vez % 2 ? "E" : "C";
        const QString dicho = correr(65533, inicio.addSecs(60 + vez * 60), idioma);
        EXPECT_TRUE(dicho.startsWith("!"));
        EXPECT_TRUE(dicho.contains(vez % 2 ? "kopien fitxategia 'nobody' kontuarena da" : "es de la cuenta 'nobody'"))
            << dicho.toStdString();
        EXPECT_TRUE(dicho.contains("chmod -t " + red)) << dicho.toStdString();
        EXPECT_EQ(readFile(archivo), antes);
        // The archive's own account still adds its copy.
        EXPECT_EQ(correr(65534, inicio.addSecs(90 + vez * 60), idioma), "");
    }
    EXPECT_EQ(copiasDe(archivo).size(), CopiaAutomatica::kCopias);
    // Nothing of the refused runs' work is left.
    EXPECT_EQ(QDir(red).entryList({"~GQ130-*", ".~*"}, QDir::AllEntries | QDir::Hidden), QStringList());
}

// The archive's name the user's link to a disk with room for the copy but
// not for the new archive, and the start not waiting for the run: the disk
// full is told at the next start, once, in the user's language.
TEST(CopiaAutomatica, ADiskFullTheStartDidNotWaitForIsToldAtTheNextStart) {
    if (!comoRoot("a small disk of its own")) return;
    for (const char* idioma : {"C", "E"}) {
        SCOPED_TRACE(idioma);
        InstalacionConCSA inst;
        const QString disco = inst.dir.path("disco");
        ASSERT_TRUE(QDir().mkpath(disco));
        if (::mount("tmpfs", QFile::encodeName(disco).constData(), "tmpfs", 0, "size=12m,mode=0700") != 0) {
            std::cout << "[ skipped ] no small disk can be mounted here\n";
            return;
        }
        const auto desmontar = qScopeGuard([&] { ::umount2(QFile::encodeName(disco).constData(), MNT_DETACH); });
        win::profile::writeString(inst.ini(), "Opciones", "Idioma", idioma);
        // About 8 MB that hardly pack: the copy fits, the archive beside it does not.
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(QFile::encodeName(inst.bd()).constData(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db,
                                   "CREATE TABLE RELLENO (B BLOB); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT "
                                   "i + 1 FROM n WHERE i < 2000) INSERT INTO RELLENO SELECT randomblob(4000) FROM n;",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(db);
        }
        ASSERT_TRUE(QFile::link(disco + "/GQ130_2014.csa", inst.archivo()));
        {
            GQ130_MAIN::Servicios servicios;
            servicios.ventanaPrincipal = std::make_shared<VentanaCSA>();
            GQ130_MAIN principal(inst.programa, inst.local, servicios);
            ui::ScriptedHandler h;
            ui::ScopedHandler scope(h);
            h.stopWaitingAt(0);
            ASSERT_TRUE(principal.Main());
            principal.LiberarObjetosGlobales();
            EXPECT_EQ(h.waits().size(), 1u);
            EXPECT_TRUE(h.messages().empty());
        }
        const QString resultado = inst.local + "/CSA_RESULTADO.TXT";
        for (int i = 0; i < 600 && !QFileInfo::exists(resultado); ++i) QThread::msleep(50);
        ASSERT_TRUE(QFileInfo::exists(resultado));
        for (int vez = 0; vez < 2; ++vez) {
            SCOPED_TRACE(vez);
            // The disk stays full for the next start's own run too: it waits for it.
            GQ130_MAIN::Servicios servicios;
            servicios.ventanaPrincipal = std::make_shared<VentanaCSA>();
            GQ130_MAIN principal(inst.programa, inst.local, servicios);
            ui::ScriptedHandler h;
            ui::ScopedHandler scope(h);
            if (vez == 0) h.answerMessage(ui::Answer::OK, *idioma == 'E' ? "itxaron gabe utzi zuena" : "dejó de esperar");
            h.answerMessage(ui::Answer::OK, disco + "/GQ130_2014.csa");
            ASSERT_TRUE(principal.Main());
            principal.LiberarObjetosGlobales();
            ASSERT_EQ(h.messages().size(), vez == 0 ? 2u : 1u);
            const QString& antes = h.messages().front().text;
            if (vez == 0) {
                EXPECT_TRUE(antes.contains(*idioma == 'E' ? "Ez dago lekurik " + disco + "/GQ130_2014.csa kopien"
                                                          : "No queda espacio en el disco del archivo de copias " + disco))
                    << antes.toStdString();
            }
            EXPECT_FALSE(QFileInfo::exists(resultado));
        }
        EXPECT_EQ(QDir(disco).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }
}

// Killed after the foreign entries were set aside and before the archive was
// replaced: the archive is the one before, the entries are in the archive set
// aside (whole), and the next run finds that archive (made from the very
// archive it meets), sets nothing aside twice and leaves no work.
TEST(CopiaAutomatica, ARunKilledAfterSettingAsideLosesNothing) {
    TempFolder dir;
    const QString bd = baseDeLaInstalacion(dir);
    ASSERT_FALSE(bd.isEmpty());
    const QString archivo = dir.path("copias.csa");
    ASSERT_TRUE(CopiaAutomatica::agregarCopia(archivo, bd, QDateTime::currentDateTime()).ok);
    agregarAjenas(archivo, {{"notas.txt", "notas", QDateTime::currentDateTime()},
                            {QByteArray("\xC0\xAF", 2), "x", QDateTime::currentDateTime()}});
    const QByteArray antes = readFile(archivo);
    QProcess hijo;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("GQ_HIJO_PASO", "csa.rename");
    e.insert("GQ_HIJO_ARCHIVO", archivo);
    e.insert("GQ_HIJO_BD", bd);
    hijo.setProcessEnvironment(e);
    hijo.setProgram(QCoreApplication::applicationFilePath());
    hijo.setArguments({"--gtest_also_run_disabled_tests", "--gtest_filter=DISABLED_HijoCSA.CortadaEnUnPaso"});
    hijo.start();
    ASSERT_TRUE(hijo.waitForFinished(60000));
    ASSERT_EQ(hijo.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(readFile(archivo), antes);
    const QStringList apartados = QDir(dir.path("")).entryList({"copias_apartadas_*.zip"});
    ASSERT_EQ(apartados.size(), 1);
    EXPECT_EQ(nombresCrudos(dir.path(apartados.first())),
              (QList<QByteArray>{"notas.txt", QByteArray("\xC0\xAF", 2)}));

    const auto r = CopiaAutomatica::agregarCopia(archivo, bd, QDateTime::currentDateTime().addSecs(2));
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(r.apartadas, 2);
    EXPECT_EQ(copiasDe(archivo).size(), 2);
    EXPECT_EQ(r.apartado, dir.path(apartados.first()));
    EXPECT_EQ(nombresCrudos(r.apartado), (QList<QByteArray>{"notas.txt", QByteArray("\xC0\xAF", 2)}));
    const QStringList quedan = QDir(dir.path("")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    EXPECT_EQ(quedan.size(), 3) << quedan.join(' ').toStdString();  // the database, the archive, the one set aside
    EXPECT_TRUE(QDir(dir.path("")).entryList({"~GQ130-*", ".~*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
}

// An archive no copy of which can be read at all (no ZIP, or its end gone):
// set aside whole, as it is, under a new name beside it, a new one begun
// with this run's copy, and the box says both.
TEST(CopiaAutomatica, AnArchiveThatCannotBeReadIsSetAsideWholeAndANewOneBegun) {
    const QDateTime momento(QDate(2015, 4, 1), QTime(9, 30));
    struct Caso {
        const char* nombre;
        std::function<QByteArray(const QByteArray&)> danar;
    } casos[] = {
        {"no archive at all", [](const QByteArray&) { return QByteArray("PK\x03\x04 not an archive"); }},
        {"its end cut off", [](const QByteArray& b) { return b.left(b.size() - 30); }},
        {"nothing but noise", [](const QByteArray&) { return QByteArray(4096, '\x17'); }},
    };
    for (const Caso& c : casos) {
        for (const char* idioma : {"C", "E"}) {
            SCOPED_TRACE(std::string(c.nombre) + " " + idioma);
            TempFolder dir;
            const QString bd = baseDeLaInstalacion(dir);
            ASSERT_FALSE(bd.isEmpty());
            const QString archivo = dir.path("GQ130_2014.csa");
            ASSERT_TRUE(CopiaAutomatica::agregarCopia(archivo, bd, momento.addDays(-1)).ok);
            const QByteArray danado = c.danar(readFile(archivo));
            testsupport::writeFile(archivo, danado);
            const auto r = CopiaAutomatica::agregarCopia(archivo, bd, momento, idioma);
            ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
            const QString aparte = dir.path("GQ130_2014_danado_20150401_093000.csa");
            EXPECT_EQ(readFile(aparte), danado);
            EXPECT_EQ(r.mensaje,
                      *idioma == 'E'
                          ? archivo + " kopien fitxategia hondatuta dago, eta ezin da irakurri. Bere horretan bereizi da, " +
                                aparte + " izenarekin (ZIP fitxategietarako beste programa batek agian kopiak atera "
                                         "ditzake hortik), eta fitxategi berri bat hasi da gaurko kopiarekin."
                          : "El archivo de copias " + archivo + " está dañado y no se puede leer. Se ha apartado tal "
                                "como estaba, con el nombre " + aparte + " (otro programa de archivos ZIP quizá pueda "
                                "sacar copias de él), y se ha empezado un archivo nuevo con la copia de hoy.");
            const QList<CopiaGuardada> copias = copiasDe(archivo);
            ASSERT_EQ(copias.size(), 1);
            EXPECT_EQ(copias.front().nombre, r.entrada);
            EXPECT_TRUE(copias.front().integra);
            // The next run goes on with the new archive, saying nothing.
            const auto otra = CopiaAutomatica::agregarCopia(archivo, bd, momento.addSecs(60), idioma);
            ASSERT_TRUE(otra.ok);
            EXPECT_EQ(otra.mensaje, "");
            EXPECT_EQ(copiasDe(archivo).size(), 2);
        }
    }
}

namespace {

// The archive's bytes with every `de` made `a` (of the same length): a name
// changed in its local header and its record alike.
void cambiarBytes(const QString& archivo, const QByteArray& de, const QByteArray& a) {
    ASSERT_EQ(de.size(), a.size());
    QByteArray bytes = readFile(archivo);
    int veces = 0;
    for (qsizetype en = bytes.indexOf(de); en >= 0; en = bytes.indexOf(de, en + 1), ++veces)
        bytes.replace(en, a.size(), a);
    ASSERT_GT(veces, 0) << de.toStdString();
    testsupport::writeFile(archivo, bytes);
}

// A field of the central record of the entry `nombre` (`en` bytes into it)
// given the 32-bit value `valor`.
void cambiarRegistro(const QString& archivo, const QByteArray& nombre, int en, quint32 valor) {
    QByteArray bytes = readFile(archivo);
    for (qsizetype r = bytes.indexOf(QByteArray("PK\x01\x02", 4)); r >= 0;
         r = bytes.indexOf(QByteArray("PK\x01\x02", 4), r + 4)) {
        const int largo = uchar(bytes.at(r + 28)) | uchar(bytes.at(r + 29)) << 8;
        if (bytes.mid(r + 46, largo) != nombre) continue;
        for (int i = 0; i < 4; ++i) bytes[r + en + i] = char((valor >> (8 * i)) & 0xFF);
        testsupport::writeFile(archivo, bytes);
        return;
    }
    ADD_FAILURE() << "no record " << nombre.toStdString();
}

void agregarCifrada(const QString& archivo, const QByteArray& nombre) {
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(archivo).constData(), 0, &error);
    ASSERT_NE(za, nullptr);
    zip_source_t* src = zip_source_buffer(za, "secreto", 7, 0);
    const zip_int64_t i = zip_file_add(za, nombre.constData(), src, ZIP_FL_ENC_GUESS);
    ASSERT_GE(i, 0);
    ASSERT_EQ(zip_file_set_encryption(za, zip_uint64_t(i), ZIP_EM_AES_256, "clave"), 0);
    ASSERT_EQ(zip_close(za), 0);
}

void agregarGuardada(const QString& archivo, const QByteArray& nombre, const QByteArray& datos) {
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(archivo).constData(), 0, &error);
    ASSERT_NE(za, nullptr);
    zip_source_t* src = zip_source_buffer(za, datos.constData(), zip_uint64_t(datos.size()), 0);
    const zip_int64_t i = zip_file_add(za, nombre.constData(), src, ZIP_FL_ENC_GUESS);
    ASSERT_GE(i, 0);
    ASSERT_EQ(zip_set_file_compression(za, zip_uint64_t(i), ZIP_CM_STORE, 0), 0);
    ASSERT_EQ(zip_close(za), 0);
}

}  // namespace

namespace {

// The entries' names as the archive holds them, one whose directory
// disagrees with its entries (a set-aside one may) listed all the same.
QList<QByteArray> nombresTolerante(const QString& archivo) {
    QList<QByteArray> out;
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) return out;
    QList<ziparchive::EntryInfo> entradas;
    bool entero = true;
    EXPECT_TRUE(ziparchive::listArchive(f.handle(), entradas, &entero).ok());
    for (const auto& e : entradas) out << e.rawName;
    return out;
}

}  // namespace

// One entry the run cannot carry as it is stored never keeps its copy out:
// a foreign entry encrypted, two foreign entries of one name, a copy's entry
// written twice, a stored entry whose checksum fails, a copy whose record
// runs past the file's end, a copy whose recorded size is not its data's, a
// record that points past the end, a foreign entry's declared size that disagrees. Three runs each, in both languages: every run adds its
// copy and keeps the sound ones, and the box names the entry, set aside by
// its bytes, left out as unreadable, or dropped as a damaged copy.
TEST(CopiaAutomatica, NoEntryKeepsTheCopyOut) {
    enum class Destino { Apartada, Ilegible, Descartada };
    struct Caso {
        const char* nombre;
        Destino destino;
        // Puts the entry into the archive; its name as the box shows it.
        std::function<QByteArray(const QString& archivo, const QString& bd, const QString& ultima)> poner;
    };
    const Caso casos[] = {
        {"encrypted", Destino::Apartada,
         [](const QString& a, const QString&, const QString&) {
             agregarCifrada(a, "secreto.txt");
             return QByteArray("secreto.txt");
         }},
        {"two of one name", Destino::Apartada,
         [](const QString& a, const QString&, const QString&) {
             agregarAjenas(a, {{"uno.txt", "uno", {}}, {"dos.txt", "dos", {}}});
             cambiarBytes(a, "dos.txt", "uno.txt");
             return QByteArray("uno.txt");
         }},
        {"a copy written twice", Destino::Apartada,
         [](const QString& a, const QString& bd, const QString& ultima) {
             QList<ziparchive::EntryInfo> e;
             QFile f(a);
             EXPECT_TRUE(f.open(QIODevice::ReadOnly) && ziparchive::listArchive(f.handle(), e).ok());
             QByteArray gemela = ultima.toUtf8();
             gemela[gemela.indexOf("Z.MDB")] = 'Y';
             agregarAjenas(a, {{gemela, readFile(bd), e.last().modified}});
             cambiarBytes(a, gemela, ultima.toUtf8());
             return ultima.toUtf8();
         }},
        {"stored, its checksum failing", Destino::Apartada,
         [](const QString& a, const QString&, const QString&) {
             agregarGuardada(a, "guardado.txt", "datos guardados");
             cambiarBytes(a, "datos guardados", "datos Guardados");
             return QByteArray("guardado.txt");
         }},
        {"a copy's record past the end", Destino::Descartada,
         [](const QString& a, const QString&, const QString& ultima) {
             cambiarRegistro(a, ultima.toUtf8(), 20, 0x7FFFFFFF);
             return ultima.toUtf8();
         }},
        {"a copy's recorded size other than its data's", Destino::Descartada,
         [](const QString& a, const QString&, const QString& ultima) {
             cambiarRegistro(a, ultima.toUtf8(), 24, 12345);
             return ultima.toUtf8();
         }},
        {"a record pointing past the end", Destino::Ilegible,
         [](const QString& a, const QString&, const QString&) {
             agregarAjenas(a, {{"lejos.txt", "lejos", {}}});
             cambiarRegistro(a, "lejos.txt", 42, 0x7FFFFFF0);
             return QByteArray("lejos.txt");
         }},
        {"a declared size that disagrees", Destino::Apartada,
         [](const QString& a, const QString&, const QString&) {
             agregarAjenas(a, {{"medida.txt", "medida", {}}});
             cambiarRegistro(a, "medida.txt", 24, 999999);
             return QByteArray("medida.txt");
         }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        TempFolder dir;
        const QString bd = baseDeLaInstalacion(dir);
        ASSERT_FALSE(bd.isEmpty());
        const QString archivo = dir.path("GQ130_2014.csa");
        const QDateTime inicio(QDate(2015, 4, 1), QTime(9, 30));
        QString ultima = CopiaAutomatica::agregarCopia(archivo, bd, inicio).entrada;
        QStringList sanas{ultima};
        for (int vez = 1; vez <= 3; ++vez) {
            SCOPED_TRACE(vez);
            const QString idioma = vez == 2 ? "E" : "C";
            const QByteArray nombrada = caso.poner(archivo, bd, ultima);
            if (caso.destino == Destino::Descartada) sanas.removeAll(ultima);
            const auto r = CopiaAutomatica::agregarCopia(archivo, bd, inicio.addSecs(60 * vez), idioma);
            ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
            sanas << r.entrada;
            ultima = r.entrada;
            QStringList guardadas;
            for (const CopiaGuardada& g : copiasDe(archivo)) {
                EXPECT_TRUE(g.integra) << g.nombre.toStdString();
                guardadas << g.nombre;
            }
            EXPECT_EQ(guardadas, sanas);
            EXPECT_TRUE(r.mensaje.contains("\"" + QString::fromUtf8(nombrada) + "\"") ||
                        (caso.destino == Destino::Descartada && r.mensaje.contains(QString::fromUtf8(nombrada))))
                << r.mensaje.toStdString();
            switch (caso.destino) {
            case Destino::Apartada:
                ASSERT_FALSE(r.apartado.isEmpty());
                EXPECT_TRUE(nombresTolerante(r.apartado).contains(nombrada));
                EXPECT_TRUE(r.mensaje.contains(idioma == "E" ? "bereizi" : "Se ha"));
                break;
            case Destino::Ilegible:
                EXPECT_TRUE(r.mensaje.contains(idioma == "E" ? "irakurri ezin zen sarrera bat zuen"
                                                             : "una entrada que no se podía leer"))
                    << r.mensaje.toStdString();
                break;
            case Destino::Descartada:
                EXPECT_EQ(r.descartadas, QStringList{QString::fromUtf8(nombrada)});
                break;
            }
            EXPECT_FALSE(r.mensaje.contains(idioma == "E" ? "Ezin da kopien fitxategi hau idatzi"
                                                          : "No se puede escribir el archivo"));
        }
    }
}

// Eleven foreign entries whose names are 65,535 bytes that are no text: the
// box names ten, each on one short line, counts the rest, and stays short.
TEST(CopiaAutomatica, LongNamesOfAnyBytesMakeAShortMessage) {
    TempFolder dir;
    const QString bd = baseDeLaInstalacion(dir);
    ASSERT_FALSE(bd.isEmpty());
    const QString archivo = dir.path("GQ130_2014.csa");
    ASSERT_TRUE(CopiaAutomatica::agregarCopia(archivo, bd, QDateTime::currentDateTime()).ok);
    QList<EntradaAjena> ajenas;
    for (int b : {0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFF})
        ajenas.append({QByteArray(65535, char(b)), "x", {}});
    agregarAjenas(archivo, ajenas);
    for (const char* idioma : {"C", "E"}) {
        SCOPED_TRACE(idioma);
        if (*idioma == 'E') agregarAjenas(archivo, ajenas);
        const auto r = CopiaAutomatica::agregarCopia(archivo, bd, QDateTime::currentDateTime().addSecs(*idioma == 'E' ? 2 : 1),
                                                     idioma);
        ASSERT_TRUE(r.ok) << r.mensaje.left(400).toStdString();
        EXPECT_EQ(r.apartadas, 11);
        EXPECT_LE(r.mensaje.size(), 4001);
        EXPECT_FALSE(r.mensaje.contains('\n'));
        EXPECT_TRUE(r.mensaje.contains(*idioma == 'E' ? " eta beste 1" : " y 1 más")) << r.mensaje.left(2000).toStdString();
        EXPECT_TRUE(r.mensaje.contains("\"" + QString("\\xF0").repeated(20) + QChar(0x2026) + "\""))
            << r.mensaje.left(2000).toStdString();
        EXPECT_EQ(nombresCrudos(r.apartado).size(), 11);
    }
}

// Two workstations whose time zones are two hours apart, then two whose
// clocks are two hours apart, starting one after the other (the real CSA):
// each takes the other's copies, and a copy an earlier version named in
// local time, for copies: none is set aside, and the archive keeps the five
// added last.
TEST(CopiaAutomatica, WorkstationsOfAnyClockOrTimeZoneKeepEachOthersCopies) {
    for (const bool reloj : {false, true}) {
        SCOPED_TRACE(reloj ? "clocks" : "time zones");
        TempFolder dir;
        const QString bd = baseDeLaInstalacion(dir);
        ASSERT_FALSE(bd.isEmpty());
        const QString archivo = dir.path("GQ130_2014.csa");
        const QString ini = dir.path("csa.ini");
        win::profile::writeString(ini, "CSA", "ArchivoCSA", archivo);
        win::profile::writeString(ini, "CSA_AGREGAR", "Archivo", bd);
        win::profile::writeString(ini, "Opciones", "Idioma", "C");
        ASSERT_TRUE(CopiaAutomatica::agregarCopia(archivo, bd, QDateTime::currentDateTime()).ok);
        const QDateTime local(QDate(2015, 4, 1), QTime(9, 30));
        agregarAjenas(archivo, {{"DA130D14_20150401_093000_000.MDB", readFile(bd), local}});
        QList<QByteArray> hechas;
        for (int vez = 0; vez < 6; ++vez) {
            SCOPED_TRACE(vez);
            const bool otro = vez % 2 == 1;
            QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
            e.insert("TZ", !reloj && otro ? "Etc/GMT-2" : "UTC");
            QProcess p;
            p.setProcessEnvironment(e);
            const QString csa = QStringLiteral(GQ_PROGRAM_DIR) + "/CSA";
            if (reloj && otro)
                p.start("faketime", {"-f", "+2h", csa, ini});
            else
                p.start(csa, {ini});
            ASSERT_TRUE(p.waitForFinished(60000));
            const QByteArray dicho = p.readAllStandardError();
            ASSERT_EQ(p.exitCode(), 0) << dicho.toStdString();
            EXPECT_FALSE(dicho.contains("CSA: ")) << dicho.toStdString();
            hechas << nombresCrudos(archivo).last();
        }
        EXPECT_EQ(nombresCrudos(archivo), hechas.mid(1));
        EXPECT_TRUE(QDir(dir.path("")).entryList({"*apartadas*"}).isEmpty());
        for (const CopiaGuardada& g : copiasDe(archivo)) EXPECT_TRUE(g.integra);
    }
}

// What stands at the result file's name is read only so far and never
// through a link: a line of a megabyte and 10 MiB of noise are no result
// (nothing of them shown, the file gone); a link (its target's text never
// shown) and a folder are moved aside and named, and the next result is
// kept and told.
TEST(CopiaAutomatica, TheResultFileIsReadBoundedAndNeverThroughALink) {
    enum class Cosa { LineaLarga, Ruido, Enlace, Carpeta };
    for (const Cosa cosa : {Cosa::LineaLarga, Cosa::Ruido, Cosa::Enlace, Cosa::Carpeta}) {
        SCOPED_TRACE(int(cosa));
        InstalacionConCSA inst;
        const QString resultado = inst.local + "/CSA_RESULTADO.TXT";
        const QString fuera = inst.dir.path("fuera.txt");
        testsupport::writeFile(fuera, "2015-04-01T09:30:00\nSECRETO DE OTRO FICHERO");
        switch (cosa) {
        case Cosa::LineaLarga:
            testsupport::writeFile(resultado, QByteArray(1048000, 'a'));
            break;
        case Cosa::Ruido: {
            QByteArray ruido(10 << 20, Qt::Uninitialized);
            QRandomGenerator azar(154);
            for (char& c : ruido) c = char(azar.bounded(256));
            testsupport::writeFile(resultado, ruido);
            break;
        }
        case Cosa::Enlace:
            ASSERT_TRUE(QFile::link(fuera, resultado));
            break;
        case Cosa::Carpeta:
            ASSERT_TRUE(QDir().mkpath(resultado));
            break;
        }
        {
            GQ130_MAIN::Servicios servicios;
            servicios.ventanaPrincipal = std::make_shared<VentanaCSA>();
            GQ130_MAIN principal(inst.programa, inst.local, servicios);
            ui::ScriptedHandler h;
            ui::ScopedHandler scope(h);
            h.setLenient();
            ASSERT_TRUE(principal.Main());
            principal.LiberarObjetosGlobales();
            for (const auto& m : h.messages()) {
                EXPECT_LE(m.text.size(), 4100);
                EXPECT_FALSE(m.text.contains("SECRETO"));
            }
            if (cosa == Cosa::Enlace || cosa == Cosa::Carpeta) {
                ASSERT_EQ(h.messages().size(), 1u);
                EXPECT_EQ(h.messages().front().text,
                          "Donde la copia de seguridad automática deja su resultado (" + resultado +
                              ") había algo que no es un fichero; se ha apartado con el nombre " + inst.local +
                              "/CSA_RESULTADO_apartado.TXT.");
            } else {
                EXPECT_TRUE(h.messages().empty()) << h.messages().front().text.left(300).toStdString();
            }
        }
        EXPECT_FALSE(QFileInfo::exists(resultado) || QFileInfo(resultado).isSymLink());
        EXPECT_EQ(readFile(fuera), "2015-04-01T09:30:00\nSECRETO DE OTRO FICHERO");
        // The next run's result is kept, and told once.
        ASSERT_TRUE(CopiaAutomatica::guardarResultado(resultado, QDateTime(QDate(2015, 4, 1), QTime(9, 30)),
                                                      "lo que dijo", "otra"));
        GQ130_MAIN::Servicios servicios;
        servicios.ventanaPrincipal = std::make_shared<VentanaCSA>();
        GQ130_MAIN principal(inst.programa, inst.local, servicios);
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        h.answerMessage(ui::Answer::OK, "01/04/2015 09:30:00, que el inicio dejó de esperar, terminó así:\r\nlo que dijo");
        ASSERT_TRUE(principal.Main());
        principal.LiberarObjetosGlobales();
        EXPECT_EQ(h.messages().size(), 1u);
    }
}

// A run that ends while the next start waits for its own run: its message
// is told by that start (its own run's result in the file goes unseen, as
// its own box tells it), and nothing is left for the start after.
TEST(CopiaAutomatica, ARunEndingWhileTheNextStartWaitsIsToldThen) {
    InstalacionConCSA inst;
    ASSERT_TRUE(inst.arrancar());
    const QString resultado = inst.local + "/CSA_RESULTADO.TXT";
    // Another workstation holds the archive: both runs wait for it and fail.
    const int otra = ::open(QFile::encodeName(inst.archivo()).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(otra, 0);
    ASSERT_EQ(fs::takeLock(otra, fs::LockKind::Exclusive), 0);
    {
        GQ130_MAIN::Servicios servicios;
        servicios.ventanaPrincipal = std::make_shared<VentanaCSA>();
        GQ130_MAIN principal(inst.programa, inst.local, servicios);
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        h.stopWaitingAt(0);
        ASSERT_TRUE(principal.Main());
        principal.LiberarObjetosGlobales();
        EXPECT_TRUE(h.messages().empty());
    }
    // The next start at once: the first run ends while it waits for its own.
    {
        GQ130_MAIN::Servicios servicios;
        servicios.ventanaPrincipal = std::make_shared<VentanaCSA>();
        GQ130_MAIN principal(inst.programa, inst.local, servicios);
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        h.setLenient();
        ASSERT_TRUE(principal.Main());
        principal.LiberarObjetosGlobales();
        QStringList textos;
        for (const auto& m : h.messages()) textos << m.text;
        const QString todo = textos.join('\n');
        // Told once (at the start if it had ended by then, else after its own run).
        EXPECT_EQ(todo.count("que el inicio dejó de esperar, terminó así:"), 1) << todo.toStdString();
        EXPECT_TRUE(todo.contains("lo está usando otro puesto")) << todo.toStdString();
    }
    ::close(otra);
    EXPECT_FALSE(QFileInfo::exists(resultado));
}
