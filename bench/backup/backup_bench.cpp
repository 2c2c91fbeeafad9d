// Backing up a user database of 10,000 declarants with their declarations
// (compress, write, verify, rename in) beside compressing the same file with
// the raw codec alone (a lower bound: no verifying, no renaming); prints both
// times and their ratio, the first run apart, then runs taking turns.
//
//   backup_bench        needs the built template database in the program folder

#include "bench/veces.h"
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

#include <cstdio>

namespace {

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
    // Each run writes a backup of another name, so no run finds the last one's.
    int corrida = 0;
    const auto pedirNombre = [&] {
        const QString nombre = QStringLiteral("copia%1").arg(++corrida);
        h.answerDialog([nombre](QDialog& d) {
            static_cast<F_GUARDAR&>(d).txtArchivo->setText(nombre);
            static_cast<F_GUARDAR&>(d).cmd[0]->click();
            return d.result();
        });
    };
    bool bien = true;
    const auto copia = [&] {
        QString fichero;
        bool cancelado = false;
        bien = g.booSalvar(fichero, cancelado) && bien;
    };
    const auto codec = [&] { dcl::compressFile(bd, dir.path() + "/raw.dcl", dcl::Mode::Ascii, 4096); };
    const veces::Comparacion medidas = veces::comparar(5, copia, codec, pedirNombre);
    std::printf("database %lld bytes; backup %s; 5 runs each side after a first, taking turns (alternating which "
                "goes first): median (min-max)\n",
                static_cast<long long>(QFile(bd).size()), bien ? "written" : "FAILED");
    veces::informe("backup (compress, write, verify, rename)", medidas, "raw codec (lower bound)");
    return bien ? 0 : 1;
}
