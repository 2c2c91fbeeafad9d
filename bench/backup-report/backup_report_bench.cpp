// Filling the backup content report with 10,000 declarants and sorting it by a
// column (heap sort, list refilled) beside std::sort of the same rows; prints
// both times and their ratio.
//
//   backup_report_bench   needs the built definitions database in the program folder

#include "libs/backup/F_INFORME_CS.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/ui/scriptedhandler.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

double segundos(const std::function<void()>& trabajo) {
    const auto inicio = std::chrono::steady_clock::now();
    trabajo();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

}  // namespace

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

    F_INFORME_CS v;
    const double informe = segundos([&] {
        v.strBDE = copia;
        v.strBDL = QStringLiteral(GQ_PROGRAM_DIR) + "/DU130R14.MDB";
        v.strConfiguracion = dir.path() + "/GQ130_2014.ini";
        v.strRutaCs = fichero;
        v.strIdioma("C");
        v.colConsultas = QStringList{"RESUMEN_DECLARANTES"};
        v.Form_Load();
        v.LtCS_ColumnClick(2);
    });
    QList<QStringList> filas;
    for (const QVariant& f : *v.colDatos()) {
        QStringList celdas;
        for (const QVariant& c : *f.value<vb::CollectionPtr>()) celdas << c.toString();
        filas << celdas;
    }
    const double estandar = segundos([&] {
        std::sort(filas.begin(), filas.end(), [](const QStringList& a, const QStringList& b) { return a.at(1) < b.at(1); });
    });
    std::printf("%lld rows; report filled and sorted in %.3f s; std::sort %.4f s; ratio %.0f\n",
                static_cast<long long>(v.colDatos()->Count()), informe, estandar, informe / std::max(estandar, 1e-6));
    return v.colDatos()->Count() == 10000 ? 0 : 1;
}
