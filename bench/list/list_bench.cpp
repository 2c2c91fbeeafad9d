// Prints the time of the record list's main operations over a table of
// declarants and the time of raw work doing the same (reading every row for
// the first load; reading the last page's rows for the last page; reading the
// one record by its key for a selection; finding a record by its key, its
// position and its page's rows for a positioning; searching rows it already
// holds in UTF-8 for a name, decoding each, as the list searches the rows it
// holds; reading them in a new order; listing held rows to a file of the
// list's layout and encoding), with the ratio of the two, in one run: each operation several times, taking
// turns with its raw side, as median (min-max) of the wall clock and of the
// processor time.
#include "bench/listaordenar.h"
#include "bench/veces.h"
#include "main/list/clsBolsaPropiedades.h"
#include "main/list/ctrlLista.h"
#include "main/list/frmListaBuscar.h"
#include "platform/dao/dbengine.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/scriptedhandler.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTextStream>
#include <QTreeWidget>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

QString nifDe(int i) { return QStringLiteral("%1X").arg(i, 8, 10, QLatin1Char('0')); }

void crear(const QString& rutaDef, const QString& rutaDatos, int filas) {
    dao::DBEngine motor;
    auto def = motor.CreateDatabase(rutaDef);
    def->ExecuteScript(QStringLiteral(
        "CREATE TABLE DefGListas (dgNombre TEXT, dgPosicion INTEGER, dgAlineacion TEXT, dgMaxLong INTEGER,"
        " dgAncho INTEGER, dgOrigenDato TEXT, dgTipoDato TEXT, dgTabla TEXT, dgClave TEXT, dgTextoCAS TEXT,"
        " dgTextoEUS TEXT);"
        "INSERT INTO DefGListas VALUES ('LST01_ITEM', 1, 'I', 0, 1500, 'C010_NIF', 'STR', 'LISTA', 'X', 'NIF', 'IFZ');"
        "INSERT INTO DefGListas VALUES ('LST01_ITEM', 2, 'I', 0, 4000, 'C020_NOMBRE', 'STR', 'LISTA', '', 'Nombre', 'Izena');"
        "INSERT INTO DefGListas VALUES ('LST01_ITEM', 3, 'D', 0, 1500, 'C030_IMPORTE', 'IMP', 'LISTA', '', 'Importe', 'Zenbatekoa');"));
    def->Close();
    auto datos = motor.CreateDatabase(rutaDatos);
    datos->Execute(QStringLiteral("CREATE TABLE LISTA (C010_NIF TEXT PRIMARY KEY, C020_NOMBRE TEXT, C030_IMPORTE REAL)"));
    datos->BeginTrans();
    for (int i = 0; i < filas; ++i)
        datos->Execute(QStringLiteral("INSERT INTO LISTA VALUES (?, ?, ?)"),
                       {nifDe(i), QStringLiteral("Declarante número %1").arg(i), i * 1.25});
    datos->CommitTrans();
    datos->Close();
}

// The raw side: the same rows through the SQLite C API into Qt values, on a
// connection kept open (warm, as the list's own is), each part doing the work
// of the operation it is set beside.
class Crudo {
public:
    explicit Crudo(const QString& ruta) {
        if (sqlite3_open_v2(QFile::encodeName(ruta).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            std::exit(1);
    }
    ~Crudo() { sqlite3_close(m_db); }

    // Every row read: what opening the list and reading its count needs.
    void leer(const char* orden = "") { recorrer(orden, [](const QString&, const QString&, double) { return false; }); }
    // The last `n` rows in the list's order (the table's): one page.
    void ultimas(int n) {
        consultar("Select LISTA.C010_NIF,LISTA.C020_NOMBRE,LISTA.C030_IMPORTE from LISTA order by rowid desc limit ?",
                  {}, n, n);
    }
    // The one record of a key.
    void porClave(const QString& nif) {
        consultar("Select LISTA.C010_NIF,LISTA.C020_NOMBRE,LISTA.C030_IMPORTE from LISTA where C010_NIF = ?", nif, -1,
                  1);
    }
    // The record of a key found, its position in the list's order counted and
    // the rows of its page (`n` a page) read: what positioning on it shows.
    void posicionar(const QString& nif, int n) {
        const qint64 posicion =
            valor("Select count(*) from LISTA where rowid <= (select rowid from LISTA where C010_NIF = ?)", nif);
        const qint64 desde = (posicion - 1) / n * n;
        consultar("Select LISTA.C010_NIF,LISTA.C020_NOMBRE,LISTA.C030_IMPORTE from LISTA where rowid > ? "
                  "order by rowid limit ?",
                  {}, n, n, desde);
    }
    // The rows held as the list holds them: texts in the engine's UTF-8,
    // decoded when they are used.
    struct Fila {
        QByteArray nif, nombre;
        double importe = 0;
    };
    std::vector<Fila> filas() {
        std::vector<Fila> v;
        recorrer("", [&](const QString& nif, const QString& nombre, double importe) {
            v.push_back({nif.toUtf8(), nombre.toUtf8(), importe});
            return false;
        });
        return v;
    }
    // The held rows scanned until the first whose name holds the text, each
    // name decoded and compared in capitals.
    static qsizetype buscar(const std::vector<Fila>& filas, const QString& texto) {
        const QString buscado = texto.trimmed().toUpper();
        for (size_t i = 0; i < filas.size(); ++i)
            if (QString::fromUtf8(filas[i].nombre).trimmed().toUpper().contains(buscado)) return qsizetype(i);
        std::exit(1);
    }
    // The held rows listed to a file as the list lists its own: a title block,
    // a header, each row's cells trimmed and padded to their column's widest
    // text, the amount with thousands and two decimals, lines of one byte a
    // character (the list's ANSI) ending in CR LF.
    static void listar(const std::vector<Fila>& filas, const QString& fichero) {
        QFile f(fichero);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::exit(1);
        const auto importe = [](double v) {
            QString t = QString::number(v < 0 ? -v : v, 'f', 2);
            t[t.size() - 3] = u',';
            for (qsizetype i = t.size() - 6; i > 0; i -= 3) t.insert(i, u'.');
            return v < 0 ? u'-' + t : t;
        };
        std::vector<QString> textos;
        textos.reserve(filas.size() * 3);
        qsizetype anchoNif = 0, anchoNombre = 0, anchoImporte = 0;
        for (const Fila& r : filas) {
            textos.push_back(QString::fromUtf8(r.nif).trimmed());
            anchoNif = std::max(anchoNif, textos.back().size());
            textos.push_back(QString::fromUtf8(r.nombre).trimmed());
            anchoNombre = std::max(anchoNombre, textos.back().size());
            textos.push_back(importe(r.importe));
            anchoImporte = std::max(anchoImporte, textos.back().size());
        }
        const auto linea = [&](const QString& t) {
            const QByteArray b = t.toLatin1() + "\r\n";
            if (f.write(b) != b.size()) std::exit(1);
        };
        const QString cabecera = u' ' + QStringLiteral("NIF").leftJustified(anchoNif) + u' ' +
                                 QStringLiteral("Nombre").leftJustified(anchoNombre) + u' ' +
                                 QStringLiteral("Importe").rightJustified(anchoImporte);
        const QString separador(cabecera.size() + 10, u'-');
        const QDateTime ahora = QDateTime::currentDateTime();
        for (const QString& l : {separador, QString(), QStringLiteral("          Listatu/Listado             : "),
                                 QStringLiteral("          Declarante/Aitortzailea     : "),
                                 QStringLiteral("          Data eta Ordua/Fecha y Hora : ") +
                                     ahora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                                 QString(), separador, cabecera, separador, QString()})
            linea(l);
        QString cuerpo;
        for (size_t i = 0; i < filas.size(); ++i) {
            cuerpo.clear();
            cuerpo += u' ';
            cuerpo += textos[3 * i].leftJustified(anchoNif);
            cuerpo += u' ';
            cuerpo += textos[3 * i + 1].leftJustified(anchoNombre);
            cuerpo += u' ';
            cuerpo += textos[3 * i + 2].rightJustified(anchoImporte);
            linea(cuerpo);
        }
        linea(separador);
        if (!f.flush()) std::exit(1);
    }

private:
    void recorrer(const char* orden, const std::function<bool(const QString&, const QString&, double)>& fila) {
        sqlite3_stmt* st = nullptr;
        const QByteArray sql =
            QByteArray("Select LISTA.C010_NIF,LISTA.C020_NOMBRE,LISTA.C030_IMPORTE from LISTA") + orden;
        sqlite3_prepare_v2(m_db, sql.constData(), -1, &st, nullptr);
        qint64 n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString nif = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            const QString nombre = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            ++n;
            if (fila(nif, nombre, sqlite3_column_double(st, 2))) break;
        }
        sqlite3_finalize(st);
        if (n == 0) std::exit(1);
    }

    // Runs a query of the three columns, binding a text (when given), else a
    // number `desde` then a limit; exits unless it gives `esperadas` rows.
    void consultar(const char* sql, const QString& texto, int limite, int esperadas, qint64 desde = -1) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) != SQLITE_OK) std::exit(1);
        int k = 1;
        const QByteArray t = texto.toUtf8();
        if (!texto.isNull()) sqlite3_bind_text(st, k++, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        if (desde >= 0) sqlite3_bind_int64(st, k++, desde);
        if (limite >= 0) sqlite3_bind_int(st, k++, limite);
        int n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString nif = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            const QString nombre = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            const double importe = sqlite3_column_double(st, 2);
            if (nif.isEmpty() || nombre.isEmpty() || importe < 0) std::exit(1);
            ++n;
        }
        sqlite3_finalize(st);
        if (n != esperadas) std::exit(1);
    }
    qint64 valor(const char* sql, const QString& texto) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) != SQLITE_OK) std::exit(1);
        const QByteArray t = texto.toUtf8();
        sqlite3_bind_text(st, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        const qint64 v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
        sqlite3_finalize(st);
        if (v <= 0) std::exit(1);
        return v;
    }

    sqlite3* m_db = nullptr;
};

constexpr int kVeces = 9;

// kVeces runs of the list's operation and of its raw side, taking turns, each
// run of the list prepared by `antes` outside the time.
template <typename F, typename G, typename P>
void medir(const char* que, F&& lista, G&& crudo, P&& antes) {
    veces::Lado nuestro, base;
    veces::alternar(kVeces, nuestro, lista, base, crudo, antes);
    veces::informe(que, nuestro, base, "raw");
}

template <typename F, typename G>
void medir(const char* que, F&& lista, G&& crudo) {
    medir(que, std::forward<F>(lista), std::forward<G>(crudo), [] {});
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int filas = argc > 1 ? std::atoi(argv[1]) : 10000;
    QTemporaryDir carpeta;
    const QString rutaDef = carpeta.filePath(QStringLiteral("DU130R14.MDB"));
    const QString rutaDatos = carpeta.filePath(QStringLiteral("DA130D14.MDB"));
    crear(rutaDef, rutaDatos, filas);

    dao::DBEngine motor;
    auto def = motor.OpenDatabase(rutaDef);
    auto datos = motor.OpenDatabase(rutaDatos);
    ctrlLista lista;
    clsBolsaPropiedades bolsa;
    bolsa.WriteProperty(QStringLiteral("WidthLista"), 7215, 7000);
    bolsa.WriteProperty(QStringLiteral("HeightLista"), 4170, 1700);
    bolsa.WriteProperty(QStringLiteral("FilasPagina"), 18, 0);
    lista.UserControl_ReadProperties(bolsa);
    lista.BDRead(def);
    lista.BDWrite(datos);
    lista.FicheroINI(carpeta.filePath(QStringLiteral("GQ130_2014.ini")));

    Crudo crudo(rutaDatos);
    // A page holds as many rows as the list says; the last holds what is left.
    const int porPagina = lista.lngFilasPorPagina();
    const int ultimaPagina = filas % porPagina == 0 ? porPagina : filas % porPagina;
    std::printf("%d declarants, %d a page, %d runs each side taking turns (alternating which goes first): median\n"
                "(min-max); raw, on a connection kept open, doing each operation's work: first load: every row read;\n"
                "last page: its %d rows read; select: the record read by its key; by NIF: the record found by its\n"
                "key, its position counted and its page's %d rows read; search: held rows, each name decoded; new\n"
                "order: every row read in that order; listing: held rows, title block, widths, amounts, one byte a\n"
                "character, CR LF\n",
                filas, porPagina, kVeces, ultimaPagina, porPagina);
    const auto leerTodo = [&] { crudo.leer(); };
    medir("first load with its count", [&] {
                lista.ConfigurarLista(QStringLiteral("LST01_ITEM"));
                lista.CargarDatos(true, true);
                if (lista.lngNumRegistros() != filas) std::exit(2);
            }, leerTodo);
    auto* primero = lista.findChild<QToolButton*>(QStringLiteral("cmdPrimero"));
    QTreeWidget* arbol = lista.findChild<QTreeWidget*>(QStringLiteral("lsvLista"));
    medir("last page", [&] {
                lista.findChild<QToolButton*>(QStringLiteral("cmdUltimo"))->click();
                if (arbol->topLevelItemCount() != ultimaPagina) std::exit(7);
            }, [&] { crudo.ultimas(ultimaPagina); }, [&] { primero->click(); });
    medir("select its last record (three element reads)", [&] {
                QTreeWidgetItem* ultima = arbol->topLevelItem(arbol->topLevelItemCount() - 1);
                emit arbol->itemClicked(ultima, 0);
                if (lista.lngRegistroSeleccionado() != filas) std::exit(3);
            }, [&] { crudo.porClave(nifDe(filas - 1)); });
    auto seleccion = vb::Collection::create();
    lista.InicializarColeccionSeleccion(seleccion);
    lista.ModificarCampoElementoSel(seleccion, QStringLiteral("C010_NIF"), nifDe(filas / 2));
    medir("Posicionar by NIF", [&] {
                lista.Posicionar(seleccion);
                if (lista.lngRegistroSeleccionado() != filas / 2 + 1) std::exit(4);
            }, [&] { crudo.posicionar(nifDe(filas / 2), porPagina); });

    // Only the last declarant's name holds this word.
    datos->Execute(QStringLiteral("UPDATE LISTA SET C020_NOMBRE = 'Zubiaurre' WHERE C010_NIF = ?"), {nifDe(filas - 1)});
    lista.CargarDatos(true, true);
    lista.findChild<QToolButton*>(QStringLiteral("cmdBuscar"))->click();
    frmListaBuscar* buscar = lista.frmBuscar();
    buscar->txtBuscar()->setText(QStringLiteral("zubiaurre"));
    buscar->cboBuscar(0)->setCurrentIndex(1);
    buscar->cboBuscar(1)->setCurrentIndex(0);
    // The raw side scans rows it already holds, read before, as the list's
    // search scans the rows the list holds.
    const std::vector<Crudo::Fila> enMemoria = crudo.filas();
    medir("search matching only the last", [&] {
                buscar->cmdBuscar(0)->click();
                if (lista.lngRegistroSeleccionado() != filas) std::exit(5);
            }, [&] {
                if (Crudo::buscar(enMemoria, QStringLiteral("zubiaurre")) != filas - 1) std::exit(5);
            });
    buscar->cmdBuscar(2)->click();

    // A new order through the sort dialog: by name, descending.
    ui::ScriptedHandler respuestas;
    respuestas.setLenient(true);
    ui::ScopedHandler ambito(respuestas);
    const auto pedirOrden = [&] { veces::pedirOrden(respuestas, QStringLiteral("Nombre")); };
    lista.FicheroINI(carpeta.filePath(QStringLiteral("GQ130_2014.ini")));
    medir("a new order (name descending)", [&] {
                lista.findChild<QToolButton*>(QStringLiteral("cmdOrden"))->click();
                if (lista.lngNumRegistros() != filas) std::exit(6);
            },
            // The list's text columns compare without regard to case (the
            // database layer declares them so): the raw side sorts the same way.
            [&] { crudo.leer(" ORDER BY LISTA.C020_NOMBRE COLLATE NOCASE DESC"); }, pedirOrden);

    medir("listing to a file", [&] {
                lista.strFicheroImpresion = carpeta.filePath(QStringLiteral("declarantes.txt"));
                lista.findChild<QToolButton*>(QStringLiteral("cmdImprimirLista"))->click();
            }, [&] { Crudo::listar(enMemoria, carpeta.filePath(QStringLiteral("crudo.txt"))); });
    return 0;
}
