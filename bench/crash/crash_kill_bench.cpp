// Kill trials of the operations that write the user's data. Each operation runs
// in a child process (this program again) and is killed with SIGKILL inside it:
// the trial waits until the operation has begun (the child says so: for the
// stamping, at the first stamp of a declaration, and it is done once their
// commit has ended; for the import, from the start of its transaction to its
// commit) and draws the moment of the kill evenly over the
// operation's length, measured first on whole runs. A run found done before the
// kill is not counted as a kill. After each kill:
//   - what the kill left is judged on a copy of the folders: the operation must
//     be done all or not at all (and so again after the next start);
//   - the program's start-up runs in a process of its own and must succeed;
//   - no work file of the killed run may be left in the work folder after it
//     (the folders of print runs stay until the next run, by design, and a
//     journal that is not hot is SQLite's own, taken over by the next writer);
//   - the user database (and the import's table) must pass PRAGMA integrity_check.
// Work files left in the system's temporary folder are counted apart. Each
// operation's line also says how many kills left a journal (inside a
// transaction), how many a hot one (inside a commit), and how many found the
// operation done.
//
//   crash_kill_bench [kills] [operations...]
// kills: how many kills in all (default 200), spread evenly over the
// operations: saves, NIF change, upgrade, backup, restore, stamping, import.
#include "libs/backup/ClsConversionBD.h"
#include "libs/backup/clsGestorCopiaSeguridad.h"
#include "libs/backup/tests/copiasupport.h"
#include "libs/backup/tests/dialogoscopia.h"
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "libs/filing/dialogs/F_IMPRESORA.h"
#include "libs/filing/manager/F_SELECCION.h"
#include "libs/filing/manager/clsGesPresentacion.h"
#include "libs/objects/clsgestorObjetos.h"
#include "main/declarations/ClsPresentacion.h"
#include "main/declarations/clsDeclarante.h"
#include "main/declarations/clsModNifPublica.h"
#include "main/shell/ConversorBD.h"
#include "main/shell/GQ130_MAIN.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/dcl/explode.h"
#include "platform/ui/scriptedhandler.h"
#include "platform/vb/error.h"
#include "libs/import/F_IMPORTAR.h"
#include "libs/import/tests/fixtura.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <csignal>
#include <cstdio>
#include <map>
#include <sqlite3.h>

namespace {

const QString kProgramaOrigen = QStringLiteral(GQ_PROGRAM_DIR);
constexpr int kDeclarantes = 300;

void decir(const char* texto) {
    std::fputs(texto, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The NIF of declarant n; small numbers are kept clear of the run of leading
// zeros, which the NIF check refuses.
QString nif(int n) {
    static const char letras[] = "TRWAGMYFPDXBNJZSQVHLCKE";
    if (n < 10000000) n += 10000000;
    return QStringLiteral("%1").arg(n, 8, 10, QChar('0')) + QLatin1Char(letras[n % 23]);
}

void ejecutar(const QString& ruta, const QString& sql, const QVariantList& valores = {}) {
    auto bd = dao::DBEngine().OpenDatabase(ruta);
    bd->Execute(sql, valores);
    bd->Close();
}

QString valor(const QString& ruta, const QString& sql) {
    try {
        auto bd = dao::DBEngine().OpenDatabase(ruta, false, true);
        auto rs = bd->OpenRecordset(sql, dao::dbOpenSnapshot);
        const QString v = rs->Eof() ? QString() : rs->value(0).toString();
        rs->Close();
        bd->Close();
        return v;
    } catch (const vb::Error& e) {
        return QStringLiteral("<") + e.description() + QLatin1Char('>');
    }
}

// ---- the program's converter, as the main program plugs it in

class Conversor : public ConversorBD {
public:
    std::optional<long> lngVersionBD(const QString& ruta) override {
        const auto v = ClsConversionBD::optVersionBD(ruta);
        return v ? std::optional<long>(*v) : std::nullopt;
    }
    bool booTranspasarDatos(const QString& origen, const QString& destino) override {
        return m_conversor->booTranspasarDatos(origen, destino);
    }
    bool booAgregarTabla(const QString& tabla, bool datos) override { return m_conversor->booAgregarTabla(tabla, datos); }
    std::shared_ptr<ClsConversionBD> m_conversor = std::make_shared<ClsConversionBD>();
};

class SinPantallas : public GestorPantallasArranque {
public:
    std::unique_ptr<PantallaInicio> ObtenerPantallaInicio() override { return nullptr; }
    bool booCargarGestorPantallas(clsInterfazAlmacDAO36&, qint32) override { return true; }
    void DesHabilitar(const QString&, const QString&, QWidget*, const QString&, bool) override {}
};

class Ventana : public VentanaPrincipal {
public:
    bool mostrada = false;
    void Mostrar(GQ130_MAIN&, const QString&, const QString&, bool) override { mostrada = true; }
};

const std::pair<const char*, bool> kTablas[] = {
    {"T_VERSION", false},         {"T_DESTINOS", false},      {"PERSONAS", true},    {"DECLARANTES", true},
    {"DECLARACION 130", true},    {"DA_PERSONAS", true},      {"DA_RECTIFICACION", true},
    {"DA_RECURSO", true},         {"DA_REQUERIMIENTO", true}, {"DA_LISTA_PERIODOS", false},
    {"MARCAS_IMPORTACION", false}, {"EJERCICIO", false},      {"LISTA PERIODOS", false},
};

// The start-up over a program folder and a work folder; true when it reached the main window.
std::unique_ptr<GQ130_MAIN> arrancar(const QString& programa, const QString& local, bool& bien) {
    GQ130_MAIN::Servicios s;
    s.pantallas = std::make_shared<SinPantallas>();
    auto ventana = std::make_shared<Ventana>();
    s.ventanaPrincipal = ventana;
    s.crearConversor = [] { return std::make_unique<Conversor>(); };
    auto principal = std::make_unique<GQ130_MAIN>(programa, local, s);
    bien = principal->Main() && ventana->mostrada;
    return principal;
}

template <typename T>
T* control(QWidget& v, const char* nombre, int indice = -1) {
    for (T* c : v.findChildren<T*>(QString::fromLatin1(nombre)))
        if (indice < 0 || c->property("Index").toInt() == indice) return c;
    return nullptr;
}

// ---- the child: one operation, "BEGIN" when it starts, "END" when it is done

// The stamping begins with the first stamp of a declaration (its update of the
// presentation date), after the print run, and is done when the commit that
// follows has ended: every connection of the stamping child watches the
// statements it starts and ends for them.
int vigilarSellos(unsigned suceso, void*, void* sentencia, void* texto) {
    static bool empezado = false, hecho = false;
    if (suceso == SQLITE_TRACE_STMT && !empezado &&
        QByteArray(static_cast<const char*>(texto)).startsWith("UPDATE [DECLARACION 130] SET FECHA = ")) {
        empezado = true;
        decir("BEGIN");
    } else if (suceso == SQLITE_TRACE_PROFILE && empezado && !hecho &&
               QByteArray(sqlite3_sql(static_cast<sqlite3_stmt*>(sentencia))).trimmed().toUpper().startsWith("COMMIT")) {
        hecho = true;
        decir("END");
    }
    return 0;
}

int instalarVigilancia(sqlite3* bd, char**, const sqlite3_api_routines*) {
    sqlite3_trace_v2(bd, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, vigilarSellos, nullptr);
    return SQLITE_OK;
}

int operacion(ui::ScriptedHandler& h, const QString& op, const QString& programa, const QString& local,
              const QString& extra);

// The child's operation; the boxes it showed go to its error channel.
int hijo(const QString& op, const QString& programa, const QString& local, const QString& extra) {
    ui::ScriptedHandler h;
    h.setLenient();
    ui::setHandler(&h);
    const int r = operacion(h, op, programa, local, extra);
    for (const ui::MessageRequest& m : h.messages())
        std::fprintf(stderr, "  box: %s | %s\n", qPrintable(m.title), qPrintable(m.text.simplified()));
    for (const QString& d : h.dialogs()) std::fprintf(stderr, "  dialog: %s\n", qPrintable(d));
    std::fprintf(stderr, "%s: exit %d\n", qPrintable(op), r);
    return r;
}

int operacion(ui::ScriptedHandler& h, const QString& op, const QString& programa, const QString& local,
              const QString& extra) {
    const QString bd = local + QStringLiteral("/DA130D14.MDB");
    if (op == u"arranque") {
        bool bien = false;
        auto principal = arrancar(programa, local, bien);
        return bien ? 0 : 1;
    }
    if (op == u"actualizar") {
        decir("BEGIN");
        bool bien = false;
        auto principal = arrancar(programa, local, bien);
        decir("END");
        return bien ? 0 : 1;
    }
    if (op == u"grabar") {
        bool bien = false;
        auto principal = arrancar(programa, local, bien);
        if (!bien) return 3;
        clsDeclarante registro(*principal);
        decir("BEGIN");
        for (int i = 0; i < kDeclarantes; ++i) {
            auto instancia = vb::Collection::create();
            registro.booNuevo(instancia);
            principal->objGestorObjetos->AsignarValor("DECLARANTE", "NIF", nif(50000000 + i), instancia);
            principal->objGestorObjetos->AsignarValor("DECLARANTE", "NOMBRE", "GRABADO PEREZ JUAN", instancia);
            principal->objGestorObjetos->AsignarValor("DECLARANTE", "CODIBAN", QString(24, QLatin1Char(' ')), instancia);
            auto datos = vb::Collection::create();
            datos->Add(instancia, "DECLARANTE");
            bool importacion = false;
            if (!registro.booMEM_BAS(datos, true, "C", importacion)) return 4;
        }
        decir("END");
        return 0;
    }
    if (op == u"nif") {
        auto base = dao::DBEngine().OpenDatabase(bd);
        clsModNifPublica motor;
        motor.booAgregarTabla("DECLARANTES", "NIF");
        motor.strTablaPersonas = "PERSONAS";
        motor.strCampoNifPersonas = "NIF";
        motor.strCampoNombrePersonas = "NOMBRE";
        const QString a = nif(1), b = nif(99999999);
        const bool haciaB = valor(bd, "SELECT COUNT(*) FROM DECLARANTES WHERE NIF = '" + a + "'") == u"1";
        QString mensaje;
        bool existente = false;
        decir("BEGIN");
        if (!motor.booModificacionNif("DECLARANTES", "NIF", "dup", haciaB ? a : b, haciaB ? b : a, *base, mensaje,
                                      existente))
            return 4;
        decir("END");
        return 0;
    }
    if (op == u"copia") {
        auto g = copiasupport::gestorDeBD(local, local);
        copiasupport::guardarComo(h, "copia");
        h.answerMessage(ui::Answer::Yes);
        QString fichero;
        bool cancelado = false;
        decir("BEGIN");
        if (!g.booSalvar(fichero, cancelado) || cancelado) return 4;
        decir("END");
        return 0;
    }
    if (op == u"restaurar") {
        clsGestorCopiaSeguridad g;
        g.strClave = "COP_130_2015";
        g.strCarpetaTrabajo = local;
        g.strCarpetaSeleccionArchivos = QFileInfo(extra).path();
        for (const auto& [tabla, datos] : kTablas) g.objConversorBD->booAgregarTabla(tabla, datos);
        copiasupport::elegir(h, extra);
        bool cancelado = false;
        decir("BEGIN");
        if (!g.booRestaurar(cancelado, true) || cancelado) return 4;
        decir("END");
        return 0;
    }
    if (op == u"sellar") {
        bool bien = false;
        auto principal = arrancar(programa, local, bien);
        if (!bien) return 3;
        clsGesPresentacion g;
        ClsPresentacion presentacion(*principal);
        g.strBD(bd);
        g.strConsulta("LST03");
        g.strCaption("Declaraciones");
        g.strModelo("130");
        g.strFicConfiguracion(local + "/GQ130_2014.ini");
        g.objPresentacion(&presentacion);
        g.booHabilitarFormaPago(true);
        if (!g.booCargarConfiguracion(programa + "/DU130R14.MDB")) return 5;
        F_SELECCION v;
        v.objGesPresentacion = &g;
        v.Form_Load();
        h.answerDialog([](QDialog& d) {
            auto& o = dynamic_cast<F_IMPRESORA&>(d);
            o.show();
            if (o.booImpresion()) {
                if (auto* t = control<QLineEdit>(o, "Txt", 0)) t->setText("BILBAO");
                if (auto* r = control<QRadioButton>(o, "optOpcionImp", 1)) r->click();
            }
            if (auto* b = control<QPushButton>(o, "cmd", 0)) b->click();
            return d.result();
        });
        // A run refused by its checks shows the error tree: its lines go to the error channel.
        h.answerDialog([](QDialog& d) {
            for (QTreeWidget* t : d.findChildren<QTreeWidget*>())
                for (QTreeWidgetItemIterator i(t); *i; ++i)
                    std::fprintf(stderr, "  tree: %s\n", qPrintable((*i)->text(0)));
            return int(QDialog::Rejected);
        });
        // The run: every second-quarter declaration of 2015, one per declarant.
        const vb::CollectionPtr todas = g.colDeclaraciones();
        auto filas = vb::Collection::create();
        for (int i = 1; todas && i <= todas->Count(); ++i) {
            const vb::CollectionPtr fila = todas->collection(i);
            if (fila->Item("PER_COD").toString() == u"2T" && fila->Item("EJERCICIO").toInt() == 2015) filas->Add(fila);
        }
        if (filas->Count() != kDeclarantes) return 6;
        bool refrescar = false;
        if (!presentacion.booRealizarPresentacion(filas, "P", refrescar, g)) return 7;
        decir("END");
        g.Cerrar();
        return 0;
    }
    if (op == u"importar") {
        // A host keeping the run in one transaction of its own database: the
        // import begins with the transaction and is done once it is committed.
        class Anfitrion : public fixtura::HostPrueba {
        public:
            using HostPrueba::HostPrueba;
            void IniciarImportacion() override {
                HostPrueba::IniciarImportacion();
                decir("BEGIN");
            }
            void TerminarImportacion(bool confirmar) override {
                HostPrueba::TerminarImportacion(confirmar);
                if (confirmar) decir("END");
            }
        };
        const QStringList a = extra.split(QLatin1Char('|'));
        auto g = std::make_unique<clsGesImportacion>();
        g->StrFicheroINI = QFileInfo(a.value(2)).path() + "/k.ini";
        if (a.size() != 3 ||
            !g->booAgregarFormato(QStringLiteral("A"), a.at(0), QStringLiteral("FTO_A"), QStringLiteral("A"), false) ||
            !g->booInicializar(a.at(0)))
            return 3;
        g->objAppImportacion = std::make_shared<Anfitrion>(a.at(2));
        F_IMPORTAR w;
        w.objGesImportacion(g.get());
        w.Form_Load();
        qobject_cast<QLineEdit*>(w.control(QStringLiteral("txt"), 0))->setText(a.at(1));
        for (int paso = 0; paso < 3; ++paso) w.cmd_Click(1);
        return w.lngPaso() == 3 ? 0 : 5;
    }
    return 2;
}

// ---- the parent

struct Operacion {
    QString nombre;
    // Prepares the pristine work folder (and what the operation needs beside it).
    std::function<void(const QString& local, const QString& aparte)> preparar;
    // What the killed operation left: "" when whole (before or after), else what is half done.
    std::function<QString(const QString& local, const QString& aparte)> mitad;
    // The child program and its arguments.
    std::function<QStringList(const QString& local, const QString& aparte)> argumentos;
    bool importacion = false;
    // Whether the killed operation was found done (optional: counted only).
    std::function<bool(const QString& local, const QString& aparte)> hecho;
};

struct Cuenta {
    int muertes = 0, fallidos = 0, corruptas = 0, mitades = 0, arranquesFallidos = 0, restos = 0, restosTemporales = 0;
    int diarios = 0, diariosCalientes = 0, hechas = 0;
    double duracionMs = 0;
};

bool copiarCarpeta(const QString& de, const QString& a) {
    QDir().mkpath(a);
    for (const QFileInfo& f : QDir(de).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString destino = a + QLatin1Char('/') + f.fileName();
        if (f.isDir()) {
            if (!copiarCarpeta(f.filePath(), destino)) return false;
        } else if (!QFile::copy(f.filePath(), destino)) {
            return false;
        }
    }
    return true;
}

QStringList listar(const QString& carpeta, const QString& prefijo = QString()) {
    QStringList r;
    for (const QFileInfo& f : QDir(carpeta).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (f.isDir()) r += listar(f.filePath(), prefijo + f.fileName() + QLatin1Char('/'));
        else r << prefijo + f.fileName();
    }
    return r;
}

// A rollback journal that SQLite would roll back: it has a header (its first
// byte is not zero). An empty journal, or one whose header was zeroed, is not
// hot: SQLite ignores it and the next write transaction of the database takes
// it over; only SQLite may remove it, since a live writer of another
// workstation may be using it.
bool diarioCaliente(const QString& diario) {
    QFile f(diario);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray cabecera = f.read(1);
    return !cabecera.isEmpty() && cabecera.at(0) != 0;
}

// Files of the work folder that the program keeps: the databases and their lock
// files, the settings file, the user slots, the kept old databases and backups,
// the folders of the print runs (each stays until the next run starts, which
// removes it) and journals that are not hot.
QStringList restosDe(const QString& local) {
    QStringList r;
    const QRegularExpression propio(QStringLiteral(
        "^(DA130D14\\.MDB|DA130D14\\.ldb|GQ130N14\\.MDB|GQ130N14\\.ldb|GQ130_2014\\.ini|copia\\.VOV|"
        "DA130D14_V\\d+(_\\d+)?\\.MDB|_bak/DA130D14\\d+\\.BAK|_Usuarios/.*|Ejecuciones/.*)$"));
    for (const QString& f : listar(local)) {
        if (propio.match(f).hasMatch()) continue;
        if (f.endsWith(QLatin1String(".MDB-journal")) && !diarioCaliente(local + QLatin1Char('/') + f)) continue;
        r << f;
    }
    return r;
}

// The journals of a folder (only the hot ones, when told): a kill inside a
// transaction leaves one, a kill inside its commit leaves it hot.
int diarios(const QString& carpeta, bool calientes = false) {
    int n = 0;
    for (const QString& f : listar(carpeta))
        if (f.endsWith(QLatin1String("-journal")) && (!calientes || diarioCaliente(carpeta + QLatin1Char('/') + f))) ++n;
    return n;
}

struct Hijo {
    QProcess proceso;
    QByteArray salida;
    bool visto(const char* linea) {
        proceso.waitForReadyRead(0);  // takes in what the child wrote by now
        salida += proceso.readAllStandardOutput();
        return salida.contains(QByteArray(linea) + '\n');
    }
};

void arrancarHijo(Hijo& h, const Operacion& op, const QString& local, const QString& aparte, const QString& temporal) {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("GQ130_TEMP_DIR", temporal);
    e.insert("QT_QPA_PLATFORM", "offscreen");
    h.proceso.setProcessEnvironment(e);
    h.proceso.setProcessChannelMode(QProcess::SeparateChannels);
    h.proceso.setStandardErrorFile(QFileInfo(local).path() + "/hijo.err");
    const QStringList args = op.argumentos(local, aparte);
    h.proceso.start(args.first(), args.mid(1));
    h.proceso.waitForStarted();
}

// What the child wrote to its error channel.
QByteArray errores(const QString& local) {
    QFile f(QFileInfo(local).path() + "/hijo.err");
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Waits until the operation has begun; false when the child ended first.
bool esperarInicio(Hijo& h) {
    QElapsedTimer reloj;
    reloj.start();
    while (reloj.elapsed() < 120000) {
        if (h.visto("BEGIN")) return true;
        if (h.proceso.state() == QProcess::NotRunning) return false;
        h.proceso.waitForReadyRead(50);
    }
    return false;
}

bool terminado(Hijo& h) { return h.visto("END"); }

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && QByteArray(argv[1]) == "hijo") {
        if (QByteArray(argv[2]) == "sellar") sqlite3_auto_extension(reinterpret_cast<void (*)()>(instalarVigilancia));
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        const QStringList a = app.arguments();
        return hijo(a.at(2), a.at(3), a.at(4), a.size() > 5 ? a.at(5) : QString());
    }
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    const int muertes = a.size() > 1 ? a.at(1).toInt() : 200;
    const QStringList elegidas = a.mid(2);
    const QString yo = QCoreApplication::applicationFilePath();
    QTemporaryDir raiz;
    const QString programa = raiz.filePath("programa");
    QDir().mkpath(programa + "/ModImp");
    for (const char* f : {"DU130R14.MDB", "DA130D14.MDB", "DA130D14VB.mdb", "GQ130N14.MDB"})
        QFile::copy(kProgramaOrigen + "/" + f, programa + "/" + f);
    // The print module's stand-in: a log of a finished run.
    {
        QFile m(programa + "/ModImp/RED13014");
        m.open(QIODevice::WriteOnly);
        m.write("#!/bin/sh\n"
                "log=$(grep -i '^FICHEROERRORES=' \"$1\" | head -n 1 | cut -d= -f2- | tr -d '\\r')\n"
                "printf '     1                 001 MEN   Inicio del proceso\\r\\n     2                 001 MEN   Fin "
                "del proceso\\r\\n' > \"$log\"\n");
        m.close();
        QFile::setPermissions(programa + "/ModImp/RED13014",
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const long versionActual = valor(programa + "/DA130D14VB.mdb", "SELECT MAX(NUMERO) FROM T_VERSION").toLong();

    // The base work folder: 300 declarants, each with a declaration to print,
    // and one declarant (NIF 1) with 400 declarations for the NIF change.
    const QString base = raiz.filePath("base");
    QDir().mkpath(base);
    QFile::copy(programa + "/DA130D14.MDB", base + "/DA130D14.MDB");
    QFile::copy(programa + "/GQ130N14.MDB", base + "/GQ130N14.MDB");
    {
        QFile ini(base + "/GQ130_2014.ini");
        ini.open(QIODevice::WriteOnly);
        ini.write("[Instalacion]\r\nPrimeraVez=N\r\nTipoInstalacion=LOCAL\r\n[CSA]\r\nActiva=N\r\n");
    }
    {
        auto bd = dao::DBEngine().OpenDatabase(base + "/DA130D14.MDB");
        bd->BeginTrans();
        for (int i = 1; i <= kDeclarantes; ++i) {
            bd->Execute("INSERT INTO PERSONAS (NIF, NOMBRE) VALUES (?, 'GARCIA PEREZ JUAN')", {nif(i)});
            bd->Execute("INSERT INTO DECLARANTES (NIF, ENTIDAD, CODIBAN) VALUES (?, '', '')", {nif(i)});
            bd->Execute("INSERT INTO [DECLARACION 130] (NIF, EJERCICIO, PERIODO, CONTADOR, GP1_RENDIMIENTO, "
                        "GP1_PORCENTAJE, GP5_PORCENTAJE, GP2_PORCENTAJE, GP7_PORCENTAJE, GP8_PORCENTAJE, GP10_TOTAL) "
                        "VALUES (?, 2015, '2T', ?, 10000, 5, 2, 20, 0.5, 0.25, 500)",
                        {nif(i), i});
        }
        for (int i = 0; i < 400; ++i)
            bd->Execute("INSERT INTO [DECLARACION 130] (NIF, EJERCICIO, PERIODO, CONTADOR, GP10_TOTAL) "
                        "VALUES (?, 2014, '1T', ?, 0)",
                        {nif(1), 1000 + i});
        bd->CommitTrans();
        bd->Close();
    }
    const QString bdBase = base + "/DA130D14.MDB";
    auto firma = [](const QString& bd) {
        return valor(bd, "SELECT COUNT(*) || ':' || TOTAL(LENGTH(NOMBRE)) || ':' || GROUP_CONCAT(SUBSTR(NOMBRE, 1, 1), '') "
                         "FROM (SELECT NOMBRE FROM PERSONAS ORDER BY NIF)");
    };
    const QString firmaBase = firma(bdBase);
    const QString sellosBase = valor(bdBase, "SELECT COUNT(*) FROM [DECLARACION 130] WHERE FECHA IS NOT NULL");

    // A backup of other data, for the restore.
    const QString copias = raiz.filePath("copias");
    QDir().mkpath(copias);
    const QString copiaRestaurar = copias + "/restaurar.VOV";
    QString firmaRestaurada;
    {
        const QString otra = raiz.filePath("otra");
        copiarCarpeta(base, otra);
        ejecutar(otra + "/DA130D14.MDB", "UPDATE PERSONAS SET NOMBRE = 'RESTAURADO ' || NIF");
        firmaRestaurada = firma(otra + "/DA130D14.MDB");
        ui::ScriptedHandler h;
        h.setLenient();
        ui::setHandler(&h);
        auto g = copiasupport::gestorDeBD(otra, copias);
        copiasupport::guardarComo(h, "restaurar");
        QString fichero;
        bool cancelado = false;
        if (!g.booSalvar(fichero, cancelado)) {
            std::fprintf(stderr, "the backup to restore could not be made\n");
            return 2;
        }
        ui::setHandler(nullptr);
    }
    // A whole backup's body expands to a database with the data it was made of.
    auto copiaEntera = [&](const QString& ruta, const QString& esperada) {
        QFile f(ruta);
        QByteArray salida;
        if (!f.open(QIODevice::ReadOnly) || !copiasupport::expandirCopiaEntera(f.readAll(), salida)) return false;
        const QString expandida = ruta + ".expandida";
        QFile e(expandida);
        e.open(QIODevice::WriteOnly);
        e.write(salida);
        e.close();
        const bool bien = valor(expandida, "PRAGMA integrity_check") == u"ok" && firma(expandida) == esperada;
        QFile::remove(expandida);
        QFile::remove(dao::DBEngine::lockFilePath(expandida));
        return bien;
    };

    std::vector<Operacion> ops;
    auto hijoDe = [&](const char* op) {
        return [&yo, &programa, op](const QString& local, const QString& aparte) {
            return QStringList{yo, "hijo", op, programa, local, aparte};
        };
    };
    auto nada = [](const QString&, const QString&) {};
    ops.push_back({"saves", nada,
                   [&](const QString& local, const QString&) -> QString {
                       const QString bd = local + "/DA130D14.MDB";
                       const QString personas = valor(bd, "SELECT COUNT(*) FROM PERSONAS WHERE NIF >= '50000000'");
                       const QString declarantes = valor(bd, "SELECT COUNT(*) FROM DECLARANTES WHERE NIF >= '50000000'");
                       const QString juntos = valor(bd, "SELECT COUNT(*) FROM PERSONAS p JOIN DECLARANTES d ON d.NIF = p.NIF "
                                                        "WHERE p.NIF >= '50000000'");
                       if (personas != declarantes || personas != juntos)
                           return "persons " + personas + ", declarants " + declarantes;
                       return QString();
                   },
                   hijoDe("grabar"), false, {}});
    ops.push_back({"NIF change", nada,
                   [&](const QString& local, const QString&) -> QString {
                       const QString bd = local + "/DA130D14.MDB";
                       const QString a = valor(bd, "SELECT (SELECT COUNT(*) FROM DECLARANTES WHERE NIF = '" + nif(1) +
                                                       "') || '/' || (SELECT COUNT(*) FROM [DECLARACION 130] WHERE NIF = '" +
                                                       nif(1) + "')");
                       const QString b = valor(bd, "SELECT (SELECT COUNT(*) FROM DECLARANTES WHERE NIF = '" +
                                                       nif(99999999) + "') || '/' || (SELECT COUNT(*) FROM [DECLARACION 130] WHERE NIF = '" +
                                                       nif(99999999) + "')");
                       if ((a == u"1/401" && b == u"0/0") || (a == u"0/0" && b == u"1/401")) return QString();
                       return "old NIF " + a + ", new NIF " + b;
                   },
                   hijoDe("nif"), false, {}});
    ops.push_back({"upgrade",
                   [&](const QString& local, const QString&) {
                       ejecutar(local + "/DA130D14.MDB", "UPDATE T_VERSION SET NUMERO = ?", {QVariant(qlonglong(versionActual - 1))});
                   },
                   [&](const QString& local, const QString&) -> QString {
                       const QString bd = local + "/DA130D14.MDB";
                       const long v = valor(bd, "SELECT MAX(NUMERO) FROM T_VERSION").toLong();
                       if (v != versionActual - 1 && v != versionActual) return "version " + QString::number(v);
                       if (firma(bd) != firmaBase) return "data " + firma(bd);
                       return QString();
                   },
                   hijoDe("actualizar"), false, {}});
    ops.push_back({"backup",
                   [&](const QString& local, const QString&) { QFile::copy(copiaRestaurar, local + "/copia.VOV"); },
                   [&](const QString& local, const QString&) -> QString {
                       QFile anterior(copiaRestaurar), ahora(local + "/copia.VOV");
                       anterior.open(QIODevice::ReadOnly);
                       ahora.open(QIODevice::ReadOnly);
                       if (anterior.readAll() == ahora.readAll()) return QString();
                       return copiaEntera(local + "/copia.VOV", firmaBase) ? QString() : QStringLiteral("a part of a backup");
                   },
                   hijoDe("copia"), false, {}});
    ops.push_back({"restore", nada,
                   [&](const QString& local, const QString&) -> QString {
                       const QString f = firma(local + "/DA130D14.MDB");
                       return f == firmaBase || f == firmaRestaurada ? QString() : "data " + f;
                   },
                   [&](const QString& local, const QString& aparte) {
                       return QStringList{yo, "hijo", "restaurar", programa, local, copiaRestaurar};
                       Q_UNUSED(aparte);
                   },
                   false, {}});
    ops.push_back({"stamping", nada,
                   [&](const QString& local, const QString&) -> QString {
                       const QString n =
                           valor(local + "/DA130D14.MDB", "SELECT COUNT(*) FROM [DECLARACION 130] WHERE FECHA IS NOT NULL");
                       return n == sellosBase || n == QString::number(kDeclarantes) ? QString() : n + " stamped";
                   },
                   hijoDe("sellar"), false, {}});
    const QString defImport = raiz.filePath("DEF.MDB");
    fixtura::CrearDefiniciones(defImport);
    const QString datosImport = raiz.filePath("datos.txt");
    {
        QStringList lineas;
        for (int i = 0; i < 3000; ++i) lineas << fixtura::Padre(QString::number(i), QStringLiteral("P"), i);
        QFile f(datosImport);
        f.open(QIODevice::WriteOnly);
        f.write(lineas.join(QStringLiteral("\r\n")).toLatin1());
    }
    ops.push_back({"import",
                   [&](const QString&, const QString& aparte) { fixtura::HostPrueba crear(aparte + "/HOST.MDB"); },
                   [&](const QString&, const QString& aparte) -> QString {
                       const QString filas = valor(aparte + "/HOST.MDB", "SELECT COUNT(*) FROM DATOS");
                       return filas == u"0" || filas == u"3000" ? QString() : filas + " rows";
                   },
                   [&](const QString& local, const QString& aparte) {
                       return QStringList{yo, "hijo", "importar", programa, local,
                                          defImport + "|" + datosImport + "|" + aparte + "/HOST.MDB"};
                   },
                   true, {}});
    // What "done" means for each operation, counted to show where the kills fell.
    const std::map<QString, std::function<bool(const QString&, const QString&)>> hechos = {
        {"saves",
         [&](const QString& local, const QString&) {
             return valor(local + "/DA130D14.MDB", "SELECT COUNT(*) FROM PERSONAS WHERE NIF >= '50000000'") ==
                    QString::number(kDeclarantes);
         }},
        {"NIF change",
         [&](const QString& local, const QString&) {
             return valor(local + "/DA130D14.MDB", "SELECT COUNT(*) FROM DECLARANTES WHERE NIF = '" + nif(1) + "'") == u"0";
         }},
        {"upgrade",
         [&](const QString& local, const QString&) {
             return valor(local + "/DA130D14.MDB", "SELECT MAX(NUMERO) FROM T_VERSION").toLong() == versionActual;
         }},
        {"backup",
         [&](const QString& local, const QString&) {
             QFile anterior(copiaRestaurar), ahora(local + "/copia.VOV");
             return anterior.open(QIODevice::ReadOnly) && ahora.open(QIODevice::ReadOnly) &&
                    anterior.readAll() != ahora.readAll();
         }},
        {"restore",
         [&](const QString& local, const QString&) { return firma(local + "/DA130D14.MDB") == firmaRestaurada; }},
        {"stamping",
         [&](const QString& local, const QString&) {
             return valor(local + "/DA130D14.MDB", "SELECT COUNT(*) FROM [DECLARACION 130] WHERE FECHA IS NOT NULL") ==
                    QString::number(kDeclarantes);
         }},
        {"import",
         [&](const QString&, const QString& aparte) {
             return valor(aparte + "/HOST.MDB", "SELECT COUNT(*) FROM DATOS") == u"3000";
         }},
    };
    for (Operacion& op : ops)
        if (const auto h = hechos.find(op.nombre); h != hechos.end()) op.hecho = h->second;
    if (!elegidas.isEmpty())
        ops.erase(std::remove_if(ops.begin(), ops.end(),
                                 [&](const Operacion& o) { return !elegidas.contains(o.nombre, Qt::CaseInsensitive); }),
                  ops.end());

    std::map<QString, Cuenta> cuentas;
    QRandomGenerator azar(20261215);
    int totales[7] = {};
    for (size_t i = 0; i < ops.size(); ++i) {
        const Operacion& op = ops[i];
        Cuenta& c = cuentas[op.nombre];
        const int objetivo = muertes / int(ops.size()) + (int(i) < muertes % int(ops.size()) ? 1 : 0);
        const QString pristina = raiz.filePath("pristina");
        QDir(pristina).removeRecursively();
        copiarCarpeta(base, pristina + "/local");
        QDir().mkpath(pristina + "/aparte");
        op.preparar(pristina + "/local", pristina + "/aparte");
        const QString prueba = raiz.filePath("prueba");
        auto reiniciar = [&] {
            QDir(prueba).removeRecursively();
            copiarCarpeta(pristina, prueba);
            QDir().mkpath(prueba + "/temp");
        };
        const QString local = prueba + "/local", aparte = prueba + "/aparte", temporal = prueba + "/temp";
        // The operation's length, measured on whole runs.
        double total = 0;
        for (int vez = 0; vez < 2; ++vez) {
            reiniciar();
            Hijo h;
            arrancarHijo(h, op, local, aparte, temporal);
            if (!esperarInicio(h)) {
                std::fprintf(stderr, "%s: the operation never began (%s)\n%s", qPrintable(op.nombre),
                             qPrintable(h.proceso.state() == QProcess::NotRunning
                                            ? QStringLiteral("exit %1").arg(h.proceso.exitCode())
                                            : QStringLiteral("still running")),
                             errores(local).constData());
                return 2;
            }
            QElapsedTimer reloj;
            reloj.start();
            while (!terminado(h) && h.proceso.state() != QProcess::NotRunning) h.proceso.waitForReadyRead(5);
            const double ms = reloj.nsecsElapsed() / 1e6;
            h.proceso.waitForFinished(120000);
            if (!terminado(h) || h.proceso.exitCode() != 0) {
                std::fprintf(stderr, "%s: a whole run failed (exit %d)\n", qPrintable(op.nombre), h.proceso.exitCode());
                return 2;
            }
            total += ms;
        }
        c.duracionMs = total / 2;
        std::printf("%-11s measured length %.1f ms\n", qPrintable(op.nombre), c.duracionMs);
        std::fflush(stdout);
        while (c.muertes < objetivo) {
            reiniciar();
            Hijo h;
            arrancarHijo(h, op, local, aparte, temporal);
            if (!esperarInicio(h)) {
                ++c.fallidos;
                h.proceso.kill();
                h.proceso.waitForFinished();
                if (c.fallidos > 20) break;
                continue;
            }
            QThread::usleep(qulonglong(azar.bounded(c.duracionMs) * 1000));
            if (terminado(h) || h.proceso.state() != QProcess::Running) {
                ++c.fallidos;  // done before the kill: no kill inside
                h.proceso.kill();
                h.proceso.waitForFinished();
                continue;
            }
            ::kill(pid_t(h.proceso.processId()), SIGKILL);
            h.proceso.waitForFinished(60000);
            ++c.muertes;
            // What the kill left is judged on a copy of the folders, so that
            // the next start meets them untouched (a journal left hot included:
            // the copy's journal lies beside the copy's database, and the first
            // read of the copy rolls it back as the start will the original's).
            const QString tras = raiz.filePath("tras");
            QDir(tras).removeRecursively();
            copiarCarpeta(local, tras + "/local");
            copiarCarpeta(aparte, tras + "/aparte");
            if (diarios(local) + diarios(aparte) > 0) ++c.diarios;
            if (diarios(local, true) + diarios(aparte, true) > 0) ++c.diariosCalientes;
            QString mitad = op.mitad(tras + "/local", tras + "/aparte");
            if (op.hecho && op.hecho(tras + "/local", tras + "/aparte")) ++c.hechas;
            QProcess arranque;
            QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
            e.insert("GQ130_TEMP_DIR", temporal);
            e.insert("QT_QPA_PLATFORM", "offscreen");
            arranque.setProcessEnvironment(e);
            arranque.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            arranque.start(yo, {"hijo", "arranque", programa, local});
            arranque.waitForFinished(120000);
            const bool arrancado = arranque.exitStatus() == QProcess::NormalExit && arranque.exitCode() == 0;
            // The folder as the start left it, before this program opens anything in it.
            const QStringList restos = restosDe(local);
            const QStringList temporales = listar(temporal);
            const QString integridad = valor(local + "/DA130D14.MDB", "PRAGMA integrity_check");
            const QString integridadAparte =
                op.importacion ? valor(aparte + "/HOST.MDB", "PRAGMA integrity_check") : QStringLiteral("ok");
            // All or nothing also as the user finds it after the start.
            if (mitad.isEmpty()) mitad = op.mitad(local, aparte);
            if (integridad != u"ok" || integridadAparte != u"ok") ++c.corruptas;
            if (!mitad.isEmpty()) ++c.mitades;
            if (!arrancado) ++c.arranquesFallidos;
            if (!restos.isEmpty()) ++c.restos;
            if (!temporales.isEmpty()) ++c.restosTemporales;
            if (integridad != u"ok" || integridadAparte != u"ok" || !mitad.isEmpty() || !arrancado || !restos.isEmpty())
                std::printf("  %s kill %d: integrity %s/%s, half done '%s', start %s, leftovers %s\n",
                            qPrintable(op.nombre), c.muertes, qPrintable(integridad), qPrintable(integridadAparte),
                            qPrintable(mitad), arrancado ? "ok" : "REFUSED", qPrintable(restos.join(", ")));
        }
        std::printf("%-11s kills %3d (runs done before the kill %d; journal left %d, hot %d; found done %s): "
                    "corrupt %d, half done %d, refused starts %d, leftovers %d (temporary folder: %d)\n",
                    qPrintable(op.nombre), c.muertes, c.fallidos, c.diarios, c.diariosCalientes,
                    op.hecho ? qPrintable(QString::number(c.hechas)) : "-", c.corruptas, c.mitades,
                    c.arranquesFallidos, c.restos, c.restosTemporales);
        std::fflush(stdout);
        totales[0] += c.muertes;
        totales[1] += c.corruptas;
        totales[2] += c.mitades;
        totales[3] += c.arranquesFallidos;
        totales[4] += c.restos;
        totales[5] += c.restosTemporales;
    }
    std::printf("TOTAL kills %d: corrupt %d, half done %d, refused starts %d, leftovers %d (temporary folder: %d)\n",
                totales[0], totales[1], totales[2], totales[3], totales[4], totales[5]);
    return totales[1] + totales[2] + totales[3] + totales[4] == 0 ? 0 : 1;
}
