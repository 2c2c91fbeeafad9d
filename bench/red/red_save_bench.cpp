// The cost of the lock manager's fence on a save: a save of a declarant's
// two rows in one transaction of the user's database on a workstation in
// network use that was never stopped (the write guard asks the lock manager
// first), against the same save with no guard, as before the fence. Then
// the end of a workstation holding many declarants (its rows let go in one
// statement).
//
//   red_save_bench [saves a run=200] [runs=9] [declarants held=600]

#include "../veces.h"
#include "main/shell/clsGestorRed.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/dao/transactions.h"
#include "platform/ui/dialogs.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

class Silencio : public ui::Handler {
public:
    ui::Answer messageBox(const ui::MessageRequest& r) override {
        std::fprintf(stderr, "box: %s\n", qPrintable(r.text));
        return ui::Answer::OK;
    }
    std::optional<QString> inputBox(const ui::InputRequest&) override { return std::nullopt; }
    int execDialog(QDialog&) override { return 0; }
};

void crear(const QString& ruta, const QString& script) {
    auto bd = dao::DBEngine().CreateDatabase(ruta);
    bd->ExecuteScript(script);
    bd->Close();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Silencio silencio;
    ui::setHandler(&silencio);
    const int guardados = argc > 1 ? std::atoi(argv[1]) : 200;
    const int vueltas = argc > 2 ? std::atoi(argv[2]) : 9;
    const int declarantes = argc > 3 ? std::atoi(argv[3]) : 600;
    QTemporaryDir dir;
    const QString programa = dir.path() + "/programa", trabajo = dir.path() + "/trabajo";
    QDir().mkpath(programa);
    QDir().mkpath(trabajo);
    crear(trabajo + "/GQ130N14.MDB", QStringLiteral("CREATE TABLE BLOQUEOS (OBJETO TEXT(50) NOT NULL, VALOR TEXT(50) "
                                                    "NOT NULL, USUARIO TEXT(50), PRIMARY KEY (OBJETO, VALOR));"));
    const QString usuario = trabajo + "/DA130D14.MDB";
    crear(usuario, QStringLiteral("CREATE TABLE PERSONAS (NIF TEXT(9) PRIMARY KEY, NOMBRE TEXT(50));"
                                  "CREATE TABLE DECLARANTES (NIF TEXT(9) PRIMARY KEY, DATOS TEXT(50));"));

    auto red = std::make_shared<clsGestorRed>(programa);
    QString usuarios = trabajo + "/_Usuarios";
    red->strBD_RED(trabajo + "/GQ130N14.MDB");
    if (!red->booInicializar(usuarios) || !red->booConectarAccesoCompartido()) return 1;
    if (!red->booBloquear("DECLARANTE", "12345678Z")) return 1;

    auto bd = dao::DBEngine().OpenDatabase(usuario);
    int n = 0;
    const auto guardar = [&] {
        for (int i = 0; i < guardados; ++i) {
            const QString texto = QString::number(++n);
            bd->BeginTrans();
            bd->Execute("INSERT OR REPLACE INTO PERSONAS (NIF, NOMBRE) VALUES ('12345678Z', ?)", {texto});
            bd->Execute("INSERT OR REPLACE INTO DECLARANTES (NIF, DATOS) VALUES ('12345678Z', ?)", {texto});
            bd->CommitTrans();
        }
    };
    const std::weak_ptr<clsGestorRed> debil = red;
    const auto valla = [debil, usuario](const QString& ruta) {
        if (ruta != usuario) return;
        if (auto r = debil.lock()) r->VallarEscritura();
    };
    veces::Lado conValla, sinValla;
    for (int i = 0; i < vueltas; ++i) {
        const bool primero = i % 2 == 0;
        for (int lado = 0; lado < 2; ++lado) {
            const bool valla_ = (lado == 0) == primero;
            dao::setWriteGuard(valla_ ? dao::WriteGuard(valla) : dao::WriteGuard());
            (valla_ ? conValla : sinValla).medir(guardar);
        }
    }
    dao::setWriteGuard({});
    char titulo[96];
    std::snprintf(titulo, sizeof titulo, "%d saves, fence asked", guardados);
    veces::informe(titulo, conValla, sinValla, "no fence");

    // The end of a workstation holding many declarants.
    for (int i = 0; i < declarantes; ++i) red->booBloquear("DECLARANTE", QString::number(10000000 + i));
    veces::Lado fin;
    fin.medir([&] { red.reset(); });
    std::printf("%-40s wall ms %.2f   cpu ms %.2f\n",
                qPrintable(QStringLiteral("end holding %1 declarants").arg(declarantes + 1)), fin.pared.mediana(),
                fin.proceso.mediana());
    bd->Close();
    return 0;
}
