#include "libs/print/core/clsB64.h"
#include "libs/print/documents/ServicioCompresionZip.h"
#include "libs/print/documents/clsDocVOV.h"
#include "libs/print/documents/clsGesDocVOV.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/testmain/testsupport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

using testsupport::readFile;
using testsupport::TempFolder;

namespace {

// The engine's temporary files of a save still lying in the temporary folder.
QStringList temporales() {
    return QDir(qEnvironmentVariable("GQ130_TEMP_DIR")).entryList({"KV*", "VOV*"}, QDir::Files);
}

// A log file written by the engine, decoded.
QStringList leerLog(const QString& ruta) {
    TempFolder tmp;
    clsB64 b;
    b.booInicializarModoVeskor();
    if (!b.booDecodificarFichero(ruta, tmp.path("log.txt"))) return {"<unreadable>"};
    return QString::fromLatin1(readFile(tmp.path("log.txt"))).split("\r\n", Qt::SkipEmptyParts);
}

class ServicioQueCuenta : public IServicioCompresion {
public:
    ServicioCompresionZip zip;
    bool respuesta = true;
    int llamadas = 0;
    bool booEjecutarServicio(const QString& g, const QString& s, const vb::CollectionPtr& p,
                             vb::CollectionPtr& log) override {
        ++llamadas;
        return respuesta && zip.booEjecutarServicio(g, s, p, log);
    }
};

struct Montaje {
    TempFolder tmp;
    clsGesDocVOV gestor;
    std::shared_ptr<ServicioQueCuenta> servicio = std::make_shared<ServicioQueCuenta>();
    clsDocVOV doc;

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
        for (const auto& [n, v] : {std::pair<const char*, const char*>{"IDIOMA", "E"}, {"NOMBRE", "IBAÑEZ"}}) {
            auto var = vb::Collection::create();
            var->Add(QString::fromUtf8(n), "NOMBRE");
            var->Add(QString::fromUtf8(v), "VALOR");
            variables->Add(var, QString::fromUtf8(n));
        }
        doc.colVariablesInternet(variables);
        doc.booAgregarRegistroImpresion("DOC: CODIGO_APLICACION='RED13014' VERSION_APLICACION='1.0'");
        for (int i = 1; i <= 3; ++i) {
            doc.booAgregarRegistroImpresion(
                QStringLiteral("PAG: COD_PAGINA='P%1' PREIMPRESO_WMF='P%1.SVG' NUM_HOJA='%1' DESCRIPCION='Hoja %1'").arg(i));
            doc.booAgregarRegistroImpresion(QStringLiteral("CAM: PX='100' PY='200' VALOR='IBAÑEZ %1' TIPO='TXT'").arg(i));
            tmp.file(QStringLiteral("lib/RED13014/1.0/P%1.SVG").arg(i), "<svg>" + QByteArray::number(i) + "</svg>");
        }
    }
};

}  // namespace

TEST(GuardarDocumento, ArchivoCompleto) {
    for (const bool activo : {true, false}) {
        SCOPED_TRACE(activo ? "log on" : "log off");
        Montaje m;
        m.gestor.objRegistro().booLogActivo(activo);
        const QStringList antes = temporales();
        const QString destino = m.tmp.path("DOC.VOV");
        ASSERT_TRUE(m.doc.booGuardar(destino, m.gestor));
        EXPECT_EQ(temporales(), antes) << "no temporary file left";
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
        EXPECT_TRUE(contenedor.contains("VALOR='IBA\xD1""EZ 2'")) << "records in Windows-1252";
        const QStringList lineas = leerLog(m.tmp.path("logs/VOV-SAVE.LOG"));
        if (activo) {
            const int codificacion = lineas.indexOf("[INF]:[booGuardar]:Codificación Base 64");
            ASSERT_GT(codificacion, 0) << lineas.join(" | ").toStdString() << " (the writer's lines come first)";
            EXPECT_EQ(lineas.value(codificacion + 1), "[INF]:[booGuardar]:Compresion");
        } else {
            EXPECT_TRUE(lineas.isEmpty()) << lineas.join(" | ").toStdString();
        }
    }
}

// Each refusal: its log line, no service call where it stops first, no
// temporary file, and an earlier target left as it was.
TEST(GuardarDocumento, Rechazos) {
    struct Caso {
        const char* nombre;
        int llamadas;
        const char* linea;
    };
    const Caso casos[] = {{"sin preimpreso", 0, "[ERR]:[booGuardar]:Error al obtener los preimpresos"},
                          {"sin FORMATO_VOV", 0, nullptr},
                          {"el servicio dice que no", 1, "[ERR]:[booGuardar]:Error al comprimir"},
                          {"sin servicio", 0, "[ERR]:[booGuardar]:Error al comprimir"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString nombre = QString::fromLatin1(c.nombre);
        Montaje m(nombre != "sin FORMATO_VOV");
        m.gestor.objRegistro().booLogActivo(true);
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        if (nombre == "sin preimpreso") {
            QFile::remove(m.tmp.path("lib/RED13014/1.0/P2.SVG"));
            h.answerMessage(ui::Answer::OK, "No se pudo recuperar el preimpreso de la página 'P2'.");
        }
        // The layout reader reports a missing table in its own box.
        if (nombre == "sin FORMATO_VOV") h.answerMessage(ui::Answer::OK, "FORMATO_VOV");
        if (nombre == "el servicio dice que no") m.servicio->respuesta = false;
        if (nombre == "sin servicio") m.gestor.objInterfaz(nullptr);
        const QString destino = m.tmp.file("DOC.VOV", "el documento anterior");
        const QStringList antes = temporales();
        EXPECT_FALSE(m.doc.booGuardar(destino, m.gestor));
        EXPECT_EQ(m.servicio->llamadas, c.llamadas);
        EXPECT_EQ(temporales(), antes);
        EXPECT_EQ(readFile(destino), "el documento anterior");
        EXPECT_TRUE(QFile::exists(m.tmp.path("logs/VOV-SAVE.LOG"))) << "the log is written on failure too";
        const QStringList lineas = leerLog(m.tmp.path("logs/VOV-SAVE.LOG"));
        if (c.linea) EXPECT_EQ(lineas.last(), c.linea) << lineas.join(" | ").toStdString();
        for (const QString& l : lineas)
            if (l.startsWith("[ERR]:[booGuardar]")) EXPECT_FALSE(l.contains("[EJEC]")) << l.toStdString();
    }
}
