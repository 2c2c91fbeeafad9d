// Filling the backup content report with 10,000 declarants and sorting it by a
// column (heap sort, list refilled) beside reading the same rows from SQLite
// and std::sort of them (a lower bound: no window); prints both times and
// their ratio, the first run apart, then runs taking turns.
//
//   backup_report_bench   needs the built definitions database in the program folder

#include "bench/veces.h"
#include "libs/backup/F_INFORME_CS.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/ui/scriptedhandler.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString copia = dir.path() + "/DA.MDB";
    {
        auto db = dao::DBEngine().CreateDatabase(copia);
        db->ExecuteScript("CREATE TABLE D (NIF TEXT, NOMBRE TEXT, DECLARACIONES INTEGER);"
                          "CREATE VIEW RESUMEN_DECLARANTES AS SELECT NIF, NOMBRE, DECLARACIONES FROM D;");
        db->BeginTrans();
        for (int i = 0; i < 10000; ++i)
            db->Execute("INSERT INTO D VALUES (?, ?, ?)",
                        {QString("%1X").arg((i * 7919) % 10000, 8, 10, QChar('0')),
                         QString("Declarante %1").arg((i * 104729) % 10000), i % 5});
        db->CommitTrans();
        db->Close();
    }
    const QString fichero = dir.path() + "/copia.VOV";
    QFile(fichero).open(QIODevice::WriteOnly);
    ui::ScriptedHandler h;
    h.setLenient();
    ui::ScopedHandler scope(h);

    // Each run a new window over the backup, filled and sorted by a column.
    qsizetype filasInforme = 0;
    const auto informe = [&] {
        F_INFORME_CS v;
        v.strBDE = copia;
        v.strBDL = QStringLiteral(GQ_PROGRAM_DIR) + "/DU130R14.MDB";
        v.strConfiguracion = dir.path() + "/GQ130_2014.ini";
        v.strRutaCs = fichero;
        v.strIdioma("C");
        v.colConsultas = QStringList{"RESUMEN_DECLARANTES"};
        v.Form_Load();
        v.LtCS_ColumnClick(2);
        filasInforme = v.colDatos()->Count();
    };
    // The plain way: the same rows read from the same view into texts and
    // sorted by the same column with std::sort (a lower bound: no window, no
    // list filled).
    const auto estandar = [&] {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(copia).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            std::exit(1);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT NIF, NOMBRE, DECLARACIONES FROM RESUMEN_DECLARANTES", -1, &st, nullptr);
        QList<QStringList> filas;
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList celdas;
            for (int c = 0; c < 3; ++c)
                celdas << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                            sqlite3_column_bytes(st, c));
            filas << celdas;
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        std::sort(filas.begin(), filas.end(), [](const QStringList& a, const QStringList& b) { return a.at(1) < b.at(1); });
        if (filas.size() != 10000) std::exit(1);
    };
    const veces::Comparacion medidas = veces::comparar(5, informe, estandar);
    std::printf("%lld rows; 5 runs each side after a first, taking turns (alternating which goes first): "
                "median (min-max)\n",
                static_cast<long long>(filasInforme));
    veces::informe("report filled and sorted", medidas, "SQLite read + std::sort (lower bound)");
    return filasInforme == 10000 ? 0 : 1;
}
