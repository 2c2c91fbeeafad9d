/*
 * Packs and unpacks print libraries and document files in a temporary folder and checks the
 * pictures, paths and log lines that come out. A picture travels from raw bytes to Base64 text to
 * an archive entry, and the code under test has to bring back the same bytes. clsGesDocVOV unpacks
 * through the service given to objInterfaz, so the tests hand it the real one, a scripted one or
 * none. The real service is built on the manager's own log object, whose switch decides whether
 * the engine's lines are written.
 */
#include "libs/print/core/clsB64.h"
#include "libs/print/documents/B_DOCVOV.h"
#include "libs/print/documents/ServicioCompresionZip.h"
#include "libs/print/documents/clsGesDocVOV.h"
#include "platform/testmain/testsupport.h"
#include "platform/zip/archive.h"

#include <QDir>
#include <QProcess>
#include <list>
#include <zip.h>

using testsupport::readFile;
using testsupport::TempFolder;
using testsupport::texts;

namespace {

// Pictures of a print library: bytes that no text codec would keep.
QByteArray imagen(int n) {
    QByteArray b;
    // Length and step both depend on n: n = 0 gives 300 bytes rising by 3, n = 1 gives 377 rising
    // by 4. Pictures that were swapped or cut short therefore cannot compare equal.
    for (int i = 0; i < 300 + n * 77; ++i) b.append(char((i * (n + 3)) & 0xFF));
    return b;
}

// The Base64 text of each picture in the engine's alphabet, under the picture's name.
QStringList codificadas(const TempFolder& tmp, const QStringList& nombres) {
    QStringList rutas;
    for (int i = 0; i < nombres.size(); ++i) {
        const QString bruto = tmp.file("bruto/" + nombres[i], imagen(i));
        // The encoded file keeps the picture's name because that name becomes the archive entry
        // and later the unpacked file.
        const QString codificada = tmp.path("b64/" + nombres[i]);
        QDir().mkpath(tmp.path("b64"));
        clsB64 b;
        EXPECT_TRUE(b.booInicializarModoVeskor());
        EXPECT_TRUE(b.booCodificarFichero(bruto, codificada, true));
        rutas << codificada;
    }
    return rutas;
}

// An archive with the given entries, names taken as they come.
void archivo(const QString& ruta, const QList<std::pair<QString, QByteArray>>& entradas) {
    // The function returns void because the ASSERT macros need it. A failed one leaves only this
    // helper, and the test that called it runs on.
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(ruta).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    // The buffers are read at zip_close: they live until the end of this function.
    std::list<QByteArray> copias;
    for (const auto& [nombre, datos] : entradas) {
        const QByteArray& copia = copias.emplace_back(datos);
        // The last argument, 0, tells libzip not to free the buffer, which stays with the list of
        // copies.
        zip_source_t* s = zip_source_buffer(z, copia.constData(), zip_uint64_t(copia.size()), 0);
        ASSERT_GE(zip_file_add(z, nombre.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8), 0);
    }
    // Closing is what writes the archive to disk, so a bad entry or path may only show up here.
    ASSERT_EQ(zip_close(z), 0);
}

// A service that answers as told, possibly handing back a log of its own.
class ServicioGuionado : public IServicioCompresion {
public:
    // No test changes this, so the scripted service answers False both with and without a log of
    // its own.
    bool respuesta = false;
    bool logPropio = false;
    bool booEjecutarServicio(const QString&, const QString&, const vb::CollectionPtr&, vb::CollectionPtr& log) override {
        if (logPropio) {
            // The caller's log is replaced, not extended. The manager has to add its own line to
            // whatever collection comes back.
            log = vb::Collection::create();
            log->Add(QStringLiteral("[INF]:[servicio]:propio"));
        }
        return respuesta;
    }
};

}  // namespace

// A print library packed in the test, unpacked where its pictures belong.
TEST(BibliotecaImpresion, DescomprimirBiblioteca) {
    TempFolder tmp;
    const QStringList nombres = {"P1.SVG", "P2.BMP", "P3.PNG"};
    const QString raiz = tmp.path("raiz");
    // The library file lies in the folder of the code, while its pictures belong one level lower,
    // in the folder of the version.
    const QString kvl = raiz + "/ABC/ABC_1.2.KVL";
    QDir().mkpath(raiz + "/ABC/1.2");
    ASSERT_TRUE(ziparchive::writeArchive(kvl, codificadas(tmp, nombres)).ok());
    const QString anterior = tmp.file("raiz/ABC/1.2/ANTES.SVG", "<svg/>");
    QProcess unzip;
    // The entry names are listed by the system's unzip, one per line, so the archive is checked by
    // a tool other than the code that wrote it. The test needs that program installed.
    unzip.start("unzip", {"-Z1", kvl});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(unzip.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts), nombres);

    clsGesDocVOV gestor;
    gestor.objInterfaz(std::make_shared<ServicioCompresionZip>(&gestor.objRegistro()));
    vb::CollectionPtr log;
    EXPECT_TRUE(B_DOCVOV::booGestionarComprimidoBiblioteca(true, raiz, "ABC", "1.2", log, gestor));
    for (int i = 0; i < nombres.size(); ++i) EXPECT_EQ(readFile(raiz + "/ABC/1.2/" + nombres[i]), imagen(i)) << i;
    EXPECT_TRUE(QFile::exists(kvl)) << "the library file stays";
    EXPECT_EQ(readFile(anterior), "<svg/>") << "a picture that stood there is not decoded";
    // The pictures of the first run are already in place, so this also checks that unpacking over
    // them succeeds.
    EXPECT_TRUE(gestor.booGestionarComprimidoBiblioteca(true, raiz, "ABC", "1.2", log)) << "through the container's interface";

    // Without unpacking nothing is asked of anyone, not even a library file.
    clsGesDocVOV sinServicio;
    // This manager has no service and the root does not exist, so an attempt to unpack would have
    // nothing to work with.
    EXPECT_TRUE(B_DOCVOV::booGestionarComprimidoBiblioteca(false, tmp.path("nada"), "XYZ", "9", log, sinServicio));
    EXPECT_FALSE(QFile::exists(tmp.path("nada")));

    // Codes and versions come from document files: only plain names.
    gestor.objRegistro().booLogActivo(true);
    // The pairs cover climbing out of the folder, in the code and in the version, both kinds of
    // separator, and a dot that would stay in the root itself.
    for (const auto& [codigo, version] : {std::pair<const char*, const char*>{"../ABC", "1.2"}, {"ABC", ".."},
                                          {"A/B", "1"}, {"A\\B", "1"}, {".", "1"}}) {
        // A new log for each pair makes Item(1) the line of this call and not of an earlier one.
        vb::CollectionPtr l;
        EXPECT_FALSE(B_DOCVOV::booGestionarComprimidoBiblioteca(true, raiz, codigo, version, l, gestor)) << codigo;
        ASSERT_TRUE(l);
        EXPECT_TRUE(l->Item(1).toString().startsWith("[ERR]:[booGestionarComprimidoBiblioteca]:")) << codigo;
    }
}

TEST(BibliotecaImpresion, Nombres) {
    struct Caso {
        const char* raiz;
        const char* codigo;
        const char* version;
        const char* fichero;
        const char* rutaCodigo;
        const char* rutaVersion;
        const char* rutaFichero;
    };
    // Folders keep the case given and lose only the outer blanks, while the file name is put in
    // upper case: " v2 " gives the folder v2 and the file ABC_V2.KVL. A root ending in a slash
    // gets no second one, and an empty root gives a relative path.
    const Caso casos[] = {
        {"/lib", " abc ", "1.2", "ABC_1.2.KVL", "/lib/abc", "/lib/abc/1.2", "/lib/abc/ABC_1.2.KVL"},
        {"/lib/", "ABC", " v2 ", "ABC_V2.KVL", "/lib/ABC", "/lib/ABC/v2", "/lib/ABC/ABC_V2.KVL"},
        {"", "abc", "1.2", "ABC_1.2.KVL", "abc", "abc/1.2", "abc/ABC_1.2.KVL"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        EXPECT_EQ(B_DOCVOV::strNombreFicheroBiblioteca(c.codigo, c.version), c.fichero);
        EXPECT_EQ(B_DOCVOV::strRutaCodigo(c.raiz, c.codigo), c.rutaCodigo);
        EXPECT_EQ(B_DOCVOV::strRutaVersion(c.raiz, c.codigo, c.version), c.rutaVersion);
        EXPECT_EQ(B_DOCVOV::strRutaFicheroBiblioteca(c.raiz, c.codigo, c.version), c.rutaFichero);
    }
    EXPECT_EQ(B_DOCVOV::strMayusculas("  ftp/abc "), "FTP/ABC");
}

// The unpacking of a library folder and what it logs, case by case.
TEST(BibliotecaImpresion, DescomprimirCarpeta) {
    TempFolder tmp;
    const QStringList nombres = {"A.SVG", "B.SVG", "C.SVG"};
    const QStringList b64 = codificadas(tmp, nombres);
    // An archive without entries is its end record alone (the library writes none).
    const QString vacio = tmp.file("vacio.kvl", QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    const QString roto = tmp.path("roto.kvl");
    // The bad entry stands between two good ones. Only A.SVG is expected afterwards, so neither
    // the failed entry nor the one behind it may remain in the folder.
    archivo(roto, {{"A.SVG", readFile(b64[0])}, {"B.SVG", "esto no es Base64 ***"}, {"C.SVG", readFile(b64[2])}});
    const QString bueno = tmp.path("bueno.kvl");
    ASSERT_TRUE(ziparchive::writeArchive(bueno, b64).ok());

    struct Caso {
        const char* nombre;
        QString archivo;
        int servicio;  // 0 ours, 1 answering False, 2 none, 3 a log of its own
        bool resultado;
        // The word EJEC marks a line whose run-time error text is not fixed here; only its prefix
        // is compared.
        QStringList lineas;
        QStringList decodificadas;
    };
    const QString p = "[ERR]:[booDescomprimirCarpeta]:";
    const Caso casos[] = {
        {"sin entradas", vacio, 0, true, {}, {}},
        {"tres buenas", bueno, 0, true, {}, {"A.SVG", "B.SVG", "C.SVG"}},
        {"la segunda no es Base64", roto, 0, false,
         {p + "Error al decodificar B64", p + "Error al decodificar archivos."}, {"A.SVG"}},
        {"el servicio dice que no", bueno, 1, false, {p + "Error al descomprimir los archivos."}, {}},
        {"sin servicio", bueno, 2, false, {"EJEC", p + "Error al descomprimir los archivos."}, {}},
        {"log del servicio", bueno, 3, false,
         {"[INF]:[servicio]:propio", p + "Error al descomprimir los archivos."}, {}},
    };
    // The result and the files left on disk must be the same with the log on or off; only the
    // lines may differ.
    for (const bool activo : {true, false}) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.nombre) + (activo ? " (log on)" : " (log off)"));
            clsGesDocVOV gestor;
            gestor.objRegistro().booLogActivo(activo);
            auto guion = std::make_shared<ServicioGuionado>();
            guion->logPropio = c.servicio == 3;
            if (c.servicio == 0) gestor.objInterfaz(std::make_shared<ServicioCompresionZip>(&gestor.objRegistro()));
            else if (c.servicio != 2) gestor.objInterfaz(guion);
            // Each case gets a folder of its own for each state of the switch, so files from one
            // run cannot be counted in another.
            const QString destino = tmp.path(QStringLiteral("destino_%1_%2").arg(c.nombre).arg(activo));
            vb::CollectionPtr log;
            EXPECT_EQ(gestor.booDescomprimirCarpeta(c.archivo, destino, log), c.resultado);
            QStringList lineas = log ? texts(log) : QStringList();
            if (!activo) {
                // The scripted service writes its line without looking at the switch, so that line
                // is expected even with the log off.
                EXPECT_EQ(lineas, c.servicio == 3 ? QStringList{"[INF]:[servicio]:propio"} : QStringList{})
                    << "the engine's lines only with the switch on";
            } else {
                // The sizes are settled before c.lineas is indexed below. A mismatch ends the
                // whole test, leaving the remaining cases unrun.
                ASSERT_EQ(lineas.size(), c.lineas.size()) << lineas.join(" | ").toStdString();
                for (int i = 0; i < lineas.size(); ++i) {
                    if (c.lineas[i] == "EJEC") EXPECT_TRUE(lineas[i].startsWith(p + "[EJEC]:")) << lineas[i].toStdString();
                    else EXPECT_EQ(lineas[i], c.lineas[i]);
                }
            }
            // QDir sorts by name unless told otherwise, so the expected lists are written in that
            // order. A folder that does not exist gives an empty list.
            const QStringList hay = QDir(destino).entryList(QDir::Files);
            EXPECT_EQ(hay, c.decodificadas);
            for (const QString& n : c.decodificadas)
                EXPECT_EQ(readFile(destino + "/" + n), imagen(int(nombres.indexOf(n))));
        }
    }
}

// A document file packed and unpacked through our service.
TEST(BibliotecaImpresion, ComprimirYDescomprimir) {
    TempFolder tmp;
    clsGesDocVOV gestor;
    auto servicio = std::make_shared<ServicioCompresionZip>(&gestor.objRegistro());
    gestor.objInterfaz(servicio);
    const QString documento = tmp.path("DOC.VOV");
    const QString anterior = tmp.file("anterior.txt", "la versión anterior");
    const QString texto = tmp.file("texto.b64", QByteArray("Kp7Xq2VzN0cY\r\n").repeated(50));
    // Every call packs into the same document, so the second one has to replace what the first one
    // left.
    auto comprimir = [&](const QString& fichero) {
        auto p = vb::Collection::create();
        p->Add(fichero, "FICHERO");
        p->Add(documento, "FIC_ZIP");
        vb::CollectionPtr log;
        return servicio->booEjecutarServicio("ZIP", "COMPRIMIR", p, log);
    };
    ASSERT_TRUE(comprimir(anterior));
    ASSERT_TRUE(comprimir(texto)) << "over an existing document file";
    EXPECT_FALSE(comprimir(tmp.path("no-existe.b64")));
    // The output file exists and is empty beforehand. Its content must then be that of texto,
    // which also shows that the failed third packing left the archive as it was.
    const QString salida = tmp.file("salida.tmp", "");
    vb::CollectionPtr log;
    EXPECT_TRUE(gestor.booDescomprimir(documento, salida, log));
    EXPECT_EQ(readFile(salida), readFile(texto));

    // A failed unpacking adds no line of the manager's own; an unsafe entry writes nothing.
    gestor.objRegistro().booLogActivo(true);
    const QString malo = tmp.path("malo.vov");
    // From the folder dentro this name would land in the temporary folder itself, which is where
    // the checks look for it.
    archivo(malo, {{"../fuera.txt", "fuera"}});
    QDir().mkpath(tmp.path("dentro"));
    // The log is emptied first because the lines below are all checked for the service's prefix.
    log.reset();
    EXPECT_FALSE(gestor.booDescomprimir(malo, tmp.path("dentro/x.tmp"), log));
    ASSERT_TRUE(log);
    for (const QString& l : texts(log)) EXPECT_TRUE(l.startsWith("[ERR]:[booEjecutarServicio]:")) << l.toStdString();
    EXPECT_FALSE(QFile::exists(tmp.path("fuera.txt")));
    log.reset();
    EXPECT_FALSE(gestor.booDescomprimirCarpeta(malo, tmp.path("dentro"), log));
    EXPECT_FALSE(QFile::exists(tmp.path("fuera.txt")));

    // Another group or service answers False with a line.
    for (const auto& [grupo, serv] : {std::pair<const char*, const char*>{"RAR", "COMPRIMIR"}, {"ZIP", "BORRAR"}}) {
        vb::CollectionPtr l;
        EXPECT_FALSE(servicio->booEjecutarServicio(grupo, serv, vb::Collection::create(), l));
        ASSERT_TRUE(l);
        EXPECT_EQ(l->Count(), 1);
    }
}
