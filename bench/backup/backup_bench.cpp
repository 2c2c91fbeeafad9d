// Backing up a user database of 10,000 declarants with their declarations
// (compress, write, verify, rename in) beside compressing the same file once
// with the raw codec; prints both times and their ratio.
//
//   backup_bench        needs the built template database in the program folder

#include "libs/backup/F_GUARDAR.h"
#include "libs/backup/clsGestorCopiaSeguridad.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/dcl/files.h"
#include "platform/ui/scriptedhandler.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace {

double segundos(const std::function<void()>& trabajo) {
    const auto inicio = std::chrono::steady_clock::now();
    trabajo();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

QString llenar(const QString& carpeta) {
    const QString bd = carpeta + "/DA130D14.MDB";
    QFile::copy(QStringLiteral(GQ_PROGRAM_DIR) + "/DA130D14VB.mdb", bd);
    QFile(bd).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    auto db = dao::DBEngine().OpenDatabase(bd);
    db->BeginTrans();
    for (int i = 1; i <= 10000; ++i) {
        const QString nif = QString("%1X").arg(i, 8, 10, QChar('0'));
        db->Execute("INSERT INTO PERSONAS (NIF, NOMBRE) VALUES (?, ?)", {nif, QString("Declarante %1 Muñoz").arg(i)});
        db->Execute("INSERT INTO DECLARANTES (NIF, ENTIDAD) VALUES (?, '2095')", {nif});
        for (int p = 1; p <= 4; ++p)
            db->Execute("INSERT INTO [DECLARACION 130] (NIF, EJERCICIO, PERIODO, CONTADOR, GP1_RENDIMIENTO) "
                        "VALUES (?, 2015, ?, ?, ?)",
                        {nif, QString("%1T").arg(p), i * 4 + p, 1000.0 + i});
    }
    db->CommitTrans();
    db->Close();
    return bd;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString bd = llenar(dir.path());
    ui::ScriptedHandler h;
    h.setLenient();
    ui::ScopedHandler scope(h);
    clsGestorCopiaSeguridad g;
    g.strClave = "COP_130_2015";
    g.strCarpetaTrabajo = dir.path();
    g.strCarpetaSeleccionArchivos = dir.path();
    g.booAgregarFichero("", "DA130D14.MDB");
    h.answerDialog([](QDialog& d) {
        static_cast<F_GUARDAR&>(d).txtArchivo->setText("copia");
        static_cast<F_GUARDAR&>(d).cmd[0]->click();
        return d.result();
    });
    bool bien = false;
    const double copia = segundos([&] {
        QString fichero;
        bool cancelado = false;
        bien = g.booSalvar(fichero, cancelado);
    });
    const double codec = segundos([&] { dcl::compressFile(bd, dir.path() + "/raw.dcl", dcl::Mode::Ascii, 4096); });
    std::printf("database %lld bytes; backup %s in %.3f s; raw codec %.3f s; ratio %.2f\n",
                static_cast<long long>(QFile(bd).size()), bien ? "written" : "FAILED", copia, codec, copia / codec);
    return bien ? 0 : 1;
}
