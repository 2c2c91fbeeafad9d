/*
 * Exercises the whole life of a document file: a document of three pages is saved as a zip whose
 * single entry is Base64 text of a container, then loaded again by the same or another manager.
 * Montaje supplies the saving side (database, library of pictures, log folder, document) and
 * Lector a reading side with its own empty library, so what a load brings can be told apart from
 * what was there. Files that no save would produce, damaged ones or the text variant, are made
 * with empaquetar. The tests then look at the outside traces: the library, the decoded logs, the
 * temporary folder and, for FTP, the server's own log. The temporary folder is shared by both
 * sides, so its listing is compared before and after an operation.
 */
#include "libs/print/core/B_FUN_IMAGEN.h"
#include "libs/print/core/clsB64.h"
#include "libs/print/documents/ServicioCompresionZip.h"
#include "libs/print/documents/clsDocVOV.h"
#include "libs/print/documents/clsGesDocVOV.h"
#include "libs/print/formats/clsFTP.h"
#include "libs/print/formats/clsFicIMP.h"
#include "libs/print/formats/tests/ServidorFTP.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/testmain/testsupport.h"
#include "platform/zip/archive.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

using testsupport::readFile;
using testsupport::TempFolder;

namespace {

// The engine's temporary files of a save still lying in the temporary folder.
QStringList temporales() {
    // Callers compare two listings and don't expect an empty one, so files left by something else
    // don't disturb a test. QDir sorts by name by default, which lets the lists be compared
    // directly.
    return QDir(qEnvironmentVariable("GQ130_TEMP_DIR")).entryList({"KV*", "VOV*"}, QDir::Files);
}

// A log file written by the engine, decoded.
QStringList leerLog(const QString& ruta) {
    // The decoded copy goes to a folder of its own, so it can't add files to the library or log
    // folders under test. A log that fails to decode gives one element, not an empty list;
    // otherwise a check that nothing was logged would pass on a broken file.
    TempFolder tmp;
    clsB64 b;
    b.booInicializarModoVeskor();
    if (!b.booDecodificarFichero(ruta, tmp.path("log.txt"))) return {"<unreadable>"};
    // The text after the final line break is empty and is dropped, so last() gives a real log
    // line.
    return QString::fromLatin1(readFile(tmp.path("log.txt"))).split("\r\n", Qt::SkipEmptyParts);
}

// Passes the work on to the real zip service, but counts the calls and can be told to refuse, so a
// test can see both whether the save got as far as compressing and what it does when that step
// fails.
class ServicioQueCuenta : public IServicioCompresion {
public:
    ServicioCompresionZip zip;
    bool respuesta = true;
    int llamadas = 0;
    bool booEjecutarServicio(const QString& g, const QString& s, const vb::CollectionPtr& p,
                             vb::CollectionPtr& log) override {
        // Counted before the answer is looked at, so a refused call counts too: the refusing
        // service in Rechazos expects 1.
        ++llamadas;
        // With respuesta false the zip service isn't reached at all, so nothing is written to the
        // destination.
        return respuesta && zip.booEjecutarServicio(g, s, p, log);
    }
};

// The saving side of the tests. tmp is declared first and so destroyed last, after the manager and
// the document that work with paths inside it. servicio is kept here as well as handed to the
// manager, so that a test can change its answer and read its counter.
struct Montaje {
    TempFolder tmp;
    clsGesDocVOV gestor;
    std::shared_ptr<ServicioQueCuenta> servicio = std::make_shared<ServicioQueCuenta>();
    clsDocVOV doc;

    // With conFormato false the database exists but stays empty, which is how the case without
    // FORMATO_VOV is set up.
    explicit Montaje(bool conFormato = true) {
        auto db = dao::DBEngine().CreateDatabase(tmp.path("DU.MDB"));
        if (conFormato)
            db->ExecuteScript(QString::fromUtf8(readFile(GQ_SOURCE_DIR "/data/DU130R14/fichero_telematico.sql")));
        gestor.objDTB(db);
        gestor.objInterfaz(servicio);
        gestor.strBiblioteca(tmp.path("lib"));
        gestor.strCarpetaLog(tmp.path("logs"));
        QDir().mkpath(tmp.path("logs"));
        auto variables = vb::Collection::create();
        // The first pair spells out its type because the list's element type is deduced from it;
        // the second, a bare braced pair, gives the compiler nothing to deduce from.
        for (const auto& [n, v] : {std::pair<const char*, const char*>{"IDIOMA", "E"}, {"NOMBRE", "IBAÑEZ"}}) {
            auto var = vb::Collection::create();
            var->Add(QString::fromUtf8(n), "NOMBRE");
            var->Add(QString::fromUtf8(v), "VALOR");
            variables->Add(var, QString::fromUtf8(n));
        }
        doc.colVariablesInternet(variables);
        // The document record goes in first, and its code and version name the library folder,
        // RED13014/1.0, where the pictures are written below.
        doc.booAgregarRegistroImpresion("DOC: CODIGO_APLICACION='RED13014' VERSION_APLICACION='1.0'");
        for (int i = 1; i <= 3; ++i) {
            // Each field record follows the page it belongs to. For i = 2 this gives page P2 with
            // picture P2.SVG and the field 'IBAÑEZ 2'; the whole document has seven records, one
            // DOC and three pairs of PAG and CAM. The Ñ makes a wrong text encoding visible.
            doc.booAgregarRegistroImpresion(
                QStringLiteral("PAG: COD_PAGINA='P%1' PREIMPRESO_WMF='P%1.SVG' NUM_HOJA='%1' DESCRIPCION='Hoja %1'").arg(i));
            doc.booAgregarRegistroImpresion(QStringLiteral("CAM: PX='100' PY='200' VALOR='IBAÑEZ %1' TIPO='TXT'").arg(i));
            tmp.file(QStringLiteral("lib/RED13014/1.0/P%1.SVG").arg(i), "<svg>" + QByteArray::number(i) + "</svg>");
        }
    }
};

}  // namespace

// Saves the same document with the log on and off, then undoes the file layer by layer: zip,
// Base64, container. The log setting may change the log's content but nothing in the saved file
// that is checked here.
TEST(GuardarDocumento, ArchivoCompleto) {
    for (const bool activo : {true, false}) {
        SCOPED_TRACE(activo ? "log on" : "log off");
        Montaje m;
        m.gestor.objRegistro().booLogActivo(activo);
        const QStringList antes = temporales();
        const QString destino = m.tmp.path("DOC.VOV");
        ASSERT_TRUE(m.doc.booGuardar(destino, m.gestor));
        EXPECT_EQ(temporales(), antes) << "no temporary file left";
        // The system's unzip lists the entries, so the archive is judged by a program other than
        // the engine's own zip code. -Z1 prints one entry name per line, hence one line for one
        // entry.
        QProcess unzip;
        unzip.start("unzip", {"-Z1", destino});
        ASSERT_TRUE(unzip.waitForFinished(30000));
        EXPECT_EQ(QString::fromUtf8(unzip.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).size(), 1);
        // The one entry decodes to a container carrying the records.
        const QString texto = m.tmp.file("texto.b64", "");
        vb::CollectionPtr log;
        ASSERT_TRUE(m.gestor.booDescomprimir(destino, texto, log));
        clsB64 b;
        b.booInicializarModoVeskor();
        ASSERT_TRUE(b.booDecodificarFichero(texto, m.tmp.path("contenedor")));
        const QByteArray contenedor = readFile(m.tmp.path("contenedor"));
        EXPECT_TRUE(contenedor.startsWith("DEF")) << contenedor.left(40).toStdString();
        // The byte D1 is Ñ in Windows-1252; UTF-8 would have two bytes there. The literal is split
        // after \xD1 because E is a hexadecimal digit and would otherwise be read as part of the
        // escape.
        EXPECT_TRUE(contenedor.contains("VALOR='IBA\xD1""EZ 2'")) << "records in Windows-1252";
        const QStringList lineas = leerLog(m.tmp.path("logs/VOV-SAVE.LOG"));
        if (activo) {
            // indexOf gives -1 when the line is missing and 0 when it is the first, so asking for
            // more than 0 checks both that it is there and that something was logged before it.
            const int codificacion = lineas.indexOf("[INF]:[booGuardar]:Codificación Base 64");
            ASSERT_GT(codificacion, 0) << lineas.join(" | ").toStdString() << " (the writer's lines come first)";
            // value() gives an empty string past the end of the list, so a log that stops here
            // fails the comparison instead of reading out of range.
            EXPECT_EQ(lineas.value(codificacion + 1), "[INF]:[booGuardar]:Compresion");
        } else {
            EXPECT_TRUE(lineas.isEmpty()) << lineas.join(" | ").toStdString();
        }
    }
}

// Each refusal: its log line, no service call where it stops first, no
// temporary file, and an earlier target left as it was.
TEST(GuardarDocumento, Rechazos) {
    // llamadas is the number of times the compression service must have been called, and linea the
    // last log line expected; a null linea means that only the existence and readability of the
    // log matter in that case.
    struct Caso {
        const char* nombre;
        int llamadas;
        const char* linea;
    };
    // The missing picture and the missing layout stop the save before compression. In the last
    // case the count is 0 for another reason: the manager no longer has the counting service, so
    // nothing can reach its counter.
    const Caso casos[] = {{"sin preimpreso", 0, "[ERR]:[booGuardar]:Error al obtener los preimpresos"},
                          {"sin FORMATO_VOV", 0, nullptr},
                          {"el servicio dice que no", 1, "[ERR]:[booGuardar]:Error al comprimir"},
                          {"sin servicio", 0, "[ERR]:[booGuardar]:Error al comprimir"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString nombre = QString::fromLatin1(c.nombre);
        // The case's name selects its preparation here and in the ifs below, so renaming a case in
        // the table without changing them would leave it running as an ordinary, successful save.
        Montaje m(nombre != "sin FORMATO_VOV");
        m.gestor.objRegistro().booLogActivo(true);
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        if (nombre == "sin preimpreso") {
            // One picture of three is enough to refuse the document; the box must name that page,
            // P2.
            QFile::remove(m.tmp.path("lib/RED13014/1.0/P2.SVG"));
            h.answerMessage(ui::Answer::OK, "No se pudo recuperar el preimpreso de la página 'P2'.");
        }
        // The layout reader reports a missing table in its own box.
        if (nombre == "sin FORMATO_VOV") h.answerMessage(ui::Answer::OK, "FORMATO_VOV");
        if (nombre == "el servicio dice que no") m.servicio->respuesta = false;
        if (nombre == "sin servicio") m.gestor.objInterfaz(nullptr);
        // The target already exists with known content, so a save that emptied or replaced it
        // before failing would show up in the comparison below.
        const QString destino = m.tmp.file("DOC.VOV", "el documento anterior");
        const QStringList antes = temporales();
        EXPECT_FALSE(m.doc.booGuardar(destino, m.gestor));
        EXPECT_EQ(m.servicio->llamadas, c.llamadas);
        EXPECT_EQ(temporales(), antes);
        EXPECT_EQ(readFile(destino), "el documento anterior");
        EXPECT_TRUE(QFile::exists(m.tmp.path("logs/VOV-SAVE.LOG"))) << "the log is written on failure too";
        const QStringList lineas = leerLog(m.tmp.path("logs/VOV-SAVE.LOG"));
        if (c.linea) {
            EXPECT_EQ(lineas.last(), c.linea) << lineas.join(" | ").toStdString();
        }
        // Only the error lines of booGuardar itself are held to this; lines from other procedures
        // are passed over.
        for (const QString& l : lineas)
            if (l.startsWith("[ERR]:[booGuardar]")) {
                EXPECT_FALSE(l.contains("[EJEC]")) << l.toStdString();
            }
    }
}

namespace {

// A second manager on the same layouts whose library folder starts empty.
struct Lector {
    // The reading side. It shares the database of the Montaje, since a container can only be read
    // with the layouts it was written with, but has its own library and logs, so any picture found
    // there was put there by the load or by the test.
    TempFolder tmp;
    clsGesDocVOV gestor;
    explicit Lector(const BFG_BAS::DatabasePtr& db) {
        gestor.objDTB(db);
        // The service receives the address of this manager's own register, so it follows whatever
        // log setting a test gives that register later.
        gestor.objInterfaz(std::make_shared<ServicioCompresionZip>(&gestor.objRegistro()));
        gestor.strBiblioteca(tmp.path("lib"));
        gestor.strCarpetaLog(tmp.path("logs"));
        QDir().mkpath(tmp.path("logs"));
    }
    QStringList biblioteca() const {
        QStringList out;
        // The order in which QDirIterator visits files isn't defined, hence the sort before
        // returning. A library folder that was never created simply yields an empty list.
        QDirIterator it(tmp.path("lib"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) out << QDir(tmp.path("lib")).relativeFilePath(it.next());
        out.sort();
        return out;
    }
};

// The document's print records as bytes, for comparing two documents. The file is deleted after
// reading, so it can't show up in a later listing of temporary files. EXPECT is used because the
// ASSERT macros can't stand in a function that returns a value.
QByteArray rim(clsDocVOV& d) {
    QString f;
    vb::CollectionPtr informe;
    EXPECT_TRUE(d.booGenerarFicheroRIM(f, informe));
    const QByteArray bytes = readFile(f);
    QFile::remove(f);
    return bytes;
}

// Base64 in the engine's alphabet packed as a document file by our service.
void empaquetar(const TempFolder& tmp, const QByteArray& contenido, const QString& destino) {
    // The reverse of what a load undoes: first Base64, then zip. The two working files have fixed
    // names and are overwritten by the next call with the same folder. A failed ASSERT leaves only
    // this function, not the test that called it.
    const QString claro = tmp.file("claro.tmp", contenido);
    clsB64 b;
    b.booInicializarModoVeskor();
    ASSERT_TRUE(b.booCodificarFichero(claro, tmp.path("cifrado.tmp"), true));
    ServicioCompresionZip zip;
    auto p = vb::Collection::create();
    // The service finds its arguments by key: FICHERO is the file to pack and FIC_ZIP the archive
    // to create.
    p->Add(tmp.path("cifrado.tmp"), "FICHERO");
    p->Add(destino, "FIC_ZIP");
    vb::CollectionPtr log;
    ASSERT_TRUE(zip.booEjecutarServicio("ZIP", "COMPRIMIR", p, log));
}

}  // namespace

// Saved by one manager and loaded by another whose library is empty.
TEST(CargarDocumento, GuardadoYReabierto) {
    for (const bool activo : {true, false}) {
        SCOPED_TRACE(activo ? "log on" : "log off");
        Montaje m;
        const QString destino = m.tmp.path("DOC.VOV");
        ASSERT_TRUE(m.doc.booGuardar(destino, m.gestor));
        // Built on the database of the saving side, so both managers read the same layouts.
        Lector l(m.gestor.objDTB());
        l.gestor.objRegistro().booLogActivo(activo);
        // A picture of the same size but another form is replaced.
        l.tmp.file("lib/RED13014/1.0/P1.SVG", "<svg>9</svg>");
        const QStringList antes = temporales();
        ColDocumentosVOV docs;
        ASSERT_TRUE(l.gestor.booCargar(destino, docs));
        EXPECT_EQ(temporales(), antes);
        ASSERT_EQ(docs.size(), 1);
        clsDocVOV& d = *docs.first();
        // Compares what both documents would send to print, which covers records, their order and
        // their encoding in one check.
        EXPECT_EQ(rim(d), rim(m.doc)) << "the print records byte for byte";
        EXPECT_EQ(d.colPaginas()->Count(), 3);
        EXPECT_EQ(d.strVariableInternet("IDIOMA"), "E");
        EXPECT_EQ(d.strVariableInternet("NOMBRE"), "IBAÑEZ");
        EXPECT_EQ(l.biblioteca(), QStringList({"RED13014/1.0/P1.SVG", "RED13014/1.0/P2.SVG", "RED13014/1.0/P3.SVG"}));
        // P1 is the telling one: the reader's library had <svg>9</svg>, also 12 bytes long, so a
        // load that compared only sizes would have kept it.
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(readFile(l.tmp.path(QStringLiteral("lib/RED13014/1.0/P%1.SVG").arg(i))),
                      readFile(m.tmp.path(QStringLiteral("lib/RED13014/1.0/P%1.SVG").arg(i))));
        const QStringList lineas = leerLog(l.tmp.path("logs/VOV-LOAD.LOG"));
        if (activo) {
            ASSERT_FALSE(lineas.isEmpty());
            EXPECT_TRUE(lineas[0].startsWith("[INF]:[booCargar]:Descompresión ")) << lineas[0].toStdString();
            EXPECT_TRUE(lineas.contains("[INF]:[booCargar]:Decodificación B64"));
            EXPECT_TRUE(lineas.contains("[INF]:[booCargar]:Carga VOV"));
        } else {
            EXPECT_TRUE(lineas.isEmpty());
        }
        // A second load finds everything in place and needs no FTP object.
        ColDocumentosVOV otra;
        EXPECT_TRUE(l.gestor.booCargar(destino, otra));
    }
}

// Damaged files are refused without touching the library.
TEST(CargarDocumento, FicherosDanados) {
    // Four files, each broken at a different layer, so that every step of the load has to notice
    // its own kind of damage: a changed container, a truncated zip, a file that is no zip, and a
    // zip whose entry isn't Base64.
    Montaje m;
    const QString bueno = m.tmp.path("DOC.VOV");
    ASSERT_TRUE(m.doc.booGuardar(bueno, m.gestor));
    // The container, to damage it.
    const QString cifrado = m.tmp.file("entrada.b64", "");
    vb::CollectionPtr log;
    ASSERT_TRUE(m.gestor.booDescomprimir(bueno, cifrado, log));
    clsB64 b;
    b.booInicializarModoVeskor();
    ASSERT_TRUE(b.booDecodificarFichero(cifrado, m.tmp.path("contenedor")));
    QByteArray contenedor = readFile(m.tmp.path("contenedor"));
    const auto donde = contenedor.indexOf("IBA");
    ASSERT_GT(donde, 0);
    // One byte changes and the length stays, IBA becoming XBA, so sizes and positions still agree.
    // The zip and Base64 around it are made anew and are valid, which leaves the checksum to find
    // it; the log must then mention MD5.
    contenedor[donde] = 'X';
    const QString cambiado = m.tmp.path("CAMBIADO.VOV");
    empaquetar(m.tmp, contenedor, cambiado);
    // A zip keeps its directory at the end, so the first half of the file has lost it.
    const QString cortado = m.tmp.file("CORTADO.VOV", readFile(bueno).left(int(readFile(bueno).size() / 2)));
    const QString texto = m.tmp.file("TEXTO.VOV", "esto es un texto");
    const QString noB64 = m.tmp.path("NOB64.VOV");
    {
        // Packed by hand because empaquetar would encode the text first; here the unzipping must
        // succeed and the decoding fail.
        const QString claro = m.tmp.file("claro.txt", "*** no es Base64 ***");
        ServicioCompresionZip zip;
        auto p = vb::Collection::create();
        p->Add(claro, "FICHERO");
        p->Add(noB64, "FIC_ZIP");
        vb::CollectionPtr l;
        ASSERT_TRUE(zip.booEjecutarServicio("ZIP", "COMPRIMIR", p, l));
    }
    for (const QString& fichero : {cambiado, cortado, texto, noB64}) {
        SCOPED_TRACE(QFileInfo(fichero).fileName().toStdString());
        // A fresh reader for each file, so its library starts empty and a picture written before
        // the damage was noticed would be seen.
        Lector l(m.gestor.objDTB());
        l.gestor.objRegistro().booLogActivo(true);
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        h.setLenient();
        const QStringList antes = temporales();
        ColDocumentosVOV docs;
        EXPECT_FALSE(l.gestor.booCargar(fichero, docs));
        EXPECT_TRUE(docs.isEmpty());
        EXPECT_TRUE(l.biblioteca().isEmpty());
        EXPECT_EQ(temporales(), antes);
        const QString lineas = leerLog(l.tmp.path("logs/VOV-LOAD.LOG")).join(" | ");
        EXPECT_TRUE(lineas.contains("[ERR]:")) << lineas.toStdString();
        // Only this file is tied to a particular cause; for the other three an error line is
        // enough.
        if (fichero == cambiado) {
            EXPECT_TRUE(lineas.contains("MD5")) << lineas.toStdString();
        }
    }
}

// The text variant: sections, documents and records line by line.
TEST(CargarDocumento, TextoKVX) {
    Montaje m;  // its library holds the pictures of pages P1 to P3
    const QByteArray pag = "PAG: COD_PAGINA='P1' PREIMPRESO_WMF='P1.SVG' NUM_HOJA='1' DESCRIPCION='Uno'";
    const QByteArray doc = "DOC: CODIGO_APLICACION='RED13014' VERSION_APLICACION='1.0'";
    // Of the REG sections, '1', '2' and '3' must become documents. The DOC records before
    // <IMPRESOS>, and the one inside it but outside a REG, must not. Section '1' offers DOC, PAG,
    // CAM and 'X'; the last is refused, which leaves 3 records. Section '3' comes after
    // </IMPRESOS> and still counts, so the closing mark doesn't end the reading.
    const QByteArray kvx =
        "<REG NAME='antes'>\r\n<R0>\r\n<REG NAME='0'>\r\n<SUBREG>" + doc + "</SUBREG>\r\n</R0>\r\n"
        "<SUBREG>" + doc + "</SUBREG>\r\n"
        "<IMPRESOS>\r\n<SUBREG ORDEN='0'>" + doc + "</SUBREG>\r\n"
        "<REG NAME='1'>\r\n<SUBREG ORDEN='1'>" + doc + "</SUBREG>\r\n<SUBREG ORDEN='2'>" + pag + "</SUBREG>\r\n"
        "<SUBREG ORDEN='3'>CAM: PX='1' PY='2' VALOR='a<b>c' TIPO='TXT'</SUBREG>\r\n"
        "<SUBREG ORDEN='4'>X</SUBREG>\r\n</REG>\r\n"
        "<REG NAME='2'>\r\n<SUBREG>" + doc + "</SUBREG>\r\n</REG>\r\n</IMPRESOS>\r\n"
        "<REG NAME='3'>\r\n<SUBREG>" + doc + "</SUBREG>\r\n</REG>\r\n";
    // The same content under three spellings of the extension: the choice of the text variant must
    // not depend on upper or lower case.
    for (const char* nombre : {"DOC.KVX", "doc.kvx", "Doc.Kvx"}) {
        SCOPED_TRACE(nombre);
        const QString fichero = m.tmp.path(nombre);
        empaquetar(m.tmp, kvx, fichero);
        ColDocumentosVOV docs;
        ASSERT_TRUE(m.gestor.booCargar(fichero, docs));
        ASSERT_EQ(docs.size(), 3) << "a REG after </IMPRESOS> still a document";
        EXPECT_EQ(docs[0]->lngNumRegsRIM(), 3) << "the one-character record refused";
        EXPECT_EQ(docs[0]->colPaginas()->Count(), 1);
        // Collections count from 1, so this is the first field of the first page. Its value holds
        // < and >, which the reader must not take for the end of the record.
        const auto campo = vb::toCollection(docs[0]->colPaginas()->collection(1)->collection("CAMPOS")->Item(1));
        EXPECT_EQ(B_FUN_IMAGEN::strPropiedadObjeto(campo, "VALOR"), "a<b>c");
        EXPECT_EQ(docs[1]->lngNumRegsRIM(), 1);
        EXPECT_EQ(docs[0]->strVariableInternet("VERSION"), "V0100") << "no variables in the text variant";
    }
}

// A container page without its picture in the file: a line, and the library's picture.
TEST(CargarDocumento, PaginaSinImagenEnElArchivo) {
    // Builds a container by hand with the engine's own writer, because booGuardar refuses a
    // document whose picture is missing and so can't produce such a file.
    Montaje m;
    QString rim;
    vb::CollectionPtr log;
    ASSERT_TRUE(m.doc.booGenerarFicheroRIM(rim, log));
    auto imagenes = vb::Collection::create();
    // The list given to the writer is keyed by page code, and P2 is left out although its page
    // remains among the records.
    for (const char* codigo : {"P1", "P3"}) {
        auto e = vb::Collection::create();
        e->Add(QString::fromLatin1(codigo), "CODIGO");
        e->Add(m.tmp.path(QStringLiteral("lib/RED13014/1.0/%1.SVG").arg(codigo)), "FICHERO");
        imagenes->Add(e, QString::fromLatin1(codigo));
    }
    QString contenedor;
    {
        clsFicIMP escritor;
        // The layouts must be loaded into the writer before it can generate a container.
        ASSERT_TRUE(escritor.booCargarFormato(m.gestor.objDTB(), log));
        ASSERT_TRUE(escritor.booGenerarFichero(rim, m.doc.lngNumRegsRIM(), imagenes, m.doc.colVariablesInternet(),
                                               contenedor, log));
    }
    // The caller owns the files that these calls generate and has to delete them, the record file
    // here and the container once it is packed.
    QFile::remove(rim);
    const QString fichero = m.tmp.path("SIN_P2.VOV");
    empaquetar(m.tmp, readFile(contenedor), fichero);
    QFile::remove(contenedor);
    Lector l(m.gestor.objDTB());
    l.gestor.objRegistro().booLogActivo(true);
    // Its text differs from the P2 of the saving side, so the check below proves that the reader's
    // own picture was kept. P1 and P3 come from the file, which makes three in the library.
    l.tmp.file("lib/RED13014/1.0/P2.SVG", "<svg>la de la biblioteca</svg>");
    ColDocumentosVOV docs;
    EXPECT_TRUE(l.gestor.booCargar(fichero, docs)) << "a missing picture in the file fails nothing";
    EXPECT_TRUE(leerLog(l.tmp.path("logs/VOV-LOAD.LOG"))
                    .contains("[ERR]:[booCargarDeColeccionVOV]:El archivo no contiene el preimpreso de la página 'P2'."));
    EXPECT_EQ(readFile(l.tmp.path("lib/RED13014/1.0/P2.SVG")), "<svg>la de la biblioteca</svg>");
    EXPECT_EQ(l.biblioteca().size(), 3);
}

// A picture missing from the file and from the library is asked of the FTP
// object: none at all, or a server that is not there, fails the load.
TEST(CargarDocumento, ImagenQueFaltaEnTodas) {
    Montaje m;
    // Page P7 is in neither place: the text variant here carries only records, and the library of
    // Montaje holds P1 to P3.
    const QByteArray kvx = "<IMPRESOS>\r\n<REG>\r\n"
                           "<SUBREG>DOC: CODIGO_APLICACION='RED13014' VERSION_APLICACION='1.0'</SUBREG>\r\n"
                           "<SUBREG>PAG: COD_PAGINA='P7' PREIMPRESO_WMF='P7.SVG' NUM_HOJA='7' DESCRIPCION='Siete'</SUBREG>\r\n"
                           "</REG>\r\n";
    const QString fichero = m.tmp.path("SIETE.KVX");
    empaquetar(m.tmp, kvx, fichero);
    m.gestor.objRegistro().booLogActivo(true);
    ColDocumentosVOV docs;
    // This load has to come before objFTP is set below, since it tests a manager that has none.
    EXPECT_FALSE(m.gestor.booCargar(fichero, docs)) << "no FTP object";
    QStringList lineas = leerLog(m.tmp.path("logs/VOV-LOAD.LOG"));
    EXPECT_TRUE(lineas.join("\n").contains("[ERR]:[booLocalizarPreimpresos]:")) << lineas.join(" | ").toStdString();

    auto ftp = std::make_shared<clsFTP>();
    ftp->strURL = QStringLiteral("127.0.0.1:1");  // nothing listens there: refused at once
    ftp->lngTiempoEspera = 5;
    ftp->objRegistro = &m.gestor.objRegistro();
    m.gestor.objFTP(ftp);
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.setLenient();
    EXPECT_FALSE(m.gestor.booCargar(fichero, docs)) << "the server is not there";
    // The failed attempt must not leave an empty or partial picture, which a later load could take
    // for the real one.
    EXPECT_FALSE(QFile::exists(m.tmp.path("lib/RED13014/1.0/P7.SVG")));
    lineas = leerLog(m.tmp.path("logs/VOV-LOAD.LOG"));
    // The load's own closing error comes last, after the lines of the step that failed.
    EXPECT_TRUE(lineas.last().startsWith("[ERR]:[booCargar]:Error al cargar")) << lineas.join(" | ").toStdString();
}

// A picture missing from the file and from the library comes from the FTP
// server: the library package of CODE_VERSION from the folder CODE, unpacked
// into the library's CODE/VERSION; once it is there, a second load asks the
// server nothing.
TEST(CargarDocumento, ImagenTraidaPorFTP) {
    // P1 is present and P7 missing, so the load has to fetch for one page while leaving the
    // other's picture alone.
    Montaje m;  // its library holds P1 to P3 of RED13014/1.0
    const QByteArray kvx = "<IMPRESOS>\r\n<REG>\r\n"
                           "<SUBREG>DOC: CODIGO_APLICACION='RED13014' VERSION_APLICACION='1.0'</SUBREG>\r\n"
                           "<SUBREG>PAG: COD_PAGINA='P1' PREIMPRESO_WMF='P1.SVG' NUM_HOJA='1' DESCRIPCION='Uno'</SUBREG>\r\n"
                           "<SUBREG>PAG: COD_PAGINA='P7' PREIMPRESO_WMF='P7.SVG' NUM_HOJA='7' DESCRIPCION='Siete'</SUBREG>\r\n"
                           "</REG>\r\n";
    const QString fichero = m.tmp.path("SIETE.KVX");
    empaquetar(m.tmp, kvx, fichero);

    // The server's package: each picture in Base64 of the engine's alphabet.
    TempFolder dir;
    // 267 bytes in all: 5 of opening tag, the 256 byte values from 0 to 255, and 6 of closing tag.
    // They include zero, CR and LF, so a transfer or decoding that treats the picture as text
    // would alter it.
    QByteArray siete = "<svg>";
    for (int i = 0; i < 256; ++i) siete.append(char(i));  // bytes no text codec would keep
    siete += "</svg>";
    const QString bruta = m.tmp.file("bruta/P7.SVG", siete);
    QDir().mkpath(m.tmp.path("b64"));
    clsB64 b;
    ASSERT_TRUE(b.booInicializarModoVeskor());
    ASSERT_TRUE(b.booCodificarFichero(bruta, m.tmp.path("b64/P7.SVG"), true));
    // Folder and package name come from the document record: code RED13014 and version 1.0 give
    // RED13014/RED13014_1.0.KVL.
    QDir().mkpath(dir.path("raiz/RED13014"));
    ASSERT_TRUE(ziparchive::writeArchive(dir.path("raiz/RED13014/RED13014_1.0.KVL"), {m.tmp.path("b64/P7.SVG")}).ok());
    pruebas::Servidor servidor(dir);
    // The port is checked first because the address given to the FTP object below depends on it.
    ASSERT_GT(servidor.puerto, 0);

    auto ftp = std::make_shared<clsFTP>();
    ftp->strURL = servidor.url();
    ftp->strUsuario = QStringLiteral("gq");
    ftp->strPassword = QStringLiteral("clave");
    ftp->lngTiempoEspera = 10;
    ftp->objRegistro = &m.gestor.objRegistro();
    m.gestor.objFTP(ftp);
    m.gestor.objRegistro().booLogActivo(true);
    ui::ScriptedHandler h;  // no box expected
    ui::ScopedHandler scope(h);

    ColDocumentosVOV docs;
    ASSERT_TRUE(m.gestor.booCargar(fichero, docs)) << leerLog(m.tmp.path("logs/VOV-LOAD.LOG")).join(" | ").toStdString();
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(readFile(m.tmp.path("lib/RED13014/1.0/P7.SVG")), siete);
    EXPECT_EQ(readFile(m.tmp.path("lib/RED13014/1.0/P1.SVG")), "<svg>1</svg>") << "the library's picture kept";
    // The downloaded package itself stays in the library, one level above the version folder it
    // was unpacked into.
    EXPECT_TRUE(QFile::exists(m.tmp.path("lib/RED13014/RED13014_1.0.KVL")));
    // The server's log grows over the whole test, so this copy is the baseline for the second
    // load. One USER means one login, one RETR one file fetched.
    const QByteArray primera = servidor.log();
    EXPECT_TRUE(primera.contains("raiz/RED13014/RED13014_1.0.KVL completed=1")) << primera.toStdString();
    EXPECT_EQ(primera.count("RETR"), 1) << "the package alone is fetched";
    EXPECT_EQ(primera.count("USER"), 1) << primera.toStdString();
    for (const QString& l : leerLog(m.tmp.path("logs/VOV-LOAD.LOG")))
        EXPECT_FALSE(l.startsWith("[ERR]:")) << l.toStdString();

    ColDocumentosVOV otra;
    ASSERT_TRUE(m.gestor.booCargar(fichero, otra));
    EXPECT_EQ(otra.size(), 1);
    // Equal counts after the second load show that the library alone was enough: a new connection
    // would have added a USER, and a new download would have made the RETR count 2.
    const QByteArray segunda = servidor.log();
    EXPECT_EQ(segunda.count("USER"), primera.count("USER")) << "no second connection: " << segunda.toStdString();
    EXPECT_EQ(segunda.count("RETR"), 1);
    EXPECT_TRUE(h.messages().empty());
}
