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
#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <utility>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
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
    EXPECT_EQ(nombres.at(2), "DA130D14_20150401_093200_000.MDB");
    EXPECT_EQ(nombres.at(3), "DA130D14_20150401_093200_000_2.MDB");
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
    const QString danado = dir.file("danado.csa", "PK\x03\x04 not an archive");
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
        {"archive damaged", danado, bd, "C",
         "No se ha podido ejecutar la copia de seguridad automática:\r\nEl archivo de copias " + danado +
             " está dañado y no se le puede añadir la copia. Bórrelo con el botón de la copia automática de la "
             "ventana de configuración, o llévelo a otra carpeta: la próxima copia empezará un archivo nuevo."},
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
    enum class Prep { BDRetenida, ArchivoDanado, ArchivoNoEscribible };
    struct Caso {
        const char* nombre;
        Prep prep;
        const char* castellano;
        const char* euskera;
    } casos[] = {
        {"database held by another workstation", Prep::BDRetenida, "está en uso en otro puesto",
         "beste lanpostu batean erabiltzen ari dira"},
        {"archive damaged", Prep::ArchivoDanado, "está dañado y no se le puede añadir la copia. Bórrelo",
         "hondatuta dago, eta ezin zaio kopia gehitu. Ezabatu"},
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
            if (c.prep == Prep::ArchivoDanado) testsupport::writeFile(inst.archivo(), QByteArray(4096, '\x17'));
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
