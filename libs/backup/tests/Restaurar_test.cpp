#include "libs/backup/ClsConversionBD.h"
#include "libs/backup/ClsLLamarInforme.h"
#include "libs/backup/F_ELEGIR.h"
#include "libs/backup/F_GUARDAR.h"
#include "libs/backup/F_INFORME_CS.h"
#include "libs/backup/FicheroCopia.h"
#include "libs/backup/clsGestorCopiaSeguridad.h"
#include "libs/backup/tests/copiasupport.h"
#include "libs/backup/tests/dialogoscopia.h"
#include "common/BotonesEstandar.h"
#include "common/MensajesPrograma.h"
#include "common/clsFicTemporal.h"
#include "main/shell/EsperaBaseDatos.h"
#include "platform/dao/busywait.h"
#include "platform/dcl/implode.h"
#include "platform/testmain/idiomas.h"
#include "platform/testmain/testsupport.h"
#include "platform/ui/scriptedhandler.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QProcess>
#include <QRegularExpression>

#include <csignal>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using copiasupport::elegir;
using testsupport::readFile;
using testsupport::TempFolder;

namespace {

const QString kPlantilla = QStringLiteral(GQ_PROGRAM_DIR) + "/DA130D14VB.mdb";
const QString kLectura = QStringLiteral(GQ_PROGRAM_DIR) + "/DU130R14.MDB";

const char* const kTablas[][2] = {
    {"T_VERSION", "0"},        {"T_DESTINOS", "0"},        {"PERSONAS", "1"},         {"DECLARANTES", "1"},
    {"DECLARACION 130", "1"},  {"DA_PERSONAS", "1"},       {"DA_RECTIFICACION", "1"}, {"DA_RECURSO", "1"},
    {"DA_REQUERIMIENTO", "1"}, {"DA_LISTA_PERIODOS", "0"}, {"MARCAS_IMPORTACION", "0"}, {"EJERCICIO", "0"},
    {"LISTA PERIODOS", "0"},
};

std::shared_ptr<ClsConversionBD> conversor() {
    auto c = std::make_shared<ClsConversionBD>();
    for (const auto& t : kTablas) c->booAgregarTabla(t[0], t[1][0] == '1');
    return c;
}

// A work folder holding a copy of the template with `declarantes` declarants.
QString instalar(const QString& carpeta, int declarantes) {
    QDir().mkpath(carpeta);
    const QString bd = carpeta + "/DA130D14.MDB";
    QFile::copy(kPlantilla, bd);
    QFile(bd).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    auto db = dao::DBEngine().OpenDatabase(bd);
    db->BeginTrans();
    const QString largo(65000, QChar(u'ñ'));
    for (int i = 1; i <= declarantes; ++i) {
        const QString nif = QString("%1X").arg(i, 8, 10, QChar('0'));
        db->Execute("INSERT INTO PERSONAS (NIF, NOMBRE) VALUES (?, ?)",
                    {nif, i % 500 == 0 ? largo : QString("Muñoz O'Brien \"%1\"").arg(i)});
        db->Execute("INSERT INTO DECLARANTES (NIF, ENTIDAD) VALUES (?, '2095')", {nif});
        db->Execute("INSERT INTO [DECLARACION 130] (NIF, EJERCICIO, PERIODO, CONTADOR) VALUES (?, 2015, '1T', ?)",
                    {nif, i});
        if (i % 10 == 0)
            db->Execute("INSERT INTO DA_RECTIFICACION (SECUENCIA, NIF, ALEGACION) VALUES (?, ?, ?)",
                        {i, nif, i % 500 == 0 ? largo : QString("alegación ñ 'x'")});
    }
    db->CommitTrans();
    db->Close();
    return bd;
}

clsGestorCopiaSeguridad gestor(const QString& trabajo, const QString& clave = "COP_130_2015") {
    clsGestorCopiaSeguridad g;
    g.strClave = clave;
    g.strCarpetaTrabajo = trabajo;
    g.strCarpetaSeleccionArchivos = trabajo;
    g.strBDLectura = kLectura;
    g.strFIni = trabajo + "/GQ130_2014.ini";
    g.colConsultas << "RESUMEN_DECLARANTES";
    g.objConversorBD = conversor();
    return g;
}

QString copiar(const QString& trabajo, const QString& nombre, const QString& clave = "COP_130_2015") {
    auto g = gestor(trabajo, clave);
    g.booAgregarFichero("", "DA130D14.MDB");
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    copiasupport::guardarComo(h, nombre);
    QString fichero;
    bool cancelado = false;
    EXPECT_TRUE(g.booSalvar(fichero, cancelado));
    return fichero;
}

void aceptarInforme(ui::ScriptedHandler& h, ui::Answer respuesta) {
    h.answerDialog([respuesta, &h](QDialog& d) {
        h.answerMessage(respuesta, "perderá todos los datos");
        static_cast<F_INFORME_CS&>(d).Cmd[0]->click();
        return d.result();
    });
}

QStringList tabla(const QString& bd, const QString& nombre) {
    QStringList filas = copiasupport::filas(bd, ("SELECT * FROM [" + nombre + "]").toUtf8().constData());
    filas.sort();
    return filas;
}

TEST(Restaurar, BackupRestoredIntoAnotherInstallation) {
    TempFolder dir;
    const QString origen = instalar(dir.path("uno"), 2000);
    const QString fichero = copiar(dir.path("uno"), "copia");
    const QString destino = instalar(dir.path("dos"), 3);
    const QByteArray antes = readFile(destino);
    QFile::copy(fichero, dir.path("dos/copia.VOV"));

    auto g = gestor(dir.path("dos"));
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    elegir(h, dir.path("dos/copia.VOV"));
    aceptarInforme(h, ui::Answer::Yes);
    bool cancelado = false;
    ASSERT_TRUE(g.booRestaurar(cancelado, true));
    EXPECT_FALSE(cancelado);
    // Carried tables are the backup's; the kept ones are the installation's own.
    for (const auto& t : kTablas) {
        SCOPED_TRACE(t[0]);
        EXPECT_EQ(tabla(destino, t[0]), tabla(t[1][0] == '1' ? origen : kPlantilla, t[0]));
    }
    EXPECT_EQ(g.strFicheroBAK, dir.path("dos") + "/_bak/DA130D141.BAK");
    EXPECT_EQ(readFile(g.strFicheroBAK), antes);
    EXPECT_EQ(copiasupport::restosDeTrabajo(dir.path("dos")), QStringList());
    EXPECT_EQ(copiasupport::integridad(destino), "ok");
}

// Each refusal leaves the database byte for byte as it was and writes nothing
// outside the restore's own folder.
// The bodies and databases a restore takes out of a backup lie in its own work
// folder while it runs (where the program's next start finds what a killed
// restore left), never in the system's temporary folder; they go with their
// lock files when the restore ends.
TEST(Restaurar, WorkFilesLieInTheRestoresOwnFolderAndGoWithTheirLockFiles) {
    TempFolder dir;
    instalar(dir.path("uno"), 20);
    const QString fichero = copiar(dir.path("uno"), "copia");
    const QString destino = instalar(dir.path("dos"), 3);
    QFile::copy(fichero, dir.path("dos/copia.VOV"));
    const QDir sistema(clsFicTemporal().strGetTempPath());
    const QStringList antes = sistema.entryList(QDir::Files);

    auto g = gestor(dir.path("dos"));
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    elegir(h, dir.path("dos/copia.VOV"));
    QStringList durante, sistemaDurante;
    h.answerDialog([&](QDialog& d) {
        for (const QString& c : copiasupport::restosDeTrabajo(dir.path("dos")))
            durante += QDir(dir.path("dos/") + c).entryList({"VOV*"}, QDir::Files);
        sistemaDurante = sistema.entryList(QDir::Files);
        h.answerMessage(ui::Answer::Yes, "perderá todos los datos");
        static_cast<F_INFORME_CS&>(d).Cmd[0]->click();
        return d.result();
    });
    bool cancelado = false;
    ASSERT_TRUE(g.booRestaurar(cancelado, true));
    EXPECT_FALSE(durante.filter(QRegularExpression("^VOV.*\\.TMP$")).isEmpty()) << durante.join(", ").toStdString();
    EXPECT_EQ(sistemaDurante, antes);
    EXPECT_EQ(sistema.entryList(QDir::Files), antes);
    EXPECT_EQ(copiasupport::restosDeTrabajo(dir.path("dos")), QStringList());
    QStringList resto = QDir(dir.path("dos")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    resto.sort();
    EXPECT_EQ(resto, QStringList({"DA130D14.MDB", "GQ130_2014.ini", "_bak", "copia.VOV"}));
    EXPECT_EQ(copiasupport::integridad(destino), "ok");
}

TEST(Restaurar, RefusalsLeaveTheDatabaseUntouched) {
    TempFolder dir;
    const QString trabajo = dir.path("t");
    const QString bd = instalar(trabajo, 5);
    const QString buena = copiar(trabajo, "buena");
    const QByteArray bytes = readFile(buena);
    const QString otraClave = copiar(trabajo, "otraclave", "COP_130_2014");
    // A database of another year: no view of the report.
    const QString otroAnio = dir.path("anio/DA130D14.MDB");
    QDir().mkpath(dir.path("anio"));
    QFile::copy(bd, otroAnio);
    copiasupport::ejecutar(otroAnio, "DROP VIEW RESUMEN_DECLARANTES");
    auto ga = gestor(dir.path("anio"));
    ga.booAgregarFichero("", "DA130D14.MDB");
    {
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        copiasupport::guardarComo(h, "anio");
        QString f;
        bool c = false;
        ASSERT_TRUE(ga.booSalvar(f, c));
        QFile::copy(f, trabajo + "/anio.VOV");
    }
    const auto conNombre = [&](const QByteArray& nombre) {
        QByteArray b = bytes;
        b.replace(120 + 30, 15, nombre.leftJustified(15, ' '));
        return b;
    };
    const auto danada = [&] {
        // A database whose pages are damaged, compressed into a valid body.
        QByteArray base = readFile(bd);
        for (qint64 i = 4096; i < base.size(); i += 97) base[i] = char(0x5A);
        const QString ruta = dir.file("danada/DA130D14.MDB", base);
        // The program's backup refuses it, naming it; another tool packs it.
        auto gd = gestor(dir.path("danada"));
        gd.booAgregarFichero("", "DA130D14.MDB");
        ui::ScriptedHandler h;
        h.setLenient();
        ui::ScopedHandler scope(h);
        copiasupport::guardarComo(h, "danada");
        QString f;
        bool c = false;
        EXPECT_FALSE(gd.booSalvar(f, c));
        EXPECT_FALSE(QFileInfo::exists(dir.path("danada/danada.VOV")));
        EXPECT_TRUE(!h.messages().empty() && h.messages().back().text.contains(ruta));
        return copiasupport::empaquetar("COP_130_2015", "DA130D14.MDB", ruta);
    }();
    ASSERT_FALSE(danada.isEmpty());

    enum class Informe { Ninguno, No, Cerrar };
    struct Caso {
        const char* nombre;
        QByteArray contenido;
        Informe informe;
        bool resultado;
        bool cancelado;
        QString mensaje;
    } casos[] = {
        {"another key", readFile(otraClave), Informe::Ninguno, false, false, "La clave no coincide"},
        {"another year", readFile(trabajo + "/anio.VOV"), Informe::Ninguno, true, true,
         "No se recuperarán los datos por no ser una copia de seguridad de este ejercicio"},
        {"report answered No", bytes, Informe::No, true, true, ""},
        {"report closed", bytes, Informe::Cerrar, true, true, ""},
        {"body cut short", bytes.left(bytes.size() - 10), Informe::Ninguno, false, false, "está dañada"},
        {"size beyond the file",
         QByteArray(bytes).replace(165, 9, QByteArray::number(bytes.size()).leftJustified(9, ' ')), Informe::Ninguno,
         false, false, "está dañada"},
        {"count beyond the file", QByteArray(bytes).replace(112, 6, "9     "), Informe::Ninguno, false, false,
         "está dañada"},
        {"header length beyond the file",
         QByteArray(bytes).replace(0, 10, QByteArray::number(bytes.size() + 1).leftJustified(10, ' ')),
         Informe::Ninguno, false, false, "está dañada"},
        {"entry ../x", conNombre("../x"), Informe::Ninguno, false, false, "está dañada"},
        {"entry /x", conNombre("/x"), Informe::Ninguno, false, false, "está dañada"},
        {"entry a/b", conNombre("a/DA130D14.MDB"), Informe::Ninguno, false, false, "está dañada"},
        {"damaged database", danada, Informe::Ninguno, false, false, "dañada"},
    };
    const QByteArray original = readFile(bd);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString fichero = dir.file("t/prueba.VOV", c.contenido);
        auto g = gestor(trabajo);
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        elegir(h, fichero);
        if (c.informe == Informe::No) aceptarInforme(h, ui::Answer::No);
        if (c.informe == Informe::Cerrar)
            h.answerDialog([](QDialog& d) {
                d.close();
                return d.result();
            });
        if (!c.mensaje.isEmpty()) h.answerMessage(ui::Answer::OK, c.mensaje);
        bool cancelado = false;
        EXPECT_EQ(g.booRestaurar(cancelado, true), c.resultado);
        EXPECT_EQ(cancelado, c.cancelado);
        EXPECT_EQ(readFile(bd), original);
        EXPECT_EQ(copiasupport::restosDeTrabajo(trabajo), QStringList());
        EXPECT_FALSE(QFileInfo::exists(dir.path("x")));
        EXPECT_FALSE(QFileInfo::exists(trabajo + "/x"));
        EXPECT_FALSE(QFileInfo::exists("/x"));
    }
}

// A backup whose entry is no database at all: the box says so in the
// program's language and names the backup; neither the engine's English nor
// the restore's own work folder reaches it.
TEST(Restaurar, AnEntryThatIsNoDatabaseIsToldInTheProgramsWords) {
    TempFolder dir;
    const QString trabajo = dir.path("t");
    const QString bd = instalar(trabajo, 1);
    // A backup copies nothing but a database: the file is made from a real
    // backup whose entry's body is swapped for one that is no database.
    instalar(dir.path("otro"), 1);
    auto go = gestor(dir.path("otro"));
    go.booAgregarFichero("", "DA130D14.MDB");
    QString real;
    {
        ui::ScriptedHandler h;
        h.setLenient();
        ui::ScopedHandler scope(h);
        copiasupport::guardarComo(h, "real");
        bool c = false;
        ASSERT_TRUE(go.booSalvar(real, c));
    }
    FicheroCopia::Cabecera cabecera;
    {
        QFile f(real);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString error;
        ASSERT_TRUE(FicheroCopia::booLeerCabecera(f, cabecera, error)) << error.toStdString();
        ASSERT_EQ(cabecera.entradas.size(), 1);
    }
    const QByteArray basura = QByteArray("esto no es una base de datos\r\n").repeated(200);
    std::vector<std::uint8_t> cuerpo;
    ASSERT_EQ(dcl::implode(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(basura.constData()),
                                                         size_t(basura.size())),
                           cuerpo, dcl::Mode::Binary),
              dcl::Status::Ok);
    const FicheroCopia::Entrada& e = cabecera.entradas.at(0);
    QByteArray texto = FicheroCopia::LineaCabecera(cabecera.clave, "03/02/2015", "10:05:07", 1) +
                       FicheroCopia::LineaEntrada(e.subRuta.trimmed(), e.nombre.trimmed(), qint64(cuerpo.size()),
                                                  basura.size());
    texto.replace(0, 10, FicheroCopia::CampoLongitud(texto.size()));
    // Where the restore's dialog opens.
    const QString fichero = trabajo + "/noesbase.VOV";
    testsupport::writeFile(fichero, texto + QByteArray(reinterpret_cast<const char*>(cuerpo.data()), qsizetype(cuerpo.size())));
    const QByteArray original = readFile(bd);
    const struct {
        const char* idioma;
        const char* texto;
    } casos[] = {{"C", "La base de datos de la copia de seguridad está dañada"},
                 {"E", "Segurtasun kopiako datu-basea hondatuta dago"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.idioma);
        auto g = gestor(trabajo);
        g.strIdioma = c.idioma;
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        elegir(h, fichero);
        h.answerMessage(ui::Answer::OK, QString::fromUtf8(c.texto));
        bool cancelado = false;
        EXPECT_FALSE(g.booRestaurar(cancelado, true));
        ASSERT_EQ(h.messages().size(), 1u);
        const QString texto = h.messages().at(0).text;
        EXPECT_TRUE(texto.contains(fichero)) << texto.toStdString();
        for (const char* ajeno : {"Unrecognized", "database", "format", "file", "could", "~GQ130", ".TMP", "Restaurar/"})
            EXPECT_FALSE(texto.contains(QLatin1String(ajeno), Qt::CaseInsensitive)) << ajeno << ": " << texto.toStdString();
        EXPECT_EQ(readFile(bd), original);
        EXPECT_EQ(copiasupport::restosDeTrabajo(trabajo), QStringList());
    }
}

// A backup made in `carpeta` of the file `entrada`, which is the installed
// database changed by `script`.
QByteArray copiaAlterada(const QString& carpeta, const QString& entrada, const char* script) {
    QDir().mkpath(carpeta);
    const QString bd = carpeta + "/" + entrada;
    QFile::remove(bd);
    QFile::copy(kPlantilla, bd);
    QFile(bd).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    copiasupport::ejecutar(bd, "INSERT INTO PERSONAS (NIF, NOMBRE) VALUES ('12345678Z', 'Copia');"
                               "INSERT INTO DECLARANTES (NIF) VALUES ('12345678Z')");
    if (!*script) {
        auto g = gestor(carpeta);
        g.booAgregarFichero("", entrada);
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        static int numero = 0;
        copiasupport::guardarComo(h, QString("alterada%1").arg(++numero));
        QString f;
        bool c = false;
        if (QFileInfo(entrada).suffix() == "MDB") {
            EXPECT_TRUE(g.booSalvar(f, c));
            return readFile(f);
        }
        // The program's backup refuses what its restore would refuse.
        h.answerMessage(ui::Answer::OK, "su restauración no aceptaría la base de datos");
        EXPECT_FALSE(g.booSalvar(f, c));
        EXPECT_EQ(h.pending(), 0);
    }
    // What the program's backup refuses to write, written by another tool.
    copiasupport::ejecutar(bd, script);
    return copiasupport::empaquetar("COP_130_2015", entrada, bd);
}

// A backup of the same version replaces the database whole, so it is taken only
// when it is exactly a database of this program; anything else is a damaged
// backup and the database stays byte for byte as it was.
TEST(Restaurar, SameVersionBackupMustBeExactlyTheProgramsDatabase) {
    TempFolder dir;
    const QString trabajo = dir.path("t");
    const QString bd = instalar(trabajo, 201);
    struct Caso {
        const char* nombre;
        const char* script;
        const char* mensaje;  // empty: restored
    } casos[] = {
        {"trigger", "CREATE TRIGGER BORRAR AFTER INSERT ON PERSONAS BEGIN DELETE FROM DECLARANTES; END",
         "sobra el desencadenador 'BORRAR'"},
        {"extra view", "CREATE VIEW OTRA AS SELECT NIF FROM PERSONAS", "sobra la consulta 'OTRA'"},
        {"extra index", "CREATE INDEX IDX_NOMBRE ON PERSONAS (NOMBRE)", "sobra el índice 'IDX_NOMBRE'"},
        {"changed trigger",
         "DROP TRIGGER DECLARANTES_CAMBIO_NIF; CREATE TRIGGER DECLARANTES_CAMBIO_NIF AFTER UPDATE OF NIF ON "
         "DECLARANTES BEGIN DELETE FROM PERSONAS; END",
         "el desencadenador 'DECLARANTES_CAMBIO_NIF' es distinto"},
        {"missing table", "DROP TABLE EJERCICIO", "falta la tabla 'EJERCICIO'"},
        {"extra table", "CREATE TABLE OTRA (X TEXT)", "sobra la tabla 'OTRA'"},
        {"extra column", "ALTER TABLE PERSONAS ADD COLUMN OTRA TEXT", "la tabla 'PERSONAS' es distinta"},
        {"no version", "DELETE FROM T_VERSION", "no se puede leer la versión"},
        {"no version table", "DROP TABLE T_VERSION", "no se puede leer la versión"},
        {"genuine", "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QByteArray copia = copiaAlterada(dir.path("o"), "DA130D14.MDB", c.script);
        const QString fichero = dir.file("t/prueba.VOV", copia);
        const QByteArray antes = readFile(bd);
        auto g = gestor(trabajo);
        g.objConversorBD->strPlantilla = kPlantilla;
        ui::ScriptedHandler h;
        h.setLenient();  // a damaged database may not show its report
        ui::ScopedHandler scope(h);
        elegir(h, fichero);
        aceptarInforme(h, ui::Answer::Yes);
        bool cancelado = false;
        const bool bien = g.booRestaurar(cancelado, true);
        EXPECT_FALSE(cancelado);
        EXPECT_EQ(copiasupport::restosDeTrabajo(trabajo), QStringList());
        if (*c.mensaje) {
            EXPECT_FALSE(bien);
            EXPECT_EQ(readFile(bd), antes);
            QStringList textos;
            for (const auto& m : h.messages()) textos << m.text;
            const QString todos = textos.join("\n");
            EXPECT_TRUE(todos.contains("La base de datos de la copia de seguridad está dañada")) << todos.toStdString();
            EXPECT_TRUE(todos.contains(QString::fromUtf8(c.mensaje))) << todos.toStdString();
            EXPECT_EQ(copiasupport::filas(bd, "SELECT COUNT(*) FROM DECLARANTES"), QStringList({"201"}));
        } else {
            EXPECT_TRUE(bien);
            EXPECT_EQ(copiasupport::filas(bd, "SELECT NOMBRE FROM PERSONAS"), QStringList({"Copia"}));
        }
    }
}

// Restore writes only the program's own databases: an entry named like another
// file of the work folder is a damaged backup and that file stays as it was,
// even when neither its version nor the backup's can be read.
TEST(Restaurar, EntryNamedLikeAnotherFileIsRefused) {
    TempFolder dir;
    const QString trabajo = dir.path("t");
    const QString bd = instalar(trabajo, 3);
    const QString notas = dir.file("t/NOTAS.TXT", QByteArray("mis notas\n"));
    struct Caso {
        const char* entrada;
        const char* script;
        const char* mensaje;
    } casos[] = {
        {"NOTAS.TXT", "DELETE FROM T_VERSION", "'NOTAS.TXT' no es una base de datos del programa"},
        {"NOTAS.TXT", "", "'NOTAS.TXT' no es una base de datos del programa"},
        {"NOTAS.MDB", "DELETE FROM T_VERSION", "no se puede leer la versión"},
    };
    const QByteArray antesBD = readFile(bd);
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.entrada) + " " + c.script);
        if (QByteArray(c.entrada) == "NOTAS.MDB") dir.file("t/NOTAS.MDB", QByteArray("mis notas\n"));
        const QString fichero = dir.file("t/prueba.VOV", copiaAlterada(dir.path("o"), c.entrada, c.script));
        const QByteArray antes = readFile(trabajo + "/" + c.entrada);
        auto g = gestor(trabajo);
        ui::ScriptedHandler h;
        h.setLenient();
        ui::ScopedHandler scope(h);
        elegir(h, fichero);
        aceptarInforme(h, ui::Answer::Yes);
        bool cancelado = false;
        EXPECT_FALSE(g.booRestaurar(cancelado, true));
        EXPECT_EQ(readFile(trabajo + "/" + c.entrada), antes);
        EXPECT_EQ(readFile(bd), antesBD);
        QStringList textos;
        for (const auto& m : h.messages()) textos << m.text;
        EXPECT_TRUE(textos.join("\n").contains(QString::fromUtf8(c.mensaje))) << textos.join("\n").toStdString();
    }
    EXPECT_EQ(readFile(notas), QByteArray("mis notas\n"));
}

// A backup says it was made only when its restore would take it: databases
// a co-worker changed from outside (a table or a trigger of their own, a
// value longer than its field, a damaged page) are refused before anything
// is written, naming the database and what the restore would refuse; every
// backup that is made is restored into another installation, whole. The
// values are checked by the caller's one check, run by both operations.
TEST(Restaurar, ABackupIsMadeOnlyWhenItsRestoreWouldTakeIt) {
    using Uso = clsGestorCopiaSeguridad::Uso;
    TempFolder dir;
    struct Caso {
        const char* nombre;
        const char* script;  // run on the database from outside
        bool danar;          // pages damaged after it
        const char* motivo;  // empty: made, and restored
    } casos[] = {
        {"as the program left it", "", false, ""},
        {"rows added from outside", "INSERT INTO PERSONAS (NIF, NOMBRE) VALUES ('99999999R', 'DE FUERA')", false, ""},
        {"a foreign table", "CREATE TABLE MALLORY_LOG (X TEXT); INSERT INTO MALLORY_LOG VALUES ('x')", false,
         "sobra la tabla 'MALLORY_LOG'"},
        {"a foreign trigger",
         "CREATE TRIGGER MALLORY AFTER INSERT ON PERSONAS BEGIN DELETE FROM DECLARANTES; END", false,
         "sobra el desencadenador 'MALLORY'"},
        {"a foreign index", "CREATE INDEX MALLORY_IDX ON PERSONAS (NOMBRE)", false, "sobra el índice 'MALLORY_IDX'"},
        {"a value longer than its field", "UPDATE PERSONAS SET NOMBRE = printf('%.70c', 'N') WHERE NIF = '00000001X'",
         false, "más largo que su campo: 00000001X"},
        {"a damaged page", "", true, "dañada"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString uno = dir.path(QStringLiteral("uno-%1").arg(c.nombre));
        const QString origen = instalar(uno, 5);
        if (*c.script) copiasupport::ejecutar(origen, c.script);
        if (c.danar) {
            QByteArray base = readFile(origen);
            for (qint64 i = 4096; i < base.size(); i += 97) base[i] = char(0x5A);
            testsupport::writeFile(origen, base);
        }
        const QByteArray antes = readFile(origen);
        std::vector<Uso> usos;
        // The caller's check of the values, standing in for the program's.
        const auto preparar = [&](clsGestorCopiaSeguridad& g) {
            g.objConversorBD->strPlantilla = kPlantilla;
            g.comprobarValores = [&usos](const QString& base, Uso uso) {
                usos.push_back(uso);
                const QStringList largos =
                    copiasupport::filas(base, "SELECT NIF FROM PERSONAS WHERE LENGTH(NOMBRE) > 60");
                if (largos.isEmpty()) return true;
                ui::msgBox("un dato es más largo que su campo: " + largos.join(", "));
                return false;
            };
        };
        auto g = gestor(uno);
        preparar(g);
        g.booAgregarFichero("", "DA130D14.MDB");
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        copiasupport::guardarComo(h, "copia");
        if (*c.motivo) h.answerMessage(ui::Answer::OK, QString::fromUtf8(c.motivo));
        QString fichero;
        bool cancelado = false;
        const bool hecha = g.booSalvar(fichero, cancelado);
        EXPECT_FALSE(cancelado);
        EXPECT_EQ(h.pending(), 0);
        EXPECT_EQ(readFile(origen), antes);
        EXPECT_EQ(copiasupport::restosDeTrabajo(uno), QStringList());
        if (*c.motivo) {
            EXPECT_FALSE(hecha);
            EXPECT_FALSE(QFileInfo::exists(uno + "/copia.VOV"));
            ASSERT_EQ(h.messages().size(), 1u);
            // The program's own refusals name the database; the caller's check
            // says its own words.
            if (!c.danar && QByteArray(c.script).startsWith("CREATE")) {
                EXPECT_TRUE(h.messages().at(0).text.contains(origen)) << h.messages().at(0).text.toStdString();
            }
            if (c.danar) {
                EXPECT_TRUE(h.messages().at(0).text.contains(origen)) << h.messages().at(0).text.toStdString();
            }
            continue;
        }
        ASSERT_TRUE(hecha);
        EXPECT_EQ(usos, std::vector<Uso>{Uso::Copia});
        // Restored into another installation: the backup's data, whole.
        const QString dos = dir.path(QStringLiteral("dos-%1").arg(c.nombre));
        const QString destino = instalar(dos, 0);
        QFile::copy(fichero, dos + "/copia.VOV");
        auto r = gestor(dos);
        preparar(r);
        elegir(h, dos + "/copia.VOV");
        aceptarInforme(h, ui::Answer::Yes);
        ASSERT_TRUE(r.booRestaurar(cancelado, true)) << (h.messages().empty() ? std::string()
                                                          : h.messages().back().text.toStdString());
        EXPECT_FALSE(cancelado);
        EXPECT_EQ(usos, (std::vector<Uso>{Uso::Copia, Uso::Restauracion}));
        for (const auto& t : kTablas)
            if (t[1][0] == '1') {
                EXPECT_EQ(tabla(destino, t[0]), tabla(origen, t[0])) << t[0];
            }
        EXPECT_EQ(copiasupport::integridad(destino), "ok");
    }
}

TEST(Restaurar, OlderLayoutGoesThroughTheConverter) {
    TempFolder dir;
    const QString trabajo = dir.path("t");
    const QString bd = instalar(trabajo, 4);
    // The older layout: version 1, its persons without a column the current one has.
    const QString vieja = dir.path("v/DA130D14.MDB");
    QDir().mkpath(dir.path("v"));
    QFile::copy(bd, vieja);
    QFile(vieja).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    copiasupport::ejecutar(vieja, "UPDATE T_VERSION SET NUMERO = 0; ALTER TABLE DA_PERSONAS DROP COLUMN EMAIL; INSERT INTO PERSONAS (NIF, NOMBRE) VALUES ('99999999R', 'Vieja');");
    auto gv = gestor(dir.path("v"));
    gv.colConsultas.clear();
    gv.booAgregarFichero("", "DA130D14.MDB");
    QString fichero;
    {
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        copiasupport::guardarComo(h, "vieja");
        bool c = false;
        ASSERT_TRUE(gv.booSalvar(fichero, c));
    }
    QFile::copy(fichero, trabajo + "/vieja.VOV");
    const QStringList version = copiasupport::filas(bd, "SELECT MAX(NUMERO) FROM T_VERSION");
    auto g = gestor(trabajo);
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    elegir(h, trabajo + "/vieja.VOV");
    aceptarInforme(h, ui::Answer::Yes);
    bool cancelado = false;
    ASSERT_TRUE(g.booRestaurar(cancelado, true));
    EXPECT_EQ(copiasupport::filas(bd, "SELECT NOMBRE FROM PERSONAS WHERE NIF = '99999999R'"), QStringList({"Vieja"}));
    EXPECT_EQ(copiasupport::filas(bd, "SELECT MAX(NUMERO) FROM T_VERSION"), version);
}

}  // namespace

// Every failure a backup and a restore meet is said in the language of the
// program, naming its file, under a title a user reads: a database another
// connection holds, a backup of another key, a database file that is none.
TEST(Restaurar, EveryFailureOfABackupOrARestoreSpeaksTheProgramsLanguage) {
    TempFolder dir;
    const QString trabajo = dir.path("t");
    const QString bd = instalar(trabajo, 3);
    const QString buena = copiar(trabajo, "buena");
    const QString otraClave = copiar(trabajo, "otraclave", "COP_130_2014");
    const QString danada = dir.path("danada");
    QDir().mkpath(danada);
    testsupport::writeFile(danada + "/DA130D14.MDB", QByteArray(5000, '\x13'));
    const QByteArray original = readFile(bd);
    for (const QString idioma : {"C", "E"}) {
        SCOPED_TRACE(idioma.toStdString());
        BotonesEstandar::Instalar(idioma);
        std::vector<ui::MessageRequest> cajas;
        {
            // Held by another process: the restore is refused naming the database.
            QProcess otro;
            // Held until its input ends, however long the case takes.
            otro.start("flock", {"-s", dao::DBEngine::lockFilePath(bd), "cat"});
            ASSERT_TRUE(otro.waitForStarted());
            ASSERT_TRUE(copiasupport::esperarBloqueo(dao::DBEngine::lockFilePath(bd)));
            auto g = gestor(trabajo);
            g.strIdioma = idioma;
            ui::ScriptedHandler h;
            ui::ScopedHandler scope(h);
            elegir(h, buena);
            h.answerDialog([&h](QDialog& d) {
                h.answerMessage(ui::Answer::Yes);
                h.answerMessage(ui::Answer::OK);
                static_cast<F_INFORME_CS&>(d).Cmd[0]->click();
                return d.result();
            });
            bool cancelado = false;
            EXPECT_FALSE(g.booRestaurar(cancelado, true));
            EXPECT_FALSE(cancelado);
            ASSERT_EQ(h.messages().size(), 2u);
            EXPECT_TRUE(h.messages().back().text.contains(bd)) << h.messages().back().text.toStdString();
            cajas.insert(cajas.end(), h.messages().begin(), h.messages().end());
            otro.closeWriteChannel();
            otro.waitForFinished(-1);
        }
        {
            auto g = gestor(trabajo);
            g.strIdioma = idioma;
            ui::ScriptedHandler h;
            ui::ScopedHandler scope(h);
            elegir(h, otraClave);
            h.answerMessage(ui::Answer::OK);
            bool cancelado = false;
            EXPECT_FALSE(g.booRestaurar(cancelado, true));
            cajas.insert(cajas.end(), h.messages().begin(), h.messages().end());
        }
        {
            // A database's name on a file that is none: the backup names it.
            auto g = gestor(danada);
            g.strIdioma = idioma;
            g.booAgregarFichero("", "DA130D14.MDB");
            ui::ScriptedHandler h;
            ui::ScopedHandler scope(h);
            copiasupport::guardarComo(h, "danada");
            h.answerMessage(ui::Answer::OK);
            QString fichero;
            bool cancelado = false;
            EXPECT_FALSE(g.booSalvar(fichero, cancelado));
            ASSERT_EQ(h.messages().size(), 1u);
            EXPECT_TRUE(h.messages().at(0).text.contains(danada + "/DA130D14.MDB")) << h.messages().at(0).text.toStdString();
            cajas.insert(cajas.end(), h.messages().begin(), h.messages().end());
        }
        EXPECT_GE(cajas.size(), 4u);
        for (const ui::MessageRequest& m : cajas) {
            SCOPED_TRACE(m.text.toStdString());
            EXPECT_EQ(testsupport::faltas(m.text, idioma, {dir.path("")}), QStringList());
            EXPECT_EQ(testsupport::faltas(m.title, idioma), QStringList()) << m.title.toStdString();
            EXPECT_FALSE(testsupport::esNombreInterno(m.title)) << m.title.toStdString();
        }
        EXPECT_EQ(readFile(bd), original);
    }
    BotonesEstandar::Instalar(QStringLiteral("C"));
}

namespace {

// Another process of this machine that holds `bd` (an exclusive transaction
// open) from when this returns for `ms` milliseconds, then ends: its pid.
pid_t retenerEnOtroProceso(const QString& bd, int ms) {
    int tubo[2];
    if (::pipe(tubo) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(tubo[0]);
        sqlite3* db = nullptr;
        if (sqlite3_open(QFile::encodeName(bd).constData(), &db) != SQLITE_OK ||
            sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
            ::_exit(1);
        if (::write(tubo[1], "x", 1) != 1) ::_exit(2);
        ::usleep(useconds_t(ms) * 1000);
        ::_exit(0);
    }
    ::close(tubo[1]);
    char c = 0;
    const bool listo = ::read(tubo[0], &c, 1) == 1;
    ::close(tubo[0]);
    return listo ? pid : -1;
}

}  // namespace

// A backup while another process holds the database it copies: one wait,
// and once the user stops it one box, in the backup's language, that says
// the database is held and names the process that holds it; the backup
// says it said so (its caller adds nothing), and no backup file is left.
TEST(Restaurar, ABackupOfADatabaseHeldByAnotherProcessIsToldOnceNamingTheHolder) {
    TempFolder dir;
    const QString trabajo = dir.path("t");
    const QString bd = instalar(trabajo, 5);
    EsperaBaseDatos::Instalar();
    for (const char* idioma : {"C", "E"}) {
        SCOPED_TRACE(idioma);
        const pid_t otro = retenerEnOtroProceso(bd, 60000);
        ASSERT_GT(otro, 0);
        auto g = gestor(trabajo);
        g.strIdioma = QString::fromLatin1(idioma);
        g.booAgregarFichero("", "DA130D14.MDB");
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        h.setLenient();
        copiasupport::guardarComo(h, QStringLiteral("retenida_%1").arg(idioma));
        h.stopWaitingAt(0);
        QString fichero;
        bool cancelado = false;
        EXPECT_FALSE(g.booSalvar(fichero, cancelado));
        ::kill(otro, SIGKILL);
        ::waitpid(otro, nullptr, 0);
        EXPECT_TRUE(g.booRetenidaDicha);
        EXPECT_EQ(h.waits().size(), 1u);
        ASSERT_EQ(h.messages().size(), 1u);
        const QString& t = h.messages().front().text;
        const QString detenida = MensajesPrograma::texto(
            idioma, MensajesPrograma::Id::BDEsperaDetenida,
            {bd, MensajesPrograma::texto(idioma, MensajesPrograma::Id::EsperaDetenidaNadaCambiado)});
        EXPECT_TRUE(t.startsWith(detenida)) << t.toStdString();
        EXPECT_TRUE(t.contains(QString(" %1)").arg(otro))) << t.toStdString();
        EXPECT_FALSE(QFileInfo::exists(trabajo + QStringLiteral("/retenida_%1.VOV").arg(idioma)));
    }
}

// A restore while another process holds the database it would replace: the
// wait for it is told from its start (none spent unseen first), and once the
// user stops it, one box says the database is held and names the process
// that holds it, never that the backup is damaged; nothing is changed.
TEST(Restaurar, ADatabaseHeldByAnotherProcessIsToldAsHeldNamingTheHolder) {
    TempFolder dir;
    const QString trabajo = dir.path("t");
    const QString bd = instalar(trabajo, 5);
    const QString buena = copiar(trabajo, "buena");
    const QByteArray original = readFile(bd);
    EsperaBaseDatos::Instalar();
    for (int vez = 0; vez < 3; ++vez) {
        SCOPED_TRACE(vez);
        // It lets go by itself well within the engine's wait: a wait spent
        // unseen before the told one would end with it, and nothing would be
        // told or refused.
        const pid_t otro = retenerEnOtroProceso(bd, 3000);
        ASSERT_GT(otro, 0);
        auto g = gestor(trabajo);
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        elegir(h, buena);
        h.answerDialog([&](QDialog& d) {
            h.answerMessage(ui::Answer::Yes, "perderá todos los datos");
            h.answerMessage(ui::Answer::OK, "tiene bloqueado el fichero " + bd);
            static_cast<F_INFORME_CS&>(d).Cmd[0]->click();
            return d.result();
        });
        h.stopWaitingAt(0);
        bool cancelado = false;
        EXPECT_FALSE(g.booRestaurar(cancelado, true));
        ::kill(otro, SIGKILL);
        ::waitpid(otro, nullptr, 0);
        ASSERT_EQ(h.waits().size(), 1u);
        EXPECT_EQ(h.waits().front().waitedMs, 0);
        // The question answered, then the one box.
        ASSERT_EQ(h.messages().size(), 2u);
        const QString& t = h.messages().back().text;
        EXPECT_TRUE(t.startsWith("Se ha dejado de esperar a la base de datos " + bd)) << t.toStdString();
        EXPECT_FALSE(t.contains("dañada")) << t.toStdString();
        // Named with its account and its pid where the system can tell.
        if (t.contains(" (cuenta ")) {
            EXPECT_TRUE(t.contains(QString(" %1)").arg(otro))) << t.toStdString();
        }
        EXPECT_EQ(readFile(bd), original);
        EXPECT_EQ(copiasupport::restosDeTrabajo(trabajo), QStringList());
    }
    dao::setBusyObserver(nullptr);
}
