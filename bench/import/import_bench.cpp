// A 10,000-record file of a parent and a child entity through the wizard's
// reading pass and import run into the test host's table, against the same
// rows written by raw prepared inserts through the SQLite C API in one
// transaction.
#include "libs/import/F_IMPORTAR.h"
#include "libs/import/tests/fixtura.h"
#include "platform/ui/scriptedhandler.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::ScriptedHandler respuestas;
    respuestas.setLenient();
    ui::setHandler(&respuestas);
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("DEF.MDB"));
    fixtura::CrearDefiniciones(base);
    QStringList lineas;
    for (int i = 0; i < 5000; ++i)
        lineas << fixtura::Padre(QString::number(i), QStringLiteral("Padre"), i)
               << fixtura::Hijo(QString::number(i), 1, QStringLiteral("Hijo"));
    const QString datos = dir.filePath(QStringLiteral("datos.txt"));
    {
        QFile f(datos);
        if (!f.open(QIODevice::WriteOnly)) return 1;
        f.write(lineas.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    }

    auto g = std::make_unique<clsGesImportacion>();
    g->StrFicheroINI = dir.filePath(QStringLiteral("g.ini"));
    g->booAgregarFormato(QStringLiteral("A"), base, QStringLiteral("FTO_A"), QStringLiteral("A"), false);
    g->booInicializar(base);
    auto host = std::make_shared<fixtura::HostPrueba>(dir.filePath(QStringLiteral("HOST.MDB")));
    g->objAppImportacion = host;
    QElapsedTimer reloj;
    reloj.start();
    qint64 lectura = 0;
    {
        F_IMPORTAR w;
        w.objGesImportacion(g.get());
        w.Form_Load();
        qobject_cast<QLineEdit*>(w.control(QStringLiteral("txt"), 0))->setText(datos);
        w.cmd_Click(1);
        lectura = reloj.elapsed();
        w.cmd_Click(1);
        w.cmd_Click(1);
    }
    const qint64 asistente = reloj.elapsed();

    // The same rows by raw prepared inserts through the SQLite C API in one
    // transaction, into a table of the host's columns.
    const QByteArray rutaCruda = QFile::encodeName(dir.filePath(QStringLiteral("RAW.MDB")));
    sqlite3* crudo = nullptr;
    if (sqlite3_open(rutaCruda.constData(), &crudo) != SQLITE_OK) return 1;
    sqlite3_exec(crudo, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
    sqlite3_exec(crudo, "CREATE TABLE DATOS (ENTIDAD TEXT, V1 TEXT, V2 TEXT, V3 TEXT, PADRE_V1 TEXT, SUSTITUIR INTEGER)",
                 nullptr, nullptr, nullptr);
    reloj.restart();
    sqlite3_exec(crudo, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insertar = nullptr;
    sqlite3_prepare_v2(crudo, "INSERT INTO DATOS VALUES (?, ?, ?, ?, ?, ?)", -1, &insertar, nullptr);
    const auto fila = [&](const QString& entidad, const QString& v1, const QString& v2, const QString& v3,
                          const QString& padre) {
        int k = 1;
        for (const QString& v : {entidad, v1, v2, v3, padre}) {
            const QByteArray u = v.toUtf8();
            if (v.isNull()) sqlite3_bind_null(insertar, k++);
            else sqlite3_bind_text(insertar, k++, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        }
        sqlite3_bind_int(insertar, 6, 0);
        if (sqlite3_step(insertar) != SQLITE_DONE) std::exit(1);
        sqlite3_reset(insertar);
    };
    for (int i = 0; i < 5000; ++i) {
        const QString c = QString::number(i).leftJustified(5, QLatin1Char(' '));
        fila(QStringLiteral("PADRE"), c, QStringLiteral("PADRE"), QString::number(i), QString());
        fila(QStringLiteral("HIJO"), c, QStringLiteral("0001"), QStringLiteral("HIJO"), c);
    }
    sqlite3_finalize(insertar);
    sqlite3_exec(crudo, "COMMIT", nullptr, nullptr, nullptr);
    const qint64 directo = std::max<qint64>(reloj.elapsed(), 1);
    sqlite3_close(crudo);
    const int filas = host->db->OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM DATOS"))->value(0).toInt();
    std::printf("records: 10000, host rows: %d\n", filas);
    std::printf("reading pass: %lld ms, reading and import: %lld ms, raw inserts: %lld ms, ratio: %.1f\n",
                static_cast<long long>(lectura), static_cast<long long>(asistente), static_cast<long long>(directo),
                double(asistente) / double(directo));
    return filas == 10000 ? 0 : 1;
}
