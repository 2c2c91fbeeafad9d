// Prints the time of the declarant list window's main operations (open to its
// first page, search a name, change the sort) over the shipped databases and
// the time of the raw SQLite query of the same view, with their ratio.
#include "libs/database/sql/clsGestorConexSQL.h"
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "libs/messages/clsGestorMensajes.h"
#include "libs/objects/clsgestorObjetos.h"
#include "libs/screens/clsGestorPantallas.h"
#include "main/declarations/F_DECLARANTE_LISTA.h"
#include "main/list/ctrlLista.h"
#include "main/list/frmListaBuscar.h"
#include "main/list/frmListaOrdenar.h"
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
#include <QTreeWidget>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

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

qint64 crudo(const QString& ruta) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) std::exit(1);
    QElapsedTimer t;
    t.start();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT C010_NIF, C020_NOMBRE FROM LST01_DECLARANTES ORDER BY C020_NOMBRE", -1, &st, nullptr);
    qint64 n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QString nif = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        const QString nombre = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        n += nif.size() + nombre.size() > 0;
    }
    sqlite3_finalize(st);
    const qint64 ns = t.nsecsElapsed();
    sqlite3_close(db);
    if (n == 0) std::exit(1);
    return ns;
}

void informe(const char* que, qint64 ns, qint64 crudoNs) {
    std::printf("%-36s %10.2f ms   raw query %8.2f ms   ratio %6.1f\n", que, ns / 1e6, crudoNs / 1e6,
                double(ns) / double(crudoNs));
}

qint64 medir(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed();
}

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

    std::printf("%d declarants\n", filas);
    F_DECLARANTE_LISTA ventana(p, &pantallas, {});
    informe("open to its first page", medir([&] {
                ventana.Cargar();
                ventana.show();
                if (ventana.grdDeclarantes()->lngNumRegistros() != filas) std::exit(2);
            }),
            crudo(usuario));
    ctrlLista& lista = *ventana.grdDeclarantes();

    // Only the last declarant's name holds this word.
    auto bd = dao::DBEngine().OpenDatabase(usuario);
    bd->Execute(QStringLiteral("UPDATE PERSONAS SET NOMBRE = 'ZUBIAURRE' WHERE NIF = ?"), {nifDe(filas - 1)});
    bd->Close();
    lista.CargarDatos(true, true);
    lista.findChild<QToolButton*>(QStringLiteral("cmdBuscar"))->click();
    frmListaBuscar* buscar = lista.frmBuscar();
    buscar->txtBuscar()->setText(QStringLiteral("zubiaurre"));
    buscar->cboBuscar(0)->setCurrentIndex(1);
    buscar->cboBuscar(1)->setCurrentIndex(0);
    informe("search a name", medir([&] {
                buscar->cmdBuscar(0)->click();
                if (lista.lngRegistroSeleccionado() != filas) std::exit(3);
            }),
            crudo(usuario));
    buscar->cmdBuscar(2)->click();

    respuestas.answerMenu(2);
    respuestas.answerDialog([](QDialog& d) {
        auto& o = static_cast<frmListaOrdenar&>(d);
        for (int i = 0; i < o.lvCampos()->topLevelItemCount(); ++i)
            if (o.lvCampos()->topLevelItem(i)->text(0) == u"NIF") o.lvCampos()->topLevelItem(i)->setSelected(true);
        o.cmdOrden_Click(1);
        o.cmdOrdenar_Click(0);
        return int(QDialog::Accepted);
    });
    informe("change the sort (by NIF)", medir([&] {
                lista.findChild<QToolButton*>(QStringLiteral("cmdOrden"))->click();
                if (lista.lngNumRegistros() != filas) std::exit(4);
            }),
            crudo(usuario));
    return 0;
}
