// Prints the time of the declarant list window's main operations (open to its
// first page, search a name, change the sort) over the shipped databases and
// the time of the raw SQLite query of the same view on a connection kept open,
// with their ratio; each several times, taking turns.
#include "bench/listaordenar.h"
#include "bench/veces.h"
#include "libs/database/sql/clsGestorConexSQL.h"
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "libs/messages/clsGestorMensajes.h"
#include "libs/objects/clsgestorObjetos.h"
#include "libs/screens/clsGestorPantallas.h"
#include "main/declarations/F_DECLARANTE_LISTA.h"
#include "main/list/ctrlLista.h"
#include "main/list/frmListaBuscar.h"
#include "main/shell/GQ130_MAIN.h"
#include "platform/dao/dbengine.h"
#include "platform/ui/scriptedhandler.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

QString nifDe(int i) { return QStringLiteral("%1X").arg(i, 8, 10, QLatin1Char('0')); }

void llenar(const QString& ruta, int filas) {
    auto bd = dao::DBEngine().OpenDatabase(ruta);
    bd->BeginTrans();
    for (int i = 0; i < filas; ++i) {
        bd->Execute(QStringLiteral("INSERT INTO PERSONAS (NIF, NOMBRE) VALUES (?, ?)"),
                    {nifDe(i), QStringLiteral("DECLARANTE NUMERO %1").arg(i)});
        bd->Execute(QStringLiteral("INSERT INTO DECLARANTES (NIF, CODIBAN) VALUES (?, ?)"),
                    {nifDe(i), QString(24, QLatin1Char(' '))});
    }
    bd->CommitTrans();
    bd->Close();
}

// The raw side: the view read through the SQLite C API on a connection kept
// open, as the program keeps its own.
class Crudo {
public:
    explicit Crudo(const QString& ruta) {
        if (sqlite3_open_v2(QFile::encodeName(ruta).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            std::exit(1);
    }
    ~Crudo() { sqlite3_close(m_db); }
    // Every row of the view in the given order, each text decoded; with
    // `guardar` the rows are held as the engine gives them (UTF-8).
    void leer(const char* orden, bool guardar = false) {
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = QByteArray("SELECT C010_NIF, C020_NOMBRE FROM LST01_DECLARANTES ORDER BY ") + orden;
        sqlite3_prepare_v2(m_db, sql.constData(), -1, &st, nullptr);
        qint64 n = 0;
        if (guardar) m_nombres.clear();
        while (sqlite3_step(st) == SQLITE_ROW) {
            const char* nif = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            const char* nombre = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            const QString a = QString::fromUtf8(nif, sqlite3_column_bytes(st, 0));
            const QString b = QString::fromUtf8(nombre, sqlite3_column_bytes(st, 1));
            n += a.size() + b.size() > 0;
            if (guardar) m_nombres.emplace_back(nombre, sqlite3_column_bytes(st, 1));
        }
        sqlite3_finalize(st);
        if (n == 0) std::exit(1);
    }
    // The held names scanned until the first that holds the text, each
    // decoded and compared in capitals, as the list searches the rows it holds.
    qsizetype buscar(const QString& texto) const {
        const QString buscado = texto.trimmed().toUpper();
        for (size_t i = 0; i < m_nombres.size(); ++i)
            if (QString::fromUtf8(m_nombres[i]).trimmed().toUpper().contains(buscado)) return qsizetype(i);
        std::exit(1);
    }

private:
    sqlite3* m_db = nullptr;
    std::vector<QByteArray> m_nombres;
};

constexpr int kVeces = 5;

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int filas = argc > 1 ? std::atoi(argv[1]) : 10000;
    ui::ScriptedHandler respuestas;
    respuestas.setLenient(true);
    ui::ScopedHandler ambito(respuestas);
    QTemporaryDir carpeta;
    const QString programa = QStringLiteral(GQ_PROGRAM_DIR);
    const QString usuario = carpeta.filePath(QStringLiteral("DA130D14.MDB"));
    const QString lectura = programa + QStringLiteral("/DU130R14.MDB");
    QFile::copy(programa + QStringLiteral("/DA130D14.MDB"), usuario);
    QFile::setPermissions(usuario, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    llenar(usuario, filas);

    GQ130_MAIN p(programa, carpeta.filePath(QStringLiteral("local")), GQ130_MAIN::Servicios{});
    p.objBDLectura = std::make_shared<clsInterfazAlmacDAO36>();
    p.objBDEscritura = std::make_shared<clsInterfazAlmacDAO36>();
    p.objGestorMensajes = std::make_shared<clsGestorMensajes>();
    p.objGestorObjetos = std::make_shared<clsgestorObjetos>();
    p.objGestorConexSQL = std::make_shared<clsGestorConexSQL>();
    clsGestorPantallas pantallas;
    if (!p.objBDLectura->booConectar(lectura, false, true, GQ130_MAIN::EJERCICIO) ||
        !p.objBDEscritura->booConectar(usuario, false, false, GQ130_MAIN::EJERCICIO) ||
        !p.objGestorMensajes->booInicializar(lectura, "CON", "CON", GQ130_MAIN::EJERCICIO) ||
        !p.objGestorObjetos->booCargarGestorObjetos(p.objBDLectura->Dtb(), "OBJETOS") ||
        !p.objGestorConexSQL->booCargarConexiones(*p.objBDLectura) ||
        !pantallas.booCargarGestorPantallas(*p.objBDLectura, GQ130_MAIN::EJERCICIO))
        return 1;

    std::printf("%d declarants; %d runs each side, taking turns (alternating which goes first): median (min-max)\n"
                "raw: the view read on a connection kept open (for the search: held names scanned, each decoded)\n",
                filas, kVeces);
    Crudo crudo(usuario);
    // Each run a new window, opened to its first page; the first apart (cold).
    std::unique_ptr<F_DECLARANTE_LISTA> ventana;
    const auto abrir = [&] {
        ventana = std::make_unique<F_DECLARANTE_LISTA>(p, &pantallas, F_DECLARANTE_LISTA::Servicios{});
        ventana->Cargar();
        ventana->show();
        if (ventana->grdDeclarantes()->lngNumRegistros() != filas) std::exit(2);
    };
    const auto leerVista = [&] { crudo.leer("C020_NOMBRE"); };
    {
        const veces::Comparacion medidas = veces::comparar(kVeces, abrir, leerVista, [&] { ventana.reset(); });
        veces::informe("open to its first page", medidas, "raw query");
    }
    ctrlLista& lista = *ventana->grdDeclarantes();

    // Only the last declarant's name holds this word.
    auto bd = dao::DBEngine().OpenDatabase(usuario);
    bd->Execute(QStringLiteral("UPDATE PERSONAS SET NOMBRE = 'ZUBIAURRE' WHERE NIF = ?"), {nifDe(filas - 1)});
    bd->Close();
    lista.CargarDatos(true, true);
    crudo.leer("C020_NOMBRE", true);
    lista.findChild<QToolButton*>(QStringLiteral("cmdBuscar"))->click();
    frmListaBuscar* buscar = lista.frmBuscar();
    buscar->txtBuscar()->setText(QStringLiteral("zubiaurre"));
    buscar->cboBuscar(0)->setCurrentIndex(1);
    buscar->cboBuscar(1)->setCurrentIndex(0);
    {
        veces::Lado nuestro, base;
        veces::alternar(kVeces, nuestro, [&] {
                buscar->cmdBuscar(0)->click();
                if (lista.lngRegistroSeleccionado() != filas) std::exit(3);
            }, base, [&] {
                if (crudo.buscar(QStringLiteral("zubiaurre")) != filas - 1) std::exit(3);
            });
        veces::informe("search a name", nuestro, base, "held names scanned");
    }
    buscar->cmdBuscar(2)->click();

    const auto pedirOrden = [&] { veces::pedirOrden(respuestas, QStringLiteral("NIF")); };
    {
        veces::Lado nuestro, base;
        veces::alternar(kVeces, nuestro, [&] {
                lista.findChild<QToolButton*>(QStringLiteral("cmdOrden"))->click();
                if (lista.lngNumRegistros() != filas) std::exit(4);
            }, base, [&] { crudo.leer("C010_NIF DESC"); }, pedirOrden);
        veces::informe("change the sort (by NIF)", nuestro, base, "raw query in that order");
    }
    return 0;
}
