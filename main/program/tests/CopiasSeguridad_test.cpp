#include "main/program/CopiasSeguridad.h"
#include "common/BFG_FINI.h"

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

using copiasupport::elegir;
using copiasupport::guardarComo;
using testsupport::readFile;
using testsupport::TempFolder;

namespace {

class VentanaNula : public VentanaPrincipal {
public:
    void Mostrar(GQ130_MAIN&, const QString&, const QString&, bool) override {}
};

// Tables whose rows the restore carries from the backup; the others are the installation's own.
const char* const kTablas[][2] = {
    {"T_VERSION", "0"},        {"T_DESTINOS", "0"},        {"PERSONAS", "1"},         {"DECLARANTES", "1"},
    {"DECLARACION 130", "1"},  {"DA_PERSONAS", "1"},       {"DA_RECTIFICACION", "1"}, {"DA_RECURSO", "1"},
    {"DA_REQUERIMIENTO", "1"}, {"DA_LISTA_PERIODOS", "0"}, {"MARCAS_IMPORTACION", "0"}, {"EJERCICIO", "0"},
    {"LISTA PERIODOS", "0"},
};

// The user's data: declarants with persons, declarations and writs of every
// kind, names with "ñ" and quotes, and now and then a 65,000-character text.
void llenar(const QString& bd, int declarantes) {
    auto db = dao::DBEngine().OpenDatabase(bd);
    db->BeginTrans();
    const QString largo(65000, QChar(u'ñ'));
    for (int i = 1; i <= declarantes; ++i) {
        const QString nif = QString("%1X").arg(i, 8, 10, QChar('0'));
        const bool grande = i % 500 == 0;
        db->Execute("INSERT INTO PERSONAS (NIF, NOMBRE) VALUES (?, ?)",
                    {nif, grande ? largo : QString("Muñoz O'Brien \"%1\"").arg(i)});
        db->Execute("INSERT INTO DECLARANTES (NIF, ENTIDAD, CUENTA) VALUES (?, '2095', ?)",
                    {nif, QString::number(1000000 + i)});
        db->Execute("INSERT INTO [DECLARACION 130] (NIF, EJERCICIO, PERIODO, CONTADOR, GP1_RENDIMIENTO) "
                    "VALUES (?, 2015, '1T', ?, ?)",
                    {nif, i, i * 10.25});
        if (i % 10 == 0) {
            db->Execute("INSERT INTO DA_PERSONAS (NIF, NOMBRE, VIA) VALUES (?, ?, ?)",
                        {nif, "Peña 'la' \"Ñ\"", "Kalea ñ"});
            db->Execute("INSERT INTO DA_RECTIFICACION (SECUENCIA, NIF, ALEGACION) VALUES (?, ?, ?)",
                        {i, nif, grande ? largo : QString("alegación ñ 'x'")});
            db->Execute("INSERT INTO DA_RECURSO (SECUENCIA, NIF, IMPORTE, DOCUMENTACION) VALUES (?, ?, ?, ?)",
                        {i, nif, i + 0.5, grande ? largo : QString("recurso \"ñ\"")});
            db->Execute("INSERT INTO DA_REQUERIMIENTO (SECUENCIA, NIF, NUM_REQUERIMIENTO) VALUES (?, ?, ?)",
                        {i, nif, QString("R-%1 ñ").arg(i)});
        }
    }
    db->CommitTrans();
    db->Close();
}

// One installation of the program in its own folders, started as the program
// starts, with the main window's backup and restore commands wired as the
// program wires them.
class Instalacion {
public:
    Instalacion(const QString& carpeta, int declarantes)
        : m_programa(carpeta + "/programa"), m_local(carpeta + "/local"), m_casa(carpeta + "/casa"),
          m_home("HOME", m_casa), m_config("XDG_CONFIG_HOME", m_casa + "/.config") {
        QDir().mkpath(m_casa + "/Documents");
        QDir().mkpath(m_programa);
        QDir().mkpath(m_local);
        for (const char* f : {"DU130R14.MDB", "DA130D14.MDB", "DA130D14VB.mdb", "GQ130N14.MDB"})
            EXPECT_TRUE(QFile::copy(QStringLiteral(GQ_PROGRAM_DIR) + "/" + f, m_programa + "/" + f));
        for (const char* f : {"DA130D14.MDB", "GQ130N14.MDB"}) {
            QFile::copy(m_programa + "/" + f, m_local + "/" + f);
            QFile(m_local + "/" + f).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        if (declarantes > 0) llenar(m_local + "/DA130D14.MDB", declarantes);
        testsupport::writeFile(m_local + "/GQ130_2014.ini",
                               "[Instalacion]\r\nPrimeraVez=N\r\nTipoInstalacion=LOCAL\r\n[CSA]\r\nActiva=N\r\n");
        GQ130_MAIN::Servicios arranque;
        arranque.ventanaPrincipal = std::make_shared<VentanaNula>();
        Mdi::Servicios ventana;
        CopiasSeguridad::Conectar(arranque, ventana, m_arrancado,
                                  [this] { return m_mdi ? m_mdi->strIdioma() : QStringLiteral("C"); });
        m_principal = std::make_unique<GQ130_MAIN>(m_programa, m_local, arranque);
        m_arrancado = m_principal.get();
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        EXPECT_TRUE(m_principal->Main());
        m_mdi = std::make_unique<Mdi>(*m_principal, ventana);
    }
    Instalacion(const Instalacion&) = delete;
    Instalacion& operator=(const Instalacion&) = delete;
    ~Instalacion() {
        m_mdi.reset();
        m_principal.reset();
    }

    Mdi& mdi() { return *m_mdi; }
    GQ130_MAIN& principal() { return *m_principal; }
    QString trabajo() const { return m_principal->strCarpetaTrabajo(); }
    // The user's documents, where the backup's file dialogs first open.
    QString documentos() const { return m_casa + "/Documents"; }
    QString bd() const { return trabajo() + "/DA130D14.MDB"; }
    QString mensaje(int codigo) const { return m_principal->strObtenerMensaje("PAN", codigo, "C"); }

private:
    QString m_programa, m_local, m_casa;
    testsupport::ScopedEnv m_home, m_config;
    GQ130_MAIN* m_arrancado = nullptr;
    std::unique_ptr<GQ130_MAIN> m_principal;
    std::unique_ptr<Mdi> m_mdi;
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
