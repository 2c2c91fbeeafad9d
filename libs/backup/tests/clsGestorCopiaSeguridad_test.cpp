/*
 * Runs backups through the save dialog with scripted answers, then checks the bytes written, the
 * files left on disk and the messages shown. A test builds a work folder, sets up a manager with
 * gestor, adds files, queues its answers on a ScriptedHandler and calls booSalvar, which consumes
 * them. Answers must therefore be queued, and the handler installed by ScopedHandler, before the
 * save. Written copies are decoded by leer, which works from fixed offsets and the raw codec, so a
 * mistake in the writer is not hidden by a reader sharing its code.
 */
#include "libs/backup/clsGestorCopiaSeguridad.h"
#include "libs/backup/F_GUARDAR.h"
#include "libs/backup/tests/copiasupport.h"
#include "libs/backup/tests/dialogoscopia.h"
#include "common/clsFicTemporal.h"
#include "platform/dcl/explode.h"
#include "platform/testmain/testsupport.h"
#include "platform/ui/scriptedhandler.h"
#include "platform/win/workfiles.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>

#include <sys/stat.h>

using testsupport::readFile;
using testsupport::TempFolder;

namespace {

// Lists the files named VOV* in the program's temporary folder. That folder is outside the test's
// own TempFolder, so callers compare a listing taken before the save with one taken after instead
// of expecting it to be empty.
QStringList temporales() {
    return QDir(clsFicTemporal().strGetTempPath()).entryList({"VOV*"}, QDir::Files);
}

// Answers the save dialog with a name in the folder it opened on.
void guardarComo(ui::ScriptedHandler& h, const QString& nombre) {
    // The name is captured by value because the handler runs this lambda later, inside booSalvar,
    // when guardarComo has returned and a temporary passed as nombre is gone. The cast is
    // unchecked: the next dialog opened must be an F_GUARDAR.
    h.answerDialog([nombre](QDialog& d) {
        auto& g = static_cast<F_GUARDAR&>(d);
        g.txtArchivo->setText(nombre);
        g.cmd[0]->click();
        return d.result();
    });
}

// Makes a manager whose save dialog opens on the work folder itself. Tests that need the copy kept
// apart from its sources change strCarpetaSeleccionArchivos afterwards.
clsGestorCopiaSeguridad gestor(const QString& trabajo, const QString& clave = "COP_130_2015") {
    clsGestorCopiaSeguridad g;
    g.strClave = clave;
    g.strCarpetaTrabajo = trabajo;
    g.strCarpetaSeleccionArchivos = trabajo;
    g.strModelo = "130";
    g.intEjercicio = 2015;
    return g;
}

// A reader of the file written here from its byte offsets and the raw codec.
struct Leido {
    // Header length as written in the file; it is also the offset of the first compressed body.
    qint64 longitud = -1;
    // Kept with its padding blanks, so that a test can check the full six-character field and not
    // just the number.
    QString cuenta;
    QList<QByteArray> ficheros;
    QStringList nombres;
};

// Layout read here: ten characters of header length, the file count at 112, then from 120 one
// 65-byte row per file, and after the rows the compressed bodies end to end in row order. With two
// files the rows start at 120 and 185 and the first body at 250.
Leido leer(const QByteArray& copia) {
    Leido r;
    r.longitud = copia.left(10).trimmed().toLongLong();
    r.cuenta = QString::fromLatin1(copia.mid(112, 6));
    const int n = r.cuenta.trimmed().toInt();
    qint64 pos = r.longitud;
    for (int i = 0; i < n; ++i) {
        const QByteArray linea = copia.mid(120 + 65 * i, 65);
        // The first 45 characters are the sub-path in 30 and the name in 15. Only the ends are
        // trimmed, so the blanks between a short sub-path and its name stay in the string.
        r.nombres << QString::fromLatin1(linea.left(45)).trimmed();
        // The compressed size is the only thing that tells where the next body starts; a wrong one
        // shifts all the bodies after it.
        const qint64 comp = linea.mid(45, 9).trimmed().toLongLong();
        const QByteArray cuerpo = copia.mid(pos, comp);
        std::vector<std::uint8_t> salida;
        const auto estado = dcl::explode(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(cuerpo.constData()), cuerpo.size()),
            salida);
        // A non-fatal check, since the fatal ASSERT macros of GoogleTest can only be used in
        // functions returning void.
        EXPECT_EQ(estado, dcl::Status::Ok);
        r.ficheros << QByteArray(reinterpret_cast<const char*>(salida.data()), qsizetype(salida.size()));
        pos += comp;
    }
    // The bodies must end exactly at the end of the file, with no byte missing or left over. With
    // no files this means that the copy is its 120-byte header alone.
    EXPECT_EQ(pos, copia.size());
    return r;
}

// Seeding with the length makes the content repeatable: the same n gives the same bytes. One byte
// in seven is random and the rest cycle through the letters a to m, so the data has both repeats
// to compress and bytes that are not text.
QByteArray datos(int n) {
    QByteArray b;
    QRandomGenerator r(n);
    for (int i = 0; i < n; ++i) b.append(char(i % 7 == 0 ? r.bounded(256) : 'a' + i % 13));
    return b;
}

TEST(clsGestorCopiaSeguridad, WritesTheFixedWidthFormat) {
    TempFolder dir;
    const QString trabajo = dir.path("trabajo");
    // A database of the program: the backup copies nothing else under its name.
    QDir().mkpath(trabajo);
    copiasupport::crearBD(trabajo + "/DA130D14.MDB", "CREATE TABLE T_VERSION (NUMERO INTEGER); INSERT INTO T_VERSION VALUES (1); CREATE TABLE DATOS (TEXTO TEXT);");
    // The data goes in as hexadecimal so that no quote or zero byte can break the SQL literal;
    // 20000 bytes become 40000 characters.
    copiasupport::ejecutar(trabajo + "/DA130D14.MDB",
                           ("INSERT INTO DATOS VALUES ('" + QString::fromLatin1(datos(20000).toHex()) + "')").toUtf8().constData());
    // Accents and a CRLF ending show that a text file comes back byte for byte, with no
    // conversion.
    testsupport::writeFile(trabajo + "/Sub/Otro.txt", "ñ y más\r\n");

    struct Caso {
        const char* nombre;
        QList<QPair<QString, QString>> ficheros;
        QByteArray longitud;
    } casos[] = {
        {"no file", {}, "120       "},
        {"one file", {{"", "DA130D14.MDB"}}, "185       "},
        {"two files", {{"", "DA130D14.MDB"}, {"Sub", "Otro.txt"}}, "250       "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto g = gestor(trabajo);
        for (const auto& [sub, nombre] : c.ficheros) ASSERT_TRUE(g.booAgregarFichero(sub, nombre));
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        // The name is typed with the extension .2015, which the save replaces: "copia one
        // file.2015" is written as "copia one file.VOV".
        guardarComo(h, QString("copia ") + c.nombre + ".2015");
        QString fichero;
        // Starts true so that the check below proves booSalvar clears it on success.
        bool cancelado = true;
        ASSERT_TRUE(g.booSalvar(fichero, cancelado));
        EXPECT_FALSE(cancelado);
        EXPECT_EQ(fichero, trabajo + "/copia " + c.nombre + ".VOV");
        const QByteArray copia = readFile(fichero);
        EXPECT_EQ(copia.left(10), c.longitud);
        EXPECT_EQ(copia.mid(10, 40), QByteArray("COP_130_2015").leftJustified(40, ' '));
        EXPECT_EQ(copia.mid(72, 40), QByteArray("Comentario").leftJustified(40, ' '));
        EXPECT_EQ(copia.mid(118, 2), "\r\n");
        const Leido l = leer(copia);
        EXPECT_EQ(l.cuenta, QString::number(c.ficheros.size()).leftJustified(6, ' '));
        EXPECT_EQ(l.longitud, 120 + 65 * c.ficheros.size());
        for (int i = 0; i < c.ficheros.size(); ++i)
            EXPECT_EQ(l.ficheros.at(i), readFile(trabajo + "/" + (c.ficheros.at(i).first.isEmpty()
                                                                     ? QString()
                                                                     : c.ficheros.at(i).first + "/") +
                                                 c.ficheros.at(i).second));
        if (c.ficheros.size() == 1) {
            // An empty sub-path is thirty blanks; the name keeps its case.
            EXPECT_EQ(copia.mid(120, 45), QByteArray(30, ' ') + QByteArray("DA130D14.MDB").leftJustified(15, ' '));
        }
        EXPECT_EQ(g.colCabeceras().size(), c.ficheros.size());
    }
}

// What a failed or cancelled backup leaves: the earlier file under the name,
// no new file beside it and no temporary file.
TEST(clsGestorCopiaSeguridad, FailuresAndCancelsWriteNothing) {
    enum class Respuesta { Aceptar, Cancelar, NoSobreescribir };
    // resultado and cancelado are checked apart because a cancel is not a failure: booSalvar then
    // returns true with cancelado set. A true result alone does not mean that a copy was written.
    // An empty mensaje means that no text is looked for.
    struct Caso {
        const char* nombre;
        QList<QPair<QString, QString>> ficheros;
        QString clave;
        Respuesta respuesta;
        bool resultado;
        bool cancelado;
        QString mensaje;
    } casos[] = {
        {"name over 15", {{"", "NOMBRE_DE_16_CAR"}}, "COP_130_2015", Respuesta::Aceptar, false, false, ""},
        {"sub-path over 30", {{"Una carpeta de treinta y un car", "a.txt"}}, "COP_130_2015", Respuesta::Aceptar, false,
         false, ""},
        {"key over 40", {{"", "a.txt"}}, QString(41, 'K'), Respuesta::Aceptar, false, false,
         "La clave no coincide con la de esta copia de seguridad"},
        {"key with blanks", {{"", "a.txt"}}, " COP_130_2015", Respuesta::Aceptar, false, false,
         "La clave no coincide"},
        {"first of two cannot be compressed", {{"", "no-hay.txt"}, {"", "a.txt"}}, "COP_130_2015",
         Respuesta::Aceptar, false, false, "No se ha podido comprimir el fichero"},
        {"cancel", {{"", "a.txt"}}, "COP_130_2015", Respuesta::Cancelar, true, true, ""},
        {"No to overwrite", {{"", "a.txt"}}, "COP_130_2015", Respuesta::NoSobreescribir, true, true,
         "El Fichero ya existe ¿Desea sobreescribirlo?"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        TempFolder dir;
        const QString trabajo = dir.path("trabajo");
        // The sources exist for the cases with too long a name or sub-path, so those fail for the
        // length and not for a missing file. The name has 16 characters against a limit of 15, the
        // sub-path 31 against 30.
        testsupport::writeFile(trabajo + "/a.txt", datos(3000));
        testsupport::writeFile(trabajo + "/NOMBRE_DE_16_CAR", "x");
        testsupport::writeFile(trabajo + "/Una carpeta de treinta y un car/a.txt", "y");
        const QString anterior = dir.file("trabajo/copia.VOV", "una copia anterior");
        const QStringList temporalesAntes = temporales();
        auto g = gestor(trabajo, c.clave);
        // The result of adding is not looked at here; what counts is that the save that follows
        // fails or is cancelled as the case says.
        for (const auto& [sub, nombre] : c.ficheros) g.booAgregarFichero(sub, nombre);
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        if (c.respuesta == Respuesta::Cancelar) {
            h.answerDialog([](QDialog& d) {
                static_cast<F_GUARDAR&>(d).cmd[1]->click();
                return d.result();
            });
        } else {
            guardarComo(h, "copia");
            h.answerMessage(c.respuesta == Respuesta::Aceptar ? ui::Answer::Yes : ui::Answer::No,
                            "El Fichero ya existe");
        }
        // In the case that answers No, mensaje is the overwrite question, already answered above.
        // Only the accepting cases need an OK for an error message.
        if (!c.mensaje.isEmpty() && c.respuesta == Respuesta::Aceptar) h.answerMessage(ui::Answer::OK, c.mensaje);
        QString fichero;
        bool cancelado = false;
        EXPECT_EQ(g.booSalvar(fichero, cancelado), c.resultado);
        EXPECT_EQ(cancelado, c.cancelado);
        EXPECT_EQ(readFile(anterior), "una copia anterior");
        // The pattern ~* also catches work files left beside the chosen name, so the earlier copy
        // must be the only match.
        EXPECT_EQ(QDir(trabajo).entryList({"*.VOV", "~*"}, QDir::Files), QStringList({"copia.VOV"}));
        EXPECT_EQ(temporales(), temporalesAntes);
        if (!c.mensaje.isEmpty()) {
            int vistos = 0;
            for (const auto& m : h.messages()) vistos += m.text.contains(c.mensaje) ? 1 : 0;
            // Exactly one: the message must appear, and must not be repeated.
            EXPECT_EQ(vistos, 1);
        }
    }
}

// A backup killed at its rename leaves its whole copy under a work name beside
// the chosen one. The next backup to that folder removes what no running
// backup holds, and nothing the program did not make.
TEST(clsGestorCopiaSeguridad, TheNextBackupRemovesWhatAKilledOneLeftAndNothingElse) {
    struct Fichero {
        const char* nombre;
        bool queda;
        bool sujeto = false;  // a backup still writing it
    };
    // The first and third names have the same form, six characters between "~GQ130-" and a second
    // tilde; only the hold on the third keeps it. The last four lack that form:
    // "~GQ130-copia.VOV", for one, has the prefix but no second tilde.
    const Fichero ficheros[] = {
        {"~GQ130-k1l2m3~copia.VOV", false},        // killed at its rename
        {"~GQ130-Zz9Yy8~otra copia.VOV", false},   // another name's, killed too
        {"~GQ130-a1a1a1~copia.VOV", true, true},   // another backup at work
        {"~k1l2m3_copia.VOV", true},               // the user's, of like names
        {"copia.VOV.backup", true},
        {"~GQ130-copia.VOV", true},
        {"~copia.VOV", true},
    };
    TempFolder dir;
    const QString trabajo = dir.path("trabajo");
    QDir().mkpath(trabajo);
    copiasupport::crearBD(trabajo + "/DA130D14.MDB", "CREATE TABLE T_VERSION (NUMERO INTEGER); INSERT INTO T_VERSION VALUES (1); CREATE TABLE DATOS (TEXTO TEXT);");
    const QString copias = dir.path("copias");
    // Keeps the holds alive until the test ends. Released before the save, they would leave
    // "~GQ130-a1a1a1~copia.VOV" looking like a killed backup's file.
    std::vector<std::unique_ptr<win::WorkFileHold>> sujetos;
    for (const Fichero& f : ficheros) {
        const QString ruta = copias + "/" + f.nombre;
        testsupport::writeFile(ruta, "una copia entera");
        if (f.sujeto) sujetos.push_back(std::make_unique<win::WorkFileHold>(ruta));
    }
    ASSERT_FALSE(copiasupport::salvarBD(trabajo, copias).isEmpty());
    QStringList esperados{"copia.VOV"};
    for (const Fichero& f : ficheros)
        if (f.queda) esperados << QString::fromLatin1(f.nombre);
    // Both lists are sorted the same way, since QDir's own order need not match that of
    // QStringList::sort.
    esperados.sort();
    QStringList quedan = QDir(copias).entryList(QDir::Files | QDir::Hidden);
    quedan.sort();
    EXPECT_EQ(quedan, esperados);
    for (const Fichero& f : ficheros)
        if (f.queda) {
            EXPECT_EQ(readFile(copias + "/" + f.nombre), "una copia entera") << f.nombre;
        }
    // Nor are the backup's own work folder and files left in the work folder.
    EXPECT_EQ(QDir(trabajo).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"DA130D14.MDB"});
}

// A killed backup's work folder and the snapshot in it go with the next
// backup, while another workstation has the database open; another backup's
// work folder, held, stays.
TEST(clsGestorCopiaSeguridad, AKilledBackupsSnapshotGoesWithTheNextOneWhileOthersWork) {
    TempFolder dir;
    const QString trabajo = dir.path("trabajo");
    QDir().mkpath(trabajo);
    copiasupport::crearBD(trabajo + "/DA130D14.MDB", "CREATE TABLE T_VERSION (NUMERO INTEGER); INSERT INTO T_VERSION VALUES (1);");
    testsupport::writeFile(trabajo + "/~GQ130-k1l2m3~Copia/VOVab12cd.TMP", datos(5000));
    testsupport::writeFile(trabajo + "/~GQ130-k1l2m3~Copia/VOVab12cd.ldb", "");
    testsupport::writeFile(trabajo + "/~GQ130-a1a1a1~Copia/VOVzz99yy.TMP", "en uso");
    // Holds the folder itself, not the file in it, for the whole test. It is all that tells this
    // folder from the k1l2m3 one, which must go.
    const win::WorkFileHold otra(trabajo + "/~GQ130-a1a1a1~Copia");
    ASSERT_TRUE(otra.held());
    auto abierta = dao::DBEngine().OpenDatabase(trabajo + "/DA130D14.MDB");
    ASSERT_FALSE(copiasupport::salvarBD(trabajo, dir.path("copias")).isEmpty());
    QStringList quedan = QDir(trabajo).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    quedan.sort();
    // Checked while the database is still open, as its lock file DA130D14.ldb is part of the
    // expected list. The sort goes by character code, which puts "MDB" before "ldb" and the tilde
    // last.
    EXPECT_EQ(quedan, (QStringList{"DA130D14.MDB", "DA130D14.ldb", "~GQ130-a1a1a1~Copia"}));
    EXPECT_EQ(readFile(trabajo + "/~GQ130-a1a1a1~Copia/VOVzz99yy.TMP"), "en uso");
    abierta->Close();
}

// Under a database's name nothing but a database is copied: another file
// there is refused by its name, and no backup is written.
TEST(clsGestorCopiaSeguridad, NothingButADatabaseIsCopiedUnderADatabasesName) {
    TempFolder dir;
    const QString trabajo = dir.path("trabajo");
    // Plain bytes under a database's name: the name asks for a database and the content is not
    // one.
    testsupport::writeFile(trabajo + "/DA130D14.MDB", datos(3000));
    const QString copias = dir.path("copias");
    QDir().mkpath(copias);
    auto g = gestor(trabajo);
    // A separate folder for the copy, so that the check for an empty folder at the end does not
    // meet the source file.
    g.strCarpetaSeleccionArchivos = copias;
    g.booAgregarFichero("", "DA130D14.MDB");
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    guardarComo(h, "copia");
    h.answerMessage(ui::Answer::OK, "no es una base de datos del programa");
    QString copia;
    bool cancelado = false;
    EXPECT_FALSE(g.booSalvar(copia, cancelado));
    ASSERT_EQ(h.messages().size(), 1u);
    // The message must give the full path, so that the user can tell which file was refused.
    EXPECT_TRUE(h.messages().at(0).text.contains(trabajo + "/DA130D14.MDB")) << h.messages().at(0).text.toStdString();
    EXPECT_EQ(QDir(copias).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// A backup is the user's: the owner's alone in whatever folder it goes to,
// whatever the creation mask, or the mode of the backup it replaces.
TEST(clsGestorCopiaSeguridad, ABackupIsTheUsersAloneOrKeepsTheModeItReplaces) {
    // A new copy must be 0600 even with mask 0 in a folder open to all, where a plain creation
    // would usually give 0666. A replaced one keeps its mode against the mask: 0640 stays 0640
    // under 077, which would cut it to 0600.
    struct Caso {
        mode_t carpeta, mascara;
        int anterior;  // mode of an earlier backup of that name; -1: none
        mode_t modo;
    } const casos[] = {
        {0755, 077, -1, 0600}, {0755, 022, -1, 0600}, {0777, 0, -1, 0600},
        {0755, 077, 0640, 0640}, {02770, 002, 0660, 0660},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QString::number(c.carpeta, 8).toStdString() + " mask " + QString::number(c.mascara, 8).toStdString());
        TempFolder dir;
        const QString trabajo = dir.path("trabajo");
        QDir().mkpath(trabajo);
        copiasupport::crearBD(trabajo + "/DA130D14.MDB", "CREATE TABLE T_VERSION (NUMERO INTEGER); INSERT INTO T_VERSION VALUES (1);");
        const QString copias = dir.path("copias");
        QDir().mkpath(copias);
        // Set with chmod because the mode given by mkpath depends on the mask in force.
        ASSERT_EQ(::chmod(QFile::encodeName(copias).constData(), c.carpeta), 0);
        if (c.anterior >= 0) {
            testsupport::writeFile(copias + "/copia.VOV", "una copia anterior");
            ASSERT_EQ(::chmod(QFile::encodeName(copias + "/copia.VOV").constData(), mode_t(c.anterior)), 0);
        }
        auto g = gestor(trabajo);
        g.strCarpetaSeleccionArchivos = copias;
        g.booAgregarFichero("", "DA130D14.MDB");
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        guardarComo(h, "copia");
        if (c.anterior >= 0) h.answerMessage(ui::Answer::Yes, "ya existe");
        // The mask belongs to the whole process, so it is changed just around the save and put
        // back before the next ASSERT, which could leave the test early with it still set.
        const mode_t antes = ::umask(c.mascara);
        QString copia;
        bool cancelado = false;
        const bool hecho = g.booSalvar(copia, cancelado);
        ::umask(antes);
        ASSERT_TRUE(hecho);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(copias + "/copia.VOV").constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.modo) << QString::number(st.st_mode & 07777, 8).toStdString();
        // Without this, a save that left the earlier file untouched would pass the mode check.
        EXPECT_NE(readFile(copias + "/copia.VOV"), "una copia anterior");
    }
}

// The compression failure is Spanish only for the code exactly "C"; the key
// mismatch takes "C" in any case and with blanks.
TEST(clsGestorCopiaSeguridad, EachMessageTakesItsOwnLanguageTest) {
    struct Caso {
        const char* idioma;
        const char* compresion;
        const char* clave;
    } casos[] = {
        {"C", "No se ha podido comprimir el fichero", "La clave no coincide"},
        {"c", "Fitxategia ezin izan da konprimatu", "La clave no coincide"},
        {" C", "Fitxategia ezin izan da konprimatu", "La clave no coincide"},
        {"E", "Fitxategia ezin izan da konprimatu", "gakoa ez dator bat"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.idioma);
        // Each pass provokes one failure only: a 41-character key with a file that exists, or a
        // good key with a file that does not.
        for (const bool clave : {false, true}) {
            TempFolder dir;
            const QString trabajo = dir.path("trabajo");
            testsupport::writeFile(trabajo + "/a.txt", datos(300));
            auto g = gestor(trabajo, clave ? QString(41, 'K') : QStringLiteral("COP_130_2015"));
            g.strIdioma = QString::fromLatin1(c.idioma);
            g.booAgregarFichero("", clave ? "a.txt" : "no-hay.txt");
            ui::ScriptedHandler h;
            ui::ScopedHandler scope(h);
            guardarComo(h, "copia");
            h.answerMessage(ui::Answer::OK, QString::fromUtf8(clave ? c.clave : c.compresion));
            QString fichero;
            bool cancelado = false;
            EXPECT_FALSE(g.booSalvar(fichero, cancelado));
        }
    }
}

TEST(clsGestorCopiaSeguridad, DefaultNameAndBasqueQuestion) {
    clsGestorCopiaSeguridad g;
    g.strModelo = "130";
    g.intEjercicio = 2015;
    EXPECT_EQ(g.strNombreCopiaDefecto(), "Copia Seguridad 130 2015");
    // A non-empty strEjercicio takes the place of intEjercicio in the name, which allows a year
    // with a suffix such as 2015B.
    g.strEjercicio = "2015B";
    EXPECT_EQ(g.strNombreCopiaDefecto(), "Copia Seguridad 130 2015B");

    TempFolder dir;
    const QString trabajo = dir.path("t");
    testsupport::writeFile(trabajo + "/a.txt", "a");
    dir.file("t/copia.VOV", "antes");
    auto e = gestor(trabajo);
    // Lower case and blanks around the code still select Basque for the overwrite question.
    e.strIdioma = " e ";
    e.booAgregarFichero("", "a.txt");
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    QString textoPropuesto;
    h.answerDialog([&](QDialog& d) {
        auto& f = static_cast<F_GUARDAR&>(d);
        // Read before the text is replaced, to capture the name the dialog proposed. The lambda
        // writes to a local by reference, which is sound because booSalvar runs it while that
        // local is alive.
        textoPropuesto = f.txtArchivo->text();
        f.txtArchivo->setText("copia");
        f.cmd[0]->click();
        return d.result();
    });
    h.answerMessage(ui::Answer::Yes, "Fitxategi hau badago. Gainean idatzi nahi duzu?");
    QString fichero;
    bool cancelado = false;
    EXPECT_TRUE(e.booSalvar(fichero, cancelado));
    EXPECT_EQ(textoPropuesto, "Copia Seguridad 130 2015");
    EXPECT_EQ(h.messages().at(0).title, "Korvanko Foru Aldundia");
    // Shows that Yes really replaced the earlier copy. value(0) gives an empty array if no file
    // was read, so the check fails instead of reading out of range.
    EXPECT_EQ(leer(readFile(fichero)).ficheros.value(0), "a");
}

}  // namespace
