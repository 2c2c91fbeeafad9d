// Prints the time of saving and loading N declarations (one row of 30 fields
// each) through generated statements and the storage interface into the
// program's objects, the same rows on raw prepared SQLite statements from and
// into plain rows, and the ratio of the two. Loading reads
// the rows with amounts as values; the load of rows of texts (every amount
// written out and read back) is shown beside it, and the save in its halves:
// its statements built from the objects, and their run through the layer.
//
// gq_storage_bench [declarations [rounds]]: each round saves into new database
// files and loads back, the two sides taking turns at going first so that a
// busy moment of the machine falls on both; the figures are the medians of the
// rounds.
#include "libs/database/sql/AlmacenConsultasAlmac.h"
#include "libs/database/sql/clsGestorConexSQL.h"
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "libs/objects/clsgestorObjetos.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/currency.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

constexpr int kImportes = 26;

// A box would wait for a user who is not there: print it and go on.
class ImprimirCajas : public ui::Handler {
public:
    ui::Answer messageBox(const ui::MessageRequest& r) override {
        std::fprintf(stderr, "box %s: %s\n", qPrintable(r.title), qPrintable(r.text));
        return ui::Answer::Cancel;
    }
    std::optional<QString> inputBox(const ui::InputRequest&) override { return std::nullopt; }
    int execDialog(QDialog&) override { return 0; }
};

QString importe(int i) { return QStringLiteral("GP%1").arg(i, 2, 10, QLatin1Char('0')); }

// The definitions: one object of 30 properties and the connection that
// stores it, keyed by NIF, year, period and counter.
QString definiciones() {
    QString s = QStringLiteral(
        "CREATE TABLE OBJETOS (OBJETO TEXT, ORDEN INTEGER, CAMPO TEXT, TIPO TEXT, NUM INTEGER, DECIMALES INTEGER, "
        "  TIPO_DATO TEXT, DES_CAS TEXT, DES_EUS TEXT, OBLIGATORIO TEXT, VAL_DEF TEXT DEFAULT '', TAG TEXT, "
        "  CONTADOR INTEGER, PARTIDA INTEGER, SUBPARTIDA TEXT, TIPO_EXT TEXT, LON_EXT INTEGER, TIPO_SAL TEXT, "
        "  LON_SAL INTEGER, ADMITE_NEG TEXT, CONTADOR_ALTERNATIVO INTEGER, MODALIDAD TEXT, VAR_XML TEXT);"
        "CREATE TABLE INTERFACES_BAS (CONEXION TEXT, TABLA TEXT, CAMPO TEXT, CLAVE TEXT, OBJETO TEXT, PROPIEDAD TEXT, "
        "  TIPO_BAS TEXT);"
        "INSERT INTO OBJETOS (OBJETO, ORDEN, CAMPO, TIPO, NUM, DECIMALES, TIPO_DATO) VALUES ('DEC130', 1, 'NIF', 'STR', 9, 0, 'TEXTO'), ('DEC130', 2, 'EJERCICIO', 'LNG', 4, 0, "
        "  'ENTERO'), ('DEC130', 3, 'PERIODO', 'STR', 2, 0, 'TEXTO'), ('DEC130', 4, 'CONTADOR', 'LNG', 9, 0, 'ENTERO');"
        "INSERT INTO INTERFACES_BAS VALUES ('DATOS_DEC130', 'DECLARACION 130', 'NIF', 'S', 'DEC130', 'NIF', 'TXT'),"
        "  ('DATOS_DEC130', 'DECLARACION 130', 'EJERCICIO', 'S', 'DEC130', 'EJERCICIO', 'NUM'),"
        "  ('DATOS_DEC130', 'DECLARACION 130', 'PERIODO', 'S', 'DEC130', 'PERIODO', 'TXT'),"
        "  ('DATOS_DEC130', 'DECLARACION 130', 'CONTADOR', 'S', 'DEC130', 'CONTADOR', 'NUM');");
    for (int i = 1; i <= kImportes; ++i) {
        s += QStringLiteral("INSERT INTO OBJETOS (OBJETO, ORDEN, CAMPO, TIPO, NUM, DECIMALES, TIPO_DATO) VALUES ('DEC130', %1, '%2', 'CUR', 2, 2, 'IMPORTE');"
                            "INSERT INTO INTERFACES_BAS VALUES ('DATOS_DEC130', 'DECLARACION 130', '%2', 'N', "
                            "'DEC130', '%2', 'NUM');")
                 .arg(i + 4)
                 .arg(importe(i));
    }
    return s;
}

QString esquemaUsuario() {
    QString s = QStringLiteral("CREATE TABLE [DECLARACION 130] (NIF TEXT, EJERCICIO INTEGER, PERIODO TEXT, "
                               "CONTADOR INTEGER");
    for (int i = 1; i <= kImportes; ++i) s += QStringLiteral(", %1 CURRENCY").arg(importe(i));
    return s + QStringLiteral(", PRIMARY KEY (NIF, EJERCICIO, PERIODO, CONTADOR))");
}

struct Tiempos {
    qint64 guardarNs = 0;
    qint64 cargarNs = 0;
    double guardarCpu = 0;  // processor time, s: on a shared machine it moves far less than the wall clock
    double cargarCpu = 0;
    qint64 cargarTextosNs = 0;  // generated only: the rows read as texts
    double cargarTextosCpu = 0;
    qint64 construirNs = 0;  // generated only: the save's statements built and not run
    double construirCpu = 0;
};

double cpu() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Runs one timed part: its wall time in ns and its processor time in s.
template <typename F>
void medir(qint64& ns, double& proceso, F&& parte) {
    QElapsedTimer reloj;
    reloj.start();
    const double c0 = cpu();
    parte();
    ns = reloj.nsecsElapsed();
    proceso = cpu() - c0;
}

// The instances both sides save: the same values, made before the clock runs.
std::vector<vb::CollectionPtr> declaraciones(clsgestorObjetos& objetos, int n) {
    std::vector<vb::CollectionPtr> lista;
    for (int d = 0; d < n; ++d) {
        auto i = vb::Collection::create();
        objetos.booCrearObjeto(QStringLiteral("DEC130"), i);
        i->Replace(QStringLiteral("NIF"), QStringLiteral("%1H").arg(d, 8, 10, QLatin1Char('0')));
        i->Replace(QStringLiteral("EJERCICIO"), 2015);
        i->Replace(QStringLiteral("PERIODO"), QStringLiteral("%1T").arg(d % 4 + 1));
        i->Replace(QStringLiteral("CONTADOR"), d + 1);
        for (int k = 1; k <= kImportes; ++k)
            i->Replace(importe(k), QVariant::fromValue(vb::Currency::fromRaw(qint64(d) * 1013 + k * 100)));
        lista.push_back(i);
    }
    return lista;
}

vb::CollectionPtr conjunto(const vb::CollectionPtr& instancia) {
    auto c = vb::Collection::create();
    c->Add(instancia, QStringLiteral("DEC130"));
    return c;
}

// Each timed part is a function of its own, kept out of line, so that a
// profile (callgrind) shows each part's instructions as its inclusive cost.
[[gnu::noinline]] void guardarGeneradas(clsInterfazAlmacDAO36& almac, clsGestorConexSQL& gestor,
                                        clsgestorObjetos& objetos, const std::vector<vb::CollectionPtr>& lista) {
    almac.Dtb()->BeginTrans();
    auto sql = vb::Collection::create();
    for (const auto& instancia : lista) {
        sql->Clear();
        gestor.booGenerarINSERT(QStringLiteral("DATOS_DEC130"), conjunto(instancia), objetos, sql);
        if (!almac.booEjecutarSQL(clsGestorConexSQL::Sentencia(sql->Item(1)), true, true)) std::exit(1);
    }
    almac.Dtb()->CommitTrans();
}

// The save's first half alone: each declaration's INSERT built from its
// object (its text and its 30 values), not run; the part of the save that the
// raw side, whose rows are made before its clock runs, has no counterpart of.
[[gnu::noinline]] void construirGeneradas(clsGestorConexSQL& gestor, clsgestorObjetos& objetos,
                                          const std::vector<vb::CollectionPtr>& lista) {
    auto sql = vb::Collection::create();
    qint64 valores = 0;
    for (const auto& instancia : lista) {
        sql->Clear();
        gestor.booGenerarINSERT(QStringLiteral("DATOS_DEC130"), conjunto(instancia), objetos, sql);
        valores += clsGestorConexSQL::Sentencia(sql->Item(1)).valores().size();
    }
    if (valores != qint64(lista.size()) * (kImportes + 4)) std::exit(1);
}

// Rows read with amounts as values (booRecuperarValoresSQL), or as texts
// (booRecuperarDatosSQL) with `textos`.
template <bool textos>
[[gnu::noinline]] void cargarGeneradas(clsInterfazAlmacDAO36& almac, clsGestorConexSQL& gestor,
                                       clsgestorObjetos& objetos, const std::vector<vb::CollectionPtr>& lista) {
    auto sql = vb::Collection::create();
    auto filas = vb::Collection::create();
    for (const auto& origen : lista) {
        auto leida = vb::Collection::create();
        objetos.booCrearObjeto(QStringLiteral("DEC130"), leida);
        for (const char* clave : {"NIF", "EJERCICIO", "PERIODO", "CONTADOR"})
            leida->Replace(QString::fromLatin1(clave), origen->Item(QString::fromLatin1(clave)));
        const auto datos = conjunto(leida);
        sql->Clear();
        gestor.booGenerarSELECT(QStringLiteral("DATOS_DEC130"), datos, objetos, sql);
        const SentenciaSQL select = clsGestorConexSQL::Sentencia(sql->Item(1));
        if (!(textos ? almac.booRecuperarDatosSQL(select, filas) : almac.booRecuperarValoresSQL(select, filas)) ||
            filas->Count() != 1)
            std::exit(1);
        gestor.booBAS_MEM(QStringLiteral("DATOS_DEC130"), filas->collection(1), datos, objetos);
    }
}

Tiempos generadas(clsInterfazAlmacDAO36& almac, clsGestorConexSQL& gestor, clsgestorObjetos& objetos,
                  const std::vector<vb::CollectionPtr>& lista) {
    Tiempos t;
    medir(t.guardarNs, t.guardarCpu, [&] { guardarGeneradas(almac, gestor, objetos, lista); });
    medir(t.cargarNs, t.cargarCpu, [&] { cargarGeneradas<false>(almac, gestor, objetos, lista); });
    medir(t.cargarTextosNs, t.cargarTextosCpu, [&] { cargarGeneradas<true>(almac, gestor, objetos, lista); });
    medir(t.construirNs, t.construirCpu, [&] { construirGeneradas(gestor, objetos, lista); });
    return t;
}

void comprobar(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// A declaration as the raw side holds it: plain fields, the amounts as counts
// of ten-thousandths.
struct FilaPlana {
    QByteArray nif, periodo;  // UTF-8
    qint64 ejercicio = 0, contador = 0;
    std::array<qint64, kImportes> importes{};
};

// The same declarations as plain rows, made before the clock runs.
std::vector<FilaPlana> planas(const std::vector<vb::CollectionPtr>& lista) {
    std::vector<FilaPlana> filas;
    filas.reserve(lista.size());
    for (const auto& i : lista) {
        FilaPlana f;
        f.nif = i->Item(QStringLiteral("NIF")).toString().toUtf8();
        f.ejercicio = i->Item(QStringLiteral("EJERCICIO")).toInt();
        f.periodo = i->Item(QStringLiteral("PERIODO")).toString().toUtf8();
        f.contador = i->Item(QStringLiteral("CONTADOR")).toInt();
        for (int k = 1; k <= kImportes; ++k) f.importes[std::size_t(k - 1)] = i->Item(importe(k)).value<vb::Currency>().raw();
        filas.push_back(f);
    }
    return filas;
}

void enlazarClave(sqlite3_stmt* st, const FilaPlana& f) {
    sqlite3_bind_text(st, 1, f.nif.constData(), int(f.nif.size()), SQLITE_STATIC);
    sqlite3_bind_int64(st, 2, f.ejercicio);
    sqlite3_bind_text(st, 3, f.periodo.constData(), int(f.periodo.size()), SQLITE_STATIC);
    sqlite3_bind_int64(st, 4, f.contador);
}

[[gnu::noinline]] void guardarCrudas(sqlite3* db, const QByteArray& insertar, const std::vector<FilaPlana>& filas) {
    sqlite3_stmt* ins = nullptr;
    comprobar(sqlite3_prepare_v2(db, insertar.constData(), -1, &ins, nullptr), db);
    comprobar(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
    for (const FilaPlana& f : filas) {
        enlazarClave(ins, f);
        for (int k = 0; k < kImportes; ++k)
            sqlite3_bind_double(ins, k + 5, double(f.importes[std::size_t(k)]) / 10000.0);
        comprobar(sqlite3_step(ins), db);
        sqlite3_reset(ins);
    }
    comprobar(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_finalize(ins);
}

// Each row looked up by its key and read into a plain row: texts decoded, the
// amounts rounded to ten-thousandths.
[[gnu::noinline]] std::vector<FilaPlana> cargarCrudas(sqlite3* db, const QByteArray& leer,
                                                      const std::vector<FilaPlana>& claves) {
    sqlite3_stmt* sel = nullptr;
    comprobar(sqlite3_prepare_v2(db, leer.constData(), -1, &sel, nullptr), db);
    std::vector<FilaPlana> leidas;
    leidas.reserve(claves.size());
    for (const FilaPlana& clave : claves) {
        enlazarClave(sel, clave);
        if (sqlite3_step(sel) != SQLITE_ROW) std::exit(1);
        FilaPlana f;
        f.nif = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(sel, 0)), sqlite3_column_bytes(sel, 0));
        f.ejercicio = sqlite3_column_int64(sel, 1);
        f.periodo = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(sel, 2)), sqlite3_column_bytes(sel, 2));
        f.contador = sqlite3_column_int64(sel, 3);
        for (int k = 0; k < kImportes; ++k)
            f.importes[std::size_t(k)] = std::llround(sqlite3_column_double(sel, k + 4) * 10000.0);
        leidas.push_back(std::move(f));
        sqlite3_reset(sel);
    }
    sqlite3_finalize(sel);
    return leidas;
}

// The same work as a careful hand-written program: statements prepared once,
// values bound from plain rows and read back into plain rows with their types.
Tiempos crudas(const QString& ruta, const std::vector<FilaPlana>& filas) {
    Tiempos t;
    sqlite3* db = nullptr;
    // Opened as the database layer opens its files: one thread per connection.
    comprobar(sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr),
              db);
    QStringList nombres = {QStringLiteral("NIF"), QStringLiteral("EJERCICIO"), QStringLiteral("PERIODO"),
                           QStringLiteral("CONTADOR")};
    for (int k = 1; k <= kImportes; ++k) nombres << importe(k);
    const QString marcas = QStringList(nombres.size(), QStringLiteral("?")).join(QStringLiteral(", "));
    const QByteArray insertar = (QStringLiteral("INSERT INTO [DECLARACION 130] (") + nombres.join(QStringLiteral(", ")) +
                                 QStringLiteral(") VALUES (") + marcas + QLatin1Char(')'))
                                    .toUtf8();
    const QByteArray leer = (QStringLiteral("SELECT ") + nombres.join(QStringLiteral(", ")) +
                             QStringLiteral(" FROM [DECLARACION 130] WHERE NIF=? AND EJERCICIO=? AND PERIODO=? AND CONTADOR=?"))
                                .toUtf8();
    medir(t.guardarNs, t.guardarCpu, [&] { guardarCrudas(db, insertar, filas); });
    std::vector<FilaPlana> leidas;
    medir(t.cargarNs, t.cargarCpu, [&] { leidas = cargarCrudas(db, leer, filas); });
    sqlite3_close(db);
    // What was read is what was saved.
    for (std::size_t i = 0; i < filas.size(); ++i)
        if (leidas[i].nif != filas[i].nif || leidas[i].importes != filas[i].importes) {
            std::fprintf(stderr, "the raw load read back other values\n");
            std::exit(1);
        }
    return t;
}

template <typename T>
T mediana(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A part's wall time (ns) and processor time (s) in one round.
struct Parte {
    qint64 ns;
    double proceso;
};

// Prints one part: the medians of the rounds of each side and their ratios.
template <typename Capa, typename Crudo>
void imprimir(const char* que, const std::vector<Tiempos>& gen, const std::vector<Tiempos>& raw, Capa capa,
              Crudo crudo, int n) {
    std::vector<qint64> nsCapa, nsCrudo;
    std::vector<double> cpuCapa, cpuCrudo;
    for (const Tiempos& t : gen) {
        nsCapa.push_back(capa(t).ns);
        cpuCapa.push_back(capa(t).proceso);
    }
    for (const Tiempos& t : raw) {
        nsCrudo.push_back(crudo(t).ns);
        cpuCrudo.push_back(crudo(t).proceso);
    }
    const qint64 c = mediana(nsCapa), r = mediana(nsCrudo);
    const auto [cMenor, cMayor] = std::minmax_element(nsCapa.begin(), nsCapa.end());
    const auto [rMenor, rMayor] = std::minmax_element(nsCrudo.begin(), nsCrudo.end());
    std::printf("%-20s generated %8.1f ms (%.1f-%.1f)  raw %8.1f ms (%.1f-%.1f)  ratio %.2f  (%.1f us per "
                "declaration; processor time ratio %.2f)\n",
                que, c / 1e6, *cMenor / 1e6, *cMayor / 1e6, r / 1e6, *rMenor / 1e6, *rMayor / 1e6,
                double(c) / double(r), c / 1e3 / n, mediana(cpuCapa) / mediana(cpuCrudo));
}

Parte guardado(const Tiempos& t) { return {t.guardarNs, t.guardarCpu}; }
Parte carga(const Tiempos& t) { return {t.cargarNs, t.cargarCpu}; }
Parte cargaTextos(const Tiempos& t) { return {t.cargarTextosNs, t.cargarTextosCpu}; }
Parte ambos(const Tiempos& t) { return {t.guardarNs + t.cargarNs, t.guardarCpu + t.cargarCpu}; }
Parte construccion(const Tiempos& t) { return {t.construirNs, t.construirCpu}; }
// The save less the building of its statements: their run through the layer.
Parte ejecucion(const Tiempos& t) { return {t.guardarNs - t.construirNs, t.guardarCpu - t.construirCpu}; }

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ImprimirCajas cajas;
    ui::setHandler(&cajas);
    const int n = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int rondas = std::max(1, argc > 2 ? std::atoi(argv[2]) : 5);
    QTemporaryDir dir;
    const QString du = dir.filePath(QStringLiteral("DU.MDB"));
    {
        auto db = dao::DBEngine().CreateDatabase(du);
        db->ExecuteScript(definiciones());
        db->Close();
    }
    clsInterfazAlmacDAO36 lectura;
    clsgestorObjetos objetos;
    clsGestorConexSQL gestor;
    lectura.booConectar(du, false, true, 2015);
    AlmacenConsultasAlmac almacen(lectura);
    if (!objetos.booCargarGestorObjetos(almacen, QStringLiteral("OBJETOS")) || !gestor.booCargarConexiones(lectura))
        return 1;
    const auto lista = declaraciones(objetos, n);
    const auto filasPlanas = planas(lista);
    std::vector<Tiempos> gen, raw;
    for (int ronda = 0; ronda < rondas; ++ronda) {
        const QString da = dir.filePath(QStringLiteral("DA%1.MDB").arg(ronda));
        const QString crudo = dir.filePath(QStringLiteral("RAW%1.MDB").arg(ronda));
        for (const QString& ruta : {da, crudo}) {
            auto db = dao::DBEngine().CreateDatabase(ruta);
            db->ExecuteScript(esquemaUsuario());
            db->Close();
        }
        clsInterfazAlmacDAO36 escritura;
        escritura.booConectar(da, false, false, 2015);
        if (ronda % 2 == 0) {
            raw.push_back(crudas(crudo, filasPlanas));
            gen.push_back(generadas(escritura, gestor, objetos, lista));
        } else {
            gen.push_back(generadas(escritura, gestor, objetos, lista));
            raw.push_back(crudas(crudo, filasPlanas));
        }
    }
    std::printf("%d declarations of %d fields, medians (min-max) of %d rounds\n", n, kImportes + 4, rondas);
    imprimir("save", gen, raw, guardado, guardado, n);
    imprimir("load", gen, raw, carga, carga, n);
    imprimir("load (rows of texts)", gen, raw, cargaTextos, carga, n);
    imprimir("both", gen, raw, ambos, ambos, n);
    // The save in its two halves, each against the whole raw save.
    imprimir("save: building", gen, raw, construccion, guardado, n);
    imprimir("save: running", gen, raw, ejecucion, guardado, n);
    return 0;
}
