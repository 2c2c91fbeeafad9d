#include "main/program/CopiasSeguridad.h"
#include "main/program/tests/instalacionprueba.h"
#include "common/BFG_FINI.h"
#include "common/ErrorFichero.h"
#include "common/MensajesPrograma.h"

#include "libs/backup/F_ELEGIR.h"
#include "libs/backup/F_GUARDAR.h"
#include "libs/backup/F_INFORME_CS.h"
#include "libs/backup/tests/copiasupport.h"
#include "libs/backup/tests/dialogoscopia.h"
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "main/shell/GQ130_MAIN.h"
#include "main/shell/Mdi.h"
#include "main/shell/ServiciosArranque.h"
#include "platform/testmain/testsupport.h"
#include "platform/ui/scriptedhandler.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <cerrno>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using copiasupport::elegir;
using copiasupport::guardarComo;
using testsupport::readFile;
using testsupport::TempFolder;

namespace {

// Tables whose rows the restore carries from the backup; the others are the installation's own.
const char* const kTablas[][2] = {
    {"T_VERSION", "0"},        {"T_DESTINOS", "0"},        {"PERSONAS", "1"},         {"DECLARANTES", "1"},
    {"DECLARACION 130", "1"},  {"DA_PERSONAS", "1"},       {"DA_RECTIFICACION", "1"}, {"DA_RECURSO", "1"},
    {"DA_REQUERIMIENTO", "1"}, {"DA_LISTA_PERIODOS", "0"}, {"MARCAS_IMPORTACION", "0"}, {"EJERCICIO", "0"},
    {"LISTA PERIODOS", "0"},
};

QStringList tabla(const QString& bd, const char* nombre) {
    QStringList filas = copiasupport::filas(bd, (QString("SELECT * FROM [") + nombre + "]").toUtf8().constData());
    filas.sort();
    return filas;
}

TEST(CopiasSeguridad, BackupOfOneInstallationRestoredIntoAFreshOneThroughTheMainWindow) {
    TempFolder dir;
    QString copia;
    QString original;  // the backed-up database, left as the backup found it
    {
        Instalacion uno(dir.path("uno"), 2000);
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        guardarComo(h, "usuario");
        h.answerMessage(ui::Answer::OK, uno.mensaje(15));
        uno.mdi().Ejecutar("MnuHacerCopia");
        EXPECT_EQ(QDir(uno.trabajo()).entryList({"*.VOV"}, QDir::Files), QStringList());
        const QStringList copias = QDir(uno.documentos()).entryList({"*.VOV"}, QDir::Files);
        ASSERT_EQ(copias.size(), 1);
        copia = uno.documentos() + "/" + copias.first();
        original = uno.bd();
    }

    Instalacion dos(dir.path("dos"), 0);
    ASSERT_NE(QFileInfo(dos.trabajo()).canonicalFilePath(), QFileInfo(dir.path("uno/local")).canonicalFilePath());
    const QByteArray antes = readFile(dos.bd());
    const QString plantilla = dir.path("plantilla.MDB");
    ASSERT_TRUE(QFile::copy(dos.bd(), plantilla));
    ASSERT_TRUE(QFile::copy(copia, dos.documentos() + "/usuario.VOV"));

    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    elegir(h, dos.documentos() + "/usuario.VOV");
    QStringList informe;
    h.answerDialog([&](QDialog& d) {
        // The report lists the backup's declarants before the user accepts it.
        auto& f = dynamic_cast<F_INFORME_CS&>(d);
        informe << f.LblDato[0]->text() << f.Lbl[4]->text();
        h.answerMessage(ui::Answer::Yes, "perderá todos los datos");
        h.answerMessage(ui::Answer::OK, dos.mensaje(16));
        f.Cmd[0]->click();
        return d.result();
    });
    dos.mdi().Ejecutar("MnuRecuperarCopia");
    EXPECT_EQ(h.pending(), 0);
    ASSERT_EQ(informe.size(), 2);
    EXPECT_EQ(informe.at(0), dos.documentos() + "/usuario.VOV");
    EXPECT_TRUE(informe.at(1).endsWith(" 2000")) << informe.at(1).toStdString();

    // The write database is open again, on the restored data.
    ASSERT_TRUE(dos.principal().objBDEscritura && dos.principal().objBDEscritura->Dtb());
    EXPECT_TRUE(dos.principal().objBDEscritura->Dtb()->isOpen());
    for (const auto& t : kTablas) {
        SCOPED_TRACE(t[0]);
        const QStringList restaurada = tabla(dos.bd(), t[0]);
        const QStringList esperada = tabla(t[1][0] == '1' ? original : plantilla, t[0]);
        EXPECT_EQ(restaurada.size(), esperada.size());
        EXPECT_TRUE(restaurada == esperada);
    }
    EXPECT_EQ(tabla(dos.bd(), "PERSONAS").size(), 2000);
    EXPECT_EQ(copiasupport::filas(dos.bd(), "SELECT MAX(LENGTH(ALEGACION)) FROM DA_RECTIFICACION"),
              QStringList{"65000"});
    EXPECT_EQ(copiasupport::integridad(dos.bd()), "ok");
    // The replaced database is kept, nothing of the restore's own is left.
    EXPECT_TRUE(readFile(dos.trabajo() + "/_bak/DA130D141.BAK") == antes);
    EXPECT_EQ(copiasupport::restosDeTrabajo(dos.trabajo()), QStringList());
    EXPECT_FALSE(QFileInfo::exists(dos.trabajo() + "/_TMPCS"));
}

// A table a co-worker added to the shared database from outside: the backup
// through the main window is refused before it is written, naming the
// database and the table, as its restore would refuse it; once the table is
// gone, the backup is made and restores.
TEST(CopiasSeguridad, ABackupTheRestoreWouldRefuseIsNotMadeThroughTheMainWindow) {
    TempFolder dir;
    Instalacion inst(dir.path("inst"), 3);
    copiasupport::ejecutar(inst.bd(), "CREATE TABLE MALLORY_LOG (X TEXT); INSERT INTO MALLORY_LOG VALUES ('x')");
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    guardarComo(h, "usuario");
    h.answerMessage(ui::Answer::OK, "sobra la tabla 'MALLORY_LOG'");
    h.answerMessage(ui::Answer::OK, inst.mensaje(17));
    inst.mdi().Ejecutar("MnuHacerCopia");
    EXPECT_EQ(h.pending(), 0);
    ASSERT_GE(h.messages().size(), 1u);
    EXPECT_TRUE(h.messages().at(0).text.contains(inst.bd())) << h.messages().at(0).text.toStdString();
    EXPECT_EQ(QDir(inst.documentos()).entryList({"*.VOV"}, QDir::Files), QStringList());
    EXPECT_EQ(copiasupport::restosDeTrabajo(inst.trabajo()), QStringList());

    copiasupport::ejecutar(inst.bd(), "DROP TABLE MALLORY_LOG");
    const QStringList personas = tabla(inst.bd(), "PERSONAS");
    guardarComo(h, "usuario");
    h.answerMessage(ui::Answer::OK, inst.mensaje(15));
    inst.mdi().Ejecutar("MnuHacerCopia");
    ASSERT_EQ(QDir(inst.documentos()).entryList({"*.VOV"}, QDir::Files), QStringList{"usuario.VOV"});
    copiasupport::ejecutar(inst.bd(), "DELETE FROM DECLARANTES; DELETE FROM PERSONAS");
    elegir(h, inst.documentos() + "/usuario.VOV");
    h.answerDialog([&](QDialog& d) {
        h.answerMessage(ui::Answer::Yes, "perderá todos los datos");
        h.answerMessage(ui::Answer::OK, inst.mensaje(16));
        dynamic_cast<F_INFORME_CS&>(d).Cmd[0]->click();
        return d.result();
    });
    inst.mdi().Ejecutar("MnuRecuperarCopia");
    EXPECT_EQ(h.pending(), 0);
    EXPECT_EQ(tabla(inst.bd(), "PERSONAS"), personas);
    EXPECT_EQ(personas.size(), 3);
}

// A backup that cannot be read fails through the command: the library's box,
// then the main window's failure message; the database is reopened untouched.
TEST(CopiasSeguridad, DamagedBackupFailsThroughTheMainWindowLeavingTheDatabase) {
    TempFolder dir;
    Instalacion inst(dir.path("inst"), 3);
    const QByteArray antes = readFile(inst.bd());
    testsupport::writeFile(inst.documentos() + "/roto.VOV", QByteArray("999999999 COP_130_2015"));
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    elegir(h, inst.documentos() + "/roto.VOV");
    h.answerMessage(ui::Answer::OK, "dañada");
    h.answerMessage(ui::Answer::OK, inst.mensaje(18));
    inst.mdi().Ejecutar("MnuRecuperarCopia");
    EXPECT_EQ(h.pending(), 0);
    EXPECT_TRUE(readFile(inst.bd()) == antes);
    EXPECT_TRUE(inst.principal().objBDEscritura->Dtb()->isOpen());
    EXPECT_FALSE(QFileInfo::exists(inst.trabajo() + "/_bak"));
    EXPECT_EQ(copiasupport::restosDeTrabajo(inst.trabajo()), QStringList());
}

// Every box of a backup names what the user knows: a full path typed is the
// file, as typed; a co-worker's link on the way to the folder typed is named
// as that link (never the program's work name beside the backup), and the
// main window's failure then names the file typed; a full disk names the
// backup that could not be written, and says so.
TEST(CopiasSeguridad, TheBoxesOfABackupNameWhatTheUserTypedOrMet) {
    TempFolder dir;
    Instalacion inst(dir.path("inst"), 3);
    const bool raiz = ::geteuid() == 0;
    // A folder others may write, with a co-worker's link in it to a folder.
    const QString abierta = dir.path("abierta");
    QDir().mkpath(abierta);
    QDir().mkpath(dir.path("destino"));
    ASSERT_EQ(::chmod(QFile::encodeName(abierta).constData(), 0777), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(dir.path("destino")).constData(),
                        QFile::encodeName(abierta + "/bkdir").constData()), 0);
    const bool enlaceAjeno = raiz && ::lchown(QFile::encodeName(abierta + "/bkdir").constData(), 61001, 61001) == 0;
    // A disk with no room for a backup.
    QTemporaryDir lleno;
    const bool hayLleno = raiz && ::mount("tmpfs", QFile::encodeName(lleno.path()).constData(), "tmpfs", 0,
                                          "size=4k,mode=0777") == 0;
    QDir().mkpath(dir.path("otra"));
    const struct Caso {
        const char* nombre;
        bool puede;
        QString tecleado;
        QStringList cajas;
        QString hecha;  // the backup made, if any
    } casos[] = {
        {"a full path typed", true, dir.path("otra/copia.2015"),
         {inst.mensaje(15) + " " + dir.path("otra/copia.VOV")}, dir.path("otra/copia.VOV")},
        {"a co-worker's link on the way", enlaceAjeno, abierta + "/bkdir/bk3",
         {MensajesPrograma::texto("C", MensajesPrograma::Id::EnlaceNoSeguido, {abierta + "/bkdir"}),
          inst.mensaje(17) + " " + abierta + "/bkdir/bk3.VOV"},
         QString()},
        {"a full disk", hayLleno, lleno.path() + "/copia",
         {ErrorFichero::strNoSePudo(ErrorFichero::Accion::Escribir, ENOSPC, lleno.path() + "/copia.VOV", "C"),
          inst.mensaje(17) + " " + lleno.path() + "/copia.VOV"},
         QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (!c.puede) continue;  // a second account's link and a small disk are had only as root
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        guardarComo(h, c.tecleado);
        for (int i = 0; i < c.cajas.size(); ++i) h.answerMessage(ui::Answer::OK);
        inst.mdi().Ejecutar("MnuHacerCopia");
        QStringList dichas;
        for (const auto& m : h.messages()) dichas << m.text;
        EXPECT_EQ(dichas, c.cajas);
        for (const QString& caja : dichas) EXPECT_FALSE(caja.contains("~GQ130-")) << caja.toStdString();
        if (!c.hecha.isEmpty()) {
            EXPECT_TRUE(QFileInfo(c.hecha).isFile());
        }
        EXPECT_EQ(QDir(dir.path("destino")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
    }
    if (hayLleno) {
        EXPECT_EQ(QDir(lleno.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        ::umount2(QFile::encodeName(lleno.path()).constData(), MNT_DETACH);
    }
}

// The backup's file dialogs open on the user's documents, never on the
// program's work folder; once a backup is made, on the folder it went to.
TEST(CopiasSeguridad, TheFileDialogsOpenOnTheDocumentsThenOnTheLastFolderUsed) {
    TempFolder dir;
    Instalacion inst(dir.path("inst"), 1);
    const auto carpetaDe = [](ui::ScriptedHandler& h, QString& vista, bool guardar) {
        h.answerDialog([&vista, guardar](QDialog& d) {
            if (guardar) {
                auto& f = dynamic_cast<F_GUARDAR&>(d);
                vista = f.strPathDefecto;
                f.txtArchivo->setText("copia");
                f.cmd[0]->click();
            } else {
                vista = dynamic_cast<F_ELEGIR&>(d).strPathDefecto;
                d.reject();
            }
            return d.result();
        });
    };
    QString vista;
    {
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        carpetaDe(h, vista, true);
        h.answerMessage(ui::Answer::OK, inst.mensaje(15));
        inst.mdi().Ejecutar("MnuHacerCopia");
        EXPECT_EQ(h.pending(), 0);
    }
    EXPECT_EQ(vista, inst.documentos());
    EXPECT_EQ(QDir(inst.documentos()).entryList({"*.VOV"}, QDir::Files).size(), 1);
    // The folder of the last backup, while it is there; the documents again when it is gone.
    const QString otra = dir.path("otra");
    QDir().mkpath(otra);
    BFG_FINI::EscribirValorINI(inst.principal().strFicheroINI(), "CopiasSeguridad", "UltimaCarpeta", otra);
    for (const bool existe : {true, false}) {
        if (!existe) QDir(otra).removeRecursively();
        ui::ScriptedHandler h;
        h.setLenient();
        ui::ScopedHandler scope(h);
        carpetaDe(h, vista, false);
        inst.mdi().Ejecutar("MnuRecuperarCopia");
        EXPECT_EQ(vista, existe ? otra : inst.documentos());
    }
}

}  // namespace
